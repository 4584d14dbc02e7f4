// The game-state machine's pieces on their own: the game speeds, the palette lift computed in
// single precision, the films after a mission, the speed keys at their limits and in a network
// game, the speed bars, the pause, and the fade.
#include "GameFixture.h"

#include "base/SYS_MOUSE.h"

namespace {

class GameStateTest : public GameFixture {};

// SetGameSpeed clamps the asked speed to 26..56: 0 and 26 both give 26 and 57 gives 56. The
// derived periods shrink as speed rises, so 26 fps gives a logic sync of 96, a map sync of 48 and
// a frame callback of 36.
TEST_F(GameStateTest, GameSpeedsStayWithinTheirLimits) {
    struct Case {
        // asked is SetGameSpeed's argument. The other four fields are the expected fps, logic
        // sync, map sync and frame callback time.
        u16 asked, fps, logic, map, frame;
    } cases[] = {
        {0, 26, 96, 48, 36},  {26, 26, 96, 48, 36}, {38, 38, 65, 32, 25},
        {40, 40, 62, 31, 23}, {56, 56, 44, 22, 16}, {57, 56, 44, 22, 16},
    };
    for (const Case &c : cases) {
        SetGameSpeed(c.asked);
        EXPECT_EQ(TARVOLK_FPS, c.fps) << c.asked;
        EXPECT_EQ(TarvolkPrefs.GameSpeed, c.fps) << c.asked;
        EXPECT_EQ(TARVOLK_LOGIC_SYNC, c.logic) << c.asked;
        // The bob sync is checked against the logic column, so the two periods must stay equal at
        // every speed.
        EXPECT_EQ(TARVOLK_BOB_SYNC, c.logic) << c.asked;
        EXPECT_EQ(TARVOLK_MAP_SYNC, c.map) << c.asked;
        EXPECT_EQ(QorvanGFX::CallBackTime, c.frame) << c.asked;
    }
}

// SetQorvanPalette turns each grey into a green-tinted entry that lifts darks and lowers brights.
// For example, 0 becomes (12,20,12) and 255 becomes (224,202,224).
TEST_F(GameStateTest, PalettesAreShownLiftedInSinglePrecision) {
    struct Case {
        u8 in, red, green, blue;
    } cases[] = {{0, 12, 20, 12}, {255, 224, 202, 224}, {100, 95, 91, 95}, {6, 17, 24, 17}, {7, 17, 25, 17}};
    // 6 x 0.8333333f is 5 in single precision (4.99999988 in double): 17, not 16.
    GFX_PALETTE palette;
    // Only the first five entries are set, one per case, and only those five are read back.
    for (u32 i = 0; i < 5; i++)
        palette.SetRGB(u8(i), cases[i].in, cases[i].in, cases[i].in);
    // The flag is cleared first, so the check below proves that SetQorvanPalette itself raised it
    // to 1.
    PaletteUpdate = 0;
    SetQorvanPalette(&palette);
    EXPECT_EQ(PaletteUpdate, 1);
    for (u32 i = 0; i < 5; i++) {
        const PalEntry *e = QorvanGFX::PaletteEntry(u8(i));
        EXPECT_EQ(e->red, cases[i].red) << int(cases[i].in);
        EXPECT_EQ(e->green, cases[i].green) << int(cases[i].in);
        EXPECT_EQ(e->blue, cases[i].blue) << int(cases[i].in);
    }
}

// MAIN_MissionEndMovie returns a film name, or null for none. Result 1 gives "lost" and result 2
// gives a film chosen by mission. Mission 9 or game mode 2 gives "victory", and results 6 and 0
// give none.
TEST_F(GameStateTest, FilmsAfterAMission) {
    struct Case {
        u8 result, gameMode, mission;
        const char *film;
    } cases[] = {
        {1, 0, 4, "lost"},    {2, 0, 4, "m2"},   {2, 0, 7, "m1"},     {2, 0, 12, "m5"},
        {2, 0, 15, "m6"},     {2, 0, 18, "m20"}, {2, 0, 20, "outro"}, {2, 0, 9, "victory"},
        {2, 2, 4, "victory"}, {2, 1, 7, "m1"},   {6, 0, 4, nullptr},  {0, 0, 0, nullptr},
    };
    for (const Case &c : cases) {
        const char *film = MAIN_MissionEndMovie(c.result, c.gameMode, c.mission);
        // Null is mapped to "(none)" on both sides, so EXPECT_STREQ can compare a missing film
        // without a null pointer.
        EXPECT_STREQ(film ? film : "(none)", c.film ? c.film : "(none)")
            << int(c.result) << " " << int(c.gameMode) << " " << int(c.mission);
    }
    // None of them is a film of this edition: the request returns without touching anything.
    TarvolkPlayMovie("lost");
    EXPECT_TRUE(FakeFilms::played.empty());
}

// Each case starts at a speed and queues one key. The fps must then move by 2, stay put at 56 or
// 26, or stay put when gameMode is 2.
TEST_F(GameStateTest, SpeedKeysStopAtTheLimitsAndDoNothingInANetworkGame) {
    struct Case {
        u8 gameMode;
        u16 start;
        u32 key;
        u16 fps;
    } cases[] = {
        {0, 40, 115, 42}, {0, 40, 77, 42},  {0, 40, 114, 38}, {0, 40, 79, 38},
        {0, 56, 115, 56}, {0, 26, 114, 26}, {2, 40, 115, 40}, {2, 40, 114, 40},
    };
    const u8 savedMode = GLOBAL_GAME_DATA.GameMode;
    for (const Case &c : cases) {
        GLOBAL_GAME_DATA.GameMode = c.gameMode;
        SetGameSpeed(c.start);
        SpeedOverlay = 0;
        // The clock is advanced so that this case's SpeedOverlayTime differs from the previous
        // case's.
        gameClock.now += 100;
        QorvanOS::AddQueuedKey(c.key);
        MAIN_UpdateInput(); // the press is dropped
        EXPECT_EQ(TarvolkAccessKey, 0u);
        MAIN_UpdateInput();
        EXPECT_EQ(TARVOLK_FPS, c.fps) << c.key << " from " << c.start;
        // At a limit the bars still show; in a network game nothing shows.
        EXPECT_EQ(SpeedOverlay, c.gameMode == 2 ? 0 : 1) << c.key;
        if (c.gameMode != 2) {
            EXPECT_EQ(SpeedOverlayTime, QorvanOS::Time());
        }
        EXPECT_EQ(MAIN_GetAccessKey(), c.key) << "the released key is kept";
        EXPECT_EQ(MAIN_GetAccessKey(), 0u) << "and handed out once";
    }
    // Restores the saved mode so the fixture's GameMode is unchanged after this test.
    GLOBAL_GAME_DATA.GameMode = savedMode;
}

// At speed 56 there are 16 bars, for 26..56 in steps of 2. Bar k spans x = 5+6k to 9+6k and grows
// one row per bar from 3 rows, with its bottom at y 25. So bar 11 (48) spans 71..75 and bar 15
// spans 95..99, rows 8..25.
TEST_F(GameStateTest, SpeedBarsGrowToTheRightAndGoAfterEightSeconds) {
    ASSERT_TRUE(Boot());
    SetGameSpeed(56);
    SpeedOverlay = 1;
    SpeedOverlayTime = QorvanOS::Time();
    // Grey everywhere but the bars' two colours.
    for (u32 i = 0; i < 256; i++)
        QorvanGFX::SetPaletteEntry(u8(i), 128, 128, 128);
    QorvanGFX::SetPaletteEntry(10, 40, 230, 20);
    QorvanGFX::SetPaletteEntry(11, 255, 40, 40);
    // The whole image is cleared to 0, so any pixel the bars leave undrawn reads 0.
    u8 *image = QorvanGFX::ChunkyAddress(0);
    ASSERT_NE(image, nullptr);
    const u32 pitch = QorvanGFX::ChunkyWidth(0);
    memset(image, 0, pitch * QorvanGFX::ChunkyHeight(0));
    SetQorvanDisplay(nullptr);
    // at reads a pixel relative to the map display's top-left corner, as row times pitch plus
    // column.
    auto at = [&](s32 x, s32 y) { return image[(MAPDISPLAY_Y + y) * pitch + MAPDISPLAY_X + x]; };
    const u8 green = 10, red = 11;
    EXPECT_EQ(at(5, 23), green);
    EXPECT_EQ(at(95, 8), red);
    EXPECT_EQ(at(71, 12), green) << "48 is the last green bar";
    EXPECT_EQ(at(77, 11), red) << "50 the first red one";
    // The first bar (26) is 3 rows high, the last (56) 18; the bars are 5 wide with 1 between.
    EXPECT_EQ(at(9, 25), green);
    EXPECT_EQ(at(5, 22), 0);
    EXPECT_EQ(at(10, 25), 0);
    EXPECT_EQ(at(99, 25), red);
    EXPECT_EQ(at(95, 7), 0);
    EXPECT_EQ(at(11, 22), green); // 28: one row higher
    EXPECT_EQ(at(100, 25), 0);    // no 17th bar
    EXPECT_EQ(SpeedOverlay, 1);
    // After exactly 8000 ms the bars stay. One more ms makes SetQorvanDisplay clear SpeedOverlay,
    // so the limit is strictly more than 8000.
    gameClock.now += 8000;
    SetQorvanDisplay(nullptr);
    EXPECT_EQ(SpeedOverlay, 1) << "shown for eight seconds";
    gameClock.now += 1;
    SetQorvanDisplay(nullptr);
    EXPECT_EQ(SpeedOverlay, 0);
}

// While paused, each queued key gets two loop passes and must neither unpause the game nor reach
// TarvolkAccessKey. Only queuing 93 then clears the pause.
TEST_F(GameStateTest, WhilePausedOnlyF12Resumes) {
    MAIN_PAUSE_FLAG = 1;
    for (u32 key : {14u, 13u, 92u}) {
        QorvanOS::AddQueuedKey(key);
        EXPECT_EQ(MAIN_ProgramMainLoop(), 0);
        EXPECT_EQ(MAIN_ProgramMainLoop(), 0);
        EXPECT_EQ(MAIN_PAUSE_FLAG, 1u) << key;
        EXPECT_EQ(TarvolkAccessKey, 0u) << "the key is consumed";
    }
    QorvanOS::AddQueuedKey(93);
    EXPECT_EQ(MAIN_ProgramMainLoop(), 0);
    EXPECT_EQ(MAIN_ProgramMainLoop(), 0);
    EXPECT_EQ(MAIN_PAUSE_FLAG, 0u);
}

// The click and the Space press made during the pause must not survive it. The press queue is
// empty after the first pass, and once resumed the mouse's next update shows no left button.
TEST_F(GameStateTest, AClickOrAKeyOnThePauseScreenIsNotKeptForTheGame) {
    SYS_RECT screen{0, 0, 1024, 768};
    // The test creates lpMouse itself, so it must be null on entry.
    ASSERT_EQ(lpMouse, nullptr);
    lpMouse = new SYS_MOUSE();
    lpMouse->Construct(nullptr, &screen);
    MAIN_PAUSE_FLAG = 1;
    QorvanOS::MousePressDown(0);
    QorvanOS::MousePressUp(0);
    QorvanOS::KeyPressDown(QorvanOS::OSKeyMap[14]); // Space: a hot key of the game's screen
    QorvanOS::KeyPressUp(QorvanOS::OSKeyMap[14]);
    EXPECT_EQ(MAIN_ProgramMainLoop(), 0);
    EXPECT_EQ(QorvanOS::GetQueuedPress().type, 0);
    EXPECT_EQ(MAIN_ProgramMainLoop(), 0); // Space's release leaves the key queue
    QorvanOS::AddQueuedKey(93);
    EXPECT_EQ(MAIN_ProgramMainLoop(), 0);
    EXPECT_EQ(MAIN_ProgramMainLoop(), 0);
    ASSERT_EQ(MAIN_PAUSE_FLAG, 0u);
    lpMouse->Update(); // the game's next frame
    EXPECT_EQ(lpMouse->left, 0u);
}

// With every entry black, the fade ends after one pass, which records a single pause of 20. One
// white entry stretches it to 24 passes before red reaches 0.
TEST_F(GameStateTest, FadingABlackPaletteTakesOnePass) {
    for (u32 i = 0; i < 256; i++)
        QorvanGFX::SetPaletteEntry(u8(i), 0, 0, 0);
    gameClock.pauses.clear();
    FadeQorvanPalette();
    EXPECT_EQ(gameClock.pauses, std::vector<u32>{20});
    QorvanGFX::SetPaletteEntry(7, 255, 255, 255);
    gameClock.pauses.clear();
    FadeQorvanPalette();
    EXPECT_EQ(gameClock.pauses.size(), 24u) << "255 falls to 0 in 24 truncated steps of 5/6";
    EXPECT_EQ(QorvanGFX::PaletteEntry(7)->red, 0);
}

} // namespace
