// The operations of a sound object (the 26-byte record SYS_SOUND_OBJECT of the sound
// bank), and the library object: a sound object with a description and keywords, for tools
// that edit sound banks (no screen of the game uses it).
//
// Library object, stored form: the 26-byte sound object (little-endian), the 12 keywords
// (u16 each, little-endian, 0xFFFF empty), then the description as a zero-terminated text
// of at most 499 characters (a single space when there is none).
#pragma once
#include "world/SYS_SOUND_OBJECT.h"

// Reserved 0, volume 100, bytes 8..23 zero, wave 0xFFFF (a free pool slot).
void SYS_SOUND_OBJECT_Clear(SYS_SOUND_OBJECT *object);
// Reads 26 bytes and converts them to host order; 1, or 0 when the file ends first.
u32 SYS_SOUND_OBJECT_Load(SYS_SOUND_OBJECT *object, void *file);
// The loudness below full volume: 0 for volume 100, else trunc(-0.4 x (100 - volume)^2).
// A volume of 0 is stored back as 1 (this call still computes with 0).
s16 SYS_SOUND_OBJECT_GetRealVolume(SYS_SOUND_OBJECT *object);
// The sound pool's record callbacks: in use while the wave is not 0xFFFF.
u32 SYS_SOUND_OBJECT_InUse(const void *record);
void SYS_SOUND_OBJECT_ClearUse(void *record);

class SYS_SOUND_LIBRARY_OBJECT {
  public:
    static constexpr u32 KEYWORDS = 12;
    static constexpr u32 MAX_DESCRIPTION = 499;

    SYS_SOUND_OBJECT Object;
    char *Description; // framework block, null without one
    u16 Keyword[KEYWORDS];

    SYS_SOUND_LIBRARY_OBJECT() { Clear(); }
    SYS_SOUND_LIBRARY_OBJECT(const SYS_SOUND_LIBRARY_OBJECT &other);
    ~SYS_SOUND_LIBRARY_OBJECT() { Destruct(); }
    SYS_SOUND_LIBRARY_OBJECT &operator=(const SYS_SOUND_LIBRARY_OBJECT &other);

    void Clear();
    void Destruct();
    void CopyTo(SYS_SOUND_LIBRARY_OBJECT &other) const;
    // Nothing for a null or empty text; else the description becomes a copy of it (cut to
    // 499 characters, what the stored form can hold).
    void SetDescription(const char *text);
    // 0 when k is there already or all 12 entries are used; else stored, 1.
    u32 AddKeyword(u16 k);
    void RemoveKeyword(u16 k);
    u32 HasKeyword(u16 k) const;
    u32 HasAnyKeyword() const;

    // 1, or 0 when a write fails.
    u32 Save(void *file) const;
    // 0 when the object, a keyword or the text cannot be read (or the text has no end
    // within 500 bytes); the object is then cleared.
    u32 ReadFromFile(void *file);
    u32 Load(void *file);
};
