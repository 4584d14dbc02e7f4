/*
 * A scrollable list box window. Each added text is copied into a list under its id, and the lines
 * from firstShown that fit the view's height are joined with '|' into one text view. Construct
 * builds two scroll buttons, the view and four key-bound virtual buttons. The first UpdateWindow
 * then adds one clickable virtual button per shown line and a frame that marks the current
 * element. AccessCommand moves current and firstShown, and each change of the current element is
 * passed on under the box's own command.
 */
#include "game/Z_MAIN_LISTBOX_WINDOW.h"

#include <cstring>
#include <new>
#include <string>

#include "base/GFX_FONT.h"
#include "base/gui/GUI_FRAME_COLOR_VIEW.h"
#include "base/gui/GUI_STYLE.h"
#include "base/gui/GUI_VIRTUAL_BUTTON.h"
#include "game/Z_MAIN_DESKTOP.h"
#include "game/Z_MAIN_TEXT_BUTTON.h"
#include "ui/Z_MAIN_TEXT_VIEW.h"

namespace {

// The buttons start 21 in from the right edge and are 20 wide, so one column at the edge stays
// free.
constexpr s32 BUTTON = 20;      // the scroll buttons' size
constexpr s32 BUTTON_ROOM = 21; // what the buttons take off the view's width
constexpr u32 KEY_PAGE_UP = 15, KEY_PAGE_DOWN = 16, KEY_UP = 20, KEY_DOWN = 22;

SYS_RECT Rect(s32 x, s32 y, s32 w, s32 h) {
    SYS_RECT r;
    r.Assign(x, y, w, h);
    return r;
}

// The line advance of a style's font; 0 without one.
s32 LineAdvance(const GUI_STYLE *look) { return look && look->font ? look->font->GetLineFeed() : 0; }

// The box's style: its desktop's, or while it is being built (before it has a window) the
// menu's.
const GUI_STYLE *BoxStyle(const GUI_WINDOW &box, u8 style) {
    // A style found on the box itself wins. The desktop's is only the fallback, and it is null
    // without a desktop.
    if (const GUI_STYLE *look = box.GetStyle(style))
        return look;
    return lpMAINDESKTOP ? lpMAINDESKTOP->GetStyle(style) : nullptr;
}

} // namespace

Z_MAIN_LISTBOX_WINDOW::Z_MAIN_LISTBOX_WINDOW() : view(nullptr), selection(nullptr), boxStyle(0) {
    elements.Construct();
    Clear();
}

Z_MAIN_LISTBOX_WINDOW::~Z_MAIN_LISTBOX_WINDOW() { Z_MAIN_LISTBOX_WINDOW::Destruct(); }

void Z_MAIN_LISTBOX_WINDOW::Clear() {
    command = 0;
    firstShown = current = linesShown = elementCount = 0;
    view = nullptr;
    selection = nullptr;
    remap = nullptr;
    firstUpdatePending = 0;
}

// Destruct runs first, so a box can be built again; it frees the strings of any earlier elements.
void Z_MAIN_LISTBOX_WINDOW::Construct(SYS_RECT newArea, u16 newCommand, u8 style, u8 *newRemap) {
    Destruct();
    GUI_WINDOW::Construct(newArea, 0);
    Clear();
    command = newCommand;
    remap = newRemap;
    boxStyle = style;
    const s32 w = area.right - area.left, h = area.bottom - area.top;

    const struct {
        s32 y;
        u16 id;
        const char *text;
    } scroll[2] = {{0, CMD_SCROLL_UP, "-"}, {h - BUTTON, CMD_SCROLL_DOWN, "+"}};
    for (const auto &b : scroll) {
        Z_MAIN_TEXT_BUTTON *button = new (std::nothrow) Z_MAIN_TEXT_BUTTON();
        if (!button)
            continue;
        button->Construct(Rect(w - BUTTON_ROOM, b.y, BUTTON, BUTTON), b.id, b.text, style,
                          GUI_ELEMENT::NoAccessKey);
        AddElement(button);
    }
    view = new (std::nothrow) Z_MAIN_TEXT_VIEW();
    if (view) {
        view->Construct(Rect(0, 0, w - BUTTON_ROOM, h), "", style, 1, Z_MAIN_TEXT_VIEW::ALIGN_TOP_LEFT);
        view->backgroundTable = newRemap;
        if (!AddElement(view)) {
            delete view;
            view = nullptr;
        }
    }
    // Lines that fit whole, e.g. a view 200 high with a 14 line advance gives 14. Without a font
    // it gives 0, and then no element is ever shown or clickable.
    const s32 advance = LineAdvance(BoxStyle(*this, style));
    linesShown = advance > 0 ? u16((view ? view->area.bottom - view->area.top : h) / advance) : 0;

    const struct {
        u16 id;
        u32 key;
    } keys[4] = {
        {CMD_DOWN, KEY_DOWN}, {CMD_UP, KEY_UP}, {CMD_PAGE_DOWN, KEY_PAGE_DOWN}, {CMD_PAGE_UP, KEY_PAGE_UP}};
    for (const auto &k : keys) {
        GUI_VIRTUAL_BUTTON *button = new (std::nothrow) GUI_VIRTUAL_BUTTON();
        if (!button)
            continue;
        button->Construct(Rect(1200, 1200, 1, 1), k.id, k.key);
        AddElement(button);
    }
    // Line buttons and the selection frame wait for UpdateWindow, which must come after Construct.
    firstUpdatePending = 1;
}

void Z_MAIN_LISTBOX_WINDOW::Destruct() {
    // The strings were allocated with new[] by AddNewListElement, so they are freed with delete[].
    for (SYS_LIST_NODE *node = elements.first; node; node = node->next)
        delete[] static_cast<char *>(node->data);
    elements.RemoveAllObjects();
    Clear();
    GUI_WINDOW::Destruct();
}

// Returns 0 for a null text, a failed allocation or a refused insert, and then nothing is added.
// Each add redraws the view.
u32 Z_MAIN_LISTBOX_WINDOW::AddNewListElement(u16 id, const char *text) {
    if (!text)
        return 0;
    const size_t n = strlen(text);
    char *copy = new (std::nothrow) char[n + 1];
    if (!copy)
        return 0;
    memcpy(copy, text, n + 1);
    if (!elements.AddObject(id, copy)) {
        delete[] copy;
        return 0;
    }
    elementCount++;
    UpdateTextView();
    return 1;
}

// The id given at add time for the element at position current. NONE when current is past the end,
// e.g. on an empty list.
u16 Z_MAIN_LISTBOX_WINDOW::GetCurrentElementNumber() const {
    if (current >= elementCount)
        return NONE;
    u16 i = 0;
    for (SYS_LIST_NODE *node = elements.first; node; node = node->next, i++)
        if (i == current)
            return u16(node->number);
    return NONE;
}

// No range check and no scrolling: an index past the end makes GetCurrentElementNumber return
// NONE.
void Z_MAIN_LISTBOX_WINDOW::SetCurrentElement(u16 index) {
    current = index;
    UpdateTextView();
}

void Z_MAIN_LISTBOX_WINDOW::RemoveAllElements() {
    for (SYS_LIST_NODE *node = elements.first; node; node = node->next)
        delete[] static_cast<char *>(node->data);
    elements.RemoveAllObjects();
    elementCount = firstShown = current = 0;
    UpdateTextView();
}

// E.g. elements a, b, c, d with firstShown 1 and linesShown 2 give "b|c". With nothing to show,
// the view gets a null text.
void Z_MAIN_LISTBOX_WINDOW::UpdateTextView() {
    std::string lines;
    u16 i = 0, shown = 0;
    for (SYS_LIST_NODE *node = elements.first; node; node = node->next, i++) {
        if (i < firstShown || i >= u32(firstShown) + linesShown)
            continue;
        if (shown++)
            lines += '|';
        lines += static_cast<const char *>(node->data);
    }
    if (view)
        view->SetText(shown ? lines.c_str() : nullptr);
    // The frame sits (current - firstShown) rows down: current 5, firstShown 3 and height 14 put
    // it at y 28.
    if (!firstUpdatePending && selection) {
        const s32 height = selection->area.bottom - selection->area.top;
        const s32 row = s32(current) - s32(firstShown);
        selection->SetNewSize(Rect(0, row * height, selection->area.right - selection->area.left, height));
    }
}

// Does its work only on the first call after Construct.
void Z_MAIN_LISTBOX_WINDOW::UpdateWindow() {
    if (!firstUpdatePending)
        return;
    const s32 advance = LineAdvance(BoxStyle(*this, boxStyle));
    const s32 width = view ? view->area.right - view->area.left : 0;
    for (u16 line = 0; line < linesShown; line++) {
        GUI_VIRTUAL_BUTTON *button = new (std::nothrow) GUI_VIRTUAL_BUTTON();
        if (!button)
            continue;
        // Line n covers y from n × advance, with id CMD_LINE + n, so a click maps straight to a
        // shown row.
        button->Construct(Rect(0, line * advance, width, advance), u16(CMD_LINE + line),
                          GUI_ELEMENT::NoAccessKey);
        AddElement(button);
    }
    selection = new (std::nothrow) GUI_FRAME_COLOR_VIEW();
    if (selection) {
        const GUI_STYLE *look = BoxStyle(*this, boxStyle);
        selection->Construct(Rect(0, 0, width, advance), look ? look->hoverText : 0);
        if (!AddElement(selection)) {
            delete selection;
            selection = nullptr;
        }
    }
    firstUpdatePending = 0;
    UpdateTextView();
}

// Redraws first, so the marked row is right before the box's command goes to
// GUI_WINDOW::AccessCommand.
u32 Z_MAIN_LISTBOX_WINDOW::Report(u16 event, u32 parameter) {
    UpdateTextView();
    GUI_WINDOW::AccessCommand(command, event, parameter);
    return 1;
}

u32 Z_MAIN_LISTBOX_WINDOW::AccessCommand(u16 id, u16 event, u32 parameter) {
    if (event != GUI_ELEMENT::EVENT_LEFT_CLICK && event != GUI_ELEMENT::EVENT_ACCESS_KEY)
        return GUI_WINDOW::AccessCommand(id, event, parameter);
    const u32 count = elementCount, lines = linesShown;
    // E.g. firstShown 10 and a click on CMD_LINE + 2 selects element 12. A click below the last
    // element changes nothing.
    if (id >= CMD_LINE && id < u32(CMD_LINE) + lines) {
        const u32 n = id - CMD_LINE;
        if (firstShown + n >= count)
            return 1;
        current = u16(firstShown + n);
        return Report(event, parameter);
    }
    switch (id) {
    case CMD_UP:
        if (current == 0)
            return 1;
        current--;
        if (firstShown > current)
            firstShown = current;
        return Report(event, parameter);
    case CMD_DOWN:
        // E.g. 5 lines, firstShown 0 and current 4: current becomes 5, which is off the page, so
        // firstShown becomes 5 + 1 - 5 = 1.
        if (count == 0 || current >= count - 1)
            return 1;
        current++;
        if (current >= u32(firstShown) + lines)
            firstShown = u16(current + 1u > lines ? current + 1u - lines : 0);
        return Report(event, parameter);
    case CMD_PAGE_UP:
        if (firstShown == 0)
            return 1;
        // The page moves up by at most its height, e.g. from 3 with 5 lines to 0. A current left
        // below the page is pulled to its last row; with zero lines it stays.
        firstShown = u16(firstShown > lines ? firstShown - lines : 0);
        if (current >= u32(firstShown) + lines && lines) {
            current = u16(firstShown + lines - 1);
            return Report(event, parameter);
        }
        UpdateTextView();
        return 1;
    case CMD_PAGE_DOWN:
        // Ignored when the page already reaches the last element.
        if (firstShown + lines >= count)
            return 1;
        firstShown = u16(firstShown + lines);
        if (current < firstShown) {
            current = firstShown;
            return Report(event, parameter);
        }
        UpdateTextView();
        return 1;
    case CMD_SCROLL_UP:
        if (firstShown == 0)
            return 1;
        firstShown--;
        if (current >= u32(firstShown) + lines && lines) {
            current = u16(firstShown + lines - 1);
            return Report(event, parameter);
        }
        UpdateTextView();
        return 1;
    case CMD_SCROLL_DOWN:
        // Stops once firstShown is the last element, so at least one element stays in view.
        if (firstShown + 1u >= count)
            return 1;
        firstShown++;
        if (current < firstShown) {
            current = firstShown;
            return Report(event, parameter);
        }
        UpdateTextView();
        return 1;
    default:
        return GUI_WINDOW::AccessCommand(id, event, parameter);
    }
}
