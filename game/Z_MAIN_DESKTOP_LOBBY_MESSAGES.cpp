// The lobby's messages, its seats and the start of a network game.
//
// Every message a peer sends is outside input. A message is taken only when its header
// says no more payload than arrived and the payload holds what its type needs; the types
// only the host may send (1, 2, 5, 7, 16..18) are taken only from the user the library
// names as the host; a seat request only for the sender itself, a start's answer only for
// the sender's own seat; a table only whole and within its ranges; a client's chat line
// only when it begins with the sender's own marked name. Whatever fails is dropped without
// an answer, and nothing of it reaches the table, the seats or the chat.
//
// Nobody's flood holds a frame. A frame takes as many messages as the session's limits let
// through, and what they ask for (the table to send, the widgets to refresh) happens once at
// its end. Nor does it fill the others' links: the host's messages go first at every reader,
// so the table goes to everybody at most every Z_MAIN_LOBBY_TABLE_GAP_MS, as it stands then,
// and an ask for it is answered to the asker alone, at most as often: however often he asks,
// he draws a few tables a second of the host's link. A user other than the host that
// sends more than 1000 messages within a second (in the lobby, the saved game's transfer or
// the start's wait; those it aims at another user, which the library relays past the host,
// count too) has the rest of them dropped unread,
// before any other work, and the host sends it away; a speaker says a few lines at once, then
// one every half second (his own quicker line stays in his input, refused with the refusal
// sound, so that his chat shows what everybody's does), while the host's notes of whom it
// removed are always posted. In a full session the host sends away the user who has held no
// seat longest, once it has held none for 20 s: players who take seats get in. A user that
// joins again from the address it left from within a minute (before or after leaving) keeps
// the time it held no seat, so leaving just before the 20 s makes no room for it; as he may be
// another person behind the same address, he still has 15 s to take a seat, but only once in
// a row (one who takes over such a newcomer's time has none). Nobody the host sent away joins
// again from its address within a minute (not even one that left just before the host's word
// reached the library), and a user whose seat the host freed takes none (nor comes back from
// its address) within a minute: the place goes to the players the host wants. In a full
// session a free seat is for a user who waits for one: nobody else moves into it or stands up
// to sit down again meanwhile.
//
// A chat line shows as one line under its speaker's name: a '|' in it would end the line
// and the rest would stand as a line of its own, and a '~' after the name would highlight
// the words as a name is highlighted; in what a speaker says neither shows (the sender's
// own chat shows its line so too).
//
// From the start on (type 5 sent or received) the table belongs to the game: the lobby
// hands every later message to the session, which keeps for the game's queue what the game
// takes (the library's notices, the seated players' game packages) in the order it came, but
// for the start's answers, which the host's start wait counts.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/TEXT_FORMAT.h"
#include "framework/QorvanApp.h"
#include "framework/QorvanEndian.h"
#include "framework/QorvanMemory.h"
#include "framework/QorvanOS.h"
#include "game/MAIN_GAME_SETTING_STRUCT.h"
#include "game/MAIN_GAME_STATE.h"
#include "game/Z_MAIN_CHAT_VIEW.h"
#include "game/Z_MAIN_DESKTOP.h"
#include "game/Z_MAIN_DESKTOP_LOBBY.h"
#include "game/Z_MAIN_TEXT_BUTTON.h"
#include "game/net/SYS_NET_DPLAY.h"
#include "game/net/Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT.h"
#include "ui/GAME_HANDLER.h"
#include "ui/Z_MAIN_INPUT_WINDOW.h"
#include "world/L_WORLD_HOOKS.h"

namespace {

constexpr u32 HEADER = 56;
constexpr u32 TABLE_SIZE = sizeof(Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT);
constexpr u32 SLOTS = Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT::SLOTS;
constexpr u8 NO_SLOT = Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT::NO_SLOT;
// The host waits this long for the start's answers; then the silent are removed.
constexpr u32 START_WAIT_MS = 30000;
// A received chat line is cut here (an honest one is about half as long).
constexpr size_t CHAT_LINE_LIMIT = 255;
// Departures remembered for the game's start.
constexpr size_t DEPARTURES_KEPT = 64;
// Users the lobby keeps a record of (as many as a session of the library may hold).
constexpr size_t LOBBY_PEERS_KEPT = 64;

// The name as the chat prints a speaker: '~' before each character, then "~: ".
std::string Speaker(const char *name) {
    std::string marked;
    for (const char *c = name; c && *c; c++) {
        marked += '~';
        marked += *c;
    }
    return marked + "~: ";
}

// A chat line as the chat view takes it: one line, and the words said (from `said` on,
// after the speaker's marked name) without marks; a line without a speaker (the host's
// notes) keeps its marks.
std::string ShownChatLine(std::string line, size_t said) {
    std::replace(line.begin(), line.end(), '|', ' ');
    if (said > 0 && said < line.size())
        line.erase(std::remove(line.begin() + long(said), line.end(), '~'), line.end());
    return line;
}

} // namespace

void Z_MAIN_PumpWindow() {
    for (int i = 0; i < 64 && QorvanOS::OSUpdate(); i++) {
    }
    MAIN_UpdateInput();
}

void Z_MAIN_DESKTOP_MESSAGE_HANDLER(tethra_message *message) {
    if (lpMAINDESKTOP)
        lpMAINDESKTOP->MessageHandler(message);
}

bool Z_MAIN_DESKTOP_ADMIT(const tethra_message *message) {
    return !lpMAINDESKTOP || message->type != SYS_NET_MESSAGE_DATA ||
           lpMAINDESKTOP->AdmitLobbyMessage(message->user);
}

void Z_MAIN_DESKTOP_ADMIT_AIMED(u32 user, u32 count) {
    if (lpMAINDESKTOP)
        lpMAINDESKTOP->AdmitLobbyMessage(user, count);
}

void Z_MAIN_DESKTOP::SendMessage(u32 type, const u8 *payload, u32 length, u32) {
    SendLobbyMessage(type, payload, length, 0);
}

void Z_MAIN_DESKTOP::SendMessageToUser(u32 user, u32 type, const u8 *payload, u32 length) {
    if (user != 0)
        SendLobbyMessage(type, payload, length, user);
}

void Z_MAIN_DESKTOP::SendLobbyMessage(u32 type, const u8 *payload, u32 length, u32 user) {
    if (!Session)
        return;
    if (!payload)
        length = 0;
    if (length > TETHRA_MAX_MESSAGE - HEADER)
        return;
    u8 *buffer = static_cast<u8 *>(QorvanMemory::AllocMemory(HEADER + length));
    if (!buffer)
        return;
    memset(buffer, 0, HEADER);
    QorvanEndian::PutLongLSB(buffer, type);
    QorvanEndian::PutLongLSB(buffer + 9, length);
    if (length)
        memcpy(buffer + HEADER, payload, length);
    if (user)
        Session->SendMessageToPlayer(buffer, HEADER + length, 0, user);
    else
        Session->SendMessageToAll(buffer, HEADER + length, 0);
    QorvanMemory::FreeMemory(buffer);
}

void Z_MAIN_DESKTOP::SendOrderMessage() { SendMessage(Z_MAIN_MSG_ASK_TABLE, nullptr, 0); }

void Z_MAIN_DESKTOP::SendChoiceMessage(u16 slot) {
    if (!Session)
        return;
    u8 payload[8] = {};
    QorvanEndian::PutLongLSB(payload, Session->OwnId);
    QorvanEndian::PutWordLSB(payload + 4, slot);
    SendMessage(Z_MAIN_MSG_SLOT_REQUEST, payload, sizeof payload);
}

void Z_MAIN_DESKTOP::SendChatMessage() {
    const char *typed = Input && Input->text ? Input->text : "";
    if (typed[0]) {
        // A line the others would not take yet stays in the input, to be sent again.
        if (!Session ||
            !LobbyPeer(Session->OwnId).TakeChatLine(QorvanOS::Time(), Z_MAIN_LOBBY_PEER::CHAT_LINES)) {
            L_HOOK_PlayObject(GAME_HANDLER::SOUND_REFUSED);
            return;
        }
        const std::string speaker = Speaker(GLOBAL_GAME_SETTINGS.PlayerName);
        const std::string line = speaker + typed;
        SendMessage(Z_MAIN_MSG_CHAT, reinterpret_cast<const u8 *>(line.c_str()), u32(line.size() + 1));
        if (Chat)
            Chat->AddText(ShownChatLine(line, speaker.size()).c_str());
    }
    if (Input)
        Input->SetInputString(nullptr);
}

void Z_MAIN_DESKTOP::UpdateMultiplayerData() {
    if (!Session || !Session->IsHost)
        return;
    // Every table goes first at every reader, past the library's pace for what users send:
    // a user who changes it at every frame must not fill the others' links with it.
    TableOwed = 1;
    if (!InMessageWork)
        SendOwedTable();
    UpdateStartButton();
}

void Z_MAIN_DESKTOP::SendOwedTable() {
    if (!Session || !Session->IsHost || TableFrozen) {
        // From the start on the table goes with the start or the transfer's announcement.
        TableOwed = 0;
        TableAskers.clear();
        return;
    }
    if (!TableOwed && TableAskers.empty())
        return; // most frames: nothing to send
    const u32 now = QorvanOS::Time();
    u8 bytes[TABLE_SIZE];
    bool written = false;
    auto table = [&]() -> const u8 * {
        if (!written)
            Z_MAIN_WriteMultiplayerTable(Z_MAIN_MULTIPLAYER_DATA, bytes);
        written = true;
        return bytes;
    };
    if (TableOwed && (TableSentAt == 0 || now - TableSentAt >= Z_MAIN_LOBBY_TABLE_GAP_MS)) {
        SendMessage(Z_MAIN_MSG_TABLE, table(), TABLE_SIZE);
        TableOwed = 0;
        TableSentAt = now ? now : 1;
        // Those who wait for an answer have it with everybody.
        for (u32 user : TableAskers)
            LobbyPeer(user).HadTable(now);
        TableAskers.clear();
    }
    // An ask is answered to the asker alone (the others have the table already), and at most
    // once a gap: one who asks at every frame would otherwise draw a table at every frame, a
    // good part of the host's link. One who asks again within the gap waits for its end and
    // then has the table as it stands.
    for (size_t i = 0; i < TableAskers.size();) {
        Z_MAIN_LOBBY_PEER &peer = LobbyPeer(TableAskers[i]);
        if (!peer.MayHaveTable(now)) {
            i++;
            continue;
        }
        SendMessageToUser(peer.User, Z_MAIN_MSG_TABLE, table(), TABLE_SIZE);
        peer.HadTable(now);
        TableAskers.erase(TableAskers.begin() + long(i));
    }
}

u32 Z_MAIN_DESKTOP::CanStartGame() const {
    if (!Session)
        return 0;
    const Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT &table = Z_MAIN_MULTIPLAYER_DATA;
    u32 used = 0;
    bool hostSeated = false;
    for (u32 s = 0; s < SLOTS; s++) {
        const Z_MAIN_MULTIPLAYER_PLAYER_STRUCT &slot = table.Player[s];
        if (!slot.Used)
            continue;
        // The map has no start for a seat beyond its players.
        if (s >= table.MaxPlayers || !slot.Open)
            return 0;
        used++;
        hostSeated = hostSeated || slot.UserId == Session->OwnId;
    }
    return hostSeated && used >= 2 ? 1 : 0;
}

void Z_MAIN_DESKTOP::SetPlayerSlot(u32 user, u16 n) {
    if (!Session || n >= SLOTS || user == 0)
        return;
    const u32 now = QorvanOS::Time();
    const bool own = user == Session->OwnId;
    if (!own && !LobbyPeer(user).MaySit(now))
        return;
    Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT &table = Z_MAIN_MULTIPLAYER_DATA;
    Z_MAIN_MULTIPLAYER_PLAYER_STRUCT &slot = table.Player[n];
    if (!slot.Used) {
        const bool seated = table.GetPlayerFromID(user) != NO_SLOT;
        if (!own && (seated || !LobbyPeer(user).WaitsForSeat(now)) && SomeoneWaitsForSeat(user, now))
            return;
        for (u32 s = 0; s < SLOTS; s++)
            if (s != n && table.Player[s].Used && table.Player[s].UserId == user)
                FreeSlot(s);
        if (seated && !own)
            LobbyPeer(user).GaveUpSeat(now);
        slot.Used = 1;
        slot.Slot = u8(n);
        slot.UserId = user;
        slot.Host = Session->IsHost && user == Session->OwnId ? 1 : 0;
        char *name = nullptr;
        if (Session->GetRealPlayerName(user, name) && name)
            table.SetName(n, name);
    } else if (slot.UserId == user) {
        FreeSlot(n);
        if (!own)
            LobbyPeer(user).GaveUpSeat(now);
    } else {
        return;
    }
    UpdateMultiplayerData();
    UpdatePlayers();
}

void Z_MAIN_DESKTOP::RemovePlayerFromSlot(u16 n) {
    if (n >= SLOTS)
        return;
    Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT &table = Z_MAIN_MULTIPLAYER_DATA;
    Z_MAIN_MULTIPLAYER_PLAYER_STRUCT &slot = table.Player[n];
    if (!slot.Used)
        return;
    const u32 user = slot.UserId;
    char *known = nullptr;
    if (Session && Session->IsHost && user != Session->OwnId && Session->GetRealPlayerName(user, known) &&
        known) {
        Z_MAIN_LOBBY_PEER &peer = LobbyPeer(user);
        peer.SeatFreed = true;
        peer.SeatFreedAt = QorvanOS::Time();
        Session->BarPlayer(user, Z_MAIN_LOBBY_PEER::SEAT_BAR_MS);
    }
    slot.Used = slot.Host = slot.UserId = 0;
    SayRemoved(slot.Name);
    table.SetName(n, Z_MAIN_LobbyText(TEXT_SLOT_FREE));
    UpdateMultiplayerData();
    UpdatePlayers();
}

void Z_MAIN_DESKTOP::SayRemoved(const char *name) {
    // Every removal is told, however much the host said just before: its notes are not held
    // to the chat's pace (its typed lines are), here or on the clients. One it sends away
    // cannot come back from its address for a minute to be sent away again.
    if (!Session)
        return;
    const std::string line = TEXT_FORMAT::Print(Z_MAIN_LobbyText(TEXT_PLAYER_REMOVED),
                                                {TEXT_FORMAT::Text(name)}, "%s was removed from the game.");
    SendMessage(Z_MAIN_MSG_CHAT, reinterpret_cast<const u8 *>(line.c_str()), u32(line.size() + 1));
    if (Chat)
        Chat->AddText(ShownChatLine(line, 0).c_str());
}

void Z_MAIN_DESKTOP::WorkOnLobbyMessages() {
    if (!Session)
        return;
    InMessageWork = 1;
    Session->WorkOnMessages(Z_MAIN_DESKTOP_MESSAGE_HANDLER);
    InMessageWork = 0;
    const u8 pending = LobbyPending;
    LobbyPending = 0;
    // A table owed since an earlier frame goes once its gap has passed, messages or none.
    SendOwedTable();
    if (pending & Z_MAIN_LOBBY_PENDING_PLAYERS)
        UpdatePlayers();
    if (pending & Z_MAIN_LOBBY_PENDING_MAP)
        UpdateMapNames();
    if (pending & Z_MAIN_LOBBY_PENDING_PARAMETERS)
        UpdateGameParameter();
    if (pending & Z_MAIN_LOBBY_PENDING_START)
        UpdateStartButton();
}

Z_MAIN_LOBBY_PEER &Z_MAIN_DESKTOP::LobbyPeer(u32 user) {
    for (Z_MAIN_LOBBY_PEER &peer : LobbyPeers)
        if (peer.User == user)
            return peer;
    const u32 now = QorvanOS::Time();
    if (LobbyPeers.size() >= LOBBY_PEERS_KEPT) {
        auto oldest = LobbyPeers.begin();
        for (auto p = LobbyPeers.begin(); p != LobbyPeers.end(); ++p)
            if (now - p->LastHeard > now - oldest->LastHeard)
                oldest = p;
        LobbyPeers.erase(oldest);
    }
    LobbyPeers.emplace_back(user, now);
    Z_MAIN_LOBBY_PEER &peer = LobbyPeers.back();
    bool left = false;
    if (!Session || user == Session->OwnId || !Session->GetPlayerAddress(user, peer.Address, left))
        return peer;
    // Also one whose messages come after he left (he said them just before).
    for (const Z_MAIN_LOBBY_PEER &gone : LobbyPeers)
        if (gone.Gone && gone.User < user && !gone.Address.empty() && gone.Address == peer.Address)
            peer.TakeOverLimits(gone, now);
    if (left)
        peer.Leave(now, false);
    return peer;
}

void Z_MAIN_DESKTOP::LobbyPeerLeft(Z_MAIN_LOBBY_PEER &peer, u32 now, bool seated) {
    peer.Leave(now, seated);
    if (peer.Address.empty())
        return;
    for (Z_MAIN_LOBBY_PEER &later : LobbyPeers)
        if (later.User > peer.User && later.Address == peer.Address)
            later.TakeOverLimits(peer, now);
}

void Z_MAIN_DESKTOP::PassOnSeatlessTime(u32 now) {
    Z_MAIN_LOBBY_PEER::PassOnSeatlessTime(LobbyPeers, now, [this](const Z_MAIN_LOBBY_PEER &p) {
        return p.User != Session->OwnId && Session->IsPlayerInList(p.User) &&
               Z_MAIN_MULTIPLAYER_DATA.GetPlayerFromID(p.User) == NO_SLOT;
    });
}

bool Z_MAIN_DESKTOP::AdmitLobbyMessage(u32 user, u32 count) {
    // The host's own messages and, on a client, the host's are not counted: it sends tables
    // and answers as the others need them.
    if (user == 0 || user == Session->OwnId || (!Session->IsHost && user == HostUser))
        return true;
    Z_MAIN_LOBBY_PEER &peer = LobbyPeer(user);
    if (peer.SentAway)
        return false;
    if (peer.CountMessages(QorvanOS::Time(), count))
        return true;
    if (Session->IsHost)
        SendAway(peer, "it flooded the lobby with messages");
    return false;
}

void Z_MAIN_DESKTOP::SendAway(Z_MAIN_LOBBY_PEER &peer, const char *why) {
    peer.SentAway = true;
    const u32 user = peer.User; // the record may move once another is made
    if (!Session->IsHost || user == Session->OwnId)
        return;
    // Barred even when it has just left: the library still knows where it left from.
    Session->BarPlayer(user, Z_MAIN_LOBBY_PEER::SENT_AWAY_BAR_MS);
    // A user who has left is gone already, though the library still names him while his last
    // messages are read.
    std::string address;
    bool left = true;
    char *name = nullptr;
    if (!Session->GetPlayerAddress(user, address, left) || left || !Session->GetRealPlayerName(user, name) ||
        !name)
        return;
    const std::string who = name;
    fprintf(stderr, "%s is removed from the session: %s.\n", who.c_str(), why);
    Session->RemovePlayer(user);
    SayRemoved(who.c_str());
}

bool Z_MAIN_DESKTOP::SomeoneWaitsForSeat(u32 except, u32 now) {
    if (!Session || Session->PlayerCount < SLOTS)
        return false;
    for (SYS_LIST_NODE *node = Session->Players.first; node; node = node->next) {
        const u32 user = node->number;
        if (user == except || user == Session->OwnId ||
            Z_MAIN_MULTIPLAYER_DATA.GetPlayerFromID(user) != NO_SLOT)
            continue;
        if (LobbyPeer(user).WaitsForSeat(now))
            return true;
    }
    return false;
}

void Z_MAIN_DESKTOP::MakeRoom() {
    const u32 now = QorvanOS::Time();
    for (SYS_LIST_NODE *node = Session->Players.first; node; node = node->next) {
        Z_MAIN_LOBBY_PEER &peer = LobbyPeer(node->number);
        if (Z_MAIN_MULTIPLAYER_DATA.GetPlayerFromID(peer.User) != NO_SLOT)
            peer.LastSeated = now;
    }
    PassOnSeatlessTime(now);
    if (Session->PlayerCount < SLOTS)
        return;
    Z_MAIN_LOBBY_PEER *idle = nullptr;
    for (Z_MAIN_LOBBY_PEER &peer : LobbyPeers) {
        if (!Session->IsPlayerInList(peer.User))
            continue;
        // One at a time: the library takes a kick in its next round, and until then the one
        // sent away still fills its place.
        if (peer.SentAway)
            return;
        if (peer.User == Session->OwnId || !peer.Overstays(now))
            continue;
        if (!idle || peer.Seatless(now) > idle->Seatless(now))
            idle = &peer;
    }
    if (idle)
        SendAway(*idle, "it held no seat in a full session");
}

void Z_MAIN_DESKTOP::DistributePositions() {
    // Outside the world's tick: the C library's generator, seeded from the clock.
    const u32 now = QorvanOS::Time();
    QorvanApp::Randomize(s32(now & 0x7FFFFFFF));
    srand(now);
    Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT &table = Z_MAIN_MULTIPLAYER_DATA;
    u8 pool[SLOTS];
    u32 left = table.MaxPlayers < SLOTS ? table.MaxPlayers : SLOTS;
    for (u32 i = 0; i < left; i++)
        pool[i] = u8(i);
    // Each seat in order draws one of the positions still free.
    for (u32 s = 0; s < SLOTS && left; s++) {
        if (!table.Player[s].Used)
            continue;
        const u32 r = u32(rand()) % left;
        table.Player[s].Position = pool[r];
        pool[r] = pool[--left];
    }
}

bool Z_MAIN_DESKTOP::AllAcknowledged() const {
    for (u32 a : Acknowledged)
        if (!a)
            return false;
    return true;
}

void Z_MAIN_DESKTOP::HandOver() {
    TableFrozen = 1;
    if (!Session)
        return;
    Session->HandedOver = true;
    // A departure this peer saw before the start, of a player the start still seats: the
    // game must see it as every other peer's game does.
    for (u32 user : DepartedUsers)
        if (Z_MAIN_MULTIPLAYER_DATA.GetPlayerFromID(user) != NO_SLOT)
            Session->KeepForGame(SYS_NET_MESSAGE_PLAYER_LEFT, user, nullptr, 0);
    DepartedUsers.clear();
}

void Z_MAIN_DESKTOP::StartGame() {
    if (!Session || !Session->IsHost || TableFrozen || !CanStartGame())
        return;
    Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT &table = Z_MAIN_MULTIPLAYER_DATA;
    Session->DisableJoining();
    if (table.Map >= Z_MAIN_LOBBY_SAVED_GAME) {
        // A saved game: the transfer's screen announces it and sends it first. The table is
        // the game's from now on.
        TableFrozen = 1;
        RequestedMode = 18;
        return;
    }
    for (u32 s = 0; s < SLOTS; s++)
        Acknowledged[s] = !table.Player[s].Used || table.Player[s].Host ? 1 : 0;
    if (table.RandomPositions)
        DistributePositions();
    HandOver();
    UpdatePlayers();
    u8 bytes[TABLE_SIZE];
    Z_MAIN_WriteMultiplayerTable(table, bytes);
    SendMessage(Z_MAIN_MSG_START, bytes, TABLE_SIZE);

    // The start's answers; meanwhile the window lives. Of what else arrives the session keeps
    // for the game only the library's notices and the game packages of the players the table
    // seats, each within its share (SYS_NET_DPLAY::KeepForGame); the rest is dropped.
    const u32 deadline = QorvanOS::Time() + START_WAIT_MS;
    while (Session && !AllAcknowledged()) {
        Session->WorkOnMessages(Z_MAIN_DESKTOP_MESSAGE_HANDLER);
        if (AllAcknowledged())
            break;
        Z_MAIN_PumpWindow();
        if (!QorvanApp::AppContinue) {
            // The window was closed: the others hear that the session is gone.
            DeleteDPlay();
            ChosenGameMode = 3;
            KeepRunning = 0;
            return;
        }
        if (s32(QorvanOS::Time() - deadline) >= 0) {
            // Whoever has not answered by now is removed; the game starts without them.
            for (u32 s = 0; s < SLOTS; s++)
                if (!Acknowledged[s]) {
                    fprintf(stderr, "The player in seat %u did not answer the start and is removed.\n",
                            s + 1);
                    Session->RemovePlayer(table.Player[s].UserId);
                    Acknowledged[s] = 1;
                }
            break;
        }
        QorvanOS::Pause(1);
    }
    EnterNetworkGame();
}

void Z_MAIN_DESKTOP::EnterNetworkGame() {
    ChosenGameMode = 2;
    Parameter = 0;
    KeepRunning = 0;
}

void Z_MAIN_DESKTOP::LeaveLobby(const char *why) {
    if (Mode != 17 || !Session || Session->IsHost)
        return;
    if (RequestedMode != 14)
        snprintf(PendingStatus, sizeof PendingStatus, "%s", why);
    RequestedMode = 14;
}

// In the lobby and the transfer a client's host changes only when the library fails over to
// another user, and that means the host it joined has gone. The library may name the new
// host before the old one's departure reaches the lobby (a frame's refresh can read it in
// between): a changed host is that departure, or the client would wait for a host that
// never answers.
bool Z_MAIN_DESKTOP::FollowHost() {
    const u32 known = Session ? Session->GetHostId() : 0;
    if (!known)
        return true;
    const bool same = HostUser == 0 || known == HostUser || Session->IsHost;
    HostUser = known;
    return same;
}

void Z_MAIN_DESKTOP::MessageHandler(tethra_message *m) {
    if (!m || !Session)
        return;
    const bool data = m->type == SYS_NET_MESSAGE_DATA;
    const u32 length = data && m->length >= HEADER ? QorvanEndian::GetLongLSB(m->data + 9) : 0;
    // Shorter than its header says (or than a header): dropped.
    const bool whole = data && m->length >= HEADER && length <= m->length - HEADER;
    if (data && !whole)
        return;
    const u32 type = data ? QorvanEndian::GetLongLSB(m->data) : 0;

    // Once the saved game's transfer has begun, its own decoder takes every message.
    if (TransferStage != Z_MAIN_TRANSFER_NONE) {
        MessageHandlerB(m);
        return;
    }
    if (TableFrozen) {
        if (data && type == Z_MAIN_MSG_STARTED) {
            // A start's answer counts only on the host and only for the sender's own seat.
            const u8 seat = Z_MAIN_MULTIPLAYER_DATA.GetPlayerFromID(m->user);
            if (Session->IsHost && length >= 1 && seat != NO_SLOT && m->data[HEADER] == seat)
                Acknowledged[seat] = 1;
            return;
        }
        if (m->type == SYS_NET_MESSAGE_PLAYER_LEFT && Session->IsHost) {
            // One who leaves has answered.
            const u8 seat = Z_MAIN_MULTIPLAYER_DATA.GetPlayerFromID(m->user);
            if (seat != NO_SLOT)
                Acknowledged[seat] = 1;
        }
        // The session keeps of it what the game takes.
        if (m->type != TETHRA_MSG_JOINED)
            Session->KeepForGame(u32(m->type), m->user, data ? m->data : nullptr, data ? m->length : 0);
        return;
    }

    switch (m->type) {
    case SYS_NET_MESSAGE_DATA:
        LobbyMessage(m->user, type, m->data + HEADER, length);
        break;
    case SYS_NET_MESSAGE_PLAYER_LEFT:
        UserLeft(m->user);
        break;
    case SYS_NET_MESSAGE_SERVER_GONE:
        LeaveLobby(Z_MAIN_WHY_LOST);
        break;
    case SYS_NET_MESSAGE_DISCONNECTED:
        LeaveLobby(Z_MAIN_WHY_REMOVED);
        break;
    case SYS_NET_MESSAGE_BECAME_HOST:
        // The host has vanished and this client took its place: no lobby is left to join.
        if (Mode == 17) {
            if (RequestedMode != 14)
                snprintf(PendingStatus, sizeof PendingStatus, "%s", Z_MAIN_WHY_HOST_LEFT);
            RequestedMode = 14;
        }
        break;
    default:
        break;
    }
}

void Z_MAIN_DESKTOP::LobbyMessage(u32 user, u32 type, const u8 *payload, u32 length) {
    Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT &table = Z_MAIN_MULTIPLAYER_DATA;
    const bool host = Session->IsHost != 0;
    // Whether a message that only the host may send comes from the host as the library knows
    // it. The library is asked only when the sender is not the host as last seen: asking takes
    // its lock, which a flood keeps busy.
    auto fromHost = [&] {
        if (host || user == 0)
            return false;
        if (user != HostUser && !FollowHost()) {
            LeaveLobby(Z_MAIN_WHY_HOST_LEFT);
            return false;
        }
        return user == HostUser;
    };
    const bool lobby = Mode == 17;
    auto refresh = [&]() {
        if (!lobby)
            return;
        UpdatePlayers();
        UpdateMapNames();
        UpdateGameParameter();
        UpdateStartButton();
    };
    switch (type) {
    case Z_MAIN_MSG_CHAT:
        if (lobby)
            ReceiveChat(user, payload, length);
        break;
    case Z_MAIN_MSG_HOST_CLOSED:
        if (fromHost())
            LeaveLobby(Z_MAIN_WHY_CLOSED);
        break;
    case Z_MAIN_MSG_TABLE:
        if (fromHost() && length >= TABLE_SIZE && Z_MAIN_ReadMultiplayerTable(payload, TABLE_SIZE, table))
            refresh();
        break;
    case Z_MAIN_MSG_ASK_TABLE:
        // Answered at a frame's end, once however often the user asked meanwhile: at the end of
        // this one, or of the first after the gap since his last answer.
        if (host && lobby && user != 0 && user != Session->OwnId &&
            std::find(TableAskers.begin(), TableAskers.end(), user) == TableAskers.end())
            TableAskers.push_back(user);
        break;
    case Z_MAIN_MSG_SLOT_REQUEST: {
        if (!host || !lobby || length < 8)
            break;
        // Only for the sender itself, and only into a seat the map has.
        const u32 who = QorvanEndian::GetLongLSB(payload);
        const u16 seat = QorvanEndian::GetWordLSB(payload + 4);
        if (who == user && seat < SLOTS && table.Player[seat].Open)
            SetPlayerSlot(user, seat);
        break;
    }
    case Z_MAIN_MSG_START:
    case Z_MAIN_MSG_TRANSFER: {
        if (!fromHost() || length < TABLE_SIZE || !Z_MAIN_ReadMultiplayerTable(payload, TABLE_SIZE, table))
            break;
        refresh();
        const u8 seat = table.GetPlayerFromID(Session->OwnId);
        if (seat == NO_SLOT) {
            LeaveLobby(Z_MAIN_WHY_STARTED);
        } else if (type == Z_MAIN_MSG_TRANSFER) {
            if (lobby)
                BeginClientTransfer();
        } else {
            HandOver();
            SendMessage(Z_MAIN_MSG_STARTED, &seat, 1);
            EnterNetworkGame();
        }
        break;
    }
    case Z_MAIN_MSG_MAP:
        if (fromHost() && length >= 4) {
            table.Map = QorvanEndian::GetLongLSB(payload);
            if (lobby)
                UpdateMapNames();
        }
        break;
    case Z_MAIN_MSG_RANDOM_POSITIONS:
    case Z_MAIN_MSG_WARE_OPTION: {
        if (!fromHost() || length < 1)
            break;
        const bool wares = type == Z_MAIN_MSG_WARE_OPTION;
        if (payload[0] > (wares ? Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT::MAX_WARE_OPTION : 1))
            break;
        (wares ? table.WareOption : table.RandomPositions) = payload[0];
        if (lobby)
            UpdateGameParameter();
        break;
    }
    default:
        break;
    }
}

void Z_MAIN_DESKTOP::ReceiveChat(u32 user, const u8 *payload, u32 length) {
    // Nobody's lines push the others' out of the view: a speaker has a few lines at once. The
    // host's notes (its lines without a speaker) are not held to that pace, nor counted.
    const bool fromHost = !Session->IsHost && user == HostUser;
    if (!fromHost && !LobbyPeer(user).TakeChatLine(QorvanOS::Time(), Z_MAIN_LOBBY_PEER::CHAT_LINES_HEARD))
        return;
    // The text ends at its first zero or at the payload's end, whichever comes first.
    const u8 *end = static_cast<const u8 *>(memchr(payload, 0, length));
    const size_t text = end ? size_t(end - payload) : length;
    // A client speaks only under its own name; the host's other lines (its removal notes)
    // show as sent.
    size_t said = 0;
    char *name = nullptr;
    if (Session->GetRealPlayerName(user, name) && name) {
        const std::string speaker = Speaker(name);
        if (text >= speaker.size() && memcmp(payload, speaker.data(), speaker.size()) == 0)
            said = speaker.size();
    }
    if (said == 0 && !fromHost)
        return;
    if (fromHost && said > 0 &&
        !LobbyPeer(user).TakeChatLine(QorvanOS::Time(), Z_MAIN_LOBBY_PEER::CHAT_LINES_HEARD))
        return;
    const std::string line(reinterpret_cast<const char *>(payload), std::min(text, CHAT_LINE_LIMIT));
    if (Chat)
        Chat->AddText(ShownChatLine(line, said).c_str());
}

void Z_MAIN_DESKTOP::UserLeft(u32 user) {
    // Who left from where, and when (in the seat he held or not): the host gives the time he
    // held no seat to one who comes back, and everybody the rest of his limits to the next users
    // from his address.
    for (Z_MAIN_LOBBY_PEER &peer : LobbyPeers)
        if (peer.User == user)
            LobbyPeerLeft(peer, QorvanOS::Time(), Z_MAIN_MULTIPLAYER_DATA.GetPlayerFromID(user) != NO_SLOT);
    if (std::find(DepartedUsers.begin(), DepartedUsers.end(), user) == DepartedUsers.end()) {
        if (DepartedUsers.size() >= DEPARTURES_KEPT)
            DepartedUsers.erase(DepartedUsers.begin());
        DepartedUsers.push_back(user);
    }
    if (Mode != 17)
        return;
    if (Session->IsHost) {
        // A leaver's seat is free at once.
        bool freed = false;
        for (u32 s = 0; s < SLOTS; s++)
            if (Z_MAIN_MULTIPLAYER_DATA.Player[s].Used && Z_MAIN_MULTIPLAYER_DATA.Player[s].UserId == user) {
                FreeSlot(s);
                freed = true;
            }
        if (freed) {
            UpdateMultiplayerData();
            UpdatePlayers();
        }
        return;
    }
    if (user == Session->OwnId)
        LeaveLobby(Z_MAIN_WHY_LOST);
    else if (user == HostUser)
        LeaveLobby(Z_MAIN_WHY_HOST_LEFT);
}
