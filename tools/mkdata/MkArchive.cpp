/*
 * Encodes the archive laid out in MkArchive.h and writes it through MkOutput. Each member name is
 * folded first. The index is then built as a size, an offset and a name per member, and all member
 * bytes follow in that same order. Offsets count from the end of the index, so each one is the sum
 * of the sizes of the members before it.
 */
#include "tools/mkdata/MkArchive.h"

#include <cctype>
#include <cstdio>

#include "tools/mkdata/MkOutput.h"

namespace {
// Most significant byte first, so 0x01020304 is written as 01 02 03 04.
void PutBE(std::vector<u8> &out, u32 value) {
    for (int i = 3; i >= 0; i--)
        out.push_back(static_cast<u8>(value >> (8 * i)));
}
} // namespace

std::string MkArchive_Fold(const std::string &name) {
    std::string folded;
    for (char c : name)
        folded.push_back(c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return folded;
}

std::vector<u8> MkArchive_Encode(const std::vector<MkArchiveMember> &members) {
    std::vector<u8> out;
    PutBE(out, static_cast<u32>(members.size()));
    u32 offset = 0;
    for (const MkArchiveMember &m : members) {
        const std::string name = MkArchive_Fold(m.name);
        // A single bad name empties the whole result, which MkArchive_Write reports as an error.
        if (name.empty() || name.size() > 255)
            return {};
        PutBE(out, static_cast<u32>(m.bytes.size()));
        PutBE(out, offset);
        out.insert(out.end(), name.begin(), name.end());
        out.push_back(0);
        offset += static_cast<u32>(m.bytes.size());
    }
    for (const MkArchiveMember &m : members)
        out.insert(out.end(), m.bytes.begin(), m.bytes.end());
    return out;
}

bool MkArchive_Write(const char *dataFolder, const char *relative,
                     const std::vector<MkArchiveMember> &members) {
    const std::vector<u8> bytes = MkArchive_Encode(members);
    if (bytes.empty()) {
        fprintf(stderr, "mkdata: %s: a member name is empty or too long\n", relative);
        return false;
    }
    void *file = MkOutput::Open(dataFolder, relative);
    if (!file)
        return false;
    // The file is closed even after a short write, and the result is false when either the write
    // or the close failed.
    const bool written = QorvanFile::FileWrite(file, bytes.data(), static_cast<s32>(bytes.size())) ==
                         static_cast<s32>(bytes.size());
    return MkOutput::Close(file, relative) && written;
}
