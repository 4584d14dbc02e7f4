#include "ui/G_MESSAGE_WINDOW.h"

#include <string>

#include "base/GFX_BOB.h"
#include "base/gui/GUI_DESKTOP.h"
#include "base/gui/GUI_ELEMENT.h"
#include "base/gui/GUI_TEXT_VIEW.h"
#include "base/gui/GUI_WINDOW_STYLE.h"
#include "display/X_LAYOUT.h"
#include "ui/GGUI_DESKTOP.h"
#include "ui/G_MESSAGE_POOL.h"
#include "ui/G_MISC.h"
#include "ui/G_SWITCH_BUTTON.h"
#include "ui/G_TEXT_REMAP_BUTTON.h"
#include "ui/Z_MAIN_INPUT_WINDOW.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_NET_SESSION.h"
#include "world/L_WORLD_HOOKS.h"

namespace {

// The buttons' commands are carried out by the desktop.
typedef GGUI_DESKTOP D;
// Key indices.
constexpr u32 KEY_ESCAPE = 13;
constexpr u32 KEY_DELETE = 25;
// The look of the window's controls.
constexpr u8 STYLE_BUTTON = 5;
constexpr u8 STYLE_TEXT = 5;
constexpr u8 STYLE_LINE = 6;
// A received chat line broken into lines goes on this far right of the margin: only its
// first line, under the speaker's name, stands at the margin, and no later one reads as
// another player's line (whatever the speaker's words are padded to).
constexpr u16 CHAT_INDENT = 16;
// Where the controls stand in the window: the column of buttons this far left of its right
// edge, the text this far from them, the chat line this far below its top.
constexpr s32 BUTTON_COLUMN = 110;
constexpr s32 BUTTON_GAP = 10;
constexpr s32 CHAT_LINE_TOP = 86;

struct Button {
    u16 id, text, help;
    u32 key;
};
const Button GO_TO = {D::CMD_GO_TO, 277, 278, GUI_ELEMENT::NoAccessKey};
const Button DELETE = {D::CMD_DELETE, 273, 274, KEY_DELETE};
const Button CLOSE = {D::CMD_CLOSE, 279, 280, KEY_ESCAPE};
const Button REPLY = {D::CMD_REPLY, 281, 282, GUI_ELEMENT::NoAccessKey};
const Button SEND = {D::CMD_SEND, 275, 276, GUI_ELEMENT::NoAccessKey};

u8 LocalPlayer() { return static_cast<u8>(GLOBAL_GAME_DATA.LocalPlayer & 7); }

// The lobby's seats: used, and the player's name ("" without a lobby).
bool SlotUsed(u8 slot) { return lpNETSESSION && lpNETSESSION->GetSlotUsed(slot); }
const char *SlotName(u8 slot) {
    const char *name = lpNETSESSION ? lpNETSESSION->GetSlotName(slot) : nullptr;
    return name ? name : "";
}

} // namespace

G_MESSAGE_WINDOW::G_MESSAGE_WINDOW() {
    for (u32 &r : recipients)
        r = 0;
    Clear();
}

G_MESSAGE_WINDOW::~G_MESSAGE_WINDOW() { Destruct(); }

void G_MESSAGE_WINDOW::Clear() {
    background = 0;
    shownMessage = G_MESSAGE_POOL::NONE;
    for (GUI_ELEMENT *&e : element)
        e = nullptr;
    chatInput = nullptr;
}

void G_MESSAGE_WINDOW::Construct(SYS_RECT newArea, u8 style) {
    Clear();
    for (u32 &r : recipients)
        r = 0;
    GUI_WINDOW::Construct(newArea, style);
    TotalRedraw();
}

void G_MESSAGE_WINDOW::Destruct() {
    GUI_WINDOW::Destruct();
    Clear();
}

void G_MESSAGE_WINDOW::TotalRedraw() {
    background = 1;
    GUI_WINDOW::TotalRedraw();
}

const GFX_BOB *G_MESSAGE_WINDOW::Background() const {
    const GUI_WINDOW_STYLE *look = GetWinStyle(windowStyle);
    return look ? look->sprite : nullptr;
}

void G_MESSAGE_WINDOW::RedrawWindow(GFX_VIEW *view) {
    if (!background)
        return;
    if (const GFX_BOB *bob = Background())
        bob->Put(view, area.left, area.top);
    background = 0;
}

void G_MESSAGE_WINDOW::RefreshRegion(GFX_VIEW *view, SYS_RECT &rect, u8) {
    const GFX_BOB *bob = Background();
    if (!view || !view->pixels || !bob)
        return;
    // A view over rect on the screen, clipped to the view; the sprite aligned to the window.
    s32 left = area.left + rect.left, top = area.top + rect.top;
    s32 right = area.left + rect.right, bottom = area.top + rect.bottom;
    const s32 clipLeft = left < 0 ? 0 : left, clipTop = top < 0 ? 0 : top;
    if (right > view->width)
        right = view->width;
    if (bottom > view->height)
        bottom = view->height;
    if (right <= clipLeft || bottom <= clipTop)
        return;
    GFX_VIEW sub{static_cast<u16>(right - clipLeft), static_cast<u16>(bottom - clipTop), view->pitch,
                 view->pixels + static_cast<size_t>(clipTop) * view->pitch + clipLeft};
    bob->Put(&sub, area.left - clipLeft, area.top - clipTop);
}

void G_MESSAGE_WINDOW::SetNewMessage(u16 index) {
    const s32 m = X_LAYOUT_HIGH_RESOLUTION ? 50 : 40;
    const s32 width = area.right - area.left;
    SYS_RECT textArea;
    textArea.Assign(m + 7, 46, width - 127, 80);

    RemoveAllWindows();
    RemoveAllElements();
    for (GUI_ELEMENT *&e : element)
        e = nullptr;
    chatInput = nullptr;
    shownMessage = index;

    // The column of buttons on the right.
    s32 y = 56;
    auto add = [&](const Button &b) {
        SYS_RECT r;
        r.Assign(width - BUTTON_COLUMN, y, 100, 24);
        G_TEXT_REMAP_BUTTON *button = new G_TEXT_REMAP_BUTTON();
        button->Construct(r, b.id, G_MISC_GetString(b.text), STYLE_BUTTON, b.help, b.key);
        AddElement(button);
        y += 30;
        return button;
    };
    const char *text = lpMESSAGEPOOL ? lpMESSAGEPOOL->GetText(index) : nullptr;
    if (!text) {
        // The message is gone: nothing to show, but the window still closes (Escape too).
        add(CLOSE);
        TotalRedraw();
        return;
    }
    const G_MESSAGE record = *lpMESSAGEPOOL->GetPtr(index);

    if (record.Kind == G_MESSAGE_POOL::KIND_RECEIVED)
        textArea.right -= 20;
    // The write-a-message entry's text, and the note that takes its place when a line is sent
    // to nobody, keep above the chat line and left of the buttons: the note is drawn alone,
    // and its view paints the window's paper over everything it covers.
    if (record.Kind == G_MESSAGE_POOL::KIND_WRITE) {
        textArea.right = width - BUTTON_COLUMN - BUTTON_GAP;
        textArea.bottom = CHAT_LINE_TOP;
    }
    GUI_TEXT_VIEW *view = new GUI_TEXT_VIEW();
    view->Construct(textArea, text, STYLE_TEXT, GUI_TEXT_VIEW::ALIGN_TOP);
    if (record.Kind == G_MESSAGE_POOL::KIND_RECEIVED)
        view->indent = CHAT_INDENT;
    AddElement(view);
    element[ELEMENT_TEXT] = view;
    const u8 local = LocalPlayer();
    switch (record.Kind) {
    case G_MESSAGE_POOL::KIND_GOAL:
    case G_MESSAGE_POOL::KIND_HOUSE:
    case G_MESSAGE_POOL::KIND_UNIT: {
        G_TEXT_REMAP_BUTTON *goTo = add(GO_TO);
        if (record.X == G_MESSAGE_POOL::NO_PLACE)
            goTo->Enable(0);
        element[ELEMENT_GO_TO] = goTo;
        add(DELETE);
        add(CLOSE);
        break;
    }
    case G_MESSAGE_POOL::KIND_RECEIVED:
        add(REPLY);
        add(DELETE);
        add(CLOSE);
        break;
    case G_MESSAGE_POOL::KIND_WRITE: {
        add(SEND);
        add(CLOSE);
        SYS_RECT line;
        line.Assign(area.left + m, area.top + CHAT_LINE_TOP, 420, 30);
        chatInput = new Z_MAIN_INPUT_WINDOW();
        chatInput->Construct(line, STYLE_LINE, CHAT_LENGTH + 1, D::CMD_SEND_RETURN,
                             G_MISC_GetGuiRemapTable(0), G_MISC_GetGuiRemapTable(4));
        // Escape closes the window through its own button; the line's Escape would send.
        for (SYS_LIST_NODE *node = chatInput->elements.first; node; node = node->next) {
            GUI_ELEMENT *key = static_cast<GUI_ELEMENT *>(node->data);
            if (key && key->commandId == Z_MAIN_INPUT_WINDOW::KEY_ESCAPE)
                key->accessKey = GUI_ELEMENT::NoAccessKey;
        }
        AddWindow(chatInput);
        if (GUI_DESKTOP *desk = GetDesktop()) {
            desk->inputWindow = chatInput;
            desk->focus = chatInput;
        }
        u32 k = 0;
        for (u8 slot = 0; slot < SLOTS; slot++) {
            if (slot == local || !SlotUsed(slot))
                continue;
            SYS_RECT r;
            r.Assign(m + 90 * static_cast<s32>(k), 128, 90, 16);
            G_SWITCH_BUTTON *sw = new G_SWITCH_BUTTON();
            sw->Construct(r, static_cast<u16>(CMD_RECIPIENT + slot), SlotName(slot), STYLE_LINE, 0);
            AddElement(sw);
            element[ELEMENT_RECIPIENT + slot] = sw;
            k++;
        }
        break;
    }
    case G_MESSAGE_POOL::KIND_ALLIANCES:
        y += 30; // the close button second in the column
        add(CLOSE);
        for (u8 player = 0; player < SLOTS; player++) {
            if (player == local || !SlotUsed(player))
                continue;
            SYS_RECT r;
            r.Assign(m + 230 * (player / 3), 80 + 24 * (player % 3), 230, 16);
            G_SWITCH_BUTTON *sw = new G_SWITCH_BUTTON();
            sw->Construct(r, static_cast<u16>(CMD_ALLIANCE + player), SlotName(player), STYLE_LINE, 0);
            AddElement(sw);
            element[ELEMENT_ALLIANCE + player] = sw;
        }
        break;
    default:
        break;
    }
    if (record.Kind == G_MESSAGE_POOL::KIND_WRITE || record.Kind == G_MESSAGE_POOL::KIND_ALLIANCES)
        UpdatePlayerData();
    TotalRedraw();
}

void G_MESSAGE_WINDOW::UpdatePlayerData() {
    if (!lpMESSAGEPOOL || !lpMESSAGEPOOL->IsMessage(shownMessage))
        return;
    const u8 kind = lpMESSAGEPOOL->GetPtr(shownMessage)->Kind;
    const u8 local = LocalPlayer();
    for (u8 i = 0; i < SLOTS; i++) {
        if (kind == G_MESSAGE_POOL::KIND_WRITE) {
            if (G_SWITCH_BUTTON *sw = static_cast<G_SWITCH_BUTTON *>(element[ELEMENT_RECIPIENT + i]))
                sw->SetValue(recipients[i]);
        } else if (kind == G_MESSAGE_POOL::KIND_ALLIANCES) {
            G_SWITCH_BUTTON *sw = static_cast<G_SWITCH_BUTTON *>(element[ELEMENT_ALLIANCE + i]);
            if (!sw)
                continue;
            // The label tells how he stands towards us, the switch how we stand towards him.
            const bool allied = GLOBAL_GAME_DATA.Player[i].Relation[local] != 0;
            const std::string label =
                std::string("'") + SlotName(i) + "' " +
                L_HOOK_GetGameText(allied ? L_GAME_TEXT_PLAYER_ALLIED : L_GAME_TEXT_PLAYER_HOSTILE);
            sw->SetText(label.c_str());
            sw->SetValue(GLOBAL_GAME_DATA.Player[local].Relation[i]);
        }
    }
}

const char *G_MESSAGE_WINDOW::GetInputText() const { return chatInput ? chatInput->text : nullptr; }

void G_MESSAGE_WINDOW::RemoveInputText() {
    if (chatInput)
        chatInput->SetInputString(nullptr);
}

u32 G_MESSAGE_WINDOW::HasRecipient() const {
    for (u32 i = 0; i < SLOTS; i++)
        if (recipients[i] && element[ELEMENT_RECIPIENT + i])
            return 1;
    return 0;
}

void G_MESSAGE_WINDOW::AddRecipient(u8 slot) {
    if (slot >= SLOTS || !element[ELEMENT_RECIPIENT + slot])
        return;
    recipients[slot] = 1;
    UpdatePlayerData();
}

void G_MESSAGE_WINDOW::ShowNote(const char *note) {
    if (GUI_TEXT_VIEW *view = static_cast<GUI_TEXT_VIEW *>(element[ELEMENT_TEXT]))
        view->SetText(note);
}

u32 G_MESSAGE_WINDOW::AccessCommand(u16 id, u16 event, u32 parameter) {
    if (id >= CMD_RECIPIENT && id < CMD_RECIPIENT + SLOTS) {
        u32 &flag = recipients[id - CMD_RECIPIENT];
        flag = flag ? 0 : 1;
        UpdatePlayerData();
        return 1;
    }
    if (id >= CMD_ALLIANCE && id < CMD_ALLIANCE + SLOTS) {
        const u8 local = LocalPlayer(), other = static_cast<u8>(id - CMD_ALLIANCE);
        if (lpCOMMANDPOOL)
            lpCOMMANDPOOL->AddNewCommand(local, L_COMMAND_ALLIANCE, other,
                                         GLOBAL_GAME_DATA.Player[local].Relation[other] == 0 ? 1 : 0, 0, 0);
        return 1;
    }
    return GUI_WINDOW::AccessCommand(id, event, parameter);
}
