// The main menu (lpMAINDESKTOP): a desktop over the whole screen that exists only while the
// game-state machine is in its menu state. It shows one screen at a time (a mode), rebuilds
// its widgets at every change of mode, and ends by reporting a game mode to start (0 a
// mission, 1 a saved game, 2 a network game, 3 quit) with its parameter.
//
// Modes (pointer sprite, palette file, style-0 font and sprite, background sprite):
//   0 main screen                         0  setup.bbm   font A, 2      1
//   2 load list, 6 credits                0  setup.bbm   font A, 2      1
//   7 mission won, 8 mission lost         7  setup2.bbm  won font, 8    6
//   9 mission briefing                   12  map.bbm     briefing, 13   11, then 14 at the scroll
//   13..18 network lobby screens          0  setup.bbm   font A, 2      1
//   1, 3, 4, 5, 10, 11, 12 background only
// Sprite numbers are slots of the menu sprite resource (guimain.rx, guimainh.rx in high
// resolution); without it the menu runs over black and its notice line says so.
//
// Remap tables (data/gfx/remap.dat, remap2.dat in modes 7 and 8; five tables of 256 bytes):
// 0 background under text views and lists, 1 dark, 2 light, 3 hover highlight, 4 text cursor.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "base/BOB_RESOURCE.h"
#include "base/GFX_FONT.h"
#include "base/GFX_PALETTE.h"
#include "base/TEXT_LIB.h"
#include "base/gui/GUI_DESKTOP.h"
#include "framework/QorvanFile.h"
#include "game/Z_MAIN_LOBBY_PEER.h"

class SYS_NET_DPLAY;
class SYS_NET_PROVIDER;
struct tethra_message;
struct Z_MAIN_LOBBY_BUTTON;
class Z_MAIN_TEXT_VIEW;
class Z_MAIN_TEXT_BUTTON;
class Z_MAIN_SCROLL_VIEW;
class Z_MAIN_CHAT_VIEW;
class Z_MAIN_LISTBOX_WINDOW;
class Z_MAIN_INPUT_WINDOW;
class GUI_BOB_VIEW;

// Menu commands (the dispatcher's ids).
enum eZ_MAIN_COMMAND : u16 {
    Z_MAIN_CMD_START = 0, // also 1: the first mission at once
    Z_MAIN_CMD_MISSION_99 = 2,
    Z_MAIN_CMD_LOAD_LIST = 3,
    Z_MAIN_CMD_PLAYER_NAME = 4, // also 0x38
    Z_MAIN_CMD_CREDITS = 6,
    Z_MAIN_CMD_QUIT = 7, // saves the settings
    Z_MAIN_CMD_MISSION_1 = 8,
    Z_MAIN_CMD_QUIT_UNSAVED = 9,
    Z_MAIN_CMD_LOAD_SLOT = 0x0B, // .. 0x14
    Z_MAIN_CMD_LOAD_BACK = 0x15,
    Z_MAIN_CMD_MISSION = 0x16, // .. 0x2A: mission command - 0x16
    Z_MAIN_CMD_NEXT_MISSION = 0x2C,
    Z_MAIN_CMD_BRIEFING_START = 0x2D,
    Z_MAIN_CMD_RETRY = 0x2E,
    Z_MAIN_CMD_BACK = 0x2F,
    Z_MAIN_CMD_LOBBY_FIRST = 0x30, // .. 0x4D: the lobby and the saved-game transfer
    Z_MAIN_CMD_PROVIDER = 0x30,    // provider := the player list's current entry (no widget)
    Z_MAIN_CMD_JOIN_SCREEN = 0x31,
    Z_MAIN_CMD_CREATE_SCREEN = 0x32,
    Z_MAIN_CMD_NAME_INPUT = 0x33,
    Z_MAIN_CMD_SESSION_INPUT = 0x34,
    Z_MAIN_CMD_NAME_CONTINUE = 0x35,
    Z_MAIN_CMD_LOBBY_BACK = 0x36,
    Z_MAIN_CMD_CONNECTION_BACK = 0x38, // also 4: the player name screen
    Z_MAIN_CMD_ADDRESS_INPUT = 0x39,   // not handled
    Z_MAIN_CMD_JOIN = 0x3A,
    Z_MAIN_CMD_START_GAME = 0x3B,
    Z_MAIN_CMD_TO_CONNECTION = 0x3C,
    Z_MAIN_CMD_CREATE = 0x3D,
    Z_MAIN_CMD_RESET_COUNTER = 0x3E, // no widget
    Z_MAIN_CMD_SLOT = 0x3F,          // .. 0x44: slot command - 0x3F
    Z_MAIN_CMD_PLAYER_LIST = 0x45,
    Z_MAIN_CMD_CHAT = 0x46,
    Z_MAIN_CMD_LEAVE_LOBBY = 0x47,
    Z_MAIN_CMD_MAP_LIST = 0x48,
    Z_MAIN_CMD_WARES_UP = 0x49,
    Z_MAIN_CMD_WARES_DOWN = 0x4A,
    Z_MAIN_CMD_RANDOM_ON = 0x4B,
    Z_MAIN_CMD_RANDOM_OFF = 0x4C,
    Z_MAIN_CMD_TRANSFER_CANCEL = 0x4D,
    Z_MAIN_CMD_LOBBY_LAST = 0x4D,
};

// Lobby message types (the type word of the 56-byte package header they travel under).
enum eZ_MAIN_LOBBY_MESSAGE : u32 {
    Z_MAIN_MSG_CHAT = 0,
    Z_MAIN_MSG_HOST_CLOSED = 1,
    Z_MAIN_MSG_TABLE = 2,
    Z_MAIN_MSG_ASK_TABLE = 3,
    Z_MAIN_MSG_SLOT_REQUEST = 4,
    Z_MAIN_MSG_START = 5,
    Z_MAIN_MSG_STARTED = 6,
    Z_MAIN_MSG_TRANSFER = 7, // .. 13 but 12: the saved-game transfer
    Z_MAIN_MSG_TRANSFER_SIZE = 8,
    Z_MAIN_MSG_TRANSFER_READY = 9,
    Z_MAIN_MSG_TRANSFER_ACKNOWLEDGED = 10,
    Z_MAIN_MSG_TRANSFER_CHUNK = 11,
    Z_MAIN_MSG_TRANSFER_ALL_SENT = 13,
    Z_MAIN_MSG_MAP = 16,
    Z_MAIN_MSG_RANDOM_POSITIONS = 17,
    Z_MAIN_MSG_WARE_OPTION = 18,
};

// Where the saved-game transfer stands on this peer.
enum eZ_MAIN_TRANSFER_STAGE : u8 {
    Z_MAIN_TRANSFER_NONE = 0,
    Z_MAIN_TRANSFER_HOST_NOTHING,      // the save was refused: nothing is sent
    Z_MAIN_TRANSFER_HOST_SENDING,      // one chunk a frame
    Z_MAIN_TRANSFER_HOST_ALL_SENT,     // every chunk answered: type 13 next
    Z_MAIN_TRANSFER_CLIENT_READY,      // 2 s, then type 9
    Z_MAIN_TRANSFER_CLIENT_SIZE,       // waits for type 8
    Z_MAIN_TRANSFER_CLIENT_SIZE_PAUSE, // 2 s, then type 10
    Z_MAIN_TRANSFER_CLIENT_RECEIVING,
    Z_MAIN_TRANSFER_CLIENT_WRITTEN, // temp.sav written: waits for type 13
    Z_MAIN_TRANSFER_FAILED,         // on its way back to the connection screen
};

class Z_MAIN_DESKTOP : public GUI_DESKTOP {
  public:
    static constexpr u32 REMAP_TABLES = 5;
    // Set once TARVOLK_MENU_COMMAND was dispatched: it is, once a run, on the first main screen.
    static u32 MenuCommandSent;

    u8 Reserved;
    u8 Mode;           // the screen shown
    u8 ChosenGameMode; // 0 mission, 1 saved game, 2 network game, 3 quit
    u8 RequestedMode;  // the screen the next UpdateWindow switches to
    u32 Parameter;     // mission number or save slot
    u32 KeepRunning;   // 0 ends the menu
    u32 BackgroundRedraw;
    GFX_PALETTE *Palette;                             // owned
    GFX_FONT *FontA, *FontB, *WonFont, *BriefingFont; // owned
    TEXT_LIB *Texts;                                  // owned: data/misc/setup.<language>
    BOB_RESOURCE *Sprites;                            // owned: the menu sprites
    u8 ProviderFlag;
    u32 ProviderValue;
    SYS_NET_PROVIDER *ProviderList; // owned
    char SessionName[120];
    SYS_NET_DPLAY *Session; // the network session while one exists
    // Widgets: references into the root window, which owns them.
    Z_MAIN_LISTBOX_WINDOW *PlayerList, *MapList;
    Z_MAIN_TEXT_VIEW *MapTitle, *MapDetails, *OptionLevelView, *RandomPositionsView;
    Z_MAIN_TEXT_BUTTON *StartButton;
    Z_MAIN_CHAT_VIEW *Chat;
    Z_MAIN_TEXT_BUTTON *SlotButton[6];
    Z_MAIN_INPUT_WINDOW *Input;
    Z_MAIN_TEXT_VIEW *StatusLine;
    Z_MAIN_TEXT_VIEW *Notice; // the main screen's bottom line
    u8 *Remap[REMAP_TABLES];  // 256 bytes each, owned
    u32 Elapsed;              // ms since CounterStart
    u32 CounterStart;
    u32 Acknowledged[6];
    // The saved-game transfer in the lobby (mode 18). Chunk count 0xFFFF: not known yet on a
    // client, nothing to send on the host. The buffer (a framework block) holds the whole
    // save while it is sent or filled; the chunk map has a bit per chunk that arrived.
    u16 ChunksDone, ChunkCount;
    u32 TransferSize;
    u8 *TransferBuffer, *TransferPosition;
    Z_MAIN_TEXT_VIEW *ProgressView;
    u8 TransferStage;   // eZ_MAIN_TRANSFER_STAGE
    u8 TransferAllSent; // a client: the host's type 13 came after every chunk
    u32 TransferClock;  // ms: the start of a client's pause
    u32 TransferHeard;  // ms: a client last heard the host's transfer
    u8 *ChunkMap;       // a client: one bit per chunk, owned
    u32 GoneSeats;      // the host: bit per seat whose player left (it answers every wait)
    // The host: per seat, the ms its answers came later in all than an honest seat's would
    // (0 .. Z_MAIN_LOBBY_WAIT_MS, where the seat is removed).
    u32 SeatDebt[6];
    // The host's table goes to everybody at most once every Z_MAIN_LOBBY_TABLE_GAP_MS: a change
    // within that waits (TableOwed) and then goes as the table stands. Users who asked for it
    // (type 3) are answered alone at a frame's end, once each, and each at most once a gap
    // (TableAskers: those who wait for their answer; a table to everybody answers them too).
    u8 TableOwed;
    u32 TableSentAt; // ms: the last table to everybody went (0 none yet)
    std::vector<u32> TableAskers;
    Z_MAIN_SCROLL_VIEW *Credits;
    s32 ScrollX, ScrollY; // the briefing scroll's place
    // Shown in the status line of the next network screen; a reason may name a whole path.
    char PendingStatus[QORFILE_PATH_SIZE + 128];
    // The lobby's own state of the session beside the table, forgotten at each new session
    // (with Acknowledged, GoneSeats, SeatDebt and LobbyPeers).
    u32 TableFrozen;                // the start is sent or received: the table is the game's now
    u32 HostUser;                   // the session host's user id as last seen, 0 unknown
    std::vector<u32> DepartedUsers; // users seen leaving this session
    // While a frame's received messages are handled, the table's sending and the widgets'
    // refresh wait for the end (Z_MAIN_LOBBY_PENDING_* bits of what waits).
    u8 InMessageWork;
    u8 LobbyPending;
    std::vector<Z_MAIN_LOBBY_PEER> LobbyPeers; // the session's users as the lobby saw them

    Z_MAIN_DESKTOP();
    ~Z_MAIN_DESKTOP() override;

    // Pointers and flags null or 0; owns nothing afterwards (frees nothing).
    void Clear();
    // result: 1 opens the lost screen, 2 the won screen, anything else the main screen.
    void Construct(u8 result);
    // Frees what the menu owns (the widgets stay for GUI_DESKTOP::Destruct); the network
    // session too unless a network game takes it over (chosen game mode 2).
    void Destruct();
    // One menu frame: drawn, input, the mode's work, the input pump. The keep-running flag;
    // at 0 the display has been cleared.
    u32 Work();
    void UpdateWindow();
    void SetNewMode(u8 mode);
    void DrawDesktop(GFX_VIEW *view);
    void RefreshRegion(GFX_VIEW *view, SYS_RECT &rect) override;
    u32 AccessCommand(u16 command, u16 event, u32 parameter) override;
    void DeleteContents();
    // Every widget pointer null (the widgets belong to the root window).
    void ForgetWidgets();
    void ResetCounter();
    void ReloadTables(const char *path);
    void RebuildAll(u32 flag);
    void InitNewGame() {}
    void InitializeGameLanguage(u8);

    // The screens.
    void InitMain();
    void InitCredits();
    void InitMissionWon();
    void InitMissionLost();
    void AddOverview();
    void InitMissionBriefing();
    void InitLoadGame();
    // The lobby (modes 13..18): built, worked and dispatched by the network screens.
    void InitLobbyMode(u8 mode);
    void WorkOnLobby();
    u32 AccessLobbyCommand(u16 command, u16 event, u32 parameter);
    // Command 0x0B + slot of the load list: a slot whose save file exists ends the menu with a
    // saved game of that slot; any other click does nothing.
    void LoadSlot(u16 slot);
    // When this peer hosts the session: type 1 sent; then the session object goes.
    void DeleteDPlay();

    // Lobby messages: the 56-byte header (type, payload length) and the payload, to
    // everybody. Nothing is sent without a session or memory.
    void SendMessage(u32 type, const u8 *payload, u32 length, u32 = 0);
    // The same to one user alone (none for user 0).
    void SendMessageToUser(u32 user, u32 type, const u8 *payload, u32 length);
    void SendOrderMessage();
    void SendChoiceMessage(u16 slot);
    void SendChatMessage();
    // The host: the table to everybody (type 2), at once or once its gap has passed, then the
    // start button's state.
    void UpdateMultiplayerData();
    void UpdateStartButton();
    void UpdatePlayers();
    void UpdateMapNames();
    void UpdateGameParameter();
    void SearchPlayers();
    void SearchSessions();
    void SetPlayerSlot(u32 user, u16 slot);
    void RemovePlayerFromSlot(u16 slot);
    void InitAllMultiplayerValues();
    void InitMapList();
    void UpdateMapChoice();
    // The slots of saved network game n ("gamem%3.3d.sav"): 1, or 0 (nothing changed) when
    // it cannot be read or is refused.
    u32 LoadMultiGameValues(u16 n);
    void DistributePositions();
    void InitChatroom();
    // The lobby's message decoder (modes 13..17).
    void MessageHandler(tethra_message *message);
    // false: `count` data messages of the user (that came, or that it aimed at another user
    // past this machine) are too many, or it was sent away: a message that came is dropped
    // unread, and a flooder of the lobby is sent away by the host.
    bool AdmitLobbyMessage(u32 user, u32 count = 1);
    // 1 when the start may go out: the host seated, at least two seats used, none beyond
    // the map's maximum.
    u32 CanStartGame() const;
    // The host's start (command 0x3B).
    void StartGame();
    // The menu ends into the network game (chosen game mode 2), which takes the session over.
    void EnterNetworkGame();
    // A client leaves the lobby for the connection screen, saying why in the status line.
    void LeaveLobby(const char *why);
    // Takes the host the library names now; false on a client whose known host is no longer
    // the one named (the library failed over: the host it joined has gone).
    bool FollowHost();

    // The saved-game transfer (mode 18). InitGameTransfer builds the screen; on the host it
    // reads and checks the save, marks the players of the empty seats inactive, writes
    // temp.sav and announces it (types 7 and 8, waiting for every seat's answer): 0 when the
    // save cannot be read or is refused (nothing is sent), else 1. A client's transfer began
    // with the announcement (type 7). UpdateGameTransfer is one step of it a frame: the host
    // sends a chunk and waits for its answers, a client takes what arrived; both end the menu
    // into the network game once the save is everywhere.
    u32 InitGameTransfer();
    u32 UpdateGameTransfer();
    // The transfer's message decoder (mode 18).
    void MessageHandlerB(tethra_message *message);
    // The buffer and the chunk map freed, the transfer's state cleared.
    void FreeTransfer();

    // The sprite of the menu resource in that slot, null when absent.
    GFX_BOB *Sprite(u32 slot) const;
    // The menu text with that id, null when absent.
    const char *Text(u16 id) const;
    // A view of the menu sprite in that slot, drawn over what is there (the campaign's flags,
    // dots and scroll), added to the root window (null when none could be made).
    GUI_BOB_VIEW *AddBobView(const SYS_RECT &area, u32 sprite);
    // A text view added to the root window (null when none could be made).
    Z_MAIN_TEXT_VIEW *AddTextView(const SYS_RECT &area, const char *text, u8 style, u32 background,
                                  u8 alignment);
    // The network screens' status line over its room, added to the root window (null when none
    // could be made): the whole text in as many lines as it needs, at the room's foot or in
    // its middle.
    Z_MAIN_TEXT_VIEW *AddStatusLine(const SYS_RECT &area, bool atFoot);
    // The room at the screen's foot between the columns left and right: from below the lowest
    // widget standing over them down to the border of the menu's field.
    SYS_RECT FootRoom(s32 left, s32 right) const;
    // The network session, handed over: the menu no longer owns it.
    SYS_NET_DPLAY *TakeSession();
    // The background sprite of the current mode.
    u32 BackgroundSprite() const;

  private:
    // Widgets of the network screens, added to the root window; null when none was made.
    void AddLobbyButtons(s32 bottom, std::initializer_list<Z_MAIN_LOBBY_BUTTON> buttons);
    Z_MAIN_TEXT_BUTTON *AddLobbyButton(const SYS_RECT &area, u16 command, const char *text, u8 style,
                                       u32 key);
    Z_MAIN_LISTBOX_WINDOW *AddListBox(const SYS_RECT &area, u16 command);
    // The input of the screen, which also takes the keyboard.
    void AddLobbyInput(const SYS_RECT &area, u8 style, u16 maximumLength, u16 command, const char *text);
    // The old session object deleted, a new one constructed with the provider value; the
    // lobby's state and table as before any session.
    void NewSession();
    // What the lobby keeps of a session beside the table (its users, its host, its seats'
    // answers, the start) forgotten; frees nothing.
    void ForgetSession();
    // The host's last message has gone out to the others (or a short while has passed).
    void AwaitOwnEcho();
    // A lobby message to everybody (user 0) or to that user alone.
    void SendLobbyMessage(u32 type, const u8 *payload, u32 length, u32 user);
    void ShowStatus(const char *text);
    // The host: the owed table to everybody once its gap has passed; then, to each user who
    // asked for it this frame and was not among everybody, the table alone.
    void SendOwedTable();
    // A seat free again: not used, no user, the free text.
    void FreeSlot(u32 slot);
    void SetPlayerName(const char *typed);
    void TakeSessionName(const char *typed);
    void Join(const char *typed);
    void Create();
    // The start is sent or received: the table is frozen and whatever arrives from now on
    // is the game's (departures seen earlier of players seated in the table too).
    void HandOver();
    // The host's start wait is over: every seat has answered (or left).
    bool AllAcknowledged() const;
    // The received messages of a frame (as many as the session's limits let through), then
    // once what they asked for: the table sent when owed and due, the askers answered, the
    // widgets refreshed.
    void WorkOnLobbyMessages();
    // The lobby's record of a user, made when it is first seen, with the address it joined
    // from and what is left of the limits of those who left from there before it joined;
    // beyond LOBBY_PEERS_KEPT the one heard from longest ago goes.
    Z_MAIN_LOBBY_PEER &LobbyPeer(u32 user);
    // The user of the record left at `now` (from a seat or not; only the first time counts),
    // or its departure was read after all it said: the users from its address who joined
    // after it take over what is left of its limits.
    void LobbyPeerLeft(Z_MAIN_LOBBY_PEER &peer, u32 now, bool seated);
    // The host: Z_MAIN_LOBBY_PEER::PassOnSeatlessTime over the lobby's records, the heirs
    // being users of the session other than the host that hold no seat.
    void PassOnSeatlessTime(u32 now);
    // The host removes the user from the session and says so in everybody's chat.
    void SendAway(Z_MAIN_LOBBY_PEER &peer, const char *why);
    // The host, in a full session: of the users who overstay (Z_MAIN_LOBBY_PEER::Overstays),
    // the one who has held no seat longest goes.
    void MakeRoom();
    // Whether, in a full session, a user other than `except` and the host waits for a seat.
    bool SomeoneWaitsForSeat(u32 except, u32 now);
    // "NAME was removed from the game." to everybody's chat and the own.
    void SayRemoved(const char *name);
    // A lobby message (type and payload) from a user; the checks of its sender first.
    void LobbyMessage(u32 user, u32 type, const u8 *payload, u32 length);
    void UserLeft(u32 user);
    void ReceiveChat(u32 user, const u8 *payload, u32 length);
    // The saved-game transfer's messages (types 7..13) and departures.
    void TransferMessage(u32 user, u32 type, const u8 *payload, u32 length);
    void TransferUserLeft(u32 user);
    // A client in the lobby answers the announcement (type 7): the transfer begins.
    void BeginClientTransfer();
    // A client's transfer ends: back to the connection screen, saying why.
    void EndTransfer(const char *why);
    void AddTransferScreen();
    // The host: the save of the lobby's map read, checked and patched into the buffer, and
    // written as temp.sav; false with why.
    bool PrepareSavedGame(std::string &why);
    // The host sends the message to everybody once and waits until every seat has answered
    // (or left, or was removed for having kept the others waiting too long). An answer later
    // than allowanceMs adds to its seat's debt, and from then on a seat that has not answered
    // is sent the message again, alone, ever less often. false when the window was closed
    // meanwhile (the session is gone and the menu ends the program).
    bool WaitForAnswers(u32 type, const u8 *payload, u32 length, u32 allowanceMs);
    void ResetAcknowledged();
    void ShowProgress();
    // A client takes the host's type 8 or 11.
    void TakeTransferSize(const u8 *payload, u32 length);
    void TakeChunk(const u8 *payload, u32 length);
};

// The live menu, set by Construct; null while none exists.
extern Z_MAIN_DESKTOP *lpMAINDESKTOP;
extern Z_MAIN_DESKTOP *lpMAIN_DESKTOP;
// The lobby's message callback: Z_MAIN_DESKTOP::MessageHandler of lpMAINDESKTOP.
void Z_MAIN_DESKTOP_MESSAGE_HANDLER(tethra_message *message);
// The session's flood guard while the menu has it: a data message is taken when
// Z_MAIN_DESKTOP::AdmitLobbyMessage of lpMAINDESKTOP takes it (any, without a menu).
bool Z_MAIN_DESKTOP_ADMIT(const tethra_message *message);
// Likewise for the messages a user aimed at another user, which the library relays past the
// host's game and counts for it.
void Z_MAIN_DESKTOP_ADMIT_AIMED(u32 user, u32 count);
// The transfer's message callback: Z_MAIN_DESKTOP::MessageHandlerB of lpMAINDESKTOP.
void Z_MAIN_DESKTOP_MESSAGE_HANDLER_B(tethra_message *message);
// The drawing callback of a menu frame.
void Z_MAIN_DESKTOP_DRAW(GFX_VIEW *view);
// Why the menu runs without its sprites, or why the last game could not start; shown on the
// main screen's notice line (empty when there is nothing to say). It names files by their
// whole paths, which may be as long as the system takes, and then says why.
constexpr u32 Z_MAIN_NOTICE_SIZE = QORFILE_PATH_SIZE + 512;
extern char Z_MAIN_NOTICE[Z_MAIN_NOTICE_SIZE];

// The campaign map of the briefing. Its tables hold the campaign's missions 1..20, in
// high-resolution pixels (Z_MAIN_MapPoint gives the place on the screen in use).
struct Z_MAIN_MAP_POINT {
    s32 x, y;
};
constexpr u32 Z_MAIN_CAMPAIGN_MISSIONS = 20;
constexpr u32 Z_MAIN_ROUTE_DOTS = 10;
// The flag of mission i + 1 at entry i; entry 20 is (0, 0).
extern const Z_MAIN_MAP_POINT Z_MAIN_MISSION_FLAG_POSITIONS[Z_MAIN_CAMPAIGN_MISSIONS + 1];
// Row m - 1: the dots of the route to mission m; (0, 0) is a place without a dot.
extern const Z_MAIN_MAP_POINT Z_MAIN_MISSION_EDGE_POSITIONS[Z_MAIN_CAMPAIGN_MISSIONS][Z_MAIN_ROUTE_DOTS];
// By mission number: 0 puts the briefing scroll at the bottom right, 1 at the top left.
extern const u8 Z_MAIN_MISSION_SCROLL_POSITION[22];
// A point of the tables on the screen: as it is in the high resolution, else scaled to 800 x 600
// (x * 800 / 1024, y * 600 / 768).
Z_MAIN_MAP_POINT Z_MAIN_MapPoint(const Z_MAIN_MAP_POINT &high);
