/*
 * Keeps a tree of windows, each owning its elements and child windows, and runs drawing and the
 * per-frame input pass over it. Update walks the elements in list order through UpdateElement,
 * then the child windows from last to first. Each event leaves through Report and AccessCommand
 * and climbs the parent chain to the desktop. The static RemovalCount, raised in every window
 * destructor, is compared around handlers, so the pass stops before it touches a node that may be
 * freed.
 */
#include "base/gui/GUI_WINDOW.h"

#include <new>

#include "base/gui/GUI_DESKTOP.h"
#include "base/gui/GUI_ELEMENT.h"
#include "framework/QorvanOS.h"

u32 GUI_WINDOW::RemovalCount = 0;

// The lists are built before Clear because Clear leaves them alone. visible stays 0 here and
// becomes 1 only in Construct.
GUI_WINDOW::GUI_WINDOW() {
    windows.Construct();
    elements.Construct();
    Clear();
    visible = 0;
    area = SYS_RECT{0, 0, 0, 0};
    windowStyle = 0;
}

// Empties both lists, deleting every child, while the lists still exist. The count rises last,
// after the nested windows have each raised it.
GUI_WINDOW::~GUI_WINDOW() {
    GUI_WINDOW::Destruct();
    windows.Destruct();
    elements.Destruct();
    RemovalCount++;
}

void GUI_WINDOW::Clear() {
    parent = nullptr;
    desktop = nullptr;
    reserved = 0;
    totalRedraw = 0;
    windowFlags = 0;
}

// Does not empty the lists, so a window constructed again keeps its elements. totalRedraw makes
// the first Draw fill the background.
void GUI_WINDOW::Construct(SYS_RECT newArea, u8 style) {
    Clear();
    area = newArea;
    windowStyle = style;
    visible = 1;
    totalRedraw = 1;
}

// The children go first and Clear last, so GetDesktop still reaches the desktop while each removal
// is reported to it.
void GUI_WINDOW::Destruct() {
    RemoveAllWindows();
    RemoveAllElements();
    Clear();
}

// ---- Building the tree ----

u32 GUI_WINDOW::AddElement(GUI_ELEMENT *element) {
    // Elements are keyed by command id. When AddObject fails, the window takes no ownership and
    // the owner is left unset.
    if (!element)
        return 0;
    if (!elements.AddObject(element->commandId, element))
        return 0;
    element->owner = this;
    element->flags |= GUI_ELEMENT::FLAG_REDRAW;
    return 1;
}

// All child windows share key 0.
u32 GUI_WINDOW::AddWindow(GUI_WINDOW *window) {
    if (!window)
        return 0;
    if (!windows.AddObject(0, window))
        return 0;
    window->parent = this;
    window->TotalRedraw();
    return 1;
}

// A failed RemoveObject means the element is not in this window, so nothing is released or
// deleted. The desktop hears of the element while it still exists.
void GUI_WINDOW::RemoveElement(GUI_ELEMENT *element) {
    if (!element || !elements.RemoveObject((void *)element))
        return;
    if (GUI_DESKTOP *desk = GetDesktop())
        desk->ReleaseElement(element);
    delete element;
}

void GUI_WINDOW::RemoveWindow(GUI_WINDOW *window) {
    if (!window || !windows.RemoveObject((void *)window))
        return;
    if (GUI_DESKTOP *desk = GetDesktop())
        desk->ReleaseWindow(window);
    delete window;
}

// Each element leaves the list before it is deleted, so the list is whole whatever its
// destructor does.
void GUI_WINDOW::RemoveAllElements() {
    // The desktop is looked up once, before any child goes. Each turn unlinks the current first
    // node by number and pointer, so the loop runs until the list is empty.
    GUI_DESKTOP *desk = GetDesktop();
    while (elements.first) {
        GUI_ELEMENT *element = (GUI_ELEMENT *)elements.first->data;
        elements.RemoveObject(elements.first->number, (void *)element);
        if (element && desk)
            desk->ReleaseElement(element);
        delete element;
    }
    elements.RemoveAllObjects();
    TotalRedraw();
}

void GUI_WINDOW::RemoveAllWindows() {
    GUI_DESKTOP *desk = GetDesktop();
    while (windows.first) {
        GUI_WINDOW *window = (GUI_WINDOW *)windows.first->data;
        windows.RemoveObject(windows.first->number, (void *)window);
        if (window && desk)
            desk->ReleaseWindow(window);
        delete window;
    }
    windows.RemoveAllObjects();
    TotalRedraw();
}

// ---- State ----

void GUI_WINDOW::Enable(u32 on) {
    for (SYS_LIST_NODE *node = elements.first; node; node = node->next)
        if (node->data)
            ((GUI_ELEMENT *)node->data)->Enable(on);
}

void GUI_WINDOW::SetRedraw(GUI_ELEMENT *element) {
    if (element)
        element->flags |= GUI_ELEMENT::FLAG_REDRAW;
}

void GUI_WINDOW::TotalRedraw() {
    for (SYS_LIST_NODE *node = elements.first; node; node = node->next)
        SetRedraw((GUI_ELEMENT *)node->data);
    for (SYS_LIST_NODE *node = windows.first; node; node = node->next)
        if (node->data)
            ((GUI_WINDOW *)node->data)->TotalRedraw();
    totalRedraw = 1;
}

GUI_DESKTOP *GUI_WINDOW::GetDesktop() const {
    for (const GUI_WINDOW *w = this; w; w = w->parent)
        if (w->desktop)
            return w->desktop;
    return nullptr;
}

GUI_STYLE *GUI_WINDOW::GetStyle(u8 i) const {
    GUI_DESKTOP *desk = GetDesktop();
    return desk ? desk->GetStyle(i) : nullptr;
}

GUI_WINDOW_STYLE *GUI_WINDOW::GetWinStyle(u8 i) const {
    GUI_DESKTOP *desk = GetDesktop();
    return desk ? desk->GetWinStyle(i) : nullptr;
}

GUI_WINDOW *GUI_WINDOW::SearchNewFocus() { return nullptr; }

// Walks up from window: root->Contains(child) is 1, child->Contains(root) is 0 and w->Contains(w)
// is 1.
u32 GUI_WINDOW::Contains(const GUI_WINDOW *window) const {
    for (const GUI_WINDOW *w = window; w; w = w->parent)
        if (w == this)
            return 1;
    return 0;
}

// ---- Drawing ----

void GUI_WINDOW::Draw(GFX_VIEW *view) {
    if (totalRedraw) {
        RedrawWindow(view);
        totalRedraw = 0;
    }
    for (SYS_LIST_NODE *node = elements.first; node; node = node->next) {
        GUI_ELEMENT *element = (GUI_ELEMENT *)node->data;
        if (!element || !(element->flags & GUI_ELEMENT::FLAG_REDRAW))
            continue;
        element->Draw(view);
        // FLAG_REDRAW_AGAIN keeps an element drawn for one more frame: this Draw clears only that
        // flag, and the next Draw clears FLAG_REDRAW.
        if (element->flags & GUI_ELEMENT::FLAG_REDRAW_AGAIN)
            element->flags &= (u16)~GUI_ELEMENT::FLAG_REDRAW_AGAIN;
        else
            element->flags &= (u16)~GUI_ELEMENT::FLAG_REDRAW;
    }
    // Child windows are drawn after the elements, from last to first, so the first child in the
    // list is painted last and lies on top.
    SYS_LIST_NODE *last = windows.first;
    while (last && last->next)
        last = last->next;
    for (SYS_LIST_NODE *node = last; node; node = node->previous)
        if (node->data)
            ((GUI_WINDOW *)node->data)->Draw(view);
}

void GUI_WINDOW::RefreshRegion(GFX_VIEW *view, SYS_RECT &rect, u8) {
    GUI_WINDOW_STYLE *look = GetWinStyle(windowStyle);
    if (!view || !look)
        return;
    // The caller's rect is left untouched. The copy is moved by the window's top-left corner into
    // screen coordinates; the style argument is not read.
    SYS_RECT screen = rect;
    screen.Move(area.left, area.top);
    view->Bar(screen, look->background);
}

void GUI_WINDOW::RedrawWindow(GFX_VIEW *view) {
    GUI_WINDOW_STYLE *look = GetWinStyle(windowStyle);
    if (!view || !look || (windowFlags & WINDOW_NO_BACKGROUND))
        return;
    // area is already in screen coordinates, so it is filled as it is.
    SYS_RECT screen = area;
    view->Bar(screen, look->background);
}

void GUI_WINDOW::UpdateWindow() {}

// Each window forwards to its parent, so only the root hands an event to the desktop.
u32 GUI_WINDOW::AccessCommand(u16 id, u16 event, u32 parameter) {
    if (parent)
        return parent->AccessCommand(id, event, parameter);
    if (desktop)
        return desktop->AccessCommand(id, event, parameter);
    return 0; // a window outside any desktop: nobody to tell
}

// ---- Input ----

u32 GUI_WINDOW::AnswersKey(u32 key) const {
    // Passive and disabled elements do not count, as the input pass ignores them.
    for (SYS_LIST_NODE *node = elements.first; node; node = node->next) {
        const GUI_ELEMENT *e = (const GUI_ELEMENT *)node->data;
        if (e && e->accessKey == key &&
            !(e->flags & (GUI_ELEMENT::FLAG_PASSIVE | GUI_ELEMENT::FLAG_DISABLED)))
            return 1;
    }
    for (SYS_LIST_NODE *node = windows.first; node; node = node->next)
        if (node->data && ((const GUI_WINDOW *)node->data)->AnswersKey(key))
            return 1;
    return 0;
}

// Example: the root holds a panel and a chat window, and the chat window is the input window. The
// chat window's own elements keep every key. The elements of the root and of the panel give up a
// key when InputTakesKey answers for it.
bool GUI_WINDOW::KeyBelongsToInput(GUI_DESKTOP *desk, u32 key) const {
    const GUI_WINDOW *input = desk ? desk->inputWindow : nullptr;
    if (!input || input->Contains(this))
        return false;
    // The windows that hold the input window keep their own keys (a chat window's close
    // button on Escape), except the root, whose elements are the screen's hot keys.
    if (this != desk->root && Contains(input))
        return false;
    return desk->InputTakesKey(key);
}

bool GUI_WINDOW::Report(GUI_ELEMENT *element, u16 event, u32 removalsBefore, u32 parameter) {
    const u32 result = AccessCommand(element->commandId, event, parameter);
    return result != 0 || RemovalCount != removalsBefore;
}

u32 GUI_WINDOW::Update(SYS_MOUSE *mouse) {
    if (!mouse)
        return 0;
    // One snapshot serves the whole pass over this window, its elements and its child windows.
    const u32 removalsBefore = RemovalCount;
    GUI_DESKTOP *desk = GetDesktop();
    GUI_ELEMENT *captured = desk ? desk->captured : nullptr;
    // While an element is captured, a window that does not own it skips its elements and only
    // passes the mouse on to its child windows.
    if (captured) {
        // Only the window that owns the captured element looks at it; the others let
        // their child windows find it.
        if (captured->owner == this) {
            // With the button held, the captured element gets the position each frame and the pass
            // ends. On release, the held flags and the capture are cleared and a left click is
            // reported; the pass ends whatever the handler answers.
            if (mouse->left) {
                captured->InformAboutPosition(mouse->x, mouse->y);
                return 1;
            }
            captured->flags &= (u16) ~(GUI_ELEMENT::FLAG_LEFT_HELD | GUI_ELEMENT::FLAG_RIGHT_HELD);
            desk->captured = nullptr;
            Report(captured, GUI_ELEMENT::EVENT_LEFT_CLICK, removalsBefore);
            return 1;
        }
    } else {
        u32 left = mouse->left;
        for (SYS_LIST_NODE *node = elements.first; node; node = node->next) {
            GUI_ELEMENT *element = (GUI_ELEMENT *)node->data;
            if (element && UpdateElement(element, mouse, desk, left, removalsBefore))
                return 1;
        }
    }

    // A hook that deleted anything may have taken this window with it.
    UpdateWindow();
    if (RemovalCount != removalsBefore)
        return 1;
    // The child windows get the pass from last to first. The first one that consumes an event, or
    // any removal, ends it.
    SYS_LIST_NODE *last = windows.first;
    while (last && last->next)
        last = last->next;
    for (SYS_LIST_NODE *node = last; node; node = node->previous) {
        GUI_WINDOW *child = (GUI_WINDOW *)node->data;
        if (!child)
            continue;
        if (child->Update(mouse) || RemovalCount != removalsBefore)
            return 1;
    }
    return 0;
}

bool GUI_WINDOW::UpdateElement(GUI_ELEMENT *e, SYS_MOUSE *mouse, GUI_DESKTOP *desk, u32 &left,
                               u32 removalsBefore) {
    typedef GUI_ELEMENT E;
    u16 &f = e->flags;
    lPoint point{mouse->x, mouse->y};

    // Passive and disabled elements take no input and change no flags; they only put up their help
    // text while the pointer is in them.
    if (f & (E::FLAG_PASSIVE | E::FLAG_DISABLED)) {
        if (e->helpText != E::NoHelpText && desk && e->PointIn(&point))
            desk->SetHelpText(e->helpText);
        return false;
    }

    // A key goes down for its element with a press of the desktop's press queue, and is let
    // go once it is up, or pressed anew (it went up in between).
    const bool pressed = desk && e->accessKey != 0 && desk->PressedKey() == e->accessKey;
    // While the key is still down and no fresh press has come, the element also skips its mouse
    // handling this frame.
    if (f & E::FLAG_KEY_HELD) {
        if (QorvanOS::KeyState(e->accessKey) && !pressed)
            return false;
        f &= (u16) ~(E::FLAG_KEY_HELD | E::FLAG_LEFT_HELD | E::FLAG_RIGHT_HELD);
        // With FLAG_KEY_FIRE the event went out at the press. Otherwise it goes out now, at the
        // release, with parameter 0.
        if (!(f & E::FLAG_KEY_FIRE)) {
            f |= E::FLAG_REDRAW;
            if (Report(e, E::EVENT_ACCESS_KEY, removalsBefore))
                return true;
        }
        if (!pressed)
            return false;
    }

    // Taking the press removes it from the desktop's queue, and the pass ends even when no event
    // is reported.
    if (pressed && !KeyBelongsToInput(desk, e->accessKey)) {
        const u32 parameter = desk->TakePress();
        f |= E::FLAG_KEY_HELD | E::FLAG_LEFT_HELD | E::FLAG_RIGHT_HELD | E::FLAG_REDRAW;
        if (f & E::FLAG_KEY_FIRE)
            Report(e, E::EVENT_ACCESS_KEY, removalsBefore, parameter);
        return true;
    }

    if (!e->PointIn(&point)) {
        // Leaving with a button down cancels the press: nothing is reported for it.
        if (f & (E::FLAG_HOVER | E::FLAG_LEFT_HELD | E::FLAG_RIGHT_HELD)) {
            f &= (u16) ~(E::FLAG_HOVER | E::FLAG_LEFT_HELD | E::FLAG_RIGHT_HELD);
            f |= E::FLAG_REDRAW;
        }
        if (f & E::FLAG_INSIDE) {
            // Leaving is news, not input: whatever the handler answers, the pass goes on
            // (unless the handler removed anything), so that a press made in the frame the
            // pointer left still reaches the element it arrived on.
            f &= (u16)~E::FLAG_INSIDE;
            AccessCommand(e->commandId, E::EVENT_LEAVE, 0);
            return RemovalCount != removalsBefore;
        }
        return false;
    }

    if (e->helpText != E::NoHelpText && desk)
        desk->SetHelpText(e->helpText);
    if (!(f & E::FLAG_HOVER))
        f |= E::FLAG_HOVER | E::FLAG_REDRAW;

    // With FLAG_LEFT_FIRE the press acts at once. A drag-capture element becomes the desktop's
    // captured element, and Update feeds it positions until release. Other elements report a left
    // click every frame the button is down. A taken press clears mouse->left and sets changed, so
    // later elements and windows see the button up.
    if (left) {
        if (f & E::FLAG_LEFT_FIRE) {
            f |= E::FLAG_REDRAW;
            bool taken;
            if ((f & E::FLAG_DRAG_CAPTURE) && desk) {
                f |= E::FLAG_LEFT_HELD;
                desk->captured = e;
                taken = true;
            } else {
                taken = Report(e, E::EVENT_LEFT_CLICK, removalsBefore);
            }
            if (taken) {
                mouse->left = 0;
                mouse->changed = 1;
                return true;
            }
        } else {
            // The first element that takes the press keeps it while the button is held: the
            // elements after it in this window see the button up. The child windows lie
            // over this window's elements and still see it (a screen-wide hover zone of a
            // desktop must not keep the presses from its panels).
            if (!(f & E::FLAG_LEFT_HELD))
                f |= E::FLAG_LEFT_HELD | E::FLAG_REDRAW;
            left = 0;
        }
    } else if (f & E::FLAG_LEFT_HELD) {
        f &= (u16)~E::FLAG_LEFT_HELD;
        f |= E::FLAG_REDRAW;
        if (Report(e, E::EVENT_LEFT_CLICK, removalsBefore))
            return true;
    }

    // The right button follows the same pattern without capture, and its press is not kept from
    // later elements.
    if (mouse->right) {
        if (f & E::FLAG_RIGHT_FIRE) {
            f |= E::FLAG_REDRAW;
            if (Report(e, E::EVENT_RIGHT_CLICK, removalsBefore))
                return true;
        } else if (!(f & E::FLAG_RIGHT_HELD)) {
            f |= E::FLAG_RIGHT_HELD | E::FLAG_REDRAW;
        }
    } else if (f & E::FLAG_RIGHT_HELD) {
        f &= (u16)~E::FLAG_RIGHT_HELD;
        f |= E::FLAG_REDRAW;
        if (Report(e, E::EVENT_RIGHT_CLICK, removalsBefore))
            return true;
    }

    // FLAG_HOVER_REPEAT reports EVENT_INSIDE every frame the pointer is in the element.
    // FLAG_INSIDE makes the leave branch send EVENT_LEAVE once when the pointer goes.
    if (f & E::FLAG_HOVER_REPEAT) {
        f |= E::FLAG_INSIDE;
        if (Report(e, E::EVENT_INSIDE, removalsBefore))
            return true;
    }
    return false;
}
