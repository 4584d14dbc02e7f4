// A passive view that plays the sprites first..last of a resource (not owned), one
// frame further each time it is drawn, from first again after last.
#pragma once
#include "base/BOB_RESOURCE.h"
#include "base/gui/GUI_ELEMENT.h"

class GUI_ANIM_VIEW : public GUI_ELEMENT {
  public:
    u32 first;
    u32 last;
    u32 current;
    BOB_RESOURCE *resource; // not owned
    u32 active;             // 0: the view shows only the background

    GUI_ANIM_VIEW() : first(0), last(0), current(0), resource(nullptr), active(0) {}

    void Construct(const SYS_RECT &newArea, BOB_RESOURCE *newResource, u32 firstFrame, u32 lastFrame);
    void SetAnimation(u32 firstFrame, u32 lastFrame);
    void Activate(u32 on);

    void Draw(GFX_VIEW *view) override;
};
