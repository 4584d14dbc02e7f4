// The main menu's load list in the whole game on SDL's dummy drivers (low resolution): the ten
// slots named from saves.dat however that file is cut, a click on a slot with and without a
// save, Escape, and a game saved by the headless runner loaded from the list, which plays on
// to the runner's world; a damaged save brings the main screen back with the reason.
#include "GameFixture.h"
#include "RunnerHash.h"

#include <cstdio>
#include <filesystem>

#include "base/gui/GUI_WINDOW.h"
#include "common/TestFiles.h"
#include "game/Z_MAIN_TEXT_BUTTON.h"
#include "ui/Z_MAIN_TEXT_VIEW.h"
#include "world/L_WORLD_CHECK.h"

namespace {

// The list's buttons in the low resolution: 240 wide at x 280, the slots 26 high from y 15 + 146,
// 30 apart.
constexpr s32 LIST_X = 280 + 120;
s32 SlotY(u32 slot) { return 15 + 146 + 30 * s32(slot) + 13; }

class LoadListTest : public GameFixture {
  protected:
    std::string storage;

    void SetUp() override {
        GameFixture::SetUp();
        storage = home + "/.vrz/tarvolk-demo/";
        std::filesystem::create_directories(storage);
    }
    void Write(const std::string &name, const std::vector<u8> &bytes) {
        FILE *f = fopen((storage + name).c_str(), "wb");
        ASSERT_NE(f, nullptr) << storage + name;
        if (!bytes.empty())
            fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    // The game started with the start-up's menu command 3: the load list stands.
    void ToLoadList() {
        setenv("TARVOLK_MENU_COMMAND", "3", 1);
        ASSERT_TRUE(Boot());
        ASSERT_TRUE(FramesUntil([] { return lpMAINDESKTOP && lpMAINDESKTOP->Mode == 2; }, 20));
    }
    // The load list built again, as it is after the main screen's command 3.
    void Reopen() {
        for (u16 command : {Z_MAIN_CMD_LOAD_BACK, Z_MAIN_CMD_LOAD_LIST}) {
            ASSERT_NE(lpMAINDESKTOP, nullptr) << "the menu ended";
            lpMAINDESKTOP->AccessCommand(command, GUI_ELEMENT::EVENT_LEFT_CLICK, 0);
            Frame();
        }
        ASSERT_NE(lpMAINDESKTOP, nullptr) << "the menu ended";
        ASSERT_EQ(lpMAINDESKTOP->Mode, 2);
    }
    static Z_MAIN_TEXT_BUTTON *Button(u16 command) { return MenuButton(command); }
    static std::vector<std::string> SlotTexts() {
        std::vector<std::string> texts;
        for (u16 slot = 0; slot < 10; slot++) {
            Z_MAIN_TEXT_BUTTON *b = Button(u16(Z_MAIN_CMD_LOAD_SLOT + slot));
            texts.push_back(!b ? "(no button)" : b->text ? b->text : "");
        }
        return texts;
    }
};

std::vector<u8> Bytes(const std::string &s) { return std::vector<u8>(s.begin(), s.end()); }

// saves.dat with ten names, each followed inside its 120 bytes by what the field held before.
std::vector<u8> TenNames() {
    std::vector<u8> file;
    for (u32 slot = 0; slot < 10; slot++) {
        std::vector<u8> field(120, 'x');
        const std::string name = "Mission " + std::to_string(slot) + " - 0:1" + std::to_string(slot);
        std::copy(name.begin(), name.end(), field.begin());
        field[name.size()] = 0;
        file.insert(file.end(), field.begin(), field.end());
    }
    return file;
}

TEST_F(LoadListTest, TheSlotsAreNamedFromSavesDatHoweverItIsCut) {
    ASSERT_NO_FATAL_FAILURE(ToLoadList());
    Z_MAIN_DESKTOP &menu = *lpMAINDESKTOP;
    // The screen: title, ten slots under it, the back button on Escape.
    bool title = false;
    for (SYS_LIST_NODE *n = menu.root->elements.first; n; n = n->next)
        if (auto *v = dynamic_cast<Z_MAIN_TEXT_VIEW *>(static_cast<GUI_ELEMENT *>(n->data)))
            title = title || (v->text && menu.Text(11) && std::string(v->text) == menu.Text(11) &&
                              v->area.left == 280 && v->area.top == 15 + 120);
    EXPECT_TRUE(title);
    for (u16 slot = 0; slot < 10; slot++) {
        Z_MAIN_TEXT_BUTTON *b = Button(u16(0x0B + slot));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->area.left, 280);
        EXPECT_EQ(b->area.top, 15 + 146 + 30 * slot);
        EXPECT_EQ(b->area.right - b->area.left, 240);
        EXPECT_EQ(b->area.bottom - b->area.top, 26);
        EXPECT_EQ(b->accessKey, GUI_ELEMENT::NoAccessKey);
    }
    Z_MAIN_TEXT_BUTTON *back = Button(Z_MAIN_CMD_LOAD_BACK);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->area.top, 15 + 492);
    EXPECT_EQ(back->area.bottom - back->area.top, 33);
    EXPECT_EQ(back->accessKey, 13u) << "Escape";
    EXPECT_STREQ(back->text, menu.Text(18));

    // Without saves.dat: text 10 for slots 0..8, text 53 for the autosave slot.
    const std::string empty = menu.Text(10), autosave = menu.Text(53);
    EXPECT_EQ(SlotTexts(), std::vector<std::string>(
                               {empty, empty, empty, empty, empty, empty, empty, empty, empty, autosave}));

    const std::vector<u8> ten = TenNames();
    std::vector<std::string> names;
    for (u32 slot = 0; slot < 10; slot++)
        names.push_back("Mission " + std::to_string(slot) + " - 0:1" + std::to_string(slot));
    std::vector<u8> unterminated(1200);
    for (size_t i = 0; i < unterminated.size(); i++)
        unterminated[i] = u8('a' + (i / 120));
    std::vector<u8> longer = ten;
    longer.insert(longer.end(), 100, 'y');
    struct Case {
        const char *why;
        std::vector<u8> file;
        std::vector<std::string> texts;
    } cases[] = {
        {"1200 bytes", ten, names},
        {"a longer file: only its first 1200 bytes", longer, names},
        {"500 bytes: four names and twenty bytes of the fifth, which hold it; the rest empty",
         std::vector<u8>(ten.begin(), ten.begin() + 500),
         {names[0], names[1], names[2], names[3], names[4], "", "", "", "", ""}},
        {"490 bytes: the fifth name cut short",
         std::vector<u8>(ten.begin(), ten.begin() + 490),
         {names[0], names[1], names[2], names[3], "Mission 4 ", "", "", "", "", ""}},
        {"names without terminator: 119 characters each",
         unterminated,
         {std::string(119, 'a'), std::string(119, 'b'), std::string(119, 'c'), std::string(119, 'd'),
          std::string(119, 'e'), std::string(119, 'f'), std::string(119, 'g'), std::string(119, 'h'),
          std::string(119, 'i'), std::string(119, 'j')}},
        {"an empty file: every name empty", {}, {"", "", "", "", "", "", "", "", "", ""}},
    };
    for (const Case &c : cases) {
        Write("saves.dat", c.file);
        ASSERT_NO_FATAL_FAILURE(Reopen());
        EXPECT_EQ(SlotTexts(), c.texts) << c.why;
        Frame(); // and drawn
    }
}

TEST_F(LoadListTest, OnlyASlotWithASaveEndsTheMenuAndEscapeGoesBack) {
    ASSERT_NO_FATAL_FAILURE(ToLoadList());
    // No save in slot 0: a click keeps the list. The menu is looked up after every frame: a
    // click that wrongly ended it must fail this test, not crash the program on a menu
    // that is gone.
    Click(LIST_X, SlotY(0));
    ASSERT_NE(lpMAINDESKTOP, nullptr) << "the click on an empty slot ended the menu";
    EXPECT_EQ(lpMAINDESKTOP->Mode, 2);
    EXPECT_EQ(lpMAINDESKTOP->KeepRunning, 1u);
    // The autosave slot with its file: the menu ends with a saved game of slot 9; the file's
    // name comes from the slot number (slot 8's name would not open it).
    Write("game009.sav", Bytes("not looked at by the list"));
    Z_MAIN_DESKTOP &menu = *lpMAINDESKTOP; // no frame runs while it is used
    EXPECT_EQ(menu.AccessCommand(0x13, GUI_ELEMENT::EVENT_LEFT_CLICK, 0), 1u);
    EXPECT_EQ(menu.KeepRunning, 1u);
    EXPECT_EQ(menu.AccessCommand(0x14, GUI_ELEMENT::EVENT_LEFT_CLICK, 0), 1u);
    EXPECT_EQ(menu.KeepRunning, 0u);
    EXPECT_EQ(menu.ChosenGameMode, 1);
    EXPECT_EQ(menu.Parameter, 9u);
    // Escape on a list built anew goes back to the main screen.
    menu.KeepRunning = 1;
    menu.ChosenGameMode = 0;
    ASSERT_NO_FATAL_FAILURE(Reopen());
    PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    Frame();
    PushKey(SDL_KEYUP, SDLK_ESCAPE);
    ASSERT_TRUE(FramesUntil([] { return lpMAINDESKTOP && lpMAINDESKTOP->Mode == 0; }, 10));
    EXPECT_EQ(lpMAINDESKTOP->KeepRunning, 1u);
}

TEST_F(LoadListTest, AGameSavedByTheRunnerLoadsFromTheListAndPlaysOnToTheRunnersWorld) {
    // Mission 0 saved by the runner at tick 3000 into slot 2, which saves.dat names; the
    // runner's game goes on to tick 3200 (its random numbers start again as after a load).
    const std::string hash =
        RunnerHash(GameDataFolder(), 0, 3200, "--save-at 3000 " + storage + "game002.sav");
    ASSERT_EQ(hash.size(), 32u) << hash;
    std::vector<u8> names(1200, 0);
    const std::string name = "Mission 0 - 0:05";
    std::copy(name.begin(), name.end(), names.begin() + 2 * 120);
    Write("saves.dat", names);
    // Slot 4 holds the same game cut short.
    const std::vector<u8> save = TestReadBytes(storage + "game002.sav");
    ASSERT_GT(save.size(), 10000u);
    Write("game004.sav", std::vector<u8>(save.begin(), save.begin() + save.size() / 2));

    ASSERT_NO_FATAL_FAILURE(ToLoadList());
    EXPECT_EQ(SlotTexts()[2], name);
    // The damaged save: no game, the main screen says why; the list still works.
    Click(LIST_X, SlotY(4));
    ASSERT_TRUE(FramesUntil([] { return lpMAINDESKTOP && lpMAINDESKTOP->Mode == 0; }, 10));
    EXPECT_EQ(LoopState, MAIN_STATE_MENU);
    EXPECT_EQ(lpMAP, nullptr) << "the half-built game is gone";
    EXPECT_NE(Z_MAIN_NOTICE[0], 0) << "the notice line says why";
    ASSERT_NE(lpMAINDESKTOP->Notice, nullptr);
    EXPECT_STREQ(lpMAINDESKTOP->Notice->text, Z_MAIN_NOTICE);
    EXPECT_EQ(QorvanApp::AppContinue, 1);
    EXPECT_EQ(TestReadBytes(storage + "game004.sav").size(), save.size() / 2) << "the file stays as it was";

    lpMAINDESKTOP->AccessCommand(Z_MAIN_CMD_LOAD_LIST, GUI_ELEMENT::EVENT_LEFT_CLICK, 0);
    Frame();
    ASSERT_NE(lpMAINDESKTOP, nullptr);
    ASSERT_EQ(lpMAINDESKTOP->Mode, 2);
    Click(LIST_X, SlotY(2));
    ASSERT_TRUE(FramesUntil([] { return LoopState == MAIN_STATE_PLAYING; }, 10));
    EXPECT_EQ(lpMAINDESKTOP, nullptr);
    EXPECT_EQ(GLOBAL_GAME_DATA.Tick, 3000u);
    EXPECT_EQ(GLOBAL_GAME_DATA.MissionNumber, 0);
    EXPECT_EQ(GLOBAL_GAME_DATA.GameMode, GLOBAL_GAME_MODE_MISSION);
    EXPECT_EQ(Z_MAIN_NOTICE, std::string());
    PlayTo(3200);
    EXPECT_EQ(L_WORLD_Hash(), hash);
}

} // namespace
