// The game's only door to the network: one session object that hosts or joins a session
// of the tethra library (always the library's default objects, handle 0), keeps the lists
// of sessions and users, sends byte messages to everybody, the host or one user, and pulls
// received messages for the lobby and the lock-step. Main thread only; the library queues
// what arrives on its own thread until it is pulled.
//
// Texts the object holds (session, error, info) are framework blocks it owns and frees.
// The host address belongs to the lobby, which sets it before CreatePlayer: Clear keeps it
// and Destruct does not free it.
#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "base/SYS_LIST.h"
#include "framework/QorTypes.h"
#include "tethra/tethra.h"

// A message as the library hands it over: kind, user, and for kind 4 the bytes.
typedef tethra_message SYS_NET_MESSAGE;

// Library message kinds the game acts on.
enum {
    SYS_NET_MESSAGE_DATA = 4,
    SYS_NET_MESSAGE_PLAYER_LEFT = 6,
    SYS_NET_MESSAGE_SERVER_GONE = 7,
    SYS_NET_MESSAGE_DISCONNECTED = 8,
    SYS_NET_MESSAGE_BECAME_HOST = 14
};

struct SYS_NET_DPLAY_ERROR {
    u32 Result;     // a library result
    char Text[300]; // its text; an entry whose text begins with '@' ends the table
};
extern const SYS_NET_DPLAY_ERROR SYS_NET_DPLAY_ERROR_LIST[];

// A message for the game that arrived while the lobby still reads the messages: its kind,
// user and (data messages) a copy of its bytes, kept until the game's transport takes it.
struct SYS_NET_EARLY_PACKAGE {
    u32 Kind; // the library's message kind
    u32 User; // the sender's or the concerned user's id
    std::vector<u8> Data;
};

// One found session: the finder's identifier (a framework block, pointer-sized) and name.
struct SYS_NET_SESSION_ENTRY {
    void *Id;
    char *Name;
};

class SYS_NET_DPLAY {
  public:
    char *HostAddress; // typed by a joining player; the lobby's
    u32 Unused1, Unused2;
    char *SessionText; // the session description as the library reports it
    u32 OwnId;         // this client's user id, 0 before joining
    u16 SessionCount;
    u16 PlayerCount;
    SYS_LIST Sessions; // number = entry index, data = SYS_NET_SESSION_ENTRY*
    SYS_LIST Players;  // number = user id, data = the user's name (own copy)
    u32 IsHost;        // 1 on the machine that runs the server
    u32 ErrorFlag;     // set when an error text was stored
    char *ErrorText;
    s32 LastResult;     // the library's result of the last call
    s32 LastResultCopy; // taken by ErrorLog; 1 after Clear
    char *InfoText;
    // Messages kept for the game while the lobby read the messages, oldest first: game
    // packages of the users the lobby's table seats, at most EARLY_PACKAGES_PER_USER of them
    // and EARLY_BYTES_PER_USER of each user (more are dropped), so that nobody's flood pushes
    // out another player's first turn. The library's notices (a user left, the server gone, a
    // new host) hold no bytes and count apart, up to EARLY_NOTICES: however much a peer
    // sent, no departure is lost to the game.
    std::deque<SYS_NET_EARLY_PACKAGE> EarlyPackages;
    bool GameTakesMessages; // set by the game's transport: every message goes to the callback
    // Set by the lobby once the game's start is sent or received: from then on the game
    // packages are kept for the game (before it, none can be honest and they are dropped).
    bool HandedOver;
    // What one call of WorkOnMessages may take before the game takes the messages: at most
    // this many messages, for at most this long in real time (0: no limit). What is left
    // waits in the library for the next call, and its queues slow the sender down. The menu
    // sets them, so that no peer's flood holds a frame of the lobby; the game's turns take
    // every message that waits. Cleared with the other fields.
    u32 MessagesPerWork;
    u32 MicrosecondsPerWork;
    // Set by the menu, likewise until the game takes the messages: a message it refuses is
    // dropped unread, before any other work (its flood guard). Null: every message is taken.
    bool (*Admit)(const SYS_NET_MESSAGE *message);
    // Set by the menu beside Admit, and asked on the host at each WorkOnMessages until the game
    // takes the messages: told how many messages a user aimed at another user since it was
    // last told (the library relays them without this machine seeing them), so that the flood
    // guard counts them as it counts what Admit sees.
    void (*AdmitAimed)(u32 user, u32 count);
    // Set by the saved-game transfer once this peer's temp.sav holds the save of this
    // session's transfer (written by the host, or received whole by a client). A saved
    // network game is built only then: an older temp.sav in the storage folder is never
    // played.
    bool SavedGameReceived;
    // A player sends his first turn and a few chat lines before the host's game takes them.
    static constexpr u32 EARLY_PACKAGES_PER_USER = 32;
    static constexpr u32 EARLY_BYTES_PER_USER = 512u << 10;
    static constexpr u32 EARLY_NOTICES = 64;
    static constexpr u32 BAR_MS_MAX = 3600000; // the longest bar the library takes

    SYS_NET_DPLAY();
    ~SYS_NET_DPLAY();
    SYS_NET_DPLAY(const SYS_NET_DPLAY &) = delete;
    SYS_NET_DPLAY &operator=(const SYS_NET_DPLAY &) = delete;

    void Clear();
    u32 Construct(void *provider);
    void Destruct();

    u32 CreateSession(const char *sessionName, const char *playerName, u32 maxUsers, const char *version);
    u32 CreatePlayer(const char *name, void *, void *, u32, u32 host);
    // On the host the library's kick: a user that is no longer in the session has gone
    // already, as wanted (1, and no error is stored).
    u32 RemovePlayer(u32 id);
    // On the host: once the user has left (sent away or on its own), nobody joins from its
    // address for `ms` (1..BAR_MS_MAX). 0 elsewhere. A user that has just left is barred by the
    // address it left from (the library remembers that for a minute); one the library no
    // longer knows has gone long ago and is not barred; neither is an error (1).
    u32 BarPlayer(u32 id, u32 ms);
    u32 RemoveThisPlayer();
    u32 DestroySession();
    // Sends `mark` (`length` bytes) to this peer itself and waits, within `ms` of real time,
    // for it to come back, dropping whatever else arrives meanwhile. The server passes on a
    // peer's messages in order, so once it is back what this peer sent before it has gone out
    // to the others. true when it came back.
    bool AwaitOwnEcho(const u8 *mark, u32 length, u32 ms);
    // The program ends in the middle of the session and its connections drop as a killed
    // process's do; first what this peer has handed over goes out, within about `ms`. A client
    // says goodbye (the library writes what it still holds ahead of it). The host's own
    // messages are passed on by its server (AwaitOwnEcho), and the session is not ended: the
    // others go on under a new host, as after any host's going.
    void SayLastWords(u32 ms);
    u32 JoinSession(void *, char *);
    u32 EnumSession(u32, u32);
    u32 GetSessionDescription();
    u32 SetSessionDescription();
    u32 DisableJoining();

    // The lists take the blocks they are given (framework blocks) and free them.
    u32 AddNewSession(void *id, char *name);
    u32 AddNewPlayer(u32 id, char *name);
    void DeleteAllSessions();
    void DeleteAllPlayers();
    char *GetPlayerName(u16 i);
    char *GetSessionName(u16 i);
    void *GetSessionGuid(u16 i);
    // name points into the library (read only), valid while the session object lives.
    bool GetRealPlayerName(u32 id, char *&name);
    // The address the user joined from ("" when the library cannot tell): on the host of a
    // user of the session or of one that left within the last minute (`left` set), on a client
    // as the host told it, of a user of the list or of one whose departure has not been taken
    // yet (`left` set). False for a user the library does not know (never did, or has
    // forgotten).
    bool GetPlayerAddress(u32 id, std::string &address, bool &left);
    bool IsPlayerInList(u32 id);
    u32 EnumPlayers();
    // The user the library's user list marks as the host; 0 when it cannot tell.
    u32 GetHostId();

    u32 SendMessageToAll(const u8 *data, u32 length, u32);
    u32 SendMessageToServer(const u8 *data, u32 length, u32);
    u32 SendMessageToPlayer(const u8 *data, u32 length, u32, u32 id);

    // A received message or null; the caller disposes of it (tethra_message_dispose).
    SYS_NET_MESSAGE *GetMessage();
    void WorkOnSystemMessage(SYS_NET_MESSAGE *message);
    // Until the game takes the messages (GameTakesMessages), a data message that is a game
    // package (a 56-byte package header of a type from 0x13 to 0x1A, which no lobby message
    // uses, and its payload) never goes to the callback: after the hand-over it is kept for
    // the game (a client that has started its game sends its first turn while the host still
    // waits in the lobby for the other starts, and that turn must not be lost), before it it
    // is dropped. Until the game takes the messages, within the limits of MessagesPerWork
    // and MicrosecondsPerWork, and only what Admit lets through.
    u32 WorkOnMessages(void (*callback)(SYS_NET_MESSAGE *));
    // Keeps a message for the game: a notice (within its limit), or a game package of a user
    // the lobby's table seats (within his share); anything else (a lobby message, a package of
    // a user without a seat) the game would never take, and it is dropped. The lobby's handler
    // gives it every message after the hand-over that is not for the lobby itself.
    void KeepForGame(u32 kind, u32 user, const u8 *data, u32 length);
    bool IsThereAnyMessage(u32);

    void ErrorLog();
    void SetNewErrorString(const char *text);
    char *InfoOutput(const char *text);

  private:
    bool Live;        // constructed and not yet destructed: the destructor tears down
    u32 EarlyNotices; // of EarlyPackages
    struct EARLY_SHARE {
        u32 Packages, Bytes;
    };
    std::map<u32, EARLY_SHARE> EarlyShares; // by user: what EarlyPackages holds of his
    bool KeepEarlyPackage(const SYS_NET_MESSAGE *message);
    std::map<u32, u32> AimedTold; // by user, the library's count AdmitAimed was told up to
    void CountAimedMessages();
    u32 Checked(s32 result);
    // Checked, but the library's answer for an id that is no user means done.
    u32 CheckedGone(s32 result);
    u32 Send(u32 target, const u8 *data, u32 length);
};

// The session object while it exists, else null.
extern SYS_NET_DPLAY *Orsk_Lpnet;

// Set by the game's transport (SYS_NET_TRANSPORT) while a network game runs: non-zero when
// message work must stop after the current message (a package must be sent first). Null:
// never stop early.
extern u32 (*SYS_NET_DPLAY_StopMessageWork)();

int SYS_NET_DPLAY_SearchPlayer(int id, const char *name, u32 flags, void *context);
int SYS_NET_DPLAY_SearchSession(const char *, int *, u32, void *);
