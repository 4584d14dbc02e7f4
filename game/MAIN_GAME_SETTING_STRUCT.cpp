/*
 * Reads and writes the player's settings file and keeps the music flags and track counter. Load
 * reads the file from the storage folder, turns away empty or oversized files, and passes the text
 * to Parse. Parse walks it line by line, finds each '!' label by its position in
 * MAIN_DESKTOP_TOKEN_LIST, and stores clamped numbers or the name. Format writes the labels back
 * in its own order, and Save hands that text to QorvanFile::FileReplace. The music methods only
 * change MusicTrack, OGGPlaying, OGGChannel and CurrentCDTrack.
 */
#include "game/MAIN_GAME_SETTING_STRUCT.h"

#include <cstdio>
#include <cstring>

#include "framework/QorvanFile.h"
#include "framework/QorvanMemory.h"

// Parse matches a label by its index here, and Format indexes by eMAIN_SETTING_LABEL, so this
// order must follow the enum; the Number field is not read in this file.
const MAIN_DESKTOP_TOKEN MAIN_DESKTOP_TOKEN_LIST[MAIN_SETTING_LABELS] = {
    {0, "SOUND_VOLUME"}, {1, "MIDI_VOLUME"}, {2, "CD_VOLUME"},   {3, "MUSIC_TYPE"}, {4, "SCREEN_MODE"},
    {5, "PLAYER_NAME"},  {6, "PALETTE"},     {7, "MOUSE_SPEED"}, {8, "AUTOSAVE"},   {9, "SCROLLING"},
};

// Values follow member order, and the last zero is MusicTrack; Load overwrites only the settings
// its file names.
MAIN_GAME_SETTING_STRUCT GLOBAL_GAME_SETTINGS = {2, 0, 65520, 49140, 26208, "NoName", 2, 0, 0, 0};

const char *MAIN_GAME_SETTING_STRUCT::FileName = "setup.cfg";

// -1 means no channel; RestartOGGMusic advances the track only while this is negative, and this
// file never sets it to anything else.
s32 OGGChannel = -1;
s32 OGGPlaying = 0;
s32 CurrentCDTrack = 0;

namespace {

// A settings file is a few hundred bytes; anything much larger is not one.
constexpr u32 MAX_FILE_SIZE = 64 * 1024;
constexpr u8 STORAGE_READ = QORFILE_STORAGE | QORFILE_READ;
constexpr u8 STORAGE_WRITE = QORFILE_STORAGE | QORFILE_WRITE;

// NUL counts as a line end, so an embedded zero byte ends the line instead of becoming part of a
// value.
bool LineEnd(char c) { return c == '\r' || c == '\n' || c == 0; }
bool Blank(char c) { return c == ' ' || c == '\t'; }
// The label characters of the file (the tokenizer's letters and digits).
bool LabelChar(char c) {
    // A label stops at the first character outside this set, so "SOUND_VOLUME:" is read whole and
    // matches no table entry.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == ':';
}

// The number at p (an optional '-', then digits) before end, limited to lo..hi; false when
// the value holds no digit.
bool ReadNumber(const char *p, const char *end, s64 lo, s64 hi, s64 &value) {
    bool negative = false;
    if (p < end && *p == '-') {
        negative = true;
        p++;
    }
    // A lone '-' or a value with no leading digit returns false, and the caller then keeps the
    // setting unchanged.
    if (p >= end || *p < '0' || *p > '9')
        return false;
    s64 v = 0;
    // Example: "700000" with hi 65535 grows 7, 70, 700, 7000, 70000; 70000 exceeds hi, so the last
    // digit is skipped and the result is clamped to 65535.
    for (; p < end && *p >= '0' && *p <= '9'; p++)
        if (v <= hi) // stop growing once past the limit: the value is clamped anyway
            v = v * 10 + (*p - '0');
    if (negative)
        v = -v;
    // Example: "-5" for a volume becomes 0; "3abc" reads 3 because the digits stop at 'a'.
    value = v < lo ? lo : v > hi ? hi : v;
    return true;
}

} // namespace

// Text before the '!' is ignored, a line without '!' is skipped, and a later line for the same
// label overwrites an earlier one.
void MAIN_GAME_SETTING_STRUCT::Parse(const char *text, u32 length) {
    const char *p = text, *const end = text + length;
    while (p < end) {
        // One line: [line, lineEnd).
        const char *line = p, *lineEnd = p;
        while (lineEnd < end && !LineEnd(*lineEnd))
            lineEnd++;
        p = lineEnd;
        // Runs of CR, LF and NUL are skipped together, so CR LF, a lone LF and blank lines all end
        // a line.
        while (p < end && LineEnd(*p))
            p++;
        const char *bang = static_cast<const char *>(memchr(line, '!', size_t(lineEnd - line)));
        if (!bang)
            continue;
        const char *q = bang + 1;
        while (q < lineEnd && Blank(*q))
            q++;
        const char *label = q;
        while (q < lineEnd && LabelChar(*q))
            q++;
        const size_t labelLength = size_t(q - label);
        while (q < lineEnd && Blank(*q))
            q++;
        u32 n = 0;
        // An unknown or empty label leaves n at MAIN_SETTING_LABELS, which falls to the switch's
        // default.
        while (n < MAIN_SETTING_LABELS && (strlen(MAIN_DESKTOP_TOKEN_LIST[n].Label) != labelLength ||
                                           memcmp(MAIN_DESKTOP_TOKEN_LIST[n].Label, label, labelLength) != 0))
            n++;
        if (n == MAIN_SETTING_PLAYER_NAME) {
            // The name is the rest of the line after the blanks, with inner and trailing blanks
            // kept; an empty rest keeps the old name.
            const size_t nameLength = size_t(lineEnd - q);
            if (nameLength == 0)
                continue;
            // Example: a 30-character name keeps its first 24 characters, and PlayerName[24], the
            // array's last byte, becomes the terminator.
            const size_t kept = nameLength < NAME_LENGTH ? nameLength : NAME_LENGTH;
            memcpy(PlayerName, q, kept);
            PlayerName[kept] = 0;
            continue;
        }
        // Each case writes its field only when ReadNumber found a digit, so a malformed value
        // leaves the setting as it was.
        s64 v = 0;
        switch (n) {
        case MAIN_SETTING_SOUND_VOLUME:
            if (ReadNumber(q, lineEnd, 0, MAX_VOLUME, v))
                SoundVolume = u32(v);
            break;
        case MAIN_SETTING_MIDI_VOLUME:
            if (ReadNumber(q, lineEnd, 0, MAX_VOLUME, v))
                MidiVolume = u32(v);
            break;
        case MAIN_SETTING_CD_VOLUME:
            if (ReadNumber(q, lineEnd, 0, MAX_VOLUME, v))
                CdVolume = u32(v);
            break;
        case MAIN_SETTING_MUSIC_TYPE:
            if (ReadNumber(q, lineEnd, 0, MAX_MUSIC_TYPE, v))
                MusicType = u8(v);
            break;
        case MAIN_SETTING_PALETTE:
            if (ReadNumber(q, lineEnd, 0, MAX_PALETTE, v))
                Palette = u8(v);
            break;
        case MAIN_SETTING_MOUSE_SPEED:
            if (ReadNumber(q, lineEnd, 0, 65535, v))
                MouseSpeed = u16(v);
            break;
        case MAIN_SETTING_AUTOSAVE:
            // Any number above 1 is clamped to 1.
            if (ReadNumber(q, lineEnd, 0, 1, v))
                Autosave = u32(v);
            break;
        case MAIN_SETTING_SCROLLING:
            if (ReadNumber(q, lineEnd, 0, 1, v))
                Scrolling = u32(v);
            break;
        default: // SCREEN_MODE and unknown labels
            break;
        }
    }
}

u32 MAIN_GAME_SETTING_STRUCT::Load() {
    void *file = QorvanFile::FileOpen(FileName, STORAGE_READ);
    if (!file)
        return 0;
    const u32 size = QorvanFile::FileSize(file);
    // Returns 0 without changing the record for a missing, empty or oversized file; only the
    // oversized case is reported.
    if (size == 0 || size > MAX_FILE_SIZE) {
        QorvanFile::FileClose(file);
        if (size)
            fprintf(stderr, "%s is not a settings file (%u bytes); the settings stay as they are\n", FileName,
                    size);
        return 0;
    }
    std::string text(size, '\0');
    const s32 got = QorvanFile::FileRead(file, &text[0], s32(size));
    QorvanFile::FileClose(file);
    if (got <= 0)
        return 0;
    // Only the bytes actually read are parsed, so a short read parses a prefix of the file.
    Parse(text.data(), u32(got));
    return 1;
}

std::string MAIN_GAME_SETTING_STRUCT::Format() const {
    const struct {
        eMAIN_SETTING_LABEL label;
        s32 value;
    } numbers[] = {
        {MAIN_SETTING_MOUSE_SPEED, MouseSpeed},      {MAIN_SETTING_SOUND_VOLUME, s32(SoundVolume)},
        {MAIN_SETTING_MIDI_VOLUME, s32(MidiVolume)}, {MAIN_SETTING_CD_VOLUME, s32(CdVolume)},
        {MAIN_SETTING_MUSIC_TYPE, MusicType},        {MAIN_SETTING_PALETTE, Palette},
        {MAIN_SETTING_AUTOSAVE, s32(Autosave)},      {MAIN_SETTING_SCROLLING, s32(Scrolling)},
    };
    std::string text;
    char line[256];
    for (const auto &n : numbers) {
        // The blank before CR LF is written on every numeric line; Parse ignores it because
        // ReadNumber stops at the first non-digit.
        snprintf(line, sizeof line, "!%s %d \r\n", MAIN_DESKTOP_TOKEN_LIST[n.label].Label, n.value);
        text += line;
    }
    // strnlen caps the scan at 24 bytes, so at most 24 characters are written even when no
    // terminator falls within them.
    const size_t nameLength = strnlen(PlayerName, NAME_LENGTH);
    if (nameLength) {
        text += "!";
        text += MAIN_DESKTOP_TOKEN_LIST[MAIN_SETTING_PLAYER_NAME].Label;
        text += " ";
        text.append(PlayerName, nameLength);
        text += "\r\n";
    }
    return text;
}

u32 MAIN_GAME_SETTING_STRUCT::Save() const {
    const std::string text = Format();
    // The callback succeeds only when FileWrite reports every byte written; Save returns 1 only
    // when FileReplace returns true.
    if (QorvanFile::FileReplace(FileName, STORAGE_WRITE, [&text](void *file) {
            return QorvanFile::FileWrite(file, text.data(), s32(text.size())) == s32(text.size());
        }))
        return 1;
    fprintf(stderr, "%s cannot be written: the settings are not saved\n", FileName);
    return 0;
}

void MAIN_GAME_SETTING_STRUCT::ClearMusic() { MusicTrack = 0; }

void MAIN_GAME_SETTING_STRUCT::InitMusic() {
    ClearMusic();
    // Only the CD music type resets the CD track and the channel; ClearMusic resets MusicTrack for
    // every type.
    if (MusicType == 2) {
        CurrentCDTrack = 0;
        OGGChannel = -1;
    }
    SetVolumes();
}

// The music channel would take the CD volume (volume x 128 / 65535); this edition opens no
// music channel, so OGGChannel stays -1 and there is nothing to set.
void MAIN_GAME_SETTING_STRUCT::SetVolumes() {}

void MAIN_GAME_SETTING_STRUCT::WorkOnMusic() {
    if (MusicType == 2)
        MusicTrack = MusicTrack >= 6 ? 0 : u16(MusicTrack + 1);
}

void MAIN_GAME_SETTING_STRUCT::RestartOGGMusic() {
    // Returns when music is off or already marked playing, so the track advances at most once
    // between two stops.
    if (MusicType == 0 || OGGPlaying)
        return;
    OGGPlaying = 1;
    if (OGGChannel < 0)
        WorkOnMusic();
}

void MAIN_GAME_SETTING_STRUCT::StopOGGMusic() {
    if (!OGGPlaying)
        return;
    OGGPlaying = 0;
    // No channel is ever opened and no chunk loaded: nothing to halt or free.
    OGGChannel = -1;
}

void MAIN_GAME_SETTING_STRUCT::DestructMusic() {
    // Only the CD type clears the playing flag here; ClearMusic runs for every type.
    if (MusicType == 2)
        StopOGGMusic();
    ClearMusic();
}

// Takes and ignores its argument; the body is empty.
void TarvolkPlayNextCDTrack(int) {}
