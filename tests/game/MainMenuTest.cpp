// The main menu's desktop: the first screen by the last game's result, the command dispatcher,
// mode changes taking effect at the next frame, TARVOLK_MENU_COMMAND, the menu without its
// sprites and the menu in another language.
#include "GameFixture.h"

#include "base/gui/GUI_WINDOW.h"
#include "common/TestFiles.h"
#include "game/Z_MAIN_SCROLL_VIEW.h"
#include "game/Z_MAIN_TEXT_BUTTON.h"
#include "tools/mkdata/MkOutput.h"
#include "tools/mkdata/MkTexts.h"
#include "ui/Z_MAIN_TEXT_VIEW.h"

#include <deque>
#include <filesystem>

namespace {

// Every test starts from a booted game with its main menu built; the helpers rebuild that menu for
// a chosen result and read back its text views and its buttons by command.
class MainMenuTest : public GameFixture {
  protected:
    // The game started and its intro played: the main menu stands.
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(Boot());
        // One frame has to run before the desktop pointer is checked, so each test begins with the
        // menu already standing.
        Frame();
        ASSERT_NE(lpMAINDESKTOP, nullptr);
    }
    // A new menu for a game's result, as the state machine builds it.
    Z_MAIN_DESKTOP &MenuAfter(u8 result) {
        // The current menu is ended before the result is set and the state is entered again, so
        // each call returns the freshly built desktop through lpMAINDESKTOP.
        EndMenu();
        MissionResult = result;
        SetGameState(MAIN_STATE_MENU);
        return *lpMAINDESKTOP;
    }
    // The texts of the menu's text views, in the order they were added.
    static std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        // Only the root window's direct elements are walked, so views inside nested windows are
        // not collected; a view with no text yields an empty string so that indices still follow
        // the order in which the views were added.
        for (SYS_LIST_NODE *n = lpMAINDESKTOP->root->elements.first; n; n = n->next)
            if (auto *v = dynamic_cast<Z_MAIN_TEXT_VIEW *>(static_cast<GUI_ELEMENT *>(n->data)))
                texts.push_back(v->text ? v->text : "");
        return texts;
    }
    // Returns null when the current screen has no button for that command, which is why the tests
    // check it before reading its flags.
    static Z_MAIN_TEXT_BUTTON *Button(u16 command) { return MenuButton(command); }
};

TEST_F(MainMenuTest, TheFirstScreenFollowsTheLastGamesResult) {
    struct Case {
        u8 result, mode;
        std::vector<u16> buttons;
    } cases[] = {{6, 0, {0, 6, 7}}, {2, 7, {0x2F}}, {1, 8, {0x2E, 0x2F}}, {0, 0, {0, 6, 7}}};
    for (const Case &c : cases) {
        Z_MAIN_DESKTOP &menu = MenuAfter(c.result);
        EXPECT_EQ(menu.Mode, c.mode) << int(c.result);
        EXPECT_EQ(menu.KeepRunning, 1u);
        for (u16 command : c.buttons)
            EXPECT_NE(Button(command), nullptr) << int(c.result) << ": button " << command;
    }
    // After a network game the lost screen's retry is disabled.
    GLOBAL_GAME_DATA.GameMode = GLOBAL_GAME_MODE_NETWORK;
    MenuAfter(1);
    ASSERT_NE(Button(0x2E), nullptr);
    EXPECT_TRUE(Button(0x2E)->flags & GUI_ELEMENT::FLAG_DISABLED);
    GLOBAL_GAME_DATA.GameMode = GLOBAL_GAME_MODE_MISSION;
    MenuAfter(1);
    EXPECT_FALSE(Button(0x2E)->flags & GUI_ELEMENT::FLAG_DISABLED);
}

TEST_F(MainMenuTest, CommandsChooseWhatStartsNext) {
    // The first three fields are inputs (the command and event passed to AccessCommand, and
    // MissionNumber); the rest are expected outputs. For example, 0x2C after mission 5 requests
    // mode 9 with parameter 6, while after mission 20 the same command requests mode 6.
    struct Case {
        const char *why;
        u16 command, event;
        u8 mission;
        u32 handled, keepRunning;
        u8 requested, gameMode;
        u32 parameter;
    } cases[] = {
        {"first button", 0, 1, 0, 1, 0, 0, 0, 0},
        {"mission 0 at once", 0x16, 1, 0, 1, 0, 0, 0, 0},
        {"mission 1 is briefed", 0x17, 1, 0, 1, 1, 9, 0, 1},
        {"mission 20 is briefed", 0x2A, 7, 0, 1, 1, 9, 0, 20},
        {"retry mission 0 starts at once", 0x2E, 1, 0, 1, 0, 0, 0, 0},
        {"retry mission 5 is briefed", 0x2E, 1, 5, 1, 1, 9, 0, 5},
        {"next mission after 5", 0x2C, 1, 5, 1, 1, 9, 0, 6},
        {"after mission 20 the credits", 0x2C, 1, 20, 1, 1, 6, 0, 0},
        {"credits", 6, 1, 0, 1, 1, 6, 0, 0},
        {"quit without saving", 9, 1, 0, 1, 0, 0, 3, 0},
        {"mission 99", 2, 1, 0, 1, 0, 0, 0, 99},
        {"mission 1 at once", 8, 1, 0, 1, 0, 0, 0, 1},
        {"a right click is not handled", 0x16, 3, 0, 0, 1, 0, 0, 0},
        {"pointer events are not handled", 0, 5, 0, 0, 1, 0, 0, 0},
        {"an unknown command", 0x2B, 1, 0, 0, 1, 0, 0, 0},
    };
    Z_MAIN_DESKTOP &menu = *lpMAINDESKTOP;
    for (const Case &c : cases) {
        // Outputs are reset before every case, so a value left over from the previous case cannot
        // pass as this case's result.
        menu.KeepRunning = 1;
        menu.RequestedMode = menu.ChosenGameMode = 0;
        menu.Parameter = 0;
        GLOBAL_GAME_DATA.MissionNumber = c.mission;
        // Only event 1 and event 7 are handled here; event 3 and event 5 return 0 and leave
        // KeepRunning at 1, as does the unknown command 0x2B.
        EXPECT_EQ(menu.AccessCommand(c.command, c.event, 0), c.handled) << c.why;
        EXPECT_EQ(menu.KeepRunning, c.keepRunning) << c.why;
        EXPECT_EQ(menu.RequestedMode, c.requested) << c.why;
        EXPECT_EQ(menu.ChosenGameMode, c.gameMode) << c.why;
        EXPECT_EQ(menu.Parameter, c.parameter) << c.why;
    }
    GLOBAL_GAME_DATA.MissionNumber = 0;
}

TEST_F(MainMenuTest, QuitSavesTheSettings) {
    strcpy(GLOBAL_GAME_SETTINGS.PlayerName, "Quitter");
    Z_MAIN_DESKTOP &menu = MenuAfter(6);
    ASSERT_NE(Button(7), nullptr);
    EXPECT_EQ(Button(7)->accessKey, 53u) << "Q";
    EXPECT_EQ(menu.AccessCommand(7, 7, 0), 1u);
    EXPECT_EQ(menu.KeepRunning, 0u);
    EXPECT_EQ(menu.ChosenGameMode, 3);
    // The settings are written under the fixture's home folder, and each line ends in CR LF, which
    // the search below expects exactly.
    const std::string file = home + "/.vrz/tarvolk-demo/setup.cfg";
    const std::vector<u8> bytes = TestReadBytes(file);
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("!PLAYER_NAME Quitter\r\n"), std::string::npos);
}

TEST_F(MainMenuTest, OnlyTheLastModeRequestedInAFrameIsShown) {
    Z_MAIN_DESKTOP &menu = *lpMAINDESKTOP;
    // Three requests are made within one frame (credits, then 0x2F, then credits again); only the
    // last, mode 6, is expected to be applied.
    menu.AccessCommand(6, 1, 0);
    menu.AccessCommand(0x2F, 1, 0);
    menu.AccessCommand(6, 1, 0);
    EXPECT_EQ(menu.Mode, 0) << "nothing changes before the next frame";
    Frame();
    EXPECT_EQ(menu.Mode, 6);
    ASSERT_NE(menu.Credits, nullptr);
    // The credits go back by themselves once their scroll has ended.
    menu.Credits->nextRedraw = Z_MAIN_SCROLL_VIEW::FINISHED;
    Frame();
    EXPECT_EQ(menu.RequestedMode, 0);
    Frame();
    EXPECT_EQ(menu.Mode, 0);
}

TEST_F(MainMenuTest, AMenuCommandFromTheEnvironmentIsClickedOnceOnTheFirstMainScreen) {
    struct Case {
        const char *value;
        u8 mode;
    } cases[] = {{"6", 6}, {"0x06", 6}, {"153", 0}, {"six", 0}, {"-6", 0}, {"70000", 0}};
    for (const Case &c : cases) {
        EndMenu();
        // MenuCommandSent is static and records that the command was already clicked this run, so
        // it is cleared to let each case click again.
        Z_MAIN_DESKTOP::MenuCommandSent = 0;
        setenv("TARVOLK_MENU_COMMAND", c.value, 1);
        MissionResult = 6;
        SetGameState(MAIN_STATE_MENU);
        // Two frames are run because a mode requested by the click is applied only on the frame
        // after it.
        Frame();
        Frame();
        EXPECT_EQ(lpMAINDESKTOP->Mode, c.mode) << c.value;
        EXPECT_EQ(lpMAINDESKTOP->KeepRunning, 1u) << c.value;
    }
    // Once a run: back on the main screen nothing is clicked again.
    lpMAINDESKTOP->AccessCommand(0x2F, 1, 0);
    setenv("TARVOLK_MENU_COMMAND", "6", 1);
    Frame();
    Frame();
    EXPECT_EQ(lpMAINDESKTOP->Mode, 0);
}

TEST_F(MainMenuTest, TheWonAndLostScreensShowTheGamesCounters) {
    struct Case {
        u32 tick;
        const char *time;
    } cases[] = {{37800, "01:03"}, {36000, "01:00"}, {599, "00:00"}};
    for (u32 i = 0; i < 8; i++)
        GLOBAL_GAME_DATA.EndCounter[i] = u16(10 * i + 1);
    for (const Case &c : cases) {
        GLOBAL_GAME_DATA.Tick = c.tick;
        MenuAfter(u8(c.tick == 599 ? 1 : 2));
        const std::vector<std::string> texts = Texts();
        ASSERT_EQ(texts.size(), 1u + 18u) << "the headline and nine rows of label and value";
        EXPECT_EQ(texts[0], lpMAINDESKTOP->Text(c.tick == 599 ? 55 : 54));
        for (u32 row = 0; row < 8; row++) {
            EXPECT_EQ(texts[1 + 2 * row], lpMAINDESKTOP->Text(u16(56 + row)));
            EXPECT_EQ(texts[2 + 2 * row], std::to_string(10 * row + 1));
        }
        EXPECT_EQ(texts[17], lpMAINDESKTOP->Text(64));
        EXPECT_EQ(texts[18], c.time) << c.tick;
    }
    GLOBAL_GAME_DATA.Tick = 0;
    memset(GLOBAL_GAME_DATA.EndCounter, 0, sizeof GLOBAL_GAME_DATA.EndCounter);
}

// A scratch folder holding the kit's data folder as links to its files, but for those whose
// path has `leaveOut` in it.
std::string LinkedDataFolder(const std::string &leaveOut = "") {
    namespace fs = std::filesystem;
    const std::string data = TestTmpDir();
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(GameDataFolder() + "/data")) {
        // The removed prefix is the kit folder itself, so each relative path starts with "/data"
        // and the scratch folder mirrors the kit's layout.
        const std::string relative = e.path().string().substr(GameDataFolder().size());
        if (e.is_directory())
            fs::create_directories(data + relative);
        else if (leaveOut.empty() || relative.find(leaveOut) == std::string::npos)
            fs::create_symlink(e.path(), data + relative);
    }
    return data;
}

class MenuWithoutSpritesTest : public GameFixture {};

TEST_F(MenuWithoutSpritesTest, RunsOverBlackAndSaysSo) {
    // The kit's data folder without the menu's sprite sets.
    const std::string data = LinkedDataFolder("guimain");
    setenv("TARVOLK_DEMO_DATA", data.c_str(), 1);
    ASSERT_TRUE(Boot());
    Frame();
    Frame();
    ASSERT_NE(lpMAINDESKTOP, nullptr);
    EXPECT_EQ(lpMAINDESKTOP->Mode, 0);
    EXPECT_NE(std::string(Z_MAIN_NOTICE).find("missing"), std::string::npos) << Z_MAIN_NOTICE;
    bool told = false;
    for (SYS_LIST_NODE *n = lpMAINDESKTOP->root->elements.first; n; n = n->next)
        if (auto *v = dynamic_cast<Z_MAIN_TEXT_VIEW *>(static_cast<GUI_ELEMENT *>(n->data)))
            told = told || (v->text && std::string(v->text) == Z_MAIN_NOTICE);
    EXPECT_TRUE(told) << "the notice line says why";
    // Screen 0 stays black: both the first pixel and the pixel at row 100, column 700 are colour
    // 0.
    const u8 *image = QorvanGFX::ChunkyAddress(0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image[0], 0);
    EXPECT_EQ(image[QorvanGFX::ChunkyWidth(0) * 100 + 700], 0);
    // Its buttons still work.
    EXPECT_EQ(lpMAINDESKTOP->AccessCommand(6, 1, 0), 1u);
}

class MenuLanguageTest : public GameFixture {};

TEST_F(MenuLanguageTest, TheMenuTextsAreThoseOfTheChosenLanguage) {
    // The kit's data folder with Spanish installed: its speech archive (which chooses the
    // language), its fonts and sprite sets, and menu texts of its own, each marked "ES:".
    namespace fs = std::filesystem;
    const std::string data = LinkedDataFolder();
    // The Spanish speech, fonts and sprites are links to the English ones, so the only real
    // difference is the texts.
    fs::create_symlink(data + "/data/sfx/speech-eng.wav", data + "/data/sfx/speech-spa.wav");
    fs::create_directory_symlink(data + "/data/gfx/fonts", data + "/data/gfx/fonts.spa");
    fs::create_directory_symlink(data + "/data/gfx/res", data + "/data/gfx/res.spa");
    std::vector<MkText> texts = MkTexts_Table(MKTEXT_SETUP);
    // A deque is used because push_back never moves its existing strings, so the c_str pointers
    // already stored in the table stay valid.
    std::deque<std::string> marked;
    for (MkText &t : texts) {
        marked.push_back(std::string("ES:") + t.text);
        t.text = marked.back().c_str();
    }
    TEXT_LIB spanish;
    ASSERT_TRUE(MkTexts_Build(texts, spanish));
    // Written as the data kit writes, outside any content folder an earlier game has set.
    const std::string content = QorvanFile::GetContentPath() ? QorvanFile::GetContentPath() : "";
    QorvanFile::SetContentPath("");
    const bool written = MkOutput::Write(data.c_str(), "data/misc/setup.spa", spanish);
    QorvanFile::SetContentPath(content.c_str());
    ASSERT_TRUE(written);
    setenv("TARVOLK_DEMO_DATA", data.c_str(), 1);

    ASSERT_TRUE(Boot());
    Frame();
    ASSERT_NE(lpMAINDESKTOP, nullptr);
    // The language code is taken from the installed speech archive, which here is the Spanish one.
    EXPECT_STREQ(TarvolkPrefs.Code, "spa");
    const Z_MAIN_TEXT_BUTTON *first = MenuButton(0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->text, nullptr);
    EXPECT_EQ(std::string(first->text).substr(0, 3), "ES:") << first->text;
}

} // namespace
