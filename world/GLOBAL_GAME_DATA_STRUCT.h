// The game object: one static instance, GLOBAL_GAME_DATA. It builds a game, runs one frame
// per WorkOnGame call with at most one logic tick in it, keeps the players' records and the
// network lock-step, saves and loads the game, and tears it down again.
//
// Stored and live: the object derives from its stored form GLOBAL_GAME_DATA_STORED (the
// 8796 bytes of the save game's first section), so the stored fields read as
// GLOBAL_GAME_DATA.Tick and a save writes exactly the base's bytes. What means nothing in a
// file lives only here: the network connection, the package payloads beside their headers,
// and the computer players. The stored record's 32-bit slots for them stay 0.
//
// The work is split by concern into one source each:
//   GLOBAL_GAME_DATA_STRUCT.cpp          creation, teardown, frame and tick schedule
//   GLOBAL_GAME_DATA_STRUCT_GOALS.cpp    goals, victory and alarms
//   GLOBAL_GAME_DATA_STRUCT_SAVE.cpp     save games
//   GLOBAL_GAME_DATA_STRUCT_NETWORK.cpp  network lock-step and package protocol
#pragma once
#include <string>

#include "world/GLOBAL_GAME_DATA_STORED.h"
#include "world/L_NET_TRANSPORT.h"
#include "world/L_NET_TURN_CHARGE.h"

class C_CENTRAL;

// Game modes (GameMode).
enum eGLOBAL_GAME_MODE : u8 {
    GLOBAL_GAME_MODE_MISSION = 0,
    GLOBAL_GAME_MODE_LOADED = 1,
    GLOBAL_GAME_MODE_NETWORK = 2,
};

// Package header slots of the game object (Package[] and PackagePayload[]).
enum eGLOBAL_PACKAGE_SLOT : u8 {
    GLOBAL_PACKAGE_OUTGOING = 0,
    GLOBAL_PACKAGE_FROM_SLOT = 1, // 1 + player slot 0..5: the last client package (host)
    GLOBAL_PACKAGE_CHAT_IN = 7,   // 7..10: the chat inbox
    GLOBAL_PACKAGE_CHAT_OUT = 11,
    GLOBAL_PACKAGE_SLOTS = 12,
};

class GLOBAL_GAME_DATA_STRUCT : public GLOBAL_GAME_DATA_STORED {
  public:
    // --- live members (never stored) ---
    L_NET_TRANSPORT *Connection;  // the network connection of a network game, else null
    u8 *PackagePayload[12];       // payload of each package header slot, null none
    C_CENTRAL *ComputerPlayer[8]; // each player's computer player, null none
    // Network games: the last merged turn this peer received (or, as host, sent): its
    // command package (a block of the framework's allocator, null when empty or none) and
    // the tick it executes at (0 none). A new host hands it on to survivors that lack it.
    u8 *LastTurnPayload;
    u32 LastTurnLength;
    u32 LastTurnTick;
    u8 LastTurnLeft; // the departures that turn carried (bit s: player slot s)
    // Network games: the player slots whose users have left (the lock-step waits for them
    // no more), and the departures of the turn waiting for its tick. A departure reaches
    // the world (the player's record goes inactive) only as the merged turn that names it
    // executes, at the same tick on every peer.
    u8 GoneSlots;
    u8 TurnLeftSlots;
    // Network games: the wait for a turn at its due tick, which may last several frames.
    struct TURN_WAIT {
        u8 Pending;        // the next tick waits for its turn; the next frames go on waiting
        u32 Since;         // QorvanOS::Time() when the wait began (valid while Waiting)
        u8 Waiting;        // this peer waits at the due tick
        u8 Shown;          // the wait is shown on the screen
        u8 Awaited;        // bit s: player slot s is awaited (the host's own count, or its notice)
        u8 Announced;      // the host: the slots its last notice named
        u32 NoticeAt;      // a client: QorvanOS::Time() when the host's notice came
        u32 NoticeSeconds; // a client: the seconds the host's notice gave them
        u8 Told;           // the player was told why the game cannot go on
        u32 ChargedTo;     // the host: QorvanOS::Time() up to which this wait is charged
        // The host: what each player's turns cost it at due ticks over the last minute; it
        // outlives the waits.
        L_NET_TURN_CHARGE Charge;
    } Wait;

    // Every stored byte and every live member zero.
    GLOBAL_GAME_DATA_STRUCT();
    GLOBAL_GAME_DATA_STRUCT(const GLOBAL_GAME_DATA_STRUCT &) = delete;
    GLOBAL_GAME_DATA_STRUCT &operator=(const GLOBAL_GAME_DATA_STRUCT &) = delete;

    // The stored form: what a save writes and a network save carries.
    GLOBAL_GAME_DATA_STORED &Stored() { return *this; }
    const GLOBAL_GAME_DATA_STORED &Stored() const { return *this; }
    // The player's computer player, null without one or for a player above 7.
    C_CENTRAL *GetCentral(u8 player) const { return player < 8 ? ComputerPlayer[player] : nullptr; }

    // --- creation, teardown, frame and tick schedule (GLOBAL_GAME_DATA_STRUCT.cpp) ---
    // Resets the object; creates and frees nothing.
    void ClearAllData();
    // Builds a game: mode 0 mission (missionNumber), 1 loaded game, 2 network game over the
    // connection (the object takes it in mode 2, also when the start fails). 1, or 0 when
    // the game cannot start (a network game without its transferred save or without a lobby
    // slot for this peer, the world or the game views not built); everything built is then
    // torn down again.
    u32 InitAllData(u8 mode, u32 missionNumber, L_NET_TRANSPORT *connection = nullptr);
    // Ends a game and frees everything InitAllData built.
    void RemoveAllData();
    // One frame: 0 go on, 1 lost or left, 2 won or the host is gone (the game has then
    // already ended).
    u32 WorkOnGame();
    // One logic tick with no screen, no sound and no clock, in the fixed order of the
    // world's work: 1 the game goes on, 2 won, 3 lost. The headless runner and tests step
    // the world with it; in a network game it waits for the turn as long as it takes. A
    // network host whose game ended before its turn exchange stopped sets
    // GLOBAL_SERVER_QUIT and goes on (1).
    u32 WorkOnLogicTick();
    // The same tick in two halves, as the frame runs it: the first half up to the commands,
    // then the commands (in a network game the turn, waited for at most waitMs: 0 while it
    // has not come, and the frame goes on with it later), then the second half (the result
    // as above).
    void BeginLogicTick();
    u32 WorkOnCommands(u32 waitMs);
    u32 EndLogicTick();
    // 1 when this tick saves into the autosave slot: tick mod 100 = 20 and mod 2520 = 0,
    // the AUTOSAVE setting on, and not a network game unless this peer is the host.
    u32 AutosaveDue() const;
    // The logic tick period of the game speed in ms (2500 / frames per second).
    static u32 LogicPeriod();
    // The mission's map keyword: the world rebuilt on the named map; 1, or 0 when the map
    // could not be read (the world then stands on an empty 96 x 96 map).
    u32 LoadNewMap(const char *name);
    void SetThisPlayer(u8 player);
    void SetPlayerAmount(u8 count);
    // A sound object at a tile explored by the local player.
    void PlayPositionSample(u16 sound, s32 x, s32 y);
    // An enemy group has vanished: every active computer player is told.
    void CheckForLostIrration(u16 group);
    // The network step runs inside the frame; there is no thread. 1.
    u32 CreateNetworkThread();
    void RemoveNetworkThread();
    // The game object's part of the world check: the player count, the players' goals, the
    // computer players against their flags, and the stored pointer slots, which stay 0.
    bool CheckIntegrity(std::string *why) const;

    // --- goals, victory and alarms (GLOBAL_GAME_DATA_STRUCT_GOALS.cpp) ---
    // 1 the game goes on, 2 won, 3 lost (every 100 ticks at tick mod 100 = 20).
    u32 WorkOnAllGoals();
    // The players who left the network game (GoneSlots) while they still held a finished
    // house or a unit group: the opponents whose going decided a win. Their mask.
    u8 DepartedOpponents() const;
    // A goal text for the player: 0 when the text id is 0 or the message pool is full; 1
    // when added or when the player is not the local player (nothing shown).
    u32 SendGoalMessage(u8 player, u16 textId, u8 kind, u8 x, u8 y);
    // An attack on the player at (x, y) by the group: kind 0 a soldier, 1 a house, 2 another
    // unit attacked.
    void AddIrration(u8 player, u16 group, u8 x, u8 y, u8 kind);

    // --- save games (GLOBAL_GAME_DATA_STRUCT_SAVE.cpp) ---
    // Writes "game%3.3d.sav" ("gamem%3.3d.sav" in a network game) in the storage folder,
    // through a temporary file renamed over the slot's once complete and flushed: 1 written;
    // 0 failed (reported on stderr and by SaveGameError), the slot's old file unchanged.
    u32 SaveGame(u16 slot);
    // Reads "game%3.3d.sav" from the storage folder, checks it whole and only then makes it
    // the running game (a mission game, the generator seeded with 666): 1 loaded; 0 when it
    // does not open or is refused (reported on stderr and by SaveGameError), the running
    // game unchanged.
    u32 LoadGame(u16 slot);
    // The same for a file of any name in the storage folder (the headless runner's).
    u32 SaveGameFile(const char *name);
    u32 LoadGameFile(const char *name);
    // Why the last save or load failed, "" when it did not.
    static const char *SaveGameError();

    // --- network lock-step (GLOBAL_GAME_DATA_STRUCT_NETWORK.cpp) ---
    // The turn loop, run by the logic tick of a network game in place of the direct
    // command execution: one network step on most ticks; at the due tick it waits (pausing
    // 1 ms, pumping the window's events) until the turn is here, executes it and moves the
    // due tick on by 3. It waits at most waitMs in one call: 0 when the turn has not come
    // by then (the caller comes back), else 1 (the turn executed, or the wait ended with
    // the host's going or the window closed). A wait of more than a second is shown with
    // the players awaited; the host leaves a player behind as if he had left who has sent no
    // turn for 30 s, or whose turns it waited for 48 s of the last minute (the game ran below
    // a fifth of its set speed because of him). Received chat lines go to the message pool.
    u32 WorkOnNetworkTurn(u32 waitMs);
    // The frame's wait before a network tick begins: when the next tick is the due tick,
    // the turn loop runs until its turn is here (at most waitMs: 0 while it has not come),
    // so that the world is never seen in the middle of a tick; else 1 at once.
    u32 AwaitNetworkTurn(u32 waitMs);
    // A network game that ends won because its last opponents left: the player reads in the
    // network error box, one box each, who left before the game ends.
    void TellDepartedOpponents();
    // One package (header, then its payload) to the host (toHost not 0) or to everybody:
    // the transport's result, or 0 without memory or connection.
    u32 SendPackage(const SYS_NET_PACKAGE_HEADER &header, const u8 *payload, u32 toHost, u32 flags);
    // A chat line to the players whose recipient flag (slots 0..5) is set: 1 sent.
    u32 SendNewGameMessage(const char *text, const u32 recipients[6]);
    // The next received chat line as a new block of the framework's allocator (the caller
    // frees it): 1 with text set, else 0.
    u32 CheckForReceivedGameMessageAndRemove(char *&text, u8 *from = nullptr);
};

// One step of the lock-step state machine; 0.
u32 GLOBAL_GAME_DATA_NETWORK_THREAD(GLOBAL_GAME_DATA_STRUCT *game);
// Handles one message of the transport; 0 stops taking messages in this call.
u32 GLOBAL_GAME_DATA_MessageCallback(const L_NET_MESSAGE &message);
// The network error box: kind 0 names the user of the message; 1 closed with Space, 0 with
// F1 (kind 2). The turn loop opens it when the game cannot go on (kinds 1 and 2).
u32 GLOBAL_NETWORK_EXCEPTION_HANDLER(u8 kind, const L_NET_MESSAGE *message);

// After every turn a network game executes, the tick and the world's hash (L_WORLD_Hash)
// go here, so the logs of two peers show the turn at which they parted. By default, in
// debug builds, a line "net turn: tick T world HASH" on stderr; null (the default of other
// builds): nothing is hashed. The game sets its own when asked for a hash log.
extern void (*GLOBAL_NETWORK_TURN_LOG)(u32 tick, const char *hash);

extern GLOBAL_GAME_DATA_STRUCT GLOBAL_GAME_DATA;
// The network host wants to stop / has stopped the turn exchange.
extern u32 GLOBAL_SERVER_QUIT;
extern u32 GLOBAL_SERVER_IS_FINISHED;
// Set by the message callback when the host has gone (1), or when after a host's going
// this peer cannot be brought into step with the others (2, the game cannot go on).
extern u32 linuxserverdisconnected;

// How long a network game waits for a turn before it shows whom it waits for, and how long
// the host waits for a player's turn before it goes on without him (ms).
constexpr u32 GLOBAL_TURN_WAIT_SHOWN_MS = 1000;
constexpr u32 GLOBAL_TURN_WAIT_LIMIT_MS = 30000;
// How long of the last minute the host may have waited at due ticks for one player's turns
// before it goes on without him (ms): four fifths, the game then ran below a fifth of its set
// speed because of him. A round trip of half a second, or a machine at half the speed, costs
// well below that.
constexpr u32 GLOBAL_TURN_HOLD_LIMIT_MS = 48000;
