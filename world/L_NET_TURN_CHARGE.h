// What the players' turns cost a network game's host: the time it waited at due ticks for
// each player slot's turn, kept per second of the last minute of its clock. A player whose
// charge within that minute reaches four fifths of it held the game below a fifth of its set
// speed, and the host goes on without him. Host-local bookkeeping: nothing of it is stored
// or sent, and a peer that becomes host starts with none.
//
// The clock is QorvanOS::Time(), which wraps after 2^32 ms (some 50 days): only differences
// of its values are read, each shorter than half of that, so a charge is right at any clock
// value and across the wrap. Only the last minute counts, whatever the gap between two
// charges, except a gap of a whole number of wraps to within a minute, which the clock
// cannot tell from none.
//
// Plain data (the game object keeps it inside its turn wait, which tests copy as a whole);
// all zero is empty.
#pragma once
#include "framework/QorTypes.h"

class L_NET_TURN_CHARGE {
  public:
    static constexpr u32 SLOTS = 6;
    static constexpr u32 SECONDS = 60; // the window: the last minute, one bucket a second

    // Every slot in `slots` (bit s: slot s) is charged with the time from `from` to `to`
    // (QorvanOS::Time() values, ms; only its last minute can count). Charges come in the
    // clock's order: `from` is not before the last charge's `to`.
    void Add(u8 slots, u32 from, u32 to);
    // The ms charged to the slot within the minute that ends at `now` (now's second and the
    // 59 before it).
    u32 Within(u8 slot, u32 now) const;
    // The ms from `now` until the slot's charge within the minute reaches `limit` (below a
    // minute) if the slot is charged all the while: 0 when it has reached it.
    u32 UntilLimit(u8 slot, u32 now, u32 limit) const;

  private:
    u8 Started; // Anchor is set
    // QorvanOS::Time() where the seconds are counted from: it moves by whole minutes to
    // within the minute before the latest charge, so that a bucket's place stays and the ms
    // since it never wrap.
    u32 Anchor;
    u32 Start[SECONDS];     // QorvanOS::Time() at the start of the second the bucket holds
    u16 Ms[SECONDS][SLOTS]; // ms charged to each slot in that second, 0..1000

    // The charge of the slot by age in whole seconds before now's second (0: now's), the
    // seconds of the minute only; their sum. `into`: the ms of now's second gone by.
    u32 ByAge(u8 slot, u32 now, u32 age[SECONDS], u32 &into) const;
};
