// The program hosts a network game under an X server of the test's own: the player name
// screen by TARVOLK_MENU_COMMAND=4, then clicks and keys injected with xdotool into the
// lobby; two flow_peer players join and take seats; a picture of the lobby is kept; after
// the start the program's per-turn hash log (TARVOLK_HASH_LOG) is the players' own.
#include "FlowPeers.h"
#include "ProgramSupport.h"

#include <X11/Xutil.h>
#include <set>

#if defined(TARVOLK_PROGRAM) && defined(TARVOLK_FLOW_PEER)

namespace {

using namespace program;
using flowpeers::FlowPeers;

// The window's pixels, 24-bit RGB each (the test's server is 16 bits deep: RGB 565).
std::vector<u32> Pixels(Display *d, Window w, int x, int y, int width, int height) {
    std::vector<u32> pixels;
    XImage *image = XGetImage(d, w, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    for (int j = 0; j < height; j++)
        for (int i = 0; i < width; i++) {
            const unsigned long p = XGetPixel(image, i, j);
            pixels.push_back(u32(((p >> 11) & 31) << 19 | ((p >> 5) & 63) << 10 | (p & 31) << 3));
        }
    XDestroyImage(image);
    return pixels;
}

// A 24-bit BMP of the pixels.
void WriteBmp(const std::string &path, const std::vector<u32> &pixels, int w, int h) {
    if (pixels.size() != size_t(w) * h)
        return;
    const u32 row = u32((w * 3 + 3) & ~3), size = 54 + row * u32(h);
    std::vector<u8> b(size, 0);
    auto put = [&](u32 at, u32 v, int n) {
        for (int i = 0; i < n; i++)
            b[at + i] = u8(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, u32(w), 4);
    put(22, u32(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const u32 c = pixels[size_t(y) * w + x];
            const u32 at = 54 + u32(h - 1 - y) * row + u32(x) * 3;
            b[at] = u8(c);
            b[at + 1] = u8(c >> 8);
            b[at + 2] = u8(c >> 16);
        }
    FILE *f = fopen(path.c_str(), "wb");
    if (f) {
        fwrite(b.data(), 1, b.size(), f);
        fclose(f);
    }
}

class LobbyXvfb : public ::testing::Test, public FlowPeers {
  protected:
    XServer server;
    Display *d = nullptr;
    pid_t pid = -1;
    Window window = 0;
    std::string home, hashLog;

    void SetUp() override {
        FlowPeers::SetUp();
        ASSERT_TRUE(server.Running()) << "Xvfb did not start";
        d = XOpenDisplay(server.Name().c_str());
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(system("xdotool --version >/dev/null 2>&1"), 0) << "xdotool is not installed";
        home = dir + "/program";
        mkdir(home.c_str(), 0700);
        hashLog = dir + "/program.hashes";
    }
    void TearDown() override {
        // What the window showed when the test failed, kept beside the lobby's picture.
        if (HasFailure() && d && window)
            WriteBmp(std::string(TARVOLK_LOBBY_PICTURE) + ".failed.bmp", Pixels(d, window, 0, 0, 1024, 768),
                     1024, 768);
        if (pid > 0 && kill(pid, 0) == 0) {
            kill(pid, SIGKILL);
            WaitForChild(pid, 10);
        }
        FlowPeers::TearDown(HasFailure());
        if (d)
            XCloseDisplay(d);
    }
    void Xdotool(const std::string &what) {
        const std::string command = "DISPLAY=" + server.Name() + " xdotool " + what + " >/dev/null 2>&1";
        EXPECT_EQ(system(command.c_str()), 0) << what;
    }
    // A key held for a few frames: the game reads its keys' states once a frame, so a press
    // and release within one frame would go unseen.
    void Key(const std::string &name) {
        Xdotool("keydown " + name);
        usleep(80000);
        Xdotool("keyup " + name);
        usleep(40000);
    }
    void Click(int x, int y) {
        Xdotool("mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " +
                std::to_string(y) + " click 1");
    }
    template <class Condition, class Step> bool WaitFor(Condition condition, Step step, int seconds) {
        for (int i = 0; i < seconds * 10; i++) {
            if (condition())
                return true;
            if (i % 10 == 0)
                step();
            usleep(100000);
        }
        return condition();
    }
    u32 At(int x, int y) {
        const std::vector<u32> p = Pixels(d, window, x, y, 1, 1);
        return p.empty() ? 0 : p[0];
    }
    // The menu's background (its blue field at (200, 300)) without the main screen's title.
    bool PlayerNameScreen() {
        const u32 field = At(200, 300), title = At(380, 120);
        const auto red = [](u32 c) { return s32(c >> 16); };
        const auto blue = [](u32 c) { return s32(c & 0xFF); };
        return blue(field) > red(field) + 32 && !(red(title) >= 64 && red(title) > 2 * blue(title));
    }
    // The lobby's six player marks (20 x 20 at (172, 326 + 25 i) in high resolution): six
    // colours, each unlike the screen beside it.
    bool MarksShown() {
        std::set<u32> colours;
        for (int i = 0; i < 6; i++) {
            const u32 mark = At(182, 336 + 25 * i);
            if (mark == At(165, 336 + 25 * i))
                return false;
            colours.insert(mark);
        }
        return colours.size() == 6;
    }
};

TEST_F(LobbyXvfb, TheProgramHostsTwoPlayersAndPlaysTheirWorld) {
    const u32 ticks = 150;
    env = {"TETHRA_PORT=" + std::to_string(port)};
    pid = program::Start({"--windowed", "--nosound"},
                         {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "HOME=" + home,
                          "TARVOLK_DEMO_DATA=" TARVOLK_GAME_DATA, "TARVOLK_MENU_COMMAND=4",
                          "TETHRA_PORT=" + std::to_string(port), "TARVOLK_HASH_LOG=" + hashLog},
                         home + "/out.txt");
    window = WaitForWindow(d, "Tarvolk");
    ASSERT_NE(window, 0u);
    // The films end on a click; then the player name screen.
    ASSERT_TRUE(WaitFor([&] { return PlayerNameScreen(); }, [&] { Click(900, 700); }, 60));
    // The name typed into its input (the pointer over the window gives it the keys), then
    // Continue; Local network; Create.
    Xdotool("mousemove --window " + std::to_string(window) + " 512 300");
    for (const char *key : {"End", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace",
                            "BackSpace", "h", "a", "n", "a"})
        Key(key);
    Click(512, 532);
    usleep(1000000);
    Click(512, 289);
    usleep(1000000);
    Click(512, 532);
    ASSERT_TRUE(WaitFor([&] { return MarksShown(); }, [] {}, 20)) << "the lobby";

    // Two players join and take seats.
    std::vector<std::string> player = {"--join",  "127.0.0.1", "--ticks",   std::to_string(ticks),
                                       "--every", "50",        "--timeout", "240"};
    env.push_back("TARVOLK_HASH_LOG=" + dir + "/ann.hashes");
    auto ann = player;
    ann.insert(ann.end(), {"--seat", "1"});
    Start("ann", ann);
    env.back() = "TARVOLK_HASH_LOG=" + dir + "/bob.hashes";
    auto bob = player;
    bob.insert(bob.end(), {"--seat", "2"});
    Start("bob", bob);
    for (const char *n : {"ann", "bob"})
        ASSERT_TRUE(WaitFor(
            [&] {
                for (const std::string &l : D(n).Lines())
                    if (l.find(std::string("[") + n + ":") != std::string::npos &&
                        l.find("[hana:") != std::string::npos && l.find("[ann:") != std::string::npos &&
                        l.find("[bob:") != std::string::npos)
                        return true;
                return false;
            },
            [] {}, 60))
            << n << " seated";
    // A second for the players' list, which follows the session once a second.
    usleep(1500000);
    // The picture of the lobby, kept beside the test's build.
    const std::vector<u32> screen = Pixels(d, window, 0, 0, 1024, 768);
    WriteBmp(TARVOLK_LOBBY_PICTURE, screen, 1024, 768);
    EXPECT_TRUE(MarksShown());

    Click(224, 635); // Start
    EXPECT_EQ(WaitEnd("ann", 240), 0);
    EXPECT_EQ(WaitEnd("bob", 240), 0);
    // The program's turns up to the players' last are theirs, hash for hash.
    const std::vector<u8> annLog = TestReadBytes(dir + "/ann.hashes");
    const std::vector<u8> bobLog = TestReadBytes(dir + "/bob.hashes");
    ASSERT_GT(annLog.size(), 0u);
    EXPECT_EQ(annLog, bobLog);
    ASSERT_TRUE(WaitFor([&] { return TestReadBytes(hashLog).size() >= annLog.size(); }, [] {}, 60));
    const std::vector<u8> hostLog = TestReadBytes(hashLog);
    EXPECT_EQ(std::vector<u8>(hostLog.begin(), hostLog.begin() + long(annLog.size())), annLog);
    const std::string lines(annLog.begin(), annLog.end());
    EXPECT_NE(lines.find("tick 147 world "), std::string::npos) << lines.substr(0, 200);

    // The window closed: the program ends with 0.
    EXPECT_EQ(SendUntilEnded(d, pid, [&] { SendClose(d, window); }), 0);
    pid = -1;
}

} // namespace

#endif
