// The whole in-game screen of kit mission 0 played end to end as a player plays it, one logic
// tick a frame: through the side panel a woodcutter is built on a free site next to the
// town's street; once it stands it is clicked and its page shows it; a soldier is clicked,
// walk is pressed and a tile clicked, and the group walks there. The same script plays twice:
// headless in the low-resolution layout, and under an X server of the test's own in the
// high-resolution layout, in the game's window opened through the framework's SDL back-end,
// with every click and key going through the X server (xdotool) and the screens read back
// from it. And a game that only looks (hovering, pages, messages, scrolling) changes nothing
// the headless runner does not.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameScreen.h"
#include "base/GFX_PALETTE.h"
#include "base/gui/GUI_BOB_VIEW.h"
#include "common/TestTmp.h"
#include "display/X_DISPLAY.h"
#include "display/X_LAYOUT.h"
#include "display/X_MAPOVERVIEW.h"
#include "display/X_PICTURE.h"
#include "framework/QorvanApp.h"
#include "framework/QorvanAudio.h"
#include "framework/QorvanGFX.h"
#include "framework/QorvanOS.h"
#include "framework/linux/LinuxBackEnd.h"
#include "framework/linux/LinuxProcess.h"
#include "game/MAIN_GAME_STATE.h"
#include "tools/headless/HeadlessGame.h"
#include "tools/mkdata/MkMissions.h"
#include "ui/GAME_HANDLER.h"
#include "ui/GGUI_DESKTOP.h"
#include "ui/G_ICON_REMAP_BUTTON.h"
#include "ui/G_MAP.h"
#include "ui/G_MAPOVERVIEW.h"
#include "ui/G_MESSAGE_ELEMENT.h"
#include "ui/G_MESSAGE_POOL.h"
#include "ui/G_MESSAGE_WINDOW.h"
#include "ui/G_MISC.h"
#include "ui/G_MULTI_WINDOW.h"
#include "ui/G_REMAP_PERCENT_BAR.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MARKING_POOL.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_GROUP.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WORLD_CHECK.h"

// Xlib and SDL last: their macros would break the headers above.
#include "linux/XServer.h"
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace {

typedef G_MULTI_WINDOW P;

const u8 WOODCUTTER = 9;
// Frames the town gets to build the woodcutter, and the group to walk.
const u32 BUILD_FRAMES = 5000, WALK_FRAMES = 1500;
// The walk button's access key, 'D' in English (key index and X key name).
const u32 KEY_D = 40;

// A player at the screen: moves the pointer, presses the left button and keys, lets frames
// of play pass (one logic tick each) and looks at the screen.
class Player {
  public:
    explicit Player(GameScreen &screen) : s(screen) {}
    virtual ~Player() = default;
    GameScreen &s;

    // The pointer to the point, then a frame.
    virtual void MoveTo(lPoint p) = 0;
    // The left button down or up, then a frame.
    virtual void Left(bool down) = 0;
    // A key down for a frame, then up for a frame (key index and its X name).
    virtual void Key(u32 index, const char *name) = 0;
    // A frame of play, the world checked after its tick: 0 while the game goes on.
    u32 Frame() {
        const u32 result = Play();
        std::string fault;
        if (!L_WORLD_CheckIntegrity(&fault))
            ADD_FAILURE() << "tick " << GLOBAL_GAME_DATA.Tick << ": " << fault;
        return result;
    }
    // The screen of this moment, drawn whole, as the player sees it; kept under the name.
    virtual std::vector<u8> Screen(const std::string &name) = 0;

  protected:
    // A frame of play: 0 while the game goes on.
    virtual u32 Play() = 0;

  public:
    void Click(lPoint p) {
        MoveTo(p);
        Left(true);
        Left(false);
    }
    void Click(const GUI_ELEMENT *e) {
        ASSERT_NE(e, nullptr);
        const SYS_RECT r = e->GetScreenArea();
        Click(lPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
};

// Headless: the input handed to the OS layer as the event pump would.
class HeadlessPlayer : public Player {
  public:
    using Player::Player;
    GameScreen::Frame input{0, 0};
    std::string folder;

    void MoveTo(lPoint p) override {
        input.x = p.x;
        input.y = p.y;
        s.Hold(input);
        Frame();
    }
    void Left(bool down) override {
        input.left = down;
        s.Hold(input);
        Frame();
    }
    void Key(u32 index, const char *) override {
        input.key = index;
        s.Hold(input);
        Frame();
        input.key = 0;
        s.Hold(input);
        Frame();
    }
    u32 Play() override { return s.PlayFrame(); }
    std::vector<u8> Screen(const std::string &name) override {
        s.Draw();
        EXPECT_TRUE(s.SavePicture(folder + "/" + name + ".bmp"));
        return s.pixels;
    }
};

// A street of the local player on one of the tile's four neighbours.
bool NextToStreet(s32 x, s32 y) {
    const s32 steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto &d : steps) {
        const s32 nx = x + d[0], ny = y + d[1];
        if (lpMAP->CheckValidLongPosition(nx, ny) && lpMAP->GetMapPos(nx, ny)->IsStreet() &&
            lpMAP->GetMapPos(nx, ny)->Owner == 0)
            return true;
    }
    return false;
}

// The shortest road of tiles the player may mark, from the door of a house of the type at
// (x, y) to a tile beside the town's street, each tile in sight (none under the house): its
// tiles from the street's end to the door, empty when there is none.
std::vector<std::pair<u8, u8>> RoadFromDoor(const GameScreen &s, u8 type, s32 x, s32 y) {
    const L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[type];
    s32 ex, ey, dx, dy;
    d.GetEntrancePosition(x, y, ex, ey);
    d.GetDoorPosition(x, y, dx, dy);
    auto underHouse = [&](s32 tx, s32 ty) {
        for (u32 row = 0; row < L_HOUSE_DESCRIPTION_STRUCT::GRID; row++)
            for (u32 col = 0; col < L_HOUSE_DESCRIPTION_STRUCT::GRID; col++) {
                s32 cx, cy;
                d.GetCellPosition(ex, ey, col, row, cx, cy);
                if (cx == tx && cy == ty &&
                    (d.Footprint[row][col] & L_HOUSE_DESCRIPTION_STRUCT::CELL_BUILDING))
                    return true;
            }
        return false;
    };
    auto usable = [&](s32 tx, s32 ty) {
        return lpMAP->CheckValidLongPosition(tx, ty) && !underHouse(tx, ty) &&
               lpMARKINGPOOL->CanMark(0, 1, static_cast<u8>(tx), static_cast<u8>(ty)) &&
               s.PointOnTile(static_cast<u8>(tx), static_cast<u8>(ty)).x >= 0;
    };
    if (!usable(dx, dy))
        return {};
    // Breadth first from the door, within 8 tiles of it.
    std::vector<std::pair<s32, s32>> queue{{dx, dy}}, from{{dx, dy}};
    for (size_t q = 0; q < queue.size(); q++) {
        const auto [cx, cy] = queue[q];
        if (NextToStreet(cx, cy)) {
            std::vector<std::pair<u8, u8>> road;
            for (size_t k = q;; k = static_cast<size_t>(from[k].first)) {
                road.push_back({static_cast<u8>(queue[k].first), static_cast<u8>(queue[k].second)});
                if (k == 0)
                    break;
            }
            return road;
        }
        const s32 steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto &st : steps) {
            const s32 nx = cx + st[0], ny = cy + st[1];
            if (std::abs(nx - dx) > 8 || std::abs(ny - dy) > 8 || !usable(nx, ny))
                continue;
            bool seen = false;
            for (const auto &t : queue)
                seen = seen || (t.first == nx && t.second == ny);
            if (seen)
                continue;
            queue.push_back({nx, ny});
            from.push_back({static_cast<s32>(q), 0});
        }
    }
    return {};
}

// Frames until the condition holds: true when it held.
template <class Condition> bool PlayUntil(Player &p, Condition done, u32 limit, const char *what) {
    for (u32 f = 0; f < limit; f++) {
        if (done()) {
            std::cout << "[ INFO     ] " << what << " after " << f << " frames\n";
            return true;
        }
        EXPECT_EQ(p.Frame(), 0u);
        if (::testing::Test::HasFailure())
            return false;
    }
    ADD_FAILURE() << what << ": not within " << limit << " frames";
    return false;
}

// The script on a started screen of mission 0.
void PlayTheScript(Player &p) {
    GameScreen &s = p.s;
    const MkMapStart start = MkMissions_All()[0].towns[0].start;
    p.MoveTo(lPoint{100, SCREEN_HEIGHT - 40});
    const std::vector<u8> before = p.Screen("before");
    const lPoint camera{lpMAPOVERVIEW->CursorX, lpMAPOVERVIEW->CursorY};
    // A click on the minimap centres the view on the tile there.
    auto onMinimap = [](s32 tx, s32 ty) {
        return lPoint{lpMAPOVERVIEW->Panel.left + tx, lpMAPOVERVIEW->Panel.top + ty};
    };

    // Build, the woodcutter, and its site: the first free one round the town's middle whose
    // door lies next to the town's street, inside the view.
    p.Click(lpMULTIWINDOW->pageElements[P::PE_BUILD]);
    ASSERT_EQ(lpMULTIWINDOW->page, P::PAGE_CONSTRUCTION);
    u32 button = 0;
    while (G_MULTI_WINDOW_HOUSE_PERIOD[button] != WOODCUTTER)
        button++;
    p.Click(lpMULTIWINDOW->pageElements[P::CODE_FIRST_HOUSE + button]);
    ASSERT_EQ(lpGAME_HANDLER->MarkingType, 2);
    // The site nearest to the town's middle from which a road of at most a few tiles joins
    // the town's street, all of it in sight.
    u8 x = 0, y = 0;
    lPoint site{-1, -1};
    std::vector<std::pair<u8, u8>> road;
    for (s32 r = 0; r <= 8 && site.x < 0; r++)
        for (s32 ty = start.y - r; ty <= start.y + r && site.x < 0; ty++)
            for (s32 tx = start.x - r; tx <= start.x + r && site.x < 0; tx++) {
                if ((std::abs(tx - start.x) != r && std::abs(ty - start.y) != r) ||
                    !lpMARKINGPOOL->CanMark(0, 2, static_cast<u8>(tx), static_cast<u8>(ty), WOODCUTTER))
                    continue;
                const lPoint point = s.PointOnTile(static_cast<u8>(tx), static_cast<u8>(ty));
                if (point.x < 0)
                    continue;
                road = RoadFromDoor(s, WOODCUTTER, tx, ty);
                if (road.empty() || road.size() > 5)
                    continue;
                site = point;
                x = static_cast<u8>(tx);
                y = static_cast<u8>(ty);
            }
    ASSERT_GE(site.x, 0) << "no free site for a woodcutter in sight";
    p.Click(site);
    // The road from the street to its door, then back to the main buttons.
    ASSERT_EQ(lpGAME_HANDLER->MarkingType, 1);
    for (const auto &t : road) {
        const lPoint point = s.PointOnTile(t.first, t.second);
        ASSERT_TRUE(lpMARKINGPOOL->CanMark(0, 1, t.first, t.second)) << int(t.first) << "," << int(t.second);
        p.Click(point);
    }
    p.Click(lpMULTIWINDOW->pageElements[P::PE_CANCEL]);
    ASSERT_EQ(lpMULTIWINDOW->page, P::PAGE_MAIN);
    ASSERT_EQ(lpGAME_HANDLER->Mode, GAME_HANDLER::MODE_NORMAL);
    u16 house = 0xFFFF;
    ASSERT_TRUE(PlayUntil(
        p,
        [&] {
            house = GameScreen::HouseAt(x, y, WOODCUTTER);
            return house != 0xFFFF && lpHOUSEPOOL->GetPtr(house)->Mode > 1;
        },
        BUILD_FRAMES, "the woodcutter stands"));

    // The house clicked: its page shows its icon, its worker and its condition.
    const L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[WOODCUTTER];
    s32 ex, ey;
    d.GetEntrancePosition(x, y, ex, ey);
    // The town's people walk past the house: a unit that steps onto the chosen point between
    // the look and the click takes the click, so the house is looked for again then.
    for (int tries = 0; tries < 10 && lpMULTIWINDOW->page != P::PAGE_HOUSE; tries++) {
        const lPoint onHouse = s.PointOnObject(house, G_MAP::OBJECT_HOUSE,
                                               s.TileCentre(static_cast<u8>(ex), static_cast<u8>(ey)));
        ASSERT_GE(onHouse.x, 0) << "the woodcutter cannot be clicked";
        p.Click(onHouse);
        for (int f = 0; f < 5 && lpMULTIWINDOW->page != P::PAGE_HOUSE; f++)
            p.Frame();
    }
    ASSERT_EQ(lpMULTIWINDOW->page, P::PAGE_HOUSE);
    EXPECT_EQ(lpMULTIWINDOW->objectId, house);
    auto *icon = static_cast<GUI_BOB_VIEW *>(lpMULTIWINDOW->pageElements[P::PE_HOUSE_ICON]);
    auto *worker = static_cast<GUI_BOB_VIEW *>(lpMULTIWINDOW->pageElements[P::PE_WORKER]);
    auto *condition = static_cast<G_REMAP_PERCENT_BAR *>(lpMULTIWINDOW->pageElements[P::PE_HIT_POINTS]);
    ASSERT_TRUE(icon && worker && condition);
    EXPECT_EQ(icon->bob, G_MISC_GetHouseIcon(WOODCUTTER));
    EXPECT_NE(icon->bob, nullptr);
    EXPECT_EQ(worker->bob, G_MISC_GetUnitIcon(d.WorkerType));
    EXPECT_EQ(condition->value, s32(lpHOUSEPOOL->GetPtr(house)->HitPoints));
    EXPECT_EQ(condition->maximum, s32(d.MaxHitPoints));
    EXPECT_NE(lpMULTIWINDOW->pageElements[P::PE_DELIVERIES], nullptr);

    // The view to the town's soldiers (the minimap clicked on their leader); one of them
    // clicked; walk; a tile four to eight tiles away that nobody stands on.
    u16 leaderOfTown = 0xFFFF;
    for (u32 g = 0; g < lpUNITGROUPPOOL->Pool.Capacity && leaderOfTown == 0xFFFF; g++)
        if (lpUNITGROUPPOOL->Pool.IsValidIndex(g) && lpUNITGROUPPOOL->GetPtr(g)->Player == 0)
            leaderOfTown = lpUNITGROUPPOOL->GetPtr(g)->Leader;
    ASSERT_NE(leaderOfTown, 0xFFFF) << "the town has no soldiers";
    p.Click(onMinimap(lpUNITPOOL->GetPtr(leaderOfTown)->X, lpUNITPOOL->GetPtr(leaderOfTown)->Y));
    p.Frame();
    u16 soldier = 0xFFFF;
    lPoint onSoldier{-1, -1};
    for (u32 i = 0; i < lpUNITPOOL->Pool.Capacity && soldier == 0xFFFF; i++) {
        if (!lpUNITPOOL->Pool.IsValidIndex(i))
            continue;
        const L_UNIT *u = lpUNITPOOL->GetPtr(i);
        if (u->Player != 0 || !u->IsSoldier() || u->Command != L_UNIT_COMMAND_WAITING)
            continue;
        const lPoint drawn = s.UnitPoint(static_cast<u16>(i));
        onSoldier = drawn.x < 0 ? drawn : s.PointOnObject(i, G_MAP::OBJECT_UNIT, drawn);
        if (onSoldier.x >= 0)
            soldier = static_cast<u16>(i);
    }
    ASSERT_NE(soldier, 0xFFFF) << "no soldier in sight";
    p.Click(onSoldier);
    ASSERT_EQ(lpMULTIWINDOW->page, P::PAGE_UNIT);
    ASSERT_EQ(lpMULTIWINDOW->objectId, soldier);
    const u16 group = lpMULTIWINDOW->GetCurrentUnitGroup();
    ASSERT_NE(group, 0xFFFF);
    p.Key(KEY_D, "d");
    ASSERT_EQ(lpMULTIWINDOW->page, P::PAGE_WALK);
    ASSERT_EQ(lpGAME_HANDLER->Mode, GAME_HANDLER::MODE_WALK);
    const L_UNIT *leader = lpUNITPOOL->GetPtr(lpUNITGROUPPOOL->GetPtr(group)->Leader);
    u8 tx = 0, ty = 0;
    lPoint target{-1, -1};
    for (s32 r = 4; r <= 8 && target.x < 0; r++)
        for (s32 dy = -r; dy <= r && target.x < 0; dy++)
            for (s32 dx = -r; dx <= r && target.x < 0; dx++) {
                const s32 cx = leader->X + dx, cy = leader->Y + dy;
                if ((std::abs(dx) != r && std::abs(dy) != r) || !lpMAP->CheckValidLongPosition(cx, cy))
                    continue;
                const L_MAPPOS *t = lpMAP->GetMapPos(cx, cy);
                if (!(t->Flags & 1) || t->Unit != 0xFFFF || t->IsBuilding() || t->IsStreet())
                    continue;
                target = s.PointOnTile(static_cast<u8>(cx), static_cast<u8>(cy));
                tx = static_cast<u8>(cx);
                ty = static_cast<u8>(cy);
            }
    ASSERT_GE(target.x, 0) << "no tile in sight to walk to";
    p.Click(target);
    EXPECT_EQ(lpMULTIWINDOW->page, P::PAGE_UNIT);
    ASSERT_TRUE(PlayUntil(
        p,
        [&] {
            const L_UNIT_GROUP *g = lpUNITGROUPPOOL->GetPtr(group);
            const L_UNIT *l = lpUNITPOOL->GetPtr(g->Leader);
            return g->AnchorX == tx && g->AnchorY == ty && l->X == tx && l->Y == ty &&
                   l->Command == L_UNIT_COMMAND_WAITING;
        },
        WALK_FRAMES, "the group stands at its target"));

    // Back to the first view: the screen shows the woodcutter where its site was.
    p.Click(onMinimap(camera.x + lpMAPOVERVIEW->CursorWidth / 2, camera.y + lpMAPOVERVIEW->CursorHeight / 2));
    EXPECT_EQ(lpMAPOVERVIEW->CursorX, camera.x);
    EXPECT_EQ(lpMAPOVERVIEW->CursorY, camera.y);
    p.MoveTo(lPoint{100, SCREEN_HEIGHT - 40});
    const std::vector<u8> after = p.Screen("after");
    const lPoint centre = s.TileCentre(x, y);
    SYS_RECT around;
    around.Assign(centre.x - 40, centre.y - 80, 80, 100);
    EXPECT_GT(GameScreen::Differing(before, after, around), 800u) << "the house is not drawn";
    EXPECT_EQ(GameScreen::HouseAt(x, y, WOODCUTTER), house);
    EXPECT_GT(lpHOUSEPOOL->GetPtr(house)->Mode, 1);
}

// Under X: the game's window opened through the framework's SDL back-end shows the render
// image; every input goes through the X server (xdotool), reaches the window and is taken
// from SDL's queue into the OS layer as the game's event pump takes it. The screens are read
// back from the server.
class XPlayer : public Player {
  public:
    XPlayer(GameScreen &screen, const std::string &display, Window window, const std::string &folder)
        : Player(screen), display(display), window(window), folder(folder), x(XOpenDisplay(display.c_str())) {
        EXPECT_NE(x, nullptr);
    }
    ~XPlayer() override {
        if (x)
            XCloseDisplay(x);
    }
    void MoveTo(lPoint p) override {
        Xdo("mousemove --window " + std::to_string(window) + " " + std::to_string(p.x) + " " +
            std::to_string(p.y));
        EXPECT_TRUE(Pump([&] { return QorvanOS::MouseX == p.x && QorvanOS::MouseY == p.y; }))
            << "the pointer did not reach " << p.x << ", " << p.y;
        Frame();
    }
    void Left(bool down) override {
        Xdo(down ? "mousedown 1" : "mouseup 1");
        EXPECT_TRUE(Pump([&] { return (QorvanOS::MouseButtonState[0] != 0) == down; }))
            << "the left button did not go " << (down ? "down" : "up");
        Frame();
    }
    void Key(u32 index, const char *name) override {
        Xdo(std::string("keydown ") + name);
        EXPECT_TRUE(Pump([&] { return QorvanOS::KeyState(index); })) << name << " did not go down";
        Frame();
        Xdo(std::string("keyup ") + name);
        EXPECT_TRUE(Pump([&] { return !QorvanOS::KeyState(index); })) << name << " did not go up";
        Frame();
    }
    u32 Play() override {
        while (QorvanApp::OSUpdate()) {
        }
        const u32 result = s.PlayFrame();
        Present();
        return result;
    }
    // The frame shown, read back from the server: it is the render image through the
    // palette at the screen's 16 bits, pixel for pixel. The render image and the window's
    // picture are kept in the folder.
    std::vector<u8> Screen(const std::string &name) override {
        s.Draw();
        Present();
        const u32 W = SCREEN_WIDTH, H = SCREEN_HEIGHT;
        const u8 *render = QorvanGFX::ChunkyAddress(0);
        std::vector<u8> shown(render, render + static_cast<size_t>(W) * H);
        EXPECT_TRUE(X_PICTURE::WriteBMP((folder + "/" + name + ".bmp").c_str(), shown.data(), W, H,
                                        *lpDISPLAY->Palette));
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!x || SDL_GetWMInfo(&info) <= 0) {
            ADD_FAILURE() << "no window to read";
            return shown;
        }
        info.info.x11.lock_func();
        XSync(info.info.x11.display, False);
        info.info.x11.unlock_func();
        XWindowAttributes a;
        EXPECT_TRUE(Pump([&] { return XGetWindowAttributes(x, window, &a) && a.map_state == IsViewable; }))
            << "the window is not shown";
        EXPECT_EQ(a.width, s32(W));
        EXPECT_EQ(a.height, s32(H));
        EXPECT_EQ(a.depth, 16);
        XImage *image = XGetImage(x, window, 0, 0, W, H, AllPlanes, ZPixmap);
        if (!image) {
            ADD_FAILURE() << "the window could not be read";
            return shown;
        }
        u32 wrong = 0;
        FILE *ppm = fopen((folder + "/" + name + "-x.ppm").c_str(), "wb");
        if (ppm)
            fprintf(ppm, "P6\n%u %u\n255\n", W, H);
        for (u32 y = 0; y < H; y++)
            for (u32 x = 0; x < W; x++) {
                const unsigned long pixel = XGetPixel(image, s32(x), s32(y));
                const u8 index = shown[y * W + x];
                wrong += pixel != QorvanGFX::MakePixel565(QorvanGFX::PaletteEntryRed(index),
                                                          QorvanGFX::PaletteEntryGreen(index),
                                                          QorvanGFX::PaletteEntryBlue(index));
                const u8 rgb[3] = {u8((pixel >> 11 & 31) << 3), u8((pixel >> 5 & 63) << 2),
                                   u8((pixel & 31) << 3)};
                if (ppm)
                    fwrite(rgb, 1, 3, ppm);
            }
        if (ppm)
            fclose(ppm);
        XDestroyImage(image);
        EXPECT_EQ(wrong, 0u) << name << ": pixels of the window that are not the render image's";
        return shown;
    }

  private:
    std::string display;
    Window window;
    std::string folder;
    Display *x;

    void Xdo(const std::string &args) {
        const std::string command = "DISPLAY=" + display + " xdotool " + args + " >/dev/null 2>&1";
        EXPECT_EQ(system(command.c_str()), 0) << "xdotool " << args;
    }
    // SDL's queue taken into the OS layer until the condition holds (at most 5 s).
    template <class Condition> bool Pump(Condition done) {
        for (int i = 0; i < 1000; i++) {
            while (QorvanApp::OSUpdate()) {
            }
            if (done())
                return true;
            usleep(5000);
        }
        return false;
    }
    // The game's palette as the game shows it, and the render image to the window.
    void Present() {
        if (lpDISPLAY)
            SetQorvanPalette(lpDISPLAY->Palette);
        QorvanGFX::ShowPalette(false);
        QorvanGFX::RedrawDisplay();
    }
};

// The X run, in a process of its own (SDL and the framework keep their state in globals):
// 0 when the script passed.
int PlayUnderX(const std::string &display, const std::string &folder) {
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    LinuxInstallBackEnd();
    QorvanAudio::UseSoundStatus = 0;
    QorvanApp::SetGameHooks([] { QorvanGFX::SetScreenMode(1024, 768, 8, 1); }, nullptr, nullptr);
    if (!QorvanApp::Init()) {
        CleanUpAfterSDL();
        ADD_FAILURE() << "the game's window did not open";
        return 1;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11) {
        ADD_FAILURE() << "the window is no X window";
    } else {
        GameScreen s;
        std::string why;
        if (s.Start(0, true, why)) {
            // The frames are drawn into the framework's render image, which the window shows.
            s.view = GFX_VIEW{QorvanGFX::RenderWidth, QorvanGFX::RenderHeight, QorvanGFX::RenderWidth,
                              QorvanGFX::ChunkyAddress(0)};
            XPlayer p(s, display, info.info.x11.window, folder);
            PlayTheScript(p);
        } else {
            ADD_FAILURE() << why;
        }
    }
    QorvanApp::ShutDown();
    QorvanApp::QorvanCleanUp();
    CleanUpAfterSDL();
    return ::testing::Test::HasFailure() ? 1 : 0;
}

TEST(ScreenScript, UnderAnXServerInTheHighResolutionLayout) {
    XServer server("1024x768x16");
    ASSERT_TRUE(server.Running()) << "Xvfb did not start";
    ASSERT_EQ(system("xdotool --version >/dev/null 2>&1"), 0)
        << "xdotool is not installed (tools/setup-debian.sh)";
    ASSERT_FALSE(GameScreen::DataFolder().empty());
    const std::string folder = TestTmpDir();
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int result = PlayUnderX(server.Name(), folder);
        fflush(nullptr);
        _exit(result);
    }
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitForChild(pid, 150), 0) << "the game under X failed (what failed is printed above; the "
                                         << "screens are in " << folder << ")";
}

TEST(ScreenScript, HeadlessInTheLowResolutionLayout) {
    GameScreen s;
    std::string why;
    ASSERT_TRUE(s.Start(0, false, why)) << why;
    HeadlessPlayer p(s);
    p.folder = TestTmpDir();
    PlayTheScript(p);
}

// The element of the window with the command id, null none.
GUI_ELEMENT *ById(const GUI_WINDOW *window, u16 id) {
    for (SYS_LIST_NODE *n = window ? window->elements.first : nullptr; n; n = n->next)
        if (static_cast<GUI_ELEMENT *>(n->data)->commandId == id)
            return static_cast<GUI_ELEMENT *>(n->data);
    return nullptr;
}

// The first of the local player's units that the view shows and a click finds, for which
// the test holds; 0xFFFF none.
template <class Test> u16 UnitInSight(const GameScreen &s, lPoint &point, Test test) {
    for (u32 i = 0; i < lpUNITPOOL->Pool.Capacity; i++) {
        if (!lpUNITPOOL->Pool.IsValidIndex(i))
            continue;
        const L_UNIT *u = lpUNITPOOL->GetPtr(i);
        if (u->Player != 0 || u->Command != L_UNIT_COMMAND_WAITING || !test(*u))
            continue;
        const lPoint drawn = s.UnitPoint(static_cast<u16>(i));
        point = drawn.x < 0 ? drawn : s.PointOnObject(i, G_MAP::OBJECT_UNIT, drawn);
        if (point.x >= 0)
            return static_cast<u16>(i);
    }
    return 0xFFFF;
}

TEST(ScreenScript, AGameThatOnlyLooksEndsAsTheHeadlessRunnersGame) {
    const u32 TICKS = 1500;
    std::string looked;
    {
        GameScreen s;
        std::string why;
        ASSERT_TRUE(s.Start(0, true, why)) << why;
        HeadlessPlayer p(s);
        p.folder = TestTmpDir();
        auto nothingSent = [] { return lpCOMMANDPOOL->Count == 0 && lpCOMMANDPOOL->LocalCount == 0; };
        const SYS_RECT view = lpGMAP->area;

        // The pointer wanders over the map and the panel's buttons (help line, pointers).
        for (s32 i = 0; i < 24; i++)
            p.MoveTo(lPoint{view.left + (i * 97) % (view.right - view.left),
                            view.top + (i * 61) % (view.bottom - view.top)});
        for (u32 b = 0; b < 4; b++)
            p.MoveTo(lPoint{(lpMULTIWINDOW->pageElements[b]->GetScreenArea().left + 5),
                            lpMULTIWINDOW->pageElements[b]->GetScreenArea().top + 5});

        // The panel's pages: the economy with its tabs, the statistics, the menu and the
        // settings, each left again with cancel.
        p.Click(lpMULTIWINDOW->pageElements[P::PE_BUILD + 1]);
        EXPECT_EQ(lpMULTIWINDOW->page, P::PAGE_ECONOMY);
        for (u16 tab = P::ID_ECONOMY + 1; tab < P::ID_ECONOMY + 4; tab++) {
            p.Click(ById(lpMULTIWINDOW, tab));
            EXPECT_EQ(lpMULTIWINDOW->page, P::PAGE_ECONOMY + tab - P::ID_ECONOMY);
        }
        p.Click(lpMULTIWINDOW->pageElements[P::PE_CANCEL]);
        p.Click(lpMULTIWINDOW->pageElements[P::PE_BUILD + 2]);
        EXPECT_EQ(lpMULTIWINDOW->page, P::PAGE_STATISTIC);
        p.Click(lpMULTIWINDOW->pageElements[P::PE_CANCEL]);
        p.Click(lpMULTIWINDOW->pageElements[P::PE_BUILD + 3]);
        p.Click(ById(lpMULTIWINDOW, P::ID_SETTINGS));
        EXPECT_EQ(lpMULTIWINDOW->page, P::PAGE_SETTINGS);
        p.Click(lpMULTIWINDOW->pageElements[P::PE_CANCEL]);
        p.Click(lpMULTIWINDOW->pageElements[P::PE_CANCEL]);
        EXPECT_EQ(lpMULTIWINDOW->page, P::PAGE_MAIN);
        EXPECT_TRUE(nothingSent());

        // The storehouse's page, its wares looked at.
        u16 store = 0xFFFF;
        for (u32 i = 0; i < lpHOUSEPOOL->Pool.Capacity && store == 0xFFFF; i++)
            if (lpHOUSEPOOL->Pool.IsValidIndex(i) && lpHOUSEPOOL->GetPtr(i)->Type == 11 &&
                lpHOUSEPOOL->GetPtr(i)->Player == 0)
                store = static_cast<u16>(i);
        ASSERT_NE(store, 0xFFFF);
        const L_HOUSE *h = lpHOUSEPOOL->GetPtr(store);
        s32 ex, ey;
        h->Definition().GetEntrancePosition(h->X, h->Y, ex, ey);
        const lPoint onStore = s.PointOnObject(store, G_MAP::OBJECT_HOUSE, s.TileCentre(u8(ex), u8(ey)));
        ASSERT_GE(onStore.x, 0);
        p.Click(onStore);
        EXPECT_EQ(lpMULTIWINDOW->page, P::PAGE_HOUSE);
        for (u32 w = 0; w < 27; w += 5)
            p.MoveTo(lPoint{lpMULTIWINDOW->pageElements[P::PE_STORE_WARE + w]->GetScreenArea().left + 4,
                            lpMULTIWINDOW->pageElements[P::PE_STORE_WARE + w]->GetScreenArea().top + 4});

        // A soldier's page, its walk target page left with Escape; a worker's page.
        lPoint point{-1, -1};
        const u16 soldier = UnitInSight(s, point, [](const L_UNIT &u) { return u.IsSoldier(); });
        if (soldier == 0xFFFF) {
            p.Click(lPoint{lpMAPOVERVIEW->Panel.left + 36, lpMAPOVERVIEW->Panel.top + 48});
            p.Frame();
        }
        const u16 shown = soldier != 0xFFFF
                              ? soldier
                              : UnitInSight(s, point, [](const L_UNIT &u) { return u.IsSoldier(); });
        ASSERT_NE(shown, 0xFFFF) << "no soldier in sight";
        p.Click(point);
        EXPECT_EQ(lpMULTIWINDOW->page, P::PAGE_UNIT);
        p.Key(KEY_D, "d");
        EXPECT_EQ(lpMULTIWINDOW->page, P::PAGE_WALK);
        p.Key(13, "Escape");
        EXPECT_EQ(lpMULTIWINDOW->page, P::PAGE_UNIT);
        EXPECT_EQ(lpGAME_HANDLER->Mode, GAME_HANDLER::MODE_NORMAL);
        const u16 person = UnitInSight(s, point, [](const L_UNIT &u) { return u.Type < 14; });
        if (person != 0xFFFF) {
            p.Click(point);
            EXPECT_EQ(lpMULTIWINDOW->objectId, person);
        }
        EXPECT_TRUE(nothingSent());

        // A message read: gone to and closed.
        G_MESSAGE_ELEMENT *first = lpDESKTOP->messageButtons[0];
        ASSERT_NE(first, nullptr);
        if (first->message != G_MESSAGE_POOL::NONE) {
            p.Click(first);
            ASSERT_NE(lpDESKTOP->messageWindow, nullptr);
            if (GUI_ELEMENT *goTo = ById(lpDESKTOP->messageWindow, GGUI_DESKTOP::CMD_GO_TO))
                p.Click(goTo);
            if (lpDESKTOP->messageWindow)
                p.Click(ById(lpDESKTOP->messageWindow, GGUI_DESKTOP::CMD_CLOSE));
            EXPECT_EQ(lpDESKTOP->messageWindow, nullptr);
        }

        // Scrolling: the pointer in the right edge, then the bottom edge; the minimap.
        const lPoint cameraBefore{lpMAPOVERVIEW->CursorX, lpMAPOVERVIEW->CursorY};
        p.MoveTo(lPoint{SCREEN_WIDTH - 10, SCREEN_HEIGHT / 2});
        for (u32 f = 0; f < 5; f++)
            p.Frame();
        EXPECT_GT(lpMAPOVERVIEW->CursorX, cameraBefore.x);
        p.MoveTo(lPoint{SCREEN_WIDTH / 2, SCREEN_HEIGHT - 10});
        for (u32 f = 0; f < 5; f++)
            p.Frame();
        EXPECT_GT(lpMAPOVERVIEW->CursorY, cameraBefore.y);
        p.Click(lPoint{lpMAPOVERVIEW->Panel.left + 20, lpMAPOVERVIEW->Panel.top + 20});
        EXPECT_TRUE(nothingSent());

        // The rest of the ticks with the pointer at rest over the map.
        p.MoveTo(lPoint{view.left + 200, view.top + 200});
        while (GLOBAL_GAME_DATA.Tick < TICKS && !HasFailure())
            EXPECT_EQ(p.Frame(), 0u);
        EXPECT_EQ(GLOBAL_GAME_DATA.Tick, TICKS);
        looked = L_WORLD_Hash();
    }
    HeadlessGame headless;
    std::string why;
    ASSERT_TRUE(headless.Start(GameScreen::DataFolder(), 0, why)) << why;
    for (u32 t = 0; t < TICKS; t++)
        ASSERT_EQ(headless.Tick(), 1u);
    EXPECT_EQ(headless.Hash(), looked);
}

} // namespace
