// One widget of the toolkit: an area in its window's coordinates, state and behaviour
// flags, the command id it reports with every event, an access key and a help text.
// Elements are created with new, constructed, then added to a window, which owns them
// from then on and deletes them when they are removed.
//
// The input pass of GUI_WINDOW::Update drives the flags and reports these events to the
// owner window's AccessCommand: 1 left click, 3 right click, 5 pointer inside a
// hover-repeat element (every frame), 6 pointer left it, 7 access key (with
// PARAMETER_SHIFT when it is reported as the key goes down with Shift held).
#pragma once
#include "base/GFX_VIEW.h"
#include "base/SYS_RECT.h"
#include "framework/QorRect.h"

class GUI_WINDOW;
struct GUI_STYLE;

class GUI_ELEMENT {
  public:
    // Flags
    static constexpr u16 FLAG_HOVER = 0x0002;        // the pointer is over the element
    static constexpr u16 FLAG_DISABLED = 0x0004;     // no input; drawn disabled
    static constexpr u16 FLAG_LEFT_HELD = 0x0008;    // left went down inside; click on release
    static constexpr u16 FLAG_RIGHT_HELD = 0x0010;   // the same for the right button
    static constexpr u16 FLAG_REDRAW = 0x0020;       // draw at the window's next Draw
    static constexpr u16 FLAG_PASSIVE = 0x0040;      // no input (views); only the help text
    static constexpr u16 FLAG_REDRAW_AGAIN = 0x0080; // keeps the redraw bit one more frame
    static constexpr u16 FLAG_KEY_HELD = 0x0100;     // the access key is down
    static constexpr u16 FLAG_HOVER_REPEAT = 0x0200; // event 5 every frame inside, 6 on leaving
    static constexpr u16 FLAG_INSIDE = 0x0400;       // a hover-repeat element has the pointer
    static constexpr u16 FLAG_DRAG_CAPTURE = 0x0800; // with left fire: holds the pointer until release
    static constexpr u16 FLAG_LEFT_FIRE = 0x1000;    // left click reported when the button goes down
    static constexpr u16 FLAG_RIGHT_FIRE = 0x2000;   // right click every frame while the button is down
    static constexpr u16 FLAG_KEY_FIRE = 0x4000;     // access key reported when it goes down

    // Events
    static constexpr u16 EVENT_LEFT_CLICK = 1;
    static constexpr u16 EVENT_RIGHT_CLICK = 3;
    static constexpr u16 EVENT_INSIDE = 5;
    static constexpr u16 EVENT_LEAVE = 6;
    static constexpr u16 EVENT_ACCESS_KEY = 7;

    // Parameter bit of an access key event: Shift was held when the key went down.
    static constexpr u32 PARAMETER_SHIFT = 0x40000000;

    static constexpr u32 NoAccessKey = 126;
    static constexpr u16 NoHelpText = 0xFFFF;

    SYS_RECT area;     // in the owner window's coordinates (first: its fields stay aligned)
    u8 style;          // index of the element's GUI_STYLE in the desktop (0..19)
    u16 flags;         // FLAG_*
    u16 commandId;     // reported with every event
    u32 accessKey;     // key index of the hot key; 126 (or 0) = none
    u16 helpText;      // text id shown while the pointer is over it; 0xFFFF = none
    GUI_WINDOW *owner; // null until added to a window

    GUI_ELEMENT();
    virtual ~GUI_ELEMENT();
    GUI_ELEMENT(const GUI_ELEMENT &) = delete;
    GUI_ELEMENT &operator=(const GUI_ELEMENT &) = delete;

    // Every field zero, access key and help text none, no owner.
    void Clear();
    // The area normalised (left, top, left + |width|, top + |height|); redraw set; no key.
    void Construct(const SYS_RECT &newArea, u16 id, u8 newStyle, u16 help);

    // Draws nothing in the base.
    virtual void Draw(GFX_VIEW *view);
    // 1 when the point lies in the screen area, all four edges inside.
    virtual u32 PointIn(lPoint *point);
    // Told the pointer position every frame while the element holds the drag capture.
    virtual u32 InformAboutPosition(s32 x, s32 y);

    // The area moved by the owner window's top-left (the area itself without an owner).
    SYS_RECT GetScreenArea() const;
    // A view over the screen area inside view, sharing its pitch. It is clipped to view,
    // so nothing drawn through it lands outside; an area wholly outside gives an empty view.
    GFX_VIEW CreateElementView(const GFX_VIEW *view) const;
    // Marks the element for drawing; nothing without an owner.
    void Redraw();
    // on != 0 clears the disabled bit, 0 sets it; a change marks the element for drawing.
    void Enable(u32 on);
    // 1 when the element has an access key (not 126) and it is key.
    u32 AccessKey(u32 &key) const;
    // The desktop's style of the element's style index; null without an owner or desktop.
    GUI_STYLE *GetStyle() const;

  protected:
    // The owner window repaints its background under the element.
    void RefreshBackground(GFX_VIEW *view);
    // Replaces a text the element owns (new[]) by a copy of newText, made before the old
    // one is freed (it may be the same text); null for a null text or a failed allocation.
    static void ReplaceText(char *&text, const char *newText);
    // The raised face of the toolkit's buttons: rect filled, then a bevel in light and dark.
    static void DrawRaised(GFX_VIEW *view, const SYS_RECT &rect, GFX_COLOR fill, GFX_COLOR light,
                           GFX_COLOR dark);
    // The face of the text and icon buttons over the screen area by their state: disabled,
    // or pressed while a mouse button is held on them (edges swapped). The pixels the
    // contents move right and down: 1 while pressed, else 0.
    s32 DrawButtonFace(GFX_VIEW *view, const GUI_STYLE &look) const;
};
