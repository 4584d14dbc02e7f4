/*
 * Builds and runs the in-game desktop. Construct fills the global style tables from one base
 * colour set plus a few changes per style, then adds the help line and the column of message
 * buttons. Draw repaints the frame sprites with RefreshRegion, behind the elements, when a full or
 * minimap repaint is pending. AccessCommand is the single entry for the screen's commands: map and
 * minimap events go to lpGAME_HANDLER, the screen-edge zones set the pointer and scroll, and the
 * message commands work through the message window. EnableMessage opens or closes that window
 * together with the map displays' cut-offs, and RefreshAllMessages refills the buttons from the
 * message pool.
 */
#include "ui/GGUI_DESKTOP.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/GFX_PALETTE.h"
#include "base/SYS_MOUSE.h"
#include "base/gui/GUI_TEXT_VIEW.h"
#include "base/gui/GUI_WINDOW.h"
#include "display/X_BOBDISPLAY.h"
#include "display/X_LAYOUT.h"
#include "display/X_MAPDISPLAY.h"
#include "display/X_MAPOVERVIEW.h"
#include "framework/QorvanOS.h"
#include "ui/GAME_HANDLER.h"
#include "ui/G_DESKTOP_HELP_VIEW.h"
#include "ui/G_GAME_LINKS.h"
#include "ui/G_GAME_VIEWS.h"
#include "ui/G_MAP.h"
#include "ui/G_MESSAGE_ELEMENT.h"
#include "ui/G_MESSAGE_POOL.h"
#include "ui/G_MESSAGE_WINDOW.h"
#include "ui/G_MISC.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/GLOBAL_PLAYER_IRRATION_STRUCT.h"
#include "world/L_MAP.h"
#include "world/L_WORLD_HOOKS.h"

GGUI_DESKTOP *lpDESKTOP = nullptr;
GUI_STYLE GAME_GUI_STYLES[8];
GUI_WINDOW_STYLE GAME_GUI_WIN_STYLES[6];

// Row n belongs to zone command 0x12 + n and is read as lpMOUSE_BOB's index as well. AccessCommand
// scrolls only for 0x13..0x1A, so row 0 is never used for scrolling.
const s32 GGUI_DESKTOP_MOUSE_SCROLLING[9][2] = {
    {0, 0},   // 0x12 the rest of the screen
    {-1, 0},  // 0x13 left edge
    {1, 0},   // 0x14 right edge
    {0, -1},  // 0x15 top edge
    {0, 1},   // 0x16 bottom edge
    {-1, -1}, // 0x17 top-left corner
    {1, -1},  // 0x18 top-right corner
    {-1, 1},  // 0x19 bottom-left corner
    {1, 1},   // 0x1A bottom-right corner
};

namespace {

// Sounds of the message buttons and window.
constexpr u16 SOUND_OPEN = 30;
constexpr u16 SOUND_CLOSE = 31;
// The message window's word when a line is sent to nobody.
constexpr u16 TEXT_NO_RECIPIENT = 305;
// Frame sprites of the interface resource.
constexpr u16 SPRITE_FRAME = 403;
constexpr u16 SPRITE_MESSAGE_WINDOW = 404;
constexpr u16 SPRITE_PAPER_EDGE = 405;
constexpr u16 SPRITE_FILLER = 406;
constexpr u16 SPRITE_BUTTON_TEXTURE = 401;
constexpr u16 SPRITE_PANEL = 402;
// The minimap's panel in the top-left corner.
constexpr s32 MINIMAP_PANEL_WIDTH = 210, MINIMAP_PANEL_HEIGHT = 200;

struct RGB {
    u8 r, g, b;
};

// The colours of a style: entry 0..7 of GUI_STYLE (frame light, face, frame dark,
// disabled dark, text, highlight, hover text, spare).
GFX_COLOR &Colour(GUI_STYLE &s, u32 entry) {
    GFX_COLOR *colours[8] = {&s.frameLight, &s.face,      &s.frameDark, &s.disabledDark,
                             &s.text,       &s.highlight, &s.hoverText, &s.spare};
    return *colours[entry];
}

// Maps an RGB triple to the nearest entry of the game palette. Without a palette every colour
// becomes entry 0.
GFX_COLOR Best(const RGB &c) {
    const GFX_PALETTE *palette = G_MISC_GetPalette();
    return palette ? palette->FindBestColor(c.r, c.g, c.b) : 0;
}

// A view over the part of rect that lies in view; empty when none does.
GFX_VIEW SubView(GFX_VIEW *view, const SYS_RECT &rect, s32 &left, s32 &top) {
    // right and bottom are exclusive edges clamped to the view. For example, rect left -10, right
    // 700 on a 640-wide view gives left 0 and width 640. The returned pixels start at (left, top),
    // so callers draw at screen position minus (left, top).
    GFX_VIEW sub{0, 0, 0, nullptr};
    left = rect.left < 0 ? 0 : rect.left;
    top = rect.top < 0 ? 0 : rect.top;
    const s32 right = rect.right > view->width ? view->width : rect.right;
    const s32 bottom = rect.bottom > view->height ? view->height : rect.bottom;
    if (!view->pixels || right <= left || bottom <= top)
        return sub;
    sub.width = static_cast<u16>(right - left);
    sub.height = static_cast<u16>(bottom - top);
    sub.pitch = view->pitch;
    sub.pixels = view->pixels + static_cast<size_t>(top) * view->pitch + left;
    return sub;
}

// A sprite number with no sprite draws nothing.
void PutSprite(GFX_VIEW *sub, u16 n, s32 x, s32 y) {
    if (const GFX_BOB *bob = G_MISC_GetIconBob(n))
        bob->Put(sub, x, y);
}

bool NetworkGame() { return GLOBAL_GAME_DATA.GameMode == GLOBAL_GAME_MODE_NETWORK; }

} // namespace

// Clear leaves debugLine alone, so the constructor is the only place that starts it at null.
GGUI_DESKTOP::GGUI_DESKTOP() : debugLine(nullptr) { Clear(); }

GGUI_DESKTOP::~GGUI_DESKTOP() { Destruct(); }

// Also resets the global style arrays, so a new game's Construct starts from empty styles.
// shownHelp 0xFFFF makes any other help id differ at the next Work.
void GGUI_DESKTOP::Clear() {
    quit = 0;
    fullRepaint = 1;
    minimapRepaint = 0;
    for (GUI_STYLE &s : GAME_GUI_STYLES)
        s.Clear();
    for (GUI_WINDOW_STYLE &s : GAME_GUI_WIN_STYLES)
        s.Clear();
    for (G_MESSAGE_ELEMENT *&button : messageButtons)
        button = nullptr;
    messageWindowOpen = 0;
    messageWindow = nullptr;
    shownHelp = 0xFFFF;
    helpLine = nullptr;
}

void GGUI_DESKTOP::Construct(SYS_RECT newArea) {
    SYS_RECT help;
    // The help line starts 31 pixels right of the map view's left edge. This clears the
    // 30-pixel-wide message button column, and the help line is 20 pixels high at the screen's
    // bottom.
    help.Assign(MAPDISPLAY_X + 31, SCREEN_HEIGHT - 20, 560, 20);
    Clear();
    GUI_DESKTOP::Construct(newArea);

    // The look: style 0 is the base, every other one a copy of it with its own font and a
    // few colours of its own.
    static const RGB BASE[8] = {{190, 190, 190}, {100, 100, 100}, {25, 25, 25},    {20, 20, 20},
                                {180, 180, 180}, {170, 0, 0},     {250, 250, 150}, {180, 180, 180}};
    struct Differs {
        u32 entry;
        RGB colour;
    };
    struct Look {
        GFX_FONT *font;
        u32 printMode;
        std::vector<Differs> colours;
        u16 sprite;
    };
    // The index is the style number given to DefineStyle. The help line is built with style 4 and
    // the message window with style 5, the only style textured with the message window sprite.
    const Look LOOKS[8] = {
        {lpFONT_NORMAL, 0, {}, SPRITE_BUTTON_TEXTURE},
        {lpFONT_SMALL,
         0,
         {{2, {40, 40, 40}}, {4, {240, 180, 130}}, {5, {250, 60, 60}}},
         SPRITE_BUTTON_TEXTURE},
        {lpFONT_LARGE, 0, {}, SPRITE_BUTTON_TEXTURE},
        {lpFONT_NORMAL, 0, {{4, {220, 220, 200}}, {5, {180, 50, 0}}}, SPRITE_BUTTON_TEXTURE},
        {lpFONT_NORMAL_OUTLINE, 1, {}, SPRITE_BUTTON_TEXTURE},
        {lpFONT_LARGE, 1, {{4, {50, 25, 0}}, {5, {60, 45, 10}}}, SPRITE_MESSAGE_WINDOW},
        {lpFONT_GREY, 1, {}, SPRITE_BUTTON_TEXTURE},
        {lpFONT_METAL, 1, {}, SPRITE_BUTTON_TEXTURE},
    };
    // Every style first takes all eight BASE colours and then its own changes. For example, style
    // 1 ends with entry 2 as (40, 40, 40) and entries 0, 1, 3, 6 and 7 as in BASE.
    for (u32 i = 0; i < 8; i++) {
        GUI_STYLE &s = GAME_GUI_STYLES[i];
        s.font = LOOKS[i].font;
        s.printMode = LOOKS[i].printMode;
        for (u32 c = 0; c < 8; c++)
            Colour(s, c) = Best(BASE[c]);
        for (const Differs &d : LOOKS[i].colours)
            Colour(s, d.entry) = Best(d.colour);
        s.sprite = G_MISC_GetIconBob(LOOKS[i].sprite);
        DefineStyle(static_cast<u8>(i), &s);
    }
    // Window style 0 is a flat fill in style 0's face colour. Styles 1..4 are textured with the
    // panel sprite, and style 5 with the message window sprite that EnableMessage's window uses.
    GAME_GUI_WIN_STYLES[0].background = GAME_GUI_STYLES[0].face;
    for (u32 i = 1; i <= 4; i++)
        GAME_GUI_WIN_STYLES[i].sprite = G_MISC_GetIconBob(SPRITE_PANEL);
    GAME_GUI_WIN_STYLES[5].sprite = G_MISC_GetIconBob(SPRITE_MESSAGE_WINDOW);
    for (u32 i = 0; i < 6; i++)
        DefineWinStyle(static_cast<u8>(i), &GAME_GUI_WIN_STYLES[i]);

    // The frame's sprites are painted by RefreshRegion.
    if (root)
        root->windowFlags |= GUI_WINDOW::WINDOW_NO_BACKGROUND;

    helpLine = new G_DESKTOP_HELP_VIEW();
    helpLine->Construct(help, 4);
    AddElement(helpLine);

    SYS_RECT button;
    // Button i is 30 by 48 pixels with its top 48 * (i + 1) pixels above the screen's bottom. For
    // example, button 2 starts at SCREEN_HEIGHT - 144.
    button.Assign(MAPDISPLAY_X, SCREEN_HEIGHT - 48, 30, 48);
    // Taking the smaller constant keeps every index below MAX_BUTTONS, the size of messageButtons.
    const u32 count = GGUI_MAX_MESSAGE_BUTTONS < MAX_BUTTONS ? GGUI_MAX_MESSAGE_BUTTONS : MAX_BUTTONS;
    for (u32 i = 0; i < count; i++) {
        G_MESSAGE_ELEMENT *b = new G_MESSAGE_ELEMENT();
        // Each button sends CMD_MESSAGE_BUTTON + i, e.g. 0x30 for button 1. AccessCommand maps
        // that back to messageButtons[1].
        b->Construct(button, static_cast<u16>(CMD_MESSAGE_BUTTON + i), 0);
        messageButtons[i] = b;
        AddElement(b);
        button.Move(0, -48);
    }
    // A network game starts with the alliance entry and then the write-a-message entry:
    // button 1 holds the latter, and Return opens the chat.
    if (NetworkGame() && messageButtons[1])
        messageButtons[1]->accessKey = KEY_RETURN;
}

void GGUI_DESKTOP::Destruct() { Clear(); }

// A full repaint covers the minimap panel too, so it clears both flags. The frame goes down before
// GUI_DESKTOP::Draw, so the elements stay on top of it.
void GGUI_DESKTOP::Draw(GFX_VIEW *view) {
    if (fullRepaint) {
        SYS_RECT all{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
        RefreshRegion(view, all);
        fullRepaint = minimapRepaint = 0;
    } else if (minimapRepaint) {
        SYS_RECT panel{0, 0, MINIMAP_PANEL_WIDTH, MINIMAP_PANEL_HEIGHT};
        RefreshRegion(view, panel);
        minimapRepaint = 0;
    }
    GUI_DESKTOP::Draw(view);
}

void GGUI_DESKTOP::TotalRedraw() {
    fullRepaint = 1;
    GUI_DESKTOP::TotalRedraw();
}

// Sprites are placed at their screen position minus (left, top), so a partial rect repaints
// exactly the matching part of the frame.
void GGUI_DESKTOP::RefreshRegion(GFX_VIEW *view, SYS_RECT &rect) {
    if (!view)
        return;
    s32 left = 0, top = 0;
    GFX_VIEW sub = SubView(view, rect, left, top);
    if (!sub.pixels)
        return;
    PutSprite(&sub, SPRITE_FRAME, -left, -top);
    if (messageWindowOpen)
        PutSprite(&sub, SPRITE_MESSAGE_WINDOW, MAPDISPLAY_X - left,
                  SCREEN_HEIGHT - MESSAGE_WINDOW_HEIGHT - top);
    // In high resolution, 4-pixel bars of colour 3 cover the top and bottom edges right of the
    // minimap column. The filler sprite goes just below the 200-pixel-high minimap panel.
    if (X_LAYOUT_HIGH_RESOLUTION) {
        SYS_RECT bar;
        bar.Assign(MAPDISPLAY_X - left, -top, SCREEN_WIDTH - MAPDISPLAY_X, 4);
        sub.Bar(bar, 3);
        bar.Assign(MAPDISPLAY_X - left, SCREEN_HEIGHT - 4 - top, SCREEN_WIDTH - MAPDISPLAY_X, 4);
        sub.Bar(bar, 3);
        PutSprite(&sub, SPRITE_FILLER, -left, 200 - top);
    }
}

// Runs once per logic tick. The help line is only told when the help id changes, and 0xFFFF shows
// text 0.
u32 GGUI_DESKTOP::Work() {
    if (helpText != shownHelp) {
        shownHelp = helpText;
        if (helpLine)
            helpLine->SetTextID(helpText == 0xFFFF ? 0 : helpText);
    }
    // Pausing with F12 is only possible outside a network game. MapRedraw makes the world repaint
    // once the pause ends.
    if (G_LINK_GetAccessKey() == KEY_F12 && !NetworkGame()) {
        G_LINK_Pause();
        GLOBAL_GAME_DATA.MapRedraw = 1;
    }
    // With opposite arrows held, the later test wins: right over left, down over up.
    s32 dx = 0, dy = 0;
    if (QorvanOS::KeyState(KEY_LEFT))
        dx = -1;
    if (QorvanOS::KeyState(KEY_RIGHT))
        dx = 1;
    if (QorvanOS::KeyState(KEY_UP))
        dy = -1;
    if (QorvanOS::KeyState(KEY_DOWN))
        dy = 1;
    if (dx || dy)
        Scroll(dx, dy);
    GUI_DESKTOP::Update(lpMouse);
    return quit ? 0 : 1;
}

// Moves the minimap cursor one step. It moves a second step in the same call when G_LINK_Scrolling
// answers true.
void GGUI_DESKTOP::Scroll(s32 dx, s32 dy) {
    if (!lpMAPOVERVIEW)
        return;
    lpMAPOVERVIEW->MoveCursor(dx, dy);
    if (G_LINK_Scrolling())
        lpMAPOVERVIEW->MoveCursor(dx, dy);
}

// Only buttons holding a message count. Empty buttons drawn over the map never block map clicks.
bool GGUI_DESKTOP::MessageButtonTouched() const {
    for (const G_MESSAGE_ELEMENT *b : messageButtons)
        if (b && b->message != G_MESSAGE_POOL::NONE &&
            (b->flags & (GUI_ELEMENT::FLAG_HOVER | GUI_ELEMENT::FLAG_LEFT_HELD)))
            return true;
    return false;
}

// Every command first ends a direct walk once both mouse buttons are up. walking is read
// afterwards, so that command is already handled as a normal click.
u32 GGUI_DESKTOP::AccessCommand(u16 id, u16 event, u32) {
    GAME_HANDLER *handler = lpGAME_HANDLER;
    if (handler && handler->DirectWalking && lpMouse && !lpMouse->left && !lpMouse->right)
        handler->FinishGoing();
    const bool walking = handler && handler->DirectWalking;

    switch (event) {
    case GUI_ELEMENT::EVENT_RIGHT_CLICK:
        // Right-clicking the minimap sends the group straight to that tile. It answers 1 even when
        // the pointer gives no map position.
        if (id == CMD_MINIMAP) {
            u8 x = 0, y = 0;
            if (handler && lpMAPOVERVIEW &&
                lpMAPOVERVIEW->GetMapPositionFromMouse(QorvanOS::MouseX, QorvanOS::MouseY, x, y))
                handler->CheckForDirectSend(x, y, 1);
            return 1;
        }
        if (id == CMD_MAP) {
            if (walking) {
                handler->AccessGoing();
                return 1;
            }
            // The handler's answer is passed on, so a right click counts as handled only when the
            // handler reports it.
            return handler && handler->AccessMouseButtons(0, 1) ? 1 : 0;
        }
        return 0;

    case GUI_ELEMENT::EVENT_INSIDE:
        // zone is 1..8. For example, 0x15 gives zone 3: pointer lpMOUSE_BOB[3] and a step of (0,
        // -1), toward the top.
        if (id > CMD_ZONE_CENTRE && id <= CMD_ZONE_LAST) {
            const u32 zone = id - CMD_ZONE_CENTRE;
            GFX_BOB *pointer = lpMOUSE_BOB[zone];
            if (lpMouse && pointer && lpMouse->pointer != pointer)
                lpMouse->SetMouseBob(pointer);
            Scroll(GGUI_DESKTOP_MOUSE_SCROLLING[zone][0], GGUI_DESKTOP_MOUSE_SCROLLING[zone][1]);
            return 0;
        }
        // The centre zone restores the handler's pointer. If the handler has none, it sets the
        // default one and records it, so the next frame finds them equal and does nothing.
        if (id == CMD_ZONE_CENTRE) {
            if (!handler || !lpMouse || handler->Pointer == lpMouse->pointer)
                return 0;
            if (handler->Pointer) {
                lpMouse->SetMouseBob(handler->Pointer);
            } else {
                lpMouse->SetMouseBob(lpMOUSE_BOB[0]);
                handler->Pointer = lpMOUSE_BOB[0];
            }
            return 0;
        }
        // Hovering the map hands the live button states to the handler every frame. This is how
        // held buttons and pointer feedback reach it between clicks.
        if (id == CMD_MAP && !walking) {
            if (lpGMAP)
                lpGMAP->Update(lpMouse);
            if (MessageButtonTouched())
                return 0;
            return handler && lpMouse && handler->AccessMouseButtons(lpMouse->left, lpMouse->right) ? 1 : 0;
        }
        return 0;

    case GUI_ELEMENT::EVENT_LEAVE:
        // After the pointer leaves the map, the handler's pointer is the default. The centre zone
        // then shows the normal arrow instead of a map-mode pointer.
        if (id == CMD_MAP && handler)
            handler->Pointer = lpMOUSE_BOB[0];
        return 1;

    case GUI_ELEMENT::EVENT_LEFT_CLICK:
    case GUI_ELEMENT::EVENT_ACCESS_KEY:
        break;
    default:
        return 0;
    }

    // Same bound as the button count in Construct. A button with no message still answers 1 but
    // opens nothing.
    if (id >= CMD_MESSAGE_BUTTON && id < CMD_MESSAGE_BUTTON + GGUI_MAX_MESSAGE_BUTTONS &&
        id < CMD_MESSAGE_BUTTON + MAX_BUTTONS) {
        const G_MESSAGE_ELEMENT *b = messageButtons[id - CMD_MESSAGE_BUTTON];
        if (b && b->message != G_MESSAGE_POOL::NONE) {
            EnableMessage(1, b->message);
            L_HOOK_PlayObject(SOUND_OPEN);
        }
        return 1;
    }
    switch (id) {
    case CMD_MINIMAP:
        if (lpMAPOVERVIEW)
            lpMAPOVERVIEW->SetCursorFromScreenPos(QorvanOS::MouseX, QorvanOS::MouseY);
        return 1;
    case CMD_MAP:
        // During a direct walk a left click steers the walk rather than starting a new map action.
        if (walking) {
            handler->AccessGoing();
            return 1;
        }
        if (MessageButtonTouched())
            return 0;
        if (handler)
            handler->AccessMouseButtons(1, 0);
        return 1;
    case CMD_SPACE:
        GLOBAL_PLAYER_IRRATION.JumpToIrration();
        return 1;
    case CMD_QUIT:
        quit = 1;
        return 1;
    case CMD_DELETE:
        // The shown message leaves the pool and the window closes. RefreshAllMessages then
        // reassigns the buttons so none keeps the deleted message.
        if (messageWindowOpen && messageWindow && messageWindow->shownMessage != G_MESSAGE_POOL::NONE) {
            if (lpMESSAGEPOOL)
                lpMESSAGEPOOL->RemoveMessage(messageWindow->shownMessage);
            EnableMessage(0, G_MESSAGE_POOL::NONE);
            RefreshAllMessages();
            L_HOOK_PlayObject(SOUND_CLOSE);
        }
        return 1;
    case CMD_SEND:
    case CMD_SEND_RETURN: {
        const char *text = messageWindow ? messageWindow->GetInputText() : nullptr;
        // Empty input closes the window without sending anything.
        if (text && text[0]) {
            if (!messageWindow->HasRecipient()) {
                // A line sent to nobody would be lost without a word: it stays in the window,
                // which says why.
                messageWindow->ShowNote(G_MISC_GetString(TEXT_NO_RECIPIENT));
                L_HOOK_PlayObject(GAME_HANDLER::SOUND_REFUSED);
                return 1;
            }
            GLOBAL_GAME_DATA.SendNewGameMessage(text, messageWindow->recipients);
        }
        EnableMessage(0, G_MESSAGE_POOL::NONE);
        L_HOOK_PlayObject(SOUND_CLOSE);
        return 1;
    }
    case CMD_CLOSE:
        EnableMessage(0, G_MESSAGE_POOL::NONE);
        L_HOOK_PlayObject(SOUND_CLOSE);
        return 1;
    // Centres the minimap cursor on the message's tile, with integer halves. For example, a
    // message at (50, 30) and a 20 by 15 cursor give (40, 23).
    case CMD_GO_TO:
        if (messageWindowOpen && messageWindow && lpMESSAGEPOOL &&
            lpMESSAGEPOOL->IsMessage(messageWindow->shownMessage) && lpMAP && lpMAP->tiles && lpMAPOVERVIEW) {
            const G_MESSAGE *m = lpMESSAGEPOOL->GetPtr(messageWindow->shownMessage);
            if (lpMAP->CheckValidPosition(m->X, m->Y))
                lpMAPOVERVIEW->SetCursorPosition(m->X - lpMAPOVERVIEW->CursorWidth / 2,
                                                 m->Y - lpMAPOVERVIEW->CursorHeight / 2);
        }
        return 1;
    case CMD_REPLY: {
        // The answer goes to whoever wrote the line: his switch is ticked in the chat line.
        const u8 sender = messageWindowOpen && messageWindow && lpMESSAGEPOOL
                              ? lpMESSAGEPOOL->GetSender(messageWindow->shownMessage)
                              : G_MESSAGE_POOL::NO_SENDER;
        // Simulates a left click on message button 1, the write-a-message entry, so the reply
        // opens the same window the player would open.
        const u32 result =
            AccessCommand(static_cast<u16>(CMD_MESSAGE_BUTTON + 1), GUI_ELEMENT::EVENT_LEFT_CLICK, 0);
        if (messageWindow)
            messageWindow->AddRecipient(sender);
        return result;
    }
    default:
        return 0;
    }
}

void GGUI_DESKTOP::EnableMessage(u32 on, u16 message) {
    SYS_RECT area;
    area.Assign(MAPDISPLAY_X, SCREEN_HEIGHT - MESSAGE_WINDOW_HEIGHT, MAP_DISPLAY_WIDTH * 40,
                MESSAGE_WINDOW_HEIGHT);
    // The map, map display and bob display stop drawing this many pixels below the map view's top,
    // which is the map's height in pixels minus the window's height.
    const u16 cut = static_cast<u16>(MAP_DISPLAY_HEIGHT * 40 - MESSAGE_WINDOW_HEIGHT);
    if (!on) {
        if (messageWindowOpen) {
            if (lpGMAP)
                lpGMAP->SetCutOff(0, 0);
            if (lpMAPDISPLAY)
                lpMAPDISPLAY->SetCutOff(0, 0);
            if (lpBOBDISPLAY)
                lpBOBDISPLAY->SetCutOff(0, 0);
            // The member is cleared before RemoveWindow, so messageWindow never points at the
            // window being removed.
            G_MESSAGE_WINDOW *window = messageWindow;
            messageWindow = nullptr;
            RemoveWindow(window);
        }
        messageWindowOpen = 0;
        return;
    }
    // A window already open is kept and only gets the new message.
    if (!messageWindowOpen || !messageWindow) {
        if (lpMAPDISPLAY)
            lpMAPDISPLAY->SetCutOff(1, cut);
        if (lpBOBDISPLAY)
            lpBOBDISPLAY->SetCutOff(1, cut);
        if (lpGMAP)
            lpGMAP->SetCutOff(1, cut);
        messageWindow = new G_MESSAGE_WINDOW();
        messageWindow->Construct(area, 5);
        AddWindow(messageWindow);
    }
    messageWindowOpen = 1;
    messageWindow->SetNewMessage(message);
}

// Fills the buttons in ascending serial order by repeatedly picking the smallest serial at or
// above threshold. For example, slot 0 with serial 5, slot 2 with 3 and slot 4 with 3 fill button
// 0 with slot 4, then button 1 with slot 0. Slot 2 is passed over, because threshold jumps to 4.
void GGUI_DESKTOP::RefreshAllMessages() {
    const u32 count = GGUI_MAX_MESSAGE_BUTTONS < MAX_BUTTONS ? GGUI_MAX_MESSAGE_BUTTONS : MAX_BUTTONS;
    u32 k = 0;
    if (lpMESSAGEPOOL && lpMESSAGEPOOL->Pool.Records) {
        u32 threshold = 0;
        while (k < count) {
            // The slot in use with the smallest serial not below the threshold; of equal
            // serials the later slot.
            u32 best = L_POOL::NONE, bestSerial = 0;
            for (u32 i = 0; i <= lpMESSAGEPOOL->Pool.HighestUsed && i < lpMESSAGEPOOL->Pool.Capacity; i++) {
                if (!lpMESSAGEPOOL->IsMessage(static_cast<u16>(i)))
                    continue;
                const u32 serial = lpMESSAGEPOOL->GetPtr(static_cast<u16>(i))->Serial;
                if (serial >= threshold && (best == L_POOL::NONE || serial <= bestSerial)) {
                    best = i;
                    bestSerial = serial;
                }
            }
            if (best == L_POOL::NONE)
                break;
            // k advances even for a null button, so buttons keep the order of the serials.
            if (messageButtons[k])
                messageButtons[k]->SetMessage(static_cast<u16>(best));
            k++;
            // The serial counts in 32 bits; past the last one nothing is left to show.
            if (bestSerial == 0xFFFFFFFF)
                break;
            threshold = bestSerial + 1;
        }
    }
    // Buttons beyond the messages found, or all of them when the pool has no records, are emptied.
    for (; k < count; k++)
        if (messageButtons[k])
            messageButtons[k]->SetMessage(G_MESSAGE_POOL::NONE);
}

void GGUI_DESKTOP::RedrawAllOverlays(GFX_VIEW *view) {
    // The paper edge sits on top of the message window, PAPER_OVERLAY_HEIGHT pixels high.
    if (messageWindowOpen)
        PutSprite(view, SPRITE_PAPER_EDGE, MAPDISPLAY_X,
                  SCREEN_HEIGHT - PAPER_OVERLAY_HEIGHT - MESSAGE_WINDOW_HEIGHT);
    RedrawAllMessages(view);
}

void GGUI_DESKTOP::RedrawAllMessages(GFX_VIEW *view) {
    // Only buttons holding a message are drawn.
    for (G_MESSAGE_ELEMENT *b : messageButtons)
        if (b && b->message != G_MESSAGE_POOL::NONE)
            b->Draw(view);
    if (helpLine)
        helpLine->Draw(view);
}

void GGUI_DESKTOP::UpdatePlayerData() {
    // Nothing happens while the window is closed.
    if (messageWindowOpen && messageWindow)
        messageWindow->UpdatePlayerData();
}

void GGUI_DESKTOP::DebugPrint(const char *text) {
    // Text is copied into a static 1024-byte buffer, cut at 1023 characters. Null prints an empty
    // line.
    static char buffer[1024];
    snprintf(buffer, sizeof buffer, "%s", text ? text : "");
    // Any earlier line is removed first, so at most one debug line is ever on the desktop.
    if (debugLine) {
        RemoveElement(debugLine);
        debugLine = nullptr;
    }
    // The line's width is 10 pixels per character, e.g. 200 for a 20-character text.
    SYS_RECT area{0, 400, static_cast<s32>(10 * strlen(buffer)), 440};
    debugLine = new GUI_TEXT_VIEW();
    debugLine->Construct(area, buffer, 0, GUI_TEXT_VIEW::ALIGN_CENTRED);
    AddElement(debugLine);
}
