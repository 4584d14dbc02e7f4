// flow_peer: one player of a network game, the whole game in this process as the program
// runs it (the game's start-up hooks, the state machine, the main menu and its lobby, the
// game), driven as a player drives it: keys typed and widgets clicked by their command, on
// SDL's dummy drivers, in a storage folder of its own. The frame clock moves by the driver's
// steps (one logic tick a frame in the game); pauses really sleep, so the network has time.
// A menu frame lasts at least its step in real time too: the lobby's and the transfer's
// timers wait for the other players, who live in real time, and a fast build must not live
// through a half-minute of their silence in a second.
//
//   flow_peer --data DIR --home DIR --name NAME (--host | --join ADDRESS) [options]
//   flow_peer --help      (lists the options)
//
// The player types its name, creates the session or joins one, takes a seat (--seat, a
// client), chats (--chat), and the host sets the options (--random, --wares W, --map M: a
// map the list does not offer, saved games from 50 on, whose seats are all free again: the
// host takes --seat, 0 by default) and says "ready": the lobby is what the clients should
// find. It waits for --players seats (and --expect-chat lines) and
// starts. A saved game is sent to everybody first (the transfer's screen). The game then runs
// until its tick --ticks, the world checked after every tick unless --no-check; --autosave
// turns the setting on (the host saves the network game as gamem009.sav at tick 2,520).
//
// A client clicks its seat once: a second click of the seat's holder stands up. It prints
// "seated S" once the host's table shows it in seat S. A join that is refused is tried again
// up to --tries times (5), --retry-ms apart (0).
//
// --free-seat S (the host): once the session is full and another user holds seat S, the
// host clicks it, which frees it, and prints "freed S"; for the tests of a full lobby.
//
// --start-after S (the host): it starts no sooner than S seconds of real time after the
// seats it waits for were taken, so that a test can watch the lobby that long.
//
// Standard output, one line each, flushed: "mode M" at every change of the menu's screen,
// "status TEXT" of its status line, "table ..." at every change of the lobby's table,
// "chat LINE" for every chat line shown, "progress TEXT" of the transfer's progress view,
// "playing" once the game runs, then "active A0 ... A7" (each player's flag, 1 or 0),
// "hash TICK HASH"
// every --every ticks, and at the end "end TICK HASH" (exit 0, after --linger seconds still
// in the session, 3 by default); before it, with --picture FILE, the screen of the last tick
// goes to FILE as a BMP and "picture FILE view X Y" names the view's top-left tile. A failure
// prints "fault WHY" and exits non-zero: 2 the time (--timeout seconds) is up, 3 a wrong
// command line (or a picture not written), 4 the game ended early, 5 the world check failed,
// 6 the menu ended otherwise.
//
// For the tests of the ends of a lobby: --stall (a client stops answering once seated: no
// frames, no messages, until killed) and --close-in-wait (the host's window is closed
// while it waits for the start's answers; the program then ends as it does).
//
// --real-time: the frame clock is the wall clock, and a game frame is followed by a sleep for
// the rest of the frame period, as the program's own loop does: the game plays at its set
// speed in real time, and what it waits for is measured as a player would see it.
//
// --frames: once a second of real time while the network screens are up, "frames N longest
// MS cpu MS over50 K": of the frames of that second that began on the lobby's or the
// transfer's screen, how many, the longest in real time and in processor time (ms), and how
// many lasted over 50 ms; for measuring how a lobby bears a flood.
//
// --chat-every MS: in the lobby the player says "beat N" (N from 1) every MS ms of real time,
// typed as the other lines, so that others can tell how long his lines take to reach them.
// In the game, "awaited TEXT" whenever the waiting screen names others than before, and
// "awaited" when it is gone: whom this game waits for (on the host, whom it charges).
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "base/SYS_MOUSE.h"
#include "base/gui/GUI_ELEMENT.h"
#include "base/gui/GUI_WINDOW.h"
#include "common/ChatLines.h"
#include "display/X_MAPOVERVIEW.h"
#include "display/X_SOUND_POOL.h"
#include "framework/QorvanApp.h"
#include "framework/QorvanGFX.h"
#include "framework/QorvanHooks.h"
#include "framework/QorvanOS.h"
#include "framework/linux/LinuxBackEnd.h"
#include "framework/linux/LinuxProcess.h"
#include "framework/linux/OSEnvironment.h"
#include "game/MAIN_GAME_SETTING_STRUCT.h"
#include "game/MAIN_GAME_START.h"
#include "game/MAIN_GAME_STATE.h"
#include "game/MAIN_MOVIE.h"
#include "game/Z_MAIN_CHAT_VIEW.h"
#include "game/Z_MAIN_DESKTOP.h"
#include "game/Z_MAIN_LISTBOX_WINDOW.h"
#include "game/net/SYS_NET_DPLAY.h"
#include "game/net/Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT.h"
#include "ui/Z_MAIN_INPUT_WINDOW.h"
#include "ui/Z_MAIN_TEXT_VIEW.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_MAP.h"
#include "world/L_WORLD_CHECK.h"
#include "world/L_WORLD_HOOKS.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string data, home, name, join;
    bool host = false;
    u32 players = 2;
    s32 seat = -1;
    s64 map = -1;
    bool random = false;
    s32 wares = -1;
    std::string chat;
    u32 expectChat = 0;
    u32 ticks = 300;
    u32 every = 100;
    u32 timeout = 120;
    bool check = true;
    bool stall = false;
    bool closeInWait = false;
    bool autosave = false;
    bool frames = false;
    bool realTime = false;
    u32 linger = 3; // seconds in the session after the last tick
    u32 tries = 5;
    u32 retryMs = 0;
    s32 freeSeat = -1;
    u32 chatEveryMs = 0;
    u32 startAfter = 0;  // s
    std::string picture; // written after the last tick
    bool help = false;
};

// The frame clock: moved by the driver's steps and by every pause, which really sleeps; or
// the wall clock (--real-time).
class FlowClock : public OSEnvironment {
  public:
    u32 now = 5000;
    bool real = false; // --real-time
    std::function<void()> onPause;
    u32 Time() override {
        if (!real)
            return now;
        return 5000 +
               u32(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - origin).count());
    }
    void Pause(u32 ms) override {
        if (onPause)
            onPause();
        if (ms)
            usleep(ms * 1000);
        now += ms;
    }

  private:
    const Clock::time_point origin = Clock::now();
};

FlowClock flowClock;
Options options;
Clock::time_point deadline;
u32 tickSeen = 0; // the game's last tick checked, or the tick it began at

void Say(const std::string &line) {
    printf("%s\n", line.c_str());
    fflush(stdout);
}

[[noreturn]] void Fail(int status, const std::string &why) {
    Say("fault " + why);
    _exit(status);
}

void CheckTime() {
    if (Clock::now() > deadline)
        Fail(2, "the time is up");
}

// --- What the player sees ------------------------------------------------------------

std::string TableLine() {
    const Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT &t = Z_MAIN_MULTIPLAYER_DATA;
    std::string line = "table map=" + std::to_string(t.Map) + " wares=" + std::to_string(t.WareOption) +
                       " random=" + std::to_string(t.RandomPositions) +
                       " max=" + std::to_string(t.MaxPlayers);
    for (const Z_MAIN_MULTIPLAYER_PLAYER_STRUCT &p : t.Player) {
        line += " [";
        if (p.Used)
            line += std::string(p.Name) + ":" + std::to_string(p.UserId) + (p.Host ? ":host" : "") + ":pos" +
                    std::to_string(p.Position);
        else
            line += p.Open ? "open" : "closed";
        line += "]";
    }
    return line;
}

// Lines of the menu's screen that changed since the last frame.
struct Seen {
    int loop = -1, mode = -1;
    std::string table, status, progress;
    std::vector<std::string> chat;
};

std::vector<std::string> ChatOf(const Z_MAIN_DESKTOP *menu) {
    return ChatLinesOf(menu && menu->Chat ? menu->Chat->text : nullptr);
}
Seen seen;

void Report() {
    if (LoopState != seen.loop) {
        seen.loop = LoopState;
        if (LoopState == MAIN_STATE_PLAYING) {
            tickSeen = GLOBAL_GAME_DATA.Tick; // no tick has run in this game yet
            Say("playing");
            std::string active = "active";
            for (const auto &player : GLOBAL_GAME_DATA.Player)
                active += player.Active ? " 1" : " 0";
            Say(active);
        }
    }
    Z_MAIN_DESKTOP *menu = lpMAINDESKTOP;
    if (!menu)
        return;
    if (menu->Mode != seen.mode) {
        seen.mode = menu->Mode;
        Say("mode " + std::to_string(menu->Mode));
    }
    if (menu->Mode >= 13 && menu->Mode <= 18) {
        const std::string table = TableLine();
        if (menu->Mode == 17 && table != seen.table) {
            seen.table = table;
            Say(table);
        }
        const std::string progress = menu->Mode == 18 && menu->ProgressView && menu->ProgressView->text
                                         ? menu->ProgressView->text
                                         : "";
        if (progress != seen.progress) {
            seen.progress = progress;
            if (!progress.empty())
                Say("progress " + progress);
        }
        const std::string status = menu->StatusLine && menu->StatusLine->text ? menu->StatusLine->text : "";
        if (status != seen.status) {
            seen.status = status;
            if (!status.empty())
                Say("status " + status);
        }
    }
    const std::vector<std::string> chat = ChatOf(menu);
    if (chat != seen.chat) {
        // The view keeps the newest lines: the new ones follow the longest overlap of the
        // old lines' end with the new lines' start.
        size_t k = std::min(seen.chat.size(), chat.size());
        while (k > 0 && !std::equal(seen.chat.end() - long(k), seen.chat.end(), chat.begin()))
            k--;
        for (size_t i = k; i < chat.size(); i++)
            Say("chat " + chat[i]);
        seen.chat = chat;
    }
}

// --- Driving the game ---------------------------------------------------------------------

void Push(const SDL_Event &e) {
    SDL_Event copy = e;
    SDL_PushEvent(&copy);
}

// The frames of the current second of real time that began on the lobby's or the transfer's
// screen (--frames): how many, the longest in real time and in this thread's processor time,
// and how many lasted over 50 ms.
struct FrameTimes {
    Clock::time_point second = Clock::now();
    u32 count = 0, slow = 0;
    double longestMs = 0, longestCpuMs = 0;
    bool inLobby = false;
    double cpuBegin = 0;

    static double CpuMs() {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
    }
    void Begin() {
        const Z_MAIN_DESKTOP *menu = lpMAINDESKTOP;
        inLobby = options.frames && menu && (menu->Mode == 17 || menu->Mode == 18);
        cpuBegin = options.frames ? CpuMs() : 0;
    }
    void End(Clock::time_point begin, Clock::time_point end) {
        const Z_MAIN_DESKTOP *menu = lpMAINDESKTOP;
        if (!options.frames || (!inLobby && (!menu || menu->Mode < 13 || menu->Mode > 18)))
            return;
        if (inLobby) {
            count++;
            const double ms = std::chrono::duration<double, std::milli>(end - begin).count();
            longestMs = std::max(longestMs, ms);
            slow += ms > 50;
            longestCpuMs = std::max(longestCpuMs, CpuMs() - cpuBegin);
        }
        if (end - second < std::chrono::seconds(1))
            return;
        char line[96];
        snprintf(line, sizeof line, "frames %u longest %.1f cpu %.1f over50 %u", count, longestMs,
                 longestCpuMs, slow);
        Say(line);
        second = end;
        count = slow = 0;
        longestMs = longestCpuMs = 0;
    }
};
FrameTimes frameTimes;

// One frame as the framework runs it, the clock moved by a step first: a logic period in
// the game (a tick a frame), a menu frame's period elsewhere. A menu frame starts no sooner
// than its step after the last one began, so the menu's clock never runs ahead of the
// others' (the game waits for its turns with pauses, which sleep).
void Frame() {
    CheckTime();
    static Clock::time_point lastMenuFrame;
    const bool playing = LoopState == MAIN_STATE_PLAYING;
    const u32 step = playing ? TARVOLK_LOGIC_SYNC : 1000u / TARVOLK_FPS;
    if (!playing) {
        std::this_thread::sleep_until(lastMenuFrame + std::chrono::milliseconds(step));
        lastMenuFrame = Clock::now();
    }
    for (int i = 0; i < 64 && QorvanOS::OSUpdate(); i++) {
    }
    flowClock.now += step;
    frameTimes.Begin();
    const Clock::time_point begin = Clock::now();
    QorvanMain();
    frameTimes.End(begin, Clock::now());
    Report();
    // In real time a game frame lasts its period, as the program's loop makes it.
    if (playing && options.realTime && QorvanGFX::CallBackTime > 0)
        std::this_thread::sleep_until(begin + std::chrono::milliseconds(QorvanGFX::CallBackTime));
}

// The element of the menu with that command that a player can reach, or null.
GUI_ELEMENT *FindCommand(GUI_WINDOW *window, u16 command) {
    if (!window)
        return nullptr;
    for (SYS_LIST_NODE *n = window->elements.first; n; n = n->next) {
        GUI_ELEMENT *e = static_cast<GUI_ELEMENT *>(n->data);
        const SYS_RECT a = e ? e->GetScreenArea() : SYS_RECT{};
        if (e && e->commandId == command && !(e->flags & GUI_ELEMENT::FLAG_PASSIVE) && a.left < 1100 &&
            a.top < 1100)
            return e;
    }
    for (SYS_LIST_NODE *n = window->windows.first; n; n = n->next)
        if (GUI_ELEMENT *e = FindCommand(static_cast<GUI_WINDOW *>(n->data), command))
            return e;
    return nullptr;
}

// A left click on the middle of the widget with that command, as SDL reports one.
void Click(u16 command) {
    Z_MAIN_DESKTOP *menu = lpMAINDESKTOP;
    GUI_ELEMENT *e = menu ? FindCommand(menu->root, command) : nullptr;
    if (!e)
        Fail(6, "no widget with command " + std::to_string(command) + " on screen " +
                    std::to_string(menu ? menu->Mode : -1));
    const SYS_RECT a = e->GetScreenArea();
    SDL_Event ev;
    memset(&ev, 0, sizeof ev);
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = Uint16((a.left + a.right) / 2);
    ev.motion.y = Uint16((a.top + a.bottom) / 2);
    Push(ev);
    Frame();
    memset(&ev, 0, sizeof ev);
    ev.type = ev.button.type = SDL_MOUSEBUTTONDOWN;
    ev.button.button = SDL_BUTTON_LEFT;
    Push(ev);
    Frame();
    ev.type = ev.button.type = SDL_MOUSEBUTTONUP;
    Push(ev);
    Frame();
}

void Key(SDLKey sym, Uint16 unicode = 0) {
    SDL_Event ev;
    memset(&ev, 0, sizeof ev);
    ev.type = ev.key.type = SDL_KEYDOWN;
    ev.key.state = SDL_PRESSED;
    ev.key.keysym.sym = sym;
    ev.key.keysym.unicode = unicode;
    Push(ev);
    Frame();
    ev.type = ev.key.type = SDL_KEYUP;
    ev.key.state = SDL_RELEASED;
    Push(ev);
    Frame();
}

// Typed into the input that has the keyboard: lower-case letters, digits, '.', '-', ' '.
void Type(const std::string &text) {
    for (char c : text) {
        SDLKey sym = SDLK_UNKNOWN;
        if (c >= 'a' && c <= 'z')
            sym = SDLKey(SDLK_a + (c - 'a'));
        else if (c >= '0' && c <= '9')
            sym = SDLKey(SDLK_0 + (c - '0'));
        else if (c == '.')
            sym = SDLK_PERIOD;
        else if (c == '-')
            sym = SDLK_MINUS;
        else if (c == ' ')
            sym = SDLK_SPACE;
        else
            Fail(3, std::string("cannot type '") + c + "'");
        Key(sym, Uint16(c));
    }
}

// The input emptied: its cursor to the end, then backspaces.
void ClearInput() {
    Z_MAIN_DESKTOP *menu = lpMAINDESKTOP;
    const size_t n = menu && menu->Input && menu->Input->text ? strlen(menu->Input->text) : 0;
    Key(SDLK_END);
    for (size_t i = 0; i < n; i++)
        Key(SDLK_BACKSPACE);
}

// --chat-every: the next beat's line once its time has come, on the lobby's screen.
void Beat() {
    static u32 beats = 0;
    static Clock::time_point next = Clock::now();
    const Z_MAIN_DESKTOP *menu = lpMAINDESKTOP;
    if (!options.chatEveryMs || !menu || menu->Mode != 17 || menu->RequestedMode != 17 || menu->TableFrozen ||
        Clock::now() < next)
        return;
    next = Clock::now() + std::chrono::milliseconds(options.chatEveryMs);
    ClearInput();
    Type("beat " + std::to_string(++beats));
    Key(SDLK_RETURN);
}

template <class Condition> void FramesUntil(Condition condition, const char *what) {
    while (!condition()) {
        if (!QorvanApp::AppContinue)
            Fail(6, std::string("the program ended while waiting for ") + what);
        Beat();
        Frame();
    }
}

Z_MAIN_DESKTOP *Menu() { return lpMAINDESKTOP; }
bool InMode(u8 mode) {
    return lpMAINDESKTOP && lpMAINDESKTOP->Mode == mode && lpMAINDESKTOP->RequestedMode == mode;
}

u32 ChatLines() {
    const Z_MAIN_DESKTOP *menu = Menu();
    if (!menu || !menu->Chat || !menu->Chat->text)
        return 0;
    u32 lines = 1;
    for (const char *c = menu->Chat->text; *c; c++)
        lines += *c == '|';
    return lines;
}

u32 OwnId() { return Menu() && Menu()->Session ? Menu()->Session->OwnId : 0; }

// --- The lobby ---------------------------------------------------------------------------

void Lobby() {
    // The main screen: the player name screen by TARVOLK_MENU_COMMAND=4.
    FramesUntil([] { return InMode(13); }, "the player name screen");
    ClearInput();
    Type(options.name);
    Click(Z_MAIN_CMD_NAME_CONTINUE);
    FramesUntil([] { return InMode(14); }, "the connection screen");
    if (options.host) {
        Click(Z_MAIN_CMD_CREATE_SCREEN);
        FramesUntil([] { return InMode(16); }, "the create screen");
        Click(Z_MAIN_CMD_CREATE);
    } else {
        // A join that is not answered in time (a busy host) is tried again, as a player would.
        for (int attempt = 1;; attempt++) {
            Click(Z_MAIN_CMD_JOIN_SCREEN);
            FramesUntil([] { return InMode(15); }, "the join screen");
            Type(options.join);
            Click(Z_MAIN_CMD_JOIN);
            FramesUntil([] { return lpMAINDESKTOP && (InMode(17) || lpMAINDESKTOP->RequestedMode == 14); },
                        "the lobby");
            if (InMode(17) || attempt >= int(options.tries))
                break;
            Say("join again");
            FramesUntil([] { return InMode(14); }, "the connection screen");
            for (const Clock::time_point until = Clock::now() + std::chrono::milliseconds(options.retryMs);
                 Clock::now() < until;)
                Frame();
        }
    }
    FramesUntil([] { return lpMAINDESKTOP && (InMode(17) || lpMAINDESKTOP->RequestedMode == 14); },
                "the lobby");
    if (!InMode(17))
        Fail(6, "no lobby: " + std::string(Menu()->PendingStatus));

    Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT &table = Z_MAIN_MULTIPLAYER_DATA;
    if (options.host) {
        if (options.map >= 0) {
            // A map the list does not offer (a saved network game from 50 on): put into the
            // list and chosen as a click on it would.
            Z_MAIN_LISTBOX_WINDOW *maps = Menu()->MapList;
            if (!maps)
                Fail(6, "no map list");
            maps->AddNewListElement(u16(options.map), "chosen by the driver");
            maps->SetCurrentElement(u16(maps->elementCount - 1));
            Menu()->AccessCommand(Z_MAIN_CMD_MAP_LIST, GUI_ELEMENT::EVENT_LEFT_CLICK, 0);
            Frame();
            // A saved game's seats are all free: the host sits down again.
            const u32 seat = options.seat >= 0 ? u32(options.seat) : 0;
            if (table.GetPlayerFromID(OwnId()) != seat)
                Click(u16(Z_MAIN_CMD_SLOT + seat));
        }
        if (options.random)
            Click(Z_MAIN_CMD_RANDOM_ON);
        while (options.wares >= 0 && table.WareOption != options.wares)
            Click(table.WareOption < options.wares ? Z_MAIN_CMD_WARES_UP : Z_MAIN_CMD_WARES_DOWN);
        // From here on nothing the host does frees a seat but --free-seat: a client may come
        // and sit down.
        Say("ready");
        if (options.freeSeat >= 0) {
            const u32 seat = u32(options.freeSeat);
            FramesUntil(
                [&] {
                    return Menu()->Session->PlayerCount >= Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT::SLOTS &&
                           table.Player[seat].Used && table.Player[seat].UserId != OwnId();
                },
                "a full session and a user in the seat to free");
            Click(u16(Z_MAIN_CMD_SLOT + seat));
            Say("freed " + std::to_string(seat));
        }
        FramesUntil([] { return Z_MAIN_MULTIPLAYER_DATA.UsedSlots() >= options.players; }, "the players");
        const Clock::time_point seated = Clock::now();
        FramesUntil([&] { return Clock::now() >= seated + std::chrono::seconds(options.startAfter); },
                    "the time to start");
        if (!options.chat.empty()) {
            Type(options.chat);
            Key(SDLK_RETURN);
        }
        FramesUntil([] { return ChatLines() >= options.expectChat; }, "the chat");
        Say("starting");
        Click(Z_MAIN_CMD_START_GAME);
    } else {
        // The table comes with the host's answer to ours.
        FramesUntil([] { return Z_MAIN_MULTIPLAYER_DATA.MaxPlayers > 0; }, "the host's table");
        const u32 seat = options.seat >= 0 ? u32(options.seat) : 1;
        // One click: the host seats whoever asks for a free seat first and takes a request
        // of the seat's holder as standing up, so a click again before the answer is here
        // would undo the first. A click the host does not grant leaves this peer unseated,
        // and the test that wanted it seated fails.
        Click(u16(Z_MAIN_CMD_SLOT + seat));
        FramesUntil(
            [&] {
                // The host may start before this peer has seen its own seat.
                if (!Menu() || Menu()->TableFrozen || !QorvanApp::AppContinue)
                    return true;
                if (!InMode(17))
                    Fail(6, "left the lobby: " + std::string(Menu()->PendingStatus));
                return table.GetPlayerFromID(OwnId()) == seat;
            },
            "the seat");
        if (table.GetPlayerFromID(OwnId()) == seat)
            Say("seated " + std::to_string(seat));
        if (!options.chat.empty() && InMode(17) && !Menu()->TableFrozen) {
            Type(options.chat);
            Key(SDLK_RETURN);
        }
        if (options.stall) {
            Say("stalling");
            for (;;)
                sleep(1);
        }
    }
}

// --- The game ----------------------------------------------------------------------------

// The game's waiting screen, and whom it names: said when that changes.
void (*showAwaited)(const char *who, const char *when) = nullptr;
void ShowAwaited(const char *who, const char *when) {
    static std::string named;
    const std::string now = who ? who : "";
    if (now != named) {
        named = now;
        Say(now.empty() ? "awaited" : "awaited " + now);
    }
    if (showAwaited)
        showAwaited(who, when);
}

// Every tick of the game as it ends, in whichever of the driver's frames it ran: the world
// checked and, every --every ticks, its hash. The game's desktop works once after each tick, so
// its hook sees them all. A game may begin in a frame of a line being typed (a client's line
// when the host's start comes; the host's own when a line is due as its click on Start is
// taken, a frame after the click), and its first ticks then run before Play() does.
u32 (*workDesktop)() = nullptr;
u32 WorkDesktop() {
    const u32 tick = GLOBAL_GAME_DATA.Tick;
    if (tick != tickSeen) {
        // The desktop also works while a turn is awaited: the same tick again.
        tickSeen = tick;
        std::string why;
        if (options.check && !L_WORLD_CheckIntegrity(&why))
            Fail(5, "world check at tick " + std::to_string(tick) + ": " + why);
        if (options.every && tick % options.every == 0)
            Say("hash " + std::to_string(tick) + " " + L_WORLD_Hash());
    }
    return workDesktop ? workDesktop() : 1;
}

void Play() {
    GLOBAL_GAME_DATA_STRUCT &game = GLOBAL_GAME_DATA;
    while (game.Tick < options.ticks) {
        if (!QorvanApp::AppContinue)
            Fail(6, "the program ended in the game");
        if (LoopState != MAIN_STATE_PLAYING)
            Fail(4, "the game ended at tick " + std::to_string(game.Tick) + " (result " +
                        std::to_string(MissionResult) + ")");
        Frame();
    }
    if (!options.picture.empty()) {
        if (!QorvanGFX::screen || SDL_SaveBMP(QorvanGFX::screen, options.picture.c_str()) != 0)
            Fail(3, "the picture " + options.picture + " was not written");
        const s32 x = lpMAPOVERVIEW ? lpMAPOVERVIEW->CursorX : -1,
                  y = lpMAPOVERVIEW ? lpMAPOVERVIEW->CursorY : -1;
        Say("picture " + options.picture + " view " + std::to_string(x) + " " + std::to_string(y));
    }
    Say("end " + std::to_string(game.Tick) + " " + L_WORLD_Hash());
    // Still in the session a while: the others may be up to two ticks behind (a client runs
    // on past its last turn), and a player who leaves meanwhile would be gone from their
    // last ticks' worlds.
    sleep(options.linger);
}

// One option of the command line: its name, the value it takes (none: null), what it does,
// and where it goes.
struct OptionSpec {
    const char *name, *value, *help;
    std::function<void(const std::string &)> take;
};

u32 Number(const std::string &value) { return u32(strtoll(value.c_str(), nullptr, 0)); }

const std::vector<OptionSpec> &OptionSpecs() {
    static const std::vector<OptionSpec> specs = {
        {"--data", "DIR", "the data folder the kit wrote (the folder that holds data/)",
         [](const std::string &v) { options.data = v; }},
        {"--home", "DIR", "the player's home (his storage folder is DIR/.vrz/tarvolk-demo)",
         [](const std::string &v) { options.home = v; }},
        {"--name", "NAME", "the player's name", [](const std::string &v) { options.name = v; }},
        {"--host", nullptr, "create the session", [](const std::string &) { options.host = true; }},
        {"--join", "ADDRESS", "join the session at that address",
         [](const std::string &v) { options.join = v; }},
        {"--players", "N", "the host starts once N seats are taken (2)",
         [](const std::string &v) { options.players = Number(v); }},
        {"--seat", "S", "the seat to take (a client 1; the host of a saved game 0)",
         [](const std::string &v) { options.seat = s32(Number(v)); }},
        {"--map", "M", "the host's map; 50 + n resumes the saved network game gamemNNN.sav",
         [](const std::string &v) { options.map = strtoll(v.c_str(), nullptr, 0); }},
        {"--random", nullptr, "the host draws the start positions",
         [](const std::string &) { options.random = true; }},
        {"--wares", "W", "the host's starting wares",
         [](const std::string &v) { options.wares = s32(Number(v)); }},
        {"--chat", "TEXT", "a line said in the lobby", [](const std::string &v) { options.chat = v; }},
        {"--expect-chat", "N", "the host starts once the chat shows N lines",
         [](const std::string &v) { options.expectChat = Number(v); }},
        {"--ticks", "T", "play until tick T (300)", [](const std::string &v) { options.ticks = Number(v); }},
        {"--every", "K", "say the world's hash every K ticks (100)",
         [](const std::string &v) { options.every = Number(v); }},
        {"--timeout", "S", "give up after S seconds (120)",
         [](const std::string &v) { options.timeout = Number(v); }},
        {"--no-check", nullptr, "no world check after every tick",
         [](const std::string &) { options.check = false; }},
        {"--stall", nullptr, "a client stops answering once seated",
         [](const std::string &) { options.stall = true; }},
        {"--close-in-wait", nullptr, "the host's window is closed in the start's wait",
         [](const std::string &) { options.closeInWait = true; }},
        {"--autosave", nullptr, "the autosave on (the host saves gamem009.sav at tick 2,520)",
         [](const std::string &) { options.autosave = true; }},
        {"--frames", nullptr, "each second on the network screens: the frames, the longest, the slow",
         [](const std::string &) { options.frames = true; }},
        {"--real-time", nullptr, "the wall clock drives the game at its set speed",
         [](const std::string &) { options.realTime = true; }},
        {"--linger", "S", "seconds in the session after the last tick (3)",
         [](const std::string &v) { options.linger = Number(v); }},
        {"--tries", "N", "joins tried before giving up (5)",
         [](const std::string &v) { options.tries = Number(v); }},
        {"--retry-ms", "MS", "the pause between two joins (0)",
         [](const std::string &v) { options.retryMs = Number(v); }},
        {"--free-seat", "S", "the host frees seat S once the session is full",
         [](const std::string &v) { options.freeSeat = s32(Number(v)); }},
        {"--chat-every", "MS", "say \"beat N\" in the lobby every MS ms",
         [](const std::string &v) { options.chatEveryMs = Number(v); }},
        {"--start-after", "S", "the host starts no sooner than S s after the seats were taken",
         [](const std::string &v) { options.startAfter = Number(v); }},
        {"--picture", "FILE", "after the last tick the screen as a BMP, and \"picture FILE view X Y\"",
         [](const std::string &v) { options.picture = v; }},
        {"--help", nullptr, "this list (also -h)", [](const std::string &) { options.help = true; }},
    };
    return specs;
}

void PrintUsage() {
    printf("usage: flow_peer --data DIR --home DIR --name NAME (--host | --join ADDRESS) [options]\n"
           "One player of a network game, the whole game on SDL's dummy drivers, driven as told.\n\n");
    for (const OptionSpec &o : OptionSpecs()) {
        const std::string left = std::string(o.name) + (o.value ? std::string(" ") + o.value : "");
        printf("  %-18s %s\n", left.c_str(), o.help);
    }
    printf("\nExit status: 0 the game played to its last tick (or --help); 2 the time is up; 3 a wrong\n"
           "command line or a picture not written; 4 the game ended early; 5 the world check failed;\n"
           "6 the menu ended otherwise.\n");
    fflush(stdout);
}

bool ReadOptions(int argc, char **argv) {
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i] == std::string("-h") ? "--help" : argv[i];
        const auto spec = std::find_if(OptionSpecs().begin(), OptionSpecs().end(),
                                       [&](const OptionSpec &o) { return a == o.name; });
        if (spec == OptionSpecs().end())
            Fail(3, "unknown option " + a);
        if (spec->value && i + 1 >= argc)
            Fail(3, a + " needs a value");
        spec->take(spec->value ? argv[++i] : "");
    }
    return !options.data.empty() && !options.home.empty() && !options.name.empty() &&
           (options.host != !options.join.empty());
}

} // namespace

int main(int argc, char **argv) {
    const bool complete = ReadOptions(argc, argv);
    if (options.help) {
        PrintUsage();
        return 0;
    }
    if (!complete)
        Fail(3, "usage: flow_peer --data DIR --home DIR --name NAME (--host | --join ADDRESS) [options]");
    deadline = Clock::now() + std::chrono::seconds(options.timeout);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("HOME", options.home.c_str(), 1);
    setenv("TARVOLK_DEMO_DATA", options.data.c_str(), 1);
    setenv("TARVOLK_MENU_COMMAND", "4", 1);
    // Films end at once.
    MAIN_MoviePlayer = [](const char *) { return 2; };
    if (options.closeInWait)
        flowClock.onPause = [] {
            static bool closed = false;
            if (!closed && lpMAINDESKTOP && lpMAINDESKTOP->TableFrozen && LoopState == MAIN_STATE_MENU) {
                closed = true;
                Say("closing");
                SDL_Event quit;
                memset(&quit, 0, sizeof quit);
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        };

    char program[] = "tarvolk", nosound[] = "-s";
    char *args[] = {program, nosound, nullptr};
    QorvanOS::SetCommandLineArgs(2, args);
    if (QorvanAppCommandLine() >= 0)
        Fail(3, "the game's command line was refused");
    LinuxInstallBackEnd();
    flowClock.real = options.realTime;
    QorvanOS::OS = &flowClock;
    QorvanApp::SetGameHooks(QorvanAppConfig, QorvanAppSetup, QorvanMain);
    if (!QorvanApp::Init())
        Fail(6, "the game did not start");
    if (options.autosave)
        GLOBAL_GAME_SETTINGS.Autosave = 1;
    showAwaited = L_WORLD_Hooks.ShowAwaited;
    L_WORLD_Hooks.ShowAwaited = ShowAwaited;
    workDesktop = L_WORLD_Hooks.WorkDesktop;
    L_WORLD_Hooks.WorkDesktop = WorkDesktop;

    Lobby();
    FramesUntil(
        [] {
            if (lpMAINDESKTOP && lpMAINDESKTOP->Mode == 14) {
                // The reason shows on the screen's first frames.
                for (int i = 0; i < 10 && seen.status.empty(); i++)
                    Frame();
                Fail(6, "back on the connection screen: " + seen.status);
            }
            return LoopState == MAIN_STATE_PLAYING || !QorvanApp::AppContinue;
        },
        "the game");
    if (!QorvanApp::AppContinue) {
        // The window closed in the start wait: the program ends as it does.
        Say("ended");
        QorvanApp::ShutDown();
        QorvanApp::QorvanCleanUp();
        CleanUpAfterSDL();
        return 0;
    }
    Play();

    MAIN_DestroyGame();
    MAIN_RemoveGlobalObjects();
    QorvanApp::ShutDown();
    QorvanApp::QorvanCleanUp();
    CleanUpAfterSDL();
    return 0;
}
