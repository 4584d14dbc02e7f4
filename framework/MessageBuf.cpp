/*
 * Marks a slot as taken by a non-zero event type, so a full ring and an empty ring are told apart
 * without keeping a count.
 */
#include "framework/MessageBuf.h"

void MessageBuf::Clear() {
    for (u32 i = 0; i < Slots; i++)
        Event[i] = QorEvent();
    WriteIndex = 0;
    ReadIndex = 0;
}

bool MessageBuf::Add(const QorEvent &event) {
    // If the write slot is still taken, the writer has caught up with the oldest unread event.
    if (event.type == 0 || Event[WriteIndex].type != 0)
        return false;
    Event[WriteIndex] = event;
    WriteIndex = (WriteIndex + 1) % Slots;
    return true;
}

QorEvent MessageBuf::Read() {
    QorEvent event = Event[ReadIndex];
    if (event.type != 0) {
        Event[ReadIndex] = QorEvent();
        ReadIndex = (ReadIndex + 1) % Slots;
    }
    return event;
}

QorEvent MessageBuf::Peek() const { return Event[ReadIndex]; }
