// Mission 0 under an X server of the test's own, its view scrolled as a player scrolls it: the
// pointer moved with xdotool against the screen's edges and into its corners, in a window and
// in full screen, and the view's frame on the minimap watched.
#include "XvfbGame.h"

#ifdef TARVOLK_PROGRAM

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using namespace program;

class XvfbEdgeScroll : public XvfbGame {
  protected:
    explicit XvfbEdgeScroll(const char *screen = "1280x1024x16") : XvfbGame(screen) {}

    // In full screen SDL holds the system pointer and turns its moves into moves of the
    // game's pointer, which stops on the screen's last column and row however far the mouse
    // goes on: the pointer is then moved as a mouse moves it, by steps.
    bool fullScreen = false;

    bool Xdotool(const std::string &arguments) {
        const std::string command = "DISPLAY=" + server.Name() + " xdotool " + arguments + " >/dev/null 2>&1";
        return system(command.c_str()) == 0;
    }
    bool MoveBy(int dx, int dy) {
        return Xdotool("mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy));
    }
    // The mouse moved `steps` times 100 pixels along (dx, dy), the steps about a frame apart:
    // the game's pointer goes that way by as much, less what it could not go past the edge.
    // (The system pointer goes back to the screen's middle whenever the game has seen it near
    // an edge; until then the steps that would take it off the screen are lost, hence more
    // than enough of them.)
    void Push(int dx, int dy, int steps) {
        for (int i = 0; i < steps; i++) {
            MoveBy(100 * dx, 100 * dy);
            usleep(50000);
        }
        usleep(200000);
    }
    // The pointer to (x, y) of the screen.
    void PointAt(int x, int y) {
        if (!fullScreen) {
            Xdotool("mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " +
                    std::to_string(y));
            return;
        }
        Push(-1, -1, 20);
        MoveBy(x, y);
    }
    void Click(int x, int y) {
        PointAt(x, y);
        Xdotool("click 1");
    }

    // The view's frame on the minimap (the panel at the top left, a pixel a tile): a 20 x 19
    // outline of one colour that neither the pixels just inside it nor those just outside
    // repeat all round. Its top-left pixel; false unless exactly one is found.
    bool ViewFrame(int &fx, int &fy) {
        const int W = 210, H = 200, FW = 20, FH = 19;
        const std::vector<u32> p = Pixels(d, window, 0, 0, W, H);
        if (p.size() != size_t(W * H))
            return false;
        auto at = [&](int x, int y) { return p[size_t(y * W + x)]; };
        // Whether the ring of w x h pixels from (x, y) is all of colour c (the parts of it off
        // the picture left out).
        auto ring = [&](int x, int y, int w, int h, u32 c) {
            for (int i = 0; i < w; i++)
                for (int j : {y, y + h - 1})
                    if (x + i >= 0 && x + i < W && j >= 0 && j < H && at(x + i, j) != c)
                        return false;
            for (int j = 0; j < h; j++)
                for (int i : {x, x + w - 1})
                    if (i >= 0 && i < W && y + j >= 0 && y + j < H && at(i, y + j) != c)
                        return false;
            return true;
        };
        int found = 0;
        for (int y = 0; y + FH <= H; y++)
            for (int x = 0; x + FW <= W; x++) {
                const u32 c = at(x, y);
                if (ring(x, y, FW, FH, c) && !ring(x + 1, y + 1, FW - 2, FH - 2, c) &&
                    !ring(x - 1, y - 1, FW + 2, FH + 2, c)) {
                    fx = x;
                    fy = y;
                    found++;
                }
            }
        return found == 1;
    }

    // Mission 0 from the main screen's first button, its world shown.
    void ToMissionZero() {
        ASSERT_NO_FATAL_FAILURE(ToMainScreen());
        Click(512, 446);
        int x, y;
        ASSERT_TRUE(WaitFor([&] { return Colours(MapView()) > 40 && ViewFrame(x, y); }, [] {}, 60, 2))
            << "no view frame on the minimap";
    }

    // Where the pointer rests: (x, y) in the direction (dx, dy) from the screen's middle,
    // reached from the rest on the map straight or slid along the edge from (viaX, viaY)
    // (-1: straight).
    struct Place {
        int x, y, dx, dy, viaX = -1, viaY = -1;
    };
    // The side of the screen a point lies on along one axis: -1 the first pixel, 1 the last,
    // 0 elsewhere.
    static int Side(int v, int last) { return v == 0 ? -1 : v == last ? 1 : 0; }

    // The view put at the map's corner away from (dx, dy) by a click on the minimap, the
    // pointer rested on the map, then moved to the place: in full screen by pushing the mouse
    // that way (along the edge after it, for a slide) until the pointer stops, and back by
    // the place's distance from the edge. How far the view goes on from there, in the first
    // second and until it has gone 6 tiles each way of (dx, dy) (after a second at least) or
    // 20 s have passed: false when it went less far or also another way.
    bool Hold(const Place &p) {
        // The minimap shows the 144 x 144 map from (28, 29).
        const int mx = p.dx > 0 ? 30 : p.dx < 0 ? 170 : 100, my = p.dy > 0 ? 31 : p.dy < 0 ? 171 : 101;
        Click(mx, my);
        if (fullScreen)
            MoveBy(600 - mx, 380 - my);
        else
            PointAt(600, 380);
        int x0 = 0, y0 = 0, fx = 0, fy = 0;
        // The frame stands still once the click's move has been drawn.
        int lastX = -1, lastY = -1;
        WaitFor(
            [&] {
                const bool still = ViewFrame(x0, y0) && x0 == lastX && y0 == lastY;
                lastX = x0;
                lastY = y0;
                return still;
            },
            [] {}, 10, 4);
        if (fullScreen) {
            int px = p.dx, py = p.dy;
            if (p.viaX >= 0) {
                const int vx = Side(p.viaX, 1023), vy = Side(p.viaY, 767);
                Push(vx, vy, 20);
                px -= vx;
                py -= vy;
            }
            Push(px, py, 20);
            MoveBy(p.dx > 0 ? p.x - 1023 : p.dx < 0 ? p.x : 0, p.dy > 0 ? p.y - 767 : p.dy < 0 ? p.y : 0);
            usleep(100000);
        } else {
            if (p.viaX >= 0) {
                PointAt(p.viaX, p.viaY);
                usleep(300000);
            }
            PointAt(p.x, p.y);
        }
        // From here on the pointer rests.
        ViewFrame(x0, y0);
        fx = x0;
        fy = y0;
        const auto start = std::chrono::steady_clock::now();
        auto elapsed = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        // The tiles gone each way of (dx, dy) at least; -1 when it also went another way.
        auto gone = [&] {
            const int ax = (fx - x0) * p.dx, ay = (fy - y0) * p.dy;
            if ((!p.dx && fx != x0) || (!p.dy && fy != y0) || ax < 0 || ay < 0)
                return -1;
            return !p.dx ? ay : !p.dy ? ax : std::min(ax, ay);
        };
        int secondX = 0, secondY = 0;
        bool second = false;
        while (elapsed() < 20 && (!second || (gone() >= 0 && gone() < 6))) {
            usleep(50000);
            if (!ViewFrame(fx, fy)) {
                fx = x0;
                fy = y0;
            }
            if (!second && elapsed() >= 1) {
                second = true;
                secondX = fx - x0;
                secondY = fy - y0;
            }
        }
        printf("%s, pointer at (%d, %d)%s: the view went %+d, %+d tiles in the first second, %+d, %+d in "
               "%.1f s\n",
               fullScreen ? "full screen" : "window", p.x, p.y, p.viaX >= 0 ? " along the edge" : "", secondX,
               secondY, fx - x0, fy - y0, elapsed());
        return gone() >= 6;
    }

    // The right and bottom edges at the screen's last column and row and 6 pixels in, the
    // left and top edges, and the corners, also reached along an edge.
    void ScrollAtTheEdgesAndCorners() {
        const Place places[] = {
            {1023, 384, 1, 0},         {1017, 384, 1, 0},      {600, 767, 0, 1}, {600, 761, 0, 1},
            {1023, 767, 1, 1},         {0, 384, -1, 0},        {600, 0, 0, -1},  {1023, 0, 1, -1, 1023, 384},
            {0, 767, -1, 1, 600, 767}, {0, 0, -1, -1, 600, 0},
        };
        for (const Place &p : places)
            EXPECT_TRUE(Hold(p)) << "the pointer at (" << p.x << ", " << p.y << ") did not scroll the view "
                                 << "6 tiles each way of (" << p.dx << ", " << p.dy << ")";
    }
};

TEST_F(XvfbEdgeScroll, InAWindowThePointerOnAnEdgeOrInACornerScrolls) {
    StartGame();
    ASSERT_NO_FATAL_FAILURE(ToMissionZero());
    ScrollAtTheEdgesAndCorners();
    EXPECT_EQ(kill(pid, 0), 0) << "the game runs on";
}

class XvfbFullScreenEdgeScroll : public XvfbEdgeScroll {
  protected:
    // The screen of the game's full-screen mode.
    XvfbFullScreenEdgeScroll() : XvfbEdgeScroll("1024x768x16") { fullScreen = true; }
};

TEST_F(XvfbFullScreenEdgeScroll, InFullScreenTheMousePushedAgainstAnEdgeOrIntoACornerScrolls) {
    StartGame({"--fullscreen", "--nosound"});
    // The full-screen window lies over the named one, which stays unmapped: the screen is read
    // from the root window.
    window = DefaultRootWindow(d);
    ASSERT_NO_FATAL_FAILURE(ToMissionZero());
    ScrollAtTheEdgesAndCorners();
    EXPECT_EQ(kill(pid, 0), 0) << "the game runs on";
}

} // namespace

#endif
