// A ring of 50 input events. A slot is occupied while its type is non-zero; a full
// ring drops new events until the oldest one is read.
#pragma once
#include "framework/QorEvent.h"
#include "framework/QorTypes.h"

struct MessageBuf {
    static const u32 Slots = 50;

    u32 WriteIndex;
    u32 ReadIndex;
    QorEvent Event[Slots];

    // Constant-initialised, so the queues are empty before any constructor runs.
    constexpr MessageBuf() : WriteIndex(0), ReadIndex(0), Event{} {}
    void Clear();
    // False when the event is empty (type 0) or the ring is full; the event is then lost.
    bool Add(const QorEvent &event);
    // Removes and returns the oldest event; an empty event when there is none.
    QorEvent Read();
    QorEvent Peek() const;
};
