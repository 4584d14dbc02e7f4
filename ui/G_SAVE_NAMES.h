// The names of the ten save-game slots. They are not read from the save games: they live in
// a small file of their own in the storage folder, saves.dat for the games of one player and
// savesm.dat for network games, which the side panel rewrites after every save and the main
// menu's load list reads.
//
// The file: exactly 1200 bytes, the ten 120-byte name fields in slot order, no header. A
// name is a zero-terminated text of at most 119 characters; the bytes after its zero are
// whatever the field held. Slot 9 is the autosave slot.
//
// The file is outside input: the names are cleared before it is read, at most 1200 bytes
// are taken (a shorter file leaves the names it does not reach empty) and the last byte of
// every field is made a zero, so a name without a terminator ends there. It is written to a
// temporary file that is renamed over the old one only once complete.
#pragma once
#include "framework/QorTypes.h"

struct G_SAVE_NAMES {
    static constexpr u32 SLOTS = 10;
    static constexpr u32 NAME_SIZE = 120; // bytes of a field; 119 characters and the zero
    static constexpr u32 FILE_SIZE = SLOTS * NAME_SIZE;
    static constexpr u8 AUTOSAVE_SLOT = 9;

    char Name[SLOTS][NAME_SIZE];

    G_SAVE_NAMES() { Clear(); }
    // Every byte zero.
    void Clear();

    // "savesm.dat" for a network game, else "saves.dat".
    static const char *FileName(u32 network);
    // The names from the file in the storage folder: 1 read (a short file too); 0 when it
    // does not open, every name then empty.
    u32 Read(const char *fileName);
    // The 1200 bytes into the file in the storage folder: 1 written; 0 when it could not be,
    // the old file then unchanged.
    u32 Write(const char *fileName) const;
    // Slot's name := text, cut to 119 characters (a null text: empty).
    void SetName(u32 slot, const char *text);
};
