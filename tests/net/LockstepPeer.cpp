#include "LockstepPeer.h"

#include "PipeFrames.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "common/NetPackageBytes.h"
#include "common/TethraTestSupport.h"
#include "framework/OSGeneric.h"
#include "framework/QorvanApp.h"
#include "framework/QorvanEndian.h"
#include "framework/QorvanFile.h"
#include "framework/QorvanMemory.h"
#include "framework/QorvanOS.h"
#include "game/GlobalPrefs.h"
#include "game/net/SYS_NET_DPLAY.h"
#include "game/net/SYS_NET_SESSION_TABLE.h"
#include "game/net/SYS_NET_TRANSPORT.h"
#include "tethra/TethraServer.h"
#include "tethra/tethra.h"
#include "tools/mkdata/MkDefines.h"
#include "tools/mkdata/MkHouses.h"
#include "tools/mkdata/MkMaps.h"
#include "tools/mkdata/MkMissions.h"
#include "tools/mkdata/MkUnits.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_CURSOR.h"
#include "world/L_GLOBALS.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MAPCURSOR.h"
#include "world/L_MAPMODIFY.h"
#include "world/L_MARKING_POOL.h"
#include "world/L_MISSILE_POOL.h"
#include "world/L_MISSION.h"
#include "world/L_NET_SESSION.h"
#include "world/L_ORDER_POOL.h"
#include "world/L_STATISTIC.h"
#include "world/L_STOCK_POOL.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WAYLIST_POOL.h"
#include "world/L_WORLD_CHECK.h"
#include "world/L_WORLD_HOOKS.h"
#include "world/X_PATTERN.h"
#include "world/ai/C_CONSTRUCTION.h"

namespace lockstep {
namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<u8>;

const u32 HEADER = 56;
enum : u32 { LOBBY_START = 5, LOBBY_STARTED = 6 };
enum : u32 { COMMANDS = 0x13, CHAT = 0x14, TURN = 0x15, SESSION = 0x17 };
const int LOBBY_MS = 60000;
// A run that takes longer than this has hung: every peer's wait ends (as if its window
// closed) and the run fails. At least 110 s, 25 ms per tick of every peer for long runs
// (about six times what a tick takes in the sanitizer build on an idle machine).
s64 RunMs(const Script &script) {
    // A driven run hands over between its peers a few times each ms of its own clock.
    const s64 driven = script.driven ? script.drivenMs / 2 : 0;
    return std::max<s64>(110000, static_cast<s64>(script.ticks) * script.peers * 25) + driven;
}
// The network map a game of this many peers plays: the kit's duel for two, its six seats in
// two valleys for more.
u32 NetworkMap(u32 peers) { return peers == 2 ? 1 : 0; }
// The kit's design of network map `map`.
MkMapId MapDesign(u32 map) { return map == 1 ? MK_MAP_DUEL : MK_MAP_TWIN_VALLEYS; }

// The peer running on this thread; what the hooks and the OS object's pause reach.
thread_local Peer *current = nullptr;
thread_local std::function<void()> *currentWait = nullptr;
Clock::time_point runDeadline;
// A driven run's clock (ms), moved by the baton (Baton::PassOn), its end (0: none), and its
// game speed.
bool drivenRun = false;
u32 drivenNow = 0, drivenEnd = 0, drivenFps = 0;

// The clock is the real one, or a driven run's; a pause lets the other peers run (or sleeps a
// moment), and ends every wait once the run has taken too long.
class PeerOS : public OSGeneric {
  public:
    u32 Time() override {
        if (drivenRun)
            return drivenNow;
        return static_cast<u32>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
    }
    void Pause(u32 ms) override {
        if (Clock::now() > runDeadline ||
            (drivenRun && drivenEnd && static_cast<s32>(drivenNow - drivenEnd) >= 0))
            QorvanApp::AppContinue = 0;
        if (!currentWait || !*currentWait) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            return;
        }
        // On a driven clock the pause lasts until the others have let it move by ms.
        const u32 until = drivenNow + ms;
        do
            (*currentWait)();
        while (drivenRun && static_cast<s32>(until - drivenNow) > 0 && QorvanApp::AppContinue);
    }
};
PeerOS peerOS;

// The hooks a headless peer needs: chat lines reach its report, the chat text reads
// "name: line".
void InstallHooks() {
    L_WORLD_HOOKS h = {};
    h.AddMessage = [](const char *text, u8 kind, u8, u8) -> u16 {
        if (current && kind == 4)
            current->report.chat.push_back(text);
        if (current && kind == 0 && strstr(text, " has left the game."))
            current->report.notices.push_back(text);
        return 0;
    };
    h.FramesPerSecond = []() -> u32 { return drivenFps; };
    h.GetGameText = [](u8 n) -> const char * {
        return n == L_GAME_TEXT_NETWORK_MESSAGE_RECEIVE ? "%s: %s" : "";
    };
    // The network error box: its text goes to the report.
    h.GetString = [](u16 n) -> const char * { return n == 482 ? "The network game cannot go on." : ""; };
    h.NetworkErrorBox = [](const char *text, u8) -> u32 {
        if (current)
            current->report.ended = text;
        return 1;
    };
    // The network map's script and its map come from the kit's missions archive.
    h.LoadMission = TarvolkLoadMissionScript;
    L_WORLD_SetHooks(&h);
    L_MAP_OpenMapFile = TarvolkOpenMapFile;
}

// The run's process-wide set-up, undone when it goes.
class RunEnvironment {
  public:
    explicit RunEnvironment(const Script &script)
        : os(QorvanOS::OS), log(GLOBAL_NETWORK_TURN_LOG), hooks(L_WORLD_Hooks), openMap(L_MAP_OpenMapFile) {
        QorvanOS::OS = &peerOS;
        GLOBAL_NETWORK_TURN_LOG = nullptr; // the tests compare the hashes themselves
        InstallHooks();
        runDeadline = Clock::now() + std::chrono::milliseconds(RunMs(script));
        drivenRun = script.driven;
        drivenNow = 1000;
        drivenEnd = script.drivenMs ? drivenNow + script.drivenMs : 0;
        drivenFps = script.driven ? script.fps : 0;
    }
    ~RunEnvironment() {
        drivenRun = false;
        drivenFps = 0;
        L_WORLD_SetHooks(&hooks);
        L_MAP_OpenMapFile = openMap;
        QorvanOS::OS = os;
        GLOBAL_NETWORK_TURN_LOG = log;
        QorvanApp::AppContinue = 1;
    }

  private:
    OSGeneric *os;
    void (*log)(u32, const char *);
    L_WORLD_HOOKS hooks; // a game's own, when the run is part of one
    L_MAP_OPEN_FUNCTION openMap;
};

// The script's generator: xorshift over a seed made of the script's seed, the slot and
// the tick. Never the world's generator.
struct ScriptRandom {
    u32 state;
    ScriptRandom(u32 seed, u32 slot, u32 tick)
        : state((seed * 2654435761u) ^ (slot * 40503u + 1) ^ (tick * 97u)) {
        if (!state)
            state = 1;
        for (int i = 0; i < 4; i++)
            Next();
    }
    u32 Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    u32 Below(u32 n) { return n ? Next() % n : 0; }
    u8 Near(u8 centre, u32 reach) {
        const s32 v =
            static_cast<s32>(centre) + static_cast<s32>(Below(2 * reach + 1)) - static_cast<s32>(reach);
        return static_cast<u8>(std::max(1, std::min(126, v)));
    }
};

Bytes Package(u32 type, u32 turn, u8 sender, const Bytes &payload, s64 length = -1) {
    return NetPackageBytes(type, turn, sender, payload, length);
}

// A command payload of `records` commands of the player setting its distribution cells
// to `value` (count field `count` when given).
Bytes EconomyCommands(u8 player, u32 records, u8 value, s32 count = -1) {
    Bytes b(2);
    QorvanEndian::PutWordLSB(b.data(), static_cast<u16>(count < 0 ? records : static_cast<u32>(count)));
    for (u32 i = 0; i < records; i++) {
        u8 r[18] = {player, L_COMMAND_ECONOMY};
        QorvanEndian::PutLongLSB(r + 2, i % 29);
        QorvanEndian::PutLongLSB(r + 6, i % 27);
        QorvanEndian::PutLongLSB(r + 10, value);
        b.insert(b.end(), r, r + 18);
    }
    return b;
}

std::string Name(u32 index) { return "Peer " + std::to_string(index); }

GLOBAL_GAME_DATA_STRUCT &Game() { return GLOBAL_GAME_DATA; }

bool Due(u32 at) { return static_cast<s32>(QorvanOS::Time() - at) >= 0; }

// The network of a driven run's games: messages between the games of this process, each
// due at a time of the driven clock (its sender's out-delay and its receiver's in-delay after
// it was sent), and taken in that order. The library carries the lobby only: its threads
// deliver in real time, which a driven clock would see as a delay of its own.
class DrivenNet {
  public:
    struct Message {
        u32 at; // the clock when it is due
        u32 kind, user;
        Bytes bytes;
    };
    void SetDelays(u32 user, u32 outMs, u32 inMs) { delays[user] = {outMs, inMs}; }
    void Send(u32 from, u32 to, u32 kind, u32 user, const u8 *d, u32 n) {
        const u32 out = delays[from].first, in = delays[to].second;
        if (out == Script::NEVER || gone.count(to) || (kind == L_NET_MESSAGE_DATA && gone.count(from)))
            return;
        std::deque<Message> &box = inbox[to];
        const u32 at = QorvanOS::Time() + out + in;
        auto place = box.end();
        while (place != box.begin() && static_cast<s32>(at - std::prev(place)->at) < 0)
            --place;
        box.insert(place, {at, kind, user, d ? Bytes(d, d + n) : Bytes()});
    }
    bool Take(u32 user, Message &m) {
        std::deque<Message> &box = inbox[user];
        if (box.empty() || !Due(box.front().at))
            return false;
        m = std::move(box.front());
        box.pop_front();
        return true;
    }
    bool Waiting(u32 user) {
        const std::deque<Message> &box = inbox[user];
        return !box.empty() && Due(box.front().at);
    }
    // The host sends the user away: he hears that the host has gone, the others that he left.
    void Remove(u32 user, const std::vector<u32> &others) {
        Send(0, user, L_NET_MESSAGE_SERVER_GONE, 0, nullptr, 0);
        for (u32 other : others)
            Send(0, other, L_NET_MESSAGE_USER_LEFT, user, nullptr, 0);
        gone.insert(user);
    }
    // The user who runs the session: what a package to the host reaches.
    u32 Host() const { return host; }
    void SetHost(u32 user) { host = user; }
    // The host goes as a killed process does: every survivor hears that it left, and the one
    // of the lowest id then that he runs the session now; packages to the host reach him.
    void HostGoes(const std::vector<u32> &survivors) {
        if (survivors.empty())
            return;
        const u32 old = host;
        gone.insert(old);
        host = *std::min_element(survivors.begin(), survivors.end());
        for (u32 user : survivors)
            Send(0, user, L_NET_MESSAGE_USER_LEFT, old, nullptr, 0);
        Send(0, host, L_NET_MESSAGE_NEW_HOST, host, nullptr, 0);
    }

  private:
    std::map<u32, std::deque<Message>> inbox;
    std::map<u32, std::pair<u32, u32>> delays;
    std::set<u32> gone;
    u32 host = 0;
};
DrivenNet *drivenNet = nullptr;

// A game's connection in a driven run: DrivenNet in place of the library's session, which it
// keeps (and deletes) for the game's end.
class DrivenTransport : public L_NET_TRANSPORT {
  public:
    DrivenTransport(L_NET_TRANSPORT *library, u32 own, u32 host) : library(library), own(own), host(host) {}
    ~DrivenTransport() override { delete library; }
    DrivenTransport(const DrivenTransport &) = delete;
    DrivenTransport &operator=(const DrivenTransport &) = delete;
    L_NET_TRANSPORT *Library() { return library; }

    u32 SendMessageToAll(const u8 *d, u32 n) override {
        for (u32 user : Others())
            drivenNet->Send(own, user, L_NET_MESSAGE_DATA, own, d, n);
        return 1;
    }
    u32 SendMessageToServer(const u8 *d, u32 n) override {
        drivenNet->Send(own, drivenNet->Host(), L_NET_MESSAGE_DATA, own, d, n);
        return 1;
    }
    u32 IsThereAnyMessage() override { return drivenNet->Waiting(own); }
    u32 WorkOnMessages(L_NET_MESSAGE_CALLBACK callback) override {
        DrivenNet::Message m;
        while (drivenNet->Take(own, m)) {
            // Like the session object, it runs the session once it has read that it does.
            if (m.kind == L_NET_MESSAGE_NEW_HOST)
                host = own;
            const L_NET_MESSAGE message = {m.kind, m.user, m.bytes.empty() ? nullptr : m.bytes.data(),
                                           static_cast<u32>(m.bytes.size())};
            if (!callback(message))
                break;
        }
        return 1;
    }
    u32 GetOwnId() override { return own; }
    u32 IsHost() override { return own == host; }
    u32 GetHostId() override { return drivenNet->Host(); }
    u32 RemoveUser(u32 user) override {
        if (own != host)
            return 0;
        std::vector<u32> others = Others();
        others.erase(std::remove(others.begin(), others.end(), user), others.end());
        others.push_back(own);
        drivenNet->Remove(user, others);
        return 1;
    }
    // The host goes (Script::hostLateMs).
    void HostGoes() {
        if (own == host)
            drivenNet->HostGoes(Others());
    }

  private:
    L_NET_TRANSPORT *library;
    const u32 own;
    u32 host; // as this peer knows it

    // The users of the session table other than this peer.
    std::vector<u32> Others() const {
        std::vector<u32> users;
        for (u8 s = 0; lpNETSESSION && s < L_NET_SESSION::SLOTS; s++)
            if (lpNETSESSION->GetSlotUsed(s) && lpNETSESSION->GetSlotUserId(s) != own)
                users.push_back(lpNETSESSION->GetSlotUserId(s));
        return users;
    }
};

SYS_NET_DPLAY *GameSession() {
    L_NET_TRANSPORT *c = Game().Connection;
    if (DrivenTransport *d = dynamic_cast<DrivenTransport *>(c))
        c = d->Library();
    SYS_NET_TRANSPORT *t = static_cast<SYS_NET_TRANSPORT *>(c);
    return t ? t->Session() : nullptr;
}

} // namespace

bool PrepareKitData(const std::string &folder, std::string &why) {
    const char *f = folder.c_str();
    if (!MkDefines_Write(f) || !MkUnits_Write(f) || !MkHouses_Write(f) || !MkMissions_Write(f)) {
        why = "the kit's data could not be written to " + folder;
        return false;
    }
    QorvanFile::SetContentPath((folder + "/").c_str());
    MkDefines_FillTables();
    MkHouses_FillTables();
    MkUnits_FillTables();
    // The language, and with it the missions archive's index the scripts are read through.
    TarvolkPrefs.SetLanguage();
    if (TarvolkPrefs.MissionsCount == 0) {
        why = std::string("the kit's missions archive cannot be read: ") + TarvolkPrefs.ArchiveError();
        return false;
    }
    return true;
}

// --- reports ---

namespace {
void PutU32(std::string &s, u32 v) { s.append(reinterpret_cast<const char *>(&v), 4); }
void PutStr(std::string &s, const std::string &t) {
    PutU32(s, static_cast<u32>(t.size()));
    s += t;
}
struct Reader {
    const std::string &s;
    size_t pos = 0;
    bool ok = true;
    u32 U32() {
        u32 v = 0;
        if (s.size() - pos < 4) {
            ok = false;
            return 0;
        }
        memcpy(&v, s.data() + pos, 4);
        pos += 4;
        return v;
    }
    std::string Str() {
        const u32 n = U32();
        if (!ok || s.size() - pos < n) {
            ok = false;
            return std::string();
        }
        std::string t = s.substr(pos, n);
        pos += n;
        return t;
    }
};
} // namespace

std::string Encode(const Report &r) {
    std::string s;
    PutStr(s, r.name);
    for (u32 v : {r.slot, r.ownId, r.isHost, r.lastTick, r.killed, static_cast<u32>(r.turns.size())})
        PutU32(s, v);
    for (const auto &t : r.turns) {
        PutU32(s, t.first);
        PutStr(s, t.second);
    }
    PutU32(s, static_cast<u32>(r.chat.size()));
    for (const std::string &c : r.chat)
        PutStr(s, c);
    PutStr(s, r.fault);
    PutStr(s, r.ended);
    PutU32(s, r.hostLeftTick);
    PutU32(s, r.lastLeftTick);
    PutU32(s, r.activeAtEnd);
    PutU32(s, static_cast<u32>(r.notices.size()));
    for (const std::string &n : r.notices)
        PutStr(s, n);
    PutU32(s, r.startMs);
    PutU32(s, static_cast<u32>(r.turnMs.size()));
    for (u32 ms : r.turnMs)
        PutU32(s, ms);
    PutU32(s, static_cast<u32>(r.charged.size()));
    for (u32 ms : r.charged)
        PutU32(s, ms);
    return s;
}

bool Decode(const std::string &bytes, Report &r) {
    Reader in{bytes};
    r.name = in.Str();
    r.slot = in.U32();
    r.ownId = in.U32();
    r.isHost = in.U32();
    r.lastTick = in.U32();
    r.killed = in.U32();
    const u32 turns = in.U32();
    for (u32 i = 0; in.ok && i < turns; i++) {
        const u32 tick = in.U32();
        r.turns.emplace_back(tick, in.Str());
    }
    const u32 chats = in.U32();
    for (u32 i = 0; in.ok && i < chats; i++)
        r.chat.push_back(in.Str());
    r.fault = in.Str();
    r.ended = in.Str();
    r.hostLeftTick = in.U32();
    r.lastLeftTick = in.U32();
    r.activeAtEnd = in.U32();
    const u32 notices = in.U32();
    for (u32 i = 0; in.ok && i < notices; i++)
        r.notices.push_back(in.Str());
    r.startMs = in.U32();
    const u32 times = in.U32();
    for (u32 i = 0; in.ok && i < times; i++)
        r.turnMs.push_back(in.U32());
    const u32 charges = in.U32();
    for (u32 i = 0; in.ok && i < charges; i++)
        r.charged.push_back(in.U32());
    return in.ok && in.pos == bytes.size();
}

// --- the world's globals ---

WorldContext::WorldContext()
    : connection(nullptr), payload(), lastTurnPayload(nullptr), lastTurnLength(0), lastTurnTick(0),
      lastTurnLeft(0), goneSlots(0), turnLeftSlots(0), wait(), central(), map(nullptr), units(nullptr),
      houses(nullptr), waylists(nullptr), orders(nullptr), stocks(nullptr), markings(nullptr),
      cursor(nullptr), mapModify(nullptr), statistic(nullptr), commands(nullptr), groups(nullptr),
      missiles(nullptr), mapCursor(nullptr), pattern(nullptr), session(nullptr), serverQuit(0),
      serverFinished(0), disconnected(0), irration(), constructionPlayer(0), randomStackPos(0),
      netObject(nullptr), stopMessageWork(nullptr) {
    memset(&game, 0, sizeof game);
    memset(&lobbyTable, 0, sizeof lobbyTable);
    random.Randomize(1);
    for (QorRandom &r : randomStack)
        r.Randomize(1);
}

void WorldContext::Save() {
    GLOBAL_GAME_DATA_STRUCT &g = GLOBAL_GAME_DATA;
    memcpy(&game, &g.Stored(), sizeof game);
    lobbyTable = Z_MAIN_MULTIPLAYER_DATA;
    connection = g.Connection;
    memcpy(payload, g.PackagePayload, sizeof payload);
    lastTurnPayload = g.LastTurnPayload;
    lastTurnLength = g.LastTurnLength;
    lastTurnTick = g.LastTurnTick;
    lastTurnLeft = g.LastTurnLeft;
    goneSlots = g.GoneSlots;
    turnLeftSlots = g.TurnLeftSlots;
    wait = g.Wait;
    memcpy(central, g.ComputerPlayer, sizeof central);
    map = lpMAP;
    units = lpUNITPOOL;
    houses = lpHOUSEPOOL;
    waylists = lpWAYLISTPOOL;
    orders = lpORDERPOOL;
    stocks = lpSTOCKPOOL;
    markings = lpMARKINGPOOL;
    cursor = lpCURSOR;
    mapModify = lpMAPMODIFY;
    statistic = lpSTATISTIC;
    commands = lpCOMMANDPOOL;
    groups = lpUNITGROUPPOOL;
    missiles = lpMISSILEPOOL;
    mapCursor = lpMAPCURSOR;
    pattern = lpPATTERN;
    session = lpNETSESSION;
    serverQuit = GLOBAL_SERVER_QUIT;
    serverFinished = GLOBAL_SERVER_IS_FINISHED;
    disconnected = linuxserverdisconnected;
    irration = GLOBAL_PLAYER_IRRATION;
    constructionPlayer = C_CONSTRUCTION_Player;
    random = QorvanApp::Random;
    memcpy(randomStack, QorvanApp::RandomStack, sizeof randomStack);
    randomStackPos = QorvanApp::RandomStackPos;
    netObject = Orsk_Lpnet;
    stopMessageWork = SYS_NET_DPLAY_StopMessageWork;
}

void WorldContext::Load() const {
    GLOBAL_GAME_DATA_STRUCT &g = GLOBAL_GAME_DATA;
    memcpy(&g.Stored(), &game, sizeof game);
    Z_MAIN_MULTIPLAYER_DATA = lobbyTable;
    g.Connection = connection;
    memcpy(g.PackagePayload, payload, sizeof payload);
    g.LastTurnPayload = lastTurnPayload;
    g.LastTurnLength = lastTurnLength;
    g.LastTurnTick = lastTurnTick;
    g.LastTurnLeft = lastTurnLeft;
    g.GoneSlots = goneSlots;
    g.TurnLeftSlots = turnLeftSlots;
    g.Wait = wait;
    memcpy(g.ComputerPlayer, central, sizeof central);
    lpMAP = map;
    lpUNITPOOL = units;
    lpHOUSEPOOL = houses;
    lpWAYLISTPOOL = waylists;
    lpORDERPOOL = orders;
    lpSTOCKPOOL = stocks;
    lpMARKINGPOOL = markings;
    lpCURSOR = cursor;
    lpMAPMODIFY = mapModify;
    lpSTATISTIC = statistic;
    lpCOMMANDPOOL = commands;
    lpUNITGROUPPOOL = groups;
    lpMISSILEPOOL = missiles;
    lpMAPCURSOR = mapCursor;
    lpPATTERN = pattern;
    lpNETSESSION = session;
    GLOBAL_SERVER_QUIT = serverQuit;
    GLOBAL_SERVER_IS_FINISHED = serverFinished;
    linuxserverdisconnected = disconnected;
    GLOBAL_PLAYER_IRRATION = irration;
    C_CONSTRUCTION_Player = constructionPlayer;
    QorvanApp::Random = random;
    memcpy(QorvanApp::RandomStack, randomStack, sizeof randomStack);
    QorvanApp::RandomStackPos = randomStackPos;
    Orsk_Lpnet = netObject;
    SYS_NET_DPLAY_StopMessageWork = stopMessageWork;
}

// --- one peer ---

u32 CommandCount(const Script &script, u8 slot, u32 tick) {
    return ScriptRandom(script.seed, slot, tick).Below(4);
}

Peer::Peer(const Script &s, u32 i, int p, std::function<void()> w)
    : script(s), index(i), port(p), wait(std::move(w)) {
    memset(&table, 0, sizeof table);
    report.name = Name(index);
    net = new SYS_NET_DPLAY;
}

Peer::~Peer() { End(); }

void Peer::Fault(const std::string &what) {
    if (report.fault.empty())
        report.fault = Name(index) + ": " + what;
}

void Peer::LobbyMessage(tethra_message *m) {
    Peer *p = current;
    if (!p || m->type != SYS_NET_MESSAGE_DATA || m->length < HEADER)
        return;
    const u32 type = QorvanEndian::GetLongLSB(m->data);
    const u32 length = QorvanEndian::GetLongLSB(m->data + 9);
    if (length != m->length - HEADER)
        return;
    if (type == LOBBY_START && length == sizeof p->table) {
        memcpy(&p->table, m->data + HEADER, sizeof p->table);
        EndianConvert_Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT(&p->table);
        p->lobbyStarted = true;
        // What follows the start belongs to the game, as in the lobby, whose table then
        // seats the players whose packages the session keeps for it.
        Z_MAIN_MULTIPLAYER_DATA = p->table;
        if (p->net)
            p->net->HandedOver = true;
    } else if (type == LOBBY_STARTED && length == 1 && m->data[HEADER] < 6) {
        p->acknowledged |= 1u << m->data[HEADER];
    }
}

void Peer::TakeLobby(SYS_NET_DPLAY *session, const Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT &started) {
    delete net;
    net = session;
    table = started;
    handedOver = true;
}

bool Peer::Lobby() {
    current = this;
    if (!net->Construct(nullptr)) {
        Fault("no session object");
        return false;
    }
    return index == 0 ? HostLobby() : ClientLobby();
}

bool Peer::HostLobby() {
    if (!net->CreateSession("Lockstep", Name(index).c_str(), 6, "1.32Linux Demo")) {
        Fault("cannot create the session");
        return false;
    }
    if (sessionUp)
        sessionUp();
    const auto until = Clock::now() + std::chrono::milliseconds(LOBBY_MS);
    for (;;) {
        net->DeleteAllPlayers();
        net->EnumPlayers();
        if (net->PlayerCount >= script.peers)
            break;
        if (Clock::now() > until) {
            Fault("not every peer joined");
            return false;
        }
        wait();
    }
    // The host in slot 0, the others by their ids.
    std::vector<std::pair<u32, std::string>> users;
    for (SYS_LIST_NODE *n = net->Players.first; n; n = n->next)
        users.emplace_back(n->number, static_cast<char *>(n->data));
    std::sort(users.begin(), users.end(), [&](const auto &a, const auto &b) {
        return (a.first == net->OwnId) != (b.first == net->OwnId) ? a.first == net->OwnId : a.first < b.first;
    });
    for (u32 s = 0; s < 6; s++) {
        Z_MAIN_MULTIPLAYER_PLAYER_STRUCT &slot = table.Player[s];
        slot.Slot = static_cast<u8>(s);
        slot.Open = s < script.peers;
        slot.Position = static_cast<u8>(s);
        if (s >= users.size())
            continue;
        slot.Used = 1;
        slot.Host = s == 0;
        slot.UserId = users[s].first;
        strncpy(slot.Name, users[s].second.c_str(), 24);
    }
    table.Map = NetworkMap(script.peers);
    table.WareOption = 1;
    table.MaxPlayers = static_cast<u8>(script.peers);
    Bytes payload(sizeof table);
    SYS_NET_SESSION_TABLE(table).GetTable(payload.data());
    const Bytes start = Package(LOBBY_START, 0, 0, payload);
    Z_MAIN_MULTIPLAYER_DATA = table;
    net->HandedOver = true;
    if (!net->SendMessageToAll(start.data(), static_cast<u32>(start.size()), 0)) {
        Fault("the start did not go out");
        return false;
    }
    const u32 everybody = ((1u << script.peers) - 1) & ~1u;
    while ((acknowledged & everybody) != everybody) {
        net->WorkOnMessages(LobbyMessage);
        if (Clock::now() > until) {
            Fault("not every start was acknowledged");
            return false;
        }
        wait();
    }
    return true;
}

bool Peer::ClientLobby() {
    address = static_cast<char *>(QorvanMemory::AllocMemory(10));
    strcpy(address, "127.0.0.1");
    net->HostAddress = address;
    const auto until = Clock::now() + std::chrono::milliseconds(LOBBY_MS);
    while (!net->CreatePlayer(Name(index).c_str(), nullptr, nullptr, 0, 0)) {
        if (Clock::now() > until) {
            Fault("cannot join the session");
            return false;
        }
        wait();
    }
    while (!lobbyStarted) {
        net->WorkOnMessages(LobbyMessage);
        if (Clock::now() > until) {
            Fault("the game never started");
            return false;
        }
        if (!lobbyStarted)
            wait();
    }
    u8 own = 0xFF;
    for (u8 s = 0; s < 6; s++)
        if (table.Player[s].Used && table.Player[s].UserId == net->OwnId)
            own = s;
    if (own == 0xFF) {
        Fault("no slot in the lobby");
        return false;
    }
    const Bytes ack = Package(LOBBY_STARTED, 0, 0, Bytes{own});
    if (!net->SendMessageToAll(ack.data(), static_cast<u32>(ack.size()), 0)) {
        Fault("the acknowledgement did not go out");
        return false;
    }
    return true;
}

bool Peer::StartGame() {
    current = this;
    GLOBAL_GAME_DATA_STRUCT &g = Game();
    Z_MAIN_MULTIPLAYER_DATA = table; // a session handed over by the game's lobby too
    session = new SYS_NET_SESSION_TABLE(table);
    lpNETSESSION = session;
    report.ownId = net->OwnId;
    SYS_NET_TRANSPORT *transport = new SYS_NET_TRANSPORT(net);
    net = nullptr; // the game owns it now
    started = true;
    if (!g.InitAllData(GLOBAL_GAME_MODE_NETWORK, 0, transport)) {
        started = false;
        Fault("the network game did not start");
        return false;
    }
    // As the game's start runs a network map: its script seats the lobby's players (this
    // peer's slot the local player) and lays out their towns.
    char name[64];
    snprintf(name, sizeof name, "data/mission/mmission%u.dat", table.Map);
    L_MISSION mission;
    if (!mission.Construct(name, 0)) {
        Fault(std::string("the network map did not load: ") + mission.Error());
        return false;
    }
    if (lpMAP)
        lpMAP->RebuildAllLights();
    report.slot = g.LocalPlayer;
    if (script.driven && drivenNet) {
        const bool last = g.LocalPlayer + 1u == script.peers;
        drivenNet->SetDelays(report.ownId, last ? script.lastOutMs : 0, last ? script.lastInMs : 0);
        drivenNet->SetHost(lpNETSESSION->HostUser());
        g.Connection = new DrivenTransport(g.Connection, report.ownId, lpNETSESSION->HostUser());
    }
    for (u8 s = 0; s < 6; s++) {
        if ((g.Player[s].Active != 0) != (table.Player[s].Used != 0))
            Fault("player " + std::to_string(s) + " is not seated as the lobby has it");
        if (table.Player[s].Used && table.Player[s].UserId == report.ownId && g.LocalPlayer != s)
            Fault("the local player is " + std::to_string(g.LocalPlayer) + ", not the lobby's slot " +
                  std::to_string(s));
    }
    return report.fault.empty();
}

// The script's commands of this peer's player: markings around its town (which its
// constructors and serfs then build), and every other kind with random parameters, many
// of which the command's own checks refuse where it runs.
void Peer::IssueCommands(u32 tick) {
    const u8 me = Game().LocalPlayer;
    ScriptRandom r(script.seed, me, tick);
    const u32 n = r.Below(4);
    const MkMapStart &town = MkMaps_Design(MapDesign(table.Map)).starts[me];
    const u8 tx = static_cast<u8>(town.x), ty = static_cast<u8>(town.y);
    for (u32 i = 0; i < n; i++) {
        const u32 pick = r.Below(100);
        u8 kind;
        u32 p[4] = {0, 0, 0, 0};
        if (pick < 40) {
            kind = L_COMMAND_ADD_MARKING;
            p[0] = r.Near(tx, 12);
            p[1] = r.Near(ty, 12);
            p[2] = 1 + r.Below(4);
            p[3] = r.Below(29);
        } else if (pick < 50) {
            kind = L_COMMAND_REMOVE_MARKING;
            p[0] = r.Near(tx, 12);
            p[1] = r.Near(ty, 12);
        } else if (pick < 65) {
            kind = L_COMMAND_ECONOMY;
            p[0] = r.Below(29);
            p[1] = r.Below(27);
            p[2] = r.Below(256);
        } else if (pick < 70) {
            kind = L_COMMAND_ALLIANCE;
            p[0] = r.Below(script.peers);
            p[1] = r.Below(2);
        } else if (pick < 72) {
            kind = L_COMMAND_DESTROY_HOUSE;
            p[0] = script.peers + r.Below(40);
        } else if (pick < 80) {
            kind = L_COMMAND_SCHOOL_JOB;
            p[0] = r.Below(35);
        } else if (pick < 90) {
            kind = static_cast<u8>(L_COMMAND_WARE_ORDER_UP + r.Below(4));
            p[0] = r.Below(40);
            p[1] = r.Below(4);
        } else if (pick < 95) {
            kind = L_COMMAND_REPAIR;
            p[0] = r.Below(40);
        } else {
            kind = L_COMMAND_GROUP_SEND;
            p[0] = r.Below(20);
            p[1] = r.Near(tx, 20);
            p[2] = r.Near(ty, 20);
            p[3] = r.Below(8);
        }
        if (!lpCOMMANDPOOL->AddNewCommand(me, kind, p[0], p[1], p[2], p[3]))
            Fault("a command was refused at tick " + std::to_string(tick));
    }
}

// After a turn executed at `tick`: the world's hash and check, and (while the players
// stay as this runner's lobby seated them) the order it ran the commands in: slots 0..5
// without the host, then the host's.
void Peer::CheckTurn(u32 tick) {
    // Hashed after every turn unless the script asks for every n-th (and the last).
    const bool hashed =
        script.hashEvery <= 1 || report.turns.size() % script.hashEvery == 0 || tick + 3 > script.ticks;
    report.turns.emplace_back(tick, hashed ? L_WORLD_Hash() : std::string());
    report.turnMs.push_back(QorvanOS::Time());
    // The world check costs as much as the hash: every 30th turn.
    std::string why;
    if (report.turns.size() % 30 == 1 && !L_WORLD_CheckIntegrity(&why))
        Fault("world check after tick " + std::to_string(tick) + ": " + why);
    if (script.killHostAfter || script.leaveAfter || script.closeAfter || script.kill != Script::KILL_NONE ||
        handedOver || report.lastLeftTick)
        return;
    const u32 issued = tick == 6 ? 0 : tick - 3;
    std::vector<u8> expected;
    for (u8 s = 1; s < script.peers; s++)
        expected.insert(expected.end(), CommandCount(script, s, issued), s);
    expected.insert(expected.end(), CommandCount(script, 0, issued), 0);
    for (u32 i = 0; i < expected.size(); i++) {
        const L_COMMAND_POOL_COMMANDO &c = lpCOMMANDPOOL->Main[i];
        if (c.Player != expected[i] || c.Kind != L_COMMAND_EXECUTED) {
            Fault("turn at tick " + std::to_string(tick) + " ran command " + std::to_string(i) +
                  " of player " + std::to_string(c.Player) + ", not " + std::to_string(expected[i]));
            return;
        }
    }
}

// The hostile peer's packages after the turn it executed at `tick` (before its own
// package of the next turn goes out), and two more once that package is out.
void Peer::Hostile(u32 tick) {
    GLOBAL_GAME_DATA_STRUCT &g = Game();
    L_NET_TRANSPORT &t = *g.Connection;
    const u8 me = g.LocalPlayer;
    const u32 turn = g.TurnSequence;
    const u8 other = script.peers > 2 ? 1 : 0;
    auto toHost = [&](const Bytes &b) { t.SendMessageToServer(b.data(), static_cast<u32>(b.size())); };
    auto toAll = [&](const Bytes &b) { t.SendMessageToAll(b.data(), static_cast<u32>(b.size())); };
    if (tick % 3 == 0) {
        toHost(Package(COMMANDS, turn, other, EconomyCommands(other, 3, 201)));        // spoofed slot
        toHost(Package(COMMANDS, turn, me, EconomyCommands(0, 2, 202)));               // another player
        toHost(Package(COMMANDS, turn, me, EconomyCommands(me, 600, 203)));            // a count of 600
        toHost(Package(COMMANDS, turn, me, EconomyCommands(me, 101, 204)));            // above a turn
        toHost(Package(COMMANDS, turn, me, EconomyCommands(me, 1, 205), 2 + 18 + 10)); // wrong length
        toHost(Package(COMMANDS, turn, me, EconomyCommands(me, 1, 206, 3)));           // wrong count
        const Bytes whole = Package(COMMANDS, turn, me, EconomyCommands(me, 1, 210));
        toHost(Bytes(whole.begin(), whole.begin() + 30)); // a torn header
        Bytes merged;
        for (u8 p = 0; p < script.peers; p++) {
            const Bytes c = EconomyCommands(p, 2, 207);
            merged.insert(merged.end(), c.begin() + 2, c.end());
        }
        merged.insert(merged.begin(), {static_cast<u8>(2 * script.peers), 0});
        toAll(Package(TURN, turn + 1, 0, merged)); // not the host
        Bytes table(403);
        for (u32 i = 0; i < 6; i++) {
            QorvanEndian::PutLongLSB(&table[66 * i], 1);
            QorvanEndian::PutLongLSB(&table[66 * i + 4], 1);
            QorvanEndian::PutLongLSB(&table[66 * i + 53], report.ownId);
        }
        toAll(Package(SESSION, 1, me, table)); // not the host
        const char text[] = {'n', 'o', ' ', 'e', 'n', 'd'};
        Bytes chat(24 + sizeof text, 1);
        std::copy(text, text + sizeof text, chat.begin() + 24);
        toAll(Package(CHAT, 0, 0, chat));         // no zero
        toAll(Package(CHAT, 0, 0, Bytes(10, 1))); // too short
    } else {
        // Our package of this turn is out: a second one and one of a later turn.
        toHost(Package(COMMANDS, turn - 1, me, EconomyCommands(me, 2, 208)));
        toHost(Package(COMMANDS, turn + 4, me, EconomyCommands(me, 2, 209)));
    }
}

// The host goes like a killed process, at a moment all survivors agree on: once every
// client has sent its package of the next turn, each has executed this turn and none the
// next, which never comes from this host.
void Peer::KillHost() {
    AwaitClientsTurns();
    report.killed = 1;
    report.lastTick = Game().Tick;
    gone = true;
    if (die)
        die();
}

// The host: until every client's package of the next turn is here.
void Peer::AwaitClientsTurns() {
    GLOBAL_GAME_DATA_STRUCT &g = Game();
    SYS_NET_DPLAY *dp = GameSession();
    u32 missing = 0;
    for (u8 s = 0; s < 6; s++)
        if (s != g.LocalPlayer && g.Player[s].Active)
            missing |= 1u << s;
    const auto until = Clock::now() + std::chrono::milliseconds(LOBBY_MS);
    while (missing && dp && Clock::now() < until) {
        tethra_message *m = dp->GetMessage();
        if (!m) {
            wait();
            continue;
        }
        if (m->type == SYS_NET_MESSAGE_DATA && m->length >= HEADER &&
            QorvanEndian::GetLongLSB(m->data) == COMMANDS &&
            QorvanEndian::GetLongLSB(m->data + 4) == g.TurnSequence && m->data[8] < 6)
            missing &= ~(1u << m->data[8]);
        tethra_message_dispose(m);
    }
    if (missing)
        Fault("the clients' packages of the next turn did not come");
}

// The player's last words, then his window's close as the program takes it, then his
// process gone; a host closes at the moment a killed one goes.
void Peer::CloseWindow() {
    GLOBAL_GAME_DATA_STRUCT &g = Game();
    if (g.Connection->IsHost())
        AwaitClientsTurns();
    const u32 everybody[6] = {1, 1, 1, 1, 1, 1};
    if (!g.SendNewGameMessage(Script::LAST_WORDS, everybody))
        Fault("the last words were not sent");
    static_cast<SYS_NET_TRANSPORT *>(g.Connection)->ProgramEnds();
    report.killed = 1;
    report.lastTick = g.Tick;
    gone = true;
    if (die)
        die();
}

// A driven run's host sends nothing more, and after hostLateMs goes like a killed process.
void Peer::GoLate() {
    GLOBAL_GAME_DATA_STRUCT &g = Game();
    const u32 until = QorvanOS::Time() + script.hostLateMs;
    while (static_cast<s32>(until - QorvanOS::Time()) > 0 && QorvanApp::AppContinue)
        QorvanOS::Pause(1);
    if (DrivenTransport *t = dynamic_cast<DrivenTransport *>(g.Connection))
        t->HostGoes();
    report.killed = 1;
    report.lastTick = g.Tick;
    gone = true;
}

namespace {

// The relay hook of a host whose process the script kills while it relays a merged turn.
u32 relayKillTurn = 0, relayKillIndex = 0;
void KillWhileRelaying(const uint8_t *message, uint32_t length, unsigned index) {
    if (length >= HEADER && QorvanEndian::GetLongLSB(message) == TURN &&
        QorvanEndian::GetLongLSB(message + 4) == relayKillTurn && index == relayKillIndex)
        raise(SIGKILL);
}

} // namespace

void Peer::Play() {
    current = this;
    GLOBAL_GAME_DATA_STRUCT &g = Game();
    const bool killed = index == 0 && script.kill != Script::KILL_NONE;
    if (killed && script.kill == Script::KILL_RELAY) {
        relayKillTurn = script.killTurn;
        relayKillIndex = script.killIndex;
        tethra::RelayToAllHookForTests = KillWhileRelaying;
    }
    bool timerSet = false;
    const u32 firstHost = lpNETSESSION ? lpNETSESSION->HostUser() : 0;
    IssueCommands(0);
    u32 hostileUntil = 0;
    // A driven run's peer runs a tick a logic period (or lastPeriods) after its last ended.
    const u32 periods = g.LocalPlayer + 1u == script.peers ? script.lastPeriods : 1;
    const u32 period = GLOBAL_GAME_DATA_STRUCT::LogicPeriod() * periods;
    u32 nextTick = QorvanOS::Time();
    report.startMs = nextTick;
    while (g.Tick < script.ticks) {
        while (script.driven && static_cast<s32>(nextTick - QorvanOS::Time()) > 0 && QorvanApp::AppContinue)
            QorvanOS::Pause(1);
        const u32 due = g.DueTick;
        if (killed && script.kill == Script::KILL_TIMED && !timerSet && g.Tick >= script.killTick) {
            const u32 delay = script.killDelayUs;
            std::thread([delay] {
                std::this_thread::sleep_for(std::chrono::microseconds(delay));
                raise(SIGKILL);
            }).detach();
            timerSet = true;
        }
        g.WorkOnLogicTick();
        nextTick = QorvanOS::Time() + period;
        if (!QorvanApp::AppContinue) {
            Fault("the time was up at tick " + std::to_string(g.Tick));
            break;
        }
        if (!report.hostLeftTick && lpNETSESSION && lpNETSESSION->HostUser() != firstHost)
            report.hostLeftTick = g.Tick;
        if (!report.lastLeftTick && !g.Player[script.peers - 1].Active)
            report.lastLeftTick = g.Tick;
        if (linuxserverdisconnected == 2 && !report.ended.empty())
            break; // the game could not go on, and the player was told
        if (linuxserverdisconnected) {
            Fault("the session ended at tick " + std::to_string(g.Tick));
            break;
        }
        const bool hostile = script.hostile && g.LocalPlayer + 1u == script.peers && (g.Tick / 3) % 50 == 10;
        if (hostileUntil == g.Tick)
            Hostile(g.Tick);
        if (g.DueTick == due)
            continue;
        // A turn executed at this tick.
        CheckTurn(g.Tick);
        if (report.charged.empty() && index != 0 && g.Connection->IsHost()) {
            // Its first turn as host: what it has charged each player by now.
            for (u8 s = 0; s < 6; s++)
                report.charged.push_back(g.Wait.Charge.Within(s, QorvanOS::Time()));
        }
        if (script.closeAfter && g.LocalPlayer == script.closer && g.Tick >= script.closeAfter) {
            CloseWindow();
            return;
        }
        if (script.killHostAfter && index == 0 && g.Tick >= script.killHostAfter) {
            if (script.driven)
                GoLate();
            else
                KillHost();
            return;
        }
        if (script.leaveAfter && g.LocalPlayer + 1u == script.peers && g.Tick == script.leaveAfter) {
            report.lastTick = g.Tick;
            End();
            gone = true;
            return;
        }
        IssueCommands(g.Tick);
        if (hostile) {
            Hostile(g.Tick);
            hostileUntil = g.Tick + 2;
        }
    }
    report.lastTick = g.Tick;
    report.isHost = g.Connection ? g.Connection->IsHost() : 0;
    for (u32 p = 0; p < 6; p++)
        report.activeAtEnd |= g.Player[p].Active ? 1u << p : 0;
    std::string why;
    if (!L_WORLD_CheckIntegrity(&why))
        Fault("world check at the end: " + why);
}

void Peer::End() {
    current = this;
    if (started) {
        GLOBAL_GAME_DATA.RemoveAllData();
        started = false;
    }
    if (lpNETSESSION == session)
        lpNETSESSION = nullptr;
    delete session;
    session = nullptr;
    if (net) {
        net->DestroySession();
        net->Destruct();
        delete net;
        net = nullptr;
    }
    QorvanMemory::FreeMemory(address);
    address = nullptr;
}

// --- peers in this process ---

namespace {

// Reports in slot order; peers without a slot last.
std::vector<Report> BySlot(std::vector<Report> reports) {
    std::stable_sort(reports.begin(), reports.end(),
                     [](const Report &a, const Report &b) { return a.slot < b.slot; });
    return reports;
}

// Who may run: one peer at a time, handed on in a ring of the peers still playing.
class Baton {
  public:
    explicit Baton(u32 n) : in(n, true) {}
    void Wait(u32 me) {
        std::unique_lock<std::mutex> lock(m);
        changed.wait(lock, [&] { return holder == me; });
    }
    void Pass(u32 me) {
        std::lock_guard<std::mutex> lock(m);
        PassOn(me);
    }
    void Leave(u32 me) {
        std::lock_guard<std::mutex> lock(m);
        in[me] = false;
        PassOn(me);
    }

  private:
    std::mutex m;
    std::condition_variable changed;
    std::vector<bool> in;
    u32 holder = 0;

    void PassOn(u32 me) {
        const u32 n = static_cast<u32>(in.size());
        for (u32 k = 1; k <= n; k++)
            if (in[(me + k) % n]) {
                holder = (me + k) % n;
                break;
            }
        // Every peer has paused once more: a driven clock moves on.
        if (drivenRun && holder <= me)
            drivenNow++;
        changed.notify_all();
    }
};

} // namespace

namespace {

// The peers beside each other, each on a thread of its own with its library context,
// one at a time: from the lobby (or, handed over by the game's lobby, from the game's
// start) to the end of their games.
std::vector<Report> RunPeers(std::vector<std::unique_ptr<Peer>> &peers, std::vector<int> &contexts,
                             bool handedOver) {
    const u32 n = static_cast<u32>(peers.size());
    Baton baton(n);
    WorldContext outside;
    outside.Save();
    std::vector<std::thread> threads;
    for (u32 i = 0; i < n; i++) {
        threads.emplace_back([&, i] {
            Peer &peer = *peers[i];
            std::function<void()> yield = [&] {
                peer.context.Save();
                baton.Pass(i);
                baton.Wait(i);
                peer.context.Load();
            };
            currentWait = &yield;
            tethra_context_select(contexts[i]);
            peer.die = [&] {
                tethra_context_destroy(contexts[i]);
                contexts[i] = tethra_context_create(TETHRA_BACKEND_LOOPBACK);
                tethra_context_select(contexts[i]);
            };
            baton.Wait(i);
            peer.context.Load();
            if ((handedOver || peer.Lobby()) && peer.StartGame())
                peer.Play();
            peer.context.Save();
            currentWait = nullptr;
            current = nullptr;
            baton.Leave(i);
        });
    }
    for (std::thread &t : threads)
        t.join();
    std::vector<Report> reports;
    // The clients first, so the host's going ends no game that still runs.
    for (u32 k = 1; k <= n; k++) {
        const u32 i = k % n;
        tethra_context_select(contexts[i]);
        peers[i]->context.Load();
        peers[i]->End();
        peers[i]->context.Save();
    }
    tethra_context_select(0);
    for (u32 i = 0; i < n; i++)
        reports.push_back(peers[i]->report);
    outside.Load();
    current = nullptr;
    return BySlot(reports);
}

} // namespace

std::vector<Report> RunInProcess(const Script &script) {
    RunEnvironment environment(script);
    DrivenNet net;
    drivenNet = script.driven ? &net : nullptr;
    std::vector<int> contexts;
    std::vector<std::unique_ptr<Peer>> peers;
    for (u32 i = 0; i < script.peers; i++) {
        contexts.push_back(tethra_context_create(TETHRA_BACKEND_LOOPBACK));
        // A peer that waits hands over to the next one (the yield of its thread).
        peers.emplace_back(new Peer(script, i, 3000, [] { (*currentWait)(); }));
    }
    std::vector<Report> reports = RunPeers(peers, contexts, false);
    drivenNet = nullptr;
    for (int context : contexts)
        tethra_context_destroy(context);
    return reports;
}

std::vector<Report> RunHandedOver(const Script &script, const std::vector<HandedOver> &lobby) {
    RunEnvironment environment(script);
    std::vector<int> contexts;
    std::vector<std::unique_ptr<Peer>> peers;
    for (u32 i = 0; i < lobby.size(); i++) {
        contexts.push_back(lobby[i].context);
        peers.emplace_back(new Peer(script, i, 3000, [] { (*currentWait)(); }));
        peers.back()->TakeLobby(lobby[i].session, lobby[i].table);
    }
    return RunPeers(peers, contexts, true);
}

// --- peers in processes of their own, over TCP ---

namespace {

bool WriteFrame(int fd, char kind, const std::string &body) {
    return PipeWriteFrame(fd, std::string(1, kind) + body);
}

// One frame (kind, body), or false when the time is up or the other end is gone.
bool ReadFrame(int fd, char &kind, std::string &body, Clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    std::string frame;
    if (left <= 0 || !PipeReadFrame(fd, frame, static_cast<int>(left)) || frame.empty())
        return false;
    kind = frame[0];
    body = frame.substr(1);
    return true;
}

[[noreturn]] void PeerProcess(const Script &script, u32 index, int port, int toParent, int fromParent) {
    unsetenv("TETHRA_BACKEND");
    setenv("TETHRA_PORT", std::to_string(port).c_str(), 1);
    for (int fd = 3; fd < 1024; fd++)
        if (fd != toParent && fd != fromParent)
            close(fd);
    {
        RunEnvironment environment(script);
        Peer peer(script, index, port, [] { std::this_thread::sleep_for(std::chrono::microseconds(50)); });
        peer.sessionUp = [&] { WriteFrame(toParent, 'U', ""); };
        peer.die = [&] {
            WriteFrame(toParent, 'R', Encode(peer.report));
            raise(SIGKILL);
        };
        if (peer.Lobby() && peer.StartGame())
            peer.Play();
        WriteFrame(toParent, 'R', Encode(peer.report));
        char kind;
        std::string body;
        ReadFrame(fromParent, kind, body, Clock::now() + std::chrono::milliseconds(RunMs(script)));
        peer.End();
    }
    _exit(0);
}

} // namespace

std::vector<Report> RunInProcesses(const Script &script) {
    signal(SIGPIPE, SIG_IGN);
    const u32 n = script.peers;
    const int port = TethraFreePort();
    struct Child {
        pid_t pid = -1;
        int in = -1, out = -1;
        bool reported = false;
        Report report;
    };
    std::vector<Child> children(n);
    const auto until = Clock::now() + std::chrono::milliseconds(RunMs(script) + 5000);
    std::vector<Report> reports(n);
    for (u32 i = 0; i < n; i++) {
        int up[2], down[2];
        if (pipe(up) != 0 || pipe(down) != 0)
            break;
        const pid_t pid = fork();
        if (pid == 0) {
            close(up[0]);
            close(down[1]);
            PeerProcess(script, i, port, up[1], down[0]);
        }
        close(up[1]);
        close(down[0]);
        children[i] = {pid, up[0], down[1], false, Report()};
        if (i == 0) {
            // The others join once the host's session is up.
            char kind = 0;
            std::string body;
            const bool up = ReadFrame(children[0].in, kind, body, until);
            if (!up || kind != 'U') {
                if (!up || kind != 'R' || !Decode(body, reports[0]) || reports[0].fault.empty())
                    reports[0].fault = "the host's session did not come up";
                children[0].reported = true;
                break;
            }
        }
    }
    for (u32 i = 0; i < n; i++) {
        Child &c = children[i];
        if (c.pid <= 0 || c.reported)
            continue;
        char kind = 0;
        std::string body;
        if (ReadFrame(c.in, kind, body, until) && kind == 'R' && Decode(body, reports[i])) {
        } else if (i == 0 && script.kill != Script::KILL_NONE) {
            // Killed without a word, as the script asked: a killed host has no report.
            reports[i].name = Name(0);
            reports[i].slot = 0;
            reports[i].killed = 1;
        } else {
            reports[i].fault = "Peer " + std::to_string(i) + ": no report";
        }
        c.reported = true;
    }
    for (Child &c : children)
        if (c.pid > 0)
            WriteFrame(c.out, 'Q', "");
    for (Child &c : children) {
        if (c.pid <= 0)
            continue;
        bool reaped = false;
        for (int t = 0; t < 20000 && !reaped; t++) {
            if (waitpid(c.pid, nullptr, WNOHANG) == c.pid)
                reaped = true;
            else
                usleep(1000);
        }
        if (!reaped) {
            kill(c.pid, SIGKILL);
            waitpid(c.pid, nullptr, 0);
        }
        close(c.in);
        close(c.out);
    }
    return BySlot(reports);
}

} // namespace lockstep
