/*
 * Plays a range of frames from a sprite resource inside the element's area. Each Draw shows one
 * frame and moves on, wrapping back to the first frame after the last, so the rate of redraws sets
 * the speed.
 */
#include "base/gui/GUI_ANIM_VIEW.h"

void GUI_ANIM_VIEW::Construct(const SYS_RECT &newArea, BOB_RESOURCE *newResource, u32 firstFrame,
                              u32 lastFrame) {
    GUI_ELEMENT::Construct(newArea, 0, 0, NoHelpText);
    resource = newResource;
    first = firstFrame;
    last = lastFrame;
    current = firstFrame;
    active = 1;
}

void GUI_ANIM_VIEW::SetAnimation(u32 firstFrame, u32 lastFrame) {
    first = firstFrame;
    last = lastFrame;
    current = firstFrame;
    Redraw();
}

void GUI_ANIM_VIEW::Activate(u32 on) {
    active = on;
    Redraw();
}

void GUI_ANIM_VIEW::Draw(GFX_VIEW *view) {
    RefreshBackground(view);
    if (!active)
        return;
    const SYS_RECT s = GetScreenArea();
    if (GFX_BOB *frame = resource ? resource->GetBob(current) : nullptr)
        frame->Put(view, s.left, s.top);
    // Moves on after drawing; with first 2 and last 4 the frames run 2, 3, 4, 2. A current already
    // past last also wraps back to first.
    current = current >= last ? first : current + 1;
}
