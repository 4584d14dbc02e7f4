// The map mouse handler on the screen of kit mission 0: the commands it queues for the local
// player, the refusals, the direct walk and its pointers.
#include <gtest/gtest.h>

#include "GameScreen.h"
#include "base/BOB_RESOURCE.h"
#include "base/SYS_MOUSE.h"
#include "display/X_DISPLAY_SOURCE.h"
#include "display/X_LAYOUT.h"
#include "display/X_MAPOVERVIEW.h"
#include "ui/GAME_HANDLER.h"
#include "ui/G_MAP.h"
#include "ui/G_MULTI_WINDOW.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MAPCURSOR.h"
#include "world/L_MARKING_POOL.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_POOL.h"

namespace {

typedef GameScreen::Command Cmd;
typedef GAME_HANDLER H;

// Each test runs once per layout: the parameter goes to Start as its high-resolution flag, and the
// instantiation at the end names the two runs Low and High.
class GameHandler : public ::testing::TestWithParam<bool> {
  protected:
    // The screen of the running game; its destructor calls Stop, so every global it replaced is
    // put back after each test.
    GameScreen s;
    // The handler that Start built. The fixture only points at it and never deletes it.
    GAME_HANDLER *h = nullptr;
    // The top-left tile of the map view, taken from the overview's cursor. Find and Flatten work
    // relative to it, so it must be read again after any SetCamera.
    s32 camX = 0, camY = 0;

    // Start must succeed before anything else runs; on failure its reason is printed. Flattening
    // the view sets every height to 0, which makes TileCentre's flat arithmetic land on the tile
    // it names. Draining the queue and clearing the sound and speech logs leaves each test seeing
    // only what it causes.
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(s.Start(0, GetParam(), why)) << why;
        h = lpGAME_HANDLER;
        camX = lpMAPOVERVIEW->CursorX;
        camY = lpMAPOVERVIEW->CursorY;
        // The flattened rectangle reaches two tiles past the view on each side and three below it.
        GameScreen::Flatten(camX - 2, camY - 2, camX + MAP_DISPLAY_WIDTH + 2, camY + MAP_DISPLAY_HEIGHT + 3);
        GameScreen::TakeCommands();
        s.sounds.clear();
        s.speech.clear();
    }
    // The pointer over screen point p, the map cursor following it (as the desktop's hover
    // event does).
    void At(lPoint p) {
        // A frame with only a position advances the clock by 20 ms and works the desktop with no
        // button down. Updating the map then moves the map cursor under the new pointer.
        s.Input({p.x, p.y});
        lpGMAP->Update(lpMouse);
    }
    // Points at the flat centre of the tile, which is correct only while its height is 0.
    void Over(u8 x, u8 y) { At(s.TileCentre(x, y)); }
    // A left click: press, then release.
    u32 Click() {
        // Only the press's result is returned; the release only ends the click. The two arguments
        // are the left and the right button, as the right clicks in these tests show.
        const u32 result = h->AccessMouseButtons(1, 0);
        h->AccessMouseButtons(0, 0);
        return result;
    }
    // The first tile of the view, row by row, that passes the test.
    template <typename F> bool Find(u8 &x, u8 &y, F test) {
        // Scans row by row and leaves a border of two tiles inside the view, so FreeTile's left
        // and right neighbours are always in view. The first tile that passes wins and the scan
        // stops there, which matters when the test itself has effects (the house search below adds
        // a house at each tile it tries). With camY 10 the rows run from 12 to camY +
        // MAP_DISPLAY_HEIGHT - 3.
        for (s32 ty = camY + 2; ty < camY + MAP_DISPLAY_HEIGHT - 2; ty++)
            for (s32 tx = camX + 2; tx < camX + MAP_DISPLAY_WIDTH - 2; tx++)
                if (test(static_cast<u8>(tx), static_cast<u8>(ty))) {
                    x = static_cast<u8>(tx);
                    y = static_cast<u8>(ty);
                    return true;
                }
        return false;
    }
    // A tile counts as free when bit 0 of its flags is set (the bit the walk test clears for an
    // unwalkable tile), it holds no unit (0xFFFF), it is no building, and its left and right
    // neighbours hold no unit either. A second Soldier therefore never lands beside the first.
    bool FreeTile(u8 &x, u8 &y) {
        return Find(x, y, [](u8 tx, u8 ty) {
            const L_MAPPOS *t = lpMAP->GetMapPos(tx, ty);
            return (t->Flags & 1) && t->Unit == 0xFFFF && !t->IsBuilding() &&
                   lpMAP->GetMapPos(tx - 1, ty)->Unit == 0xFFFF &&
                   lpMAP->GetMapPos(tx + 1, ty)->Unit == 0xFFFF;
        });
    }
    // A new soldier of the type for the player on a free tile of the view, drawn once.
    u16 Soldier(u8 type, u8 player = 0) {
        u8 x = 0, y = 0;
        if (!FreeTile(x, y))
            return L_UNIT::NONE;
        const u16 u = lpUNITPOOL->AddUnit(type, player, x, y);
        s.Draw();
        return u;
    }
    // The unit's soldier group, which every group command carries as its first parameter.
    u16 GroupOf(u16 unit) { return lpUNITPOOL->GetPtr(unit)->TypeU16(L_UNIT::SOLDIER_GROUP); }
    // Bob n of the interface set; the pointer checks compare the mouse's pointer against it.
    GFX_BOB *Gui(u16 n) { return X_DISPLAY_WORLD.Gui->GetBob(n); }
};

// CanMark with kind 1 finds a tile that takes a street. Kind 1 is also what the queued command and
// GetMarking report.
TEST_P(GameHandler, MarkingsArePlacedAndTakenAwayButASiteOnlyPlaced) {
    u8 x = 0, y = 0;
    ASSERT_TRUE(Find(x, y, [](u8 tx, u8 ty) { return lpMARKINGPOOL->CanMark(0, 1, tx, ty, 0) != 0; }));
    h->InitMarkingMode(L_MAPPOS_MARKING_STREET, 0);
    Over(x, y);
    EXPECT_EQ(Click(), 0u);
    std::vector<Cmd> queued = GameScreen::TakeCommands();
    // The click only queues the command for player 0; the map stays unchanged until Execute runs
    // it.
    EXPECT_EQ(queued, (std::vector<Cmd>{{0, L_COMMAND_ADD_MARKING, {x, y, 1, 0}}}));
    EXPECT_EQ(h->Mode, H::MODE_MARKING) << "streets are laid one after another";
    GameScreen::Execute(queued);
    ASSERT_EQ(lpMAP->GetMapPos(x, y)->GetMarking(0), 1);
    // The pointer has not moved, so this click lands on the street just laid and asks for its
    // removal.
    Click();
    EXPECT_EQ(GameScreen::TakeCommands(), (std::vector<Cmd>{{0, L_COMMAND_REMOVE_MARKING, {x, y, 1, 0}}}));

    // A house site: placed, the mode back to normal; clicked again it is refused, not removed.
    // The town fills the small layout's view; the site goes on the open land north of it.
    s.SetCamera(camX, camY - 6);
    camX = lpMAPOVERVIEW->CursorX;
    camY = lpMAPOVERVIEW->CursorY;
    GameScreen::Flatten(camX - 2, camY - 2, camX + MAP_DISPLAY_WIDTH + 2, camY + MAP_DISPLAY_HEIGHT + 3);
    s.Draw();
    const u8 house = 0;
    u8 sx = 0, sy = 0;
    // Kind 2 with house type 0 finds a tile that takes that house's site.
    ASSERT_TRUE(Find(sx, sy, [&](u8 tx, u8 ty) { return lpMARKINGPOOL->CanMark(0, 2, tx, ty, house) != 0; }));
    h->InitMarkingMode(L_MAPPOS_MARKING_HOUSE, house);
    Over(sx, sy);
    Click();
    queued = GameScreen::TakeCommands();
    EXPECT_EQ(queued, (std::vector<Cmd>{{0, L_COMMAND_ADD_MARKING, {sx, sy, 2, house}}}));
    EXPECT_EQ(h->Mode, H::MODE_NORMAL);
    GameScreen::Execute(queued);
    ASSERT_EQ(lpMAP->GetMapPos(sx, sy)->GetMarking(0), 2);
    // Cleared so the refusal below is the only sound expected.
    s.sounds.clear();
    // The pointer is still on the placed site, so this second try of the same site is refused and
    // the mode stays.
    h->InitMarkingMode(L_MAPPOS_MARKING_HOUSE, house);
    Click();
    EXPECT_TRUE(GameScreen::TakeCommands().empty());
    EXPECT_EQ(s.sounds, std::vector<u16>{H::SOUND_REFUSED});
    EXPECT_EQ(h->Mode, H::MODE_MARKING);

    // The demolish tool takes the site; a right click leaves the marking mode.
    h->InitMarkingMode(0, 0);
    Click();
    EXPECT_EQ(GameScreen::TakeCommands(), (std::vector<Cmd>{{0, L_COMMAND_REMOVE_MARKING, {sx, sy, 0, 0}}}));
    // Page 9 is opened first so the test can check that the right click resets the panel to page
    // 0.
    lpMULTIWINDOW->SetNewMode(9, 0);
    h->AccessMouseButtons(0, 1);
    h->AccessMouseButtons(0, 0);
    EXPECT_EQ(h->Mode, H::MODE_NORMAL);
    EXPECT_EQ(lpMULTIWINDOW->page, 0);
}

// Soldier type 14 recurs below as the first value of every expected speech.
TEST_P(GameHandler, AWalkReleasedWithoutMovingGoesWithoutDirection) {
    const u16 soldier = Soldier(14);
    ASSERT_NE(soldier, L_UNIT::NONE);
    u8 x = 0, y = 0;
    ASSERT_TRUE(FreeTile(x, y));
    lpMULTIWINDOW->SetNewMode(4, soldier); // the walk page, as the panel's walk button opens it
    h->InitUnitMode(H::MODE_WALK, soldier);
    Over(x, y);
    // The press only starts the direct walk: the mouse is locked, the pointer shows no direction
    // yet, and nothing is queued until FinishGoing.
    EXPECT_EQ(h->AccessMouseButtons(1, 0), 0u);
    EXPECT_EQ(h->DirectWalking, 1u);
    EXPECT_EQ(lpMouse->locked, 1u);
    EXPECT_EQ(lpMouse->pointer, Gui(H::POINTER_GOING_NONE));
    EXPECT_TRUE(GameScreen::TakeCommands().empty());
    h->FinishGoing();
    // Direction 255 means none was chosen. Finishing also brings the soldier's speech of kind 1,
    // the normal mode, an unlocked mouse and the panel's page 3.
    EXPECT_EQ(GameScreen::TakeCommands(),
              (std::vector<Cmd>{{0, L_COMMAND_GROUP_SEND, {GroupOf(soldier), x, y, 255}}}));
    EXPECT_EQ(s.speech, (std::vector<GameScreen::Speech>{{14, 1}}));
    EXPECT_EQ(h->Mode, H::MODE_NORMAL);
    EXPECT_EQ(h->DirectWalking, 0u);
    EXPECT_EQ(lpMouse->locked, 0u);
    EXPECT_EQ(lpMULTIWINDOW->page, 3);

    // Over a tile no one can walk on the walk is refused and the mode stays.
    u8 bx = 0, by = 0;
    // A tile whose flag bit 0 is clear; the test calls it one no one can walk on.
    ASSERT_TRUE(Find(bx, by, [](u8 tx, u8 ty) { return !(lpMAP->GetMapPos(tx, ty)->Flags & 1); }));
    h->InitUnitMode(H::MODE_WALK, soldier);
    Over(bx, by);
    // A move with no button pressed is what refreshes the pointer for the tile under it.
    h->AccessMouseButtons(0, 0);
    EXPECT_EQ(lpMouse->pointer, Gui(H::POINTER_NOT_HERE));
    Click();
    EXPECT_EQ(h->DirectWalking, 0u);
    EXPECT_EQ(h->Mode, H::MODE_WALK);
    EXPECT_EQ(s.sounds, std::vector<u16>{H::SOUND_REFUSED});
    Over(x, y);
    h->AccessMouseButtons(0, 0);
    EXPECT_EQ(lpMouse->pointer, Gui(H::POINTER_WALK));
}

// Each case starts a fresh going, feeds its moves as the mouse's relative motion and checks the
// chosen direction. Directions run clockwise from 0 for up: 2 right, 4 down, 6 left, and the odd
// numbers are the diagonals between them (1 for 12 right and 12 up). Moves below 12 pixels on both
// axes leave 255. The later cases feed several moves and assert only the final direction.
TEST_P(GameHandler, TheDirectionNeedsTwelvePixelsAlongAnAxis) {
    struct Case {
        std::vector<std::pair<s32, s32>> moves;
        u8 direction;
    } cases[] = {
        {{{11, 0}}, 255},
        {{{-11, 11}}, 255},
        {{{12, 0}}, 2},
        {{{-12, 0}}, 6},
        {{{0, -12}}, 0},
        {{{0, 12}}, 4},
        {{{12, 12}}, 3},
        {{{-12, -12}}, 7},
        {{{12, -12}}, 1},
        {{{-12, 12}}, 5},
        // A chosen direction counts from 12 pixels along its axes again.
        {{{6, 0}, {6, 0}}, 2},
        {{{12, 0}, {1, 0}}, 2},
        {{{30, 0}, {-1, 0}}, 255},
        {{{12, 0}, {-12, 0}}, 255},
        {{{12, 0}, {0, 12}}, 3},
        {{{-12, 0}, {-11, 5}, {0, -19}}, 7},
    };
    for (const Case &c : cases) {
        h->StartGoing();
        for (const auto &m : c.moves) {
            lpMouse->moveX = m.first;
            lpMouse->moveY = m.second;
            h->AccessGoing();
        }
        EXPECT_EQ(h->Direction, c.direction)
            << c.moves.size() << " " << c.moves[0].first << "," << c.moves[0].second;
        // The pointer for direction d is bob POINTER_GOING + d, and 255 shows POINTER_GOING_NONE.
        EXPECT_EQ(lpMouse->pointer,
                  Gui(c.direction == 255 ? H::POINTER_GOING_NONE : H::POINTER_GOING + c.direction));
        // Ends the handler after each case; the next case's StartGoing begins again from nothing.
        h->Destruct();
        EXPECT_EQ(lpMouse->locked, 0u) << "the handler's end lets the mouse go";
    }
}

// Types 14 and 15 count as one soldier class here and type 17 does not. Each unit comes from
// Soldier, so all three stand on separate free tiles.
TEST_P(GameHandler, LinkingTakesOnlyAGroupOfTheSameSoldierClass) {
    const u16 own = Soldier(14), archer = Soldier(17), other = Soldier(15);
    ASSERT_NE(own, L_UNIT::NONE);
    ASSERT_NE(archer, L_UNIT::NONE);
    ASSERT_NE(other, L_UNIT::NONE);

    lpMULTIWINDOW->SetNewMode(5, own); // the link page, as the panel's link button opens it
    h->InitUnitMode(H::MODE_LINK, own);
    At(s.UnitPoint(archer));
    h->AccessMouseButtons(0, 0);
    EXPECT_EQ(lpMouse->pointer, Gui(H::POINTER_NO_LINK));
    Click();
    EXPECT_TRUE(GameScreen::TakeCommands().empty());
    EXPECT_EQ(s.sounds, std::vector<u16>{H::SOUND_REFUSED});
    EXPECT_EQ(h->Mode, H::MODE_LINK);

    At(s.UnitPoint(other));
    h->AccessMouseButtons(0, 0);
    EXPECT_EQ(lpMouse->pointer, Gui(H::POINTER_LINK));
    Click();
    // The bind command takes the handler's own group first and the pointed group second.
    EXPECT_EQ(GameScreen::TakeCommands(),
              (std::vector<Cmd>{{0, L_COMMAND_GROUP_BIND, {GroupOf(own), GroupOf(other), 0, 0}}}));
    EXPECT_EQ(s.speech, (std::vector<GameScreen::Speech>{{14, 8}}));
    EXPECT_EQ(h->Mode, H::MODE_NORMAL);
}

// The enemy belongs to player 1; both units are type 14.
TEST_P(GameHandler, ARightClickSendsThePanelsGroupAndItsDragEndsInAWalk) {
    const u16 soldier = Soldier(14), enemy = Soldier(14, 1);
    ASSERT_NE(soldier, L_UNIT::NONE);
    ASSERT_NE(enemy, L_UNIT::NONE);
    u8 x = 0, y = 0;
    ASSERT_TRUE(FreeTile(x, y));
    Over(x, y);
    // Without a unit page nothing happens.
    h->AccessMouseButtons(0, 1);
    h->AccessMouseButtons(0, 0);
    EXPECT_EQ(h->DirectWalking, 0u);
    EXPECT_TRUE(s.sounds.empty());

    lpMULTIWINDOW->SetNewMode(3, soldier);
    s.speech.clear(); // the soldier's answer to being chosen
    // Page 3 holds the soldier, so the right press itself starts the direct walk.
    h->AccessMouseButtons(0, 1);
    EXPECT_EQ(h->Mode, H::MODE_ATTACK) << "kept as the game has it: the drag runs in the attack mode";
    EXPECT_EQ(h->DirectWalking, 1u);
    lpMouse->moveX = 0;
    // 15 pixels down gives direction 4, which the send command carries as its fourth parameter.
    lpMouse->moveY = 15;
    h->AccessGoing();
    h->FinishGoing();
    EXPECT_EQ(GameScreen::TakeCommands(),
              (std::vector<Cmd>{{0, L_COMMAND_GROUP_SEND, {GroupOf(soldier), x, y, 4}}}));

    // On an enemy the group attacks; from the minimap it walks at once.
    h->AccessMouseButtons(0, 0);
    At(s.UnitPoint(enemy));
    // The map cursor is read because the attack command carries the cursor's tile, not the enemy
    // unit's own fields.
    const u8 ex = static_cast<u8>(lpMAPCURSOR->x), ey = static_cast<u8>(lpMAPCURSOR->y);
    h->AccessMouseButtons(0, 1);
    h->AccessMouseButtons(0, 0);
    EXPECT_EQ(GameScreen::TakeCommands(),
              (std::vector<Cmd>{{0, L_COMMAND_GROUP_ATTACK, {GroupOf(soldier), ex, ey, 0}}}));
    // The minimap path sends at once with no direction (255) and returns 1.
    EXPECT_EQ(h->CheckForDirectSend(x, y, 1), 1u);
    EXPECT_EQ(GameScreen::TakeCommands(),
              (std::vector<Cmd>{{0, L_COMMAND_GROUP_SEND, {GroupOf(soldier), x, y, 255}}}));
    // Speech kind 1 comes with each walk and kind 2 with the attack.
    EXPECT_EQ(s.speech, (std::vector<GameScreen::Speech>{{14, 1}, {14, 2}, {14, 1}}));
}

TEST_P(GameHandler, TheAttackModeTakesOnlyAnEnemyUnitOrHouse) {
    const u16 soldier = Soldier(14), enemy = Soldier(14, 1), friendly = Soldier(15);
    ASSERT_NE(soldier, L_UNIT::NONE);
    ASSERT_NE(enemy, L_UNIT::NONE);
    ASSERT_NE(friendly, L_UNIT::NONE);
    // An enemy house somewhere in the view.
    u16 house = 0xFFFF;
    u8 hx = 0, hy = 0;
    ASSERT_TRUE(Find(hx, hy, [&](u8 tx, u8 ty) {
        house = lpHOUSEPOOL->AddFinishedHouse(tx, ty, 0, 1);
        return house != 0xFFFF;
    }));
    s.Draw();
    s32 ex = 0, ey = 0;
    lpHOUSEPOOL->GetPtr(house)->Definition().GetEntrancePosition(hx, hy, ex, ey);
    // The search starts at the entrance tile's centre and looks for a nearby screen point whose
    // object is this house.
    const lPoint onHouse =
        s.PointOnObject(house, G_MAP::OBJECT_HOUSE, s.TileCentre(static_cast<u8>(ex), static_cast<u8>(ey)));
    ASSERT_GE(onHouse.x, 0) << "the enemy house cannot be pointed at";
    u8 fx = 0, fy = 0;
    ASSERT_TRUE(FreeTile(fx, fy));

    struct Case {
        const char *what;
        lPoint at;
        bool attacks;
    } cases[] = {
        {"a free tile", s.TileCentre(fx, fy), false},
        {"one's own other soldier", s.UnitPoint(friendly), false},
        {"the enemy soldier", s.UnitPoint(enemy), true},
        {"the enemy house", onHouse, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Opened again for every case, because a successful attack leaves the normal mode and page
        // 3.
        lpMULTIWINDOW->SetNewMode(G_MULTI_WINDOW::PAGE_ATTACK, soldier); // as its button opens it
        h->InitUnitMode(H::MODE_ATTACK, soldier);
        s.sounds.clear();
        s.speech.clear();
        At(c.at);
        h->AccessMouseButtons(0, 0);
        EXPECT_EQ(lpMouse->pointer, Gui(c.attacks ? H::POINTER_ATTACK : H::POINTER_NOT_HERE));
        // Read before the click because the attack command is expected to carry this tile.
        const u8 cx = static_cast<u8>(lpMAPCURSOR->x), cy = static_cast<u8>(lpMAPCURSOR->y);
        Click();
        if (c.attacks) {
            EXPECT_EQ(GameScreen::TakeCommands(),
                      (std::vector<Cmd>{{0, L_COMMAND_GROUP_ATTACK, {GroupOf(soldier), cx, cy, 0}}}));
            EXPECT_EQ(s.speech, (std::vector<GameScreen::Speech>{{14, 2}}));
            EXPECT_TRUE(s.sounds.empty());
            EXPECT_EQ(h->Mode, H::MODE_NORMAL);
            EXPECT_EQ(lpMULTIWINDOW->page, 3);
        } else {
            EXPECT_TRUE(GameScreen::TakeCommands().empty());
            EXPECT_EQ(s.sounds, std::vector<u16>{H::SOUND_REFUSED});
            EXPECT_EQ(h->Mode, H::MODE_ATTACK) << "a refusal keeps the mode";
        }
    }
}

// The unit is killed between the press and the finish of its walk.
TEST_P(GameHandler, AWalkWhoseUnitIsGoneSendsNothing) {
    u16 soldier = Soldier(14);
    ASSERT_NE(soldier, L_UNIT::NONE);
    u8 x = 0, y = 0;
    ASSERT_TRUE(FreeTile(x, y));
    h->InitUnitMode(H::MODE_WALK, soldier);
    Over(x, y);
    h->AccessMouseButtons(1, 0);
    ASSERT_EQ(h->DirectWalking, 1u);
    lpUNITPOOL->KillUnit(soldier);
    // Even with the unit gone, finishing resets the mode and unlocks the mouse; it only queues
    // nothing.
    h->FinishGoing();
    EXPECT_TRUE(GameScreen::TakeCommands().empty());
    EXPECT_EQ(h->Mode, H::MODE_NORMAL);
    EXPECT_EQ(lpMouse->locked, 0u);
}

// The soldier's result is not asserted; the clicks on it below would fail first if Soldier found
// no tile.
TEST_P(GameHandler, ANormalClickSelectsOwnUnitsAndHouses) {
    const u16 soldier = Soldier(14), enemy = Soldier(14, 1);
    ASSERT_NE(enemy, L_UNIT::NONE);
    At(s.UnitPoint(soldier));
    h->AccessMouseButtons(0, 0);
    EXPECT_EQ(lpMouse->pointer, Gui(H::POINTER_OWN_UNIT));
    // A click on an own unit returns 1 and opens page 3 for it.
    EXPECT_EQ(Click(), 1u);
    EXPECT_EQ(lpMULTIWINDOW->page, 3);
    EXPECT_EQ(lpMULTIWINDOW->objectId, soldier);
    At(s.UnitPoint(enemy));
    h->AccessMouseButtons(0, 0);
    // Another player's unit keeps the default pointer, bob 0 of the mouse set.
    EXPECT_EQ(lpMouse->pointer, lpMOUSE_BOB[0]);
    EXPECT_EQ(Click(), 0u) << "another player's unit is not selected";
    u8 x = 0, y = 0;
    ASSERT_TRUE(FreeTile(x, y));
    Over(x, y);
    // A click on an empty tile still returns 1 but queues nothing.
    EXPECT_EQ(Click(), 1u) << "nothing under the pointer";
    EXPECT_TRUE(GameScreen::TakeCommands().empty());
}

// False runs the small layout as "Low" and true the large one as "High".
INSTANTIATE_TEST_SUITE_P(Layouts, GameHandler, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "High" : "Low"; });

} // namespace
