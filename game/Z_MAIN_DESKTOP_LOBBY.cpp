// The network screens of the main menu (modes 13..17): the player's name, the way to
// connect, joining by the host's address, creating a session, and the lobby where the
// players take seats, chat and the host sets the game's options and starts it. The lobby's
// state is the table Z_MAIN_MULTIPLAYER_DATA, which the host owns and sends whole to
// everybody; the messages and the start are in Z_MAIN_DESKTOP_LOBBY_MESSAGES.cpp.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>

#include "base/GFX_FONT.h"
#include "base/TEXT_FORMAT.h"
#include "base/gui/GUI_SINGLE_COLOR_VIEW.h"
#include "display/X_LAYOUT.h"
#include "framework/QorvanApp.h"
#include "framework/QorvanEndian.h"
#include "framework/QorvanFile.h"
#include "framework/QorvanOS.h"
#include "game/GlobalPrefs.h"
#include "game/MAIN_GAME_SETTING_STRUCT.h"
#include "game/Z_MAIN_CHAT_VIEW.h"
#include "game/Z_MAIN_DESKTOP.h"
#include "game/Z_MAIN_DESKTOP_LOBBY.h"
#include "game/Z_MAIN_LISTBOX_WINDOW.h"
#include "game/Z_MAIN_TEXT_BUTTON.h"
#include "game/net/SYS_NET_DPLAY.h"
#include "game/net/SYS_NET_PROVIDER.h"
#include "game/net/Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT.h"
#include "ui/Z_MAIN_INPUT_WINDOW.h"
#include "ui/Z_MAIN_TEXT_VIEW.h"
#include "world/GLOBAL_GAME_SAVE.h"
#include "world/L_GLOBALS.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_MISSION.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"

namespace {

constexpr u32 NO_KEY = GUI_ELEMENT::NoAccessKey;
constexpr u32 KEY_ESCAPE = 13;
constexpr s32 BUTTON_W = 240, BUTTON_H = 33, BUTTON_STEP = 43;
constexpr u32 SLOTS = Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT::SLOTS;
// How long a host that ends its session waits for its last message to go out.
constexpr int ECHO_WAIT_MS = 500;
// The lobby's player marks: palette indices 220..225 of the menu palette.
constexpr u8 MARK_COLOUR = 220;
// A frame of the network screens handles received messages for at most this much real time
// (and at most this many); the rest waits for the next frames. A flood then costs each frame
// a few milliseconds, and the library's queues slow the flooder down. A flooder's messages
// are dropped unread: thousands of them fit in the time, so that the others' messages behind
// them are not kept waiting long.
constexpr u32 MESSAGES_PER_FRAME = 16384;
constexpr u32 MESSAGE_WORK_US = 4000;
// A record of a user that is not in the session any more goes after this long unheard.
constexpr u32 LOBBY_PEER_GONE_MS = 5000;

// Menu texts.
enum : u16 {
    TEXT_NAME_TITLE = 16,
    TEXT_CONTINUE = 17,
    TEXT_BACK = 18,
    TEXT_INTERNET = 20,
    TEXT_LOCAL_NETWORK = 21,
    TEXT_CREATE_TITLE = 22,
    TEXT_CREATE = 23,
    TEXT_JOIN = 25,
    TEXT_PLAYERS = 27,
    TEXT_CHAT = 28,
    TEXT_MESSAGE = 29,
    TEXT_START = 30,
    TEXT_GAME_SUFFIX = 35,
    TEXT_MAPS = 37,
    TEXT_MAP = 38,
    TEXT_DETAILS = 39,
    TEXT_WARES = 40,
    TEXT_POSITIONS = 41,
    TEXT_CLIENT_NOTE = 42,
    TEXT_WARE_OPTION = 43,      // + ware option 0..2
    TEXT_RANDOM_POSITIONS = 46, // + 0 or 1
    TEXT_SAVED_GAME = 51,
    TEXT_SAVED_PLAYERS = 52,
    TEXT_MAP_NAME = 100,    // + map
    TEXT_MAP_DETAILS = 150, // + map
};

SYS_RECT Rect(s32 x, s32 y, s32 w, s32 h) {
    SYS_RECT r;
    r.Assign(x, y, w, h);
    return r;
}

// The address typed to join: the session object reads it in CreatePlayer and may keep the
// pointer after the menu is gone (a network game takes the object over).
char JoinAddress[64];

} // namespace

const char *Z_MAIN_LobbyText(u16 id) {
    const char *text = lpMAINDESKTOP ? lpMAINDESKTOP->Text(id) : nullptr;
    return text ? text : "";
}

Z_MAIN_TEXT_BUTTON *Z_MAIN_DESKTOP::AddLobbyButton(const SYS_RECT &area, u16 command, const char *text,
                                                   u8 style, u32 key) {
    Z_MAIN_TEXT_BUTTON *button = new (std::nothrow) Z_MAIN_TEXT_BUTTON();
    if (!button)
        return nullptr;
    button->Construct(area, command, text, style, key);
    if (AddElement(button))
        return button;
    delete button;
    return nullptr;
}

void Z_MAIN_DESKTOP::AddLobbyInput(const SYS_RECT &area, u8 style, u16 maximumLength, u16 command,
                                   const char *text) {
    Z_MAIN_INPUT_WINDOW *input = new (std::nothrow) Z_MAIN_INPUT_WINDOW();
    if (!input)
        return;
    input->Construct(area, style, maximumLength, command, Remap[0], Remap[4]);
    if (!AddWindow(input)) {
        delete input;
        return;
    }
    if (text)
        input->SetInputString(text);
    Input = input;
    // The input takes the keyboard.
    inputWindow = input;
    focus = input;
}

// A network screen's column of buttons, the first at (X0 + 280, bottom), each next one 43
// pixels higher.
struct Z_MAIN_LOBBY_BUTTON {
    u16 command, text;
    u32 key;
};

void Z_MAIN_DESKTOP::AddLobbyButtons(s32 bottom, std::initializer_list<Z_MAIN_LOBBY_BUTTON> buttons) {
    s32 y = Z_MAIN_Y_START + bottom;
    for (const Z_MAIN_LOBBY_BUTTON &b : buttons) {
        AddLobbyButton(Rect(Z_MAIN_X_START + 280, y, BUTTON_W, BUTTON_H), b.command, Z_MAIN_LobbyText(b.text),
                       0, b.key);
        y -= BUTTON_STEP;
    }
}

void Z_MAIN_DESKTOP::InitLobbyMode(u8 mode) {
    const s32 x0 = Z_MAIN_X_START, y0 = Z_MAIN_Y_START;
    const char *name = GLOBAL_GAME_SETTINGS.PlayerName;
    if (mode >= 13 && mode <= 16)
        DeleteDPlay();
    switch (mode) {
    case 13:
        AddTextView(Rect(x0 + 250, y0 + 160, 300, 30), Z_MAIN_LobbyText(TEXT_NAME_TITLE), 0, 0,
                    Z_MAIN_TEXT_VIEW::ALIGN_CENTRED);
        AddLobbyInput(Rect(x0 + 250, y0 + 190, 300, 30), 0, 23, Z_MAIN_CMD_NAME_INPUT, name);
        AddLobbyButtons(460, {{Z_MAIN_CMD_LOBBY_BACK, TEXT_BACK, KEY_ESCAPE},
                              {Z_MAIN_CMD_NAME_CONTINUE, TEXT_CONTINUE, NO_KEY}});
        break;
    case 14:
        ProviderFlag = 0;
        delete ProviderList;
        ProviderList = new (std::nothrow) SYS_NET_PROVIDER();
        if (ProviderList)
            ProviderList->Construct();
        AddLobbyButtons(260, {{Z_MAIN_CMD_CONNECTION_BACK, TEXT_BACK, KEY_ESCAPE},
                              {Z_MAIN_CMD_JOIN_SCREEN, TEXT_INTERNET, NO_KEY},
                              {Z_MAIN_CMD_CREATE_SCREEN, TEXT_LOCAL_NETWORK, NO_KEY}});
        break;
    case 15:
        AddTextView(Rect(x0 + 250, y0 + 140, 300, 30), "Address of Server", 0, 0,
                    Z_MAIN_TEXT_VIEW::ALIGN_CENTRED);
        AddLobbyInput(Rect(x0 + 150, y0 + 170, 500, 30), 0, 60, Z_MAIN_CMD_ADDRESS_INPUT, nullptr);
        AddLobbyButtons(
            460, {{Z_MAIN_CMD_TO_CONNECTION, TEXT_BACK, KEY_ESCAPE}, {Z_MAIN_CMD_JOIN, TEXT_JOIN, NO_KEY}});
        NewSession();
        break;
    case 16:
        AddTextView(Rect(x0 + 200, y0 + 180, 400, 30), Z_MAIN_LobbyText(TEXT_CREATE_TITLE), 0, 0,
                    Z_MAIN_TEXT_VIEW::ALIGN_CENTRED);
        snprintf(SessionName, sizeof SessionName, "%s%s", name, Z_MAIN_LobbyText(TEXT_GAME_SUFFIX));
        AddLobbyInput(Rect(x0 + 250, y0 + 210, 300, 30), 0, 40, Z_MAIN_CMD_SESSION_INPUT, SessionName);
        AddLobbyButtons(
            460, {{Z_MAIN_CMD_TO_CONNECTION, TEXT_BACK, NO_KEY}, {Z_MAIN_CMD_CREATE, TEXT_CREATE, NO_KEY}});
        break;
    case 17:
        InitChatroom();
        break;
    default:
        // Mode 18, the saved-game transfer, is built once the rest of its screen stands
        // (InitGameTransfer): the host's announcement waits there.
        break;
    }
}

void Z_MAIN_DESKTOP::NewSession() {
    DeleteDPlay();
    // User ids and seats start again in every session: what the lobby kept of an earlier one
    // (who left, who hosted, the table) would stand for somebody else in this one.
    FreeTransfer();
    ForgetSession();
    InitAllMultiplayerValues();
    Session = new (std::nothrow) SYS_NET_DPLAY();
    if (!Session)
        return;
    Session->Construct(reinterpret_cast<void *>(uintptr_t(ProviderValue)));
    Session->MessagesPerWork = MESSAGES_PER_FRAME;
    Session->MicrosecondsPerWork = MESSAGE_WORK_US;
    Session->Admit = Z_MAIN_DESKTOP_ADMIT;
    Session->AdmitAimed = Z_MAIN_DESKTOP_ADMIT_AIMED;
}

void Z_MAIN_DESKTOP::DeleteDPlay() {
    if (!Session)
        return;
    if (Session->IsHost) {
        SendMessage(Z_MAIN_MSG_HOST_CLOSED, nullptr, 0);
        AwaitOwnEcho();
    }
    Session->Destruct();
    delete Session;
    Session = nullptr;
}

void Z_MAIN_DESKTOP::AwaitOwnEcho() {
    // Ending the session drops what the server has not passed on yet: the host's last
    // message goes out first, a little while at most.
    u8 mark[56] = {};
    QorvanEndian::PutLongLSB(mark, Z_MAIN_MSG_HOST_CLOSED);
    Session->AwaitOwnEcho(mark, sizeof mark, ECHO_WAIT_MS);
}

void Z_MAIN_DESKTOP::InitChatroom() {
    const s32 x0 = Z_MAIN_X_START, y0 = Z_MAIN_Y_START;
    const GUI_STYLE *style1 = GetStyle(1);
    const s32 line = style1 && style1->font ? style1->font->GetLineFeed() : 0;
    const bool host = Session && Session->IsHost;
    using V = Z_MAIN_TEXT_VIEW;

    AddTextView(Rect(x0 + 60, y0 + 30, 170, 30), Z_MAIN_LobbyText(TEXT_PLAYERS), 0, 0, V::ALIGN_CENTRED);
    PlayerList = AddListBox(Rect(x0 + 60, y0 + 60, 170, 8 * line), Z_MAIN_CMD_PLAYER_LIST);
    AddTextView(Rect(x0 + 240, y0 + 30, 500, 30), Z_MAIN_LobbyText(TEXT_CHAT), 0, 0, V::ALIGN_LEFT);
    Chat = new (std::nothrow) Z_MAIN_CHAT_VIEW();
    if (Chat) {
        Chat->Construct(Rect(x0 + 240, y0 + 60, 500, 16 * line), 1, 16);
        if (!AddElement(Chat)) {
            delete Chat;
            Chat = nullptr;
        }
    }
    const s32 inputY = y0 + 60 + 16 * line + 5;
    // In the small font of the line beside it: the title font would not fit its 80 pixels.
    AddTextView(Rect(x0 + 240, inputY, 80, 25), Z_MAIN_LobbyText(TEXT_MESSAGE), 1, 0, V::ALIGN_LEFT);
    AddLobbyInput(Rect(x0 + 320, inputY, 420, 25), 1, 55, Z_MAIN_CMD_CHAT, nullptr);
    StartButton = AddLobbyButton(Rect(x0 + 60, y0 + 520, 105, 33), Z_MAIN_CMD_START_GAME,
                                 Z_MAIN_LobbyText(TEXT_START), 0, NO_KEY);
    AddLobbyButton(Rect(x0 + 175, y0 + 520, 105, 33), Z_MAIN_CMD_LEAVE_LOBBY, Z_MAIN_LobbyText(TEXT_BACK), 0,
                   KEY_ESCAPE);
    for (u32 i = 0; i < SLOTS; i++) {
        GUI_SINGLE_COLOR_VIEW *mark = new (std::nothrow) GUI_SINGLE_COLOR_VIEW();
        if (mark) {
            mark->Construct(Rect(x0 + 60, y0 + 227 + 25 * s32(i), 20, 20), GFX_COLOR(MARK_COLOUR + i));
            if (!AddElement(mark))
                delete mark;
        }
        SlotButton[i] =
            AddLobbyButton(Rect(x0 + 85, y0 + 225 + 25 * s32(i), 145, 24), u16(Z_MAIN_CMD_SLOT + i),
                           Z_MAIN_MULTIPLAYER_DATA.Player[i].Name, 3, NO_KEY);
    }

    const struct {
        s32 y;
        u16 title, down, up;
        Z_MAIN_TEXT_VIEW **value;
    } options[2] = {
        {384, TEXT_WARES, Z_MAIN_CMD_WARES_DOWN, Z_MAIN_CMD_WARES_UP, &OptionLevelView},
        {447, TEXT_POSITIONS, Z_MAIN_CMD_RANDOM_OFF, Z_MAIN_CMD_RANDOM_ON, &RandomPositionsView},
    };
    for (const auto &o : options) {
        AddTextView(Rect(x0 + 60, y0 + o.y, 220, 30), Z_MAIN_LobbyText(o.title), 0, 0, V::ALIGN_LEFT);
        *o.value = AddTextView(Rect(x0 + 80, y0 + o.y + 30, 180, 30), "", 1, 1, V::ALIGN_CENTRED);
        Z_MAIN_TEXT_BUTTON *less =
            AddLobbyButton(Rect(x0 + 60, y0 + o.y + 30, 20, 30), o.down, "<", 0, NO_KEY);
        Z_MAIN_TEXT_BUTTON *more =
            AddLobbyButton(Rect(x0 + 260, y0 + o.y + 30, 20, 30), o.up, ">", 0, NO_KEY);
        for (Z_MAIN_TEXT_BUTTON *b : {less, more})
            if (b)
                b->Enable(host ? 1 : 0);
    }
    AddTextView(Rect(x0 + 295, y0 + 384, 220, 30), Z_MAIN_LobbyText(TEXT_MAP), 0, 0, V::ALIGN_LEFT);
    MapTitle = AddTextView(Rect(x0 + 295, y0 + 414, 220, 30), "", 1, 1, V::ALIGN_CENTRED);
    AddTextView(Rect(x0 + 295, y0 + 447, 220, 30), Z_MAIN_LobbyText(TEXT_DETAILS), 0, 0, V::ALIGN_LEFT);
    MapDetails = AddTextView(Rect(x0 + 295, y0 + 477, 220, 60), "", 1, 1, V::ALIGN_TOP_LEFT);
    AddTextView(Rect(x0 + 530, y0 + 384, 220, 30), Z_MAIN_LobbyText(TEXT_MAPS), 0, 0, V::ALIGN_LEFT);
    if (host)
        MapList = AddListBox(Rect(x0 + 530, y0 + 414, 220, 7 * line), Z_MAIN_CMD_MAP_LIST);
    else
        AddTextView(Rect(x0 + 530, y0 + 414, 220, 90), Z_MAIN_LobbyText(TEXT_CLIENT_NOTE), 1, 1,
                    V::ALIGN_TOP_LEFT);

    HostUser = Session ? Session->GetHostId() : 0;
    InitAllMultiplayerValues();
    if (host)
        InitMapList();
    UpdateGameParameter();
    UpdateMapNames();
    SearchPlayers();
    UpdateStartButton();
    if (!host)
        SendOrderMessage();
}

Z_MAIN_LISTBOX_WINDOW *Z_MAIN_DESKTOP::AddListBox(const SYS_RECT &area, u16 command) {
    Z_MAIN_LISTBOX_WINDOW *box = new (std::nothrow) Z_MAIN_LISTBOX_WINDOW();
    if (!box)
        return nullptr;
    box->Construct(area, command, 1, Remap[0]);
    if (AddWindow(box))
        return box;
    delete box;
    return nullptr;
}

void Z_MAIN_DESKTOP::WorkOnLobby() {
    if (Mode == 15 && Elapsed >= 4000)
        ResetCounter();
    if (Mode == 17 && Elapsed >= 1000) {
        SearchPlayers();
        ResetCounter();
    }
    if (Mode == 18) {
        UpdateGameTransfer();
        return;
    }
    if (Session) {
        WorkOnLobbyMessages();
        if (Session && Session->ErrorFlag && Session->ErrorText)
            ShowStatus(Session->ErrorText);
    }
    if (PendingStatus[0] && RequestedMode == Mode && StatusLine) {
        ShowStatus(PendingStatus);
        PendingStatus[0] = 0;
    }
}

void Z_MAIN_DESKTOP::ShowStatus(const char *text) {
    if (!StatusLine || !text)
        return;
    if (StatusLine->text && strcmp(StatusLine->text, text) == 0)
        return;
    StatusLine->SetText(text);
}

void Z_MAIN_DESKTOP::UpdateStartButton() {
    if (InMessageWork) {
        LobbyPending |= Z_MAIN_LOBBY_PENDING_START;
        return;
    }
    if (StartButton)
        StartButton->Enable(Session && Session->IsHost && CanStartGame() ? 1 : 0);
}

void Z_MAIN_DESKTOP::UpdatePlayers() {
    if (InMessageWork) {
        LobbyPending |= Z_MAIN_LOBBY_PENDING_PLAYERS;
        return;
    }
    for (u32 i = 0; i < SLOTS; i++)
        if (SlotButton[i])
            SlotButton[i]->SetText(Z_MAIN_MULTIPLAYER_DATA.Player[i].Name);
}

void Z_MAIN_DESKTOP::UpdateMapNames() {
    if (InMessageWork) {
        LobbyPending |= Z_MAIN_LOBBY_PENDING_MAP;
        return;
    }
    const Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT &table = Z_MAIN_MULTIPLAYER_DATA;
    std::string title, details;
    if (table.Map < Z_MAIN_LOBBY_SAVED_GAME) {
        title = Z_MAIN_LobbyText(u16(TEXT_MAP_NAME + table.Map));
        details = Z_MAIN_LobbyText(u16(TEXT_MAP_DETAILS + table.Map));
    } else {
        title = TEXT_FORMAT::Print(Z_MAIN_LobbyText(TEXT_SAVED_GAME),
                                   {TEXT_FORMAT::Number(s64(table.Map) - 49)}, "Saved game %d");
        details = TEXT_FORMAT::Print(Z_MAIN_LobbyText(TEXT_SAVED_PLAYERS),
                                     {TEXT_FORMAT::Number(table.MaxPlayers)}, "For up to %d players");
    }
    if (MapTitle)
        MapTitle->SetText(title.c_str());
    if (MapDetails)
        MapDetails->SetText(details.c_str());
}

void Z_MAIN_DESKTOP::UpdateGameParameter() {
    if (InMessageWork) {
        LobbyPending |= Z_MAIN_LOBBY_PENDING_PARAMETERS;
        return;
    }
    const Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT &table = Z_MAIN_MULTIPLAYER_DATA;
    if (OptionLevelView)
        OptionLevelView->SetText(table.WareOption <= Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT::MAX_WARE_OPTION
                                     ? Z_MAIN_LobbyText(u16(TEXT_WARE_OPTION + table.WareOption))
                                     : "");
    if (RandomPositionsView)
        RandomPositionsView->SetText(
            table.RandomPositions <= 1 ? Z_MAIN_LobbyText(u16(TEXT_RANDOM_POSITIONS + table.RandomPositions))
                                       : "");
}

void Z_MAIN_DESKTOP::SearchPlayers() {
    if (!Session)
        return;
    if (PlayerList)
        PlayerList->RemoveAllElements();
    Session->DeleteAllPlayers();
    const bool listed = Session->EnumPlayers() != 0;
    if (!listed && Session->ErrorText)
        ShowStatus(Session->ErrorText);
    for (u16 i = 0; i < Session->PlayerCount; i++)
        if (PlayerList)
            PlayerList->AddNewListElement(i, Session->GetPlayerName(i));
    if (!FollowHost())
        LeaveLobby(Z_MAIN_WHY_HOST_LEFT);
    // Without a list nobody can be told to have gone. From the start on the table is the one
    // every peer builds its game from: a player gone by then leaves the game with a turn.
    if (!listed)
        return;
    // Records of users gone a while are dropped (a sent-away flooder's last messages may
    // still be on their way); one that left from a known address stays while a user coming
    // back from there would take over its seatless time (on the host) and its limits.
    const u32 now = QorvanOS::Time();
    for (size_t i = 0; i < LobbyPeers.size();) {
        Z_MAIN_LOBBY_PEER &peer = LobbyPeers[i];
        const bool inList = Session->IsPlayerInList(peer.User);
        std::string address;
        bool left = false;
        // The list may show a departure before the lobby has read it: the library tells.
        if (!inList && !peer.Gone && Session->GetPlayerAddress(peer.User, address, left) && left)
            LobbyPeerLeft(peer, now,
                          Z_MAIN_MULTIPLAYER_DATA.GetPlayerFromID(peer.User) !=
                              Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT::NO_SLOT);
        const bool returnable =
            peer.Gone && !peer.Address.empty() && now - peer.GoneAt < Z_MAIN_LOBBY_PEER::RETURN_MS;
        if (!inList && now - peer.LastHeard >= LOBBY_PEER_GONE_MS && !returnable)
            LobbyPeers.erase(LobbyPeers.begin() + long(i));
        else
            i++;
    }
    if (!Session->IsHost || TableFrozen)
        return;
    MakeRoom();
    bool freed = false;
    for (u32 s = 0; s < SLOTS; s++) {
        Z_MAIN_MULTIPLAYER_PLAYER_STRUCT &slot = Z_MAIN_MULTIPLAYER_DATA.Player[s];
        if (!slot.Used || Session->IsPlayerInList(slot.UserId))
            continue;
        FreeSlot(s);
        freed = true;
    }
    if (freed) {
        UpdateMultiplayerData();
        UpdatePlayers();
    }
}

void Z_MAIN_DESKTOP::FreeSlot(u32 s) {
    Z_MAIN_MULTIPLAYER_PLAYER_STRUCT &slot = Z_MAIN_MULTIPLAYER_DATA.Player[s];
    slot.Used = slot.Host = slot.UserId = 0;
    Z_MAIN_MULTIPLAYER_DATA.SetName(s, Z_MAIN_LobbyText(TEXT_SLOT_FREE));
}

void Z_MAIN_DESKTOP::SearchSessions() {
    if (!Session)
        return;
    if (PlayerList)
        PlayerList->RemoveAllElements();
    Session->DeleteAllSessions();
    if (!Session->EnumSession(0, 0)) {
        if (Session->ErrorText)
            ShowStatus(Session->ErrorText);
        return;
    }
    for (u16 i = 0; i < Session->SessionCount; i++)
        if (PlayerList)
            PlayerList->AddNewListElement(i, Session->GetSessionName(i));
}

void Z_MAIN_DESKTOP::InitAllMultiplayerValues() {
    Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT &table = Z_MAIN_MULTIPLAYER_DATA;
    memset(&table, 0, sizeof table);
    table.Map = 0;
    table.WareOption = 1;
    table.RandomPositions = 0;
    for (u32 s = 0; s < SLOTS; s++) {
        table.Player[s].Slot = u8(s);
        table.SetName(s, Z_MAIN_LobbyText(TEXT_SLOT_FREE));
    }
    if (Session && Session->IsHost) {
        Z_MAIN_MULTIPLAYER_PLAYER_STRUCT &own = table.Player[0];
        own.Used = own.Open = own.Host = 1;
        own.UserId = Session->OwnId;
        char *name = nullptr;
        if (Session->GetRealPlayerName(Session->OwnId, name))
            table.SetName(0, name);
        UpdateMultiplayerData();
    }
    UpdatePlayers();
}

void Z_MAIN_DESKTOP::InitMapList() {
    char script[] = "data/mission/mmission0.dat";
    if (!TarvolkMissionExists(script))
        return;
    Z_MAIN_MULTIPLAYER_DATA.Map = 0;
    if (MapList)
        MapList->AddNewListElement(0, Z_MAIN_LobbyText(TEXT_MAP_NAME));
    UpdateMapChoice();
}

void Z_MAIN_DESKTOP::UpdateMapChoice() {
    if (!MapList || MapList->elementCount == 0)
        return;
    const u16 map = MapList->GetCurrentElementNumber();
    if (map == Z_MAIN_LISTBOX_WINDOW::NONE)
        return;
    Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT &table = Z_MAIN_MULTIPLAYER_DATA;
    if (map < Z_MAIN_LOBBY_SAVED_GAME) {
        char path[64];
        snprintf(path, sizeof path, "data/mission/mmission%u.dat", unsigned(map));
        L_MISSION script;
        u16 most = script.GetMaxPlayer(path);
        if (most == 0xFFFF)
            most = 1;
        // Six seats, whatever the script says.
        if (most > SLOTS)
            most = SLOTS;
        table.Map = map;
        table.MaxPlayers = u8(most);
        UpdateMapNames();
        for (u32 s = 0; s < SLOTS; s++) {
            Z_MAIN_MULTIPLAYER_PLAYER_STRUCT &slot = table.Player[s];
            if (s < most) {
                slot.Open = 1;
                if (!slot.Used) {
                    slot.UserId = 0;
                    table.SetName(s, Z_MAIN_LobbyText(TEXT_SLOT_FREE));
                }
            } else {
                slot.Open = slot.Used = slot.Host = slot.UserId = 0;
                table.SetName(s, Z_MAIN_LobbyText(TEXT_SLOT_CLOSED));
            }
        }
    } else {
        const u32 before = table.Map;
        table.Map = map;
        if (!LoadMultiGameValues(u16(map - Z_MAIN_LOBBY_SAVED_GAME))) {
            table.Map = before;
            return;
        }
    }
    UpdatePlayers();
    UpdateMultiplayerData();
}

u32 Z_MAIN_DESKTOP::LoadMultiGameValues(u16 n) {
    char name[32];
    snprintf(name, sizeof name, "gamem%3.3u.sav", unsigned(n));
    void *file = QorvanFile::FileOpen(name, QORFILE_STORAGE | QORFILE_READ);
    if (!file)
        return 0;
    // The save is checked against the house and unit definitions, which no game may have
    // loaded yet.
    L_GLOBALS_LoadDefinitions("data/defines/unit.dat", L_UNIT_DESCRIPTION_LOAD, L_UNIT_DESCRIPTION_Error);
    L_GLOBALS_LoadDefinitions("data/defines/houses.dat", L_HOUSE_DESCRIPTION_LOAD, L_HOUSE_DESCRIPTION_Error);
    GLOBAL_GAME_SAVE save;
    const u32 read = save.Read(file);
    QorvanFile::FileClose(file);
    if (!read) {
        fprintf(stderr, "%s refused: %s\n", name, save.Error().c_str());
        return 0;
    }
    Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT &table = Z_MAIN_MULTIPLAYER_DATA;
    table.MaxPlayers = u8(save.Image.PlayerCount < SLOTS ? save.Image.PlayerCount : SLOTS);
    UpdateMapNames();
    // Everybody takes a seat again: a seat of a player of the saved game is open and free.
    for (u32 s = 0; s < SLOTS; s++) {
        Z_MAIN_MULTIPLAYER_PLAYER_STRUCT &slot = table.Player[s];
        slot.Used = slot.Host = slot.UserId = 0;
        slot.Open = save.Image.Player[s].Active ? 1 : 0;
        table.SetName(s, Z_MAIN_LobbyText(slot.Open ? TEXT_SLOT_FREE : TEXT_SLOT_CLOSED));
    }
    return 1;
}

u32 Z_MAIN_DESKTOP::AccessLobbyCommand(u16 command, u16 event, u32 parameter) {
    Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT &table = Z_MAIN_MULTIPLAYER_DATA;
    const bool host = Session && Session->IsHost;
    const bool lobby = Mode == 17 && Session && !TableFrozen;
    const char *typed = Input && Input->text ? Input->text : "";
    switch (command) {
    case Z_MAIN_CMD_PROVIDER: {
        const u16 i = PlayerList ? PlayerList->current : 0xFFFF;
        if (PlayerList && ProviderList && i < ProviderList->Count)
            ProviderValue = u32(uintptr_t(ProviderList->Entry[i].Id));
        return 1;
    }
    case Z_MAIN_CMD_JOIN_SCREEN:
    case Z_MAIN_CMD_CREATE_SCREEN: {
        NewSession();
        const bool made = Session && Session->LastResult == 1;
        if (made)
            RequestedMode = command == Z_MAIN_CMD_JOIN_SCREEN ? 15 : 16;
        else
            ShowStatus(Session && Session->ErrorText ? Session->ErrorText : "DPlay-Error: Unknown Error.");
        DeleteDPlay();
        return 1;
    }
    case Z_MAIN_CMD_NAME_INPUT:
        if (typed[0])
            SetPlayerName(typed);
        else if (Input)
            Input->SetInputString(nullptr);
        return 1;
    case Z_MAIN_CMD_NAME_CONTINUE:
        if (!typed[0]) {
            if (Input)
                Input->SetInputString(nullptr);
        } else {
            SetPlayerName(typed);
            GLOBAL_GAME_SETTINGS.Save();
        }
        if (GLOBAL_GAME_SETTINGS.PlayerName[0])
            RequestedMode = 14;
        return 1;
    case Z_MAIN_CMD_ADDRESS_INPUT:
        return 0;
    case Z_MAIN_CMD_JOIN:
        Join(typed);
        return 1;
    case Z_MAIN_CMD_SESSION_INPUT:
        TakeSessionName(typed);
        return 1;
    case Z_MAIN_CMD_CREATE:
        TakeSessionName(typed);
        Create();
        return 1;
    case Z_MAIN_CMD_TO_CONNECTION:
        RequestedMode = 14;
        return 1;
    case Z_MAIN_CMD_LEAVE_LOBBY:
    case Z_MAIN_CMD_TRANSFER_CANCEL:
        DeleteDPlay();
        RequestedMode = 14;
        return 1;
    case Z_MAIN_CMD_RESET_COUNTER:
        ResetCounter();
        return 1;
    case Z_MAIN_CMD_START_GAME:
        if (lobby && host)
            StartGame();
        return 1;
    case Z_MAIN_CMD_PLAYER_LIST:
        return 1;
    case Z_MAIN_CMD_CHAT:
        if (lobby)
            SendChatMessage();
        return 1;
    case Z_MAIN_CMD_MAP_LIST:
        if (lobby && host)
            UpdateMapChoice();
        return 1;
    case Z_MAIN_CMD_WARES_UP:
    case Z_MAIN_CMD_WARES_DOWN: {
        if (!lobby || !host)
            return 1;
        const bool up = command == Z_MAIN_CMD_WARES_UP;
        if (up ? table.WareOption >= Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT::MAX_WARE_OPTION
               : table.WareOption == 0)
            return 1;
        table.WareOption = u8(table.WareOption + (up ? 1 : -1));
        SendMessage(Z_MAIN_MSG_WARE_OPTION, &table.WareOption, 1);
        UpdateGameParameter();
        return 1;
    }
    case Z_MAIN_CMD_RANDOM_ON:
    case Z_MAIN_CMD_RANDOM_OFF: {
        if (!lobby || !host)
            return 1;
        const u8 value = command == Z_MAIN_CMD_RANDOM_ON ? 1 : 0;
        if (table.RandomPositions == value)
            return 1;
        table.RandomPositions = value;
        SendMessage(Z_MAIN_MSG_RANDOM_POSITIONS, &table.RandomPositions, 1);
        UpdateGameParameter();
        return 1;
    }
    default:
        break;
    }
    if (command >= Z_MAIN_CMD_SLOT && command < Z_MAIN_CMD_SLOT + SLOTS) {
        const u16 n = u16(command - Z_MAIN_CMD_SLOT);
        if (!lobby)
            return 1;
        if (!host) {
            SendChoiceMessage(n);
        } else if (table.Player[n].Used) {
            RemovePlayerFromSlot(n);
        } else if (table.Player[n].Open) {
            SetPlayerSlot(Session->OwnId, n);
        }
        return 1;
    }
    (void)event;
    (void)parameter;
    return 0;
}

void Z_MAIN_DESKTOP::SetPlayerName(const char *typed) {
    char *name = GLOBAL_GAME_SETTINGS.PlayerName;
    snprintf(name, sizeof GLOBAL_GAME_SETTINGS.PlayerName, "%s", typed);
}

void Z_MAIN_DESKTOP::TakeSessionName(const char *typed) {
    if (typed[0])
        snprintf(SessionName, sizeof SessionName, "%s", typed);
    else if (Input)
        Input->SetInputString(nullptr);
}

void Z_MAIN_DESKTOP::Join(const char *typed) {
    if (!typed[0]) {
        // Nothing typed: the screen is built again at the next frame (not under the
        // button that asked for it).
        Mode = 0xFF;
        RequestedMode = 15;
        return;
    }
    if (!Session)
        NewSession();
    if (!Session) {
        RequestedMode = 14;
        return;
    }
    snprintf(JoinAddress, sizeof JoinAddress, "%s", typed);
    Session->HostAddress = JoinAddress;
    if (Session->CreatePlayer(GLOBAL_GAME_SETTINGS.PlayerName, nullptr, nullptr, 0, 0)) {
        RequestedMode = 17;
        return;
    }
    snprintf(PendingStatus, sizeof PendingStatus, "%s",
             Session->ErrorText ? Session->ErrorText : "DPlay-Error: Unknown Error.");
    RequestedMode = 14;
}

void Z_MAIN_DESKTOP::Create() {
    NewSession();
    if (!Session)
        return;
    char text[sizeof SessionName + 32];
    snprintf(text, sizeof text, "%s(V%s)", SessionName, Z_MAIN_VERSION);
    if (!Session->CreateSession(text, GLOBAL_GAME_SETTINGS.PlayerName, SLOTS, Z_MAIN_VERSION)) {
        // The host's own name goes through the session's check like any other: one it
        // refuses says why, as it does to a joining player.
        const s32 why = Session->LastResult;
        const bool name = why == TETHRA_E_NAME || why == TETHRA_E_NAME_LONG || why == TETHRA_E_NAME_SIGN;
        const std::string status =
            name && Session->ErrorText ? Session->ErrorText : "ERROR:Cannot create session!";
        DeleteDPlay();
        ShowStatus(status.c_str());
        return;
    }
    RequestedMode = 17;
}
