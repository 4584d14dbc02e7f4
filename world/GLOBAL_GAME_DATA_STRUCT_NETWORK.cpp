// The network lock-step of the game object and its package protocol.
//
// Every peer runs the whole world; the host collects each turn's commands from the clients
// (0x13), merges them behind one another with its own and sends the merged list to all
// (0x15), and every peer executes it at the same due tick. A turn is 3 ticks.
//
// Everything a peer sends is outside input. A package is taken only when its header and
// payload hold exactly the bytes that arrived, and only from the peer that may send it: the
// host takes a client's commands only from the session table's user of the slot the package
// names and only commands of that slot's player; clients take merged turns and session
// tables only from the host; a chat line is named by the slot of the user who sent it.
// Whatever fails a check is ignored without a reply, like a package of another turn.
//
// A host's going. The host merges a turn only once every client has executed the one
// before, so when it dies the survivors differ by at most that one turn: its merged list
// may have reached some of them and not the others. The new host therefore first learns
// each survivor's last turn (0x18, answering its session table) and hands on the latest
// one (0x19) to all, so that whoever lacks it executes it at the same tick as the others;
// only then does the exchange start again at sequence 1. Every peer keeps a copy of the
// last merged turn it has for this. A survivor that cannot be brought into step (which
// the protocol does not allow, but a peer may claim) ends the game for all with the
// network error box's "cannot go on" text. The two packages exist only after a host has
// gone: a game whose host lives sends exactly what it always did.
//
// A late player. A peer whose turn has not come at its due tick waits for it, but not in one
// frame: its frames go on (drawn, the window alive) while the tick waits, and after a second
// the screen says whom it waits for. The host knows: the players whose packages it lacks,
// which it tells the others (0x1A, shown only); a client without that word names the host.
// After 30 s the host goes on without the players it still lacks, as after a departure: the
// session sends them away and the merged turn names them, so they leave every peer's world
// at the same tick. A player who sends every turn, but late, is left behind the same way once
// the host has waited for him 48 s of the last minute: lock-step waits for a slow player, but
// one player may not hold everybody below a fifth of the game's set speed. The host keeps
// that count for itself; the countdown on the screens is the time until whichever rule ends
// the wait. Every departure is told to the player as a message; a host that is gone
// for good is told in the network error box before the game ends.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/QorvanApp.h"
#include "framework/QorvanEndian.h"
#include "framework/QorvanMemory.h"
#include "framework/QorvanOS.h"
#include "world/EndianConvert.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_NET_SESSION.h"
#include "world/L_WORLD_CHECK.h"
#include "world/L_WORLD_HOOKS.h"

namespace {

constexpr u32 HEADER_SIZE = sizeof(SYS_NET_PACKAGE_HEADER);
constexpr u32 TURN_TICKS = 3;
constexpr u32 TIMEOUT_MS = 6000;
constexpr u32 SLOTS = L_NET_SESSION::SLOTS;
constexpr u8 NO_SLOT = L_NET_SESSION::NO_SLOT;

enum ePACKAGE_TYPE : u32 {
    PACKAGE_COMMANDS = 0x13, // a client's commands for a turn
    PACKAGE_CHAT = 0x14,
    PACKAGE_TURN = 0x15,    // the merged commands of a turn
    PACKAGE_SESSION = 0x17, // the session table, from a new host
    // After a fail-over. 0x18 a client to the new host: its last turn's tick in the turn
    // field; payload u32 the new host's user id (whose table it answers), u8 1 when the
    // turn's command package follows, else 0, and that package. 0x19 the new host to all:
    // the tick of the turn the survivors go on from (HAND_ON_GIVE_UP: they cannot) and its
    // command package.
    PACKAGE_RESUME = 0x18,
    PACKAGE_HAND_ON = 0x19,
    // The host to all while it waits for players' turns: u8 the slots it waits for, u16 the
    // seconds until it goes on without them (Turn: the sequence it collects). Shown only.
    PACKAGE_AWAITED = 0x1A,
    PACKAGE_NONE = 0xFFFFFFFF,
};
constexpr u32 HAND_ON_GIVE_UP = 0xFFFFFFFF;
constexpr u8 ALL_SLOTS = (1u << L_NET_SESSION::SLOTS) - 1;
constexpr u32 RESUME_HEAD = 5; // the user id and the flag in front of a 0x18's turn

// Network states. Host: collecting the clients' packages, merged package to be sent, sent
// and waiting for the turn to execute. Client: own package to be sent, waiting for the
// merged package, merged package here and waiting for the turn to execute.
enum eNET_STATE : u16 {
    HOST_COLLECTING = 0,
    CLIENT_WAITING = 1,
    BUILT_TO_SEND = 2,
    TURN_WAITING = 3,
    // After a fail-over: a new host waiting for every survivor's last turn, a client that
    // has told it its own and waits for the turn to go on from.
    HOST_RESUMING = 4,
    CLIENT_RESUMING = 5,
};

// A chat payload: six u32 recipient flags (player slots 0..5), then the text and its zero.
constexpr u32 CHAT_RECIPIENT_BYTES = 4 * SLOTS;
constexpr u8 CHAT_MESSAGE_KIND = 4;
constexpr u16 CHAT_SOUND = 32;
// The network error box's texts: title 479, then 480 + kind (0 "%s has left the game.",
// 1 the host is gone, 2 the game cannot go on); the wait for a turn: who is awaited, and
// how long until the host goes on without them.
constexpr u16 NETWORK_ERROR_TEXT = 480;
constexpr u16 TEXT_AWAITED = 483, TEXT_AWAITED_LIMIT = 484;
// A player who has left is told of as a plain message (a goal's kind) with the chat sound.
constexpr u8 DEPARTURE_MESSAGE_KIND = 0;
constexpr u32 AWAITED_PAYLOAD = 3;

// A received package: its header in host order and its payload (null when empty). Valid
// while the message is.
struct RECEIVED_PACKAGE {
    SYS_NET_PACKAGE_HEADER Header;
    const u8 *Payload;
};

// false for bytes that are no package: shorter than a header, or a payload length other
// than the bytes after the header.
bool ReadPackage(const L_NET_MESSAGE &message, RECEIVED_PACKAGE &package) {
    if (!message.Data || message.Length < HEADER_SIZE)
        return false;
    memcpy(&package.Header, message.Data, HEADER_SIZE);
    EndianConvert_SYS_NET_PACKAGE_HEADER(&package.Header);
    package.Header.Payload = 0;
    if (package.Header.Length != message.Length - HEADER_SIZE)
        return false;
    package.Payload = package.Header.Length ? message.Data + HEADER_SIZE : nullptr;
    return true;
}

// A command payload as a peer may send it: empty (a sender without memory sends none), or
// u16 count and exactly count records, at most maxCount of them, and when player is not
// NO_SLOT every command of that player.
bool CommandPayloadValid(const RECEIVED_PACKAGE &package, u32 maxCount, u8 player) {
    const u32 length = package.Header.Length;
    if (length == 0)
        return true;
    if (length < 2)
        return false;
    const u32 count = QorvanEndian::GetWordLSB(package.Payload);
    if (count > maxCount || length != 2 + count * sizeof(L_COMMAND_POOL_COMMANDO))
        return false;
    if (player != NO_SLOT)
        for (u32 i = 0; i < count; i++)
            if (package.Payload[2 + i * sizeof(L_COMMAND_POOL_COMMANDO)] != player)
                return false;
    return true;
}

// A copy of n bytes in a new block of the framework's allocator, with `extra` zero bytes
// behind them; null without memory.
u8 *CopyPayload(const u8 *bytes, u32 n, u32 extra = 0) {
    u8 *copy = static_cast<u8 *>(QorvanMemory::AllocMemory(n + extra));
    if (!copy)
        return nullptr;
    if (n)
        memcpy(copy, bytes, n);
    memset(copy + n, 0, extra);
    return copy;
}

void FreePayload(GLOBAL_GAME_DATA_STRUCT &game, u32 slot) {
    QorvanMemory::FreeMemory(game.PackagePayload[slot]);
    game.PackagePayload[slot] = nullptr;
}

// A header to keep or send: the fields that mean something, every other byte 0.
SYS_NET_PACKAGE_HEADER NewHeader(u32 type, u32 turn, u8 sender, u32 length) {
    SYS_NET_PACKAGE_HEADER header;
    memset(&header, 0, sizeof header);
    header.Type = type;
    header.Turn = turn;
    header.Sender = sender;
    header.Length = length;
    return header;
}

// The tick of the latest merged turn this peer has: one waiting for its tick, else the
// last it executed.
u32 LatestTurnTick(const GLOBAL_GAME_DATA_STRUCT &game) {
    return game.TurnReady ? game.DueTick : game.DueTick - TURN_TICKS;
}

// Keeps a copy of the merged turn that executes at `tick` (its commands and departures).
void KeepTurn(GLOBAL_GAME_DATA_STRUCT &game, const u8 *payload, u32 length, u32 tick, u8 left) {
    u8 *copy = length ? CopyPayload(payload, length) : nullptr;
    QorvanMemory::FreeMemory(game.LastTurnPayload);
    game.LastTurnPayload = copy;
    game.LastTurnLength = copy ? length : 0;
    game.LastTurnLeft = left;
    // Without memory there is no copy to hand on.
    game.LastTurnTick = copy || !length ? tick : 0;
}

// A merged turn (checked by the caller) becomes the one waiting for its tick.
void TakeMergedTurn(GLOBAL_GAME_DATA_STRUCT &game, const SYS_NET_PACKAGE_HEADER &header, const u8 *payload) {
    if (lpCOMMANDPOOL) {
        if (header.Length)
            lpCOMMANDPOOL->SetTotalCommandData(header, payload);
        else
            lpCOMMANDPOOL->Count = 0; // the host had no memory for its list: an empty turn
    }
    game.TurnLeftSlots = header.Left & ALL_SLOTS;
    KeepTurn(game, payload, header.Length, game.DueTick, game.TurnLeftSlots);
}

bool Gone(const GLOBAL_GAME_DATA_STRUCT &game, u32 slot) { return (game.GoneSlots >> slot) & 1; }

// This peer cannot go on in step with the others: its game ends, and the turn loop shows
// why once the step is over.
void CannotGoOn() { linuxserverdisconnected = 2; }

// The length of `format` with up to two "%s" replaced by first and second, "%%" by '%';
// any other '%' stands as it is. Writes the text (and its zero) to `out` when not null.
// Texts come from the text library, so they are never used as printf formats.
u32 FormatTwo(const char *format, const char *first, const char *second, char *out) {
    const char *args[2] = {first, second};
    u32 used = 0, n = 0;
    auto put = [&](const char *s, u32 len) {
        if (out)
            memcpy(out + n, s, len);
        n += len;
    };
    for (const char *p = format; *p; p++) {
        if (p[0] == '%' && p[1] == 's' && used < 2) {
            put(args[used], static_cast<u32>(strlen(args[used])));
            used++;
            p++;
        } else if (p[0] == '%' && p[1] == '%') {
            put("%", 1);
            p++;
        } else {
            put(p, 1);
        }
    }
    if (out)
        out[n] = 0;
    return n;
}

// The formatted text in a new block of the framework's allocator of the size it needs;
// null without memory.
char *FormatText(const char *format, const char *first, const char *second) {
    const u32 n = FormatTwo(format, first, second, nullptr);
    char *text = static_cast<char *>(QorvanMemory::AllocMemory(n + 1));
    if (text)
        FormatTwo(format, first, second, text);
    return text;
}

// A game text, or the fallback where the text library has none.
const char *TextOr(u16 id, const char *fallback) {
    const char *text = L_HOOK_GetString(id);
    return text[0] ? text : fallback;
}

// The names of the player slots in the mask, ", " between them.
std::string SlotNames(u8 slots) {
    std::string names;
    for (u8 s = 0; s < SLOTS; s++)
        if ((slots >> s) & 1) {
            if (!names.empty())
                names += ", ";
            names += lpNETSESSION ? lpNETSESSION->GetSlotName(s) : "?";
        }
    return names;
}

// The local player reads that the player of the slot has gone, as a message with the chat
// line's sound.
void TellDeparture(u8 slot) {
    if (!lpNETSESSION)
        return;
    char *text =
        FormatText(TextOr(NETWORK_ERROR_TEXT, "%s has left the game."), lpNETSESSION->GetSlotName(slot), "");
    if (!text)
        return;
    L_HOOK_AddMessage(text, DEPARTURE_MESSAGE_KIND);
    L_HOOK_RefreshAllMessages();
    L_HOOK_PlayObject(CHAT_SOUND);
    QorvanMemory::FreeMemory(text);
}

// The user id of the peer whose turns and tables a client takes: the host of the session
// table; while the table names none (the old host has left and the new one's table is not
// here yet), the host the transport knows.
u32 CurrentHost(GLOBAL_GAME_DATA_STRUCT &game) {
    const u32 host = lpNETSESSION ? lpNETSESSION->HostUser() : 0;
    return host ? host : game.Connection->GetHostId();
}

// 0x13 on the host: a client's commands for the turn being collected.
void TakeClientCommands(GLOBAL_GAME_DATA_STRUCT &game, const L_NET_MESSAGE &message,
                        const RECEIVED_PACKAGE &p) {
    const u8 slot = p.Header.Sender;
    // While a new host learns the survivors' turns, the flags count their answers, and a
    // client's commands can only be from before the old host went.
    if (game.NetState == HOST_RESUMING)
        return;
    if (p.Header.Turn != game.TurnSequence || slot >= SLOTS || game.Player[slot].TurnReceived)
        return;
    // Only the user who holds the slot speaks for it, and only for its own player.
    if (!lpNETSESSION || lpNETSESSION->SlotOfUser(message.User) != slot)
        return;
    if (!CommandPayloadValid(p, L_COMMAND_POOL::MAX_LOCAL, slot))
        return;
    const u32 index = GLOBAL_PACKAGE_FROM_SLOT + slot;
    FreePayload(game, index);
    game.Package[index] = p.Header;
    if (p.Header.Length) {
        game.PackagePayload[index] = CopyPayload(p.Payload, p.Header.Length);
        // Without memory the turn goes on without this player's commands.
        if (!game.PackagePayload[index])
            QorvanApp::Abort();
    }
    game.Player[slot].TurnReceived = 1;
}

// 0x14: a chat line, kept in the first free inbox slot when it is for the local player.
void TakeChat(GLOBAL_GAME_DATA_STRUCT &game, const L_NET_MESSAGE &message, const RECEIVED_PACKAGE &p) {
    // The sender is whoever holds the slot of the user it came from, not what it claims.
    const u8 from = lpNETSESSION ? lpNETSESSION->SlotOfUser(message.User) : NO_SLOT;
    if (from == NO_SLOT || p.Header.Length <= CHAT_RECIPIENT_BYTES || game.LocalPlayer >= SLOTS)
        return;
    if (QorvanEndian::GetLongLSB(p.Payload + 4 * game.LocalPlayer) == 0)
        return;
    for (u32 i = GLOBAL_PACKAGE_CHAT_IN; i < GLOBAL_PACKAGE_CHAT_OUT; i++) {
        if (game.PackagePayload[i])
            continue;
        game.Package[i] = p.Header;
        game.Package[i].Sender = from;
        // A zero behind the bytes ends a text that came without one.
        game.PackagePayload[i] = CopyPayload(p.Payload, p.Header.Length, 1);
        if (game.PackagePayload[i])
            game.Package[i].Length = p.Header.Length + 1;
        return;
    }
    // All four slots hold unread lines: this one is dropped.
}

// 0x15 on a client: the merged commands of the turn it waits for.
void TakeTurn(GLOBAL_GAME_DATA_STRUCT &game, const L_NET_MESSAGE &message, const RECEIVED_PACKAGE &p) {
    if (game.NetState != CLIENT_WAITING || message.User != CurrentHost(game) ||
        p.Header.Turn != game.TurnSequence)
        return;
    if (!CommandPayloadValid(p, L_COMMAND_POOL::MAX_MAIN, NO_SLOT) || !lpCOMMANDPOOL)
        return;
    TakeMergedTurn(game, p.Header, p.Payload);
    game.TurnArrived = 1;
    // Whoever the host waited for has sent his part.
    game.Wait.Awaited = 0;
    game.Wait.NoticeSeconds = 0;
}

// 0x1A on a client: whom the host waits for, and how long it will.
void TakeAwaited(GLOBAL_GAME_DATA_STRUCT &game, const L_NET_MESSAGE &message, const RECEIVED_PACKAGE &p) {
    if (message.User != CurrentHost(game) || p.Header.Length != AWAITED_PAYLOAD)
        return;
    const u32 seconds = QorvanEndian::GetWordLSB(p.Payload + 1);
    game.Wait.Awaited = p.Payload[0] & ALL_SLOTS;
    game.Wait.NoticeSeconds =
        seconds < GLOBAL_TURN_WAIT_LIMIT_MS / 1000 ? seconds : GLOBAL_TURN_WAIT_LIMIT_MS / 1000;
    game.Wait.NoticeAt = QorvanOS::Time();
}

// A client's answer to a new host's session table: the tick of its latest turn and, when
// it still has it, that turn's commands.
void SendResume(GLOBAL_GAME_DATA_STRUCT &game, u32 hostUser) {
    const u32 latest = LatestTurnTick(game);
    const bool has = game.LastTurnTick != 0 && game.LastTurnTick == latest;
    const u32 turnLength = has ? game.LastTurnLength : 0;
    u8 *payload = static_cast<u8 *>(QorvanMemory::AllocMemory(RESUME_HEAD + turnLength));
    if (!payload)
        return; // the new host waits for this player until it leaves
    QorvanEndian::PutLongLSB(payload, hostUser);
    payload[4] = has ? 1 : 0;
    if (turnLength)
        memcpy(payload + RESUME_HEAD, game.LastTurnPayload, turnLength);
    SYS_NET_PACKAGE_HEADER header =
        NewHeader(PACKAGE_RESUME, latest, game.LocalPlayer, RESUME_HEAD + turnLength);
    header.Left = has ? game.LastTurnLeft : 0;
    game.SendPackage(header, payload, 1, 1);
    QorvanMemory::FreeMemory(payload);
}

// 0x17 on a client: the session table of a new host. The client tells it its latest turn
// and waits for the turn to go on from; a turn that arrived and waits for its tick stays.
void TakeSessionTable(GLOBAL_GAME_DATA_STRUCT &game, const L_NET_MESSAGE &message,
                      const RECEIVED_PACKAGE &p) {
    if (message.User != CurrentHost(game) || p.Header.Length != L_NET_SESSION::TABLE_SIZE || !lpNETSESSION)
        return;
    if (!lpNETSESSION->SetTable(p.Payload, p.Header.Length))
        return;
    game.TurnSequence = 1;
    game.SendNow = 0;
    game.NetState = CLIENT_RESUMING;
    game.TurnArrived = game.ResendRequest = game.TimeOut = game.InStep = 0;
    SendResume(game, message.User);
}

// 0x18 on a new host: a survivor's latest turn, kept in its slot's package place until
// every survivor has answered.
void TakeResume(GLOBAL_GAME_DATA_STRUCT &game, const L_NET_MESSAGE &message, const RECEIVED_PACKAGE &p) {
    const u8 slot = p.Header.Sender;
    if (game.NetState != HOST_RESUMING || slot >= SLOTS || game.Player[slot].TurnReceived ||
        !game.Player[slot].Active || Gone(game, slot))
        return;
    if (!lpNETSESSION || lpNETSESSION->SlotOfUser(message.User) != slot)
        return;
    if (p.Header.Length < RESUME_HEAD || QorvanEndian::GetLongLSB(p.Payload) != game.Connection->GetOwnId())
        return; // too short, or the answer to another host's table
    const u8 has = p.Payload[4];
    RECEIVED_PACKAGE turn = p;
    turn.Header.Length = p.Header.Length - RESUME_HEAD;
    turn.Payload = turn.Header.Length ? p.Payload + RESUME_HEAD : nullptr;
    if (has > 1 || (!has && turn.Header.Length) ||
        !CommandPayloadValid(turn, L_COMMAND_POOL::MAX_MAIN, NO_SLOT))
        return;
    const u32 index = GLOBAL_PACKAGE_FROM_SLOT + slot;
    FreePayload(game, index);
    game.Package[index] = p.Header;
    game.PackagePayload[index] = CopyPayload(p.Payload, p.Header.Length);
    if (!game.PackagePayload[index])
        game.Package[index].Length = 0; // without memory: as if it had no turn to give
    game.Player[slot].TurnReceived = 1;
}

// The turn the survivors go on from, on a peer whose latest turn is `latest`: taken when
// it is the one after it (and none waits), nothing when it is that one. false when the
// peer cannot get into step with it.
bool TakeHandOn(GLOBAL_GAME_DATA_STRUCT &game, const SYS_NET_PACKAGE_HEADER &header, const u8 *payload) {
    const u32 latest = LatestTurnTick(game);
    if (header.Turn == latest)
        return true;
    if (header.Turn != latest + TURN_TICKS || game.TurnReady || !lpCOMMANDPOOL)
        return false;
    TakeMergedTurn(game, header, payload);
    game.TurnReady = 1;
    return true;
}

// 0x19 on a client: the turn to go on from, then the exchange starts again (once a turn
// that waits for its tick has executed).
void TakeHandOnPackage(GLOBAL_GAME_DATA_STRUCT &game, const L_NET_MESSAGE &message,
                       const RECEIVED_PACKAGE &p) {
    if (game.NetState != CLIENT_RESUMING || message.User != CurrentHost(game))
        return;
    if (p.Header.Turn == HAND_ON_GIVE_UP) {
        CannotGoOn();
        return;
    }
    if (!CommandPayloadValid(p, L_COMMAND_POOL::MAX_MAIN, NO_SLOT))
        return;
    if (!TakeHandOn(game, p.Header, p.Payload)) {
        CannotGoOn();
        return;
    }
    game.TurnSequence = 1;
    if (game.TurnReady) {
        game.NetState = TURN_WAITING;
    } else {
        game.NetState = BUILT_TO_SEND;
        game.SendNow = 1;
    }
}

void TakePackage(GLOBAL_GAME_DATA_STRUCT &game, const L_NET_MESSAGE &message) {
    RECEIVED_PACKAGE p;
    if (!ReadPackage(message, p))
        return;
    const bool host = game.Connection->IsHost() != 0;
    switch (p.Header.Type) {
    case PACKAGE_COMMANDS:
        if (host)
            TakeClientCommands(game, message, p);
        break;
    case PACKAGE_CHAT:
        TakeChat(game, message, p);
        break;
    case PACKAGE_TURN:
        if (!host)
            TakeTurn(game, message, p);
        break;
    case PACKAGE_SESSION:
        if (!host)
            TakeSessionTable(game, message, p);
        break;
    case PACKAGE_RESUME:
        if (host)
            TakeResume(game, message, p);
        break;
    case PACKAGE_HAND_ON:
        if (!host)
            TakeHandOnPackage(game, message, p);
        break;
    case PACKAGE_AWAITED:
        if (!host)
            TakeAwaited(game, message, p);
        break;
    default:
        break;
    }
}

// A user left: its slot is freed and the host stops waiting for it at once. Its player
// drops out of the world only as the merged turn that names the departure executes: each
// peer hears of it at a moment of its own, the turns are the same everywhere.
void UserLeft(GLOBAL_GAME_DATA_STRUCT &game, u32 user) {
    const u8 slot = lpNETSESSION ? lpNETSESSION->SlotOfUser(user) : NO_SLOT;
    if (slot == NO_SLOT)
        return;
    TellDeparture(slot);
    lpNETSESSION->SetSlotUsed(slot, 0);
    lpNETSESSION->SetSlotHost(slot, 0);
    game.GoneSlots |= static_cast<u8>(1u << slot);
    game.Player[slot].TurnReceived = 1;
}

void EndTurnWait(GLOBAL_GAME_DATA_STRUCT &game);

// This peer has become the host: the old host's slot goes, this peer's slot is the host's,
// and the session table goes to everybody. The survivors answer it with their latest turns
// (HOST_RESUMING) before the exchange starts again at sequence 1; a turn that arrived and
// waits for its tick stays.
void BecameHost(GLOBAL_GAME_DATA_STRUCT &game) {
    // What this peer waited until now it waited for the old host. Its wait for the survivors
    // begins now: only that is charged to them and counts towards leaving them behind.
    EndTurnWait(game);
    game.SendNow = game.TurnArrived = game.ResendRequest = game.TimeOut = game.InStep = 0;
    game.NetState = HOST_RESUMING;
    for (u32 s = 0; s < SLOTS; s++) {
        game.Player[s].TurnReceived = 0;
        FreePayload(game, GLOBAL_PACKAGE_FROM_SLOT + s);
        game.Package[GLOBAL_PACKAGE_FROM_SLOT + s].Type = PACKAGE_NONE;
    }
    game.TurnSequence = 1;
    if (!lpNETSESSION)
        return;
    for (u8 s = 0; s < SLOTS; s++)
        if (lpNETSESSION->GetSlotUsed(s) && lpNETSESSION->GetSlotHost(s)) {
            TellDeparture(s);
            lpNETSESSION->SetSlotUsed(s, 0);
            lpNETSESSION->SetSlotHost(s, 0);
            game.GoneSlots |= static_cast<u8>(1u << s);
            game.Player[s].TurnReceived = 1;
            break;
        }
    if (game.LocalPlayer < SLOTS)
        lpNETSESSION->SetSlotHost(game.LocalPlayer, 1);

    FreePayload(game, GLOBAL_PACKAGE_OUTGOING);
    const u32 size = L_NET_SESSION::TABLE_SIZE;
    game.Package[GLOBAL_PACKAGE_OUTGOING] =
        NewHeader(PACKAGE_SESSION, game.TurnSequence, game.LocalPlayer, size);
    u8 *table = static_cast<u8 *>(QorvanMemory::AllocMemory(size));
    if (!table)
        return;
    lpNETSESSION->GetTable(table);
    game.PackagePayload[GLOBAL_PACKAGE_OUTGOING] = table;
    game.SendPackage(game.Package[GLOBAL_PACKAGE_OUTGOING], table, 0, 1);
}

// Every active player other than the local one has sent its package for this turn.
bool AllReceived(const GLOBAL_GAME_DATA_STRUCT &game) {
    for (u32 s = 0; s < SLOTS; s++)
        if (s != game.LocalPlayer && game.Player[s].Active && !Gone(game, s) && !game.Player[s].TurnReceived)
            return false;
    return true;
}

// A new host with every survivor's latest turn: the latest of all is the turn they go on
// from. It goes to everybody, the host takes it too when it lacks it, and the exchange
// starts again; when a survivor is more than that one turn behind, or nobody has the turn
// that one lacks, the game cannot go on, for anybody.
void HandOn(GLOBAL_GAME_DATA_STRUCT &game) {
    const u32 own = LatestTurnTick(game);
    u32 target = own, oldest = own;
    for (u32 s = 0; s < SLOTS; s++)
        if (s != game.LocalPlayer && game.Player[s].Active && !Gone(game, s)) {
            const u32 tick = game.Package[GLOBAL_PACKAGE_FROM_SLOT + s].Turn;
            target = tick > target ? tick : target;
            oldest = tick < oldest ? tick : oldest;
        }
    // The turn at `target`: this peer's copy, or one a survivor sent.
    SYS_NET_PACKAGE_HEADER turn = NewHeader(PACKAGE_HAND_ON, target, game.LocalPlayer, 0);
    const u8 *payload = nullptr;
    bool found = own == target && game.LastTurnTick == target;
    if (found) {
        turn.Length = game.LastTurnLength;
        turn.Left = game.LastTurnLeft;
        payload = game.LastTurnPayload;
    }
    for (u32 s = 0; s < SLOTS && !found; s++) {
        const u32 index = GLOBAL_PACKAGE_FROM_SLOT + s;
        const SYS_NET_PACKAGE_HEADER &report = game.Package[index];
        if (s == game.LocalPlayer || !game.Player[s].Active || Gone(game, s) || report.Turn != target ||
            !game.PackagePayload[index] || report.Length < RESUME_HEAD || game.PackagePayload[index][4] != 1)
            continue;
        found = true;
        turn.Left = report.Left;
        turn.Length = report.Length - RESUME_HEAD;
        payload = turn.Length ? game.PackagePayload[index] + RESUME_HEAD : nullptr;
    }
    const bool needed = oldest < target;
    const bool inStep = oldest + TURN_TICKS >= target && (!needed || found);
    if (!inStep) {
        turn.Turn = HAND_ON_GIVE_UP;
        turn.Length = 0;
        turn.Left = 0;
        payload = nullptr;
    }
    game.SendPackage(turn, payload, 0, 1);
    if (!inStep || !TakeHandOn(game, turn, payload)) {
        CannotGoOn();
        return;
    }
    for (u32 s = 0; s < SLOTS; s++) {
        const u32 index = GLOBAL_PACKAGE_FROM_SLOT + s;
        FreePayload(game, index);
        game.Package[index].Type = PACKAGE_NONE;
        game.Player[s].TurnReceived = 0;
    }
    game.NetState = game.TurnReady ? TURN_WAITING : HOST_COLLECTING;
}

// Send now: the host merges the turn (slots 0..5 in order, its own commands last), a
// client packs its own commands; or a host that wants to stop stops the exchange.
void BuildOutgoing(GLOBAL_GAME_DATA_STRUCT &game) {
    FreePayload(game, GLOBAL_PACKAGE_OUTGOING);
    SYS_NET_PACKAGE_HEADER &out = game.Package[GLOBAL_PACKAGE_OUTGOING];
    u8 *&payload = game.PackagePayload[GLOBAL_PACKAGE_OUTGOING];
    if (!game.Connection->IsHost()) {
        out = NewHeader(PACKAGE_COMMANDS, game.TurnSequence, game.LocalPlayer, 0);
        if (lpCOMMANDPOOL)
            lpCOMMANDPOOL->MoveBufferToPackage(out, payload);
        game.TurnSequence++;
    } else if (GLOBAL_SERVER_QUIT) {
        // The due tick 0 is never reached again: no further turn executes.
        GLOBAL_SERVER_IS_FINISHED = 1;
        game.DueTick = 0;
        out.Type = PACKAGE_NONE;
    } else {
        u8 left = 0;
        for (u32 s = 0; s < SLOTS; s++) {
            const u32 index = GLOBAL_PACKAGE_FROM_SLOT + s;
            // Players whose users have gone leave the world with this turn.
            if (game.Player[s].Active && Gone(game, s))
                left |= static_cast<u8>(1u << s);
            if (s == game.LocalPlayer || !game.Player[s].Active || Gone(game, s) ||
                !game.PackagePayload[index])
                continue;
            if (lpCOMMANDPOOL)
                lpCOMMANDPOOL->AddPackageToCommandData(game.Package[index], game.PackagePayload[index]);
            FreePayload(game, index);
        }
        if (lpCOMMANDPOOL)
            lpCOMMANDPOOL->MoveThisCommandBuffer();
        game.TurnSequence++;
        out = NewHeader(PACKAGE_TURN, game.TurnSequence, game.LocalPlayer, 0);
        out.Left = left;
        game.TurnLeftSlots = left;
        if (lpCOMMANDPOOL)
            lpCOMMANDPOOL->GetTotalCommandPackage(out, payload);
    }
    game.SendNow = 0;
}

// The players the host waits for: active, not gone, other than its own, their package of
// this turn not here.
u8 AwaitedSlots(const GLOBAL_GAME_DATA_STRUCT &game) {
    u8 slots = 0;
    for (u32 s = 0; s < SLOTS; s++)
        if (s != game.LocalPlayer && game.Player[s].Active && !Gone(game, s) && !game.Player[s].TurnReceived)
            slots |= static_cast<u8>(1u << s);
    return slots;
}

// Why the host goes on without a player: he has sent no turn for the silent limit, or his
// turns held the game for the slow limit of the last minute.
enum eLEFT_BEHIND : u8 { LEFT_SILENT, LEFT_SLOW };

// The host goes on without the player of the slot: as if his user had left (the merged turn
// names the departure, so his player leaves every peer's world at the same tick), and the
// session sends him away.
void LeaveBehind(GLOBAL_GAME_DATA_STRUCT &game, u8 slot, eLEFT_BEHIND why) {
    const u32 user = lpNETSESSION ? lpNETSESSION->GetSlotUserId(slot) : 0;
    if (why == LEFT_SILENT)
        fprintf(stderr, "The player in seat %u sent no turn for %u s and is left behind.\n", slot + 1u,
                GLOBAL_TURN_WAIT_LIMIT_MS / 1000);
    else
        fprintf(stderr,
                "The player in seat %u held the game for %u s of the last %u s, below a fifth of its "
                "speed, and is left behind.\n",
                slot + 1u, GLOBAL_TURN_HOLD_LIMIT_MS / 1000, L_NET_TURN_CHARGE::SECONDS);
    if (user && lpNETSESSION->SlotOfUser(user) == slot) {
        UserLeft(game, user);
    } else {
        TellDeparture(slot);
        game.GoneSlots |= static_cast<u8>(1u << slot);
        game.Player[slot].TurnReceived = 1;
    }
    if (user)
        game.Connection->RemoveUser(user);
}

// The screen's two lines of a wait for the players in `slots`; the second only when
// seconds is not 0xFFFFFFFF.
void ShowAwaited(GLOBAL_GAME_DATA_STRUCT &game, u8 slots, u32 seconds) {
    const std::string names = SlotNames(slots);
    char *who = FormatText(TextOr(TEXT_AWAITED, "Waiting for %s."), names.c_str(), "");
    char *when = nullptr;
    if (seconds != 0xFFFFFFFFu) {
        const std::string number = std::to_string(seconds);
        when = FormatText(TextOr(TEXT_AWAITED_LIMIT, "The game goes on without them in %s s."),
                          number.c_str(), "");
    }
    L_HOOK_ShowAwaited(who ? who : "", when ? when : "");
    QorvanMemory::FreeMemory(who);
    QorvanMemory::FreeMemory(when);
    game.Wait.Shown = 1;
}

// The wait at the due tick for a turn that is not here. Shown once it lasts; on the host,
// whoever it waits for is charged with the time, told to the others and, once a limit has
// passed, left behind.
void AwaitTurn(GLOBAL_GAME_DATA_STRUCT &game) {
    GLOBAL_GAME_DATA_STRUCT::TURN_WAIT &w = game.Wait;
    const u32 now = QorvanOS::Time();
    if (!w.Waiting) {
        w.Waiting = 1;
        w.Since = now;
        w.ChargedTo = now;
    }
    const u32 waited = now - w.Since;
    // Nobody reads the flag; the limits below are the host's.
    game.TimeOut = waited >= TIMEOUT_MS ? 1 : 0;
    if (game.Connection->IsHost()) {
        if (game.NetState != HOST_COLLECTING && game.NetState != HOST_RESUMING)
            return;
        const u8 awaited = AwaitedSlots(game);
        if (!awaited)
            return;
        // The time since the host last looked went on the players it still waits for.
        w.Charge.Add(awaited, w.ChargedTo, now);
        w.ChargedTo = now;
        if (waited >= GLOBAL_TURN_WAIT_LIMIT_MS) {
            for (u8 s = 0; s < SLOTS; s++)
                if ((awaited >> s) & 1)
                    LeaveBehind(game, s, LEFT_SILENT);
            return;
        }
        u8 slow = 0;
        u32 slowest = 0; // until the last of them has held the game too long
        for (u8 s = 0; s < SLOTS; s++)
            if ((awaited >> s) & 1) {
                const u32 until = w.Charge.UntilLimit(s, now, GLOBAL_TURN_HOLD_LIMIT_MS);
                if (!until)
                    slow |= static_cast<u8>(1u << s);
                slowest = until > slowest ? until : slowest;
            }
        if (slow) {
            for (u8 s = 0; s < SLOTS; s++)
                if ((slow >> s) & 1)
                    LeaveBehind(game, s, LEFT_SLOW);
            return;
        }
        if (waited < GLOBAL_TURN_WAIT_SHOWN_MS)
            return;
        // The game goes on without them when the last is left behind, by either limit.
        const u32 silent = GLOBAL_TURN_WAIT_LIMIT_MS - waited;
        const u32 seconds = ((silent < slowest ? silent : slowest) + 999) / 1000;
        if (awaited != w.Announced) {
            u8 payload[AWAITED_PAYLOAD];
            payload[0] = awaited;
            QorvanEndian::PutWordLSB(payload + 1, static_cast<u16>(seconds));
            game.SendPackage(NewHeader(PACKAGE_AWAITED, game.TurnSequence, game.LocalPlayer, AWAITED_PAYLOAD),
                             payload, 0, 1);
            w.Announced = awaited;
        }
        ShowAwaited(game, awaited, seconds);
        return;
    }
    if (w.Awaited) {
        // The host has said whom it waits for.
        const u32 gone = (now - w.NoticeAt) / 1000;
        ShowAwaited(game, w.Awaited, w.NoticeSeconds > gone ? w.NoticeSeconds - gone : 0);
    } else if (waited >= 2 * GLOBAL_TURN_WAIT_SHOWN_MS && lpNETSESSION) {
        // No word from the host: it is the one awaited.
        const u8 host = lpNETSESSION->SlotOfUser(CurrentHost(game));
        if (host != NO_SLOT)
            ShowAwaited(game, static_cast<u8>(1u << host), 0xFFFFFFFFu);
    }
}

// The wait is over (or there is none): nothing more is shown of it.
void EndTurnWait(GLOBAL_GAME_DATA_STRUCT &game) {
    GLOBAL_GAME_DATA_STRUCT::TURN_WAIT &w = game.Wait;
    if (w.Shown)
        L_HOOK_ShowAwaited(nullptr, nullptr);
    w.Waiting = w.Shown = w.Announced = 0;
}

void LogTurn(const GLOBAL_GAME_DATA_STRUCT &game) {
    if (GLOBAL_NETWORK_TURN_LOG)
        GLOBAL_NETWORK_TURN_LOG(game.Tick, L_WORLD_Hash().c_str());
}

#ifndef NDEBUG
void LogTurnToStderr(u32 tick, const char *hash) {
    fprintf(stderr, "net turn: tick %u world %s\n", tick, hash);
}
#endif

} // namespace

#ifndef NDEBUG
void (*GLOBAL_NETWORK_TURN_LOG)(u32 tick, const char *hash) = LogTurnToStderr;
#else
void (*GLOBAL_NETWORK_TURN_LOG)(u32 tick, const char *hash) = nullptr;
#endif

namespace {

// The turn loop: network steps (pausing 1 ms, pumping the window's events) until the turn due
// at `due` is here, at most waitMs; with `execute` (the tick has begun) the turn then
// executes. 0 while it has not come, else 1 (it came, or the wait ended with the host's
// going or the window closed).
u32 TurnLoop(GLOBAL_GAME_DATA_STRUCT &game, u32 waitMs, bool execute) {
    const u32 start = QorvanOS::Time();
    u32 done = 1;
    game.NetTickCleared = 0;
    if (!linuxserverdisconnected)
        game.Wait.Told = 0;
    for (;;) {
        GLOBAL_GAME_DATA_NETWORK_THREAD(&game);
        if (game.SendNow)
            BuildOutgoing(game);
        if ((execute ? game.Tick : game.Tick + 1) == game.DueTick) {
            done = 0;
            if (game.TurnReady) {
                done = 1;
                if (execute) {
                    for (u32 s = 0; s < SLOTS; s++)
                        if ((game.TurnLeftSlots >> s) & 1)
                            game.Player[s].Active = 0;
                    game.TurnLeftSlots = 0;
                    if (lpCOMMANDPOOL)
                        lpCOMMANDPOOL->WorkOnAllCommands();
                    LogTurn(game);
                    game.TurnReady = 0;
                    game.DueTick += TURN_TICKS;
                }
            } else {
                AwaitTurn(game);
            }
        }
        QorvanOS::Pause(1);
        if (linuxserverdisconnected || done)
            break;
        // Waiting for the turn: the window stays alive and can be closed, which ends the
        // wait (the program is ending; the turn never executes).
        L_HOOK_PumpInput();
        if (!QorvanApp::AppContinue)
            break;
        if (QorvanOS::Time() - start >= waitMs)
            break; // the frame goes on; the next one waits on
    }
    const bool waiting = !done && !linuxserverdisconnected && QorvanApp::AppContinue;
    if (!waiting) {
        EndTurnWait(game);
        // The time spent waiting is not made up.
        if (execute)
            game.LogicTimer = QorvanOS::Time() + GLOBAL_GAME_DATA_STRUCT::LogicPeriod() / 2;
    }
    // The game cannot go on: the host is gone (1), or after its going this peer cannot be
    // brought into step (2). The player is told, once, before the game ends.
    if (linuxserverdisconnected && !game.Wait.Told) {
        game.Wait.Told = 1;
        GLOBAL_NETWORK_EXCEPTION_HANDLER(linuxserverdisconnected == 2 ? 2 : 1, nullptr);
    }
    char *text;
    u8 from = NO_SLOT;
    while (game.CheckForReceivedGameMessageAndRemove(text, &from)) {
        L_HOOK_AddChatMessage(text, CHAT_MESSAGE_KIND, from);
        L_HOOK_RefreshAllMessages();
        L_HOOK_PlayObject(CHAT_SOUND);
        QorvanMemory::FreeMemory(text);
    }
    return waiting ? 0 : 1;
}

} // namespace

u32 GLOBAL_GAME_DATA_STRUCT::WorkOnNetworkTurn(u32 waitMs) {
    return Connection ? TurnLoop(*this, waitMs, true) : 1;
}

u32 GLOBAL_GAME_DATA_STRUCT::AwaitNetworkTurn(u32 waitMs) {
    if (GameMode != GLOBAL_GAME_MODE_NETWORK || !Connection || Tick + 1 != DueTick)
        return 1;
    return TurnLoop(*this, waitMs, false);
}

void GLOBAL_GAME_DATA_STRUCT::TellDepartedOpponents() {
    const u8 slots = DepartedOpponents();
    for (u8 s = 0; s < SLOTS && lpNETSESSION; s++)
        if ((slots >> s) & 1) {
            const L_NET_MESSAGE left{L_NET_MESSAGE_USER_LEFT, lpNETSESSION->GetSlotUserId(s), nullptr, 0};
            GLOBAL_NETWORK_EXCEPTION_HANDLER(0, &left);
        }
}

u32 GLOBAL_GAME_DATA_STRUCT::SendPackage(const SYS_NET_PACKAGE_HEADER &header, const u8 *payload, u32 toHost,
                                         u32) {
    if (!Connection)
        return 0;
    const u32 length = payload ? header.Length : 0;
    if (length > 0xFFFFFFFFu - HEADER_SIZE)
        return 0;
    u8 *buffer = static_cast<u8 *>(QorvanMemory::AllocMemory(HEADER_SIZE + length));
    if (!buffer)
        return 0;
    // A fresh header: the reserved bytes and the payload slot go out as 0.
    SYS_NET_PACKAGE_HEADER wire = NewHeader(header.Type, header.Turn, header.Sender, length);
    // Only a merged turn names departures.
    if (header.Type == PACKAGE_TURN || header.Type == PACKAGE_RESUME || header.Type == PACKAGE_HAND_ON)
        wire.Left = header.Left & ALL_SLOTS;
    EndianConvert_SYS_NET_PACKAGE_HEADER(&wire);
    memcpy(buffer, &wire, HEADER_SIZE);
    if (length)
        memcpy(buffer + HEADER_SIZE, payload, length);
    const u32 sent = toHost ? Connection->SendMessageToServer(buffer, HEADER_SIZE + length)
                            : Connection->SendMessageToAll(buffer, HEADER_SIZE + length);
    QorvanMemory::FreeMemory(buffer);
    return sent;
}

u32 GLOBAL_GAME_DATA_STRUCT::SendNewGameMessage(const char *text, const u32 recipients[6]) {
    if (PackagePayload[GLOBAL_PACKAGE_CHAT_OUT])
        return 0;
    if (!text)
        text = "";
    const u32 n = static_cast<u32>(strlen(text));
    const u32 size = CHAT_RECIPIENT_BYTES + n + 1;
    u8 *payload = static_cast<u8 *>(QorvanMemory::AllocMemory(size));
    if (!payload)
        return 0;
    for (u32 s = 0; s < SLOTS; s++)
        QorvanEndian::PutLongLSB(payload + 4 * s, recipients ? recipients[s] : 0);
    memcpy(payload + CHAT_RECIPIENT_BYTES, text, n + 1);
    Package[GLOBAL_PACKAGE_CHAT_OUT] = NewHeader(PACKAGE_CHAT, 0, LocalPlayer, size);
    PackagePayload[GLOBAL_PACKAGE_CHAT_OUT] = payload;
    const u32 sent = SendPackage(Package[GLOBAL_PACKAGE_CHAT_OUT], payload, 0, 1);
    FreePayload(*this, GLOBAL_PACKAGE_CHAT_OUT);
    return sent ? 1 : 0;
}

u32 GLOBAL_GAME_DATA_STRUCT::CheckForReceivedGameMessageAndRemove(char *&text, u8 *from) {
    text = nullptr;
    for (u32 i = GLOBAL_PACKAGE_CHAT_IN; i < GLOBAL_PACKAGE_CHAT_OUT; i++) {
        if (Package[i].Type != PACKAGE_CHAT || !PackagePayload[i])
            continue;
        const u8 sender = Package[i].Sender;
        const char *name = lpNETSESSION && sender < SLOTS ? lpNETSESSION->GetSlotName(sender) : "";
        // One line under its speaker's name: a '|' would end it, and what follows would
        // stand as a line of its own.
        std::string line(reinterpret_cast<const char *>(PackagePayload[i] + CHAT_RECIPIENT_BYTES));
        std::replace(line.begin(), line.end(), '|', ' ');
        text = FormatText(L_HOOK_GetGameText(L_GAME_TEXT_NETWORK_MESSAGE_RECEIVE), name, line.c_str());
        FreePayload(*this, i);
        Package[i].Type = PACKAGE_NONE;
        // Without memory this line is lost; the next one may still be shown.
        if (text) {
            if (from)
                *from = sender;
            return 1;
        }
    }
    return 0;
}

u32 GLOBAL_GAME_DATA_NETWORK_THREAD(GLOBAL_GAME_DATA_STRUCT *game) {
    if (!game || !game->Connection)
        return 0;
    GLOBAL_GAME_DATA_STRUCT &g = *game;
    L_NET_TRANSPORT &net = *g.Connection;
    g.InStep = 0;
    g.TimeOut = 0;
    if (net.IsHost()) {
        switch (g.NetState) {
        case HOST_COLLECTING:
            net.WorkOnMessages(GLOBAL_GAME_DATA_MessageCallback);
            if (!AllReceived(g))
                break; // the host waits
            for (u32 s = 0; s < SLOTS; s++)
                g.Player[s].TurnReceived = 0;
            g.NetState = BUILT_TO_SEND;
            g.SendNow = 1;
            break;
        case BUILT_TO_SEND:
            if (g.SendNow)
                break;
            if (g.Package[GLOBAL_PACKAGE_OUTGOING].Type != PACKAGE_NONE) {
                g.SendPackage(g.Package[GLOBAL_PACKAGE_OUTGOING], g.PackagePayload[GLOBAL_PACKAGE_OUTGOING],
                              0, 1);
                KeepTurn(g, g.PackagePayload[GLOBAL_PACKAGE_OUTGOING],
                         g.Package[GLOBAL_PACKAGE_OUTGOING].Length, g.DueTick,
                         g.Package[GLOBAL_PACKAGE_OUTGOING].Left);
            }
            g.TurnReady = 1;
            g.NetState = TURN_WAITING;
            break;
        case TURN_WAITING:
            if (!g.TurnReady)
                g.NetState = HOST_COLLECTING;
            break;
        case HOST_RESUMING:
            net.WorkOnMessages(GLOBAL_GAME_DATA_MessageCallback);
            if (g.NetState == HOST_RESUMING && !linuxserverdisconnected && AllReceived(g))
                HandOn(g);
            break;
        default:
            break;
        }
    } else {
        switch (g.NetState) {
        case BUILT_TO_SEND:
            if (g.SendNow)
                break;
            g.SendPackage(g.Package[GLOBAL_PACKAGE_OUTGOING], g.PackagePayload[GLOBAL_PACKAGE_OUTGOING], 1,
                          1);
            g.NetState = CLIENT_WAITING;
            break;
        case CLIENT_WAITING:
            if (!net.IsThereAnyMessage())
                break;
            g.TurnArrived = 0;
            net.WorkOnMessages(GLOBAL_GAME_DATA_MessageCallback);
            if (net.IsHost())
                break;
            if (g.TurnArrived) {
                g.TurnReady = 1;
                g.NetState = TURN_WAITING;
            }
            break;
        case TURN_WAITING:
            if (g.TurnReady)
                break;
            g.NetState = BUILT_TO_SEND;
            g.SendNow = 1;
            break;
        case CLIENT_RESUMING:
            if (net.IsThereAnyMessage())
                net.WorkOnMessages(GLOBAL_GAME_DATA_MessageCallback);
            break;
        default:
            break;
        }
    }
    g.InStep = 1;
    return 0;
}

u32 GLOBAL_GAME_DATA_MessageCallback(const L_NET_MESSAGE &message) {
    GLOBAL_GAME_DATA_STRUCT &game = GLOBAL_GAME_DATA;
    if (!game.Connection)
        return 1;
    switch (message.Kind) {
    case L_NET_MESSAGE_DATA:
        TakePackage(game, message);
        break;
    case L_NET_MESSAGE_USER_LEFT:
        UserLeft(game, message.User);
        break;
    case L_NET_MESSAGE_SERVER_GONE:
        linuxserverdisconnected = 1;
        break;
    case L_NET_MESSAGE_NEW_HOST:
        BecameHost(game);
        break;
    default:
        break;
    }
    // A package must be sent before anything more is taken.
    return game.SendNow ? 0 : 1;
}

u32 GLOBAL_NETWORK_EXCEPTION_HANDLER(u8 kind, const L_NET_MESSAGE *message) {
    if (kind > 2)
        return 1;
    const char *format = L_HOOK_GetString(static_cast<u16>(NETWORK_ERROR_TEXT + kind));
    // The box keeps its own copy of the text while it is up.
    char *text = nullptr;
    if (kind == 0) {
        // The player who left: the slot that had the user's id (its in-use word may be
        // cleared already).
        u8 slot = NO_SLOT;
        for (u8 s = 0; lpNETSESSION && message && message->User && s < SLOTS && slot == NO_SLOT; s++)
            if (lpNETSESSION->GetSlotUserId(s) == message->User)
                slot = s;
        if (slot == NO_SLOT)
            return 1;
        text = FormatText(format, lpNETSESSION->GetSlotName(slot), "");
    } else {
        text = reinterpret_cast<char *>(
            CopyPayload(reinterpret_cast<const u8 *>(format), u32(strlen(format)), 1));
    }
    if (!text)
        return 1;
    const u32 result = L_HOOK_NetworkErrorBox(text, kind);
    QorvanMemory::FreeMemory(text);
    return result;
}
