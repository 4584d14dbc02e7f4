/*
 * Wraps the tethra library's client and server at handle 0 into the one session object that the
 * lobby and the game use. Construct clears both and sets up a client. CreateSession starts a
 * server and then joins it with a local client, while CreatePlayer on its own joins the host at
 * HostAddress. GetMessage pulls messages from the client first, and on the host from the server.
 * WorkOnMessages feeds them to a callback under the menu's limits and its Admit guard, and keeps
 * game packages that arrive before the game takes over. Failed calls pass through Checked and
 * ErrorLog, which store the matching text from the error table.
 */
#include "game/net/SYS_NET_DPLAY.h"

#include <chrono>

#include "framework/QorvanEndian.h"
#include "framework/QorvanMemory.h"
#include "framework/QorvanOS.h"
#include "framework/QorvanString.h"
#include "game/net/Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT.h"

// Set by Construct; Destruct clears it only while it still points at that object.
SYS_NET_DPLAY *Orsk_Lpnet = nullptr;
u32 (*SYS_NET_DPLAY_StopMessageWork)() = nullptr;

// What a failed library call tells the player: a join that fails says why (a full or
// closed session, no host at that address, no answer in time, a name the session cannot
// take). Results not listed read as the unknown error.
const SYS_NET_DPLAY_ERROR SYS_NET_DPLAY_ERROR_LIST[] = {
    {u32(TETHRA_E_FAILED), "DPlay-Error: The network call failed."},
    {u32(TETHRA_E_NO_OBJECT), "DPlay-Error: There is no network connection."},
    {u32(TETHRA_E_ARGUMENT), "DPlay-Error: Invalid parameter."},
    {u32(TETHRA_E_BUSY), "DPlay-Error: The connection is already in use."},
    {u32(TETHRA_E_CONNECT), "DPlay-Error: No session answers at that address."},
    {u32(TETHRA_E_TIMEOUT), "DPlay-Error: The host did not answer in time."},
    {u32(TETHRA_E_CLOSED), "DPlay-Error: The session takes no more players."},
    {u32(TETHRA_E_FULL), "DPlay-Error: The session is full."},
    {u32(TETHRA_E_GAME), "DPlay-Error: The session is of another game or version."},
    {u32(TETHRA_E_NAME), "DPlay-Error: The player name shows no character."},
    {u32(TETHRA_E_PROTOCOL), "DPlay-Error: The connection ended before the host answered."},
    {u32(TETHRA_E_PORT), "DPlay-Error: The session's port is in use."},
    {u32(TETHRA_E_NAME_TAKEN), "DPlay-Error: A player of that name is in the session already."},
    {u32(TETHRA_E_NAME_LONG), "DPlay-Error: The player name is longer than 24 characters."},
    {u32(TETHRA_E_NAME_SIGN), "DPlay-Error: The player name may not hold a colon or a vertical bar."},
    {u32(TETHRA_E_BARRED), "DPlay-Error: The host sent you away. Try again in a minute."},
    {u32(TETHRA_E_PACED),
     "DPlay-Error: Too many players joined from your address just now. Try again in a moment."},
    {0, "@"}};
// Stops the build if the library's longest name and the seat's character count ever differ.
static_assert(TETHRA_MAX_NAME == Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT::NAME_CHARACTERS,
              "every name the session takes shows whole in a seat, as its refusal says");

namespace {

const char *const GAME_NAME = "Tarvolk";
const char *const GAME_VERSION = "Linux 1.0";
const int SESSION_PORT = 3000;
const int SESSION_PROTOCOL = 2;
const int START_FLAGS = 4;
// Used by ErrorLog for any result that the table does not list.
const char *const UNKNOWN_ERROR = "DPlay-Error: Unknown Error.";

// A framework block holding a copy of text, or null for null text or no memory.
char *CopyText(const char *text) {
    if (!text)
        return nullptr;
    // Copies n + 1 bytes so the terminator comes along: "abc" takes a 4-byte block.
    const u32 n = QorvanString::StringLength(text);
    char *copy = static_cast<char *>(QorvanMemory::AllocMemory(n + 1));
    if (copy)
        QorvanMemory::MemoryCopy(copy, text, static_cast<s32>(n + 1));
    return copy;
}

void DestroyAllClients() {
    // Repeats the destroy of handle 0 for as long as the library answers 1, and stops at the first
    // other answer.
    while (tethra_client_destroy(0) == 1) {
    }
}

void DestroyAllServers() {
    while (tethra_server_destroy(0) == 1) {
    }
}

// The node of list position i, or null.
SYS_LIST_NODE *NodeAt(SYS_LIST &list, u16 i) {
    SYS_LIST_NODE *node = list.first;
    // Walks i links from the head. An i past the end reaches a null node, so the caller gets null;
    // i = 2 in a three-node list gives the third node.
    for (u16 k = 0; node && k < i; k++)
        node = node->next;
    return node;
}

} // namespace

SYS_NET_DPLAY::SYS_NET_DPLAY()
    : HostAddress(nullptr), GameTakesMessages(false), HandedOver(false), SavedGameReceived(false),
      Live(false), EarlyNotices(0) {
    Clear();
}

SYS_NET_DPLAY::~SYS_NET_DPLAY() {
    // Only a Construct not yet undone by Destruct is torn down; a default-built or already
    // destructed object leaves the library alone.
    if (Live)
        Destruct();
}

void SYS_NET_DPLAY::Clear() {
    Unused1 = Unused2 = 0;
    SessionText = nullptr;
    OwnId = 0;
    SessionCount = PlayerCount = 0;
    Sessions.Clear();
    Players.Clear();
    IsHost = 0;
    ErrorFlag = 0;
    ErrorText = nullptr;
    LastResult = 0;
    // 1 equals the library's success value, so an untouched copy reads as no error.
    LastResultCopy = 1;
    InfoText = nullptr;
    MessagesPerWork = MicrosecondsPerWork = 0;
    Admit = nullptr;
    AdmitAimed = nullptr;
    AimedTold.clear();
}

u32 SYS_NET_DPLAY::Construct(void *) {
    Clear();
    Sessions.Construct();
    Players.Construct();
    // Removes every client and server left from earlier before the fresh client is set up.
    DestroyAllClients();
    DestroyAllServers();
    // Only the init's result is kept and checked at the end; the port and protocol settings that
    // follow go unchecked.
    LastResult = tethra_client_init(GAME_NAME, GAME_VERSION);
    tethra_client_port_set(0, SESSION_PORT);
    tethra_client_protocol_set(0, SESSION_PROTOCOL);
    OwnId = 0;
    Orsk_Lpnet = this;
    Live = true;
    return Checked(LastResult);
}

void SYS_NET_DPLAY::Destruct() {
    // Stops the server once and removes every client. The lists free their blocks, then the texts,
    // and the early messages are forgotten.
    tethra_server_destroy(0);
    DestroyAllClients();
    DeleteAllSessions();
    DeleteAllPlayers();
    QorvanMemory::FreeMemory(SessionText);
    QorvanMemory::FreeMemory(ErrorText);
    QorvanMemory::FreeMemory(InfoText);
    EarlyPackages.clear();
    EarlyShares.clear();
    EarlyNotices = 0;
    GameTakesMessages = false;
    HandedOver = false;
    SavedGameReceived = false;
    if (Orsk_Lpnet == this)
        Orsk_Lpnet = nullptr;
    Live = false;
    // Clear comes last and nulls the text pointers that were just freed.
    Clear();
}

// 1 for the library's success; anything else is logged and fails.
u32 SYS_NET_DPLAY::Checked(s32 result) {
    // Every call stores its result, so LastResult holds the latest answer even on success.
    LastResult = result;
    if (result == 1)
        return 1;
    ErrorLog();
    return 0;
}

u32 SYS_NET_DPLAY::CreateSession(const char *sessionName, const char *playerName, u32 maxUsers,
                                 const char *) {
    // Each setup step runs only while the one before it answered 1, and the first failing result
    // reaches Checked. Example: if maxusers_set answers TETHRA_E_ARGUMENT, then session, failover
    // and start are skipped and the invalid-parameter text is stored.
    s32 r = tethra_server_init(GAME_NAME, GAME_VERSION);
    if (r == 1)
        r = tethra_server_port_set(0, SESSION_PORT);
    if (r == 1)
        r = tethra_server_protocol_set(0, SESSION_PROTOCOL);
    if (r == 1)
        r = tethra_server_maxusers_set(0, static_cast<int>(maxUsers));
    if (r == 1)
        r = tethra_server_session_set(0, sessionName);
    if (r == 1)
        r = tethra_server_failover_set(0, 1);
    if (r == 1)
        r = tethra_server_start(0);
    if (!Checked(r))
        return 0;
    // The host reads back the description it has just set, then joins its own server as a client
    // with a null address.
    GetSessionDescription();
    IsHost = 1;
    return CreatePlayer(playerName, nullptr, nullptr, 0, 1);
}

u32 SYS_NET_DPLAY::CreatePlayer(const char *name, void *, void *, u32, u32 host) {
    // The host removes every client before it joins; a joiner removes only client 0.
    if (host)
        DestroyAllClients();
    else
        tethra_client_destroy(0);
    tethra_client_init(GAME_NAME, GAME_VERSION);
    tethra_client_port_set(0, SESSION_PORT);
    tethra_client_address_set(0, host ? nullptr : HostAddress);
    tethra_client_protocol_set(0, SESSION_PROTOCOL);
    tethra_client_name_set(0, name);
    // On a failed start OwnId keeps its old value and 0 is returned.
    if (!Checked(tethra_client_start(0, START_FLAGS)))
        return 0;
    // RemovePlayer, AwaitOwnEcho and SayLastWords need this id to be non-zero.
    OwnId = tethra_client_serverid_get(0);
    return 1;
}

u32 SYS_NET_DPLAY::RemovePlayer(u32 id) {
    // Id 0 is no user: nothing is done and 0 is returned.
    if (id == 0)
        return 0;
    if (IsHost)
        return CheckedGone(tethra_server_disconnect_client(0, id));
    // A client can only remove itself, which it does by stopping its client.
    if (id != OwnId)
        return 0;
    return Checked(tethra_client_stop(0));
}

u32 SYS_NET_DPLAY::BarPlayer(u32 id, u32 ms) {
    if (id == 0 || !IsHost)
        return 0;
    const s32 r = tethra_server_bar_client(0, id, s32(ms));
    // The library refuses a time out of its range with the same answer as a user it does not
    // know: only the latter is the user's departure.
    return ms >= 1 && ms <= BAR_MS_MAX ? CheckedGone(r) : Checked(r);
}

u32 SYS_NET_DPLAY::CheckedGone(s32 result) {
    // A user who has just left (on its own, or dropped by the library) is gone as the host
    // wanted: no error that the lobby would show for the rest of the session.
    if (result == TETHRA_E_ARGUMENT) {
        // The answer is still recorded in LastResult, yet no error text or flag is set.
        LastResult = result;
        return 1;
    }
    return Checked(result);
}

u32 SYS_NET_DPLAY::RemoveThisPlayer() { return RemovePlayer(OwnId); }

u32 SYS_NET_DPLAY::DestroySession() {
    // Leaves as a player first, then removes every client and server, and reports success whatever
    // happened.
    RemoveThisPlayer();
    DestroyAllClients();
    DestroyAllServers();
    return 1;
}

bool SYS_NET_DPLAY::AwaitOwnEcho(const u8 *mark, u32 length, u32 ms) {
    // When not live, or when the send fails, it returns false at once without waiting.
    if (!Live || !SendMessageToPlayer(mark, length, 0, OwnId))
        return false;
    // A real while: it waits for the network, not for the game.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        // The inner loop drains the whole queue and disposes of every message even after the echo
        // is seen. GetMessage still handles system messages, so a host change during the wait
        // still sets IsHost.
        bool back = false;
        while (SYS_NET_MESSAGE *m = GetMessage()) {
            back = back || (m->type == SYS_NET_MESSAGE_DATA && m->user == OwnId);
            tethra_message_dispose(m);
        }
        if (back)
            return true;
        // Pauses between drains instead of spinning.
        QorvanOS::Pause(1);
    }
    return false;
}

void SYS_NET_DPLAY::SayLastWords(u32 ms) {
    // Nothing can be sent before Construct or before joining, when OwnId is 0.
    if (!Live || !OwnId)
        return;
    if (!IsHost) {
        RemoveThisPlayer();
        return;
    }
    // No package of the game's: nobody else hears it, and the game takes no more messages.
    const u8 mark[56] = {};
    AwaitOwnEcho(mark, sizeof mark, ms);
}

// Does nothing and reports success.
u32 SYS_NET_DPLAY::JoinSession(void *, char *) { return 1; }

// Does nothing and reports success.
u32 SYS_NET_DPLAY::EnumSession(u32, u32) { return 1; }

u32 SYS_NET_DPLAY::GetSessionDescription() {
    QorvanMemory::FreeMemory(SessionText);
    // Frees the previous copy first. A null description from the library leaves SessionText null.
    SessionText = CopyText(tethra_client_session_get(0));
    return 1;
}

u32 SYS_NET_DPLAY::SetSessionDescription() {
    // Only the host pushes SessionText; the result goes to LastResult unchecked.
    if (IsHost)
        LastResult = tethra_server_session_set(0, SessionText);
    return 0;
}

u32 SYS_NET_DPLAY::DisableJoining() {
    if (!IsHost)
        return 0;
    // Refreshes SessionText, closes the server to new users, then sets the description again.
    // Either step failing stops with 0 and stores an error text.
    GetSessionDescription();
    if (!Checked(tethra_server_closed_set(0, 1)))
        return 0;
    return Checked(tethra_server_session_set(0, SessionText));
}

u32 SYS_NET_DPLAY::AddNewSession(void *id, char *name) {
    SYS_NET_SESSION_ENTRY *entry =
        static_cast<SYS_NET_SESSION_ENTRY *>(QorvanMemory::AllocMemory(sizeof(SYS_NET_SESSION_ENTRY)));
    if (!entry)
        return 0;
    entry->Id = id;
    entry->Name = name;
    // Keyed by SessionCount, the entry's index. On failure only the entry is freed, and id and
    // name stay the caller's.
    if (!Sessions.AddObject(SessionCount, entry)) {
        QorvanMemory::FreeMemory(entry);
        return 0;
    }
    SessionCount++;
    return 1;
}

u32 SYS_NET_DPLAY::AddNewPlayer(u32 id, char *name) {
    // On failure the name stays the caller's; SYS_NET_DPLAY_SearchPlayer frees it then.
    if (!Players.AddObject(id, name))
        return 0;
    PlayerCount++;
    return 1;
}

void SYS_NET_DPLAY::DeleteAllSessions() {
    for (SYS_LIST_NODE *node = Sessions.first; node; node = node->next) {
        // Entries with null data are skipped. For the others, the id, the name and the entry
        // itself are freed before the list drops its nodes.
        SYS_NET_SESSION_ENTRY *entry = static_cast<SYS_NET_SESSION_ENTRY *>(node->data);
        if (!entry)
            continue;
        QorvanMemory::FreeMemory(entry->Id);
        QorvanMemory::FreeMemory(entry->Name);
        QorvanMemory::FreeMemory(entry);
    }
    Sessions.RemoveAllObjects();
    SessionCount = 0;
}

void SYS_NET_DPLAY::DeleteAllPlayers() {
    for (SYS_LIST_NODE *node = Players.first; node; node = node->next)
        QorvanMemory::FreeMemory(node->data);
    Players.RemoveAllObjects();
    PlayerCount = 0;
}

char *SYS_NET_DPLAY::GetPlayerName(u16 i) {
    SYS_LIST_NODE *node = NodeAt(Players, i);
    return node ? static_cast<char *>(node->data) : nullptr;
}

char *SYS_NET_DPLAY::GetSessionName(u16 i) {
    SYS_LIST_NODE *node = NodeAt(Sessions, i);
    return node && node->data ? static_cast<SYS_NET_SESSION_ENTRY *>(node->data)->Name : nullptr;
}

void *SYS_NET_DPLAY::GetSessionGuid(u16 i) {
    SYS_LIST_NODE *node = NodeAt(Sessions, i);
    return node && node->data ? static_cast<SYS_NET_SESSION_ENTRY *>(node->data)->Id : nullptr;
}

bool SYS_NET_DPLAY::GetRealPlayerName(u32 id, char *&name) {
    // Asks client 0 for the name; the result is false when the library gives none.
    name = const_cast<char *>(tethra_client_name_get(0, id));
    return name != nullptr;
}

bool SYS_NET_DPLAY::GetPlayerAddress(u32 id, std::string &address, bool &left) {
    address.clear();
    left = false;
    if (id == 0)
        return false;
    char buffer[128]; // a numeric address takes 46 bytes at most
    const int r = IsHost ? tethra_server_address_get(0, id, buffer, sizeof buffer)
                         : tethra_client_address_get(0, id, buffer, sizeof buffer);
    // 1 is a present user and 0 one that has left. Any other answer leaves the address empty and
    // returns false.
    if (r != 1 && r != 0)
        return false;
    address = buffer;
    left = r == 0;
    return true;
}

bool SYS_NET_DPLAY::IsPlayerInList(u32 id) {
    // Linear search on the node number, which holds the user id.
    for (SYS_LIST_NODE *node = Players.first; node; node = node->next)
        if (node->number == id)
            return true;
    return false;
}

u32 SYS_NET_DPLAY::EnumPlayers() {
    // Each listed user passes through SYS_NET_DPLAY_SearchPlayer with this object as its context.
    return Checked(tethra_client_enumusers(0, SYS_NET_DPLAY_SearchPlayer, this));
}

namespace {
// Stores the id of each user whose flags have bit 0 set, so the last such user visited wins.
int FindHost(int id, const char *, u32 flags, void *context) {
    if (flags & 1)
        *static_cast<u32 *>(context) = static_cast<u32>(id);
    return 1;
}
} // namespace

u32 SYS_NET_DPLAY::GetHostId() {
    // Stays 0 when not live or when no listed user has bit 0 set.
    u32 host = 0;
    if (Live)
        tethra_client_enumusers(0, FindHost, &host);
    return host;
}

u32 SYS_NET_DPLAY::Send(u32 target, const u8 *data, u32 length) {
    // Unlike Checked, only -1 counts as failure here; any other result is success.
    LastResult = tethra_client_send(0, target, 1, data, length);
    if (LastResult != -1)
        return 1;
    ErrorLog();
    return 0;
}

u32 SYS_NET_DPLAY::SendMessageToAll(const u8 *data, u32 length, u32) {
    return Send(TETHRA_TO_ALL, data, length);
}

u32 SYS_NET_DPLAY::SendMessageToServer(const u8 *data, u32 length, u32) {
    return Send(TETHRA_TO_HOST, data, length);
}

u32 SYS_NET_DPLAY::SendMessageToPlayer(const u8 *data, u32 length, u32, u32 id) {
    return Send(id, data, length);
}

SYS_NET_MESSAGE *SYS_NET_DPLAY::GetMessage() {
    // The host's server queue is read only when the client queue is empty.
    SYS_NET_MESSAGE *message = tethra_client_message_pull(0);
    if (!message && IsHost)
        message = tethra_server_message_pull(0);
    if (!message)
        return nullptr;
    // Non-data messages update this object's state before the caller sees them.
    if (message->type != SYS_NET_MESSAGE_DATA)
        WorkOnSystemMessage(message);
    return message;
}

void SYS_NET_DPLAY::WorkOnSystemMessage(SYS_NET_MESSAGE *message) {
    // Only becoming host is acted on, and IsHost is never lowered here.
    if (message && message->type == SYS_NET_MESSAGE_BECAME_HOST)
        IsHost = 1;
}

namespace {
// The game's package types (its commands, chat, turns, and what follows a new host); the
// lobby's messages have types below them.
constexpr u32 FIRST_GAME_PACKAGE = 0x13, LAST_GAME_PACKAGE = 0x1A;
constexpr u32 PACKAGE_HEADER = 56;

// A 56-byte package header whose payload length (byte 9) is the rest of the message, of a
// type of the game's.
bool IsGamePackage(const u8 *data, u32 length) {
    // Rejects short messages and those whose little-endian length at byte 9 disagrees: a 100-byte
    // message needs 44 there.
    if (!data || length < PACKAGE_HEADER || QorvanEndian::GetLongLSB(data + 9) != length - PACKAGE_HEADER)
        return false;
    const u32 type = QorvanEndian::GetLongLSB(data);
    return type >= FIRST_GAME_PACKAGE && type <= LAST_GAME_PACKAGE;
}
} // namespace

// A game package while the game does not take the messages yet: kept after the hand-over
// (within the limits), dropped before it. true when the message was one.
bool SYS_NET_DPLAY::KeepEarlyPackage(const SYS_NET_MESSAGE *message) {
    // Returns false once the game takes the messages, and for non-data kinds and non-packages;
    // WorkOnMessages then passes them on.
    if (GameTakesMessages || message->type != SYS_NET_MESSAGE_DATA ||
        !IsGamePackage(message->data, message->length))
        return false;
    // Before the hand-over the package is swallowed (true) and not kept.
    if (HandedOver)
        KeepForGame(SYS_NET_MESSAGE_DATA, message->user, message->data, message->length);
    return true;
}

void SYS_NET_DPLAY::KeepForGame(u32 kind, u32 user, const u8 *data, u32 length) {
    if (kind != SYS_NET_MESSAGE_DATA) {
        // Notices count against their own cap of EARLY_NOTICES, not against any user's share.
        if (EarlyNotices >= EARLY_NOTICES)
            return;
        EarlyNotices++;
        EarlyPackages.push_back({kind, user, {}});
        return;
    }
    // The game takes its packages only from the table's players, and what one of them sends
    // takes no other's place: users without a seat, however many, keep nothing.
    if (!IsGamePackage(data, length) ||
        Z_MAIN_MULTIPLAYER_DATA.GetPlayerFromID(user) == Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT::NO_SLOT)
        return;
    // The user's share starts at zero on first use.
    EARLY_SHARE &share = EarlyShares[user];
    // The subtraction cannot overflow. Example: with 512000 of 524288 bytes used, a 12288-byte
    // message fits and a larger one is dropped.
    if (share.Packages >= EARLY_PACKAGES_PER_USER || length > EARLY_BYTES_PER_USER - share.Bytes)
        return;
    share.Packages++;
    share.Bytes += length;
    EarlyPackages.push_back({kind, user, std::vector<u8>(data, data + length)});
}

void SYS_NET_DPLAY::CountAimedMessages() {
    // The library's enumeration fills the map through the lambda, one entry for each user it
    // reports.
    std::map<u32, u32> counts;
    tethra_server_aimed_enum(
        0, [](uint32_t id, uint32_t count, void *c) { (*static_cast<std::map<u32, u32> *>(c))[id] = count; },
        &counts);
    // Users gone are forgotten; one that comes is told of everything it aimed since it came.
    std::map<u32, u32> told;
    for (const auto &user : counts) {
        auto it = AimedTold.find(user.first);
        // A user not told before counts from zero, so its whole count is reported.
        const u32 before = it == AimedTold.end() ? 0 : it->second;
        told[user.first] = user.second;
        // Example: told 5, now 8, gives AdmitAimed 3. An unchanged count and this peer's own
        // messages are never reported.
        if (user.second != before && user.first != OwnId)
            AdmitAimed(user.first, user.second - before);
    }
    // The swap keeps only the users present now, so a user that leaves and comes back starts again
    // from zero.
    AimedTold.swap(told);
}

u32 SYS_NET_DPLAY::WorkOnMessages(void (*callback)(SYS_NET_MESSAGE *)) {
    using Clock = std::chrono::steady_clock;
    if (IsHost && !GameTakesMessages && AdmitAimed)
        CountAimedMessages();
    // The limits apply only before the game takes the messages, and only when either one is set.
    const bool limited = !GameTakesMessages && (MessagesPerWork || MicrosecondsPerWork);
    const Clock::time_point until = Clock::now() + std::chrono::microseconds(MicrosecondsPerWork);
    u32 taken = 0;
    while (SYS_NET_MESSAGE *message = GetMessage()) {
        // Once the game takes the messages Admit is bypassed, and without Admit every message is
        // admitted. A refused message is still disposed of and counted.
        const bool admitted = GameTakesMessages || !Admit || Admit(message);
        // Early packages, whether kept or swallowed, never reach the callback.
        if (admitted && !KeepEarlyPackage(message) && callback)
            callback(message);
        // Every pulled message is disposed of here, so a callback must not keep the pointer.
        tethra_message_dispose(message);
        if (SYS_NET_DPLAY_StopMessageWork && SYS_NET_DPLAY_StopMessageWork())
            break;
        taken++;
        // Example: with MessagesPerWork 10 the loop stops after the tenth message, and the rest
        // waits for the next call.
        if (limited &&
            ((MessagesPerWork && taken >= MessagesPerWork) || (MicrosecondsPerWork && Clock::now() >= until)))
            break;
    }
    return 1;
}

bool SYS_NET_DPLAY::IsThereAnyMessage(u32) {
    // The host's server queue is asked about only on the host.
    return tethra_client_messages_waiting(0) == 1 || (IsHost && tethra_server_messages_waiting(0) == 1);
}

void SYS_NET_DPLAY::ErrorLog() {
    // Keeps the result behind this error apart from LastResult, which later calls overwrite.
    LastResultCopy = LastResult;
    // Scans up to the '@' entry; that entry's result of 0 is never compared.
    for (const SYS_NET_DPLAY_ERROR *e = SYS_NET_DPLAY_ERROR_LIST; e->Text[0] != '@'; e++)
        if (static_cast<s32>(e->Result) == LastResult) {
            SetNewErrorString(e->Text);
            return;
        }
    SetNewErrorString(UNKNOWN_ERROR);
}

void SYS_NET_DPLAY::SetNewErrorString(const char *text) {
    QorvanMemory::FreeMemory(ErrorText);
    ErrorText = nullptr;
    // A null or empty text clears ErrorText but leaves ErrorFlag as it was.
    if (text && text[0]) {
        ErrorText = CopyText(text);
        ErrorFlag = 1;
    }
}

char *SYS_NET_DPLAY::InfoOutput(const char *text) {
    QorvanMemory::FreeMemory(InfoText);
    // A null text leaves InfoText null, and so does a failed copy.
    InfoText = CopyText(text);
    return InfoText;
}

int SYS_NET_DPLAY_SearchPlayer(int id, const char *name, u32, void *context) {
    SYS_NET_DPLAY *net = static_cast<SYS_NET_DPLAY *>(context);
    const u32 user = static_cast<u32>(id);
    // Skips empty names and users already listed by returning 0, so the list never holds one user
    // twice.
    if (!net || !name || !name[0] || net->IsPlayerInList(user))
        return 0;
    char *copy = CopyText(name);
    if (!copy)
        return 0;
    if (!net->AddNewPlayer(user, copy)) {
        QorvanMemory::FreeMemory(copy);
        return 0;
    }
    return 1;
}

// Does nothing and returns 1.
int SYS_NET_DPLAY_SearchSession(const char *, int *, u32, void *) { return 1; }
