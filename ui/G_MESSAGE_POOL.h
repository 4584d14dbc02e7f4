// The messages the game keeps for the local player (global lpMESSAGEPOOL, one per game): a
// goal reached, a house without ore or worker, a hungry soldier, a chat line, the network
// game's alliance and write-a-message entries. A pool of 50 G_MESSAGE records; the text of
// each record is kept beside it by index (a record in use has 1 in its text slot). The
// desktop shows them as message buttons, oldest (lowest serial) first.
//
// A full pool drops a new message; nothing old is removed. Texts are cut to MAX_TEXT
// characters so that every save game written loads back.
//
// Save games carry the pool as the world's message section (L_MESSAGE_SECTION): the pool
// fills a section before a save and takes the checked section of a loaded game; Save and
// Load read and write that section directly.
#pragma once
#include <string>

#include "world/G_MESSAGE.h"
#include "world/L_MESSAGE_SECTION.h"
#include "world/L_POOL.h"

class G_MESSAGE_POOL {
  public:
    static constexpr u32 CAPACITY = L_MESSAGE_SECTION::CAPACITY; // 50
    static constexpr u32 MAX_TEXT = L_MESSAGE_SECTION::MAX_TEXT; // 999 characters
    static constexpr u16 NONE = 0xFFFF;
    static constexpr u8 NO_PLACE = 0xFF;

    // Message kinds.
    static constexpr u8 KIND_GOAL = 0;
    static constexpr u8 KIND_HOUSE = 1;
    static constexpr u8 KIND_UNIT = 2;
    static constexpr u8 KIND_WRITE = 3;
    static constexpr u8 KIND_RECEIVED = 4;
    static constexpr u8 KIND_ALLIANCES = 5;

    L_POOL Pool;                // G_MESSAGE records in host byte order
    u32 NextSerial;             // the serial the next message gets
    std::string Text[CAPACITY]; // each record's text, "" for a free one
    // The player slot that sent each received chat line, NO_SENDER for every other record.
    // Kept only while the game runs: a loaded game's lines have no known sender.
    u8 Sender[CAPACITY];
    static constexpr u8 NO_SENDER = 0xFF;

    G_MESSAGE_POOL() : NextSerial(0) { ForgetSenders(); }
    ~G_MESSAGE_POOL() { Destruct(); }
    G_MESSAGE_POOL(const G_MESSAGE_POOL &) = delete;
    G_MESSAGE_POOL &operator=(const G_MESSAGE_POOL &) = delete;

    // Next serial 0.
    void Clear() { NextSerial = 0; }
    // An empty pool of capacity records (at most CAPACITY).
    void Construct(u32 capacity = CAPACITY);
    // Every text and record freed; next serial 0.
    void Destruct();

    // The record of an index. An index outside the pool is a caller's error: the assertion
    // hook runs and a free scratch record is returned.
    G_MESSAGE *GetPtr(u16 index);
    // The text of a record in use; null for a free record or an index outside the pool.
    const char *GetText(u16 index) const;
    // 1 when the index names a record in use.
    u32 IsMessage(u16 index) const { return Pool.IsValidIndex(index); }

    // A new message without a place (x = y = 0xFF): its index, or NONE when the pool is
    // full. A null text is taken as "".
    u16 AddMessage(const char *text, u8 kind);
    u16 AddMessage(const char *text, u8 kind, u8 x, u8 y);
    // A chat line received from a player slot (0..5; any other value: unknown), kind 4.
    u16 AddChatMessage(const char *text, u8 sender);
    // The slot that sent a received chat line; NO_SENDER when not known.
    u8 GetSender(u16 index) const;
    // Frees the record and its text; an index that is not in use is ignored.
    void RemoveMessage(u16 index);

    // Converts the serial of every record between host and file byte order.
    void EndianFix();

    // The save game's message section: the pool copied into an empty section (1), or the
    // pool replaced by a section that its reader has checked whole.
    u32 SaveToSection(L_MESSAGE_SECTION &section) const;
    void LoadFromSection(L_MESSAGE_SECTION &section);
    // The section written to an open file: 1, or 0 when a write fails.
    u32 Save(void *file) const;
    // A section read from an open file and checked against the current map: 1, or 0 (the
    // pool unchanged, why saying what was refused when not null).
    u32 Load(void *file, std::string *why = nullptr);

  private:
    void ForgetSenders();
};

extern G_MESSAGE_POOL *lpMESSAGEPOOL;
