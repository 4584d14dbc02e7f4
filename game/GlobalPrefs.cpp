#include "game/GlobalPrefs.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "framework/QorByteReader.h"
#include "framework/QorvanFile.h"
#include "framework/QorvanMemory.h"
#include "game/GT_TEXT_IDS.h"

GlobalPrefs TarvolkPrefs;

namespace {

const char *const CODES[4] = {"eng", "ger", "fre", "spa"};
const char *const FONT_NAMES[TARVOLK_FONTS] = {"game",    "mini",  "outline", "grey", "metal",
                                               "antiqua", "maina", "mainb",   "won",  "briefing"};
// A record of the index: two numbers and a name of at most 256 bytes with its NUL.
constexpr u32 MAX_RECORD = 8 + 256;

// Lower case, '/' to '\': the form the archives store their names in.
void Fold(char *name) {
    for (char *c = name; *c; c++) {
        if (*c == '/')
            *c = '\\';
        else if (*c >= 'A' && *c <= 'Z')
            *c = static_cast<char>(*c - 'A' + 'a');
    }
}

// A member name that would leave its folder if it were ever taken as a path: absolute, with a
// drive, or with a ".." part.
bool LeavesFolder(const char *name) {
    if (name[0] == '\\' || name[0] == '/' || strchr(name, ':'))
        return true;
    const char *part = name;
    while (true) {
        const char *end = part;
        while (*end && *end != '\\' && *end != '/')
            end++;
        if (end - part == 2 && part[0] == '.' && part[1] == '.')
            return true;
        if (!*end)
            return false;
        part = end + 1;
    }
}

// Reads the index of the archive at path into the table. Missing: false with "missing" set.
// Refused (outside input that does not hold together): false, the table empty, the reason in
// why. The count and data start are written only for an index that is taken.
bool ReadIndex(const char *path, TARVOLK_ARCHIVE_ENTRY *table, u32 capacity, u32 &count, u32 &dataStart,
               bool &missing, char *why, u32 whySize) {
    missing = false;
    void *file = QorvanFile::FileOpen(path, QORFILE_READ);
    if (!file) {
        missing = true;
        snprintf(why, whySize, "%s cannot be opened", path);
        return false;
    }
    const u32 fileSize = QorvanFile::FileSize(file);
    // Only as many bytes as the largest index of the table can take are read for it.
    const u32 want = fileSize < 4 + capacity * MAX_RECORD ? fileSize : 4 + capacity * MAX_RECORD;
    std::vector<u8> head(want);
    const s32 got = want ? QorvanFile::FileRead(file, head.data(), static_cast<s32>(want)) : 0;
    QorvanFile::FileClose(file);
    QorByteReader in(head.data(), got > 0 ? static_cast<u32>(got) : 0);
    const u32 members = in.ReadU32MSB();
    const char *fault = nullptr;
    if (in.Failed())
        fault = "it has no member count";
    else if (members > capacity)
        fault = "it holds more members than the index can take";
    for (u32 i = 0; !fault && i < members; i++) {
        TARVOLK_ARCHIVE_ENTRY &e = table[i];
        e.Size = in.ReadU32MSB();
        e.Offset = in.ReadU32MSB();
        u32 n = 0;
        for (;; n++) {
            const u8 c = in.ReadU8();
            if (in.Failed() || n == sizeof e.Name) {
                fault = "its index is cut short or a member name is too long";
                break;
            }
            e.Name[n] = static_cast<char>(c);
            if (!c)
                break;
        }
        if (fault)
            break;
        if (n == 0)
            fault = "a member has no name";
        else if (LeavesFolder(e.Name))
            fault = "a member name leaves its folder";
    }
    if (!fault) {
        const u64 start = in.Position();
        // Members are reached by a signed 32-bit seek.
        for (u32 i = 0; !fault && i < members; i++)
            if (start + table[i].Offset + table[i].Size > fileSize ||
                start + table[i].Offset + table[i].Size > 0x7FFFFFFFu)
                fault = "a member's bytes lie outside the file";
        if (!fault) {
            count = members;
            dataStart = static_cast<u32>(start);
            return true;
        }
    }
    memset(table, 0, sizeof(TARVOLK_ARCHIVE_ENTRY) * capacity);
    snprintf(why, whySize, "%s refused: %s", path, fault);
    return false;
}

// The index entry of a folded name; null when it holds none.
const TARVOLK_ARCHIVE_ENTRY *Find(const TARVOLK_ARCHIVE_ENTRY *table, u32 count, const char *name) {
    for (u32 i = 0; i < count; i++)
        if (!strcmp(table[i].Name, name))
            return &table[i];
    return nullptr;
}

// The member's bytes out of the archive at path; null when missing or unreadable.
u8 *LoadMember(const char *path, const TARVOLK_ARCHIVE_ENTRY *table, u32 count, u32 dataStart, char *name) {
    if (!name)
        return nullptr;
    Fold(name);
    void *file = QorvanFile::FileOpen(path, QORFILE_READ);
    if (!file)
        return nullptr;
    for (u32 i = 0; i < count; i++) {
        const TARVOLK_ARCHIVE_ENTRY &e = table[i];
        if (strcmp(e.Name, name))
            continue;
        // One NUL after the bytes, so a text member can be read as a string.
        u8 *block = static_cast<u8 *>(QorvanMemory::AllocMemoryWithSlack(e.Size, 1));
        if (!block)
            continue;
        QorvanFile::FileSeek(file, static_cast<s32>(dataStart + e.Offset), 0);
        const s32 got = e.Size ? QorvanFile::FileRead(file, block, static_cast<s32>(e.Size)) : 0;
        QorvanFile::FileClose(file);
        if (got != static_cast<s32>(e.Size)) {
            QorvanMemory::FreeMemory(block);
            return nullptr;
        }
        return block;
    }
    QorvanFile::FileClose(file);
    return nullptr;
}

} // namespace

void GlobalPrefs::SetLanguage() {
    Language = TARVOLK_LANGUAGE_ENGLISH;
    for (u8 l = TARVOLK_LANGUAGE_GERMAN; l <= TARVOLK_LANGUAGE_SPANISH; l++) {
        char path[64];
        snprintf(path, sizeof path, "data/sfx/speech-%s.wav", CODES[l]);
        if (QorvanFile::FileExists(path, QORFILE_READ))
            Language = l;
    }
    snprintf(Code, sizeof Code, "%s", CODES[Language]);
    snprintf(SpeechPath, sizeof SpeechPath, "data/sfx/speech-%s.wav", Code);
    snprintf(MissionsPath, sizeof MissionsPath, "%s",
             Language == TARVOLK_LANGUAGE_GERMAN ? "data/missions-ger.dat" : "data/missions-eng.dat");
    // English uses the plain folders, every other language the folders with its code.
    char fonts[32], res[32];
    if (Language == TARVOLK_LANGUAGE_ENGLISH) {
        snprintf(fonts, sizeof fonts, "data/gfx/fonts");
        snprintf(res, sizeof res, "data/gfx/res");
    } else {
        snprintf(fonts, sizeof fonts, "data/gfx/fonts.%s", Code);
        snprintf(res, sizeof res, "data/gfx/res.%s", Code);
    }
    for (u32 f = 0; f < TARVOLK_FONTS; f++)
        snprintf(Font[f], sizeof Font[f], "%s/%s.fnt", fonts, FONT_NAMES[f]);
    snprintf(GuiResource, sizeof GuiResource, "%s/%s", res, HighResolution ? "guih.rx" : "gui.rx");
    snprintf(GuiMainResource, sizeof GuiMainResource, "%s/%s", res,
             HighResolution ? "guimainh.rx" : "guimain.rx");
    TarvolkLoadArchiveIndexes();
    SetMessageConstants();
}

bool GlobalPrefs::TarvolkLoadArchiveIndexes() {
    Error[0] = 0;
    char why[256];
    bool missing = false;
    if (!ReadIndex(SpeechPath, SpeechIndex, SPEECH_ENTRIES, SpeechCount, SpeechDataStart, missing, why,
                   sizeof why)) {
        SpeechCount = 0;
        // A missing speech archive is only silence; a refused one is worth telling.
        if (!missing) {
            snprintf(Error, sizeof Error, "%s", why);
            fprintf(stderr, "%s\n", why);
        }
    }
    if (ReadIndex(MissionsPath, MissionsIndex, MISSION_ENTRIES, MissionsCount, MissionsDataStart, missing,
                  why, sizeof why))
        return true;
    MissionsCount = 0;
    const size_t used = strlen(Error);
    snprintf(Error + used, sizeof Error - used, "%s%s", used ? "; " : "", why);
    if (!missing)
        fprintf(stderr, "%s\n", why);
    return false;
}

u8 *TarvolkLoadSpeech(char *name) {
    const GlobalPrefs &p = TarvolkPrefs;
    return LoadMember(p.SpeechPath, p.SpeechIndex, p.SpeechCount, p.SpeechDataStart, name);
}

u8 *TarvolkLoadMission(char *name) {
    const GlobalPrefs &p = TarvolkPrefs;
    return LoadMember(p.MissionsPath, p.MissionsIndex, p.MissionsCount, p.MissionsDataStart, name);
}

void *TarvolkOpenMission(char *name) {
    if (!name)
        return nullptr;
    Fold(name);
    const GlobalPrefs &p = TarvolkPrefs;
    const TARVOLK_ARCHIVE_ENTRY *e = Find(p.MissionsIndex, p.MissionsCount, name);
    if (!e)
        return nullptr;
    void *file = QorvanFile::FileOpen(p.MissionsPath, QORFILE_READ);
    if (file)
        QorvanFile::FileSeek(file, static_cast<s32>(p.MissionsDataStart + e->Offset), 0);
    return file;
}

u32 TarvolkMissionExists(char *name) {
    if (!name)
        return 0;
    Fold(name);
    const GlobalPrefs &p = TarvolkPrefs;
    void *file = QorvanFile::FileOpen(p.MissionsPath, QORFILE_READ);
    if (!file)
        return 0;
    QorvanFile::FileClose(file);
    return Find(p.MissionsIndex, p.MissionsCount, name) ? 1 : 0;
}

void *TarvolkOpenMapFile(const char *name) {
    char folded[256];
    if (!name || snprintf(folded, sizeof folded, "%s", name) >= static_cast<int>(sizeof folded))
        return nullptr;
    return TarvolkOpenMission(folded);
}

u8 *TarvolkLoadMissionScript(const char *name, u32 &size) {
    size = 0;
    char folded[256];
    if (!name || snprintf(folded, sizeof folded, "%s", name) >= static_cast<int>(sizeof folded))
        return nullptr;
    u8 *block = TarvolkLoadMission(folded);
    if (block)
        size = QorvanMemory::MemorySize(block);
    return block;
}
