/*
 * Drives the game's real interface without a window, so tests can feed it input and read back what
 * it does. Prepare replaces the globals the game reaches for (the OS clock, the mouse, the content
 * path, the layout, the world hooks and the game links) and saves each one; Start or StartNetwork
 * then build the game and run a mission script, and Stop puts everything back. Input and PlayFrame
 * advance the driven clock by hand and pass pointer frames and key taps through the OS layer. Draw
 * renders into an in-memory buffer of one byte per pixel. The remaining helpers turn tiles, units
 * and objects into screen points, reshape the map, and drain or replay the command pool. Only one
 * screen may run at a time, and every hook reaches it through the static current.
 */
#include "GameScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <gtest/gtest.h>

#include "base/BOB_RESOURCE.h"
#include "base/SYS_MOUSE.h"
#include "base/gui/GUI_VIRTUAL_BUTTON.h"
#include "common/DrivenClock.h"
#include "common/OsInput.h"
#include "common/TestLobby.h"
#include "display/X_BOBDISPLAY.h"
#include "display/X_DISPLAY.h"
#include "display/X_LAYOUT.h"
#include "display/X_MAPDISPLAY.h"
#include "display/X_MAPOVERVIEW.h"
#include "display/X_PICTURE.h"
#include "framework/OSGeneric.h"
#include "framework/QorvanEndian.h"
#include "framework/QorvanFile.h"
#include "framework/QorvanOS.h"
#include "game/GT_TEXT_IDS.h"
#include "game/GlobalPrefs.h"
#include "game/MAIN_GAME_START.h"
#include "ui/GAME_HANDLER.h"
#include "ui/GGUI_DESKTOP.h"
#include "ui/G_GAME_LINKS.h"
#include "ui/G_GAME_VIEWS.h"
#include "ui/G_MAP.h"
#include "ui/G_MAPOVERVIEW.h"
#include "ui/G_MISC.h"
#include "ui/G_MULTI_WINDOW.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MISSION.h"
#include "world/L_NET_SESSION.h"
#include "world/L_NET_TRANSPORT.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WORLD_HOOKS.h"
#include "world/SYS_NET_PACKAGE_HEADER.h"

// The one running screen, set by Prepare and cleared by Stop. The hooks and links are captureless
// lambdas, so they can reach the screen's logs and state only through this pointer.
GameScreen *GameScreen::current = nullptr;

namespace {

typedef DrivenClockOver<OSGeneric> Clock;

// The kit's data folder, which the build writes once (the tests only read it): what a
// game's screen needs and more.
const std::string &KitFolder() {
    // Worked out once, on the first call. When the probe file cannot be opened, a test failure is
    // recorded and the empty string is cached; Prepare then refuses with "no data folder". A found
    // folder is returned with a trailing slash.
    static const std::string folder = []() -> std::string {
        const std::string data = TARVOLK_KIT_DATA;
        FILE *probe = fopen((data + "/data/gfx/gouraud.dat").c_str(), "rb");
        if (!probe) {
            ADD_FAILURE() << data << " holds no data folder of the kit (the build writes it)";
            return std::string();
        }
        fclose(probe);
        return data + "/";
    }();
    return folder;
}

// The six interface fonts among the language's ten, in the order of G_GAME_FILES.
const u8 GAME_FONTS[6] = {TARVOLK_FONT_GAME,    TARVOLK_FONT_MINI, TARVOLK_FONT_ANTIQUA,
                          TARVOLK_FONT_OUTLINE, TARVOLK_FONT_GREY, TARVOLK_FONT_METAL};

// The lobby of a network game of two seats: this peer (user 100) in slot 0 hosts, "Brun"
// (user 101) sits in slot 1.
class ScreenLobby : public TestLobby {
  public:
    // Two seats. Any slot past 1 gets an empty name.
    ScreenLobby() { seats = 2; }
    const char *GetSlotName(u8 slot) override { return slot == 0 ? "Alda" : slot == 1 ? "Brun" : ""; }
};

// This peer's connection: it hosts, nothing arrives, and every chat package it sends is
// taken apart into its recipients and its line.
class ScreenTransport : public L_NET_TRANSPORT {
  public:
    explicit ScreenTransport(std::vector<GameScreen::Chat> &chat) : chat(chat) {}
    // Reports success for every package, even one it ignores. Packages shorter than the header
    // plus 24 bytes of recipients plus one text byte, or whose first little-endian word is not
    // 0x14, are dropped. Otherwise six little-endian words follow the header, and the text runs to
    // its first NUL or to the end of the package, whichever comes first. A package ending in "hi"
    // with no NUL therefore still yields "hi".
    u32 SendMessageToAll(const u8 *data, u32 length) override {
        const u32 header = sizeof(SYS_NET_PACKAGE_HEADER), recipients = 24;
        if (length < header + recipients + 1 || QorvanEndian::GetLongLSB(data) != 0x14)
            return 1;
        GameScreen::Chat c;
        for (u32 s = 0; s < 6; s++)
            c.recipients.push_back(QorvanEndian::GetLongLSB(data + header + 4 * s));
        c.text.assign(reinterpret_cast<const char *>(data + header + recipients),
                      strnlen(reinterpret_cast<const char *>(data + header + recipients),
                              length - header - recipients));
        chat.push_back(c);
        return 1;
    }
    // The transport never receives anything; it reports own id 100 and that it hosts.
    u32 SendMessageToServer(const u8 *, u32) override { return 1; }
    u32 IsThereAnyMessage() override { return 0; }
    u32 WorkOnMessages(L_NET_MESSAGE_CALLBACK) override { return 1; }
    u32 GetOwnId() override { return 100; }
    u32 IsHost() override { return 1; }

  private:
    // The screen's chat log, which StartNetwork hands in.
    std::vector<GameScreen::Chat> &chat;
};

} // namespace

const std::string &GameScreen::DataFolder() { return KitFolder(); }

GameScreen::GameScreen() {}

GameScreen::~GameScreen() { Stop(); }

// Stops this screen first, so calling it again starts afresh. current and running are set before
// any global is replaced, so a later failure in Start can undo everything through Stop. Every
// global that is replaced is saved first and restored by Stop.
bool GameScreen::Prepare(bool highResolution, std::string &why) {
    Stop();
    if (current) {
        why = "another screen is running";
        return false;
    }
    const std::string &data = DataFolder();
    if (data.empty()) {
        why = "no data folder";
        return false;
    }
    current = this;
    running = true;
    savedLayout = X_LAYOUT_HIGH_RESOLUTION;
    X_LAYOUT_SetResolution(highResolution ? 1 : 0);

    // The driven clock becomes the OS object; it only moves when Input or PlayFrame advance it.
    Clock *c = new Clock(1000);
    clock = c;
    savedOS = QorvanOS::OS;
    QorvanOS::OS = c;
    QorvanOS reset; // keys, queues and buttons cleared
    (void)reset;
    QorvanOS::MouseX = QorvanOS::MouseY = 0;
    held = OsInput{};
    lastReleased = 0;

    const char *before = QorvanFile::GetContentPath();
    savedContent = before ? before : "";
    QorvanFile::SetContentPath(data.c_str());
    TarvolkPrefs.HighResolution = highResolution ? 1 : 0;
    TarvolkPrefs.SetLanguage();

    savedMouse = lpMouse;
    // A new mouse bounded by the whole screen; the previous global mouse is saved and put back in
    // Stop.
    mouse = new SYS_MOUSE();
    SYS_RECT area{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    mouse->Construct(nullptr, &area);
    lpMouse = mouse;

    // A zeroed buffer of one byte per pixel; the view's stride equals the screen width.
    pixels.assign(static_cast<size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT, 0);
    view = GFX_VIEW{SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH, pixels.data()};

    L_WORLD_HOOKS h = {};
    G_GAME_VIEWS_FillWorldHooks(h);
    h.LoadMission = TarvolkLoadMissionScript;
    // Sounds and speech are recorded into the current screen's logs instead of being played, and
    // every call reports success.
    h.PlayObject = [](u16 n) -> u32 {
        current->sounds.push_back(n);
        return 1;
    };
    h.Play2DObjectFromDisk = [](u8 type, u8 kind, s32, s32) -> u32 {
        current->speech.push_back({type, kind});
        return 1;
    };
    h.PumpInput = [] { current->Pump(); };
    // The language's game texts, as the game's start-up installs them.
    h.GetGameText = [](u8 n) -> const char * {
        // Game text n is the string at GT_MESSAGE_SET_ALLIANCE plus n.
        return G_MISC_GetString(static_cast<u16>(GT_MESSAGE_SET_ALLIANCE + n));
    };
    h.DrawFrame = [] { current->Draw(false); };
    L_WORLD_SetHooks(&h);
    L_MAP_OpenMapFile = TarvolkOpenMapFile;

    G_GAME_LINKS links = {};
    // Hands out the last released key once and then clears it, so each release is read a single
    // time.
    links.GetAccessKey = []() -> u32 {
        const u32 key = current->lastReleased;
        current->lastReleased = 0;
        return key;
    };
    links.Pause = [] { current->pauses++; };
    links.Scrolling = []() -> u32 { return current->scrolling ? 1 : 0; };
    links.GameFiles = [](G_GAME_FILES &files) {
        snprintf(files.Text, sizeof files.Text, "data/misc/text.%s", TarvolkPrefs.Code);
        snprintf(files.Gui, sizeof files.Gui, "%s", TarvolkPrefs.GuiResource);
        for (u32 f = 0; f < 6; f++)
            snprintf(files.Font[f], sizeof files.Font[f], "%s", TarvolkPrefs.Font[GAME_FONTS[f]]);
        files.Palette = 2;
    };
    links.Language = []() -> u8 { return TarvolkPrefs.Language; };
    G_GAME_LINKS_Set(&links);
    return true;
}

// Needs the desktop that InitAllData builds. A null script skips the mission run, and a failing
// script's reason is prefixed with its path.
bool GameScreen::BuildScreen(const char *script, std::string &why) {
    if (!lpDESKTOP) {
        why = "the game built no desktop";
        return false;
    }
    // The game's own start after the game object's set-up: the side panel, the click targets,
    // the Space button and the screen-edge zones, the mission script, the panel's first page.
    MAIN_AddGameInterface();
    if (script && !MAIN_RunMissionScript(script, why)) {
        why = std::string(script) + ": " + why;
        return false;
    }
    MAIN_OpenSidePanel();
    return true;
}

// The mission number names the script: mission 0 gives "data/mission/mission0.dat", read under the
// content path Prepare set. Every failure after Prepare calls Stop, so no global is left replaced.
bool GameScreen::Start(u32 mission, bool highResolution, std::string &why) {
    if (!Prepare(highResolution, why))
        return false;
    if (!GLOBAL_GAME_DATA.InitAllData(GLOBAL_GAME_MODE_MISSION, mission)) {
        why = "the game could not be built";
        Stop();
        return false;
    }
    char script[64];
    snprintf(script, sizeof script, "data/mission/mission%u.dat", mission);
    if (!BuildScreen(script, why)) {
        Stop();
        return false;
    }
    return true;
}

// The lobby must be installed as the global session before InitAllData builds the network game.
// The transport writes every chat package it sends into this screen's chat log.
bool GameScreen::StartNetwork(bool highResolution, std::string &why) {
    if (!Prepare(highResolution, why))
        return false;
    ScreenLobby *table = new ScreenLobby();
    lobby = table;
    savedLobby = lpNETSESSION;
    lpNETSESSION = table;
    if (!GLOBAL_GAME_DATA.InitAllData(GLOBAL_GAME_MODE_NETWORK, 0, new ScreenTransport(chat))) {
        why = "the network game could not be built";
        Stop();
        return false;
    }
    if (!BuildScreen("data/mission/mmission0.dat", why)) {
        Stop();
        return false;
    }
    return true;
}

// Does nothing when not running, so the destructor is harmless after a failed or earlier stop.
// Game data is removed first, while hooks, mouse and clock are still in place; after it the hooks,
// map loader and links are cleared and each saved global is restored.
void GameScreen::Stop() {
    if (!running)
        return;
    GLOBAL_GAME_DATA.RemoveAllData();

    L_WORLD_SetHooks(nullptr);
    L_MAP_OpenMapFile = nullptr;
    G_GAME_LINKS_Set(nullptr);
    if (lobby) {
        lpNETSESSION = static_cast<L_NET_SESSION *>(savedLobby);
        delete static_cast<ScreenLobby *>(lobby);
        lobby = nullptr;
    }
    lpMouse = savedMouse;
    delete mouse;
    mouse = nullptr;
    QorvanFile::SetContentPath(savedContent.c_str());
    QorvanOS reset;
    (void)reset;
    QorvanOS::OS = static_cast<OSGeneric *>(savedOS);
    delete static_cast<Clock *>(clock);
    clock = nullptr;
    X_LAYOUT_SetResolution(savedLayout);
    running = false;
    current = nullptr;
}

// Takes at most one queued key event per call; an event of type 2 stores its value as the last
// released key, which GetAccessKey hands out.
void GameScreen::Pump() {
    if (lpMouse)
        lpMouse->Update();
    const QorEvent e = QorvanOS::GetQueuedKey();
    if (e.type == 2)
        lastReleased = static_cast<u32>(e.value);
}

// Taps go to the OS first. A tap while the left button is not held adds a frame with the left
// button down before the frame's own state, so a tap with left false makes a whole press and
// release within one feed.
void GameScreen::Feed(const Frame &f) {
    for (const KeyTap &k : f.taps)
        OsInput::Tap(k);
    if (f.tap && !held.left)
        held.Frame(f.x, f.y, true, held.right, held.key);
    held.Frame(f.x, f.y, f.left, f.right, f.key);
}

// Each input advances the clock by 20 ms before the frame is fed and pumped. The result is the
// desktop's Work, or 1 when there is no desktop.
u32 GameScreen::Input(const Frame &f) {
    Clock *c = static_cast<Clock *>(clock);
    c->now += 20;
    Feed(f);
    Pump();
    return lpDESKTOP ? lpDESKTOP->Work() : 1;
}

// Changes the held state only; the clock, the pump and the desktop are left alone.
void GameScreen::Hold(const Frame &f) { held.Frame(f.x, f.y, f.left, f.right, f.key); }

void GameScreen::Inputs(const std::vector<Frame> &frames) {
    for (const Frame &f : frames)
        Input(f);
}

// One logic tick, with no clock advance and no input.
u32 GameScreen::Tick() { return GLOBAL_GAME_DATA.WorkOnLogicTick(); }

u32 GameScreen::PlayFrame() {
    // Time enough for one logic tick in every frame.
    static_cast<Clock *>(clock)->now += GLOBAL_GAME_DATA_STRUCT::LogicPeriod();
    return GLOBAL_GAME_DATA.WorkOnGame();
}

// Feeds the frame, then lets the caller choose how far the clock moves before the game works.
u32 GameScreen::PlayFrame(const Frame &f, u32 ms) {
    Feed(f);
    static_cast<Clock *>(clock)->now += ms;
    return GLOBAL_GAME_DATA.WorkOnGame();
}

// The pointer's old image is taken off first and drawn again last, so the scene under it is saved
// without the pointer. force raises both redraw flags. Units and overlays are drawn only when the
// map display reports that it drew.
void GameScreen::Draw(bool force) {
    GLOBAL_GAME_DATA_STRUCT &game = GLOBAL_GAME_DATA;
    if (force)
        game.SpriteRedraw = game.MapRedraw = 1;
    if (lpMouse)
        lpMouse->RestoreBob(&view);
    if (game.MapRedraw && lpMAPOVERVIEW) {
        lpMAPOVERVIEW->Update(&view);
        game.MapRedraw = 0;
    }
    if (game.SpriteRedraw && lpDESKTOP)
        lpDESKTOP->Draw(&view);
    if (lpMAPDISPLAY && lpMAPOVERVIEW) {
        const s32 x = lpMAPOVERVIEW->CursorX, y = lpMAPOVERVIEW->CursorY;
        if (lpMAPDISPLAY->Display(&view, static_cast<u8>(x), static_cast<u8>(y), game.SpriteRedraw)) {
            if (lpBOBDISPLAY)
                lpBOBDISPLAY->Draw(&view, static_cast<u32>(x), static_cast<u32>(y));
            if (lpDESKTOP)
                lpDESKTOP->RedrawAllOverlays(&view);
        }
    }
    if (lpMouse) {
        lpMouse->SaveBob(&view);
        lpMouse->Display(&view);
    }
}

// False when there is no display or palette; otherwise writes the current buffer as a BMP.
bool GameScreen::SavePicture(const std::string &path) const {
    return lpDISPLAY && lpDISPLAY->Palette &&
           X_PICTURE::WriteBMP(path.c_str(), pixels.data(), SCREEN_WIDTH, SCREEN_HEIGHT, *lpDISPLAY->Palette);
}

// Tiles are 40 pixels square and heights are ignored. With camera column 10, tile column 12 lands
// at MAPDISPLAY_X + 2 * 40 + 20, that is MAPDISPLAY_X + 100.
lPoint GameScreen::TileCentre(u8 x, u8 y) const {
    const s32 camX = lpMAPOVERVIEW ? lpMAPOVERVIEW->CursorX : 0,
              camY = lpMAPOVERVIEW ? lpMAPOVERVIEW->CursorY : 0;
    return lPoint{MAPDISPLAY_X + (x - camX) * 40 + 20, MAPDISPLAY_Y + (y - camY) * 40 + 20};
}

void GameScreen::SetCamera(s32 x, s32 y) {
    if (lpMAPOVERVIEW)
        lpMAPOVERVIEW->SetCursorPosition(x, y);
}

// Raised tiles are drawn higher, so the search starts at the flat centre and moves up one pixel at
// a time, at most 79, until the map's lookup names this tile. The lookup reads the OS mouse, which
// is set for each try and restored afterwards. {-1, -1} means no point was found.
lPoint GameScreen::PointOnTile(u8 x, u8 y) const {
    const lPoint flat = TileCentre(x, y);
    const s16 savedX = QorvanOS::MouseX, savedY = QorvanOS::MouseY;
    lPoint found{-1, -1};
    for (s32 dy = 0; dy < 80 && found.x < 0 && lpGMAP; dy++) {
        QorvanOS::MouseX = static_cast<s16>(flat.x);
        QorvanOS::MouseY = static_cast<s16>(flat.y - dy);
        u8 tx = 0, ty = 0;
        if (lpGMAP->GetMapPositionFromMouse(0, 0, tx, ty) && tx == x && ty == y)
            found = lPoint{flat.x, flat.y - dy};
    }
    QorvanOS::MouseX = savedX;
    QorvanOS::MouseY = savedY;
    return found;
}

// Tries square rings of radius 0 to 60 around the point, on a 2-pixel grid. Only the edge of each
// ring is tested, so radius 2 tries its 8 border points and no point is tried twice. Points
// outside the map's area are skipped. The first point whose object and kind both match is
// returned, or {-1, -1}; the OS mouse is restored either way.
lPoint GameScreen::PointOnObject(u32 object, u8 kind, lPoint near) const {
    const s16 savedX = QorvanOS::MouseX, savedY = QorvanOS::MouseY;
    lPoint found{-1, -1};
    // Rings of growing distance round the point, 2 pixels apart.
    for (s32 r = 0; r <= 60 && found.x < 0 && lpGMAP; r += 2)
        for (s32 dy = -r; dy <= r && found.x < 0; dy += 2)
            for (s32 dx = -r; dx <= r && found.x < 0; dx += 2) {
                if (std::abs(dx) != r && std::abs(dy) != r)
                    continue;
                lPoint p{near.x + dx, near.y + dy};
                const SYS_RECT &a = lpGMAP->area;
                if (p.x < a.left || p.x > a.right || p.y < a.top || p.y > a.bottom)
                    continue;
                QorvanOS::MouseX = static_cast<s16>(p.x);
                QorvanOS::MouseY = static_cast<s16>(p.y);
                u32 o = 0;
                u8 k = 0;
                if (lpGMAP->GetObject(&p, o, k) && o == object && k == kind)
                    found = p;
            }
    QorvanOS::MouseX = savedX;
    QorvanOS::MouseY = savedY;
    return found;
}

// Searches squares of radius 0 to 11 around the given tile, each square tried whole in row order,
// and takes the first walkable tile with no unit and no building. x and y change only when it
// succeeds.
bool GameScreen::FreeTileNear(u8 &x, u8 &y) {
    if (!lpMAP || !lpMAP->tiles)
        return false;
    for (s32 r = 0; r < 12; r++)
        for (s32 dy = -r; dy <= r; dy++)
            for (s32 dx = -r; dx <= r; dx++) {
                const s32 tx = x + dx, ty = y + dy;
                if (!lpMAP->CheckValidLongPosition(tx, ty))
                    continue;
                const L_MAPPOS *t = lpMAP->GetMapPos(tx, ty);
                if ((t->Flags & 1) && t->Unit == 0xFFFF && !t->IsBuilding()) {
                    x = static_cast<u8>(tx);
                    y = static_cast<u8>(ty);
                    return true;
                }
            }
    return false;
}

// The bounds are inclusive and clipped to the map. FullRedraw makes the next draw repaint the
// whole map.
void GameScreen::Flatten(s32 x0, s32 y0, s32 x1, s32 y1) {
    for (s32 y = y0; y <= y1; y++)
        for (s32 x = x0; x <= x1; x++)
            if (lpMAP && x >= 0 && y >= 0 && static_cast<u32>(x) < lpMAP->width &&
                static_cast<u32>(y) < lpMAP->height)
                lpMAP->GetMapPos(x, y)->Height = 0;
    if (lpMAPDISPLAY)
        lpMAPDISPLAY->FullRedraw = 1;
}

// Only player 0's houses match. 0xFFFF means none of the valid pool slots holds the type at that
// tile.
u16 GameScreen::HouseAt(u8 x, u8 y, u8 type) {
    for (u32 i = 0; lpHOUSEPOOL && i < lpHOUSEPOOL->Pool.Capacity; i++)
        if (lpHOUSEPOOL->Pool.IsValidIndex(i)) {
            const L_HOUSE *h = lpHOUSEPOOL->GetPtr(i);
            if (h->X == x && h->Y == y && h->Type == type && h->Player == 0)
                return static_cast<u16>(i);
        }
    return 0xFFFF;
}

// Counts the bytes that differ inside r, clipped to the screen; right and bottom are exclusive. r
// = {0, 0, 10, 10} compares 100 pixels. Both buffers must be full screen size.
u32 GameScreen::Differing(const std::vector<u8> &a, const std::vector<u8> &b, const SYS_RECT &r) {
    const s32 width = SCREEN_WIDTH, height = SCREEN_HEIGHT;
    u32 n = 0;
    for (s32 y = std::max<s32>(r.top, 0); y < std::min(r.bottom, height); y++)
        for (s32 x = std::max<s32>(r.left, 0); x < std::min(r.right, width); x++)
            n += a[static_cast<size_t>(y) * width + x] != b[static_cast<size_t>(y) * width + x];
    return n;
}

// Starts from the tile's screen origin under the map display's camera, lifts it by the tile's
// height, adds the signed vertical centre and the bob's hot spot, then adds half the bob's size to
// reach the sprite's middle. A unit part way through a step is shifted by its offset times the
// steps remaining, divided by 256: offset 40 with 128 remaining adds 20 pixels. {-1, -1} means the
// unit has no bob.
lPoint GameScreen::UnitPoint(u16 index) const {
    const L_UNIT *unit = lpUNITPOOL->GetPtr(index);
    const L_MAPPOS *tile = lpMAP->GetMapPos(unit->X, unit->Y);
    const GFX_BOB *bob = lpBOBDISPLAY->Units->GetBob(unit->LastSprite);
    if (!bob)
        return lPoint{-1, -1};
    s32 x = MAPDISPLAY_X + (unit->X - lpMAPDISPLAY->Camera.left) * 40 + 20 + bob->hotX;
    s32 y = MAPDISPLAY_Y + (unit->Y - lpMAPDISPLAY->Camera.top) * 40 - tile->Height +
            static_cast<s8>(tile->YCenter) + bob->hotY;
    if (unit->StepRemaining) {
        x += (unit->OffsetX * static_cast<s32>(unit->StepRemaining)) >> 8;
        y += (unit->OffsetY * static_cast<s32>(unit->StepRemaining)) >> 8;
    }
    return lPoint{x + bob->width / 2, y + bob->height / 2};
}

// Collects the main queue, then the local one, and empties both, so a second call returns nothing
// until more is queued. The commands it takes are not run; Execute replays them.
std::vector<GameScreen::Command> GameScreen::TakeCommands() {
    std::vector<Command> out;
    if (!lpCOMMANDPOOL)
        return out;
    // A network game keeps the local commands in their own buffer until the turn is sent.
    for (u32 i = 0; i < lpCOMMANDPOOL->Count; i++) {
        const L_COMMAND_POOL_COMMANDO &c = lpCOMMANDPOOL->Main[i];
        out.push_back({c.Player, c.Kind, {c.Param[0], c.Param[1], c.Param[2], c.Param[3]}});
    }
    for (u32 i = 0; i < lpCOMMANDPOOL->LocalCount; i++) {
        const L_COMMAND_POOL_COMMANDO &c = lpCOMMANDPOOL->Local[i];
        out.push_back({c.Player, c.Kind, {c.Param[0], c.Param[1], c.Param[2], c.Param[3]}});
    }
    lpCOMMANDPOOL->Count = 0;
    lpCOMMANDPOOL->LocalCount = 0;
    return out;
}

// Runs each command at once, in order, without queueing it.
void GameScreen::Execute(const std::vector<Command> &commands) {
    for (const Command &c : commands) {
        L_COMMAND_POOL_COMMANDO record{c.player, c.kind, {c.p[0], c.p[1], c.p[2], c.p[3]}};
        lpCOMMANDPOOL->ExecuteCommand(record);
    }
}
