// The house and unit pages of the side panel over a small world of two players, on records
// the tests fabricate: the page each builds, what the per-frame polling refreshes, rebuilds
// or leaves for page 0, the commands their buttons queue (taken out of the command pool),
// and the checks on what a save could hold (indices, selections, unit types, recipes).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "base/gui/GUI_BOB_VIEW.h"
#include "base/gui/GUI_TEXT_VIEW.h"
#include "common/FixtureWorld.h"
#include "ui/GAME_HANDLER.h"
#include "ui/G_GAME_LINKS.h"
#include "ui/G_ICON_GROUP_BUTTON.h"
#include "ui/G_ICON_REMAP_BUTTON.h"
#include "ui/G_ICON_SHADOW_BUTTON.h"
#include "ui/G_ICON_WARE_VIEW.h"
#include "ui/G_MULTI_WINDOW.h"
#include "ui/G_REMAP_PERCENT_BAR.h"
#include "ui/G_TEXT_REMAP_BUTTON.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_STOCK.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_GROUP.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WORLD_HOOKS.h"

namespace {

// Short alias for the side panel class; page ids, element slots and command ids are all read
// through it.
typedef G_MULTI_WINDOW P;

// House type numbers the tests build. They index L_HOUSE_DESCRIPTION, and the demolish page shows
// their sprite at 300 plus the type.
const u8 ARMOURER = 10, STOREHOUSE = 11, SCHOOL = 13, WOODCUTTER = 9, BARRACKS = 21;
// Unit types given to AddUnit. They also index the unit names and the unit sprites at 520 plus the
// type.
const u8 MILITIA = 14, BOWMAN = 17, SERF = 0;

// A command cut down to its player, its kind and its first two parameters, the only ones the
// buttons under test fill. EXPECT_EQ compares whole vectors of these.
struct Cmd {
    u8 player, kind;
    u32 p0, p1;
    bool operator==(const Cmd &o) const {
        return player == o.player && kind == o.kind && p0 == o.p0 && p1 == o.p1;
    }
};
// Lets gtest print a Cmd when a vector comparison fails, with the u8 fields shown as numbers
// rather than characters.
std::ostream &operator<<(std::ostream &out, const Cmd &c) {
    return out << "{" << int(c.player) << ", " << int(c.kind) << ", " << c.p0 << ", " << c.p1 << "}";
}

// The commands the panel queued since the last call, taken out of the pool.
std::vector<Cmd> Take() {
    std::vector<Cmd> out;
    // Copies the pool's first Count entries in queue order.
    for (u32 i = 0; i < lpCOMMANDPOOL->Count; i++) {
        const L_COMMAND_POOL_COMMANDO &c = lpCOMMANDPOOL->Main[i];
        out.push_back({c.Player, c.Kind, c.Param[0], c.Param[1]});
    }
    // Setting Count to 0 empties the queue, so each call sees only what was queued after the
    // previous one. SetUp's call drops whatever building the world queued.
    lpCOMMANDPOOL->Count = 0;
    return out;
}

// The player's language as the game layer tells it.
u8 language = 0;

// Two players on a flat fabricated world, a side panel added to a desktop, and the globals the
// panel reads pointed at the fixture's objects.
class HouseUnitPages : public ::testing::Test {
  protected:
    // Created in SetUp after the sprites and reset last in TearDown, after the desktop that holds
    // the panel.
    std::unique_ptr<FixtureWorld> world;
    // Interface resources over the game's text table. SetUp fills their sprite slots before any
    // page is built.
    UiResources resources{MkTexts_Table(MKTEXT_GAME)};
    KitDisplay display;
    std::unique_ptr<UiDesktop> desktop;
    P *panel = nullptr;
    // Reached by the panel through lpGAME_HANDLER, which SetUp points at this member and TearDown
    // clears.
    GAME_HANDLER handler;
    // The militia of player 0 made in SetUp; the default subject of the unit pages.
    u16 soldier = 0xFFFF;

    void SetUp() override {
        // A sprite in every slot the pages use, so that "no sprite" is told from a sprite.
        for (u32 slot : {22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 34, 35, 36, 37, 38, 39, 40, 41, 42})
            resources.Add(slot, 10, 10, static_cast<u8>(slot));
        // For each of 35 unit types: a 10 by 10 sprite at 140 + t and a 20 by 40 one at 520 + t,
        // each coloured t + 1. The school's training button and queue use the first set; portraits
        // and the choice icons use the second.
        for (u32 t = 0; t < 35; t++) {
            resources.Add(140 + t, 10, 10, static_cast<u8>(t + 1));
            resources.Add(520 + t, 20, 40, static_cast<u8>(t + 1));
        }
        // 27 ware sprites from 350. The store buttons show 350 + ware, and the recipe lines show
        // 350 + input.
        for (u32 w = 0; w < 27; w++)
            resources.Add(350 + w, 10, 10, static_cast<u8>(w + 1));
        // 29 house sprites from 300.
        for (u32 h = 0; h < 29; h++)
            resources.Add(300 + h, 20, 20, static_cast<u8>(h + 1));
        // 48 rows of 60 dots: an open, flat map with two players.
        world = std::make_unique<FixtureWorld>(std::vector<std::string>(48, std::string(60, '.')), 2);
        // A fatal failure here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(world->Ok()) << world->Error();
        // Reset before each test, because the keys test changes this global and the links lambda
        // reads it.
        language = 0;
        G_GAME_LINKS links = {};
        // A captureless lambda reading the file-level global, so a test can change the language
        // between page builds.
        links.Language = []() -> u8 { return language; };
        G_GAME_LINKS_Set(&links);
        lpGAME_HANDLER = &handler;
        // The panel area below is handed to Construct as SYS_RECT::Assign takes it.
        desktop = std::make_unique<UiDesktop>(200, 648);
        // The panel is never deleted here; TearDown only resets the desktop it was added to.
        panel = new P();
        SYS_RECT area;
        area.Assign(0, 200, 200, 448);
        panel->Construct(area, 0);
        ASSERT_TRUE(desktop->AddWindow(panel));
        // The global the game code uses to reach the side panel. It is cleared in TearDown after
        // the desktop goes.
        lpMULTIWINDOW = panel;
        // AddUnit gives 0xFFFF when the unit could not be placed.
        soldier = lpUNITPOOL->AddUnit(MILITIA, 0, 30, 30);
        ASSERT_NE(soldier, 0xFFFF);
        // Drops the commands queued while the world and the soldier were set up.
        Take();
    }
    // Teardown order: first the desktop with the panel, then the globals that point at the panel
    // and the handler, and last the world the pages read.
    void TearDown() override {
        desktop.reset();
        lpMULTIWINDOW = nullptr;
        lpGAME_HANDLER = nullptr;
        G_GAME_LINKS_Set(nullptr);
        world.reset();
    }

    // The element in the panel's slot, cast without a check, so the caller must name the element's
    // real class. A null slot means the page has no such element.
    template <class E> E *At(u32 slot) const { return static_cast<E *>(panel->pageElements[slot]); }
    // A house of the type for the player, finished or a site, somewhere free.
    u16 House(u8 type, u8 player = 0, bool finished = true) {
        // Tries spots 6 tiles apart (y 10, 16 … 40; x 6, 12 … 54) and returns the first one the
        // pool accepts. Both Add calls give 0xFFFF where a house does not fit.
        for (u8 y = 10; y < 44; y += 6)
            for (u8 x = 6; x < 56; x += 6) {
                const u16 h = finished ? lpHOUSEPOOL->AddFinishedHouse(x, y, type, player)
                                       : lpHOUSEPOOL->AddHouse(x, y, type, player);
                if (h != 0xFFFF)
                    return h;
            }
        // A non-fatal failure: the test goes on with 0xFFFF as the index.
        ADD_FAILURE() << "no room for a house of type " << int(type);
        return 0xFFFF;
    }
    L_HOUSE *H(u16 index) const { return lpHOUSEPOOL->GetPtr(index); }
    L_UNIT_GROUP *Group(u16 unit) const {
        // A soldier's group, found through the index kept in the unit's SOLDIER_GROUP word.
        return lpUNITGROUPPOOL->GetPtr(lpUNITPOOL->GetPtr(unit)->TypeU16(L_UNIT::SOLDIER_GROUP));
    }
    // The element of the page with the command id, null none.
    GUI_ELEMENT *ById(u16 id) const {
        // Walks the panel's whole element list; the first element with the id wins.
        for (SYS_LIST_NODE *n = panel->elements.first; n; n = n->next)
            if (static_cast<GUI_ELEMENT *>(n->data)->commandId == id)
                return static_cast<GUI_ELEMENT *>(n->data);
        return nullptr;
    }
    // Whether a text view of the page shows the text.
    bool Shows(const char *text) const {
        for (SYS_LIST_NODE *n = panel->elements.first; n; n = n->next) {
            // dynamic_cast keeps only text views; other elements are skipped.
            auto *view = dynamic_cast<GUI_TEXT_VIEW *>(static_cast<GUI_ELEMENT *>(n->data));
            // Compares contents, not pointers. A null text on either side never matches.
            if (view && view->text && text && strcmp(view->text, text) == 0)
                return true;
        }
        return false;
    }
    bool Enabled(u32 slot) const {
        const GUI_ELEMENT *e = panel->pageElements[slot];
        // Off when the slot is empty or its element carries FLAG_DISABLED.
        return e && !(e->flags & GUI_ELEMENT::FLAG_DISABLED);
    }
    // The same pointer the pages assign, so sprites are compared by identity.
    GFX_BOB *Icon(u16 n) { return resources.gui.GetBob(n); }
};

// ---- House pages ----

TEST_F(HouseUnitPages, AHouseFinishingWhileShownRebuildsThePage) {
    // An unfinished site of player 0, in the first free spot.
    const u16 site = House(WOODCUTTER, 0, false);
    panel->SetNewMode(P::PAGE_HOUSE, site);
    EXPECT_TRUE(Shows(G_MISC_GetString(230)));
    EXPECT_EQ(At<GUI_ELEMENT>(P::PE_DELIVERIES), nullptr);
    ASSERT_NE(At<G_REMAP_PERCENT_BAR>(P::PE_HIT_POINTS), nullptr);
    // The condition bar's maximum comes from the type's MaxHitPoints in the description table.
    EXPECT_EQ(At<G_REMAP_PERCENT_BAR>(P::PE_HIT_POINTS)->maximum,
              s32(L_HOUSE_DESCRIPTION[WOODCUTTER].MaxHitPoints));
    // The first poll records the watch value, which is 0 for a site with nothing delivered.
    panel->UpdateWindow();
    EXPECT_EQ(panel->watchA, 0u);

    // Wares delivered to the site move the watch value; the page stays as it is.
    H(site)->SetModeU8(L_HOUSE::DELIVERED, 1);
    // The record changed, but the page keeps its site form and still has no deliveries button.
    panel->UpdateWindow();
    EXPECT_EQ(panel->page, P::PAGE_HOUSE);
    EXPECT_EQ(At<GUI_ELEMENT>(P::PE_DELIVERIES), nullptr);

    H(site)->FinishConstruction();
    // The finish is seen at the next poll, which rebuilds the page in place. It stays the house
    // page with watch value 1, the site text is gone, and the finished house's buttons appear.
    panel->UpdateWindow();
    EXPECT_EQ(panel->page, P::PAGE_HOUSE);
    EXPECT_EQ(panel->watchA, 1u);
    EXPECT_FALSE(Shows(G_MISC_GetString(230)));
    ASSERT_NE(At<G_ICON_REMAP_BUTTON>(P::PE_DELIVERIES), nullptr);
    ASSERT_NE(At<G_ICON_REMAP_BUTTON>(P::PE_REPAIR), nullptr);
    // The woodcutter takes nothing in: no deliveries to refuse. Its log is its output.
    EXPECT_FALSE(Enabled(P::PE_DELIVERIES));
    ASSERT_NE(At<G_ICON_WARE_VIEW>(P::PE_OUTPUT), nullptr);
    EXPECT_EQ(At<G_ICON_WARE_VIEW>(P::PE_OUTPUT)->textId, 40);
    EXPECT_EQ(At<G_ICON_WARE_VIEW>(P::PE_INPUT), nullptr);
    EXPECT_TRUE(Shows("Produces(*1):"));

    // Its worker, its produce, its repair flag and its condition follow the record.
    EXPECT_EQ(At<GUI_BOB_VIEW>(P::PE_WORKER)->remap, display.Gui(0)) << "the worker is not there yet";
    EXPECT_EQ(At<GUI_BOB_VIEW>(P::PE_WORKER)->helpText, 70 + 1);
    // Four fields change at once and one poll shows them all: the worker in player 0's remap,
    // output 3, repair sprite 38 and condition 7.
    H(site)->SetModeU8(L_HOUSE::WORKER_PRESENT, 1);
    H(site)->SetModeU8(L_HOUSE::OUTPUT_STOCK, 3);
    H(site)->SetModeU8(L_HOUSE::REPAIR, 1);
    H(site)->HitPoints = 7;
    panel->UpdateWindow();
    EXPECT_EQ(At<GUI_BOB_VIEW>(P::PE_WORKER)->remap, lpDISPLAY->PlayerRemap[0]);
    EXPECT_EQ(At<G_ICON_WARE_VIEW>(P::PE_OUTPUT)->amount, 3u);
    EXPECT_EQ(At<G_ICON_REMAP_BUTTON>(P::PE_REPAIR)->sprite, Icon(38));
    EXPECT_EQ(At<G_REMAP_PERCENT_BAR>(P::PE_HIT_POINTS)->value, 7);
}

TEST_F(HouseUnitPages, EachFieldOfAFinishedHouseShowsAtTheNextPollOnItsOwn) {
    const u16 armourer = House(ARMOURER);
    // Precondition for the deliveries button being on. An input entry of 255 means none, as the
    // workshop test also relies on.
    ASSERT_NE(L_HOUSE_DESCRIPTION[ARMOURER].InputWare[0], 255) << "it takes wares in";
    L_HOUSE *h = H(armourer);
    h->SetModeU8(L_HOUSE::DELIVERIES_ACCEPTED, 1);
    panel->SetNewMode(P::PAGE_HOUSE, armourer);
    panel->UpdateWindow();
    auto *deliveries = At<G_ICON_REMAP_BUTTON>(P::PE_DELIVERIES);
    auto *condition = At<G_REMAP_PERCENT_BAR>(P::PE_HIT_POINTS);
    ASSERT_NE(deliveries, nullptr);
    ASSERT_NE(condition, nullptr);
    EXPECT_TRUE(Enabled(P::PE_DELIVERIES));
    // Sprite 36 while deliveries are accepted, 37 while they are refused.
    EXPECT_EQ(deliveries->sprite, Icon(36)) << "deliveries taken";

    // Each case changes one field and checks only its own element after one poll. The cases run in
    // order, each from the state the previous one left.
    const struct {
        const char *what;
        std::function<void()> change;
        std::function<bool()> shown;
    } cases[] = {
        {"deliveries refused", [&] { h->SetModeU8(L_HOUSE::DELIVERIES_ACCEPTED, 0); },
         [&] { return deliveries->sprite == Icon(37); }},
        {"deliveries taken again", [&] { h->SetModeU8(L_HOUSE::DELIVERIES_ACCEPTED, 1); },
         [&] { return deliveries->sprite == Icon(36); }},
        {"a hit point lost", [&] { h->HitPoints = static_cast<u16>(h->HitPoints - 1); },
         [&] { return condition->value == h->HitPoints; }},
    };
    for (const auto &c : cases) {
        c.change();
        panel->UpdateWindow();
        EXPECT_TRUE(c.shown()) << c.what;
        // None of the changes moves the panel off the house page.
        EXPECT_EQ(panel->page, P::PAGE_HOUSE) << c.what;
    }
}

TEST_F(HouseUnitPages, AStorehouseWaresMarkFlipsAtTheNextPollAfterItsCommandRan) {
    const u16 store = House(STOREHOUSE);
    L_STOCK *stock = H(store)->GetPtrToStock();
    ASSERT_NE(stock, nullptr);
    // Ware 3 accepted and ware 4 not; the other bits of the two OutOrder words are left as they
    // were.
    stock->OutOrder[3] |= L_STOCK::ACCEPTS;
    stock->OutOrder[4] &= static_cast<u16>(~L_STOCK::ACCEPTS);
    stock->Amount[3] = 12;
    panel->SetNewMode(P::PAGE_HOUSE, store);
    // Each store button sits in slot PE_STORE_WARE + ware and sends ID_STORE_WARE + ware.
    auto *ware3 = At<G_ICON_SHADOW_BUTTON>(P::PE_STORE_WARE + 3);
    ASSERT_NE(ware3, nullptr);
    EXPECT_EQ(ware3->commandId, P::ID_STORE_WARE + 3);
    EXPECT_EQ(ware3->style, 3);
    EXPECT_EQ(ware3->helpText, 43);
    EXPECT_EQ(ware3->sprite, Icon(353));
    EXPECT_EQ(ware3->amount, 12);
    // stockBlock is 0 for a ware with ACCEPTS set and 1 for ware 4, which lacks it.
    EXPECT_EQ(ware3->stockBlock, 0u);
    EXPECT_EQ(At<G_ICON_SHADOW_BUTTON>(P::PE_STORE_WARE + 4)->stockBlock, 1u);
    // The 27th ware button, index 26, has its top at 131 + 43 * 5 = 346.
    EXPECT_EQ(At<GUI_ELEMENT>(P::PE_STORE_WARE + 26)->area.top, 131 + 43 * 5);

    // The click returns 1 and only queues L_COMMAND_STOCK_ACCEPT for (store, 3); the stock itself
    // is untouched until the command runs.
    EXPECT_EQ(panel->AccessCommand(P::ID_STORE_WARE + 3, GUI_ELEMENT::EVENT_LEFT_CLICK, 0), 1u);
    const std::vector<Cmd> sent = Take();
    EXPECT_EQ(sent, (std::vector<Cmd>{{0, L_COMMAND_STOCK_ACCEPT, store, 3}}));
    panel->UpdateWindow();
    EXPECT_EQ(ware3->stockBlock, 0u) << "nothing changed before the command ran";
    // Runs the taken commands as the pool would at the next tick, with the two unused parameters
    // zero. This clears ACCEPTS on ware 3.
    for (const Cmd &c : sent) {
        L_COMMAND_POOL_COMMANDO record{c.player, c.kind, {c.p0, c.p1, 0, 0}};
        lpCOMMANDPOOL->ExecuteCommand(record);
    }
    panel->UpdateWindow();
    EXPECT_EQ(ware3->stockBlock, 1u);
    // One more piece of ware 3 shows as 13 at the next poll.
    stock->AddWareToStock(3);
    panel->UpdateWindow();
    EXPECT_EQ(ware3->amount, 13);
}

TEST_F(HouseUnitPages, BarracksArrowsStopAtTheFirstAndLastSoldierAndTheSavedChoiceIsClamped) {
    const u16 barracks = House(BARRACKS);
    L_HOUSE *h = H(barracks);
    struct Case {
        u8 saved, shown;
        bool previous, next;
    };
    // Saved choices 14, 18 and 22 are shown as they are. 0 is raised to 14 and 200 lowered to 22.
    // Previous is off at 14 and next is off at 22.
    for (const Case &c : {Case{14, 14, false, true}, Case{18, 18, true, true}, Case{22, 22, true, false},
                          Case{0, 14, false, true}, Case{200, 22, true, false}}) {
        SCOPED_TRACE(int(c.saved));
        GLOBAL_GAME_DATA.BarracksPage = c.saved;
        panel->SetNewMode(P::PAGE_HOUSE, barracks);
        EXPECT_EQ(panel->selection, c.shown);
        EXPECT_EQ(Enabled(P::PE_PREVIOUS), c.previous);
        EXPECT_EQ(Enabled(P::PE_NEXT), c.next);
        EXPECT_STREQ(At<GUI_TEXT_VIEW>(P::PE_CHOICE_NAME)->text, G_MISC_GetUnitName(c.shown));
        // Three icons: the soldier before, the chosen one and the one after. At an end the missing
        // neighbour's icon is null.
        EXPECT_EQ(At<GUI_BOB_VIEW>(P::PE_CHOICE_ICON)->bob, c.previous ? Icon(520 + c.shown - 1) : nullptr);
        EXPECT_EQ(At<GUI_BOB_VIEW>(P::PE_CHOICE_ICON + 1)->bob, Icon(520 + c.shown));
        EXPECT_EQ(At<GUI_BOB_VIEW>(P::PE_CHOICE_ICON + 2)->bob, c.next ? Icon(520 + c.shown + 1) : nullptr);
    }

    // The wares the chosen soldier needs are marked; with them and a recruit it can be trained.
    GLOBAL_GAME_DATA.BarracksPage = 15;
    panel->SetNewMode(P::PAGE_HOUSE, barracks);
    // With no wares and no recruits, the train action is off.
    EXPECT_FALSE(Enabled(P::PE_CHOICE_ACTION));
    // The necessity row is the soldier type minus 14. Its entries are weapon wares from 16, with
    // 255 empty. Each needed ware is stored as 2 at BARRACKS_WARES + ware - 16, so ware 16 lands
    // at offset 0.
    for (u8 ware : L_HOUSE_WEAPON_UNIT_NECESSITY[15 - 14])
        if (ware != 255)
            h->SetTypeU8(L_HOUSE::BARRACKS_WARES + ware - 16, 2);
    h->SetTypeU16(L_HOUSE::RECRUITS, 3);
    panel->UpdateWindow();
    EXPECT_TRUE(Enabled(P::PE_CHOICE_ACTION));
    EXPECT_EQ(At<G_ICON_WARE_VIEW>(P::PE_RECRUITS)->amount, 3u);
    EXPECT_EQ(At<G_ICON_WARE_VIEW>(P::PE_RECRUITS)->choice, 1u);
    // The 11 armament views cover wares 16 to 26. Only the soldier's needed wares get choice 1 and
    // amount 2; help text is 56 + i for all of them.
    for (u32 i = 0; i < 11; i++) {
        bool needed = false;
        for (u8 ware : L_HOUSE_WEAPON_UNIT_NECESSITY[15 - 14])
            needed = needed || ware == 16 + i;
        const auto *view = At<G_ICON_WARE_VIEW>(P::PE_ARMAMENT + i);
        EXPECT_EQ(view->choice, needed ? 1u : 0u) << i;
        EXPECT_EQ(view->amount, needed ? 2u : 0u) << i;
        EXPECT_EQ(view->helpText, 56 + i);
    }
    // The next soldier moves the marks and the game object's choice with it.
    panel->AccessCommand(P::ID_BARRACKS_NEXT, GUI_ELEMENT::EVENT_LEFT_CLICK, 0);
    // Next moves the saved choice in GLOBAL_GAME_DATA to 16 as well as moving the marks.
    EXPECT_EQ(GLOBAL_GAME_DATA.BarracksPage, 16);
    for (u32 i = 0; i < 11; i++) {
        bool needed = false;
        for (u8 ware : L_HOUSE_WEAPON_UNIT_NECESSITY[16 - 14])
            needed = needed || ware == 16 + i;
        EXPECT_EQ(At<G_ICON_WARE_VIEW>(P::PE_ARMAMENT + i)->choice, needed ? 1u : 0u) << i;
    }
    // Train queues L_COMMAND_TRAIN_UNIT for the barracks with the chosen type, 16.
    panel->AccessCommand(P::ID_BARRACKS_TRAIN, GUI_ELEMENT::EVENT_LEFT_CLICK, 0);
    EXPECT_EQ(Take(), (std::vector<Cmd>{{0, L_COMMAND_TRAIN_UNIT, barracks, 16}}));
}

TEST_F(HouseUnitPages, TheSchoolShowsItsChoiceQueueAndProgressOnlyWhileTraining) {
    const u16 school = House(SCHOOL);
    L_HOUSE *h = H(school);
    struct Case {
        u8 saved, shown;
        bool previous, next;
    };
    // The saved value indexes G_MULTI_WINDOW_SCHOOL_UNIT_PERIOD. Choices 0 to 12 are shown as they
    // are, and 99 is clamped to 12.
    for (const Case &c : {Case{0, 0, false, true}, Case{5, 5, true, true}, Case{12, 12, true, false},
                          Case{99, 12, true, false}}) {
        SCOPED_TRACE(int(c.saved));
        GLOBAL_GAME_DATA.SchoolPage = c.saved;
        panel->SetNewMode(P::PAGE_HOUSE, school);
        EXPECT_EQ(panel->selection, c.shown);
        EXPECT_EQ(Enabled(P::PE_PREVIOUS), c.previous);
        EXPECT_EQ(Enabled(P::PE_NEXT), c.next);
        const u8 type = G_MULTI_WINDOW_SCHOOL_UNIT_PERIOD[c.shown];
        EXPECT_STREQ(At<GUI_TEXT_VIEW>(P::PE_CHOICE_NAME)->text, G_MISC_GetUnitName(type));
        EXPECT_EQ(At<GUI_BOB_VIEW>(P::PE_CHOICE_ICON + 1)->bob, Icon(520 + type));
        EXPECT_EQ(At<GUI_BOB_VIEW>(P::PE_CHOICE_ICON + 2)->bob == nullptr, !c.next);
    }

    GLOBAL_GAME_DATA.SchoolPage = 3;
    // Not training, with timer 5: the bar shows 0 of 15 and the button has sprite 40 with help
    // 225.
    h->SetTypeU8(L_HOUSE::SCHOOL_TRAINING, 0);
    h->SetModeU16(L_HOUSE::TIMER, 5);
    panel->SetNewMode(P::PAGE_HOUSE, school);
    auto *progress = At<G_REMAP_PERCENT_BAR>(P::PE_PROGRESS);
    auto *training = At<G_ICON_REMAP_BUTTON>(P::PE_TRAINING);
    ASSERT_NE(progress, nullptr);
    ASSERT_NE(training, nullptr);
    EXPECT_EQ(progress->maximum, 15);
    EXPECT_EQ(progress->value, 0);
    EXPECT_EQ(training->sprite, Icon(40));
    EXPECT_EQ(training->helpText, 225);

    // Training a baker (type 6): 15 - timer; the button shows the unit in training.
    h->SetTypeU8(L_HOUSE::SCHOOL_TRAINING, 1);
    h->SetTypeU8(L_HOUSE::SCHOOL_TYPE, 6);
    h->Mode = 4;
    panel->UpdateWindow();
    // 15 - 5 = 10, with the sprite at 140 + 6.
    EXPECT_EQ(progress->value, 10);
    EXPECT_EQ(training->sprite, Icon(140 + 6));
    h->SetModeU16(L_HOUSE::TIMER, 4);
    // 15 - 4 = 11.
    panel->UpdateWindow();
    EXPECT_EQ(progress->value, 11) << "the timer moves the watch value while the school works";
    // A unit type from a damaged save shows nothing.
    h->SetTypeU8(L_HOUSE::SCHOOL_TYPE, 200);
    panel->UpdateWindow();
    EXPECT_EQ(training->sprite, nullptr);

    // The queue: empty entries and types that do not exist show no sprite and no help.
    const u8 queue[5] = {5, 255, 200, 34, 35};
    for (u32 i = 0; i < 5; i++)
        h->SetTypeU8(L_HOUSE::SCHOOL_QUEUE + i, queue[i]);
    panel->UpdateWindow();
    const struct {
        GFX_BOB *sprite;
        u16 help;
    } expected[5] = {{Icon(145), 75}, {nullptr, 0}, {nullptr, 0}, {Icon(174), 104}, {nullptr, 0}};
    for (u32 i = 0; i < 5; i++) {
        const auto *button = At<G_ICON_SHADOW_BUTTON>(P::PE_QUEUE + i);
        EXPECT_EQ(button->sprite, expected[i].sprite) << i;
        EXPECT_EQ(button->helpText, expected[i].help) << i;
        EXPECT_EQ(button->commandId, P::ID_SCHOOL_QUEUE + i);
    }
    // Adding to a queue without room is off; with room it is on.
    EXPECT_TRUE(Enabled(P::PE_CHOICE_ACTION));
    // With entries 1 and 4 filled, every entry holds something other than 255 (type 200 included),
    // and the add action goes off.
    h->SetTypeU8(L_HOUSE::SCHOOL_QUEUE + 1, 4);
    h->SetTypeU8(L_HOUSE::SCHOOL_QUEUE + 4, 4);
    panel->UpdateWindow();
    EXPECT_FALSE(Enabled(P::PE_CHOICE_ACTION));
}

TEST_F(HouseUnitPages, AWorkshopShowsItsOrdersAndTheRecipesOfItsWeapons) {
    const u16 armourer = House(ARMOURER);
    L_HOUSE *h = H(armourer);
    const L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[ARMOURER];
    // An order count of 7 for the first output and 2 pieces in the second input's stock.
    h->SetTypeU8(L_HOUSE::WEAPON_ORDERS, 7);
    h->SetModeU8(L_HOUSE::INPUT_STOCK + 1, 2);
    panel->SetNewMode(P::PAGE_HOUSE, armourer);
    // Its inputs and outputs, the counters with their buttons.
    for (u32 i = 0; i < 4; i++) {
        // An input view exists only where the input entry is not 255, and an order counter only
        // where the output entry is not 255.
        EXPECT_EQ(At<GUI_ELEMENT>(P::PE_INPUT + i) != nullptr, d.InputWare[i] != 255) << i;
        EXPECT_EQ(At<GUI_ELEMENT>(P::PE_ORDER_COUNT + i) != nullptr, d.OutputWare[i] != 255) << i;
    }
    EXPECT_EQ(At<G_ICON_WARE_VIEW>(P::PE_INPUT + 1)->amount, 2u);
    EXPECT_STREQ(At<GUI_TEXT_VIEW>(P::PE_ORDER_COUNT)->text, "7");
    EXPECT_STREQ(At<GUI_TEXT_VIEW>(P::PE_ORDER_COUNT + 1)->text, "0");
    ASSERT_NE(ById(P::ID_ORDER_LESS + 1), nullptr);
    ASSERT_NE(ById(P::ID_ORDER_MORE + 1), nullptr);
    // This expectation relies on the armourer's third output entry being empty.
    EXPECT_EQ(ById(P::ID_ORDER_MORE + 2), nullptr);
    // The more button sits 46 pixels right of the less button.
    EXPECT_EQ(ById(P::ID_ORDER_MORE)->area.left, ById(P::ID_ORDER_LESS)->area.left + 46);
    h->SetTypeU8(L_HOUSE::WEAPON_ORDERS + 1, 12);
    panel->UpdateWindow();
    EXPECT_STREQ(At<GUI_TEXT_VIEW>(P::PE_ORDER_COUNT + 1)->text, "12");
    // A right click on more queues the up-by-ten order command, with output index 1.
    panel->AccessCommand(P::ID_ORDER_MORE + 1, GUI_ELEMENT::EVENT_RIGHT_CLICK, 0);
    EXPECT_EQ(Take(), (std::vector<Cmd>{{0, L_COMMAND_WARE_ORDER_UP_TEN, armourer, 1}}));

    // One sprite per piece of each input a weapon takes, on the line of its name.
    auto recipeSprites = [&](u8 input) {
        // Counts the bob views on the page that show ware sprite 350 + input.
        u32 n = 0;
        for (SYS_LIST_NODE *node = panel->elements.first; node; node = node->next) {
            auto *view = dynamic_cast<GUI_BOB_VIEW *>(static_cast<GUI_ELEMENT *>(node->data));
            n += view && view->bob == Icon(350 + input) ? 1 : 0;
        }
        return n;
    };
    auto expectedPieces = [&](u8 input) {
        // Only outputs 16 to 26 (weapons) have recipes. Row weapon - 16 of
        // L_HOUSE_WEAPON_NECESSITY holds three (input, pieces) pairs, and the pieces of this input
        // are summed. A weapon needing 2 of input 5 expects two views of sprite 355.
        u32 n = 0;
        for (u32 i = 0; i < 4; i++)
            if (d.OutputWare[i] >= 16 && d.OutputWare[i] <= 26)
                for (u32 k = 0; k < 3; k++)
                    if (L_HOUSE_WEAPON_NECESSITY[d.OutputWare[i] - 16][k][0] == input)
                        n += L_HOUSE_WEAPON_NECESSITY[d.OutputWare[i] - 16][k][1];
        return n;
    };
    u32 pieces = 0;
    for (u8 input = 0; input < 27; input++) {
        EXPECT_EQ(recipeSprites(input), expectedPieces(input)) << int(input);
        pieces += expectedPieces(input);
    }
    // Keeps the loop from passing trivially on an armourer with no recipes.
    EXPECT_GT(pieces, 0u);
    EXPECT_TRUE(Shows(G_MISC_GetWareName(d.OutputWare[0])));

    // A definition that gives the workshop an ordinary ware gets its order row, but no
    // recipe: the recipes exist for the weapons only.
    L_HOUSE_DESCRIPTION_STRUCT &edited = L_HOUSE_DESCRIPTION[ARMOURER];
    const L_HOUSE_DESCRIPTION_STRUCT kept = edited;
    // Ware 3 is below 16, so it is not a weapon.
    edited.OutputWare[1] = 3;
    panel->SetNewMode(P::PAGE_HOUSE, armourer);
    EXPECT_NE(At<GUI_ELEMENT>(P::PE_ORDER_COUNT + 1), nullptr);
    EXPECT_FALSE(Shows(G_MISC_GetWareName(3)));
    EXPECT_TRUE(Shows(G_MISC_GetWareName(d.OutputWare[0])));
    edited = kept;
}

TEST_F(HouseUnitPages, TheDemolishConfirmationNamesTheHouseAndAsksOnce) {
    const u16 store = House(STOREHOUSE);
    panel->SetNewMode(P::PAGE_DEMOLISH, store);
    // The page shows the house's name, text 232, a yes button and a cancel with access key 13.
    EXPECT_TRUE(Shows(G_MISC_GetHouseName(STOREHOUSE)));
    EXPECT_TRUE(Shows(G_MISC_GetString(232)));
    ASSERT_NE(ById(P::ID_DEMOLISH_YES), nullptr);
    const GUI_ELEMENT *cancel = ById(P::ID_CANCEL);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->accessKey, 13u);
    EXPECT_EQ(At<GUI_BOB_VIEW>(P::PE_HOUSE_ICON)->bob, Icon(300 + STOREHOUSE));
    EXPECT_EQ(At<GUI_ELEMENT>(P::PE_WORKER), nullptr) << "the storehouse has no worker";
    // A poll keeps the demolish page.
    panel->UpdateWindow();
    EXPECT_EQ(panel->page, P::PAGE_DEMOLISH);
    // Yes queues L_COMMAND_DESTROY_HOUSE with parameter 0 and returns the panel to
    // PAGE_CONSTRUCTION.
    panel->AccessCommand(P::ID_DEMOLISH_YES, GUI_ELEMENT::EVENT_LEFT_CLICK, 0);
    EXPECT_EQ(Take(), (std::vector<Cmd>{{0, L_COMMAND_DESTROY_HOUSE, store, 0}}));
    EXPECT_EQ(panel->page, P::PAGE_CONSTRUCTION);
}

TEST_F(HouseUnitPages, AHouseGoneChangingHandsOrNotThePlayersSendsThePageToZero) {
    // Removed after a poll, handed to player 1 after a poll, player 1's from the start, or index
    // 60000 beyond the pool: on both pages, each ends on PAGE_MAIN at the next poll.
    enum How { REMOVED, TAKEN, RIVALS, BEYOND_THE_POOL };
    for (u8 page : {P::PAGE_HOUSE, P::PAGE_DEMOLISH})
        for (How how : {REMOVED, TAKEN, RIVALS, BEYOND_THE_POOL}) {
            SCOPED_TRACE(std::to_string(how) + " on page " + std::to_string(page));
            u16 house = how == BEYOND_THE_POOL ? 60000 : House(WOODCUTTER, how == RIVALS ? 1 : 0);
            panel->SetNewMode(page, house);
            // For the first two ways, a poll first shows that the page held before the change.
            if (how == REMOVED || how == TAKEN) {
                panel->UpdateWindow();
                EXPECT_EQ(panel->page, page);
                if (how == REMOVED)
                    lpHOUSEPOOL->RemoveHouse(house);
                else
                    H(house)->Player = 1;
            }
            panel->UpdateWindow();
            EXPECT_EQ(panel->page, P::PAGE_MAIN);
        }
}

// ---- Unit pages ----

TEST_F(HouseUnitPages, AMeleeGroupFightingIsBeyondOrdersARangedGroupNever) {
    const u16 bowman = lpUNITPOOL->AddUnit(BOWMAN, 0, 40, 30);
    ASSERT_NE(bowman, 0xFFFF);
    const u32 buttons[11] = {P::PE_UNIT_WALK,        P::PE_UNIT_STOP,       P::PE_UNIT_ATTACK,
                             P::PE_UNIT_TURN_LEFT,   P::PE_UNIT_BERSERK,    P::PE_UNIT_TURN_RIGHT,
                             P::PE_UNIT_FEWER_LINES, P::PE_UNIT_MORE_LINES, P::PE_UNIT_HALVE,
                             P::PE_UNIT_LINK,        P::PE_UNIT_FOOD};
    struct Case {
        u16 unit;
        u8 soldierClass, command;
        u16 count;
        bool others, berserk, halve;
    };
    // Class 0 idle has all orders on and halve only from 2 members. Melee classes 0 and 3 in
    // battle, or class 0 berserk, have everything off. Class 1 sending has berserk off. Class 2,
    // the bowman, keeps its orders in battle and berserk, never gets berserk, and gets halve from
    // 2 members.
    const Case cases[] = {
        {soldier, 0, L_UNIT_GROUP_IDLE, 1, true, true, false},
        {soldier, 0, L_UNIT_GROUP_IDLE, 2, true, true, true},
        {soldier, 0, L_UNIT_GROUP_BATTLE, 2, false, false, false},
        {soldier, 0, L_UNIT_GROUP_BERSERK, 2, false, false, false},
        {soldier, 1, L_UNIT_GROUP_SEND, 3, true, false, true},
        {soldier, 3, L_UNIT_GROUP_BATTLE, 3, false, false, false},
        {bowman, 2, L_UNIT_GROUP_BATTLE, 1, true, false, false},
        {bowman, 2, L_UNIT_GROUP_BERSERK, 4, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.unit) + " class " + std::to_string(c.soldierClass) + " command " +
                     std::to_string(c.command) + " members " + std::to_string(c.count));
        panel->SetNewMode(P::PAGE_UNIT, c.unit);
        L_UNIT_GROUP *g = Group(c.unit);
        // The group is copied and put back after each case, so no case leaks into the next or into
        // later tests.
        const L_UNIT_GROUP kept = *g;
        g->SoldierClass = c.soldierClass;
        g->Command = c.command;
        g->Count = c.count;
        panel->UpdateWindow();
        for (u32 slot : buttons) {
            const bool expected = slot == P::PE_UNIT_BERSERK ? c.berserk
                                  : slot == P::PE_UNIT_HALVE ? c.halve
                                                             : c.others;
            EXPECT_EQ(Enabled(slot), expected) << slot;
        }
        // The group icon shows the member count.
        EXPECT_EQ(At<G_ICON_GROUP_BUTTON>(P::PE_GROUP_ICON)->amount, c.count);
        *g = kept;
    }

    // A soldier whose group word names no group of the player: nobody to order.
    const u16 rival = lpUNITPOOL->AddUnit(MILITIA, 1, 40, 40);
    ASSERT_NE(rival, 0xFFFF);
    panel->SetNewMode(P::PAGE_UNIT, soldier);
    L_UNIT *u = lpUNITPOOL->GetPtr(soldier);
    const u16 group = u->TypeU16(L_UNIT::SOLDIER_GROUP);
    // An empty word, 4000, and the rival's group: with each, every button is off and the group
    // icon shows 0.
    for (u16 word : {u16(0xFFFF), u16(4000), lpUNITPOOL->GetPtr(rival)->TypeU16(L_UNIT::SOLDIER_GROUP)}) {
        u->SetTypeU16(L_UNIT::SOLDIER_GROUP, word);
        u->Food++; // the watch value moves
        panel->UpdateWindow();
        for (u32 slot : buttons)
            EXPECT_FALSE(Enabled(slot)) << word << " " << slot;
        EXPECT_EQ(At<G_ICON_GROUP_BUTTON>(P::PE_GROUP_ICON)->amount, 0);
    }
    // Puts the soldier's own group word back.
    u->SetTypeU16(L_UNIT::SOLDIER_GROUP, group);
}

TEST_F(HouseUnitPages, TheSoldierPagesKeysFollowTheLanguage) {
    struct Case {
        u8 language;
        u32 walk, halve, link;
    };
    // Walk, halve and link keys change with the language, and languages 1 and 3 share one set.
    // Stop and attack keep theirs, and food has none.
    for (const Case &c : {Case{0, 40, 55, 48}, Case{1, 55, 48, 58}, Case{3, 55, 48, 58}}) {
        SCOPED_TRACE(int(c.language));
        language = c.language;
        // The page is built anew after each language change.
        panel->SetNewMode(P::PAGE_UNIT, soldier);
        EXPECT_EQ(At<GUI_ELEMENT>(P::PE_UNIT_WALK)->accessKey, c.walk);
        EXPECT_EQ(At<GUI_ELEMENT>(P::PE_UNIT_HALVE)->accessKey, c.halve);
        EXPECT_EQ(At<GUI_ELEMENT>(P::PE_UNIT_LINK)->accessKey, c.link);
        EXPECT_EQ(At<GUI_ELEMENT>(P::PE_UNIT_STOP)->accessKey, 44u);
        EXPECT_EQ(At<GUI_ELEMENT>(P::PE_UNIT_ATTACK)->accessKey, 37u);
        EXPECT_EQ(At<GUI_ELEMENT>(P::PE_UNIT_FOOD)->accessKey, GUI_ELEMENT::NoAccessKey);
    }
    // The page's layout: the rows of the group buttons and the last, lower row.
    EXPECT_EQ(At<GUI_ELEMENT>(P::PE_UNIT_TURN_RIGHT)->area.left, 128);
    EXPECT_EQ(At<GUI_ELEMENT>(P::PE_UNIT_TURN_RIGHT)->area.top, 261);
    EXPECT_EQ(At<GUI_ELEMENT>(P::PE_UNIT_FOOD)->area.left, 126);
    EXPECT_EQ(At<GUI_ELEMENT>(P::PE_UNIT_FOOD)->area.bottom - At<GUI_ELEMENT>(P::PE_UNIT_FOOD)->area.top, 30);
    // Walk opens the walk target page with its prompt; its cancel returns.
    panel->AccessCommand(P::ID_UNIT_WALK, GUI_ELEMENT::EVENT_ACCESS_KEY, 0);
    EXPECT_EQ(panel->page, P::PAGE_WALK);
    EXPECT_TRUE(Shows(G_MISC_GetString(268)));
    EXPECT_EQ(ById(P::ID_UNIT_CANCEL_TARGET)->accessKey, 13u);
    EXPECT_EQ(At<GUI_ELEMENT>(P::PE_UNIT_WALK), nullptr);
    // Cancel goes back to PAGE_UNIT.
    panel->AccessCommand(P::ID_UNIT_CANCEL_TARGET, GUI_ELEMENT::EVENT_LEFT_CLICK, 0);
    EXPECT_EQ(panel->page, P::PAGE_UNIT);
}

TEST_F(HouseUnitPages, APersonShowsItsDescriptionAndFoodAndNoGroupButtons) {
    const u16 serf = lpUNITPOOL->AddUnit(SERF, 0, 20, 20);
    ASSERT_NE(serf, 0xFFFF);
    lpUNITPOOL->GetPtr(serf)->Food = 120;
    // Food 120 on a bar whose maximum is 250. A person has no group buttons, and GetChoosedGroup
    // gives 0xFFFF.
    panel->SetNewMode(P::PAGE_UNIT, serf);
    EXPECT_STREQ(At<GUI_TEXT_VIEW>(P::PE_UNIT_NAME)->text, G_MISC_GetUnitName(SERF));
    // Sprite 520 + SERF, in player 0's remap.
    EXPECT_EQ(At<GUI_BOB_VIEW>(P::PE_UNIT_PORTRAIT)->bob, Icon(520));
    EXPECT_EQ(At<GUI_BOB_VIEW>(P::PE_UNIT_PORTRAIT)->remap, lpDISPLAY->PlayerRemap[0]);
    EXPECT_TRUE(Shows(G_MISC_GetString(100)));
    EXPECT_EQ(At<G_REMAP_PERCENT_BAR>(P::PE_FOOD)->maximum, 250);
    EXPECT_EQ(At<G_REMAP_PERCENT_BAR>(P::PE_FOOD)->value, 120);
    EXPECT_EQ(At<GUI_ELEMENT>(P::PE_UNIT_WALK), nullptr);
    EXPECT_EQ(panel->GetChoosedGroup(), 0xFFFF);
    lpUNITPOOL->GetPtr(serf)->Food = 60;
    panel->UpdateWindow();
    EXPECT_EQ(At<G_REMAP_PERCENT_BAR>(P::PE_FOOD)->value, 60);
}

TEST_F(HouseUnitPages, AUnitGoneInsideDyingOrNotThePlayersSendsThePageToZero) {
    struct Case {
        const char *what;
        u8 command;  // set on the unit, 255 leaves it
        bool remove; // the unit is removed
        bool rival;  // the unit shown is the rival's
        bool stays;  // the page stays
    };
    // Walking and fighting keep the page. At a door, dying, inside a house, removed, or the
    // rival's: each goes to PAGE_MAIN, on all three unit pages.
    const Case cases[] = {
        {"walking", L_UNIT_COMMAND_GOING, false, false, true},
        {"fighting", L_UNIT_COMMAND_FIGHTING, false, false, true},
        {"at a house door", L_UNIT_COMMAND_HOUSE_DOOR, false, false, false},
        {"dying", L_UNIT_COMMAND_DYING, false, false, false},
        {"waiting in a house", L_UNIT_COMMAND_IN_HOUSE, false, false, false},
        {"staying in a house", L_UNIT_COMMAND_STAYING, false, false, false},
        {"removed", 255, true, false, false},
        {"the rival's", 255, false, true, false},
    };
    for (u8 page : {P::PAGE_UNIT, P::PAGE_WALK, P::PAGE_ATTACK})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + " on page " + std::to_string(page));
            // A fresh serf for each case at 20, 20, belonging to player 1 for the rival's case.
            const u16 unit = lpUNITPOOL->AddUnit(SERF, c.rival ? 1 : 0, 20, 20);
            ASSERT_NE(unit, 0xFFFF);
            panel->SetNewMode(page, unit);
            panel->UpdateWindow();
            // Only for the player's own unit is the page checked to hold after the first poll.
            if (!c.rival) {
                EXPECT_EQ(panel->page, page);
            }
            L_UNIT *u = lpUNITPOOL->GetPtr(unit);
            // The unit's command is kept so it can be put back before the unit is removed at the
            // end of the case.
            const u8 command = u->Command;
            u16 removed = unit;
            if (c.command != 255)
                u->Command = c.command;
            if (c.remove)
                lpUNITPOOL->RemoveUnit(removed);
            panel->UpdateWindow();
            EXPECT_EQ(panel->page, c.stays ? page : u8(P::PAGE_MAIN));
            // Each serf a case made is removed, so the cases do not pile serfs on the tile.
            if (!c.remove) {
                u->Command = command;
                lpUNITPOOL->RemoveUnit(removed);
            }
        }
    // An index beyond the pool.
    panel->SetNewMode(P::PAGE_UNIT, 60000);
    panel->UpdateWindow();
    EXPECT_EQ(panel->page, P::PAGE_MAIN);
}

} // namespace
