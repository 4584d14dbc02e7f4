// The program hosts a network game under an X server of the test's own: the player name
// screen by TARVOLK_MENU_COMMAND=4, then clicks and keys injected with xdotool into the
// lobby; two flow_peer players join and take seats; a picture of the lobby is kept; after
// the start the program's per-turn hash log (TARVOLK_HASH_LOG) is the players' own.
#include "FlowPeers.h"
#include "XvfbGame.h"

#if defined(TARVOLK_PROGRAM) && defined(TARVOLK_FLOW_PEER)

namespace {

using namespace program;
using flowpeers::FlowPeers;

class LobbyXvfb : public XvfbGame, public FlowPeers {
  protected:
    using FlowPeers::WaitFor;
    using XvfbGame::WaitFor;
    std::string hashLog;

    void SetUp() override {
        XvfbGame::SetUp();
        FlowPeers::SetUp();
        hashLog = dir + "/program.hashes";
    }
    void TearDown() override {
        // What the window showed when the test failed, kept beside the lobby's picture.
        if (HasFailure() && d && window)
            WriteBmp(std::string(TARVOLK_LOBBY_PICTURE) + ".failed.bmp", Pixels(d, window, 0, 0, 1024, 768),
                     1024, 768);
        FlowPeers::TearDown(HasFailure());
        XvfbGame::TearDown();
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
    void Click(int x, int y) { EXPECT_TRUE(ClickAt(server.Name(), window, x, y)); }
    u32 At(int x, int y) {
        const std::vector<u32> p = Pixels(d, window, x, y, 1, 1);
        return p.empty() ? 0 : p[0];
    }
    // The menu's background without the main screen's title, standing still: while the main
    // menu fades out its title is already too dark to tell, and a key typed then reaches the
    // main menu, not the name field.
    bool PlayerNameScreen() {
        if (!MenuField(At(200, 300)) || MenuTitle(At(380, 120)))
            return false;
        const std::vector<u32> label = Pixels(d, window, 400, 250, 224, 80);
        usleep(300000);
        return label == Pixels(d, window, 400, 250, 224, 80) && MenuField(At(200, 300));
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
    StartGame({"--windowed", "--nosound"}, {"TARVOLK_MENU_COMMAND=4", "TETHRA_PORT=" + std::to_string(port),
                                            "TARVOLK_HASH_LOG=" + hashLog});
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
                                       "--every", "50",        "--timeout", "100"};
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
    EXPECT_EQ(WaitEnd("ann", 105), 0);
    EXPECT_EQ(WaitEnd("bob", 105), 0);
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
