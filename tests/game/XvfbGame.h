// The program under an X server of the test's own (linux/XServer.h), driven as a player drives
// it: clicks injected with xdotool, the screen read back from the server.
#pragma once
#include "ProgramSupport.h"

#include <X11/Xutil.h>
#include <csignal>
#include <set>

#ifdef TARVOLK_PROGRAM

namespace program {

// The colours of a rectangle of the window, read from the server (24-bit RGB each).
inline std::vector<u32> Pixels(Display *d, Window w, int x, int y, int width, int height) {
    std::vector<u32> pixels;
    XImage *image = XGetImage(d, w, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    for (int j = 0; j < height; j++)
        for (int i = 0; i < width; i++) {
            const unsigned long p = XGetPixel(image, i, j);
            // The test's server is 16 bits deep: RGB 565.
            pixels.push_back(u32(((p >> 11) & 31) << 19 | ((p >> 5) & 63) << 10 | (p & 31) << 3));
        }
    XDestroyImage(image);
    return pixels;
}

// The window's pixels as a 24-bit BMP file, for a person to look at when the test fails.
inline void WriteBmp(const std::string &path, const std::vector<u32> &pixels, int width, int height) {
    if (pixels.size() != size_t(width) * size_t(height))
        return;
    const u32 row = u32(width) * 3, padded = (row + 3) & ~3u, size = 54 + padded * u32(height);
    std::vector<u8> file(size, 0);
    auto put = [&](u32 at, u32 v, int bytes) {
        for (int i = 0; i < bytes; i++)
            file[at + u32(i)] = u8(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, u32(width), 4);
    put(22, u32(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const u32 c = pixels[size_t(y) * size_t(width) + size_t(x)];
            const u32 at = 54 + u32(height - 1 - y) * padded + u32(x) * 3;
            file[at] = u8(c);
            file[at + 1] = u8(c >> 8);
            file[at + 2] = u8(c >> 16);
        }
    FILE *f = fopen(path.c_str(), "wb");
    if (f) {
        fwrite(file.data(), 1, file.size(), f);
        fclose(f);
    }
}

inline size_t Colours(const std::vector<u32> &pixels) {
    return std::set<u32>(pixels.begin(), pixels.end()).size();
}

// xdotool on the test's server: a left click at a point of the window.
inline bool ClickAt(const std::string &display, Window w, int x, int y) {
    const std::string command = "DISPLAY=" + display + " xdotool mousemove --window " + std::to_string(w) +
                                " " + std::to_string(x) + " " + std::to_string(y) +
                                " click 1 >/dev/null 2>&1";
    return system(command.c_str()) == 0;
}

class XvfbGame : public ::testing::Test {
  protected:
    // The server's screen, "WIDTHxHEIGHTxDEPTH".
    explicit XvfbGame(const char *screen = "1280x1024x16") : server(screen) {}

    XServer server;
    Display *d = nullptr;
    std::string home = Folder("home");
    pid_t pid = -1;
    Window window = 0;

    void SetUp() override {
        ASSERT_TRUE(server.Running()) << "Xvfb did not start";
        d = XOpenDisplay(server.Name().c_str());
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(system("xdotool --version >/dev/null 2>&1"), 0)
            << "xdotool is not installed (tools/setup-debian.sh)";
    }
    void TearDown() override {
        if (pid > 0 && kill(pid, 0) == 0) {
            kill(pid, SIGKILL);
            WaitForChild(pid, 10);
        }
        if (d)
            XCloseDisplay(d);
    }
    void StartGame(std::vector<std::string> options = {"--windowed", "--nosound"},
                   std::vector<std::string> env = {}) {
        env.insert(env.end(), {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "HOME=" + home,
                               "TARVOLK_DEMO_DATA=" TARVOLK_GAME_DATA});
        pid = Start(options, env, home + "/out.txt");
        window = WaitForWindow(d, "Tarvolk");
        ASSERT_NE(window, 0u);
        XWindowAttributes a;
        XGetWindowAttributes(d, window, &a);
        ASSERT_EQ(a.width, 1024);
        ASSERT_EQ(a.height, 768);
    }
    // Waits up to `seconds` for the condition on the screen, doing `step` once a second; true
    // when it held.
    template <class Condition, class Step>
    bool WaitFor(Condition condition, Step step, int seconds, int checksPerSecond = 10) {
        for (int i = 0; i < seconds * checksPerSecond; i++) {
            if (condition())
                return true;
            if (i % checksPerSecond == 0)
                step();
            usleep(1000000 / checksPerSecond);
        }
        return false;
    }
    // The menu's background at (200, 300), a point of its light parchment field.
    static bool MenuField(u32 c) { return s32(c >> 16) > 140 && s32(c >> 16) > s32(c & 0xFF) + 30; }
    // The main screen's title at (380, 120): dark red.
    static bool MenuTitle(u32 c) { return s32(c >> 16) >= 64 && s32(c >> 16) > 2 * s32(c & 0xFF); }
    // The main screen in high resolution: the title above the menu's field.
    bool MainScreenShown() {
        const std::vector<u32> title = Pixels(d, window, 380, 120, 1, 1),
                               field = Pixels(d, window, 200, 300, 1, 1);
        return !title.empty() && !field.empty() && MenuTitle(title[0]) && MenuField(field[0]);
    }
    // The films end on a click; the main screen comes after them.
    void ToMainScreen() {
        ASSERT_TRUE(WaitFor([&] { return MainScreenShown(); },
                            [&] { ClickAt(server.Name(), window, 900, 700); }, 60));
    }
    // Every fourth pixel of every fourth row of the high-resolution map view, from (224, 4) to
    // the window's right and bottom.
    std::vector<u32> MapView() {
        const std::vector<u32> all = Pixels(d, window, 224, 4, 800, 764);
        std::vector<u32> some;
        for (size_t y = 0; y + 4 <= 764 && !all.empty(); y += 4)
            for (size_t x = 0; x < 800; x += 4)
                some.push_back(all[y * 800 + x]);
        return some;
    }
};

} // namespace program

#endif
