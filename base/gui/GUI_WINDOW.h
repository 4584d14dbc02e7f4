// A window of the toolkit: an area in screen coordinates that is the origin of its
// elements' areas, the elements and child windows it owns, and the per-frame input pass.
//
// A desktop owns one root window; events of every element go to its window's
// AccessCommand, which passes them up the parent chain to the desktop. Drawing is
// incremental: flagged elements are drawn, the background only after a total redraw.
//
// Removing anything is safe at any time, also from inside a command handler during the
// input pass: every removal clears the desktop's capture, input window and focus when
// they go with it, and the pass stops as soon as a handler has deleted anything.
#pragma once
#include "base/GFX_VIEW.h"
#include "base/SYS_LIST.h"
#include "base/SYS_MOUSE.h"
#include "base/SYS_RECT.h"

class GUI_DESKTOP;
class GUI_ELEMENT;
struct GUI_STYLE;
struct GUI_WINDOW_STYLE;

class GUI_WINDOW {
  public:
    static constexpr u16 WINDOW_NO_BACKGROUND = 0x0001; // window flag: no background fill

    GUI_WINDOW *parent;   // null for the root window
    GUI_DESKTOP *desktop; // set only in the root window
    SYS_LIST windows;     // child windows, owned
    SYS_LIST elements;    // elements, owned
    u32 visible;          // 1 after Construct; not read by the toolkit
    u32 totalRedraw;      // 1: repaint the background and everything at the next Draw
    SYS_RECT area;        // screen coordinates
    u32 reserved;
    u8 windowStyle;  // index of the desktop's GUI_WINDOW_STYLE (0..9)
    u16 windowFlags; // WINDOW_NO_BACKGROUND

    // Elements and windows deleted so far, anywhere. The input pass compares it before
    // and after every command handler and stops when it moved: the handler may have
    // freed the element, the window or the list node the pass stands on.
    static u32 RemovalCount;

    GUI_WINDOW();
    virtual ~GUI_WINDOW();
    GUI_WINDOW(const GUI_WINDOW &) = delete;
    GUI_WINDOW &operator=(const GUI_WINDOW &) = delete;

    // Nulls parent, desktop, the reserved word, total redraw and the flags (not the lists).
    void Clear();
    void Construct(SYS_RECT newArea, u8 style);

    virtual void Draw(GFX_VIEW *view);
    // Fills rect, in this window's coordinates, with the background colour.
    virtual void RefreshRegion(GFX_VIEW *view, SYS_RECT &rect, u8 style);
    // Fills the window's area with the background colour unless WINDOW_NO_BACKGROUND.
    virtual void RedrawWindow(GFX_VIEW *view);
    // Per-frame hook after the window's elements had their input; empty in the base.
    virtual void UpdateWindow();
    // Passes an event up: the root window to its desktop, others to their parent.
    virtual u32 AccessCommand(u16 id, u16 event, u32 parameter);
    // Removes every child window and element.
    virtual void Destruct();
    // Marks every element and child window for drawing, and the background. Virtual, so
    // a game window that paints its background its own way hears of it from its parent.
    virtual void TotalRedraw();

    // 0 for a null element, else the window owns it and it is drawn at the next Draw.
    u32 AddElement(GUI_ELEMENT *element);
    // 0 for a null window, else the window owns it and it is wholly drawn at the next Draw.
    u32 AddWindow(GUI_WINDOW *window);
    // Remove and delete one of this window's elements or child windows; nothing for one
    // that is not in this window.
    void RemoveElement(GUI_ELEMENT *element);
    void RemoveWindow(GUI_WINDOW *window);
    void RemoveAllElements();
    void RemoveAllWindows();

    // GUI_ELEMENT::Enable for every element of this window (not of child windows).
    void Enable(u32 on);
    void SetRedraw(GUI_ELEMENT *element);
    // The desktop of the tree, found up the parent chain; null when none.
    GUI_DESKTOP *GetDesktop() const;
    // The desktop's element style i and window style i; null without a desktop.
    GUI_STYLE *GetStyle(u8 i) const;
    GUI_WINDOW_STYLE *GetWinStyle(u8 i) const;
    // The window to take the focus after the focus window went: none.
    GUI_WINDOW *SearchNewFocus();
    // 1 when window is this window or lies below it.
    u32 Contains(const GUI_WINDOW *window) const;

    // The input pass over this window, its elements and its child windows, once per
    // frame; 1 when an event was consumed (or a handler changed the tree).
    //
    // Keyboard focus: while the desktop has an input window (a text line being typed), the
    // elements of the root and of the windows beside the input window do not take a key
    // that the input window answers, so Space types a space and Return sends instead of
    // reaching the screen's hot keys.
    u32 Update(SYS_MOUSE *mouse);
    // 1 when an enabled element of this window or of a window below it has the access key.
    u32 AnswersKey(u32 key) const;

  private:
    // 1 when this window's elements must leave the key to the desktop's input window.
    bool KeyBelongsToInput(GUI_DESKTOP *desk, u32 key) const;
    // Reports an event of one element through AccessCommand; true when the pass must
    // end: the handler consumed it, or deleted anything since the pass began.
    bool Report(GUI_ELEMENT *element, u16 event, u32 removalsBefore, u32 parameter = 0);
    // The input of one element; true when the pass must end.
    bool UpdateElement(GUI_ELEMENT *element, SYS_MOUSE *mouse, GUI_DESKTOP *desk, u32 &left,
                       u32 removalsBefore);
};
