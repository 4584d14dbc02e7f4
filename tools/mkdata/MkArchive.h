// The kit's writer of the game's archives (the speech archive data/sfx/speech-eng.wav and
// the missions archive), all numbers big-endian:
//   u32 member count
//   per member: u32 size, u32 offset from the data start, the name as a zero-terminated
//               string (lower case, '\' between folders, at most 255 characters)
//   the members' bytes, in index order; the data start is right after the index
// The game folds a name it looks up the same way, so members are named as the game asks
// for them ("militia/select0.wav" is stored as "militia\select0.wav").
#pragma once
#include <string>
#include <vector>

#include "framework/QorTypes.h"

struct MkArchiveMember {
    std::string name;
    std::vector<u8> bytes;
};

// The name as the archive stores it.
std::string MkArchive_Fold(const std::string &name);
// The archive's bytes; empty when a name is empty or too long.
std::vector<u8> MkArchive_Encode(const std::vector<MkArchiveMember> &members);
bool MkArchive_Write(const char *dataFolder, const char *relative,
                     const std::vector<MkArchiveMember> &members);
