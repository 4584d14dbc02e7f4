// The main menu's list box: a window with a text view of the visible lines, a selection
// frame around the current line, "-" and "+" buttons that scroll by a line, the arrow and
// page keys, and one invisible button per visible line to choose it by a click. Whenever
// the current element changes through it, the box reports its own command upwards with the
// event and parameter that caused it.
//
// Elements are (id, text) pairs kept in order; the ids mean what the owner gives them
// (the lobby: list positions, map numbers).
#pragma once
#include "base/SYS_LIST.h"
#include "base/gui/GUI_WINDOW.h"

class Z_MAIN_TEXT_VIEW;
class GUI_FRAME_COLOR_VIEW;

class Z_MAIN_LISTBOX_WINDOW : public GUI_WINDOW {
  public:
    // Commands of the box's own buttons.
    static constexpr u16 CMD_UP = 64000;
    static constexpr u16 CMD_DOWN = 0xFA01;
    static constexpr u16 CMD_PAGE_UP = 0xFA02;
    static constexpr u16 CMD_PAGE_DOWN = 0xFA03;
    static constexpr u16 CMD_SCROLL_UP = 0xFA04;
    static constexpr u16 CMD_SCROLL_DOWN = 0xFA05;
    static constexpr u16 CMD_LINE = 0xFA06; // + visible line
    static constexpr u16 NONE = 0xFFFF;

    u16 command;                     // reported upwards when the current element changes
    u16 firstShown;                  // index of the top visible line's element
    u16 current;                     // index of the chosen element
    u16 linesShown;                  // lines the text view holds (0 with a font of no height)
    u16 elementCount;                // elements in the list
    SYS_LIST elements;               // number = element id, data = owned copy of its text (new[])
    Z_MAIN_TEXT_VIEW *view;          // the visible lines; the box owns it
    GUI_FRAME_COLOR_VIEW *selection; // made at the first update; the box owns it
    u8 *remap;                       // stored, not read
    u32 firstUpdatePending;

    Z_MAIN_LISTBOX_WINDOW();
    ~Z_MAIN_LISTBOX_WINDOW() override;

    // Fields 0, the pointers null (nothing freed).
    void Clear();
    // area in screen coordinates; style is the element style of the buttons and the view.
    void Construct(SYS_RECT area, u16 newCommand, u8 style, u8 *newRemap);
    // Frees every element's text, then the widgets.
    void Destruct() override;

    // Appends a copy of text; 0 for a null text or no memory, else 1.
    u32 AddNewListElement(u16 id, const char *text);
    // The id of the element at the current index; NONE when there is none.
    u16 GetCurrentElementNumber() const;
    // current := index (the first shown line stays); the view refreshed.
    void SetCurrentElement(u16 index);
    void RemoveAllElements();
    // The visible elements' texts into the view; the selection frame to the current row.
    void UpdateTextView();

    void RefreshRegion(GFX_VIEW *, SYS_RECT &, u8) override {}
    void RedrawWindow(GFX_VIEW *) override {}
    // The first update: the line buttons and the selection frame.
    void UpdateWindow() override;
    u32 AccessCommand(u16 id, u16 event, u32 parameter) override;

  private:
    u8 boxStyle;
    u32 Report(u16 event, u32 parameter);
};
