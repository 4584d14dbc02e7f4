// Mission 0 under an X server of the test's own, its view scrolled as a player scrolls it: the
// pointer moved with xdotool against the screen's right and bottom edges, in a window and in
// full screen, and the view's frame on the minimap watched.
#include "XvfbGame.h"

#ifdef TARVOLK_PROGRAM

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

    // How far the view went along (dx, dy): in the first second and in all, until it had gone
    // 6 tiles (after a second at least) or 20 s had passed.
    struct Scrolled {
        int firstSecond, tiles;
        double seconds;
    };
    // The view put at the map's top-left corner by a click on the minimap, the pointer rested
    // on the map; then the pointer moved to (x, y): in full screen by pushing the mouse
    // towards (dx, dy) until the pointer stops and moving it back by `back` pixels. How the
    // view goes on from there.
    Scrolled Hold(int x, int y, int dx, int dy, int back) {
        Click(30, 31);
        if (fullScreen)
            MoveBy(600 - 30, 380 - 31);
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
            Push(dx, dy, 20);
            if (back)
                MoveBy(-back * dx, -back * dy);
        } else {
            PointAt(x, y);
        }
        // From here on the pointer rests.
        if (fullScreen)
            ViewFrame(x0, y0);
        const auto start = std::chrono::steady_clock::now();
        auto elapsed = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        Scrolled s{-1, 0, 0};
        int secondX = 0, secondY = 0;
        fx = x0;
        fy = y0;
        auto along = [&] { return (fx - x0) * dx + (fy - y0) * dy; };
        while (elapsed() < 20 && (s.firstSecond < 0 || along() < 6)) {
            usleep(50000);
            if (!ViewFrame(fx, fy)) {
                fx = x0;
                fy = y0;
            }
            if (s.firstSecond < 0 && elapsed() >= 1) {
                s.firstSecond = along();
                secondX = fx - x0;
                secondY = fy - y0;
            }
        }
        s.tiles = along();
        s.seconds = elapsed();
        printf(
            "%s, pointer at (%d, %d): the view went %+d, %+d tiles in the first second, %d along in %.1f s\n",
            fullScreen ? "full screen" : "window", x, y, secondX, secondY, s.tiles, s.seconds);
        return s;
    }

    // The right and bottom edges at the screen's last column and row, 6 pixels in, and the
    // corner.
    void ScrollAtTheRightAndBottomEdges() {
        const struct {
            int x, y, dx, dy;
        } places[] = {
            {1023, 384, 1, 0}, {1017, 384, 1, 0}, {600, 767, 0, 1}, {600, 761, 0, 1}, {1023, 767, 1, 1}};
        for (const auto &p : places) {
            const int back = p.dx ? 1023 - p.x : 767 - p.y;
            const Scrolled s = Hold(p.x, p.y, p.dx, p.dy, back);
            EXPECT_GE(s.tiles, 6) << "the pointer at (" << p.x << ", " << p.y << ") moved the view "
                                  << s.tiles << " tiles in " << s.seconds << " s";
        }
    }
};

TEST_F(XvfbEdgeScroll, InAWindowThePointerOnTheLastColumnOrRowScrolls) {
    StartGame();
    ASSERT_NO_FATAL_FAILURE(ToMissionZero());
    ScrollAtTheRightAndBottomEdges();
    EXPECT_EQ(kill(pid, 0), 0) << "the game runs on";
}

class XvfbFullScreenEdgeScroll : public XvfbEdgeScroll {
  protected:
    // The screen of the game's full-screen mode.
    XvfbFullScreenEdgeScroll() : XvfbEdgeScroll("1024x768x16") { fullScreen = true; }
};

TEST_F(XvfbFullScreenEdgeScroll, InFullScreenTheMousePushedRightOrDownScrolls) {
    StartGame({"--fullscreen", "--nosound"});
    // The full-screen window lies over the named one, which stays unmapped: the screen is read
    // from the root window.
    window = DefaultRootWindow(d);
    ASSERT_NO_FATAL_FAILURE(ToMissionZero());
    ScrollAtTheRightAndBottomEdges();
    EXPECT_EQ(kill(pid, 0), 0) << "the game runs on";
}

} // namespace

#endif
