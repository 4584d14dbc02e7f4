// The side panel over a small world of two players: the page every click leads to, the
// commands it sends in the name of the panel's player and the modes it gives the map handler
// (one table over the whole dispatch), the settings controls against a recording settings
// link, the construction, economy and statistics pages kept current by the polling, the
// store test, and the slot names of the load and save pages with their files.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "base/gui/GUI_BOB_VIEW.h"
#include "base/gui/GUI_OPTION_BUTTON.h"
#include "base/gui/GUI_TEXT_VIEW.h"
#include "common/FixtureWorld.h"
#include "common/TestFiles.h"
#include "common/TestTmp.h"
#include "framework/QorvanFile.h"
#include "ui/GAME_HANDLER.h"
#include "ui/G_ICON_REMAP_BUTTON.h"
#include "ui/G_ICON_SHADOW_BUTTON.h"
#include "ui/G_ICON_WARE_VIEW.h"
#include "ui/G_MULTI_WINDOW.h"
#include "ui/G_PANEL_LINKS.h"
#include "ui/G_SLIDE_CONTROL.h"
#include "ui/G_TEXT_REMAP_BUTTON.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_STATISTIC.h"
#include "world/L_STOCK.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WORLD_HOOKS.h"

namespace {

// The alias keeps the dispatch table readable: every page number, command id and element slot
// below is taken from the panel's class through it.
typedef G_MULTI_WINDOW P;
typedef GAME_HANDLER H;

// House type numbers as the world uses them: the storehouse is placed for player 0 in SetUp, the
// school and barracks serve the arrow test, and the armourer is given to player 1.
const u8 STOREHOUSE = 11, SCHOOL = 13, BARRACKS = 21, ARMOURER = 10;

// A command as the pool holds it.
struct Cmd {
    u8 player, kind;
    u32 p0, p1, p2;
    bool operator==(const Cmd &o) const {
        return player == o.player && kind == o.kind && p0 == o.p0 && p1 == o.p1 && p2 == o.p2;
    }
};
// Lets gtest print a command when a vector comparison fails, with the player and kind as numbers
// rather than characters.
std::ostream &operator<<(std::ostream &out, const Cmd &c) {
    return out << "{" << int(c.player) << ", " << int(c.kind) << ", " << c.p0 << ", " << c.p1 << ", " << c.p2
               << "}";
}

// The commands queued since the last call (both buffers), taken out of the pool.
std::vector<Cmd> Take() {
    std::vector<Cmd> out;
    for (u32 i = 0; i < lpCOMMANDPOOL->Count; i++) {
        const L_COMMAND_POOL_COMMANDO &c = lpCOMMANDPOOL->Main[i];
        out.push_back({c.Player, c.Kind, c.Param[0], c.Param[1], c.Param[2]});
    }
    for (u32 i = 0; i < lpCOMMANDPOOL->LocalCount; i++) {
        const L_COMMAND_POOL_COMMANDO &c = lpCOMMANDPOOL->Local[i];
        out.push_back({c.Player, c.Kind, c.Param[0], c.Param[1], c.Param[2]});
    }
    // Emptying both counts makes the next call see only what was queued after this one; SetUp
    // relies on it to drop the commands of its own setup.
    lpCOMMANDPOOL->Count = lpCOMMANDPOOL->LocalCount = 0;
    return out;
}

// What the game layer was asked through the panel's links.
struct Recorder {
    // The record the panel reads through the first link and writes through the second; tests
    // overwrite single fields before they build a page, and the page shows what is here at that
    // moment.
    G_PANEL_SETTINGS settings{2, 0, 65520, 49140, 26208, 2, 0, 0, 0};
    // Each counter goes up by one on every call of its link, so a test can tell how often the
    // panel saved, changed the volume, changed the track or changed the palette.
    u32 saves = 0, volumes = 0, music = 0, palettes = 0;
    std::string pattern;
    bool hasPattern = false;
    std::vector<std::pair<u8, u8>> speech; // unit type, speech kind
};
// The links and the hook are lambdas without captures, so they reach the fixture's recorder
// through this pointer; SetUp sets it before installing them and TearDown clears it after removing
// them.
Recorder *rec = nullptr;

// The entries go by position: read settings, write settings, save, volume, music, palette, the
// store pattern, and a text number for n. The last maps n to 283 + n, which is why the economy
// test expects help texts of 293, 295, 297 and 299.
const G_PANEL_LINKS LINKS = {
    [](G_PANEL_SETTINGS &s) { s = rec->settings; },
    [](const G_PANEL_SETTINGS &s) { rec->settings = s; },
    [] { rec->saves++; },
    [] { rec->volumes++; },
    [] {
        rec->music++;
        // The track wraps over six: track 5 goes to 0 and track 0 to 1.
        rec->settings.MusicTrack = static_cast<u16>((rec->settings.MusicTrack + 1) % 6);
    },
    [] { rec->palettes++; },
    []() -> const char * { return rec->hasPattern ? rec->pattern.c_str() : nullptr; },
    [](u8 n) -> u16 { return static_cast<u16>(283 + n); },
};

// Each test gets a fresh world of two players, the panel on a desktop as lpMULTIWINDOW, a handler
// as lpGAME_HANDLER, and player 0's storehouse and soldier.
class SidePanel : public GuiInput {
  protected:
    Recorder recorder;
    std::unique_ptr<FixtureWorld> world;
    UiResources resources{MkTexts_Table(MKTEXT_GAME)};
    KitDisplay display;
    std::unique_ptr<UiDesktop> desktop;
    G_MULTI_WINDOW *panel = nullptr;
    GAME_HANDLER handler;
    GFX_BOB panelBackground;
    // A colour no other drawing in these tests uses, so a pixel of this colour shows that the
    // background sprite was drawn there.
    static constexpr u8 PANEL = 12; // the colour of the panel's background sprite
    // 0xFFFF is the pools' answer for "none"; SetUp asserts both ids are real.
    u16 soldier = 0xFFFF, storehouse = 0xFFFF;

    void SetUp() override {
        GuiInput::SetUp();
        SYS_RECT screen{0, 0, 800, 700};
        // The mouse is given an 800 x 700 screen, wider and taller than the 200 x 648 desktop, so
        // every point the tests step to lies inside it.
        mouse.Construct(nullptr, &screen);
        // This has to come before the links and the hook are installed, since either may be called
        // while the panel or world is set up.
        rec = &recorder;
        // 48 rows of 60 free tiles, two players. An ASSERT inside SetUp ends SetUp only, and gtest
        // then skips the test body.
        world = std::make_unique<FixtureWorld>(std::vector<std::string>(48, std::string(60, '.')), 2);
        ASSERT_TRUE(world->Ok()) << world->Error();
        G_PANEL_LINKS_Set(&LINKS);
        // Only the sound hook is filled in: every unit speech the world plays is recorded as (unit
        // type, kind) and reported as played.
        L_WORLD_HOOKS hooks{};
        hooks.Play2DObjectFromDisk = [](u8 type, u8 kind, s32, s32) -> u32 {
            rec->speech.push_back({type, kind});
            return 1;
        };
        L_WORLD_SetHooks(&hooks);
        lpGAME_HANDLER = &handler;

        // The desktop is 200 x 648 pixels, exactly the panel's width and its area's bottom edge.
        desktop = std::make_unique<UiDesktop>(200, 648);
        GUI_WINDOW_STYLE ws;
        ws.Clear();
        ws.background = UiDesktop::Background;
        // The sprite is as large as the panel's area, so a page drawn over it leaves the colour on
        // every uncovered pixel, corners included.
        UiSolidSprite(panelBackground, 200, 448, PANEL);
        ws.sprite = &panelBackground;
        desktop->DefineWinStyle(2, &ws);
        panel = new G_MULTI_WINDOW();
        SYS_RECT area;
        // The panel covers x 0 to 199 and y 200 to 647; the drawing test reads (2, 202) and (198,
        // 646) inside it and (0, 199) one row above it.
        area.Assign(0, 200, 200, 448);
        panel->Construct(area, 0);
        ASSERT_TRUE(desktop->AddWindow(panel));
        // Set only after AddWindow succeeded, so the global never names a panel the desktop did
        // not take.
        lpMULTIWINDOW = panel;

        // Both are added after the panel exists and any commands their adding queued are dropped,
        // so every test starts with empty buffers.
        storehouse = lpHOUSEPOOL->AddFinishedHouse(12, 12, STOREHOUSE, 0);
        ASSERT_NE(storehouse, 0xFFFF);
        soldier = lpUNITPOOL->AddUnit(14, 0, 30, 30);
        ASSERT_NE(soldier, 0xFFFF);
        Take();
    }
    // The desktop goes first while the globals it may use during teardown still point at live
    // objects; the world and the recorder go last.
    void TearDown() override {
        desktop.reset();
        lpMULTIWINDOW = nullptr;
        lpGAME_HANDLER = nullptr;
        L_WORLD_SetHooks(nullptr);
        G_PANEL_LINKS_Set(nullptr);
        world.reset();
        rec = nullptr;
        GuiInput::TearDown();
    }

    // The group the world gives the soldier; commands on a group carry this instead of the unit's
    // id.
    u16 Group() const { return lpUNITPOOL->GetPtr(soldier)->TypeU16(L_UNIT::SOLDIER_GROUP); }
    // The cast is not checked: a test must ask for the type the page really put in that slot, and
    // an empty slot comes back as null.
    template <class E> E *At(u32 slot) const { return static_cast<E *>(panel->pageElements[slot]); }
    // A finished house of the type for the player, somewhere free.
    u16 House(u8 type, u8 player = 0) {
        for (u8 y = 10; y < 44; y += 6)
            for (u8 x = 24; x < 56; x += 6) {
                const u16 h = lpHOUSEPOOL->AddFinishedHouse(x, y, type, player);
                if (h != 0xFFFF)
                    return h;
            }
        return 0xFFFF;
    }
    // Marking type and house type mean something only in marking mode, so they are checked only
    // there.
    void ExpectHandler(u8 mode, u8 markingType = 0, u8 house = 0) {
        EXPECT_EQ(handler.Mode, mode);
        if (mode == H::MODE_MARKING) {
            EXPECT_EQ(handler.MarkingType, markingType);
            EXPECT_EQ(handler.HouseType, house);
        }
    }
};

// ---- The dispatch ----

// The object a row's page shows and its commands name.
enum Obj : u32 { NONE = 0, UNIT = 1u << 24, GROUP = 2u << 24, HOUSE = 3u << 24 };

// result is AccessCommand's answer, 1 when the panel took the event and 0 when it left it;
// pageAfter is the page afterwards, and an empty commands list means no command may be queued.
struct Row {
    u8 page;   // the page the row starts on
    Obj shown; // its object: the soldier, the storehouse, or none
    u16 id;
    u16 event;
    u32 result;
    u8 pageAfter;
    std::vector<Cmd> commands = {}; // p0 may be UNIT, GROUP or HOUSE
    std::vector<u8> speech = {};    // kinds, of the soldier
    s32 handlerMode = -1;           // -1: not looked at
    u8 markingType = 0, markingHouse = 0;
};

// Each row sets up its start page and object, sends one event for one id, and checks the answer,
// the page, the queued commands, the soldier's speech and, where given, the handler's mode.
TEST_F(SidePanel, EveryClickLeadsToItsPageCommandOrHandlerMode) {
    // The event codes the panel gets: 1 a left click, 3 a right click, 7 an access key; the rows
    // with 5 and 6 check that other events are left alone.
    const u8 CLICK = 1, RIGHT = 3, KEY = 7;
    const std::vector<Row> rows = {
        // main buttons and their access keys
        {0, NONE, P::ID_BUILD, CLICK, 1, 9, {}, {}, H::MODE_MARKING, 1, 0},
        {0, NONE, P::ID_BUILD, KEY, 1, 9, {}, {}, H::MODE_MARKING, 1, 0},
        {0, NONE, 0x41, CLICK, 1, 10},
        {10, NONE, 0x42, CLICK, 1, 11},
        {11, NONE, 0x43, CLICK, 1, 12},
        {12, NONE, 0x44, KEY, 1, 13},
        {0, NONE, P::ID_STATISTIC, CLICK, 1, 14},
        {0, NONE, P::ID_MENU, CLICK, 1, 15},
        {19, NONE, P::ID_QUIT_NO, CLICK, 1, 15},
        // cancel: demolish to construction, load, save and settings to the menu, else page 0
        {2, HOUSE, P::ID_CANCEL, CLICK, 1, 9, {}, {}, H::MODE_MARKING, 1, 0},
        {16, NONE, P::ID_CANCEL, CLICK, 1, 15},
        {17, NONE, P::ID_CANCEL, KEY, 1, 15},
        {18, NONE, P::ID_CANCEL, CLICK, 1, 15},
        {9, NONE, P::ID_CANCEL, CLICK, 1, 0, {}, {}, H::MODE_NORMAL},
        {14, NONE, P::ID_CANCEL, CLICK, 1, 0},
        {15, NONE, P::ID_CANCEL, CLICK, 1, 0},
        {19, NONE, P::ID_CANCEL, CLICK, 1, 0},
        // the game menu
        {15, NONE, P::ID_SAVE, CLICK, 1, 17},
        {15, NONE, P::ID_LOAD, CLICK, 1, 16},
        {15, NONE, P::ID_SETTINGS, CLICK, 1, 18},
        {15, NONE, P::ID_QUIT, CLICK, 1, 19},
        {16, NONE, P::ID_LOAD_SLOT + 4, CLICK, 1, 16}, // no such save: nothing changes
        // construction tools and houses
        {9, NONE, P::ID_FIELD, CLICK, 1, 9, {}, {}, H::MODE_MARKING, 3, 0},
        {9, NONE, P::ID_VINEYARD, CLICK, 1, 9, {}, {}, H::MODE_MARKING, 4, 0},
        {9, NONE, P::ID_DEMOLISH_TOOL, CLICK, 1, 9, {}, {}, H::MODE_MARKING, 0, 0},
        {9, NONE, P::ID_ROAD, CLICK, 1, 9, {}, {}, H::MODE_MARKING, 1, 0},
        {9, NONE, P::ID_HOUSE_BUTTON, CLICK, 1, 9, {}, {}, H::MODE_MARKING, 2, 13},
        {9, NONE, P::ID_HOUSE_BUTTON + 24, CLICK, 1, 9, {}, {}, H::MODE_MARKING, 2, 17},
        // a soldier's group
        {3, UNIT, P::ID_UNIT_WALK, CLICK, 1, 4, {}, {}, 3},
        {3, UNIT, P::ID_UNIT_ATTACK, KEY, 1, 8, {}, {}, 4},
        {3, UNIT, P::ID_UNIT_LINK, CLICK, 1, 5, {}, {}, 7},
        {3, UNIT, P::ID_UNIT_TURN_LEFT, CLICK, 1, 3, {{0, 11, GROUP, 0, 0}}, {4}},
        {3, UNIT, P::ID_UNIT_TURN_RIGHT, CLICK, 1, 3, {{0, 12, GROUP, 0, 0}}, {5}},
        {3, UNIT, P::ID_UNIT_STOP, KEY, 1, 3, {{0, 3, UNIT, 0, 0}}, {3}},
        {3, UNIT, P::ID_UNIT_MORE_LINES, CLICK, 1, 3, {{0, 13, GROUP, 0, 0}}, {9}},
        {3, UNIT, P::ID_UNIT_FEWER_LINES, CLICK, 1, 3, {{0, 14, GROUP, 0, 0}}, {9}},
        {3, UNIT, P::ID_UNIT_HALVE, CLICK, 1, 3, {{0, 5, UNIT, 0, 0}}, {7}},
        {3, UNIT, P::ID_UNIT_FOOD, CLICK, 1, 3, {{0, 9, UNIT, 0, 0}}, {6}},
        {3, UNIT, P::ID_UNIT_BERSERK, CLICK, 1, 3, {{0, 10, UNIT, 0, 0}}},
        {4, UNIT, P::ID_UNIT_CANCEL_TARGET, CLICK, 1, 3, {}, {}, H::MODE_NORMAL},
        {8, UNIT, P::ID_UNIT_CANCEL_TARGET, KEY, 1, 3, {}, {}, H::MODE_NORMAL},
        // a house
        {1, HOUSE, P::ID_HOUSE_DEMOLISH, CLICK, 1, 2},
        {2, HOUSE, P::ID_DEMOLISH_YES, CLICK, 1, 9, {{0, 16, HOUSE, 0, 0}}},
        {1, HOUSE, P::ID_HOUSE_DELIVERIES, CLICK, 1, 1, {{0, 26, HOUSE, 0, 0}}},
        {1, HOUSE, P::ID_HOUSE_REPAIR, CLICK, 1, 1, {{0, 1, HOUSE, 0, 0}}},
        {1, HOUSE, P::ID_SCHOOL_QUEUE, CLICK, 1, 1, {{0, 20, HOUSE, 0, 0}}},
        {1, HOUSE, P::ID_SCHOOL_QUEUE + 4, CLICK, 1, 1, {{0, 20, HOUSE, 4, 0}}},
        {1, HOUSE, P::ID_ORDER_LESS, CLICK, 1, 1, {{0, 24, HOUSE, 0, 0}}},
        {1, HOUSE, P::ID_ORDER_LESS + 3, RIGHT, 1, 1, {{0, 25, HOUSE, 3, 0}}},
        {1, HOUSE, P::ID_ORDER_MORE + 1, CLICK, 1, 1, {{0, 22, HOUSE, 1, 0}}},
        {1, HOUSE, P::ID_ORDER_MORE + 2, RIGHT, 1, 1, {{0, 23, HOUSE, 2, 0}}},
        {1, HOUSE, P::ID_STORE_WARE, CLICK, 1, 1, {{0, 21, HOUSE, 0, 0}}},
        {1, HOUSE, P::ID_STORE_WARE + 24, CLICK, 1, 1, {{0, 21, HOUSE, 24, 0}}},
        {1, HOUSE, P::ID_STORE_WARE + 26, CLICK, 1, 1, {{0, 21, HOUSE, 26, 0}}},
        // the economy sliders (iron page: the armourer's and the weapon smith's shares, 5)
        {10, NONE, P::ID_ECONOMY_VALUE, CLICK, 1, 10, {{0, 27, 2, 6, 5}}},
        {11, NONE, P::ID_ECONOMY_VALUE + 3, CLICK, 1, 11, {{0, 27, 10, 5, 5}}},
        {11, NONE, P::ID_ECONOMY_VALUE + 5, CLICK, 1, 11}, // no slider there
        // what the panel takes without doing anything, and what it leaves
        {18, NONE, P::ID_MUSIC_TYPE, CLICK, 1, 18},
        {0, NONE, 0x46, CLICK, 0, 0},
        {0, NONE, 0x63, CLICK, 0, 0},
        {0, NONE, P::ID_BUILD, 5, 0, 0},
        {0, NONE, P::ID_BUILD, 6, 0, 0},
        {9, NONE, P::ID_ROAD, RIGHT, 0, 9},
        {1, HOUSE, P::ID_STORE_WARE, RIGHT, 0, 1},
    };
    // Every row starts from the same state: the handler reset, the page built anew, the pool
    // emptied and the recorded speech cleared, so one row's effects never reach the next.
    for (size_t i = 0; i < rows.size(); i++) {
        const Row &r = rows[i];
        // The id is shown in hex because the ids are written that way in the rows, such as 0x41
        // for the first economy tab.
        SCOPED_TRACE("row " + std::to_string(i) + ": id 0x" +
                     [&] {
                         char s[8];
                         snprintf(s, sizeof s, "%X", r.id);
                         return std::string(s);
                     }() +
                     " event " + std::to_string(r.event));
        handler.ResetMode();
        panel->SetNewMode(r.page, r.shown == UNIT ? soldier : r.shown == HOUSE ? storehouse : 0);
        Take();
        // Cleared after SetNewMode, since choosing the soldier for a unit page itself makes it
        // speak; only speech caused by the command is compared.
        recorder.speech.clear();
        EXPECT_EQ(panel->AccessCommand(r.id, r.event, 0), r.result);
        EXPECT_EQ(panel->page, r.pageAfter);
        std::vector<Cmd> expected = r.commands;
        // GROUP is read here, after the page was set, so the group is the soldier's current one;
        // any other p0, such as the economy rows' house types, is compared as written.
        for (Cmd &c : expected)
            c.p0 = c.p0 == UNIT ? soldier : c.p0 == GROUP ? Group() : c.p0 == HOUSE ? storehouse : c.p0;
        EXPECT_EQ(Take(), expected);
        std::vector<std::pair<u8, u8>> speech;
        // Every speech a row names is the soldier's, whose unit type is 14.
        for (u8 kind : r.speech)
            speech.push_back({14, kind});
        EXPECT_EQ(recorder.speech, speech);
        if (r.handlerMode >= 0)
            ExpectHandler(static_cast<u8>(r.handlerMode), r.markingType, r.markingHouse);
        // Modes 3, 4 and 7 are those of the walk, attack and link rows, which also hand the
        // soldier to the handler and keep it as the panel's object.
        if (r.handlerMode == 3 || r.handlerMode == 4 || r.handlerMode == 7) {
            EXPECT_EQ(handler.Unit, soldier);
            EXPECT_EQ(panel->objectId, soldier);
        }
    }
}

// Speech is tied to choosing a unit: a new unit speaks once, a page change on the same unit does
// not.
TEST_F(SidePanel, TheUnitAnswersWhenChosenNotWhenItsPageComesBack) {
    panel->SetNewMode(P::PAGE_UNIT, soldier);
    EXPECT_EQ(recorder.speech, (std::vector<std::pair<u8, u8>>{{14, 0}}));
    panel->SetNewMode(P::PAGE_WALK, soldier);
    panel->SetNewMode(P::PAGE_UNIT, soldier);
    // Walk page and back again on the same soldier: still the one speech from the first choice.
    EXPECT_EQ(recorder.speech.size(), 1u);
    const u16 other = lpUNITPOOL->AddUnit(16, 0, 34, 30);
    ASSERT_NE(other, 0xFFFF);
    // A unit of type 16 is chosen, so the second speech is (16, 0), kind 0 again.
    panel->SetNewMode(P::PAGE_UNIT, other);
    EXPECT_EQ(recorder.speech, (std::vector<std::pair<u8, u8>>{{14, 0}, {16, 0}}));
    // The group shown is the one the display marks; off the unit pages there is none.
    EXPECT_EQ(panel->GetChoosedGroup(), lpUNITPOOL->GetPtr(other)->TypeU16(L_UNIT::SOLDIER_GROUP));
    EXPECT_EQ(panel->GetCurrentUnitGroup(), panel->GetChoosedGroup());
    panel->SetNewMode(P::PAGE_HOUSE, storehouse);
    // 0xFFFF is the "no group" answer once the page shows a house.
    EXPECT_EQ(panel->GetChoosedGroup(), 0xFFFF);
    EXPECT_EQ(panel->GetCurrentUnitGroup(), 0xFFFF);
}

// Next and previous step by one and stop at the ends; a right click jumps to the end. The school's
// range is 0 to 12, the barracks' 14 to 22, each mirrored in the global data.
TEST_F(SidePanel, SchoolAndBarracksArrowsStopAtTheEndsAndRightClicksJumpThere) {
    const u16 school = House(SCHOOL), barracks = House(BARRACKS);
    ASSERT_NE(school, 0xFFFF);
    ASSERT_NE(barracks, 0xFFFF);
    panel->SetNewMode(P::PAGE_HOUSE, school);
    // One below the school's last entry, so the first step reaches the end and the second finds it
    // already there.
    panel->selection = 11;
    panel->AccessCommand(P::ID_SCHOOL_NEXT, 1, 0);
    EXPECT_EQ(panel->selection, 12);
    EXPECT_EQ(GLOBAL_GAME_DATA.SchoolPage, 12);
    panel->AccessCommand(P::ID_SCHOOL_NEXT, 1, 0);
    EXPECT_EQ(panel->selection, 12);
    // The training and queue buttons name the unit type of the selection.
    panel->AccessCommand(P::ID_SCHOOL_ADD, 1, 0);
    panel->AccessCommand(P::ID_SCHOOL_TRAIN, 1, 0);
    // Adding comes out as kind 19 and training as kind 18, both naming the school and 13, the unit
    // type of selection 12.
    EXPECT_EQ(Take(), (std::vector<Cmd>{{0, 19, school, 13, 0}, {0, 18, school, 13, 0}}));
    // A right click returns 1 like a left click and jumps from 12 straight to 0.
    EXPECT_EQ(panel->AccessCommand(P::ID_SCHOOL_PREVIOUS, 3, 0), 1u);
    EXPECT_EQ(panel->selection, 0);
    EXPECT_EQ(GLOBAL_GAME_DATA.SchoolPage, 0);
    panel->AccessCommand(P::ID_SCHOOL_PREVIOUS, 1, 0);
    EXPECT_EQ(panel->selection, 0);
    EXPECT_EQ(panel->AccessCommand(P::ID_SCHOOL_NEXT, 3, 0), 1u);
    EXPECT_EQ(panel->selection, 12);
    panel->AccessCommand(P::ID_SCHOOL_PREVIOUS, 1, 0);
    EXPECT_EQ(panel->selection, 11);
    EXPECT_EQ(GLOBAL_GAME_DATA.SchoolPage, 11);
    // A selection from a damaged save names the first unit type instead of reading past the list.
    panel->selection = 200;
    panel->AccessCommand(P::ID_SCHOOL_ADD, 1, 0);
    EXPECT_EQ(Take(), (std::vector<Cmd>{{0, 19, school, 0, 0}}));

    panel->SetNewMode(P::PAGE_HOUSE, barracks);
    // One past the barracks' first entry, so a single step back reaches 14 and the next stays
    // there.
    panel->selection = 15;
    panel->AccessCommand(P::ID_BARRACKS_PREVIOUS, 1, 0);
    EXPECT_EQ(panel->selection, 14);
    EXPECT_EQ(GLOBAL_GAME_DATA.BarracksPage, 14);
    panel->AccessCommand(P::ID_BARRACKS_PREVIOUS, 1, 0);
    EXPECT_EQ(panel->selection, 14);
    panel->AccessCommand(P::ID_BARRACKS_NEXT, 3, 0);
    EXPECT_EQ(panel->selection, 22);
    EXPECT_EQ(GLOBAL_GAME_DATA.BarracksPage, 22);
    panel->AccessCommand(P::ID_BARRACKS_NEXT, 1, 0);
    EXPECT_EQ(panel->selection, 22);
    panel->AccessCommand(P::ID_BARRACKS_TRAIN, 1, 0);
    // Training at the last barracks entry: kind 15 with the barracks and 22.
    EXPECT_EQ(Take(), (std::vector<Cmd>{{0, 15, barracks, 22, 0}}));
    panel->AccessCommand(P::ID_BARRACKS_PREVIOUS, 3, 0);
    EXPECT_EQ(panel->selection, 14);
    EXPECT_EQ(GLOBAL_GAME_DATA.BarracksPage, 14);
}

// The commands carry the player the panel was set to, not player 0 as in the other tests.
TEST_F(SidePanel, CommandsGoInTheNameOfThePanelsPlayer) {
    const u16 armourer = House(ARMOURER, 1);
    ASSERT_NE(armourer, 0xFFFF);
    panel->SetNewPlayer(1);
    panel->SetNewMode(P::PAGE_HOUSE, armourer);
    panel->AccessCommand(P::ID_ORDER_MORE, 1, 0);
    // Event 3 on the order-less button gives kind 25, the right-click variant, where a left click
    // would give 24.
    panel->AccessCommand(P::ID_ORDER_LESS, 3, 0);
    EXPECT_EQ(Take(), (std::vector<Cmd>{{1, 22, armourer, 0, 0}, {1, 25, armourer, 0, 0}}));
    // In a network game they wait in the local buffer for the turn.
    GLOBAL_GAME_DATA.GameMode = GLOBAL_GAME_MODE_NETWORK;
    panel->AccessCommand(P::ID_HOUSE_REPAIR, 1, 0);
    EXPECT_EQ(lpCOMMANDPOOL->LocalCount, 1u);
    EXPECT_EQ(Take(), (std::vector<Cmd>{{1, 1, armourer, 0, 0}}));
}

// With the tactic flag set, the first three main buttons are disabled and the fourth, the menu,
// stays usable; with it clear all four are usable. The access keys are 28 to 31 either way.
TEST_F(SidePanel, ATacticalMissionLeavesOnlyTheMenuButton) {
    for (u32 tactic : {0u, 1u})
        for (u8 page : {P::PAGE_MAIN, P::PAGE_HOUSE, P::PAGE_UNIT, P::PAGE_ATTACK}) {
            SCOPED_TRACE("tactic " + std::to_string(tactic) + " page " + std::to_string(page));
            GLOBAL_GAME_DATA.TacticFlag = tactic;
            // The house page gets the storehouse and every other page the soldier, so each page is
            // built with an object it can show.
            panel->SetNewMode(page, page == P::PAGE_HOUSE ? storehouse : soldier);
            for (u32 i = 0; i < 4; i++) {
                GUI_ELEMENT *button = panel->pageElements[P::PE_BUILD + i];
                ASSERT_NE(button, nullptr);
                EXPECT_EQ((button->flags & GUI_ELEMENT::FLAG_DISABLED) != 0, tactic && i != 3) << i;
                EXPECT_EQ(button->accessKey, 28 + i);
            }
        }
}

// All twenty pages are built and drawn; pages 1 and 2 get the storehouse, pages 3 to 8 the
// soldier, the rest no object.
TEST_F(SidePanel, EveryPageIsBuiltAndDrawnOverTheBackground) {
    Screen screen(200, 648, 0);
    for (u8 page = 0; page < 20; page++) {
        SCOPED_TRACE("page " + std::to_string(page));
        panel->SetNewMode(page, page == 1 || page == 2 ? storehouse : page >= 3 && page <= 8 ? soldier : 0);
        EXPECT_EQ(panel->page, page);
        // The screen is cleared to 0 each time, so PANEL at a corner comes from this page's
        // drawing, not the last.
        screen.Fill(0);
        desktop->Draw(&screen.view);
        // The panel's background covers its whole area; the main buttons or the cancel button
        // lie on it.
        EXPECT_EQ(screen.At(2, 202), PANEL);
        EXPECT_EQ(screen.At(198, 646), PANEL);
        EXPECT_NE(screen.At(0, 199), PANEL);
        // Pages 0 to 8 carry the four main buttons; pages 9 and up carry a cancel button instead.
        EXPECT_NE(panel->pageElements[page < 9 ? P::PE_BUILD : P::PE_CANCEL], nullptr);
    }
}

// ---- Menu and settings ----

TEST_F(SidePanel, TheMenuOffersNoLoadingOrSavingAndTheMusicOnlyWithCdTracks) {
    // Type 2 is the only music type for which the next-track button is usable; type 0 shows "-"
    // for the track.
    for (u8 type : {0, 2}) {
        SCOPED_TRACE("music type " + std::to_string(type));
        recorder.settings.MusicType = type;
        recorder.settings.MusicTrack = 0;
        panel->SetNewMode(P::PAGE_MENU, 0);
        EXPECT_TRUE(At<GUI_ELEMENT>(P::PE_MENU_LOAD)->flags & GUI_ELEMENT::FLAG_DISABLED);
        EXPECT_TRUE(At<GUI_ELEMENT>(P::PE_MENU_SAVE)->flags & GUI_ELEMENT::FLAG_DISABLED);
        auto *next = At<G_TEXT_REMAP_BUTTON>(P::PE_NEXT_TRACK);
        auto *line = At<GUI_TEXT_VIEW>(P::PE_TRACK_LINE);
        EXPECT_EQ((next->flags & GUI_ELEMENT::FLAG_DISABLED) != 0, type != 2);
        // Track 0 shows the last of the six names, each next track the one before it.
        EXPECT_STREQ(line->text, type == 2 ? G_MISC_GetString(545) : "-");
        if (type == 2) {
            // The music link moves the track from 0 to 1, and the line is updated right away to
            // text 540; the record is not saved, since the link changed it.
            EXPECT_EQ(panel->AccessCommand(P::ID_NEXT_TRACK, 1, 0), 1u);
            EXPECT_EQ(recorder.music, 1u);
            EXPECT_STREQ(line->text, G_MISC_GetString(540));
            EXPECT_EQ(recorder.saves, 0u);
        }
    }
}

// The level runs 0 to 5 and its name is text 186 plus the level, so level 1 shows 187 and level 5
// shows 191. Only a real change saves and sets the palette.
TEST_F(SidePanel, GammaStopsAtBothEndsAndSavesOnlyAChange) {
    recorder.settings.Palette = 1;
    panel->SetNewMode(P::PAGE_SETTINGS, 0);
    auto *value = At<GUI_TEXT_VIEW>(P::PE_GAMMA_VALUE);
    EXPECT_STREQ(value->text, G_MISC_GetString(187));
    panel->AccessCommand(P::ID_GAMMA_DOWN, 1, 0);
    EXPECT_EQ(recorder.settings.Palette, 0);
    EXPECT_EQ(recorder.saves, 1u);
    EXPECT_EQ(recorder.palettes, 1u);
    EXPECT_STREQ(value->text, G_MISC_GetString(186));
    // At 0 the button is still taken (1) but nothing changes and nothing is saved.
    EXPECT_EQ(panel->AccessCommand(P::ID_GAMMA_DOWN, 1, 0), 1u);
    EXPECT_EQ(recorder.settings.Palette, 0);
    EXPECT_EQ(recorder.saves, 1u);
    // Seven clicks from 0: five move the level to 5 and save, giving 1 + 5 = 6 saves; the last two
    // change nothing.
    for (u32 i = 0; i < 7; i++)
        panel->AccessCommand(P::ID_GAMMA_UP, 1, 0);
    EXPECT_EQ(recorder.settings.Palette, 5);
    EXPECT_EQ(recorder.saves, 6u);
    EXPECT_EQ(recorder.palettes, 6u);
    EXPECT_STREQ(value->text, G_MISC_GetString(191));
    // A level past the last from the settings file counts as the last.
    recorder.settings.Palette = 9;
    panel->UpdateWindow();
    EXPECT_STREQ(value->text, G_MISC_GetString(191));
    panel->AccessCommand(P::ID_GAMMA_UP, 1, 0);
    EXPECT_EQ(recorder.saves, 6u);
    panel->AccessCommand(P::ID_GAMMA_DOWN, 1, 0);
    EXPECT_EQ(recorder.settings.Palette, 4);
    EXPECT_EQ(recorder.saves, 7u);
}

// Text 186 has 14 characters and is shown whole; text 187 has 15 and is cut to its first 13 plus
// "..". The library is swapped in for the test and put back at its end.
TEST_F(SidePanel, AGammaTextOfFourteenCharactersFitsALongerOneIsCut) {
    TEXT_LIB texts;
    ASSERT_TRUE(MkTexts_Build({{186, "Fourteen chars"}, {187, "Fifteen letters"}, {201, "CD"}}, texts));
    TEXT_LIB *saved = lpNAME_LIBRARY;
    lpNAME_LIBRARY = &texts;
    recorder.settings.Palette = 0;
    // Type 7 lies past the last music type; the label shows the name of the last, text 201 in this
    // library.
    recorder.settings.MusicType = 7;
    panel->SetNewMode(P::PAGE_SETTINGS, 0);
    EXPECT_STREQ(At<GUI_TEXT_VIEW>(P::PE_GAMMA_VALUE)->text, "Fourteen chars");
    // The music-type label: a type past the last names the last.
    EXPECT_STREQ(At<G_TEXT_REMAP_BUTTON>(P::PE_MUSIC_TYPE)->text, "CD");
    recorder.settings.Palette = 1;
    panel->UpdateWindow();
    EXPECT_STREQ(At<GUI_TEXT_VIEW>(P::PE_GAMMA_VALUE)->text, "Fifteen lette..");
    lpNAME_LIBRARY = saved;
}

TEST_F(SidePanel, TheSettingsControlsChangeTheRecordAndSaveIt) {
    // The record keeps volumes as slider steps times 3276, so 7 * 3276 shows as 7 and 12 * 3276 as
    // 12.
    recorder.settings.SoundVolume = 7 * 3276;
    recorder.settings.CdVolume = 12 * 3276;
    recorder.settings.Autosave = 1;
    panel->SetNewMode(P::PAGE_SETTINGS, 0);
    auto *autosave = At<GUI_OPTION_BUTTON>(P::PE_AUTOSAVE);
    auto *scrolling = At<GUI_OPTION_BUTTON>(P::PE_SCROLLING);
    auto *sound = At<G_SLIDE_CONTROL>(P::PE_SOUND_SLIDER);
    auto *music = At<G_SLIDE_CONTROL>(P::PE_MUSIC_SLIDER);
    EXPECT_EQ(autosave->value, 1u);
    EXPECT_EQ(scrolling->value, 0u);
    EXPECT_EQ(sound->amount, 7u);
    EXPECT_EQ(music->amount, 12u);
    // This edition plays no music: its slider and its type are shown but cannot be used.
    EXPECT_TRUE(music->flags & GUI_ELEMENT::FLAG_DISABLED);
    EXPECT_TRUE(At<GUI_ELEMENT>(P::PE_MUSIC_TYPE)->flags & GUI_ELEMENT::FLAG_DISABLED);
    EXPECT_STREQ(At<G_TEXT_REMAP_BUTTON>(P::PE_MUSIC_TYPE)->text, G_MISC_GetString(199));

    // Each option toggles its record field and saves: two toggles, two saves.
    panel->AccessCommand(P::ID_AUTOSAVE, 1, 0);
    EXPECT_EQ(recorder.settings.Autosave, 0u);
    EXPECT_EQ(autosave->value, 0u);
    panel->AccessCommand(P::ID_SCROLLING, 1, 0);
    EXPECT_EQ(recorder.settings.Scrolling, 1u);
    EXPECT_EQ(scrolling->value, 1u);
    EXPECT_EQ(recorder.saves, 2u);
    // The slider is set directly and then its command is sent, as the desktop would after a drag;
    // the record gets 20 * 3276, the volume link is called and the record saved.
    sound->SetAmount(20);
    panel->AccessCommand(P::ID_SOUND_VOLUME, 1, 0);
    EXPECT_EQ(recorder.settings.SoundVolume, 20u * 3276);
    EXPECT_EQ(recorder.volumes, 1u);
    EXPECT_EQ(recorder.saves, 3u);
    // The mouse speed has no control on the page: its id changes and saves nothing.
    const G_PANEL_SETTINGS before = recorder.settings;
    EXPECT_EQ(panel->AccessCommand(P::ID_MOUSE_SPEED, 1, 0), 1u);
    EXPECT_EQ(recorder.saves, 3u);
    EXPECT_EQ(memcmp(&before, &recorder.settings, sizeof before), 0);
    // The page follows the record every frame.
    recorder.settings.CdVolume = 3 * 3276;
    panel->UpdateWindow();
    EXPECT_EQ(music->amount, 3u);
}

// ---- The store test ----

TEST_F(SidePanel, TheStoreTestActsOnlyOnItsPatternAndNeverInANetworkGame) {
    // The storehouse's stock is changed in place, never through commands; OutOrder sets which
    // wares the test compares with the pattern.
    L_STOCK *stock = lpHOUSEPOOL->GetPtr(storehouse)->GetPtrToStock();
    ASSERT_NE(stock, nullptr);
    recorder.hasPattern = true;
    // 27 characters, one per ware: all not accepted but the last.
    recorder.pattern = std::string(26, '0') + "1";
    auto setBits = [&](const std::string &bits) {
        // Writes ACCEPTS for '1' and 0 otherwise for all 27 wares, so a stock can be made to match
        // the pattern or not.
        for (u32 w = 0; w < 27; w++)
            stock->OutOrder[w] = static_cast<u16>(bits[w] == '1' ? L_STOCK::ACCEPTS : 0);
    };
    // Both players' goal 3 gets type 2, so a change by the test shows as a change from 2.
    GLOBAL_GAME_DATA.Player[0].Goal[3].Type = 2;
    GLOBAL_GAME_DATA.Player[1].Goal[3].Type = 2;
    panel->SetNewMode(P::PAGE_HOUSE, storehouse);

    // Not matching: wares 25 and 26 toggle like any other.
    setBits(std::string(27, '1'));
    panel->AccessCommand(P::ID_STORE_WARE + 25, 1, 0);
    EXPECT_EQ(Take(), (std::vector<Cmd>{{0, 21, storehouse, 25, 0}}));

    // Now the stock matches: button 25 sends nothing and adds 10 of ware 5 at once.
    setBits(recorder.pattern);
    const u16 before = stock->Amount[5];
    panel->AccessCommand(P::ID_STORE_WARE + 25, 1, 0);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(+stock->Amount[5], before + 10u);
    // Button 26 on a matching stock sends nothing and sets player 0's goal 3 to 0xFF; player 1's
    // goal keeps type 2.
    panel->AccessCommand(P::ID_STORE_WARE + 26, 1, 0);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(GLOBAL_GAME_DATA.Player[0].Goal[3].Type, 0xFF);
    EXPECT_EQ(GLOBAL_GAME_DATA.Player[1].Goal[3].Type, 2) << "only player 0's goals";
    // On another player's panel it is still player 0's goals that go.
    GLOBAL_GAME_DATA.Player[0].Goal[3].Type = 2;
    panel->SetNewPlayer(1);
    const u16 theirs = House(STOREHOUSE, 1);
    ASSERT_NE(theirs, 0xFFFF);
    L_STOCK *theirStock = lpHOUSEPOOL->GetPtr(theirs)->GetPtrToStock();
    ASSERT_NE(theirStock, nullptr);
    // The other player's storehouse is made to match the same pattern, so only the panel's player
    // differs from the case above.
    for (u32 w = 0; w < 27; w++)
        theirStock->OutOrder[w] = static_cast<u16>(recorder.pattern[w] == '1' ? L_STOCK::ACCEPTS : 0);
    panel->SetNewMode(P::PAGE_HOUSE, theirs);
    panel->AccessCommand(P::ID_STORE_WARE + 26, 1, 0);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(GLOBAL_GAME_DATA.Player[0].Goal[3].Type, 0xFF);
    EXPECT_EQ(GLOBAL_GAME_DATA.Player[1].Goal[3].Type, 2);
    panel->SetNewPlayer(0);
    panel->SetNewMode(P::PAGE_HOUSE, storehouse);
    // Another button than 25 and 26 never tests.
    panel->AccessCommand(P::ID_STORE_WARE + 24, 1, 0);
    EXPECT_EQ(Take(), (std::vector<Cmd>{{0, 21, storehouse, 24, 0}}));

    // A damaged pattern in config.xml leaves the built-in one.
    recorder.pattern = std::string(26, '0') + "x";
    panel->AccessCommand(P::ID_STORE_WARE + 25, 1, 0);
    EXPECT_EQ(Take().size(), 1u);

    recorder.pattern = std::string(26, '0') + "1";
    // In network mode both buttons send their toggle commands even on a matching stock, and the
    // amount stays where the earlier test left it.
    GLOBAL_GAME_DATA.GameMode = GLOBAL_GAME_MODE_NETWORK;
    panel->AccessCommand(P::ID_STORE_WARE + 25, 1, 0);
    panel->AccessCommand(P::ID_STORE_WARE + 26, 1, 0);
    EXPECT_EQ(Take(), (std::vector<Cmd>{{0, 21, storehouse, 25, 0}, {0, 21, storehouse, 26, 0}}));
    EXPECT_EQ(+stock->Amount[5], before + 10u);
}

// ---- Construction ----

TEST_F(SidePanel, TheConstructionPageOpensOnTheRoadAndFollowsTheReleasedTypes) {
    // Player 0's statistics decide which house buttons are usable; two types are locked here to
    // see both help texts.
    L_STATISTIC_STRUCT *s = lpSTATISTIC->GetPtr(0);
    s->HouseReleased[9] = 0;  // the woodcutter: help "not yet"
    s->HouseReleased[10] = 0; // the armourer: help "not in this edition"
    panel->SetNewMode(P::PAGE_CONSTRUCTION, 0);
    // The page opens on the road: its button pressed, the handler marking type 1, and the name of
    // text 212 with costs "-" and "1".
    EXPECT_EQ(panel->objectId, P::CODE_ROAD);
    ExpectHandler(H::MODE_MARKING, 1, 0);
    EXPECT_EQ(At<G_ICON_SHADOW_BUTTON>(P::CODE_ROAD)->value, 1u);
    EXPECT_STREQ(At<GUI_TEXT_VIEW>(P::PE_NAME)->text, G_MISC_GetString(212));
    EXPECT_STREQ(At<GUI_TEXT_VIEW>(P::PE_COST_COUNT)->text, "-");
    EXPECT_STREQ(At<GUI_TEXT_VIEW>(P::PE_COST_COUNT + 1)->text, "1");
    // Locked buttons are disabled with help text 248 ("not yet") or 249 ("not in this edition");
    // every other button's help text is its house type plus one.
    for (u32 i = 0; i < 25; i++) {
        const u8 type = G_MULTI_WINDOW_HOUSE_PERIOD[i];
        auto *button = At<G_ICON_SHADOW_BUTTON>(P::CODE_FIRST_HOUSE + i);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->commandId, P::ID_HOUSE_BUTTON + i);
        const bool locked = type == 9 || type == 10;
        EXPECT_EQ((button->flags & GUI_ELEMENT::FLAG_DISABLED) != 0, locked) << int(type);
        EXPECT_EQ(button->helpText, type == 9 ? 248 : type == 10 ? 249 : type + 1) << int(type);
    }

    // A house button: its marking mode, its name and costs.
    const u32 woodcutterButton = 3;
    ASSERT_EQ(G_MULTI_WINDOW_HOUSE_PERIOD[woodcutterButton], 9);
    ASSERT_EQ(G_MULTI_WINDOW_HOUSE_PERIOD[4], 0);
    // Button 4 holds house type 0, so the handler's house type is 0 in marking type 2, and the
    // road button is released.
    panel->AccessCommand(P::ID_HOUSE_BUTTON + 4, 1, 0);
    ExpectHandler(H::MODE_MARKING, 2, 0);
    EXPECT_EQ(panel->objectId, P::CODE_FIRST_HOUSE + 4);
    EXPECT_EQ(At<G_ICON_SHADOW_BUTTON>(P::CODE_ROAD)->value, 0u);
    EXPECT_EQ(At<G_ICON_SHADOW_BUTTON>(P::CODE_FIRST_HOUSE + 4)->value, 1u);
    EXPECT_STREQ(At<GUI_TEXT_VIEW>(P::PE_NAME)->text, G_MISC_GetHouseName(0));
    const L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[0];
    // Each of the first two construction wares is shown as its count, or as "-" when the count is
    // 0.
    for (u32 i = 0; i < 2; i++)
        EXPECT_STREQ(At<GUI_TEXT_VIEW>(P::PE_COST_COUNT + i)->text,
                     d.ConstructionWares[i] ? std::to_string(d.ConstructionWares[i]).c_str() : "-");

    // Released during play: enabled at the next poll, the selection and its mode kept.
    handler.ResetMode();
    panel->UpdateWindow(); // the first poll may repeat what building the page did
    s->HouseReleased[9] = 1;
    // The release is picked up by the poll: the woodcutter's button is enabled with help text 10,
    // type 9 plus one, and the chosen house's marking mode is given to the handler again.
    panel->UpdateWindow();
    auto *woodcutter = At<G_ICON_SHADOW_BUTTON>(P::CODE_FIRST_HOUSE + woodcutterButton);
    EXPECT_FALSE(woodcutter->flags & GUI_ELEMENT::FLAG_DISABLED);
    EXPECT_EQ(woodcutter->helpText, 10);
    ExpectHandler(H::MODE_MARKING, 2, 0);
    EXPECT_EQ(At<G_ICON_SHADOW_BUTTON>(P::CODE_FIRST_HOUSE + 4)->value, 1u);
    // Nothing changed: nothing is done again.
    handler.ResetMode();
    panel->UpdateWindow();
    ExpectHandler(H::MODE_NORMAL);

    // Off the construction page the handler's road reset leaves the page alone.
    panel->SetNewMode(P::PAGE_UNIT, soldier);
    // Not on the construction page, so this changes neither the panel's object, still the soldier,
    // nor the handler.
    panel->ResetConstruction();
    EXPECT_EQ(panel->objectId, soldier);
    ExpectHandler(H::MODE_NORMAL);
}

TEST_F(SidePanel, EveryLockedHouseTypeSaysWhetherThisEditionReleasesIt) {
    // The types this edition never releases, against those that come later in the campaign.
    const std::set<u8> never = {1, 2, 3, 4, 5, 10, 12, 15, 17};
    L_STATISTIC_STRUCT *s = lpSTATISTIC->GetPtr(0);
    // Every house type unreleased, so all 25 buttons are disabled.
    memset(s->HouseReleased, 0, sizeof s->HouseReleased);
    panel->SetNewMode(P::PAGE_CONSTRUCTION, 0);
    std::set<u8> types;
    for (u32 i = 0; i < 25; i++) {
        const u8 type = G_MULTI_WINDOW_HOUSE_PERIOD[i];
        types.insert(type);
        const auto *button = At<G_ICON_SHADOW_BUTTON>(P::CODE_FIRST_HOUSE + i);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->flags & GUI_ELEMENT::FLAG_DISABLED) << int(type);
        EXPECT_EQ(button->helpText, never.count(type) ? 249 : 248) << int(type);
    }
    // 25 distinct types over 25 buttons: no type has two buttons.
    EXPECT_EQ(types.size(), 25u) << "every house type has its button";
}

// ---- Economy and statistics ----

TEST_F(SidePanel, EconomyPagesHaveTheirSlidersAndADragSendsOneCommand) {
    // Both players get a different value for house 15 and ware 5, so the slider shows which
    // player's table it reads.
    L_ECONOMY &economy = GLOBAL_GAME_DATA.Player[0].Economy;
    economy.Value[15][5] = 2;
    GLOBAL_GAME_DATA.Player[1].Economy.Value[15][5] = 4;
    // Slider counts for the four economy pages in order; the loop checks all six slots, filled or
    // empty.
    const u32 sliders[4] = {2, 4, 2, 3};
    for (u8 p = 0; p < 4; p++) {
        panel->SetNewMode(static_cast<u8>(P::PAGE_ECONOMY + p), 0);
        for (u32 i = 0; i < 6; i++)
            EXPECT_EQ(panel->pageElements[P::PE_SLIDER + i] != nullptr, i < sliders[p]) << int(p) << " " << i;
        for (u32 i = 0; i < 4; i++)
            EXPECT_EQ(At<GUI_ELEMENT>(P::PE_ECONOMY_TAB + i)->helpText, 283 + 10 + 2 * i);
        EXPECT_STREQ(At<GUI_TEXT_VIEW>(P::PE_WARE_INFO)->text, G_MISC_GetString(283 + 11 + 2 * p));
    }

    // The coal page: the second slider is the gold smelter's (type 15) share of coal.
    panel->SetNewMode(P::PAGE_ECONOMY + 1, 0);
    auto *slider = At<G_SLIDE_CONTROL>(P::PE_SLIDER + 1);
    EXPECT_EQ(slider->amount, 2u);
    EXPECT_EQ(slider->maxAmount, 5u);
    EXPECT_EQ(slider->helpText, 16);
    // Registers the knob's sprite, so the slider has a knob of known size to grab.
    resources.Add(131, 16, 14, 9); // the knob
    const SYS_RECT r = slider->GetScreenArea();
    const s16 knob = static_cast<s16>(r.left + slider->CalcButtonXPosition()),
              y = static_cast<s16>(r.bottom - 10);
    const s16 right = static_cast<s16>(r.right - 10);
    // Over the knob, pressed on it, moved right in steps of 12 pixels while held, and released at
    // 10 pixels from the right end.
    Step(*desktop, {knob, y, false, false, 0});
    Step(*desktop, {knob, y, true, false, 0});
    for (s16 x = knob; x < right; x = static_cast<s16>(x + 12))
        Step(*desktop, {x, y, true, false, 0});
    Step(*desktop, {right, y, true, false, 0});
    EXPECT_TRUE(Take().empty()) << "nothing is sent while the knob is held";
    // Two releases: a command is sent only once the knob is let go.
    Step(*desktop, {right, y, false, false, 0});
    Step(*desktop, {right, y, false, false, 0});
    // One command, kind 27, for house 15, ware 5 and value 5, the end of the range.
    EXPECT_EQ(Take(), (std::vector<Cmd>{{0, 27, 15, 5, 5}}));
    // The table changes only when the command runs.
    EXPECT_EQ(economy.Value[15][5], 2);

    // Another player's panel shows that player's table.
    panel->SetNewPlayer(1);
    panel->SetNewMode(P::PAGE_ECONOMY + 1, 0);
    EXPECT_EQ(At<G_SLIDE_CONTROL>(P::PE_SLIDER + 1)->amount, 4u);
}

// Released types show their own sprite and name; unreleased ones show sprite 40 and text 248 for
// houses, 272 for units, even with a count.
TEST_F(SidePanel, StatisticsGreyOutTypesNotReleasedWhateverTheirCount) {
    // Sprites 40, 314 and 150 are registered so the views' sprites can be compared: 314 is 300
    // plus house type 14 and 150 is 140 plus unit type 10.
    resources.Add(40, 4, 4, 9);
    resources.Add(300 + 14, 4, 4, 10);
    resources.Add(140 + 10, 4, 4, 11);
    L_STATISTIC_STRUCT *s = lpSTATISTIC->GetPtr(0);
    s->HouseReleased[9] = 0;
    s->Houses[9] = 4;
    s->Houses[14] = 3;
    s->UnitReleased[10] = 1;
    s->Units[10] = 6;
    // Unit type 1 has a count but is not released, so it is drawn grey with no remap.
    s->Units[1] = 2; // not released
    panel->SetNewMode(P::PAGE_STATISTIC, 0);
    auto *quarry = At<G_ICON_WARE_VIEW>(P::PE_STAT_HOUSE);         // type 14, first entry
    auto *woodcutter = At<G_ICON_WARE_VIEW>(P::PE_STAT_HOUSE + 1); // type 9
    auto *unit10 = At<G_ICON_WARE_VIEW>(P::PE_STAT_UNIT);          // type 10
    auto *unit1 = At<G_ICON_WARE_VIEW>(P::PE_STAT_UNIT + 1);       // type 1
    EXPECT_EQ(quarry->amount, 3u);
    EXPECT_EQ(quarry->sprite, resources.gui.GetBob(314));
    EXPECT_EQ(quarry->textId, 15);
    EXPECT_EQ(woodcutter->sprite, resources.gui.GetBob(40));
    EXPECT_EQ(woodcutter->textId, 248);
    EXPECT_EQ(woodcutter->amount, 0u);
    EXPECT_EQ(unit10->amount, 6u);
    EXPECT_EQ(unit10->sprite, resources.gui.GetBob(150));
    EXPECT_EQ(unit10->textId, 80);
    EXPECT_EQ(unit1->sprite, resources.gui.GetBob(40));
    EXPECT_EQ(unit1->remap, nullptr);
    EXPECT_EQ(unit1->textId, 272);
    // The house column starts at x 9; the unit entry checked sits at x 155 (189 - 34) and y 76 (44
    // + 32).
    EXPECT_EQ(quarry->area.left, 9);
    EXPECT_EQ(unit1->area.left, 189 - 34);
    EXPECT_EQ(unit1->area.top, 44 + 32);

    // The counts are polled: a change shows at the next frame, a unit's as a house's.
    panel->UpdateWindow();
    s->Houses[14] = 5;
    panel->UpdateWindow();
    EXPECT_EQ(quarry->amount, 5u);
    s->Units[10] = 7;
    panel->UpdateWindow();
    EXPECT_EQ(unit10->amount, 7u);
    // Taking back a house type's release greys it out at the next poll, whatever its count.
    s->HouseReleased[14] = 0;
    s->Houses[14] = 6;
    panel->UpdateWindow();
    EXPECT_EQ(quarry->sprite, resources.gui.GetBob(40));
    EXPECT_EQ(quarry->textId, 248);
}

// ---- Load and save pages ----

class SlotNames : public SidePanel {
  protected:
    std::string folder, savedStorage;
    void SetUp() override {
        SidePanel::SetUp();
        savedStorage = QorvanFile::StoragePath;
        folder = TestTmpDir() + "/";
        QorvanFile::SetStoragePath(folder.c_str());
    }
    void TearDown() override {
        QorvanFile::SetStoragePath(savedStorage.c_str());
        SidePanel::TearDown();
    }
    // An empty string when the slot has no button or no text.
    std::string SlotText(u32 slot) const {
        const auto *button = At<G_TEXT_REMAP_BUTTON>(P::PE_SLOT + slot);
        return button && button->text ? button->text : "";
    }
    // Writes the bytes as they are, so a test can place a file of any size or content in the
    // storage folder.
    void WriteFile(const char *name, const std::string &bytes) {
        FILE *f = fopen((folder + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
};

TEST_F(SlotNames, WithoutAFileTheSlotsHaveTheirDefaultNames) {
    // Without a file slots 0 to 8 show text 202 and slot 9 text 203; each load slot sends its own
    // id.
    panel->SetNewMode(P::PAGE_LOAD, 0);
    for (u32 i = 0; i < 10; i++) {
        EXPECT_EQ(SlotText(i), G_MISC_GetString(i == 9 ? 203 : 202)) << i;
        EXPECT_EQ(At<GUI_ELEMENT>(P::PE_SLOT + i)->commandId, P::ID_LOAD_SLOT + i);
    }
    panel->SetNewMode(P::PAGE_SAVE, 0);
    // The save page has nine slots; slot 9 stays empty.
    for (u32 i = 0; i < 9; i++)
        EXPECT_EQ(At<GUI_ELEMENT>(P::PE_SLOT + i)->commandId, P::ID_SAVE_SLOT + i);
    EXPECT_EQ(panel->pageElements[P::PE_SLOT + 9], nullptr) << "the autosave slot is never written by hand";
}

TEST_F(SlotNames, ASaveNamesItsSlotByMissionAndTimeAndALoadBringsItBack) {
    GLOBAL_GAME_DATA.MissionNumber = 5;
    // 40200 ticks at 36000 an hour and 600 a minute make 1 hour and 7 minutes, so the name reads
    // "1:07".
    GLOBAL_GAME_DATA.Tick = 40200;
    panel->SetNewMode(P::PAGE_SAVE, 0);
    EXPECT_EQ(panel->AccessCommand(P::ID_SAVE_SLOT + 3, 1, 0), 1u);
    EXPECT_EQ(panel->page, 0);
    const std::vector<u8> file = TestReadBytes(folder + "saves.dat");
    // Ten names of 120 bytes each; slot 3's starts at byte 360 and slot 9's at byte 1080.
    ASSERT_EQ(file.size(), 1200u);
    EXPECT_STREQ(reinterpret_cast<const char *>(file.data()) + 3 * 120, "Mission 5  1:07");
    EXPECT_STREQ(reinterpret_cast<const char *>(file.data()) + 9 * 120, G_MISC_GetString(203));
    EXPECT_FALSE(TestReadBytes(folder + "game003.sav").empty());
    // The temporary names file no longer exists once the save is done.
    EXPECT_TRUE(TestReadBytes(folder + "saves.dat.tmp").empty());
    panel->SetNewMode(P::PAGE_LOAD, 0);
    EXPECT_EQ(SlotText(3), "Mission 5  1:07");
    EXPECT_EQ(SlotText(2), G_MISC_GetString(202));

    // The tick is changed before the load, so finding 40200 again shows the world came from the
    // file.
    GLOBAL_GAME_DATA.Tick = 99;
    EXPECT_EQ(panel->AccessCommand(P::ID_LOAD_SLOT + 3, 1, 0), 1u);
    EXPECT_EQ(panel->page, 0);
    EXPECT_EQ(GLOBAL_GAME_DATA.Tick, 40200u);
}

TEST_F(SlotNames, AFailedSaveKeepsTheSlotsName) {
    panel->SetNewMode(P::PAGE_SAVE, 0);
    const std::string missing = folder + "gone/";
    // The storage path now names a folder that does not exist, so the save fails.
    QorvanFile::SetStoragePath(missing.c_str());
    panel->AccessCommand(P::ID_SAVE_SLOT + 1, 1, 0);
    EXPECT_EQ(panel->page, 0);
    // The slot keeps the default name after the failed save, and nothing was written to the folder
    // that does exist.
    EXPECT_STREQ(panel->saveNames.Name[1], G_MISC_GetString(202));
    QorvanFile::SetStoragePath(folder.c_str());
    EXPECT_TRUE(TestReadBytes(folder + "saves.dat").empty());
}

TEST_F(SlotNames, ANetworkGameKeepsItsNamesApart) {
    // A single-player names file is in place; a network game must neither read nor overwrite it.
    WriteFile("saves.dat", std::string(1200, '\0').replace(0, 6, "single"));
    GLOBAL_GAME_DATA.GameMode = GLOBAL_GAME_MODE_NETWORK;
    GLOBAL_GAME_DATA.MissionNumber = 2;
    // 2 hours and 30 minutes of ticks, shown as "2:30".
    GLOBAL_GAME_DATA.Tick = 36000 * 2 + 600 * 30;
    panel->SetNewMode(P::PAGE_SAVE, 0);
    // Slot 0 shows the default name, not "single", since the network game reads its own names
    // file, which does not exist yet.
    EXPECT_EQ(std::string(panel->saveNames.Name[0]), G_MISC_GetString(202));
    panel->AccessCommand(P::ID_SAVE_SLOT, 1, 0);
    EXPECT_FALSE(TestReadBytes(folder + "gamem000.sav").empty());
    const std::vector<u8> network = TestReadBytes(folder + "savesm.dat");
    ASSERT_EQ(network.size(), 1200u);
    EXPECT_STREQ(reinterpret_cast<const char *>(network.data()), "Network game 2  2:30");
    const std::vector<u8> single = TestReadBytes(folder + "saves.dat");
    EXPECT_STREQ(reinterpret_cast<const char *>(single.data()), "single");

    // Back in a mission the load page reads the single-player file again and finds "single".
    GLOBAL_GAME_DATA.GameMode = GLOBAL_GAME_MODE_MISSION;
    panel->SetNewMode(P::PAGE_LOAD, 0);
    EXPECT_EQ(SlotText(0), "single");
}

// Each slot takes at most 119 characters of its 120 bytes, a short file leaves the remaining slots
// empty, and bytes past 1200 are ignored.
TEST_F(SlotNames, FilesWithoutTerminatorsShortOrLongAreReadSafely) {
    struct Case {
        std::string bytes;
        std::vector<std::string> names;
    };
    const std::string a119(119, 'A');
    const std::vector<Case> cases = {
        {std::string(1200, 'A'), std::vector<std::string>(10, a119)},
        {std::string(130, 'B'),
         {std::string(119, 'B'), std::string(10, 'B'), "", "", "", "", "", "", "", ""}},
        {std::string(3000, 'C'), std::vector<std::string>(10, std::string(119, 'C'))},
        {"", std::vector<std::string>(10, "")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes.size()) + " bytes");
        WriteFile("saves.dat", c.bytes);
        panel->SetNewMode(P::PAGE_LOAD, 0);
        for (u32 i = 0; i < 10; i++)
            EXPECT_EQ(SlotText(i), c.names[i]) << i;
    }
}

TEST_F(SlotNames, ASlotNameTextThatIsNoFormatOfThreeNumbersGivesThemPlain) {
    TEXT_LIB texts;
    // Text 205 does not take three numbers, so the save writes the mission and the time as plain
    // text, "5 1:07".
    ASSERT_TRUE(MkTexts_Build({{202, "free"}, {203, "auto"}, {205, "Mission %s %d"}}, texts));
    TEXT_LIB *saved = lpNAME_LIBRARY;
    lpNAME_LIBRARY = &texts;
    GLOBAL_GAME_DATA.MissionNumber = 5;
    GLOBAL_GAME_DATA.Tick = 40200;
    panel->SetNewMode(P::PAGE_SAVE, 0);
    panel->AccessCommand(P::ID_SAVE_SLOT + 8, 1, 0);
    EXPECT_STREQ(panel->saveNames.Name[8], "5 1:07");
    EXPECT_STREQ(panel->saveNames.Name[0], "free");
    lpNAME_LIBRARY = saved;
}

} // namespace
