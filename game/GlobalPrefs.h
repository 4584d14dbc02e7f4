// The player's language and what depends on it: the speech and missions archives with their
// indexes, the ten font files and the two interface sprite resources, the resolution choice
// and the game speed. One instance, TarvolkPrefs. SetLanguage picks the language from the
// speech archives that are installed; the four lookups below read members of the two
// archives by name (speech samples for the sound pool, mission scripts and map files for the
// world).
//
// Archive file (speech and missions), every number big-endian:
//   u32 member count
//   per member: u32 size, u32 offset from the data start, the name as a NUL-terminated
//               string of at most 256 bytes (lower case, '\' between folders)
//   the members' bytes; the data start is the file position right after the index
// An archive is outside input: its index is refused whole (and reads as empty) when it is
// cut short, holds more members than the index table, names a member whose bytes lie
// outside the file, or names a member that would leave its folder (an absolute name, a
// drive, or a ".." part).
#pragma once
#include "framework/QorTypes.h"

struct TARVOLK_ARCHIVE_ENTRY {
    u32 Offset; // from the archive's data start
    u32 Size;
    char Name[256];
};

// Languages (GlobalPrefs::Language).
enum eTARVOLK_LANGUAGE : u8 {
    TARVOLK_LANGUAGE_ENGLISH = 0,
    TARVOLK_LANGUAGE_GERMAN = 1,
    TARVOLK_LANGUAGE_FRENCH = 2,
    TARVOLK_LANGUAGE_SPANISH = 3,
};

// The fonts, in the order of GlobalPrefs::Font.
enum eTARVOLK_FONT : u8 {
    TARVOLK_FONT_GAME = 0,
    TARVOLK_FONT_MINI,
    TARVOLK_FONT_OUTLINE,
    TARVOLK_FONT_GREY,
    TARVOLK_FONT_METAL,
    TARVOLK_FONT_ANTIQUA,
    TARVOLK_FONT_MAINA,
    TARVOLK_FONT_MAINB,
    TARVOLK_FONT_WON,
    TARVOLK_FONT_BRIEFING,
    TARVOLK_FONTS,
};

struct GlobalPrefs {
    static constexpr u32 SPEECH_ENTRIES = 2000;
    static constexpr u32 MISSION_ENTRIES = 100;

    u8 Language;  // eTARVOLK_LANGUAGE
    char Code[4]; // "eng", "ger", "fre" or "spa"
    TARVOLK_ARCHIVE_ENTRY SpeechIndex[SPEECH_ENTRIES];
    TARVOLK_ARCHIVE_ENTRY MissionsIndex[MISSION_ENTRIES];
    u32 SpeechCount;
    u32 SpeechDataStart;
    u32 MissionsCount;
    u32 MissionsDataStart;
    char SpeechPath[256];   // "data/sfx/speech-%s.wav" with the code
    char MissionsPath[256]; // "data/missions-ger.dat" for German, else "data/missions-eng.dat"
    u8 HighResolution;      // copied from the display choice
    u16 GameSpeed;          // frames per second
    char Font[TARVOLK_FONTS][64];
    char GuiResource[100];     // interface sprites of the game screen
    char GuiMainResource[100]; // interface sprites of the main menu

    // Chooses the language by the speech archives installed in the content folder (the last
    // of German, French, Spanish that exists wins, English without any), then every path
    // that depends on it, then reads both archive indexes and sets the game's text ids.
    void SetLanguage();
    // Reads both archive indexes; false when the missions archive cannot be opened or is
    // refused (the speech index stays as read).
    bool TarvolkLoadArchiveIndexes();
    // Why the last TarvolkLoadArchiveIndexes found an archive missing or refused it; "" when
    // both were read.
    const char *ArchiveError() const { return Error; }

    char Error[512];
};

extern GlobalPrefs TarvolkPrefs;

// The lookups. Each folds the caller's name in place (lower case, '/' becomes '\') and
// compares it exactly with the index's names.
// The member's bytes as a block of the framework's allocator, followed by one NUL byte that
// the block's size does not count; the caller frees it with QorvanMemory::FreeMemory. Null
// when the archive or the member is missing or cannot be read.
u8 *TarvolkLoadSpeech(char *name);
u8 *TarvolkLoadMission(char *name);
// The missions archive opened and positioned at the member's first byte (the caller reads
// and closes it), or null.
void *TarvolkOpenMission(char *name);
// 1 when the missions index holds the name (and the archive opens), else 0.
u32 TarvolkMissionExists(char *name);

// The world's ways into the missions archive, with the world's signatures (the caller's name
// stays as it is): L_MAP_OpenMapFile opens the maps a script names, the LoadMission hook
// reads the scripts (size receives the member's size).
void *TarvolkOpenMapFile(const char *name);
u8 *TarvolkLoadMissionScript(const char *name, u32 &size);
