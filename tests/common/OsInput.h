// Input as the event pump hands it to the OS layer: the pointer's position and movement, and
// the presses and releases of the two mouse buttons and of one key (a key index) that take
// the state from one frame to the next. Tests keep one and feed it a frame at a time; keys
// tapped between two frames go in with Tap.
#pragma once
#include "framework/QorvanOS.h"

// A key pressed and let go again between two frames, as a quick typist's keys are, with the
// left Shift key held around it when shifted.
struct KeyTap {
    u32 key; // key index
    bool shifted;
    KeyTap(u32 k, bool s = false) : key(k), shifted(s) {}
};

struct OsInput {
    bool left = false, right = false;
    u32 key = 0; // key index held, 0 none

    void Frame(s32 x, s32 y, bool newLeft, bool newRight, u32 newKey) {
        QorvanOS::MouseSpeedX = static_cast<s16>(x - QorvanOS::MouseX);
        QorvanOS::MouseSpeedY = static_cast<s16>(y - QorvanOS::MouseY);
        QorvanOS::MouseX = static_cast<s16>(x);
        QorvanOS::MouseY = static_cast<s16>(y);
        if (newLeft != left)
            newLeft ? QorvanOS::MousePressDown(0) : QorvanOS::MousePressUp(0);
        if (newRight != right)
            newRight ? QorvanOS::MousePressDown(1) : QorvanOS::MousePressUp(1);
        if (newKey != key) {
            if (key)
                QorvanOS::KeyPressUp(QorvanOS::OSKeyMap[key]);
            if (newKey)
                QorvanOS::KeyPressDown(QorvanOS::OSKeyMap[newKey]);
        }
        left = newLeft;
        right = newRight;
        key = newKey;
    }

    static void Tap(const KeyTap &tap) {
        const u32 shift = QorvanOS::OSKeyMap[108];
        if (tap.shifted)
            QorvanOS::KeyPressDown(shift);
        QorvanOS::KeyPressDown(QorvanOS::OSKeyMap[tap.key]);
        QorvanOS::KeyPressUp(QorvanOS::OSKeyMap[tap.key]);
        if (tap.shifted)
            QorvanOS::KeyPressUp(shift);
    }
};
