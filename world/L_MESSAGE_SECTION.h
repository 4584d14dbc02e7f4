// The message section of a save game: the local player's messages as the message pool keeps
// them. Little-endian: u32 next serial; the pool image of 50 G_MESSAGE records (five u32,
// then 50 x 11 bytes); then for each slot 0..highest used whose text slot is not 0, in slot
// order, its text and one zero byte.
//
// The message pool belongs to the interface; the world writes and checks its section. Before
// a save the pool fills a section (hook SaveMessages), after a load it takes the checked one
// (hook LoadMessages). A game without a message pool (headless) saves an empty section and
// skips the one it loads, so every save game has the same layout.
#pragma once
#include <string>

#include "world/G_MESSAGE.h"
#include "world/L_POOL.h"

class L_MESSAGE_SECTION {
  public:
    static constexpr u32 CAPACITY = 50;
    // The longest text a section carries (the game's own are far shorter: a chat line holds
    // at most 199 characters).
    static constexpr u32 MAX_TEXT = 999;

    u32 NextSerial;
    L_POOL Pool;                // G_MESSAGE records in host order; a slot in use has text slot 1
    std::string Text[CAPACITY]; // each slot's text, "" for a free one

    // An empty section: serial 0, 50 free records.
    L_MESSAGE_SECTION();
    L_MESSAGE_SECTION(const L_MESSAGE_SECTION &) = delete;
    L_MESSAGE_SECTION &operator=(const L_MESSAGE_SECTION &) = delete;

    // Empty again (serial 0, every record free and zero, every text "").
    void Clear();
    // One message into the lowest free slot: its index, or 0xFFFF when all 50 are taken.
    u16 Add(u32 serial, u8 kind, const char *text, u8 x, u8 y);

    // Writes the section: 1, or 0 without a file or when a write fails.
    u32 Write(void *file);
    // Reads a section and takes it only when it passed whole: the pool image of exactly 50
    // records of 11 bytes that agrees with itself; every message in use of a kind 0..5, with
    // no place (x 0xFF) or one on the map of the given size, and its zero-terminated text of
    // at most MAX_TEXT characters. 1; or 0, why (when not null) saying what was refused, and
    // the section unchanged.
    u32 Read(void *file, u32 mapWidth, u32 mapHeight, std::string *why);
};
