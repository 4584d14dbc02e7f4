// The briefing of mission 3 under an X server of the test's own: opened by the start-up's menu
// command, seen on the screen (the campaign map, the flags reached and not, the scroll), and
// its Start clicked: the mission played on screen reaches the headless runner's world.
#include "RunnerHash.h"
#include "XvfbGame.h"

#ifdef TARVOLK_PROGRAM

namespace {

using namespace program;

s32 Red(u32 c) { return s32(c >> 16 & 0xFF); }
s32 Green(u32 c) { return s32(c >> 8 & 0xFF); }
s32 Blue(u32 c) { return s32(c & 0xFF); }

class XvfbBriefingTest : public XvfbGame {
  protected:
    std::vector<u32> screen;
    u32 At(int x, int y) const { return screen[size_t(y) * 1024 + size_t(x)]; }
    // The kit's campaign map is grass; its flags are red once reached and grey before; the
    // scroll is parchment.
    bool Grass(u32 c) const { return Green(c) > Red(c) + 16 && Green(c) > Blue(c) + 16; }
    bool RedFlag(u32 c) const { return Red(c) > 2 * Green(c) && Red(c) > 2 * Blue(c); }
    bool GreyFlag(u32 c) const { return std::abs(Red(c) - Blue(c)) < 40 && std::abs(Red(c) - Green(c)) < 40; }
    bool Paper(u32 c) const { return Red(c) > 150 && Red(c) > Blue(c) + 40 && Green(c) > Blue(c); }
    // A point on the cloth of mission m's flag (1..5; the flag stands in a 30 x 30 cell on the
    // high-resolution campaign map).
    u32 Flag(u32 m) const {
        static const int flags[5][2] = {{178, 683}, {171, 468}, {331, 613}, {453, 639}, {408, 538}};
        return At(flags[m - 1][0] + 14, flags[m - 1][1] + 8);
    }
    bool BriefingShown() {
        screen = Pixels(d, window, 0, 0, 1024, 768);
        if (screen.size() != size_t(1024) * 768)
            return false;
        // The grass away from flags and hills, the parchment left of the text.
        return Grass(At(20, 740)) && Paper(At(679, 420)) && RedFlag(Flag(3)) && GreyFlag(Flag(4));
    }
};

TEST_F(XvfbBriefingTest, MissionThreeBriefedByTheMenuCommandAndStartedPlaysAsTheRunner) {
    const u32 ticks = 150;
    StartGame({"--windowed", "--nosound"}, {"TARVOLK_MENU_COMMAND=0x19", "TARVOLK_HASH_AT_TICK=150"});
    // The films end on a click (away from the scroll); the briefing comes at once after them.
    const bool shown =
        WaitFor([&] { return BriefingShown(); }, [&] { ClickAt(server.Name(), window, 300, 60); }, 60);
    WriteBmp(home + "/briefing.bmp", screen, 1024, 768);
    ASSERT_TRUE(shown) << "see " << home << "/briefing.bmp";
    for (u32 m = 1; m <= 3; m++)
        EXPECT_TRUE(RedFlag(Flag(m))) << "mission " << m << " is reached";
    for (u32 m = 4; m <= 5; m++)
        EXPECT_TRUE(GreyFlag(Flag(m))) << "mission " << m << " is not";
    // The scroll at the bottom right: its text is written on it in dark ink.
    u32 ink = 0;
    for (int y = 431; y < 470; y++)
        for (int x = 684; x < 1004; x++)
            ink += !Paper(At(x, y)) && Red(At(x, y)) < 120;
    EXPECT_GT(ink, 50u) << "the briefing's title is on the scroll";

    // Start (90 x 30 at scroll + (260, 360)); clicked again only while the briefing stays on
    // screen (a click on the game's map would be a command).
    int seconds = 0;
    EXPECT_TRUE(WaitFor([&] { return !BriefingShown(); },
                        [&] {
                            if (seconds++ % 5 == 0)
                                ClickAt(server.Name(), window, 664 + 260 + 45, 368 + 360 + 15);
                        },
                        30))
        << "Start leaves the briefing";
    const std::string expected = RunnerHash(TARVOLK_GAME_DATA, 3, ticks);
    ASSERT_EQ(expected.size(), 32u) << expected;
    // The waits (40 s for the briefing, 30 for Start, 45 for the hash) stay within the test's
    // 120 s, so that a failure says where it stopped.
    std::string out;
    for (int i = 0; i < 450 && out.find("hash: ") == std::string::npos; i++) {
        usleep(100000);
        out = ReadText(home + "/out.txt");
    }
    const size_t at = out.find("tick 150 hash: ");
    if (at == std::string::npos) {
        screen = Pixels(d, window, 0, 0, 1024, 768);
        if (screen.size() == size_t(1024) * 768)
            WriteBmp(home + "/after.bmp", screen, 1024, 768);
    }
    ASSERT_NE(at, std::string::npos) << out << ReadText(home + "/out.txt.err") << "see " << home
                                     << "/after.bmp";
    EXPECT_EQ(out.substr(at + 15, 32), expected);
    EXPECT_EQ(kill(pid, 0), 0) << "the game runs on";
}

} // namespace

#endif
