/*
 * Owns the root window of one screen and runs each frame's input pass through it. Update takes one
 * key press from the OS press queue, lets the root update with the mouse, then keeps or drops the
 * press depending on whether an element took it. The focus, capture and input-window pointers only
 * refer into the root's tree, and ReleaseWindow and ReleaseElement clear them before a removal
 * deletes what they point to. Construct must run before anything is added, because every addition
 * goes through the root.
 */
#include "base/gui/GUI_DESKTOP.h"

#include <new>

#include "base/gui/GUI_ELEMENT.h"
#include "base/gui/GUI_WINDOW.h"
#include "framework/QorvanOS.h"

GUI_DESKTOP::GUI_DESKTOP() {
    Clear();
    // Clear does not touch the area, so the constructor zeroes it here.
    area = SYS_RECT{0, 0, 0, 0};
}

GUI_DESKTOP::~GUI_DESKTOP() { Destruct(); }

void GUI_DESKTOP::Clear() {
    reserved = 0;
    root = nullptr;
    focus = nullptr;
    captured = nullptr;
    inputWindow = nullptr;
    helpText = 0xFFFF;
    press = QorEvent();
    pressTaken = 0;
    for (GUI_STYLE &s : styles)
        s.Clear();
    for (GUI_WINDOW_STYLE &s : windowStyles)
        s.Clear();
}

void GUI_DESKTOP::Construct(SYS_RECT newArea) {
    Destruct();
    Clear();
    // Resetting the press queue here drops presses meant for the previous screen.
    QorvanOS::InitPressQueue();
    area = newArea;
    // If this allocation fails, root stays null, and adding, drawing and updating all do nothing
    // or return 0.
    root = new (std::nothrow) GUI_WINDOW();
    if (!root)
        return;
    root->Construct(newArea, 0);
    root->desktop = this;
    focus = root;
}

void GUI_DESKTOP::Destruct() { RemoveAllWindows(); }

void GUI_DESKTOP::RemoveAllWindows() {
    if (root) {
        root->RemoveAllWindows();
        // The tree is emptied first; the root itself was created by Construct, so the desktop
        // deletes it.
        delete root; // its elements go with it
    }
    root = nullptr;
    focus = nullptr;
    captured = nullptr;
    inputWindow = nullptr;
}

u32 GUI_DESKTOP::AddWindow(GUI_WINDOW *window) { return root ? root->AddWindow(window) : 0; }

u32 GUI_DESKTOP::AddElement(GUI_ELEMENT *element) { return root ? root->AddElement(element) : 0; }

void GUI_DESKTOP::RemoveWindow(GUI_WINDOW *window) {
    if (!root)
        return;
    // Tested before the removal, because RemoveWindow deletes the window and focus would then
    // point at freed memory.
    const bool wasFocus = window && window == focus;
    root->RemoveWindow(window);
    if (wasFocus)
        focus = root->SearchNewFocus();
}

void GUI_DESKTOP::RemoveElement(GUI_ELEMENT *element) {
    if (root)
        root->RemoveElement(element);
}

u32 GUI_DESKTOP::DefineStyle(u8 i, const GUI_STYLE *style) {
    if (i >= StyleCount || !style)
        return 0;
    styles[i] = *style;
    return 1;
}

u32 GUI_DESKTOP::DefineWinStyle(u8 i, const GUI_WINDOW_STYLE *style) {
    if (i >= WinStyleCount || !style)
        return 0;
    windowStyles[i] = *style;
    return 1;
}

GUI_STYLE *GUI_DESKTOP::GetStyle(u8 i) { return i < StyleCount ? &styles[i] : nullptr; }

GUI_WINDOW_STYLE *GUI_DESKTOP::GetWinStyle(u8 i) { return i < WinStyleCount ? &windowStyles[i] : nullptr; }

void GUI_DESKTOP::SetHelpText(u16 id) { helpText = id; }

u32 GUI_DESKTOP::Update(SYS_MOUSE *mouse) {
    helpText = 0xFFFF;
    // The keys are read as presses, not as their state at this moment: a key let go again
    // before this pass, as a quick typist's keys are, still reaches its element. The ones
    // that no element answers would reach nobody and cost no pass.
    while (!press.type) {
        const QorEvent next = QorvanOS::GetQueuedPress();
        if (!next.type)
            break;
        if (root && root->AnswersKey(u32(next.value)))
            press = next;
    }
    // Reset before the pass so that TakePress calls made during root->Update count for this pass
    // only.
    pressTaken = 0;
    const u32 result = root ? root->Update(mouse) : 0;
    // A press that was taken, or that no element answers any more, is dropped; an untaken press
    // that is still answered stays for the next pass.
    if (press.type && (pressTaken || !root || !root->AnswersKey(u32(press.value))))
        press = QorEvent();
    // The presses the mouse kept for this pass have been seen.
    if (mouse)
        mouse->TakePresses();
    return result;
}

u32 GUI_DESKTOP::PressedKey() const { return press.type ? u32(press.value) : QorvanOS::NoKey; }

bool GUI_DESKTOP::InputTakesKey(u32 key) const { return inputWindow && inputWindow->AnswersKey(key); }

u32 GUI_DESKTOP::TakePress() {
    pressTaken = 1;
    // Bit 0 of the qualifiers is read as Shift.
    return (press.qualifiers & 1) ? GUI_ELEMENT::PARAMETER_SHIFT : 0;
}

void GUI_DESKTOP::ReleaseWindow(const GUI_WINDOW *window) {
    if (!window)
        return;
    // The capture belongs to an element, so it is released when the removed window contains that
    // element's owner.
    if (captured && window->Contains(captured->owner))
        captured = nullptr;
    if (inputWindow && window->Contains(inputWindow))
        inputWindow = nullptr;
    if (focus && window->Contains(focus))
        focus = nullptr;
}

void GUI_DESKTOP::ReleaseElement(const GUI_ELEMENT *element) {
    if (element && element == captured)
        captured = nullptr;
}

void GUI_DESKTOP::Draw(GFX_VIEW *view) {
    if (root)
        root->Draw(view);
}

u32 GUI_DESKTOP::AccessCommand(u16, u16, u32) { return 1; }

void GUI_DESKTOP::TotalRedraw() {
    if (root)
        root->TotalRedraw();
}

void GUI_DESKTOP::RefreshRegion(GFX_VIEW *, SYS_RECT &) {}
