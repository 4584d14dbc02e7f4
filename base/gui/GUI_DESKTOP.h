// The root of one screen of the toolkit: the root window over the desktop's rectangle,
// twenty element styles and ten window styles that widgets look up by index, the help
// text of the element under the pointer, the element holding the drag capture, and the
// focus and text-input windows. The game's desktops derive from it and act on the
// command ids in AccessCommand, the end of every event's way up.
#pragma once
#include "base/GFX_VIEW.h"
#include "base/SYS_MOUSE.h"
#include "base/SYS_RECT.h"
#include "base/gui/GUI_STYLE.h"
#include "base/gui/GUI_WINDOW_STYLE.h"
#include "framework/QorEvent.h"

class GUI_ELEMENT;
class GUI_WINDOW;

class GUI_DESKTOP {
  public:
    static constexpr u8 StyleCount = 20;
    static constexpr u8 WinStyleCount = 10;

    GUI_STYLE styles[StyleCount];
    GUI_WINDOW_STYLE windowStyles[WinStyleCount];
    u32 reserved;
    GUI_WINDOW *root;        // owned
    GUI_WINDOW *focus;       // the root after Construct; null once it is removed
    SYS_RECT area;           // screen rectangle
    u16 helpText;            // text id for the help line; 0xFFFF = none
    GUI_ELEMENT *captured;   // the element holding the drag capture, or null
    GUI_WINDOW *inputWindow; // the window that takes typed text, or null
    // The key press this pass offers the elements (type 0: none): the oldest press of the
    // OS layer's press queue that an element of the screen answers. It stays until an
    // element takes it, so a pass that ends early keeps it for the next one, and is dropped
    // once no element answers it.
    QorEvent press;
    u32 pressTaken; // an element took the press in this pass

    GUI_DESKTOP();
    // Virtual: the game's desktops are deleted through this class.
    virtual ~GUI_DESKTOP();
    GUI_DESKTOP(const GUI_DESKTOP &) = delete;
    GUI_DESKTOP &operator=(const GUI_DESKTOP &) = delete;

    // Nothing owned is freed: root and windows null, no help text, no press, styles cleared.
    void Clear();
    // Frees an earlier tree, then clears and builds the root window over the area. Key
    // presses made before are dropped: they were meant for no element of this screen.
    void Construct(SYS_RECT newArea);
    // Deletes every window and element, the root included.
    void Destruct();
    void RemoveAllWindows();

    // Add to the root window; 0 for null and while there is no root (the caller still
    // owns what was refused).
    u32 AddWindow(GUI_WINDOW *window);
    u32 AddElement(GUI_ELEMENT *element);
    void RemoveWindow(GUI_WINDOW *window);
    void RemoveElement(GUI_ELEMENT *element);

    // Copy a style in; 0 for an index out of range (i > 19, i > 9) or a null style.
    u32 DefineStyle(u8 i, const GUI_STYLE *style);
    u32 DefineWinStyle(u8 i, const GUI_WINDOW_STYLE *style);
    GUI_STYLE *GetStyle(u8 i);
    GUI_WINDOW_STYLE *GetWinStyle(u8 i);

    void SetHelpText(u16 id);
    // The input pass over the whole tree, once per frame: the help text is cleared and
    // set again by the elements under the pointer; the mouse's presses count as read
    // (SYS_MOUSE::TakePresses); one key press is offered to the elements. 1 when an event
    // was consumed.
    u32 Update(SYS_MOUSE *mouse);
    // The key index of this pass's press; QorvanOS::NoKey without one.
    u32 PressedKey() const;
    // true when the screen's input window takes the key (it types or edits the text): the key
    // is the text's alone, and no hot key of the game may act on it too.
    bool InputTakesKey(u32 key) const;
    // An element takes this pass's press: the parameter of its access key event
    // (GUI_ELEMENT::PARAMETER_SHIFT when Shift was held as the key went down).
    u32 TakePress();

    // Called by every removal before the window or element is deleted: the capture, the
    // input window and the focus are forgotten when they go with it.
    void ReleaseWindow(const GUI_WINDOW *window);
    void ReleaseElement(const GUI_ELEMENT *element);

    virtual void Draw(GFX_VIEW *view);
    // The end of the event chain; the base consumes every event.
    virtual u32 AccessCommand(u16 id, u16 event, u32 parameter);
    virtual void TotalRedraw();
    // Repaints the desktop's own background inside rect (screen coordinates); nothing here.
    virtual void RefreshRegion(GFX_VIEW *view, SYS_RECT &rect);
};
