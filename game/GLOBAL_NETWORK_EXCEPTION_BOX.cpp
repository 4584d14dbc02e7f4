#include "game/GLOBAL_NETWORK_EXCEPTION_BOX.h"

#include <string>

#include "base/GFX_FONT.h"
#include "base/SYS_MOUSE.h"
#include "framework/QorvanApp.h"
#include "framework/QorvanGFX.h"
#include "framework/QorvanOS.h"
#include "game/MAIN_GAME_STATE.h"
#include "ui/GGUI_DESKTOP.h"
#include "ui/G_MISC.h"

namespace {

constexpr u16 TEXT_TITLE = 479;
// The line under the message that says how the box is answered.
constexpr u16 TEXT_GO_ON = 485;
constexpr u32 KEY_RETURN = 7;
constexpr u32 KEY_ESCAPE = 13;
constexpr u32 KEY_SPACE = 14;
constexpr u32 KEY_F1 = 82;
constexpr u8 LEFT_BUTTON = 0;
constexpr u16 EVENT_DOWN = 1, EVENT_UP = 2;
constexpr u32 FRAME_MS = 20;

// The message while the box is up (the caller's copy).
const char *boxText = nullptr;
// The wait for a turn while it is shown: who, and until when.
std::string awaited[2];

const GUI_STYLE *InGameStyle() { return lpDESKTOP ? lpDESKTOP->GetStyle(0) : nullptr; }

} // namespace

const GUI_STYLE *(*GLOBAL_NETWORK_EXCEPTION_STYLE)() = InGameStyle;

namespace {

// The box with its title and up to two lines of text (null: none).
void DrawBox(GFX_VIEW *view, const char *first, const char *second) {
    const GUI_STYLE *style = GLOBAL_NETWORK_EXCEPTION_STYLE ? GLOBAL_NETWORK_EXCEPTION_STYLE() : nullptr;
    if (!view || !style)
        return;
    SYS_RECT box;
    box.Assign(NETWORK_BOX_X, NETWORK_BOX_Y, NETWORK_BOX_W, NETWORK_BOX_H);
    view->Bar(box, style->disabledDark);
    const GFX_FONT *font = style->font;
    if (!font)
        return;
    const char *title = G_MISC_GetString(TEXT_TITLE);
    if (title) {
        const s32 width = font->GetTextWidth(title);
        font->Print(view, NETWORK_BOX_X + (NETWORK_BOX_W - width) / 2, NETWORK_BOX_Y + 2, title,
                    style->hoverText, style->highlight, 0);
    }
    if (first)
        font->Print(view, NETWORK_BOX_X + 2, NETWORK_BOX_Y + 20, first, style->frameLight, style->highlight,
                    0);
    if (second)
        font->Print(view, NETWORK_BOX_X + 2, NETWORK_BOX_Y + 38, second, style->frameLight, style->highlight,
                    0);
}

} // namespace

void GLOBAL_NETWORK_EXCEPTION_DISPLAY(GFX_VIEW *view) {
    const char *hint = G_MISC_GetString(TEXT_GO_ON);
    DrawBox(view, boxText, hint && hint[0] ? hint : nullptr);
}

void GLOBAL_NETWORK_SHOW_AWAITED(const char *who, const char *when) {
    if (!who) {
        if (awaited[0].empty() && awaited[1].empty())
            return;
        awaited[0].clear();
        awaited[1].clear();
        // The box stood over the map and the panels: all of it is drawn again.
        if (lpDESKTOP)
            lpDESKTOP->TotalRedraw();
        return;
    }
    awaited[0] = who;
    awaited[1] = when ? when : "";
}

void GLOBAL_NETWORK_AWAITED_DISPLAY(GFX_VIEW *view) {
    if (!awaited[0].empty())
        DrawBox(view, awaited[0].c_str(), awaited[1].empty() ? nullptr : awaited[1].c_str());
}

const char *GLOBAL_NETWORK_AWAITED_TEXT(u32 line) { return line < 2 ? awaited[line].c_str() : ""; }

namespace {

bool OnBox(s32 x, s32 y) {
    return x >= NETWORK_BOX_X && x < NETWORK_BOX_X + NETWORK_BOX_W && y >= NETWORK_BOX_Y &&
           y < NETWORK_BOX_Y + NETWORK_BOX_H;
}

// What answered the box leaves nothing behind: a key let go or a click on it would
// otherwise act on the screen that follows (Return is the won screen's way back).
void TakeBoxInput() {
    QorvanOS::InitKeyQueue();
    QorvanOS::InitPressQueue();
    QorvanOS::InitMouseQueue();
    MAIN_GetAccessKey();
    QorvanOS::MouseState(LEFT_BUTTON, false);
    if (lpMouse)
        lpMouse->TakePresses();
}

} // namespace

u32 GLOBAL_NETWORK_EXCEPTION_BOX(const char *text, u8 kind) {
    boxText = text;
    u32 result = 1;
    // Return, Escape and a left click on the box answer it as Space does once they are let
    // go, and only when they went down while it was up.
    bool returnDown = false, escapeDown = false, clicked = false;
    QorvanOS::InitMouseQueue();
    for (;;) {
        for (int i = 0; i < 64 && QorvanOS::OSUpdate(); i++) {
        }
        MAIN_UpdateInput();
        if (!QorvanApp::AppContinue)
            break;
        SetQorvanDisplay(GLOBAL_NETWORK_EXCEPTION_DISPLAY);
        QorvanGFX::RedrawDisplay();
        // The keys pressed while the box is up are its own: a key let go again within the
        // frame still answers it, and none of them reaches the game's screen afterwards.
        bool space = QorvanOS::KeyState(KEY_SPACE), f1 = QorvanOS::KeyState(KEY_F1);
        for (QorEvent p = QorvanOS::GetQueuedPress(); p.type; p = QorvanOS::GetQueuedPress()) {
            space = space || u32(p.value) == KEY_SPACE;
            f1 = f1 || u32(p.value) == KEY_F1;
            returnDown = returnDown || u32(p.value) == KEY_RETURN;
            escapeDown = escapeDown || u32(p.value) == KEY_ESCAPE;
        }
        bool answered = (returnDown && !QorvanOS::KeyState(KEY_RETURN)) ||
                        (escapeDown && !QorvanOS::KeyState(KEY_ESCAPE));
        for (QorEvent m = QorvanOS::GetQueuedMouse(); m.type; m = QorvanOS::GetQueuedMouse()) {
            if (m.value != LEFT_BUTTON)
                continue;
            if (m.type == EVENT_DOWN)
                clicked = OnBox(m.x, m.y);
            else if (m.type == EVENT_UP && clicked)
                answered = answered || OnBox(m.x, m.y);
        }
        if (space || answered)
            break;
        if (kind == 2 && f1) {
            result = 0;
            break;
        }
        QorvanOS::Pause(FRAME_MS);
    }
    TakeBoxInput();
    boxText = nullptr;
    return result;
}
