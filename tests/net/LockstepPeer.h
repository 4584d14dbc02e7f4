// Network games for the lock-step tests: each peer a whole game (its session object, the
// lobby's start, its world set up by the script of one of the data kit's network maps, and
// a scripted player that issues random commands), run either in a process of its own over
// TCP or beside the other peers in this process on the loopback back-end.
//
// The world lives in globals (the game object, the pools, the map, the world's generator,
// the session table, ...). Peers in one process therefore take turns: each runs on its
// own thread, one at a time, and whenever it waits (the game's 1 ms pause) it stores its
// world out of the globals and hands over to the next peer, which puts its own back in
// (WorldContext). Peers in processes of their own just sleep a moment instead.
//
// Determinism of the script: every peer issues its commands only right after a turn has
// executed (and before its first tick), so they execute exactly one turn later on every
// peer, whatever the timing. A run is therefore the same world, turn by turn, on every
// peer, in every run and on both back-ends.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/QorRandom.h"
#include "framework/QorTypes.h"
#include "game/net/Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT.h"
#include "world/GLOBAL_GAME_DATA_STORED.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/GLOBAL_PLAYER_IRRATION_STRUCT.h"

class L_NET_TRANSPORT;
class L_NET_SESSION;
class SYS_NET_DPLAY;
class C_CENTRAL;
class L_MAP;
class L_UNIT_POOL;
class L_HOUSE_POOL;
class L_WAYLIST_POOL;
class L_ORDER_POOL;
class L_STOCK_POOL;
class L_MARKING_POOL;
class L_CURSOR;
class L_MAPMODIFY;
class L_STATISTIC;
class L_COMMAND_POOL;
class L_UNIT_GROUP_POOL;
class L_MISSILE_POOL;
class L_MAPCURSOR;
class X_PATTERN;
struct tethra_message;

namespace lockstep {

// The kit's data the worlds are built from (definitions, house sprites, the missions archive
// with the network maps' scripts and maps), written into `folder`, which becomes the content
// folder; the definition tables are filled and the archive's index read. false with the
// reason.
bool PrepareKitData(const std::string &folder, std::string &why);

// What one run plays.
struct Script {
    u32 peers = 2;
    u32 ticks = 10000; // every peer's last tick
    u32 seed = 1;      // of the scripted commands
    // The host goes like a killed process once it has executed a turn at or after this tick
    // and every client has executed it too (0: never).
    u32 killHostAfter = 0;
    // The peer of the last slot leaves the session right after the turn it executes at
    // this tick (a multiple of 3; 0: never).
    u32 leaveAfter = 0;
    // The peer of slot `closer` says LAST_WORDS to everybody as soon as it has executed a turn
    // at or after this tick, and its window closes at once: the game's close path, then its
    // process goes as a killed one (0: never). A host closes once every client has executed
    // that turn too, as with killHostAfter.
    u32 closeAfter = 0;
    u32 closer = 0;
    static constexpr const char *LAST_WORDS = "bye all";
    // The peer of the last slot also sends packages that nobody may take.
    bool hostile = false;
    // The host's process is killed at a moment of its own (peers in processes only):
    // KILL_RELAY while its server relays the merged turn of sequence killTurn, before the
    // client at position killIndex (in the order of ids) has it (0: none has it, the number
    // of clients: all have); KILL_TIMED killDelayUs after it reached killTick, wherever its
    // work is then.
    enum Kill { KILL_NONE, KILL_RELAY, KILL_TIMED } kill = KILL_NONE;
    u32 killTurn = 0, killIndex = 0;
    u32 killTick = 0, killDelayUs = 0;
    // The world is hashed after every executed turn, or after every n-th and the last (the
    // others report the tick with an empty hash).
    u32 hashEvery = 1;
    // A driven run (peers in this process only): the peers' clock is the run's own, which
    // moves 1 ms each time every peer has paused once, and a peer runs its next tick only a
    // logic period of the game speed `fps` after its last has ended, as a frame loop paces
    // them. The games send their packages through the run's own network, which delivers
    // them on that clock (the library, whose threads take real time, carries the lobby
    // only). The game then plays at its set speed on that clock, however fast this machine
    // is, and the clock shows what a player would see. The run ends when the clock has run
    // `drivenMs` (every wait ends, as at the real deadline).
    bool driven = false;
    u32 fps = 28;
    u32 drivenMs = 0;
    // Driven runs: the peer of the last slot sends each message lastOutMs late (NEVER: it
    // sends nothing), receives each lastInMs late, and runs a tick every lastPeriods logic
    // periods (2: a machine at half the speed).
    static constexpr u32 NEVER = 0xFFFFFFFF;
    u32 lastOutMs = 0, lastInMs = 0, lastPeriods = 1;
    // Driven runs with killHostAfter: the host sends nothing for this long (its clients wait
    // for its turn all the while), then goes like a killed process.
    u32 hostLateMs = 0;
};

// What one peer's run gave.
struct Report {
    std::string name; // its player's name
    u32 slot = 0xFF;
    u32 ownId = 0;
    u32 isHost = 0;   // at the end
    u32 lastTick = 0; // the tick it reached
    u32 killed = 0;   // it went like a killed process
    // Every turn it executed: the tick and the world's hash after that tick (see hashEvery).
    std::vector<std::pair<u32, std::string>> turns;
    // Chat lines shown to it (the message pool's text).
    std::vector<std::string> chat;
    std::string fault; // empty when everything it checked held
    // The network error box's text when its game could not go on, else empty.
    std::string ended;
    // The tick at which it saw the host it started with go (0: never).
    u32 hostLeftTick = 0;
    // The player of the last slot left its world as the turn at this tick executed (0: never).
    u32 lastLeftTick = 0;
    // Bit p: the player of slot p (0..5) is active in its world at the tick it reached.
    u32 activeAtEnd = 0;
    // The departure notices shown to it ("NAME has left the game.").
    std::vector<std::string> notices;
    // Its clock (ms) when it began to play, and when each of `turns` executed.
    u32 startMs = 0;
    std::vector<u32> turnMs;
    // When it took the session over from the host it started with: the ms of the last minute
    // it had charged each player slot 0..5 with as its first turn as host executed.
    std::vector<u32> charged;
};

std::string Encode(const Report &report);
bool Decode(const std::string &bytes, Report &report);

// Every global that the world's set-up, a game and the network session create or change.
// A fresh context is an empty world.
class WorldContext {
  public:
    WorldContext();
    // The globals into this context (they keep their values).
    void Save();
    // This context into the globals.
    void Load() const;

  private:
    GLOBAL_GAME_DATA_STORED game;
    L_NET_TRANSPORT *connection;
    u8 *payload[12];
    u8 *lastTurnPayload;
    u32 lastTurnLength, lastTurnTick;
    u8 lastTurnLeft, goneSlots, turnLeftSlots;
    GLOBAL_GAME_DATA_STRUCT::TURN_WAIT wait;
    C_CENTRAL *central[8];
    L_MAP *map;
    L_UNIT_POOL *units;
    L_HOUSE_POOL *houses;
    L_WAYLIST_POOL *waylists;
    L_ORDER_POOL *orders;
    L_STOCK_POOL *stocks;
    L_MARKING_POOL *markings;
    L_CURSOR *cursor;
    L_MAPMODIFY *mapModify;
    L_STATISTIC *statistic;
    L_COMMAND_POOL *commands;
    L_UNIT_GROUP_POOL *groups;
    L_MISSILE_POOL *missiles;
    L_MAPCURSOR *mapCursor;
    X_PATTERN *pattern;
    L_NET_SESSION *session;
    u32 serverQuit, serverFinished, disconnected;
    GLOBAL_PLAYER_IRRATION_STRUCT irration;
    u8 constructionPlayer;
    QorRandom random;
    QorRandom randomStack[4];
    s32 randomStackPos;
    SYS_NET_DPLAY *netObject;
    u32 (*stopMessageWork)();
    // The lobby's table, which tells the session whose game packages to keep at the start.
    Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT lobbyTable;
};

// One peer from the lobby to the end of its game, on the calling thread. `wait` is called
// whenever it waits: it lets the other peers of the process run, or sleeps a moment.
class Peer {
  public:
    Peer(const Script &script, u32 index, int port, std::function<void()> wait);
    ~Peer();
    Peer(const Peer &) = delete;
    Peer &operator=(const Peer &) = delete;

    // Peer 0 creates the session and seats everybody once all are there, then starts the
    // game and waits for every start to be acknowledged; the others join, wait for the
    // start and acknowledge it. false (and the fault reported) when something failed or
    // the time was up.
    bool Lobby();
    // In place of Lobby: what the game's own lobby handed over at its start, the session
    // object (this peer owns it from now on) and the table it started with.
    void TakeLobby(SYS_NET_DPLAY *session, const Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT &started);
    // The game built over the lobby's session and set up by the network map's script (the
    // kit's duel for 2 peers, its six-seat map for more).
    bool StartGame();
    // Runs the game tick by tick to the script's last tick, the host's going, or leaving.
    void Play();
    // Tears the game down (the session object goes with it).
    void End();

    // This peer has left the session (Script::leaveAfter) or was killed.
    bool Gone() const { return gone; }
    Report report;
    WorldContext context; // its world while another peer of the process runs

    // How the host goes when the script kills it: the in-process runner ends the peer's
    // library context as a killed process would; a process of its own reports and dies.
    std::function<void()> die;
    // Called by the host once its session is up (the others may join).
    std::function<void()> sessionUp;

    // Lobby messages of the peer running on this thread.
    static void LobbyMessage(tethra_message *message);

  private:
    const Script &script;
    const u32 index;
    const int port;
    std::function<void()> wait;
    SYS_NET_DPLAY *net = nullptr; // until the game takes it
    char *address = nullptr;
    Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT table;
    L_NET_SESSION *session = nullptr;
    bool started = false;
    bool gone = false;
    bool lobbyStarted = false; // the start (lobby type 5) is here
    bool handedOver = false;   // the game's own lobby seated the players (TakeLobby)
    u32 acknowledged = 0;      // bit s: slot s acknowledged the start (lobby type 6)

    void Fault(const std::string &what);
    bool HostLobby();
    bool ClientLobby();
    void IssueCommands(u32 tick);
    void CheckTurn(u32 tick);
    void Hostile(u32 tick);
    void KillHost();
    void AwaitClientsTurns();
    void CloseWindow();
    void GoLate();
};

// The commands each peer issues right after tick `tick` (a function of the seed, the slot
// and the tick alone, so every peer knows every other's count).
u32 CommandCount(const Script &script, u8 slot, u32 tick);

// The runs. Every report in slot order (killed or gone peers included); the host always
// holds slot 0, the clients the others in the order of their ids.
std::vector<Report> RunInProcess(const Script &script);
std::vector<Report> RunInProcesses(const Script &script);

// One peer as the game's lobby left it: its session object (made with new, owned by the run
// from now on), the table it started with, and its library context (the caller's; selected
// on the peer's thread).
struct HandedOver {
    SYS_NET_DPLAY *session = nullptr;
    Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT table{};
    int context = 0;
};
// The games of peers that the game's own lobby started, beside each other in this process
// (the host first); the script's commands and leaving as in RunInProcess. Reports in slot
// order.
std::vector<Report> RunHandedOver(const Script &script, const std::vector<HandedOver> &lobby);

} // namespace lockstep
