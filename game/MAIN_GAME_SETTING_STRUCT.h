// The player's settings (one static record, GLOBAL_GAME_SETTINGS): volumes, music type,
// palette, mouse speed, autosave, scrolling and the player's name. They are read from
// setup.cfg in the storage folder at start-up and written back whenever the player changes
// them in the main menu or on the in-game settings page. The same record drives the music
// state; this edition loads no music, so the music operations only keep counters and flags.
//
// setup.cfg, plain text, one setting a line: '!', the label, a blank, the value, CR LF. The
// writer gives exactly these lines, in this order (numbers in decimal; note the blank before
// the line end of the numeric lines):
//   !MOUSE_SPEED n \r\n   !SOUND_VOLUME n \r\n   !MIDI_VOLUME n \r\n   !CD_VOLUME n \r\n
//   !MUSIC_TYPE n \r\n    !PALETTE n \r\n        !AUTOSAVE n \r\n      !SCROLLING n \r\n
//   !PLAYER_NAME name\r\n (only when the name is not empty)
// The file is outside input. Each line is read on its own: a label is matched exactly and
// with case, an unknown label is skipped, a value is taken only from its own line. Numbers
// are clamped to what their users handle (volumes 0..65535, palette levels 0..5, music type
// 0..2, mouse speed 0..65535); the name keeps at most 24 characters and its terminator. The
// file is written to setup.cfg.tmp and renamed over the old one once complete.
#pragma once
#include <string>

#include "framework/QorTypes.h"

// Labels of setup.cfg, numbered in this order (MAIN_DESKTOP_TOKEN_LIST).
enum eMAIN_SETTING_LABEL : u16 {
    MAIN_SETTING_SOUND_VOLUME = 0,
    MAIN_SETTING_MIDI_VOLUME,
    MAIN_SETTING_CD_VOLUME,
    MAIN_SETTING_MUSIC_TYPE,
    MAIN_SETTING_SCREEN_MODE, // read and ignored
    MAIN_SETTING_PLAYER_NAME,
    MAIN_SETTING_PALETTE,
    MAIN_SETTING_MOUSE_SPEED,
    MAIN_SETTING_AUTOSAVE,
    MAIN_SETTING_SCROLLING,
    MAIN_SETTING_LABELS,
};

struct MAIN_DESKTOP_TOKEN {
    u16 Number;
    char Label[200];
};
extern const MAIN_DESKTOP_TOKEN MAIN_DESKTOP_TOKEN_LIST[MAIN_SETTING_LABELS];

struct MAIN_GAME_SETTING_STRUCT {
    static constexpr u32 NAME_LENGTH = 24; // characters of the player's name
    static constexpr u32 MAX_VOLUME = 65535;
    static constexpr u8 MAX_PALETTE = 5; // palettes pal0..pal5
    static constexpr u8 MAX_MUSIC_TYPE = 2;

    u8 Palette;      // brightness level of the game palette, 0..5
    u8 MusicType;    // 0 none, 1 MIDI, 2 CD tracks
    u32 SoundVolume; // 0..65535
    u32 MidiVolume;  // 0..65535
    u32 CdVolume;    // 0..65535
    char PlayerName[NAME_LENGTH + 1];
    u16 MouseSpeed;
    u32 Autosave;  // non-zero: the game saves into the autosave slot
    u32 Scrolling; // non-zero: the map scrolls at double speed
    u16 MusicTrack;

    // The file's name in the storage folder.
    static const char *FileName;

    // Reads setup.cfg when present; a missing or empty file leaves every setting as it is.
    // 1 when the file was read.
    u32 Load();
    // Writes setup.cfg (through a temporary file); 1 written, 0 when it failed, the old
    // file then unchanged.
    u32 Save() const;
    // Reads settings from text in memory (the body of Load).
    void Parse(const char *text, u32 length);
    // The file's text for the current settings (the body of Save).
    std::string Format() const;

    // Music: no music is ever loaded; these keep the track counter and the flags.
    void ClearMusic();
    void InitMusic();
    void SetVolumes();
    void WorkOnMusic();
    void RestartOGGMusic();
    void StopOGGMusic();
    void DestructMusic();
};

// The defaults: palette 2, music type 0, volumes 65520, 49140 and 26208, "NoName", mouse
// speed 2, autosave and scrolling off.
extern MAIN_GAME_SETTING_STRUCT GLOBAL_GAME_SETTINGS;

// Music state: the mixer channel of the music (-1 none), the playing flag, the current track.
extern s32 OGGChannel;
extern s32 OGGPlaying;
extern s32 CurrentCDTrack;

void TarvolkPlayNextCDTrack(int);
