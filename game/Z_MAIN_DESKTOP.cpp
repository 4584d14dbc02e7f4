/*
 * Runs the main menu as a GUI desktop whose screens are numbered modes. Construct loads fonts,
 * sprites, remap tables and the palette, defines five styles, and enters a first mode. Each Work
 * call updates the GUI, lets UpdateWindow switch to RequestedMode or drive the credits and the
 * lobby, and returns KeepRunning. AccessCommand turns button commands into a new RequestedMode, or
 * ends the menu and leaves ChosenGameMode and Parameter for the caller. SetNewMode empties the
 * screen and rebuilds it with the mode's sprites, palette and remap tables. Drawing goes through
 * Z_MAIN_DESKTOP_DRAW, which repaints the background sprite under the widgets.
 */
#include "game/Z_MAIN_DESKTOP.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/LBM.h"
#include "base/SYS_MOUSE.h"
#include "base/gui/GUI_WINDOW.h"
#include "display/X_LAYOUT.h"
#include "display/X_SOUND_POOL.h"
#include "framework/QorvanFile.h"
#include "framework/QorvanOS.h"
#include "game/GlobalPrefs.h"
#include "game/MAIN_GAME_SETTING_STRUCT.h"
#include "game/MAIN_GAME_STATE.h"
#include "game/MAIN_MOVIE.h"
#include "game/Z_MAIN_BOB_VIEW.h"
#include "game/Z_MAIN_SCROLL_VIEW.h"
#include "game/Z_MAIN_STATUS_VIEW.h"
#include "game/Z_MAIN_TEXT_BUTTON.h"
#include "game/net/SYS_NET_DPLAY.h"
#include "game/net/SYS_NET_PROVIDER.h"
#include "ui/Z_MAIN_TEXT_VIEW.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"

// Both point at the live desktop. lpMAINDESKTOP is set first in Construct; lpMAIN_DESKTOP, which
// the draw callback uses, is set only after the remap tables exist.
Z_MAIN_DESKTOP *lpMAINDESKTOP = nullptr;
Z_MAIN_DESKTOP *lpMAIN_DESKTOP = nullptr;
// Text placed here replaces text 65 on the main screen's notice line; Construct fills it when the
// menu's pictures fail to load.
char Z_MAIN_NOTICE[Z_MAIN_NOTICE_SIZE] = "";

namespace {

constexpr u32 NO_KEY = GUI_ELEMENT::NoAccessKey;
constexpr u32 KEY_RETURN = 7;
constexpr u32 KEY_Q = 53;
constexpr u16 TEXT_NOTICE = 65; // the main screen's notice line

// The menu's sprite slots.
enum : u32 {
    SPRITE_POINTER = 0,
    SPRITE_BACKGROUND = 1,
    SPRITE_BUTTONS = 2,
    SPRITE_TITLE = 3,
    SPRITE_CORNER_LEFT = 4,
    SPRITE_CORNER_RIGHT = 5,
    SPRITE_WON_BACKGROUND = 6,
    SPRITE_WON_POINTER = 7,
    SPRITE_WON_BUTTONS = 8,
    SPRITE_MAP = 11,
    SPRITE_MAP_POINTER = 12,
    SPRITE_PAPER_BUTTONS = 13,
    SPRITE_SCROLL = 14,
};

// The status line's room: between these columns (from the menu's left edge), at least a line
// high, this far below the widgets above it and above the screen's foot, where the menu's
// field has its border.
constexpr s32 STATUS_LEFT = 110;
// The lobby screen (mode 17) starts its status line here instead of at STATUS_LEFT.
constexpr s32 STATUS_LOBBY_LEFT = 290;
constexpr s32 STATUS_RIGHT = 690;
constexpr s32 STATUS_LINE = 18;
constexpr s32 STATUS_GAP = 4;
constexpr s32 STATUS_FOOT = 10;
constexpr u8 STATUS_STYLE = 2;

SYS_RECT Rect(s32 x, s32 y, s32 w, s32 h) {
    SYS_RECT r;
    r.Assign(x, y, w, h);
    return r;
}

// The command of TARVOLK_MENU_COMMAND: a decimal or 0x number up to 0xFFFF; false without one.
bool MenuCommandFromEnvironment(u16 &command) {
    const char *value = getenv("TARVOLK_MENU_COMMAND");
    if (!value || !value[0])
        return false;
    char *end = nullptr;
    errno = 0;
    const unsigned long n = strtoul(value, &end, 0);
    // The '-' test is needed because strtoul accepts a minus sign and wraps the value instead of
    // failing.
    if (errno || *end || n > 0xFFFF || value[0] == '-') {
        fprintf(stderr, "TARVOLK_MENU_COMMAND=%s is no menu command (0 to 65535); ignored\n", value);
        return false;
    }
    command = u16(n);
    return true;
}

} // namespace

// Static, so the environment command is sent at most once per process, not once per desktop.
u32 Z_MAIN_DESKTOP::MenuCommandSent = 0;

Z_MAIN_DESKTOP::Z_MAIN_DESKTOP() {
    for (u8 *&table : Remap)
        table = nullptr;
    Clear();
}

// A global is cleared only while it still names this object, so a newer desktop's pointer is left
// alone.
Z_MAIN_DESKTOP::~Z_MAIN_DESKTOP() {
    Destruct();
    if (lpMAINDESKTOP == this)
        lpMAINDESKTOP = nullptr;
    if (lpMAIN_DESKTOP == this)
        lpMAIN_DESKTOP = nullptr;
}

// Only resets fields and frees nothing; Destruct frees first and then calls it.
void Z_MAIN_DESKTOP::Clear() {
    Reserved = Mode = ChosenGameMode = RequestedMode = 0;
    Parameter = KeepRunning = BackgroundRedraw = 0;
    Palette = nullptr;
    FontA = FontB = WonFont = BriefingFont = nullptr;
    Texts = nullptr;
    Sprites = nullptr;
    ProviderFlag = 0;
    ProviderValue = 0;
    ProviderList = nullptr;
    SessionName[0] = 0;
    Session = nullptr;
    ForgetWidgets();
    for (u8 *&table : Remap)
        table = nullptr;
    Elapsed = CounterStart = 0;
    ChunksDone = ChunkCount = 0;
    TransferSize = 0;
    TransferBuffer = TransferPosition = nullptr;
    TransferStage = Z_MAIN_TRANSFER_NONE;
    TransferAllSent = 0;
    TransferClock = TransferHeard = 0;
    ChunkMap = nullptr;
    ScrollX = ScrollY = 0;
    PendingStatus[0] = 0;
    InMessageWork = 0;
    ForgetSession();
}

// Resets the lobby's per-session bookkeeping but leaves Session itself untouched.
void Z_MAIN_DESKTOP::ForgetSession() {
    for (u32 &a : Acknowledged)
        a = 0;
    GoneSeats = 0;
    for (u32 &debt : SeatDebt)
        debt = 0;
    TableOwed = 0;
    TableSentAt = 0;
    TableAskers.clear();
    TableFrozen = 0;
    HostUser = 0;
    DepartedUsers.clear();
    LobbyPending = 0;
    LobbyPeers.clear();
}

// Nulls only the shortcut pointers into the element tree so none of them dangles once
// DeleteContents has emptied it; the widgets are not deleted here.
void Z_MAIN_DESKTOP::ForgetWidgets() {
    PlayerList = MapList = nullptr;
    MapTitle = MapDetails = OptionLevelView = RandomPositionsView = nullptr;
    StartButton = nullptr;
    Chat = nullptr;
    for (Z_MAIN_TEXT_BUTTON *&b : SlotButton)
        b = nullptr;
    Input = nullptr;
    StatusLine = Notice = ProgressView = nullptr;
    Credits = nullptr;
}

void Z_MAIN_DESKTOP::Construct(u8 result) {
    // Set first so elements built during construction can reach the desktop, and its remap tables,
    // through lpMAINDESKTOP.
    lpMAINDESKTOP = this;
    Clear();
    ClearQorvanDisplay();
    // The whole screen: at 640 x 480 the quit button and most of the lobby would be cut off.
    GUI_DESKTOP::Construct(Rect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT));
    // Allocations use nothrow, so a failed one leaves a null Palette, font or Sprites, and Palette
    // and Sprites are checked where they are used.
    Palette = new (std::nothrow) GFX_PALETTE();
    if (Palette)
        Palette->Construct();
    InitializeGameLanguage(0);

    FontA = new (std::nothrow) GFX_FONT(TarvolkPrefs.Font[TARVOLK_FONT_MAINA]);
    FontB = new (std::nothrow) GFX_FONT(TarvolkPrefs.Font[TARVOLK_FONT_MAINB]);
    WonFont = new (std::nothrow) GFX_FONT(TarvolkPrefs.Font[TARVOLK_FONT_WON]);
    BriefingFont = new (std::nothrow) GFX_FONT(TarvolkPrefs.Font[TARVOLK_FONT_BRIEFING]);
    Sprites = new (std::nothrow) BOB_RESOURCE(TarvolkPrefs.GuiMainResource);
    // The background slot serves as the test for the whole resource; the notice shows on the main
    // screen and on stderr.
    if (!Sprite(SPRITE_BACKGROUND)) {
        snprintf(Z_MAIN_NOTICE, sizeof Z_MAIN_NOTICE, "The menu's pictures (%s) are missing or damaged.",
                 TarvolkPrefs.GuiMainResource);
        fprintf(stderr, "%s\n", Z_MAIN_NOTICE);
    }

    // Each table starts zero-filled until ReloadTables copies the mode's remap file in. A failed
    // allocation leaves a null slot, which ReloadTables skips.
    for (u8 *&table : Remap)
        table = new (std::nothrow) u8[256]();
    KeepRunning = 1;
    BackgroundRedraw = 1;
    lpMAIN_DESKTOP = this;

    // The styles' colours are matched against this palette, so it is loaded first. Without a
    // Palette they are matched against an empty one.
    if (Palette) {
        LBM_GetPaletteFromLBM("data/gfx/setup.bbm", Palette);
        Palette->SetRGB(0, 0, 0, 0);
        Palette->SetRGB(255, 0, 0, 0);
    }
    GFX_PALETTE empty;
    const GFX_PALETTE &p = Palette ? *Palette : empty;
    const GFX_COLOR frameLight = p.FindBestColor(170, 120, 30), face = p.FindBestColor(80, 80, 140),
                    frameDark = p.FindBestColor(30, 30, 0), disabledDark = p.FindBestColor(20, 20, 20),
                    text = p.FindBestColor(200, 200, 210), highlight = p.FindBestColor(180, 140, 10),
                    hover = p.FindBestColor(250, 250, 250), spare = p.FindBestColor(180, 180, 180);
    GUI_STYLE style;
    style.Clear();
    style.font = FontA;
    style.printMode = 1;
    style.frameLight = frameLight;
    style.face = face;
    style.frameDark = frameDark;
    style.disabledDark = disabledDark;
    style.text = text;
    style.highlight = highlight;
    style.hoverText = hover;
    style.spare = spare;
    style.sprite = Sprite(SPRITE_BUTTONS);
    DefineStyle(0, &style);
    style.font = FontB;
    style.printMode = 0;
    DefineStyle(1, &style);
    // The styles are built by amending one record. Style 1 is style 0 with FontB and print mode 0,
    // style 2 is style 1 with a darker text colour, and styles 3 and 4 build on the one before.
    style.text = p.FindBestColor(100, 70, 0);
    DefineStyle(2, &style);
    style.frameLight = p.FindBestColor(0, 0, 0);
    style.text = p.FindBestColor(200, 200, 200);
    style.highlight = p.FindBestColor(50, 50, 50);
    DefineStyle(3, &style);
    style.font = BriefingFont;
    style.printMode = 1;
    style.frameLight = 223;
    style.text = 223;
    DefineStyle(4, &style);
    GUI_WINDOW_STYLE window;
    window.Clear();
    window.background = face;
    DefineWinStyle(0, &window);

    // The result picks the first screen: 1 opens mode 8 (InitMissionLost), 2 opens mode 7
    // (InitMissionWon), and anything else opens the main screen.
    SetNewMode(result == 1 ? 8 : result == 2 ? 7 : 0);
    // The root draws no window background of its own; the desktop paints the background sprite
    // itself.
    if (root)
        root->windowFlags |= GUI_WINDOW::WINDOW_NO_BACKGROUND;
    MAIN_UpdateInput();
}

void Z_MAIN_DESKTOP::Destruct() {
    // The mouse is told to release the resource before the resource is deleted, because its
    // pointer sprite comes from Sprites.
    if (lpMouse && Sprites)
        lpMouse->ReleaseResource(Sprites);
    delete Palette;
    delete Texts;
    delete Sprites;
    delete FontA;
    delete FontB;
    delete WonFont;
    delete BriefingFont;
    delete ProviderList;
    FreeTransfer();
    if (ChosenGameMode != 2)
        DeleteDPlay();
    for (u8 *&table : Remap) {
        delete[] table;
        table = nullptr;
    }
    // Session survives Clear: it is null after TakeSession, or it is kept here for whoever still
    // needs it.
    SYS_NET_DPLAY *session = Session;
    Clear();
    Session = session; // handed over to the network game, or already gone
}

GFX_BOB *Z_MAIN_DESKTOP::Sprite(u32 slot) const { return Sprites ? Sprites->GetBob(slot) : nullptr; }

const char *Z_MAIN_DESKTOP::Text(u16 id) const { return Texts ? Texts->GetString(id) : nullptr; }

// After this call the desktop no longer holds the session; the Admit and AdmitAimed callbacks are
// nulled so the session stops calling the menu's guard.
SYS_NET_DPLAY *Z_MAIN_DESKTOP::TakeSession() {
    SYS_NET_DPLAY *session = Session;
    Session = nullptr;
    // The flood guard is the menu's.
    if (session) {
        session->Admit = nullptr;
        session->AdmitAimed = nullptr;
    }
    return session;
}

// Modes 7 and 8 (won and lost) use the won background, mode 9 uses the map, and every other mode
// uses the normal background.
u32 Z_MAIN_DESKTOP::BackgroundSprite() const {
    return Mode == 7 || Mode == 8 ? SPRITE_WON_BACKGROUND : Mode == 9 ? SPRITE_MAP : SPRITE_BACKGROUND;
}

// The path carries the language code, so a code XX gives data/misc/setup.XX. The new library
// replaces the old one only after it is made; a failed allocation leaves Texts null and Text
// returns null.
void Z_MAIN_DESKTOP::InitializeGameLanguage(u8) {
    TarvolkPrefs.SetLanguage();
    char path[64];
    snprintf(path, sizeof path, "data/misc/setup.%s", TarvolkPrefs.Code);
    TEXT_LIB *texts = new (std::nothrow) TEXT_LIB(path);
    delete Texts;
    Texts = texts;
}

// Runs one frame. When KeepRunning has dropped to 0, the display callback is cleared and 0 is
// returned so the caller leaves the menu.
u32 Z_MAIN_DESKTOP::Work() {
    SetQorvanDisplay(Z_MAIN_DESKTOP_DRAW);
    GUI_DESKTOP::Update(lpMouse);
    UpdateWindow();
    MAIN_UpdateInput();
    if (!KeepRunning)
        ClearQorvanDisplay();
    return KeepRunning;
}

void Z_MAIN_DESKTOP::UpdateWindow() {
    Elapsed = QorvanOS::Time() - CounterStart;
    // A pending mode change takes the whole frame; the environment command, the credits and the
    // lobby wait for the next frame.
    if (RequestedMode != Mode) {
        SetNewMode(RequestedMode);
        return;
    }
    // The first frame on the main screen sends the environment command as a left click, so
    // TARVOLK_MENU_COMMAND=6 opens the credits straight away.
    if (Mode == 0 && !MenuCommandSent) {
        MenuCommandSent = 1;
        u16 command;
        if (MenuCommandFromEnvironment(command))
            AccessCommand(command, GUI_ELEMENT::EVENT_LEFT_CLICK, 0);
        return;
    }
    // When the credits finish scrolling, the menu returns to the main screen.
    if (Mode == 6 && Credits && !Credits->WorkOnScrolling())
        RequestedMode = 0;
    if (Mode >= 13 && Mode <= 18)
        WorkOnLobby();
}

void Z_MAIN_DESKTOP::SetNewMode(u8 mode) {
    // Leaving the transfer's screen ends the transfer (a client's began before its screen).
    if (mode != 18)
        FreeTransfer();
    // The old widgets are removed before the new mode's are built, and the counter restarts for
    // the new mode.
    DeleteContents();
    ResetCounter();
    Mode = RequestedMode = mode;

    // These defaults are for the normal menu; the won and lost modes and the map mode override the
    // pointer, palette, remap file, button sprite and font.
    u32 pointer = SPRITE_POINTER;
    GFX_FONT *font = FontA;
    const char *palette = "data/gfx/setup.bbm";
    const char *remap = "data/gfx/remap.dat";
    u32 buttons = SPRITE_BUTTONS;
    bool corners = true, version = true;
    s32 cornerOffset = 0;
    switch (mode) {
    case 0:
        InitMain();
        break;
    case 2:
        InitLoadGame();
        break;
    case 6:
        cornerOffset = 100;
        version = false;
        InitCredits();
        break;
    case 7:
    case 8:
        pointer = SPRITE_WON_POINTER;
        palette = "data/gfx/setup2.bbm";
        remap = "data/gfx/remap2.dat";
        ReloadTables(remap);
        buttons = SPRITE_WON_BUTTONS;
        font = WonFont;
        corners = version = false;
        if (mode == 7)
            InitMissionWon();
        else
            InitMissionLost();
        break;
    case 9:
        // Parameter holds the chosen mission number, set by AccessCommand; mission 1 plays the
        // intro movie before its briefing.
        if (Parameter == 1) {
            TarvolkPlayMovie("intro");
            QorvanOS::Pause(1000);
        }
        palette = "data/gfx/map.bbm";
        pointer = SPRITE_MAP_POINTER;
        buttons = SPRITE_PAPER_BUTTONS;
        font = BriefingFont;
        corners = version = false;
        InitMissionBriefing();
        break;
    default:
        if (mode >= 13 && mode <= 18)
            InitLobbyMode(mode);
        if (mode == 17)
            corners = false;
        break;
    }

    // Style 0 is switched to the mode's button sprite and font here, after the Init call has built
    // its buttons.
    GUI_STYLE *style0 = GetStyle(0);
    if (style0) {
        style0->sprite = Sprite(buttons);
        style0->font = font;
    }
    // The tables are reloaded for every mode, so leaving the won or lost screen restores
    // remap.dat's tables.
    ReloadTables(remap);
    GFX_BOB *pointerSprite = Sprite(pointer);
    if (lpMouse && pointerSprite && lpMouse->pointer != pointerSprite) {
        lpMouse->SetMouseBob(pointerSprite);
        ClearQorvanDisplay();
    }
    if (Palette) {
        LBM_GetPaletteFromLBM(palette, Palette);
        Palette->SetRGB(0, 0, 0, 0);
        Palette->SetRGB(255, 0, 0, 0);
        SetQorvanPalette(Palette);
    }

    const bool high = TarvolkPrefs.HighResolution != 0;
    // Example: in high resolution the corners stand at x 90 and 734 with y 400, or y 300 in the
    // credits (offset 100); in low resolution they stand at x 30 and 554 with y 260.
    if (corners) {
        const u32 slots[2] = {SPRITE_CORNER_LEFT, SPRITE_CORNER_RIGHT};
        const s32 xs[2] = {high ? 90 : 30, high ? 734 : 554};
        for (u32 k = 0; k < 2; k++) {
            GFX_BOB *sprite = Sprite(slots[k]);
            if (!sprite)
                continue;
            Z_MAIN_BOB_VIEW *view = new (std::nothrow) Z_MAIN_BOB_VIEW();
            if (!view)
                continue;
            view->Construct(Rect(xs[k], (high ? 400 : 260) - cornerOffset, sprite->width, sprite->height),
                            sprite);
            AddElement(view);
        }
    }
    // The network screens' status line takes the room at the foot of the screen below its
    // widgets, inside the menu's field (in the lobby right of the start and back buttons);
    // the transfer's screen has its status line in the middle.
    if (mode > 12 && mode != 18)
        StatusLine = AddStatusLine(FootRoom(Z_MAIN_X_START + (mode == 17 ? STATUS_LOBBY_LEFT : STATUS_LEFT),
                                            Z_MAIN_X_START + STATUS_RIGHT),
                                   true);
    // Every mode except the credits, won, lost and map screens shows the version and language code
    // at the top left.
    if (version) {
        char line[64];
        snprintf(line, sizeof line, "V%s %s", "1.32Linux Demo", TarvolkPrefs.Code);
        AddTextView(Rect(30, 23, 300, 20), line, 2, 0, 1);
    }
    // Mode 18 also went through InitLobbyMode in the switch; its transfer screen is added last,
    // after the corners and version line.
    if (mode == 18)
        InitGameTransfer();
}

// Empties the root of its windows and elements and flags a full background repaint for the next
// draw.
void Z_MAIN_DESKTOP::DeleteContents() {
    if (root) {
        root->RemoveAllWindows();
        root->RemoveAllElements();
    }
    ForgetWidgets();
    BackgroundRedraw = 1;
}

void Z_MAIN_DESKTOP::ResetCounter() {
    Elapsed = 0;
    CounterStart = QorvanOS::Time();
}

// Reads every table into a stack copy first, so a missing or short file leaves the current tables
// whole instead of half replaced.
void Z_MAIN_DESKTOP::ReloadTables(const char *path) {
    void *file = QorvanFile::FileOpen(path, QORFILE_READ);
    if (!file)
        return;
    u8 tables[REMAP_TABLES][256];
    const bool whole = QorvanFile::FileRead(file, tables, s32(sizeof tables)) == s32(sizeof tables);
    QorvanFile::FileClose(file);
    if (!whole) {
        fprintf(stderr, "%s is shorter than its five remap tables; the tables stay as they were\n", path);
        return;
    }
    for (u32 t = 0; t < REMAP_TABLES; t++)
        if (Remap[t])
            memcpy(Remap[t], tables[t], 256);
}

// A flag of 0 does nothing; otherwise the background and every window are repainted on the next
// draw.
void Z_MAIN_DESKTOP::RebuildAll(u32 flag) {
    if (!flag)
        return;
    BackgroundRedraw = 1;
    if (root)
        root->TotalRedraw();
}

// Free function for SetQorvanDisplay; it draws nothing before Construct sets lpMAIN_DESKTOP or
// after the destructor clears it.
void Z_MAIN_DESKTOP_DRAW(GFX_VIEW *view) {
    if (lpMAIN_DESKTOP)
        lpMAIN_DESKTOP->DrawDesktop(view);
}

void Z_MAIN_DESKTOP::DrawDesktop(GFX_VIEW *view) {
    // The pointer's saved area is restored first and saved and drawn again last, so neither the
    // background nor the widgets paint over the mouse pointer.
    if (lpMouse)
        lpMouse->RestoreBob(view);
    if (BackgroundRedraw) {
        SYS_RECT all = Rect(0, 0, view->width, view->height);
        RefreshRegion(view, all);
        BackgroundRedraw = 0;
    }
    GUI_DESKTOP::Draw(view);
    if (lpMouse) {
        lpMouse->SaveBob(view);
        lpMouse->Display(view);
    }
}

// Clips the rectangle to the view and makes a sub-view sharing the view's pixels, then puts the
// background at (-left, -top) so it lines up with the screen. Example: the rectangle
// (100,50)-(200,80) gives a 100 x 30 part with the background placed at (-100,-50).
void Z_MAIN_DESKTOP::RefreshRegion(GFX_VIEW *view, SYS_RECT &rect) {
    if (!view || !view->pixels)
        return;
    SYS_RECT r = rect;
    if (r.left < 0)
        r.left = 0;
    if (r.top < 0)
        r.top = 0;
    if (r.right > view->width)
        r.right = view->width;
    if (r.bottom > view->height)
        r.bottom = view->height;
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    GFX_VIEW part;
    part.width = u16(r.right - r.left);
    part.height = u16(r.bottom - r.top);
    part.pitch = view->pitch;
    part.pixels = view->pixels + r.top * view->pitch + r.left;
    const GFX_BOB *background = Sprite(BackgroundSprite());
    if (!background) {
        // Without the menu's pictures the menu runs over black.
        SYS_RECT all = Rect(0, 0, part.width, part.height);
        part.Bar(all, 0);
        return;
    }
    background->Put(&part, -r.left, -r.top);
    // On the map the scroll sprite goes over the background at ScrollX, ScrollY, shifted the same
    // way.
    const GFX_BOB *scroll = Mode == 9 ? Sprite(SPRITE_SCROLL) : nullptr;
    if (scroll)
        scroll->Put(&part, ScrollX - r.left, ScrollY - r.top);
}

u32 Z_MAIN_DESKTOP::AccessCommand(u16 command, u16 event, u32 parameter) {
    // Orsk_Lpnet is set to Session on every call, including events that are then ignored.
    Orsk_Lpnet = Session;
    // Only left clicks and access keys act; 0 means the command was not handled.
    if (event != GUI_ELEMENT::EVENT_LEFT_CLICK && event != GUI_ELEMENT::EVENT_ACCESS_KEY)
        return 0;
    switch (command) {
    // Commands that end the menu set KeepRunning to 0 and leave ChosenGameMode and Parameter for
    // the caller. 0 and 1 give Parameter 0, 2 gives Parameter 99, and 8 gives Parameter 1. 7 and 9
    // give game mode 3, and 7 saves the settings first.
    case 0:
    case 1:
        ChosenGameMode = 0;
        Parameter = 0;
        KeepRunning = 0;
        return 1;
    case 2:
        ChosenGameMode = 0;
        Parameter = 99;
        KeepRunning = 0;
        return 1;
    case 3:
        RequestedMode = 2;
        return 1;
    case 4:
    case 0x38:
        RequestedMode = 13;
        return 1;
    case 6:
        RequestedMode = 6;
        return 1;
    case 7:
        ChosenGameMode = 3;
        GLOBAL_GAME_SETTINGS.Save();
        KeepRunning = 0;
        return 1;
    case 8:
        ChosenGameMode = 0;
        Parameter = 1;
        KeepRunning = 0;
        return 1;
    case 9:
        ChosenGameMode = 3;
        KeepRunning = 0;
        return 1;
    case 0x15:
    case 0x2F:
    case 0x36:
        RequestedMode = 0;
        return 1;
    // After a won mission: mission 20 goes to the credits and any other mission goes to the next
    // briefing, so mission 4 opens the briefing with Parameter 5.
    case 0x2C:
        if (GLOBAL_GAME_DATA.MissionNumber == 20) {
            RequestedMode = 6;
        } else {
            Parameter = GLOBAL_GAME_DATA.MissionNumber + 1u;
            ChosenGameMode = 0;
            RequestedMode = 9;
        }
        return 1;
    case 0x2D:
        if (lpSOUND_POOL)
            lpSOUND_POOL->StopAllBuffers();
        KeepRunning = 0;
        return 1;
    // Retry: missions 1 to 98 reopen their own briefing; any other number leaves the menu with
    // Parameter holding it.
    case 0x2E:
        Parameter = GLOBAL_GAME_DATA.MissionNumber;
        ChosenGameMode = 0;
        if (Parameter >= 1 && Parameter <= 98)
            RequestedMode = 9;
        else
            KeepRunning = 0;
        return 1;
    default:
        break;
    }
    // 0x0B to 0x14 are ten load slots, so 0x0B loads slot 0 and 0x14 loads slot 9.
    if (command >= 0x0B && command <= 0x14) {
        LoadSlot(u16(command - 0x0B));
        return 1;
    }
    // 0x16 to 0x2A pick missions 0 to 20 by offset, so 0x18 opens mission 2's briefing, while 0x16
    // (mission 0) leaves the menu at once.
    if (command >= 0x16 && command <= 0x2A) {
        ChosenGameMode = 0;
        Parameter = command - 0x16u;
        if (Parameter == 0)
            KeepRunning = 0;
        else
            RequestedMode = 9;
        return 1;
    }
    if (command >= Z_MAIN_CMD_LOBBY_FIRST && command <= Z_MAIN_CMD_LOBBY_LAST)
        return AccessLobbyCommand(command, event, parameter);
    return 0;
}

void Z_MAIN_DESKTOP::InitMain() {
    const bool high = TarvolkPrefs.HighResolution != 0;
    // High resolution moves the column right by Z_MAIN_X_START and down by 120. The 33-high
    // buttons have a gap of 5 between the first two and a gap of 50 before quit.
    const s32 x = high ? Z_MAIN_X_START + 280 : 280;
    const s32 y = high ? 430 : 310;
    const struct {
        s32 y;
        u16 command, text;
        u32 key;
    } buttons[] = {
        {y, Z_MAIN_CMD_START, 3, NO_KEY},
        {y + 33 + 5, Z_MAIN_CMD_CREDITS, 8, NO_KEY},
        {y + 33 + 5 + 33 + 50, Z_MAIN_CMD_QUIT, 9, KEY_Q},
    };
    for (const auto &b : buttons) {
        Z_MAIN_TEXT_BUTTON *button =
            new (std::nothrow) Z_MAIN_TEXT_BUTTON(Rect(x, b.y, 240, 33), b.command, b.text, 0, b.key);
        if (button)
            AddElement(button);
    }
    if (GFX_BOB *title = Sprite(SPRITE_TITLE)) {
        Z_MAIN_BOB_VIEW *view = new (std::nothrow) Z_MAIN_BOB_VIEW();
        if (view) {
            view->Construct(Rect((SCREEN_WIDTH - title->width) / 2, 80, title->width, title->height), title);
            AddElement(view);
        }
    }
    // A notice in Z_MAIN_NOTICE, such as missing pictures, replaces text 65; with neither, the
    // line stays empty.
    const char *notice = Z_MAIN_NOTICE[0] ? Z_MAIN_NOTICE : Text(TEXT_NOTICE);
    Notice = AddTextView(Rect(0, SCREEN_HEIGHT - 36, SCREEN_WIDTH, 22), notice ? notice : "", 2, 0, 2);
}

void Z_MAIN_DESKTOP::InitCredits() {
    Z_MAIN_SCROLL_VIEW *scroll = new (std::nothrow) Z_MAIN_SCROLL_VIEW();
    if (scroll) {
        scroll->Construct(Rect(Z_MAIN_X_START + 250, 20, 300, SCREEN_HEIGHT - 35), 0,
                          Text(TEXT_LIB::CreditsId));
        // If the scroll view cannot be added it is deleted here and Credits stays null, so
        // UpdateWindow never scrolls it.
        if (AddElement(scroll))
            Credits = scroll;
        else
            delete scroll;
    }
    Z_MAIN_TEXT_BUTTON *back = new (std::nothrow)
        Z_MAIN_TEXT_BUTTON(Rect(15, SCREEN_HEIGHT - 54, 180, 34), Z_MAIN_CMD_BACK, 14, 0, 0);
    if (back)
        AddElement(back);
}

void Z_MAIN_DESKTOP::InitMissionWon() {
    Z_MAIN_TEXT_BUTTON *back = new (std::nothrow)
        Z_MAIN_TEXT_BUTTON(Rect(20, SCREEN_HEIGHT - 54, 180, 34), Z_MAIN_CMD_BACK, 14, 0, KEY_RETURN);
    if (back)
        AddElement(back);
    AddTextView(Rect(0, 70, SCREEN_WIDTH, 176), Text(54), 0, 0, 2);
    AddOverview();
}

void Z_MAIN_DESKTOP::InitMissionLost() {
    Z_MAIN_TEXT_BUTTON *retry = new (std::nothrow)
        Z_MAIN_TEXT_BUTTON(Rect(20, SCREEN_HEIGHT - 54, 240, 34), Z_MAIN_CMD_RETRY, 13, 0, KEY_RETURN);
    if (retry) {
        // After a network game, retry is shown but disabled.
        if (GLOBAL_GAME_DATA.GameMode == GLOBAL_GAME_MODE_NETWORK)
            retry->flags |= GUI_ELEMENT::FLAG_DISABLED;
        AddElement(retry);
    }
    Z_MAIN_TEXT_BUTTON *back = new (std::nothrow) Z_MAIN_TEXT_BUTTON(
        Rect(SCREEN_WIDTH - 260, SCREEN_HEIGHT - 54, 240, 34), Z_MAIN_CMD_BACK, 14, 0, NO_KEY);
    if (back)
        AddElement(back);
    AddTextView(Rect(0, 70, SCREEN_WIDTH, 176), Text(55), 0, 0, 2);
    AddOverview();
}

void Z_MAIN_DESKTOP::AddOverview() {
    // Nine rows: eight end counters, then the game time, each with its label text from 56 to 64.
    static const s32 rows[9] = {200, 224, 258, 282, 306, 340, 374, 398, 432};
    for (u32 i = 0; i < 9; i++) {
        char value[32];
        if (i < 8) {
            snprintf(value, sizeof value, "%d", GLOBAL_GAME_DATA.EndCounter[i]);
        } else {
            const u32 tick = GLOBAL_GAME_DATA.Tick;
            // 36000 ticks make an hour and 600 a minute, so 45000 ticks show 01:15.
            snprintf(value, sizeof value, "%2.2u:%2.2u", tick / 36000, (tick % 36000) / 600);
        }
        AddTextView(Rect(60, rows[i], 230, 24), Text(u16(56 + i)), 0, 0, 0);
        AddTextView(Rect(290, rows[i], 60, 24), value, 0, 0, 2);
    }
}

// The top starts below the lowest element or window that overlaps the column range, plus
// STATUS_GAP, but never less than one line above the foot. Example: with SCREEN_HEIGHT 768 and a
// button ending at 700, the room runs from 704 to 758.
SYS_RECT Z_MAIN_DESKTOP::FootRoom(s32 left, s32 right) const {
    const s32 bottom = SCREEN_HEIGHT - STATUS_FOOT;
    s32 top = 0;
    auto below = [&](const SYS_RECT &a) {
        // Only horizontal overlap counts, and rectangles that only touch the range's edge do not
        // push the line down.
        if (a.left < right && left < a.right && a.bottom + STATUS_GAP > top)
            top = a.bottom + STATUS_GAP;
    };
    if (root) {
        for (SYS_LIST_NODE *n = root->elements.first; n; n = n->next)
            below(static_cast<GUI_ELEMENT *>(n->data)->GetScreenArea());
        for (SYS_LIST_NODE *n = root->windows.first; n; n = n->next)
            below(static_cast<GUI_WINDOW *>(n->data)->area);
    }
    if (top > bottom - STATUS_LINE)
        top = bottom - STATUS_LINE;
    return Rect(left, top, right - left, bottom - top);
}

// Once added, the view belongs to the element tree; if adding fails it is deleted and null is
// returned.
Z_MAIN_TEXT_VIEW *Z_MAIN_DESKTOP::AddStatusLine(const SYS_RECT &area, bool atFoot) {
    Z_MAIN_STATUS_VIEW *view = new (std::nothrow) Z_MAIN_STATUS_VIEW();
    if (!view)
        return nullptr;
    view->Construct(area, "", STATUS_STYLE, 0, Z_MAIN_TEXT_VIEW::ALIGN_CENTRED);
    view->atFoot = atFoot ? 1 : 0;
    if (AddElement(view))
        return view;
    delete view;
    return nullptr;
}

Z_MAIN_TEXT_VIEW *Z_MAIN_DESKTOP::AddTextView(const SYS_RECT &area, const char *text, u8 style,
                                              u32 background, u8 alignment) {
    Z_MAIN_TEXT_VIEW *view = new (std::nothrow) Z_MAIN_TEXT_VIEW();
    if (!view)
        return nullptr;
    view->Construct(area, text, style, background, alignment);
    // Text views hold remap tables 0 and 4 by pointer, so ReloadTables' later copies show in them
    // without rebuilding the views.
    view->backgroundTable = Remap[0];
    view->cursorTable = Remap[4];
    if (AddElement(view))
        return view;
    delete view;
    return nullptr;
}
