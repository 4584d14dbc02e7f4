#include "base/SYS_MOUSE.h"

#include <cstdint>
#include <new>

#include "framework/QorvanOS.h"

SYS_MOUSE *lpMouse = nullptr;

namespace {
// A pointer's hot spot comes from a resource file and may hold any 32-bit value, so what is
// worked out from it is summed in 64 bits and kept within 32.
s32 Saturate(s64 v) { return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : (s32)v; }
} // namespace

SYS_MOUSE::SYS_MOUSE() { Clear(); }

SYS_MOUSE::~SYS_MOUSE() { Destruct(); }

void SYS_MOUSE::Clear() {
    x = y = savedX = savedY = 0;
    limits = SYS_RECT{0, 0, 0, 0};
    area = SYS_RECT{0, 0, 0, 0};
    moveX = moveY = 0;
    pointer = nullptr;
    saveBuffer = nullptr;
    left = right = 0;
    changed = hidden = locked = pointerChanged = 0;
    acceleration = 0;
    holdsBackground = 0;
    unreadPress[0] = unreadPress[1] = 0;
}

void SYS_MOUSE::Construct(GFX_BOB *newPointer, const SYS_RECT *newArea) {
    Destruct();
    left = right = changed = hidden = locked = 0;
    acceleration = 100;
    pointer = newPointer;
    RebuildSaveBuffer();
    const SYS_RECT a = newArea ? *newArea : SYS_RECT{0, 0, 0, 0};
    x = savedX = a.left + 1;
    y = savedY = a.top + 1;
    SetMouseArea(a);
    pointerChanged = 0;
}

void SYS_MOUSE::Destruct() {
    delete saveBuffer;
    Clear();
}

void SYS_MOUSE::ComputeLimits() {
    if (!pointer) {
        limits = area;
        return;
    }
    // The pointer may leave the area only on the right and at the bottom, and by at most
    // two thirds of its size.
    limits.left = Saturate((s64)area.left - pointer->hotX);
    limits.top = Saturate((s64)area.top - pointer->hotY);
    limits.right = Saturate((s64)area.right - pointer->width / 3 - pointer->hotX);
    limits.bottom = Saturate((s64)area.bottom - pointer->height / 3 - pointer->hotY);
}

void SYS_MOUSE::Clamp() {
    if (x > limits.right)
        x = limits.right;
    if (x < limits.left)
        x = limits.left;
    if (y > limits.bottom)
        y = limits.bottom;
    if (y < limits.top)
        y = limits.top;
}

void SYS_MOUSE::RebuildSaveBuffer() {
    delete saveBuffer;
    saveBuffer = nullptr;
    holdsBackground = 0;
    if (!pointer)
        return;
    saveBuffer = new (std::nothrow) GFX_BOB();
    if (!saveBuffer)
        return;
    saveBuffer->Construct(pointer->width, pointer->height);
    saveBuffer->hotX = pointer->hotX;
    saveBuffer->hotY = pointer->hotY;
}

void SYS_MOUSE::SetMouseArea(const SYS_RECT &newArea) {
    area = newArea;
    ComputeLimits();
    Clamp();
}

void SYS_MOUSE::SetMouseBob(GFX_BOB *newPointer) {
    if (!newPointer)
        return;
    if (pointer) {
        pointer = newPointer;
        pointerChanged = 1;
    } else {
        pointer = newPointer;
        if (!saveBuffer)
            RebuildSaveBuffer();
        else
            pointerChanged = 1; // the buffer of a released pointer may have another size
    }
    ComputeLimits();
}

void SYS_MOUSE::ReleaseBob(const GFX_BOB *sprite) {
    if (!sprite || pointer != sprite)
        return;
    pointer = nullptr;
    // The save buffer still holds what lies under the last drawn pointer: the next
    // RestoreBob puts it back and then drops the buffer.
    pointerChanged = 1;
    ComputeLimits();
}

void SYS_MOUSE::ReleaseResource(const BOB_RESOURCE *resource) {
    if (!resource || !pointer)
        return;
    for (u32 i = 0; i < resource->slotCount && resource->slots; i++)
        if (resource->slots[i] == pointer) {
            ReleaseBob(pointer);
            return;
        }
}

void SYS_MOUSE::Update() {
    moveX = QorvanOS::MouseSpeedX;
    moveY = QorvanOS::MouseSpeedY;
    x = QorvanOS::MouseX;
    y = QorvanOS::MouseY;
    u32 *const state[2] = {&left, &right};
    for (u8 b = 0; b < 2; b++) {
        // The OS layer's latch is set by every press and cleared by this query: set, the
        // button went down since the last frame. Only such a press is kept for the next
        // pass, so a button held through a pass is up at the first frame after its release.
        if (QorvanOS::MouseButtonHasBeenPressed[b])
            unreadPress[b] = 1;
        *state[b] = (QorvanOS::MouseState(b, false) ? 1 : 0) | unreadPress[b];
    }
    Clamp();
    changed = 1;
}

void SYS_MOUSE::TakePresses() { unreadPress[0] = unreadPress[1] = 0; }

void SYS_MOUSE::SetPosition(s32 newX, s32 newY) {
    x = newX;
    y = newY;
    Clamp();
}

u32 SYS_MOUSE::Changed() {
    const u32 was = changed;
    changed = 0;
    return was;
}

void SYS_MOUSE::Hide(u32 hide) { hidden = hide; }

void SYS_MOUSE::Lock() { locked = 1; }

void SYS_MOUSE::SetAcceleration(s16 value) { acceleration = (u16)(value < 0 ? 0 : value > 15 ? 15 : value); }

void SYS_MOUSE::RestoreBob(GFX_VIEW *view) {
    if (saveBuffer && holdsBackground && view)
        saveBuffer->PutAbs(view, savedX, savedY);
    if (pointerChanged) {
        RebuildSaveBuffer();
        pointerChanged = 0;
    }
}

void SYS_MOUSE::SaveBob(GFX_VIEW *view) {
    // A pointer replaced after this frame's restore: what is saved now must cover the
    // pointer that Display draws next, or its edge would stay behind on screen.
    if (pointerChanged) {
        RebuildSaveBuffer();
        pointerChanged = 0;
    }
    if (saveBuffer && view) {
        // A sum beyond 32 bits lies far outside every view, where the restore puts nothing.
        saveBuffer->GrabFromView(view, Saturate((s64)x + saveBuffer->hotX),
                                 Saturate((s64)y + saveBuffer->hotY));
        holdsBackground = 1;
    }
    savedX = x;
    savedY = y;
}

void SYS_MOUSE::Display(GFX_VIEW *view) {
    if (hidden || !pointer || !view)
        return;
    pointer->Put(view, x, y);
}
