// One queued input event: a key, a mouse button, a typed character or a focus change.
#pragma once
#include "framework/QorTypes.h"

struct QorEvent {
    s32 value;      // key index 0..125, mouse button 0..4 or character code
    s32 duration;   // ms the key or button was held; set on release events, else 0
    u16 type;       // 0 empty, 1 down (also a character), 2 up, 4 focus lost, 8 focus gained
    s16 qualifiers; // 1 shift held, 4 control held (sum)
    s16 x;          // mouse position at a button event, else 0
    s16 y;

    constexpr QorEvent() : value(0), duration(0), type(0), qualifiers(0), x(0), y(0) {}
    constexpr QorEvent(u16 type_, s32 value_, s16 x_, s16 y_, s16 qualifiers_)
        : value(value_), duration(0), type(type_), qualifiers(qualifiers_), x(x_), y(y_) {}
};
static_assert(sizeof(QorEvent) == 16, "QorEvent keeps its 16-byte layout");
