// The kit's sound bank data/sfx/sounds.dat: every sound object the game plays by number,
// synthesised by the kit's own code (tones, noise, envelopes and simple filters from a
// seeded generator: the same bytes every run), as 16-bit mono PCM at 22050 Hz. Object n of
// the pool is sound id n:
//   8            a command accepted (barracks, school, markings)
//   15..18, 20   the pig farm's pigs             65..68     the stable's horses
//   29, 30, 31   interface click, page opened, page closed
//   32           a message arrives
//   33..56       blows of a melee (clashing metal, thuds, shouts); their volume varies
//   57, 61       a bow drawn and released        59, 60     a crossbow released and wound
//   58           a missile about to land         69         the lookout tower's shot
//   70           a house collapses               71         a house sends out a new unit
// Every other slot of the pool stays free.
#pragma once
#include <vector>

#include "framework/QorTypes.h"

struct MkSound {
    u16 id;     // the object's pool index and its wave's id
    u32 volume; // 0..100
    u16 spread; // 0: always the same volume
};

// The objects of the bank, in id order.
const std::vector<MkSound> &MkSounds_List();
// The WAV file of a sound id's wave.
std::vector<u8> MkSounds_Wave(u16 id);
// A 16-bit mono PCM WAV file of the samples.
std::vector<u8> MkSounds_EncodeWav(const std::vector<s16> &samples, u32 rate);

bool MkSounds_Write(const char *dataFolder);
