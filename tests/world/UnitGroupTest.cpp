// Soldier groups: the formation, members and leaders, line widths, binding and halving,
// sending and stopping, storming by lines, choosing what to attack, the group pool's turns,
// its integrity check and its save image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "SoldierTestSupport.h"
#include "WorldTestFile.h"
#include "common/FixtureWorld.h"
#include "common/TestTmp.h"
#include "world/L_MAPCHECK.h"
#include "world/L_WAYLIST_POOL.h"

namespace {

// Returns h rows of w free tiles.
std::vector<std::string> Open(u32 w, u32 h) { return std::vector<std::string>(h, std::string(w, '.')); }

// The facing direction's step.
const s32 DX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
// Read together with DX, direction 0 steps north (y − 1), 2 east, 4 south and 6 west, and each odd
// number is the diagonal between its two neighbours.
const s32 DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

TEST(UnitGroupFormation, LinesStandAcrossTheFacingWithTheLeaderInTheMiddleOfTheFirst) {
    FixtureWorld w(Open(40, 40));
    ASSERT_TRUE(w.Ok()) << w.Error();
    // Each width and direction gets a bare group of 2·width + 1 slots anchored on (20, 20), so the
    // positions come from GetMemberPosition alone.
    for (u16 width : {1, 2, 3, 5, 8}) {
        for (u8 d = 0; d < 8; d++) {
            SCOPED_TRACE("width " + std::to_string(width) + " direction " + std::to_string(d));
            L_UNIT_GROUP g{};
            g.Direction = d;
            g.UnitsPerLine = width;
            g.Count = 2 * width + 1;
            g.AnchorX = 20;
            g.AnchorY = 20;
            for (u32 k = 0; k < g.Count; k++) {
                s32 x, y;
                g.GetMemberPosition(k, x, y);
                // Across the facing: the column offset is perpendicular to it; further lines
                // stand straight behind the first.
                const s32 column = static_cast<s32>(k % width) - width / 2, row = static_cast<s32>(k / width);
                // Adding row times the facing step undoes the step back of each further line and
                // leaves only the sideways offset. That offset must be perpendicular to the facing
                // (dot product 0) and as many tiles long as the column is from the middle.
                const s32 ox = x - 20 + row * DX[d], oy = y - 20 + row * DY[d];
                EXPECT_EQ(ox * DX[d] + oy * DY[d], 0) << "slot " << k << " is not across the facing";
                EXPECT_EQ(std::max(std::abs(ox), std::abs(oy)), std::abs(column)) << "slot " << k;
                if (k == width / 2u) {
                    EXPECT_TRUE(x == 20 && y == 20) << "the leader's slot stands on the anchor";
                }
            }
            // Neighbouring slots of a line are neighbouring tiles, in one sense of the line.
            if (width >= 2) {
                s32 x0, y0, x1, y1;
                g.GetMemberPosition(0, x0, y0);
                g.GetMemberPosition(1, x1, y1);
                // Slots 0 and 1 are one tile apart, diagonals included.
                EXPECT_EQ(std::max(std::abs(x1 - x0), std::abs(y1 - y0)), 1);
            }
        }
    }
}

TEST(UnitGroupFormation, TwelveSoldiersFiveToALine) {
    FixtureWorld w(Open(24, 20));
    ASSERT_TRUE(w.Ok()) << w.Error();
    // Twelve soldiers stand five to a line, with the leader on (10, 8) facing north. The first
    // line runs from x 8 to 12 on row 8, and further lines stand south of it.
    const u16 g = PutFormedGroup(14, 0, 0, 10, 8, 12, 5, 0);
    L_UNIT_GROUP *group = SoldierGroup(g);
    // The leader is the middle of the first line, slot 5 / 2 = 2, and its unit carries the leader
    // mark 1.
    EXPECT_EQ(+group->Leader, +group->Members[2]);
    EXPECT_EQ(SoldierUnit(group->Members[2])->TypeU16(L_UNIT_GROUP_UNIT_LEADER), 1);
    const s32 expected[12][2] = {{8, 8}, {9, 8},  {10, 8}, {11, 8}, {12, 8}, {8, 9},
                                 {9, 9}, {10, 9}, {11, 9}, {12, 9}, {8, 10}, {9, 10}};
    for (u32 k = 0; k < 12; k++) {
        s32 x, y;
        group->GetMemberPosition(k, x, y);
        EXPECT_EQ(x, expected[k][0]) << k;
        EXPECT_EQ(y, expected[k][1]) << k;
    }
    // Facing north-east, three to a line: the line runs from north-west to south-east.
    group->SetParameter(1, 3);
    s32 x, y;
    group->GetMemberPosition(0, x, y);
    EXPECT_EQ(x, +group->AnchorX - 1);
    EXPECT_EQ(y, +group->AnchorY - 1);
    group->GetMemberPosition(3, x, y);
    EXPECT_EQ(x, +group->AnchorX - 2) << "the second line stands south-west of the first";
    EXPECT_EQ(y, +group->AnchorY);
    EXPECT_TRUE(WorldIntact());
}

TEST(UnitGroupMembers, EightyAtMostAndTheListStaysPacked) {
    FixtureWorld w(Open(12, 10));
    ASSERT_TRUE(w.Ok()) << w.Error();
    std::vector<u16> units;
    // Eighty-one soldiers stand over columns 1 to 10 and rows 1 to 9, and only the first 80 form
    // the group.
    for (u8 k = 0; k < 81; k++)
        units.push_back(PutSoldier(14, 0, static_cast<u8>(1 + k % 10), static_cast<u8>(1 + k / 10)));
    const u16 g = PutGroup(0, 0, std::vector<u16>(units.begin(), units.begin() + 80), 10);
    L_UNIT_GROUP *group = SoldierGroup(g);
    EXPECT_EQ(+group->Count, 80);
    EXPECT_EQ(group->AddUnit(units[80]), 0u) << "a full group takes nobody";
    // The refused soldier keeps 0xFFFF in its group field.
    EXPECT_EQ(SoldierUnit(units[80])->TypeU16(L_UNIT_GROUP_UNIT_GROUP), 0xFFFF);

    EXPECT_EQ(group->RemoveUnit(units[80]), 0u) << "not a member";
    // Removing slot 3 moves every later member down one slot and writes 0xFFFF into the freed last
    // slot.
    ASSERT_EQ(group->RemoveUnit(units[3]), 1u);
    EXPECT_EQ(+group->Count, 79);
    EXPECT_EQ(+group->Members[3], units[4]) << "the later members move up";
    EXPECT_EQ(+group->Members[78], units[79]);
    EXPECT_EQ(+group->Members[79], 0xFFFF);
}

TEST(UnitGroupMembers, LineWidthStaysWithinOneAndTheCount) {
    struct Case {
        u16 count, width, expected;
    } cases[] = {{5, 3, 3}, {5, 5, 5}, {5, 9, 5}, {5, 0, 1}, {0, 0, 1}, {1, 4, 1}};
    for (const Case &c : cases) {
        L_UNIT_GROUP g{};
        g.Count = c.count;
        g.UnitsPerLine = c.width;
        g.CheckForValidLineAmount();
        EXPECT_EQ(+g.UnitsPerLine, c.expected) << c.count << " soldiers, width " << c.width;
    }
}

TEST(UnitGroupMembers, AddAndSubtractLineBuildOnAWidthStillWaiting) {
    struct Case {
        const char *what;
        u16 count, width;
        u8 pending;
        u32 pendingWidth;
        bool add;
        u8 newCommand;
        // Both calls return 1. When NewCommand is already 7, a width is queued in Param[0] and the
        // step builds on it; otherwise the step builds on UnitsPerLine and queues command 7. A
        // step past Count changes nothing, and a step down from 0 queues 0.
        u32 newWidth;
    } cases[] = {
        {"one more", 6, 3, 13, 0, true, 7, 4},
        {"one more on a pending width", 6, 3, 7, 5, true, 7, 6},
        {"not past the count", 6, 6, 13, 0, true, 13, 0},
        {"not past the count on a pending width", 6, 3, 7, 6, true, 7, 6},
        {"one fewer", 6, 3, 13, 0, false, 7, 2},
        {"one fewer on a pending width", 6, 3, 7, 5, false, 7, 4},
        {"zero stays zero", 6, 0, 13, 0, false, 7, 0},
    };
    for (const Case &c : cases) {
        L_UNIT_GROUP g{};
        g.Count = c.count;
        g.UnitsPerLine = c.width;
        g.NewCommand = c.pending;
        g.Param[0] = c.pendingWidth;
        EXPECT_EQ(c.add ? g.CommandAddLine() : g.CommandSubLine(), 1u) << c.what;
        EXPECT_EQ(+g.NewCommand, c.newCommand) << c.what;
        EXPECT_EQ(+g.Param[0], c.newWidth) << c.what;
    }
}

TEST(UnitGroupLeader, TheMiddleOfTheFirstLineLeadsAndAnIdleGroupFormsAnew) {
    FixtureWorld w(Open(12, 8));
    ASSERT_TRUE(w.Ok()) << w.Error();
    std::vector<u16> units;
    for (u8 k = 0; k < 7; k++)
        units.push_back(PutSoldier(14, 0, static_cast<u8>(2 + k), 3));
    const u16 g = PutGroup(0, 0, units, 4);
    L_UNIT_GROUP *group = SoldierGroup(g);
    ASSERT_EQ(+group->Leader, units[2]);
    EXPECT_EQ(+group->AnchorX, 4);

    // Widening the line to 7 moves the middle to slot 3, so units[3] on (5, 3) leads, the anchor
    // follows it, and only that unit keeps the leader mark.
    group->UnitsPerLine = 7;
    group->Command = L_UNIT_GROUP_SEND;
    group->CalculateNewGroupLeader();
    EXPECT_EQ(+group->Leader, units[3]);
    EXPECT_EQ(+group->AnchorX, 5);
    EXPECT_EQ(+group->AnchorY, 3);
    for (u16 u : units)
        EXPECT_EQ(SoldierUnit(u)->TypeU16(L_UNIT_GROUP_UNIT_LEADER), u == units[3] ? 1 : 0);
    EXPECT_EQ(+group->NewCommand, L_UNIT_GROUP_IDLE) << "a group on its way is left alone";

    group->Command = L_UNIT_GROUP_IDLE;
    group->CalculateNewGroupLeader();
    EXPECT_EQ(+group->NewCommand, L_UNIT_GROUP_STOP) << "an idle group forms up around its new leader";
    EXPECT_TRUE(WorldIntact());
}

TEST(UnitGroupLeader, ALostLeaderIsReplacedAndTheGroupFreedOnlyWhenEmpty) {
    FixtureWorld w(Open(12, 8));
    ASSERT_TRUE(w.Ok()) << w.Error();
    std::vector<u16> units;
    for (u8 k = 0; k < 4; k++)
        units.push_back(PutSoldier(14, 0, static_cast<u8>(2 + k), 3));
    const u16 g = PutGroup(0, 0, units, 4);
    L_UNIT_GROUP *group = SoldierGroup(g);

    // The leader vanished without its group being told: its record is free.
    const u16 lost = group->Leader;
    // The map tile is cleared before the record is freed, so the map never names a freed unit, and
    // the group is not told.
    lpMAP->GetMapPos(SoldierUnit(lost)->X, SoldierUnit(lost)->Y)->Unit = 0xFFFF;
    lpUNITPOOL->Pool.RemoveElement(lost);
    // One work turn finds the vanished member. It is dropped from the list, the width shrinks to
    // the count of 3, and the new leader is the middle slot, Members[1].
    lpUNITGROUPPOOL->WorkOnGroups();
    ASSERT_TRUE(lpUNITGROUPPOOL->Pool.IsValidIndex(g)) << "the group goes on";
    EXPECT_EQ(lpUNITGROUPPOOL->GroupCount[0], 1);
    EXPECT_EQ(+group->Count, 3) << "the vanished soldier left the list";
    EXPECT_NE(+group->Leader, lost);
    EXPECT_TRUE(group->IsMember(group->Leader));
    EXPECT_EQ(+group->Leader, +group->Members[group->UnitsPerLine / 2]);
    EXPECT_EQ(+group->UnitsPerLine, 3);
    EXPECT_EQ(SoldierUnit(group->Leader)->TypeU16(L_UNIT_GROUP_UNIT_LEADER), 1);
    EXPECT_TRUE(WorldIntact());

    // With every soldier gone the group ends, and its player's count with it.
    for (u16 u : units)
        if (lpUNITPOOL->Pool.IsValidIndex(u)) {
            L_UNIT_GROUP_FreeWaylist(SoldierUnit(u)); // forming up, they set out
            lpMAP->GetMapPos(SoldierUnit(u)->X, SoldierUnit(u)->Y)->Unit = 0xFFFF;
            lpUNITPOOL->Pool.RemoveElement(u);
        }
    lpUNITGROUPPOOL->WorkOnGroups();
    // With no members left, the work turn frees the group and lowers player 0's group count to 0.
    EXPECT_FALSE(lpUNITGROUPPOOL->Pool.IsValidIndex(g));
    EXPECT_EQ(lpUNITGROUPPOOL->GroupCount[0], 0);
    EXPECT_EQ(lpUNITGROUPPOOL->Cursor[0], 0xFFFF) << "the next search starts from the first slot";
    EXPECT_TRUE(WorldIntact());
}

TEST(UnitGroupLeader, AKilledMemberLeavesTheLastOneEndsTheGroup) {
    FixtureWorld w(Open(12, 8));
    ASSERT_TRUE(w.Ok()) << w.Error();
    const u16 a = PutSoldier(14, 1, 3, 3), b = PutSoldier(14, 1, 4, 3), c = PutSoldier(14, 1, 5, 3);
    // The three stand three to a line, so b in slot 1 leads.
    const u16 g = PutGroup(1, 0, {a, b, c}, 3);
    L_UNIT_GROUP *group = SoldierGroup(g);
    ASSERT_EQ(+group->Leader, b);
    group->UnitKilled(b);
    EXPECT_EQ(+group->Count, 2);
    EXPECT_EQ(+group->UnitsPerLine, 2);
    // Two are left on a line of two, so the leader is slot 2 / 2 = 1, which is c.
    EXPECT_EQ(+group->Leader, c) << "slot 1 of two to a line";
    group->UnitKilled(b);
    EXPECT_EQ(+group->Count, 2) << "not a member any more: nothing happens";
    group->UnitKilled(a);
    group->UnitKilled(c);
    EXPECT_FALSE(lpUNITGROUPPOOL->Pool.IsValidIndex(g));
    EXPECT_EQ(lpUNITGROUPPOOL->GroupCount[1], 0);
    // The freed record can still be read, and its OwnIndex reads 0xFFFF.
    EXPECT_EQ(+SoldierGroup(g)->OwnIndex, 0xFFFF);
}

TEST(UnitGroupBinding, SixtyIntoThirtyMovesFiftyAndTheRestTakeANewLeader) {
    FixtureWorld w(Open(34, 10));
    ASSERT_TRUE(w.Ok()) << w.Error();
    // Sixty soldiers thirty to a line, and a second group of thirty, both with one owner and
    // class.
    const u16 big = PutFormedGroup(14, 0, 0, 16, 2, 60, 30, 4);
    const u16 small = PutFormedGroup(15, 0, 0, 16, 6, 30, 30, 0);
    std::vector<u16> before(SoldierGroup(big)->Members, SoldierGroup(big)->Members + 60);

    // Binding fills small up to the limit of 80. It takes 50 of big's 60 in slot order, and big
    // keeps the last 10 with a new leader and a width clamped to 10.
    EXPECT_EQ(SoldierGroup(small)->CommandBind(big), 1u);
    EXPECT_EQ(+SoldierGroup(small)->Count, 80);
    EXPECT_EQ(+SoldierGroup(big)->Count, 10);
    for (u32 k = 0; k < 60; k++)
        EXPECT_EQ(SoldierUnit(before[k])->TypeU16(L_UNIT_GROUP_UNIT_GROUP), k < 50 ? small : big) << k;
    EXPECT_TRUE(SoldierGroup(big)->IsMember(SoldierGroup(big)->Leader)) << "the rest follow one of their own";
    EXPECT_EQ(+SoldierGroup(big)->UnitsPerLine, 10);
    EXPECT_TRUE(SoldierGroup(small)->IsMember(SoldierGroup(small)->Leader));
    EXPECT_EQ(lpUNITGROUPPOOL->GroupCount[0], 2);
    EXPECT_TRUE(WorldIntact());

    // Ten fall; then the ten left fit in and the bound group ends.
    for (int i = 0; i < 10; i++) {
        const u16 fallen = SoldierGroup(small)->Members[0];
        SoldierGroup(small)->UnitKilled(fallen);
        SoldierUnit(fallen)->SetTypeU16(L_UNIT_GROUP_UNIT_GROUP, 0xFFFF);
    }
    // Now 70 + 10 fits in 80, so every remaining soldier moves over and the emptied group is
    // freed.
    EXPECT_EQ(SoldierGroup(small)->CommandBind(big), 1u);
    EXPECT_FALSE(lpUNITGROUPPOOL->Pool.IsValidIndex(big));
    EXPECT_EQ(+SoldierGroup(small)->Count, 80);
    EXPECT_EQ(lpUNITGROUPPOOL->GroupCount[0], 1);
    EXPECT_TRUE(WorldIntact());
}

TEST(UnitGroupBinding, OnlyGroupsOfOnePlayerAndClassAndNeverItself) {
    FixtureWorld w(Open(12, 8));
    ASSERT_TRUE(w.Ok()) << w.Error();
    const u16 a = PutGroup(0, 0, {PutSoldier(14, 0, 2, 2)});
    const u16 otherClass = PutGroup(0, 1, {PutSoldier(19, 0, 4, 2)});
    const u16 otherPlayer = PutGroup(1, 0, {PutSoldier(14, 1, 6, 2)});
    // Another class, another player, the group itself, an unused index and 0xFFFF are each
    // refused, and nothing moves.
    for (u16 other : {otherClass, otherPlayer, a, u16(77), u16(0xFFFF)})
        EXPECT_EQ(SoldierGroup(a)->CommandBind(other), 0u) << other;
    EXPECT_EQ(+SoldierGroup(a)->Count, 1);
    EXPECT_EQ(lpUNITGROUPPOOL->Pool.Used, 3u);
    EXPECT_TRUE(WorldIntact());
}

TEST(UnitGroupHalving, TheSecondHalfOrTheOtherTypeMovesToANewGroup) {
    FixtureWorld w(Open(20, 10));
    ASSERT_TRUE(w.Ok()) << w.Error();
    // Seven soldiers stand three to a line. Halving is only queued by CommandHalve and carried out
    // by WorkOnGroup: the first three stay and the last four move to a new group.
    const u16 g = PutFormedGroup(14, 0, 0, 9, 3, 7, 3, 0);
    std::vector<u16> members(SoldierGroup(g)->Members, SoldierGroup(g)->Members + 7);
    SoldierGroup(g)->CommandHalve();
    SoldierGroup(g)->WorkOnGroup();
    ASSERT_EQ(lpUNITGROUPPOOL->Pool.Used, 2u);
    EXPECT_EQ(+SoldierGroup(g)->Count, 3);
    // The new group's index is read from a soldier that left.
    const u16 fresh = SoldierUnit(members[3])->TypeU16(L_UNIT_GROUP_UNIT_GROUP);
    ASSERT_NE(fresh, g);
    EXPECT_EQ(+SoldierGroup(fresh)->Count, 4);
    for (u32 k = 0; k < 7; k++)
        EXPECT_EQ(SoldierUnit(members[k])->TypeU16(L_UNIT_GROUP_UNIT_GROUP), k < 3 ? g : fresh) << k;
    EXPECT_EQ(+SoldierGroup(fresh)->UnitsPerLine, 3) << "four soldiers keep the old width of three";
    EXPECT_EQ(+SoldierGroup(g)->UnitsPerLine, 3);
    EXPECT_EQ(lpUNITGROUPPOOL->GroupCount[0], 2);
    EXPECT_TRUE(WorldIntact());

    // Mixed types: the first type other than the leader's leaves, wherever it stands.
    const u16 mixed = PutGroup(1, 0,
                               {PutSoldier(14, 1, 2, 8), PutSoldier(16, 1, 3, 8), PutSoldier(14, 1, 4, 8),
                                PutSoldier(23, 1, 5, 8), PutSoldier(16, 1, 6, 8)},
                               5);
    // The leader is the middle of five, the type-14 soldier on (4, 8). Both type-16 soldiers
    // leave, so types 14, 14 and 23 stay.
    ASSERT_EQ(+SoldierUnit(SoldierGroup(mixed)->Leader)->Type, 14);
    ASSERT_EQ(SoldierGroup(mixed)->HalveGroup(), 1u);
    std::vector<u8> left;
    for (u32 k = 0; k < SoldierGroup(mixed)->Count; k++)
        left.push_back(SoldierUnit(SoldierGroup(mixed)->Members[k])->Type);
    EXPECT_EQ(left, (std::vector<u8>{14, 14, 23}));
    EXPECT_EQ(lpUNITGROUPPOOL->GroupCount[1], 2);
    EXPECT_TRUE(WorldIntact());

    // One soldier is not halved.
    const u16 single = PutGroup(1, 0, {PutSoldier(14, 1, 9, 8)});
    EXPECT_EQ(SoldierGroup(single)->HalveGroup(), 0u);
}

TEST(UnitGroupSending, EveryMemberWalksTheLeadersWayToItsOwnPlace) {
    FixtureWorld w(Open(30, 16));
    ASSERT_TRUE(w.Ok()) << w.Error();
    // Six soldiers stand three to a line facing east and are sent to (20, 9), to arrive facing
    // south (4).
    const u16 g = PutFormedGroup(14, 0, 0, 6, 6, 6, 3, 2);
    L_UNIT_GROUP *group = SoldierGroup(g);
    const L_UNIT *leader = SoldierUnit(group->Leader);
    const s32 lx = leader->X, ly = leader->Y;
    group->CommandSendTo(20, 9, 4);
    // WorkOnGroup carries out the send: the group is in SEND with nothing queued, and the anchor
    // has moved to the target.
    group->WorkOnGroup();
    EXPECT_EQ(+group->Command, L_UNIT_GROUP_SEND);
    EXPECT_EQ(+group->NewCommand, L_UNIT_GROUP_IDLE);
    EXPECT_EQ(group->StateU8(L_UNIT_GROUP::SEND_DIR), 4);
    EXPECT_EQ(+group->AnchorX, 20);
    EXPECT_EQ(+group->AnchorY, 9);
    std::vector<u16> lists;
    const L_WAYLIST *first = nullptr;
    for (u32 k = 0; k < group->Count; k++) {
        const L_UNIT *u = SoldierUnit(group->Members[k]);
        ASSERT_EQ(+u->Command, L_UNIT_COMMAND_GOING) << k;
        // Each member's target is (20, 9) plus its offset from the leader, so a member one tile
        // north of the leader goes to (20, 8).
        EXPECT_EQ(u->CommandU8(L_UNIT_GROUP_UNIT_DEST_X), 20 + u->X - lx) << k;
        EXPECT_EQ(u->CommandU8(L_UNIT_GROUP_UNIT_DEST_Y), 9 + u->Y - ly) << k;
        const u16 list = u->CommandU16(L_UNIT_GROUP_UNIT_WAYLIST);
        ASSERT_TRUE(lpWAYLISTPOOL->Pool.IsValidIndex(list)) << k;
        lists.push_back(list);
        const L_WAYLIST *l = lpWAYLISTPOOL->GetPtr(list);
        if (!first)
            first = l;
        // Comparing whole way-list records shows that every member got an equal copy of one
        // search's steps.
        EXPECT_EQ(memcmp(l, first, sizeof(L_WAYLIST)), 0) << "the same steps, side by side";
    }
    std::sort(lists.begin(), lists.end());
    EXPECT_EQ(std::unique(lists.begin(), lists.end()), lists.end()) << "each its own copy";
    EXPECT_EQ(lpWAYLISTPOOL->Pool.Used, 6u) << "the search's own list was given back";
    EXPECT_TRUE(WorldIntact());
}

TEST(UnitGroupSending, AnUnreachableTileLeavesTheGroupIdle) {
    // Tiles (7, 2) to (9, 2) are walled in by rows 1 and 3 and by column 6, so (8, 2) cannot be
    // reached.
    FixtureWorld w({"..........", "......####", "......#...", "......####", ".........."});
    ASSERT_TRUE(w.Ok()) << w.Error();
    const u16 g = PutFormedGroup(14, 0, 0, 3, 3, 3, 3, 0);
    L_UNIT_GROUP *group = SoldierGroup(g);
    const u8 ax = group->AnchorX;
    group->CommandSendTo(8, 2, 255);
    group->WorkOnGroup();
    // A send with no way found falls back to idle: the anchor is kept, the members wait, and no
    // way list is left.
    EXPECT_EQ(+group->Command, L_UNIT_GROUP_IDLE);
    EXPECT_EQ(+group->NewCommand, L_UNIT_GROUP_IDLE);
    EXPECT_EQ(+group->AnchorX, ax);
    for (u32 k = 0; k < group->Count; k++)
        EXPECT_EQ(+SoldierUnit(group->Members[k])->Command, L_UNIT_COMMAND_WAITING);
    EXPECT_EQ(lpWAYLISTPOOL->Pool.Used, 0u);

    // An attack on an empty tile is a send that keeps the facing.
    group->CommandAttack(2, 4);
    // Attacking (2, 4), where nothing stands, becomes a send to that tile with SEND_DIR 0.
    group->WorkOnGroup();
    EXPECT_EQ(+group->Command, L_UNIT_GROUP_SEND);
    EXPECT_EQ(group->StateU8(L_UNIT_GROUP::SEND_X), 2);
    EXPECT_EQ(group->StateU8(L_UNIT_GROUP::SEND_DIR), 0);
}

TEST(UnitGroupSending, ArrivalTakesTheDirectionNotedAtSending) {
    FixtureWorld w(Open(20, 10));
    ASSERT_TRUE(w.Ok()) << w.Error();
    const u16 g = PutFormedGroup(14, 0, 0, 5, 5, 3, 3, 0);
    L_UNIT_GROUP *group = SoldierGroup(g);
    // Sent (the members idle again, as on arrival); the leader stands on the anchor.
    group->Command = L_UNIT_GROUP_SEND;
    group->SetStateU8(L_UNIT_GROUP::SEND_DIR, 6);
    group->WorkOnGroup();
    // On the anchor the group takes the noted direction 6, goes idle and clears FORMED.
    EXPECT_EQ(+group->Direction, 6);
    EXPECT_EQ(+group->Command, L_UNIT_GROUP_IDLE);
    EXPECT_EQ(group->StateU32(L_UNIT_GROUP::FORMED), 0u);
    // Elsewhere, the group stays as it faces and stands where its leader is.
    group->Command = L_UNIT_GROUP_SEND;
    group->AnchorX = 12;
    // With the anchor moved to 12, arriving elsewhere resets the anchor to the leader's x of 5.
    group->WorkOnGroup();
    EXPECT_EQ(+group->Direction, 6);
    EXPECT_EQ(+group->AnchorX, 5);
}

TEST(UnitGroupTurning, TurnCommandsStepTheFormationAndATargetTurnsTheShorterWay) {
    FixtureWorld w(Open(20, 12));
    ASSERT_TRUE(w.Ok()) << w.Error();
    const u16 g = PutFormedGroup(14, 0, 0, 8, 5, 3, 3, 0);
    L_UNIT_GROUP *group = SoldierGroup(g);
    // Each turn command steps the facing by one when WorkOnGroup runs: right from 0 to 1, then
    // left twice to 7.
    group->CommandTurnRight();
    group->WorkOnGroup();
    EXPECT_EQ(+group->Direction, 1);
    group->CommandTurnLeft();
    group->WorkOnGroup();
    group->CommandTurnLeft();
    group->WorkOnGroup();
    EXPECT_EQ(+group->Direction, 7);
    EXPECT_EQ(+group->Command, L_UNIT_GROUP_IDLE);

    // A turn target (the members face the group and stand in place, so each turn steps).
    struct Case {
        u8 from, to;
        std::vector<u8> steps;
    } cases[] = {{0, 4, {1, 2, 3, 4}}, {4, 0, {3, 2, 1, 0}}, {7, 0, {0}}, {1, 6, {0, 7, 6}}};
    for (const Case &c : cases) {
        L_UNIT_GROUP turning{};
        turning.Direction = c.from;
        turning.TurnTarget = c.to;
        std::vector<u8> seen;
        // TurnTarget becomes 255 once the facing is reached, and the cap of 8 steps ends the loop
        // if it never is.
        while (turning.TurnTarget != 255 && seen.size() < 8) {
            ASSERT_EQ(turning.WorkOnRotation(), 1u);
            seen.push_back(turning.Direction);
        }
        EXPECT_EQ(seen, c.steps) << int(c.from) << " -> " << int(c.to);
    }
}

TEST(UnitGroupStorm, OnlyTheFirstClassStormsLineByLine) {
    FixtureWorld w(Open(16, 20));
    ASSERT_TRUE(w.Ok()) << w.Error();
    // Three lines of four facing north, with room to run.
    const u16 g = PutFormedGroup(14, 0, 0, 7, 12, 12, 4, 0);
    L_UNIT_GROUP *group = SoldierGroup(g);
    group->CommandBerserk();
    // Lists the lines that hold a storming member. Slots are visited in order, so unique only
    // needs to remove adjacent duplicates.
    auto stormed = [&]() {
        std::vector<u32> lines;
        for (u32 k = 0; k < group->Count; k++)
            if (SoldierUnit(group->Members[k])->Command == L_UNIT_COMMAND_BERSERK)
                lines.push_back(k / 4);
        lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
        return lines;
    };
    // The group's turns: the lines storm two turns apart.
    std::vector<std::vector<u32>> seen;
    for (int turn = 0; turn < 6; turn++) {
        group->WorkOnGroup();
        seen.push_back(stormed());
    }
    // A new line joins the storm every second turn.
    const std::vector<std::vector<u32>> expected = {{0}, {0}, {0, 1}, {0, 1}, {0, 1, 2}, {0, 1, 2}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(+group->Command, L_UNIT_GROUP_BERSERK);
    for (u32 k = 0; k < group->Count; k++) {
        const u16 steps = SoldierUnit(group->Members[k])->CommandU16(L_UNIT_GROUP_UNIT_STEPS);
        // Each stormer's L_UNIT_GROUP_UNIT_STEPS lies between 7 and 12.
        EXPECT_TRUE(steps >= 7 && steps <= 12) << k << ": " << steps;
    }
    // A fourth, empty line is stormed too before the storm is over.
    for (int turn = 0; turn < 2; turn++) {
        group->WorkOnGroup();
        EXPECT_EQ(+group->Command, L_UNIT_GROUP_BERSERK);
    }
    for (int turn = 0; turn < 1; turn++)
        group->WorkOnGroup();
    // The ninth turn ends the storm, and the group is idle again.
    EXPECT_EQ(+group->Command, L_UNIT_GROUP_IDLE);

    const u16 spears = PutFormedGroup(19, 1, 0, 7, 17, 3, 3, 0);
    // This group of type-19 soldiers does not storm: after one turn it is idle and its soldiers
    // still wait.
    SoldierGroup(spears)->CommandBerserk();
    SoldierGroup(spears)->WorkOnGroup();
    EXPECT_EQ(+SoldierGroup(spears)->Command, L_UNIT_GROUP_IDLE);
    for (u32 k = 0; k < 3; k++)
        EXPECT_EQ(+SoldierUnit(SoldierGroup(spears)->Members[k])->Command, L_UNIT_COMMAND_WAITING);
}

TEST(UnitGroupAttack, AHouseOfItsOwnOrOfAnAllyIsNoTarget) {
    FixtureWorld w(Open(20, 12), 3);
    ASSERT_TRUE(w.Ok()) << w.Error();
    // Relation 1 toward player 1 makes that player player 0's ally.
    GLOBAL_GAME_DATA.Player[0].Relation[1] = 1; // allied with player 1
    const u16 own = PutHouse(0, 0, 4, 3, 20), allied = PutHouse(0, 1, 9, 3, 20),
              enemy = PutHouse(0, 2, 14, 3, 20);
    (void)own;
    (void)allied;
    const u16 g = PutFormedGroup(14, 0, 0, 9, 9, 3, 3, 0);
    L_UNIT_GROUP *group = SoldierGroup(g);
    // Tiles 4 and 5 lie on the group's own house and 9 and 10 on the ally's. Each is refused with
    // nothing queued.
    for (u8 x : {4, 5, 9, 10}) {
        EXPECT_EQ(group->SetAttackDestination(x, 3), 0u) << int(x);
        EXPECT_EQ(+group->NewCommand, L_UNIT_GROUP_IDLE) << int(x);
    }
    // (15, 4) lies on the enemy's house, so an attack on it is queued with that house as the
    // target.
    EXPECT_EQ(group->SetAttackDestination(15, 4), 1u);
    EXPECT_EQ(+group->NewCommand, L_UNIT_GROUP_ATTACKING_HOUSE);
    EXPECT_EQ(group->StateU16(L_UNIT_GROUP::TARGET), enemy);
}

TEST(UnitGroupRanged, EachShooterTakesItsOwnTargetInRangeFacingItsShot) {
    for (u8 distance : {6, 2}) {
        FixtureWorld w(Open(30, 20));
        ASSERT_TRUE(w.Ok()) << w.Error();
        // Three archers in a line facing east, three enemies (or one, too close) before them.
        const u16 g = PutFormedGroup(17, 2, 0, 6, 10, 3, 3, 2);
        std::vector<u16> enemies;
        for (u8 y = 9; y <= 11; y++)
            if (distance > 2 || y == 10)
                enemies.push_back(PutSoldier(14, 1, static_cast<u8>(6 + distance), y, 6));
        u16 listed[20];
        // The map search from (6, 10) eastward lists all three enemies at 6 tiles and the single
        // one at 2.
        ASSERT_EQ(L_MAPCHECK_SearchEnemiesForArcher(6, 10, 2, listed, 20, 0), distance > 2 ? 3u : 1u);
        L_UNIT_GROUP *group = SoldierGroup(g);
        // At 6 tiles SearchForEnemies returns 1 and sets each archer fighting; at 2 tiles it
        // returns 0.
        EXPECT_EQ(group->SearchForEnemies(), distance > 2 ? 1u : 0u) << int(distance);
        std::vector<u16> targets;
        for (u32 k = 0; k < 3; k++) {
            const L_UNIT *u = SoldierUnit(group->Members[k]);
            if (distance == 2) {
                EXPECT_EQ(+u->Command, L_UNIT_COMMAND_WAITING) << "nobody shoots from 2 tiles";
                continue;
            }
            ASSERT_EQ(+u->Command, L_UNIT_COMMAND_FIGHTING) << k;
            targets.push_back(u->CommandU16(L_UNIT_GROUP_UNIT_TARGET));
            EXPECT_EQ(+u->TargetDirection, 2) << "the trial shot's direction";
            EXPECT_LT(u->CommandU16(L_UNIT_GROUP_UNIT_PAUSE), 20);
        }
        std::sort(targets.begin(), targets.end());
        if (distance > 2) {
            // The sorted targets match the enemies, so no two archers chose the same one.
            EXPECT_EQ(targets, enemies) << "each enemy taken once";
        }
        EXPECT_EQ(lpMISSILEPOOL->Pool.Used, 0u) << "the trial shots are taken back";
    }
}

TEST(UnitGroupRanged, MembersOutOfRangeCloseInWhileTheOthersShoot) {
    FixtureWorld w(Open(30, 8));
    ASSERT_TRUE(w.Ok()) << w.Error();
    // Four archers one behind the other facing east; the enemy 9 tiles before the leader is
    // in range of the first three (9, 10, 11) but not of the last (12).
    const u16 g = PutFormedGroup(17, 2, 0, 8, 4, 4, 1, 2);
    const u16 enemy = PutSoldier(14, 1, 17, 4, 6);
    L_UNIT_GROUP *group = SoldierGroup(g);
    // A width of 1 puts the four one behind the other, with the last on x 5.
    ASSERT_EQ(SoldierUnit(group->Members[3])->X, 5);
    group->Command = L_UNIT_GROUP_ATTACKING_UNITS;
    group->SetStateU16(L_UNIT_GROUP::TARGET, enemy);
    // One call turns the attack into a battle: the three in range fight, and the fourth walks
    // toward the enemy.
    ASSERT_EQ(group->WorkOnUnitAttacking(), 1u);
    EXPECT_EQ(+group->Command, L_UNIT_GROUP_BATTLE);
    for (u32 k = 0; k < 3; k++)
        EXPECT_EQ(+SoldierUnit(group->Members[k])->Command, L_UNIT_COMMAND_FIGHTING) << k;
    const L_UNIT *last = SoldierUnit(group->Members[3]);
    EXPECT_EQ(+last->Command, L_UNIT_COMMAND_GOING) << "the one out of range walks toward the enemy";
    EXPECT_TRUE(WorldIntact());
}

TEST(UnitGroupAttack, TheComputerPlayersPositionPrefersFightingMembers) {
    FixtureWorld w(Open(40, 8));
    ASSERT_TRUE(w.Ok()) << w.Error();
    const u16 near = PutSoldier(14, 0, 10, 3), fighter = PutSoldier(14, 0, 14, 3),
              far = PutSoldier(14, 0, 30, 3), nearer = PutSoldier(14, 0, 13, 3);
    const u16 g = PutGroup(0, 0, {near, fighter, far, nearer});
    u8 x = 8, y = 3;
    ASSERT_EQ(SoldierGroup(g)->GetNearestPositionForAIAttack(x, y), 1u);
    EXPECT_EQ(x, 10) << "the nearest while nobody fights";
    SoldierUnit(fighter)->Command = L_UNIT_COMMAND_FIGHTING;
    x = 8;
    ASSERT_EQ(SoldierGroup(g)->GetNearestPositionForAIAttack(x, y), 1u);
    EXPECT_EQ(x, 14) << "a fighting member wins over nearer idle ones";
    x = 60, y = 3;
    EXPECT_EQ(SoldierGroup(g)->GetNearestPositionForAIAttack(x, y), 0u) << "nobody within 14";
    EXPECT_EQ(x, 60);
    // Asked from (29, 2), the nearest is the soldier on (30, 3).
    EXPECT_EQ(SoldierGroup(g)->GetNearestUnit(29, 2), far);
    EXPECT_EQ(SoldierGroup(g)->GetNearestUnit(12, 8), near) << "all four at 4: the first in slot order";
}

TEST(UnitGroupPool, EachPlayerWorksOneGroupATickInPoolOrder) {
    FixtureWorld w(Open(20, 12), 2);
    ASSERT_TRUE(w.Ok()) << w.Error();
    std::vector<u16> mine;
    for (u8 k = 0; k < 6; k++) {
        // Groups 0 to 5 are made in order: 1, 3 and 4 for player 1, and the rest for player 0.
        const u8 player = (k == 1 || k == 3 || k == 4) ? 1 : 0;
        const u16 g = PutGroup(player, 0, {PutSoldier(14, player, static_cast<u8>(2 + 2 * k), 3)});
        if (player == 0)
            mine.push_back(g);
    }
    ASSERT_EQ(mine, (std::vector<u16>{0, 2, 5}));
    std::vector<u16> turns0, turns1;
    for (int tick = 0; tick < 7; tick++) {
        lpUNITGROUPPOOL->WorkOnGroups();
        turns0.push_back(lpUNITGROUPPOOL->Cursor[0]);
        turns1.push_back(lpUNITGROUPPOOL->Cursor[1]);
    }
    // Each work turn moves a player's cursor to that player's next group in pool order and wraps
    // after the last: 2, 5, 0 for player 0 and 1, 3, 4 for player 1.
    EXPECT_EQ(turns0, (std::vector<u16>{2, 5, 0, 2, 5, 0, 2}));
    EXPECT_EQ(turns1, (std::vector<u16>{1, 3, 4, 1, 3, 4, 1}));
    // An inactive player's groups wait.
    GLOBAL_GAME_DATA.Player[1].Active = 0;
    lpUNITGROUPPOOL->WorkOnGroups();
    // Player 1's cursor stays on group 1, where the seventh turn left it.
    EXPECT_EQ(lpUNITGROUPPOOL->Cursor[1], 1);
    EXPECT_TRUE(WorldIntact());
}

TEST(UnitGroupPool, CommandChecksTestTheIndexBeforeFollowingIt) {
    FixtureWorld w(Open(12, 8), 2);
    ASSERT_TRUE(w.Ok()) << w.Error();
    const u16 g = PutGroup(1, 0, {PutSoldier(14, 1, 3, 3)});
    // A group passes only when the index names a live group of the given player.
    EXPECT_EQ(lpUNITGROUPPOOL->CheckForValidGroup(g, 1), 1u);
    EXPECT_EQ(lpUNITGROUPPOOL->CheckForValidGroup(g, 0), 0u);
    // g + 1 and 99 are free slots, while 100, 5000 and 0xFFFF lie past the 100 records the pool
    // saves.
    for (u16 bad : {u16(g + 1), u16(99), u16(100), u16(5000), u16(0xFFFF)})
        EXPECT_EQ(lpUNITGROUPPOOL->CheckForValidGroup(bad, 1), 0u) << bad;
}

TEST(UnitGroupPool, TheIntegrityCheckFindsBrokenMemberLists) {
    struct Case {
        const char *what;
        void (*spoil)(u16 g, u16 other);
        const char *why;
    } cases[] = {
        {"a member names another group",
         [](u16 g, u16 other) {
             SoldierUnit(SoldierGroup(g)->Members[1])->SetTypeU16(L_UNIT_GROUP_UNIT_GROUP, other);
         },
         "names group"},
        {"a freed unit is listed",
         [](u16 g, u16) {
             const u16 m = SoldierGroup(g)->Members[2];
             lpMAP->GetMapPos(SoldierUnit(m)->X, SoldierUnit(m)->Y)->Unit = 0xFFFF;
             lpUNITPOOL->Pool.RemoveElement(m);
         },
         "no live unit"},
        {"a soldier names a group that does not list it",
         [](u16, u16 other) { SoldierGroup(other)->RemoveUnit(SoldierGroup(other)->Members[0]); },
         "does not list it"},
        {"a count per player is off", [](u16, u16) { lpUNITGROUPPOOL->GroupCount[3] = 1; }, "counts"},
        {"a member is listed twice",
         [](u16 g, u16) {
             L_UNIT_GROUP *group = SoldierGroup(g);
             group->Members[group->Count++] = group->Members[0];
         },
         "twice"},
        {"a width of nothing", [](u16 g, u16) { SoldierGroup(g)->UnitsPerLine = 0; }, "ranges"},
        {"a leader from elsewhere",
         [](u16 g, u16 other) { SoldierGroup(g)->Leader = SoldierGroup(other)->Leader; }, "non-member"},
    };
    // Each case breaks one rule in an intact world, and the check's message must name the broken
    // rule.
    for (const Case &c : cases) {
        FixtureWorld w(Open(12, 8), 2);
        ASSERT_TRUE(w.Ok()) << w.Error();
        // A formed group of four near (5, 3) and a one-soldier group on (5, 6), both checked
        // intact before the spoil.
        const u16 g = PutFormedGroup(14, 0, 0, 5, 3, 4, 4, 0);
        const u16 other = PutGroup(0, 0, {PutSoldier(14, 0, 5, 6)});
        ASSERT_TRUE(WorldIntact()) << c.what;
        c.spoil(g, other);
        std::string why;
        EXPECT_FALSE(L_WORLD_CheckIntegrity(&why)) << c.what;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
    }
}

TEST(UnitGroupPool, SavedAndLoadedByteForByteAndBadImagesRefused) {
    FixtureWorld w(Open(20, 12), 2);
    ASSERT_TRUE(w.Ok()) << w.Error();
    PutFormedGroup(14, 0, 0, 5, 3, 6, 3, 2);
    const u16 g = PutFormedGroup(17, 2, 1, 12, 6, 4, 2, 4);
    SoldierGroup(g)->Command = L_UNIT_GROUP_ATTACKING_UNITS;
    SoldierGroup(g)->SetStateU16(L_UNIT_GROUP::TARGET, 3);
    // One work turn runs first, so the attacking group's state is what gets saved.
    lpUNITGROUPPOOL->WorkOnGroups();
    const std::string dir = TestTmpDir();
    const std::string path = dir + "/groups.bin";
    void *f = WorldTestOpen(path, QORFILE_WRITE);
    // Save returns 1, and the file is read back whole for the size check and for the spoiled
    // copies.
    ASSERT_EQ(lpUNITGROUPPOOL->Save(f), 1u);
    QorvanFile::FileClose(f);
    const std::vector<u8> image = WorldTestReadBytes(path);
    // The image is 32 + 20 header bytes followed by 100 records of 192 bytes, one per pool slot.
    ASSERT_EQ(image.size(), 32u + 20u + 100u * 192u);

    // The world hash taken now must be unchanged after loading the good image and after every
    // refused one.
    const std::string hash = L_WORLD_Hash();
    auto load = [&](const std::vector<u8> &bytes) {
        WorldTestWriteBytes(path, bytes);
        void *in = WorldTestOpen(path, QORFILE_READ);
        const u32 ok = lpUNITGROUPPOOL->Load(in);
        QorvanFile::FileClose(in);
        return ok;
    };
    ASSERT_EQ(load(image), 1u);
    EXPECT_EQ(L_WORLD_Hash(), hash);
    EXPECT_TRUE(WorldIntact());

    // Records start after the 52 header bytes, so group g's record begins at records + 192·g.
    const u32 records = 32 + 20;
    auto spoiled = [&](u32 at, u8 value) {
        std::vector<u8> b = image;
        b[at] = value;
        return b;
    };
    // Within a record, byte 1 is the class, 6 the width, 8 the count, 10 the first of the 2-byte
    // member entries, and 190 the slot the record names. Writing 0x7F into byte 11, the first
    // member's second byte, pushes that index past the unit pool. Group g holds 4 members, so 10 +
    // 2·4 is the entry after its last.
    struct Bad {
        const char *what;
        std::vector<u8> bytes;
    } bad[] = {
        {"cut short", std::vector<u8>(image.begin(), image.end() - 1)},
        {"a count that is not the records'", spoiled(0, 5)},
        {"a width of nothing", spoiled(records + 192 * g + 6, 0)},
        {"a member past the unit pool", spoiled(records + 192 * g + 10 + 1, 0x7F)},
        {"a member after the last", spoiled(records + 192 * g + 10 + 2 * 4, 0)},
        {"more members than a group holds", spoiled(records + 192 * g + 8, 81)},
        {"a record in another slot", spoiled(records + 192 * g + 190, 7)},
        {"a class that does not exist", spoiled(records + 192 * g + 1, 4)},
    };
    // Each spoiled image is refused and leaves the world exactly as the good load left it.
    for (const Bad &b : bad) {
        EXPECT_EQ(load(b.bytes), 0u) << b.what;
        EXPECT_EQ(L_WORLD_Hash(), hash) << b.what << ": a refused image changes nothing";
    }
    // The temporary directory is removed only when everything passed, so a failing run leaves its
    // files behind.
    if (!HasFailure())
        std::filesystem::remove_all(dir);
}

} // namespace
