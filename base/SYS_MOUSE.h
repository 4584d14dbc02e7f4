// The game's own mouse pointer, drawn into the 8-bit frame: the mouse state of one frame
// (position, movement, buttons), kept inside an area, and the pointer sprite drawn while the
// pixels under it are saved and put back.
//
// Every frame that shows the pointer does, in this order: RestoreBob (last frame's pointer
// disappears), draw the scene, SaveBob, Display.
//
// The pointer sprite belongs to its resource. An owner that frees sprites first tells the
// mouse (ReleaseBob, ReleaseResource), which then forgets a pointer among them; the pixels
// under the last drawn pointer are still put back at the next RestoreBob.
#pragma once
#include "base/BOB_RESOURCE.h"
#include "base/GFX_BOB.h"
#include "base/GFX_VIEW.h"
#include "base/SYS_RECT.h"

class SYS_MOUSE {
  public:
    s32 x, y;            // position in render pixels (the pointer is drawn from here)
    s32 savedX, savedY;  // where the background was saved at the last SaveBob
    SYS_RECT limits;     // range of x and y, all four edges inside
    SYS_RECT area;       // the area the pointer moves in
    s32 moveX, moveY;    // movement of the last motion event
    GFX_BOB *pointer;    // the pointer sprite; not owned; null = no pointer
    GFX_BOB *saveBuffer; // owned: the background under the pointer, pointer's size and hot spot
    u32 left, right;     // button states of this frame
    u32 changed;         // set by Update, cleared when read by Changed
    u32 hidden;          // non-zero: the pointer is not drawn
    u32 locked;          // set by Lock; cleared by the map mouse handler
    u32 pointerChanged;  // the save buffer is rebuilt for the current pointer before next use
    u16 acceleration;    // 100 after Construct, 0..15 when set; nothing reads it

    SYS_MOUSE();
    ~SYS_MOUSE();
    SYS_MOUSE(const SYS_MOUSE &) = delete;
    SYS_MOUSE &operator=(const SYS_MOUSE &) = delete;

    // Everything zero and null (the save buffer is forgotten, not freed).
    void Clear();
    // A pointer (may be null) over an area (null: an empty area at 0, 0).
    void Construct(GFX_BOB *newPointer, const SYS_RECT *newArea);
    // Frees the save buffer; the pointer sprite belongs to its resource.
    void Destruct();

    void SetMouseArea(const SYS_RECT &newArea);
    // A null pointer is ignored.
    void SetMouseBob(GFX_BOB *newPointer);
    // The owner of a sprite calls this before freeing it: the mouse drops it when it is
    // the pointer.
    void ReleaseBob(const GFX_BOB *sprite);
    // As ReleaseBob for every sprite of a resource that is about to be freed.
    void ReleaseResource(const BOB_RESOURCE *resource);

    // Once a frame: movement, position and buttons from the OS layer, clamped. A button
    // pressed since the last input pass stays down in left and right until a pass has read
    // them (TakePresses), even when it was released again meanwhile.
    void Update();
    // An input pass has read left and right: a press it saw is reported no longer than the
    // button is held.
    void TakePresses();
    // Sets and clamps the position (the system pointer is not moved).
    void SetPosition(s32 newX, s32 newY);
    // The changed flag, cleared.
    u32 Changed();
    void Hide(u32 hide);
    void Lock();
    void SetAcceleration(s16 value);

    void RestoreBob(GFX_VIEW *view);
    void SaveBob(GFX_VIEW *view);
    void Display(GFX_VIEW *view);

  private:
    // Set by SaveBob, cleared when the save buffer is rebuilt: a buffer that never saw the
    // screen holds no background, and putting it back would paint a blank block.
    u32 holdsBackground;
    // Per button (left, right): a press that no input pass has read yet. The frame reads the
    // mouse every frame but the game's desktop works only in the frames that run a logic
    // tick; a click quicker than the frames between two ticks would be gone before any
    // element saw it go down.
    u32 unreadPress[2];

    void ComputeLimits();
    void Clamp();
    // A new zero-filled save buffer of the pointer's size and hot spot (none without one).
    void RebuildSaveBuffer();
};

// The one mouse of the run, built by the start-up code; null before.
extern SYS_MOUSE *lpMouse;
