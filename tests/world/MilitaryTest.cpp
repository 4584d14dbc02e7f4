// The computer player's army: threats and how they are answered, troops following their
// groups, the town defence positions around the grown influence rectangle, attack plans,
// and the army's record in the save block with every index checked.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MilitaryWorld.h"
#include "world/L_MAP.h"
#include "world/L_WAYLIST_POOL.h"
#include "world/L_WORLD_CHECK.h"

using namespace military_test;

TEST(MilitaryThreats, TenAreKeptARepeatRaisesImportanceAndOnlyHostileGroupsCount) {
    ArmyWorld w;
    ASSERT_TRUE(w.world.Ok()) << w.world.Error();
    C_MILITARY &a = w.army;
    std::vector<u16> enemies;
    for (u8 k = 0; k < 11; k++)
        enemies.push_back(MakeGroup(1, 0, static_cast<u8>(2 + 4 * k), 40, 2));

    for (u8 k = 0; k < 11; k++)
        a.AddNewIrration(enemies[k], static_cast<u8>(2 + 4 * k), 40);
    for (u32 i = 0; i < 10; i++) {
        EXPECT_EQ(+a.Irration[i].Group, enemies[i]);
        EXPECT_EQ(+a.Irration[i].Units, 2);
        EXPECT_EQ(+a.Irration[i].Importance, 0);
    }
    for (const C_MILITARY_IRRATION_STRUCT &i : a.Irration)
        EXPECT_NE(+i.Group, enemies[10]) << "the eleventh group is ignored";

    a.AddNewIrration(enemies[3], 20, 30);
    a.AddNewIrration(enemies[3], 21, 31);
    EXPECT_EQ(+a.Irration[3].Importance, 2);
    EXPECT_EQ(+a.Irration[3].X, 21);
    EXPECT_EQ(+a.Irration[3].Y, 31);
    a.Irration[3].Importance = 255;
    a.AddNewIrration(enemies[3], 21, 31);
    EXPECT_EQ(+a.Irration[3].Importance, 255) << "saturates";

    // A freed record is taken by the next new group; own, allied and unused groups are not
    // threats.
    a.CheckForLostIrration(enemies[5]);
    EXPECT_EQ(+a.Irration[5].Group, 0xFFFF);
    const u16 own = MakeGroup(0, 0, 5, 5, 1);
    const u16 ally = MakeGroup(2, 0, 5, 7, 1);
    GLOBAL_GAME_DATA.Player[0].Relation[2] = 1;
    for (u16 g : {own, ally, u16(99), u16(0xFFFF)})
        a.AddNewIrration(g, 1, 1);
    EXPECT_EQ(+a.Irration[5].Group, 0xFFFF);
    a.AddNewIrration(enemies[10], 1, 2);
    EXPECT_EQ(+a.Irration[5].Group, enemies[10]);
}

// The fixture of the answering tests: an enemy group of 12 at (40, 20) and six own groups of
// eight soldiers; attack factor 250, so 30 units are enough against it.
struct AnswerWorld : ArmyWorld {
    u16 enemy, g0, g1, g2, g3, g4, g5;
    AnswerWorld() {
        enemy = MakeGroup(1, 0, 40, 20, 12);
        g0 = MakeGroup(0, 0, 30, 22, 8); // distance 8: score 80 (class 0 against class 0: 10)
        g1 = MakeGroup(0, 3, 20, 24, 8); // distance 16: score 32 (class 3: 50)
        g2 = MakeGroup(0, 1, 33, 26, 8); // distance 9: score 900 (class 1: 1)
        g3 = MakeGroup(0, 2, 36, 28, 8); // distance 8: score 80 (ranged; after g0 on the tie)
        g4 = MakeGroup(0, 0, 2, 18, 8);  // distance 28: score 280
        g5 = MakeGroup(0, 0, 2, 44, 8);  // distance 43: beyond the radius of 30
        army.UpdateTroups();
        lpCOMMANDPOOL->Clear();
    }
    // The threat of the enemy is answered once; the commands are taken.
    void AnswerOnce() {
        army.AddNewIrration(enemy, 40, 20);
        army.WorkOnAllIrrations();
        TakeCommands();
    }
    C_MILITARY_TROUP_STRUCT &TroupOf(u16 group) {
        for (C_MILITARY_TROUP_STRUCT &t : army.Troup)
            if (t.Group == group)
                return t;
        ADD_FAILURE() << "no troop for group " << group;
        return army.Troup[0];
    }
};

TEST(MilitaryThreats, TheFourBestTroopsAreSentUntilTheAttackFactorIsMet) {
    AnswerWorld w;
    ASSERT_TRUE(w.world.Ok()) << w.world.Error();
    C_MILITARY &a = w.army;
    a.AddNewIrration(w.enemy, 40, 20);
    a.WorkOnAllIrrations();
    // Best scores first; the archers shoot at the enemy leader's tile, the others go to the
    // threat's place.
    EXPECT_EQ(Texts(TakeCommands()), (Strings{Cmd(7, w.g1, 40, 20, 255), Cmd(7, w.g0, 40, 20, 255),
                                              Cmd(8, w.g3, 40, 20, 0), Cmd(7, w.g4, 40, 20, 255)}));
    EXPECT_EQ(+a.Irration[0].UnitsSent, 32);
    for (u16 g : {w.g0, w.g1, w.g3, w.g4}) {
        EXPECT_EQ(+w.TroupOf(g).State, C_MILITARY::ANSWERING);
        EXPECT_EQ(+w.TroupOf(g).UnitsSent, 8);
        EXPECT_EQ(+w.TroupOf(g).Threat, 0);
    }

    // The groups set out; 32 of 30 are enough, so the next round sends nobody.
    for (u16 g : {w.g0, w.g1, w.g3, w.g4})
        Group(g)->Command = L_UNIT_GROUP_SEND;
    a.WorkOnAllIrrations();
    EXPECT_TRUE(TakeCommands().empty());

    // A group that died gives its units back to the threat and its troop is freed; the
    // threat is answered again by the best troop left in range.
    KillGroup(w.g1);
    a.WorkOnAllIrrations();
    EXPECT_EQ(Texts(TakeCommands()), (Strings{Cmd(7, w.g2, 40, 20, 255)}));
    for (const C_MILITARY_TROUP_STRUCT &t : a.Troup)
        EXPECT_NE(+t.Group, w.g1);
    EXPECT_EQ(+a.Irration[0].UnitsSent, 32);
    EXPECT_EQ(+w.TroupOf(w.g5).State, C_MILITARY::IDLE) << "out of its radius";
}

TEST(MilitaryThreats, TroopsGoUntilTheyExceedTheUnitsWantedNotWhenTheyReachThem) {
    // 12 enemies and troops of 8: the attack factor makes the units wanted (12 x factor /
    // 100, rounded down). A troop that brings the units sent to exactly that many leaves
    // room for one more; a threat whose units sent reach it already draws nobody.
    const struct {
        u16 factor, alreadySent;
        size_t sent;
    } cases[] = {{133, 0, 2}, {134, 0, 3}, {199, 0, 3}, {200, 0, 4}, {200, 23, 1}, {200, 24, 0}};
    for (const auto &c : cases) {
        AnswerWorld w;
        ASSERT_TRUE(w.world.Ok()) << w.world.Error();
        w.central->Character.AttackFactor = c.factor;
        w.army.AddNewIrration(w.enemy, 40, 20);
        w.army.Irration[0].UnitsSent = c.alreadySent;
        w.army.WorkOnAllIrrations();
        EXPECT_EQ(TakeCommands().size(), c.sent) << "factor " << c.factor << ", " << c.alreadySent << " sent";
    }
}

TEST(MilitaryThreats, AGroupAlreadyBeingSentIsNoCandidate) {
    AnswerWorld w;
    ASSERT_TRUE(w.world.Ok()) << w.world.Error();
    Group(w.g1)->Command = L_UNIT_GROUP_SEND; // the best score, but on its way elsewhere
    w.army.AddNewIrration(w.enemy, 40, 20);
    w.army.WorkOnAllIrrations();
    EXPECT_EQ(Texts(TakeCommands()), (Strings{Cmd(7, w.g0, 40, 20, 255), Cmd(8, w.g3, 40, 20, 0),
                                              Cmd(7, w.g4, 40, 20, 255), Cmd(7, w.g2, 40, 20, 255)}));
    EXPECT_EQ(+w.TroupOf(w.g1).State, C_MILITARY::IDLE);
}

TEST(MilitaryThreats, TroopsBackFromAThreatLookForItAgain) {
    AnswerWorld w;
    ASSERT_TRUE(w.world.Ok()) << w.world.Error();
    C_MILITARY &a = w.army;
    w.AnswerOnce();
    // The troops arrived and stand idle; the enemy was last seen at (45, 25). Each troop in
    // turn moves the threat to the enemy soldier nearest its last place (the first of equal
    // distances): (45, 20), then (44, 20), (43, 20), (42, 20), as the soldiers stand in a row
    // from (40, 20) eastwards. The threat is then answered afresh there.
    a.Irration[0].X = 45;
    a.Irration[0].Y = 25;
    a.WorkOnAllIrrations();
    EXPECT_EQ(+a.Irration[0].X, 42);
    EXPECT_EQ(+a.Irration[0].Y, 20);
    EXPECT_EQ(Texts(TakeCommands()), (Strings{Cmd(7, w.g1, 42, 20, 255), Cmd(7, w.g0, 42, 20, 255),
                                              Cmd(8, w.g3, 40, 20, 0), Cmd(7, w.g4, 42, 20, 255)}));
    EXPECT_EQ(+a.Irration[0].UnitsSent, 32);

    // No soldier of the enemy within 14 tiles of where it was seen: the threat is lost.
    a.Irration[0].X = 10;
    a.Irration[0].Y = 45;
    a.WorkOnAllIrrations();
    EXPECT_EQ(+a.Irration[0].Group, 0xFFFF);
    EXPECT_EQ(+w.TroupOf(w.g0).State, C_MILITARY::IDLE);
    EXPECT_TRUE(TakeCommands().empty());
}

TEST(MilitaryThreats, SwordsmenStormTheLastStepsOfTheirWay) {
    AnswerWorld w;
    ASSERT_TRUE(w.world.Ok()) << w.world.Error();
    C_MILITARY &a = w.army;
    w.AnswerOnce();
    // The leaders of the troops sent walk the last run of their way, with k steps left.
    auto walk = [](u16 group, u8 stepsLeft) {
        Group(group)->Command = L_UNIT_GROUP_SEND;
        const u16 way = lpWAYLISTPOOL->AddWaylist();
        L_WAYLIST *list = lpWAYLISTPOOL->GetPtr(way);
        list->RunCount = 2;
        list->Cursor = 1;
        list->Direction[1] = 2;
        list->Count[1] = stepsLeft;
        L_UNIT *leader = lpUNITPOOL->GetPtr(Group(group)->Leader);
        leader->Command = L_UNIT_COMMAND_GOING;
        leader->SetCommandU16(L_UNIT::GO_WAYLIST, way);
    };
    walk(w.g0, 5); // class 0, near the end: storms
    walk(w.g4, 6); // class 0, not yet
    walk(w.g1, 1); // class 3 never storms
    Group(w.g3)->Command = L_UNIT_GROUP_BATTLE;
    a.WorkOnAllIrrations();
    EXPECT_EQ(Texts(TakeCommands()), (Strings{Cmd(10, Group(w.g0)->Leader)}));
}

TEST(MilitaryThreats, StaleThreatsAreFreedAndTheirTroopsIdle) {
    AnswerWorld w;
    ASSERT_TRUE(w.world.Ok()) << w.world.Error();
    C_MILITARY &a = w.army;
    w.AnswerOnce();
    for (u16 g : {w.g0, w.g1, w.g3, w.g4})
        Group(g)->Command = L_UNIT_GROUP_SEND;

    // The enemy's player becomes an ally: the record no longer names a threat.
    GLOBAL_GAME_DATA.Player[0].Relation[1] = 1;
    a.WorkOnAllIrrations();
    EXPECT_EQ(+a.Irration[0].Group, 0xFFFF);
    EXPECT_EQ(+w.TroupOf(w.g0).State, C_MILITARY::IDLE);
    EXPECT_TRUE(TakeCommands().empty());

    // The enemy group died and its record was taken by a new group of this player.
    GLOBAL_GAME_DATA.Player[0].Relation[1] = 0;
    a.AddNewIrration(w.enemy, 40, 20);
    ASSERT_EQ(+a.Irration[0].Group, w.enemy);
    KillGroup(w.enemy);
    const u16 reused = MakeGroup(0, 0, 50, 5, 3);
    ASSERT_EQ(reused, w.enemy);
    a.WorkOnAllIrrations();
    EXPECT_EQ(+a.Irration[0].Group, 0xFFFF);
    EXPECT_TRUE(TakeCommands().empty());
}

TEST(MilitaryThreats, PriorityRanksTheFiveMostPressingThreats) {
    ArmyWorld w;
    ASSERT_TRUE(w.world.Ok()) << w.world.Error();
    C_MILITARY &a = w.army;
    // Seven enemies, one own troop near all of them: only the first-ranked threat gets it.
    std::vector<u16> enemies;
    for (u8 k = 0; k < 7; k++) {
        enemies.push_back(MakeGroup(1, 0, static_cast<u8>(20 + 2 * k), 30, 1));
        a.AddNewIrration(enemies[k], static_cast<u8>(20 + 2 * k), 30);
    }
    a.Irration[4].Importance = 2; // priority 40
    a.Irration[6].Importance = 1; // priority 20
    const u16 own = MakeGroup(0, 0, 26, 25, 4);
    a.UpdateTroups();
    TakeCommands();
    a.WorkOnAllIrrations();
    EXPECT_EQ(Texts(TakeCommands()), (Strings{Cmd(7, own, 28, 30, 255)}));
    EXPECT_EQ(+a.Irration[4].UnitsSent, 4);
}

TEST(MilitaryTroups, TroopsFollowTheirGroups) {
    ArmyWorld w;
    ASSERT_TRUE(w.world.Ok()) << w.world.Error();
    C_MILITARY &a = w.army;
    const u16 enemy = MakeGroup(1, 0, 40, 45, 10);
    std::vector<u16> own;
    for (u8 k = 0; k < 31; k++)
        own.push_back(
            MakeGroup(0, k % 4, static_cast<u8>(2 + (k % 10) * 5), static_cast<u8>(2 + (k / 10) * 4), 1));
    a.UpdateTroups();
    for (u32 t = 0; t < 30; t++) {
        EXPECT_EQ(+a.Troup[t].Group, own[t]);
        EXPECT_EQ(+a.Troup[t].State, C_MILITARY::IDLE);
        EXPECT_EQ(+a.Troup[t].Radius, 30);
        EXPECT_EQ(+a.Troup[t].Available, 1u);
    }
    EXPECT_EQ(+a.Troup[1].X, 7);
    EXPECT_EQ(+a.Troup[1].Y, 2);

    // By state: an attack ends when the group is no longer busy; defence is handed out again;
    // a troop answering a threat that lost members gives them back to the threat.
    a.AddNewIrration(enemy, 40, 45);
    a.Troup[0].State = C_MILITARY::ATTACKING;
    L_UNIT *going = lpUNITPOOL->GetPtr(Group(own[0])->Leader);
    going->Command = L_UNIT_COMMAND_GOING;
    going->SetCommandU16(L_UNIT::GO_WAYLIST, 0xFFFF);
    a.Troup[1].State = C_MILITARY::ATTACKING;
    a.Troup[2].State = C_MILITARY::DEFENDING;
    a.Troup[3].State = C_MILITARY::ANSWERING;
    a.Troup[3].UnitsSent = 5;
    a.Troup[3].Threat = 0;
    a.Irration[0].UnitsSent = 9;
    // The troop of the group that dies is freed, its units taken off its threat.
    a.Troup[4].State = C_MILITARY::ANSWERING;
    a.Troup[4].UnitsSent = 3;
    a.Troup[4].Threat = 0;
    KillGroup(own[4]);
    a.UpdateTroups();
    EXPECT_EQ(+a.Troup[0].State, C_MILITARY::ATTACKING);
    EXPECT_EQ(+a.Troup[1].State, C_MILITARY::IDLE);
    EXPECT_EQ(+a.Troup[2].State, C_MILITARY::IDLE);
    EXPECT_EQ(+a.Troup[3].UnitsSent, 1);
    EXPECT_EQ(+a.Troup[4].Group, 0xFFFF);
    EXPECT_EQ(+a.Irration[0].UnitsSent, 9 - 4 - 3);
    a.UpdateTroups();
    EXPECT_EQ(+a.Troup[4].Group, own[30]) << "the freed troop is taken by the group left over";
}

TEST(MilitaryTroups, AnIdleGroupLooksOutWhereItFaces) {
    // The group record has no range class; the enemy search takes the group's facing
    // direction in its place, so an idle group sees enemies in front of it, not behind it.
    struct Case {
        u8 facing;
        u8 enemyX, enemyY;
        bool seen;
    };
    for (const Case c : {Case{4, 20, 24, true}, Case{0, 20, 24, false}, Case{0, 20, 16, true},
                         Case{4, 20, 16, false}, Case{2, 24, 20, true}, Case{6, 24, 20, false}}) {
        ArmyWorld w;
        ASSERT_TRUE(w.world.Ok()) << w.world.Error();
        MakeGroup(0, 0, 20, 20, 1, c.facing);
        const u16 enemy = MakeGroup(1, 0, c.enemyX, c.enemyY, 1);
        w.army.UpdateTroups();
        w.army.UpdateTroups(); // the troop made in the first update looks out in the second
        EXPECT_EQ(+w.army.Irration[0].Group, c.seen ? enemy : 0xFFFF)
            << "facing " << int(c.facing) << ", enemy at " << int(c.enemyX) << "," << int(c.enemyY);
    }
}

TEST(MilitaryTroups, ADyingSoldierIsNoThreatAndABusyGroupDoesNotLookOut) {
    ArmyWorld w;
    ASSERT_TRUE(w.world.Ok()) << w.world.Error();
    MakeGroup(0, 0, 20, 20, 1, 4);
    const u16 enemy = MakeGroup(1, 0, 20, 23, 1);
    lpUNITPOOL->GetPtr(Group(enemy)->Leader)->Command = L_UNIT_COMMAND_DYING;
    w.army.UpdateTroups();
    w.army.UpdateTroups();
    EXPECT_EQ(+w.army.Irration[0].Group, 0xFFFF);
    // A group fighting or at a house does not look out.
    lpUNITPOOL->GetPtr(Group(enemy)->Leader)->Command = L_UNIT_COMMAND_WAITING;
    w.army.Troup[0].State = C_MILITARY::IDLE;
    Group(w.army.Troup[0].Group)->Command = L_UNIT_GROUP_BATTLE;
    w.army.UpdateTroups();
    EXPECT_EQ(+w.army.Irration[0].Group, 0xFFFF);
    Group(w.army.Troup[0].Group)->Command = L_UNIT_GROUP_IDLE;
    w.army.UpdateTroups();
    EXPECT_EQ(+w.army.Irration[0].Group, enemy);
}

// Town defence. The influence rectangle of a start at (30, 25) with a house at (36, 28),
// grown by 6: (23, 18)-(42, 34), with its compass points P0 (32, 18) P1 (42, 18) P2 (42, 26)
// P3 (42, 34) P4 (32, 34) P5 (23, 34) P6 (23, 26) P7 (23, 18).
struct DefenseWorld : ArmyWorld {
    DefenseWorld() : ArmyWorld(70, 60, 3) {
        GLOBAL_GAME_DATA.Player[0].StartX = 30;
        GLOBAL_GAME_DATA.Player[0].StartY = 25;
        army.SetInfluenceStart(30, 25);
        army.CheckInfluenceRegion(36, 28);
        GLOBAL_GAME_DATA.Player[2].Active = 0;
    }
    Strings Positions(u32 n) {
        C_MILITARY_DEFENSE_POSITION_STRUCT list[20];
        const u32 count = army.GetTownDefensePositions(list, n);
        Strings out;
        for (u32 k = 0; k < count; k++)
            out.push_back(std::to_string(list[k].X) + "," + std::to_string(list[k].Y) + " d" +
                          std::to_string(list[k].Direction));
        return out;
    }
};

TEST(MilitaryDefense, TheSevenPointsFaceTheEnemy) {
    struct Case {
        u8 enemyX, enemyY;
        Strings points;
    };
    const Case cases[] = {
        // East (90 degrees): P2, P1, P3, between P2 and P1, P2 and P3, P3 and P4, P1 and P0.
        {65, 25, {"42,26 d2", "42,18 d2", "42,34 d2", "42,22 d2", "42,30 d2", "37,34 d2", "37,18 d2"}},
        // North-west: P7, P6, P0, between P7 and P6, P7 and P0, P0 and P1, P6 and P5.
        {10, 5, {"23,18 d7", "23,26 d7", "32,18 d7", "23,22 d7", "27,18 d7", "37,18 d7", "23,30 d7"}},
        // South, a little west of straight below: still direction 4.
        {28, 55, {"32,34 d4", "42,34 d4", "23,34 d4", "37,34 d4", "27,34 d4", "23,30 d4", "42,30 d4"}},
        // North, a little east of straight above: direction 0.
        {31, 5, {"32,18 d0", "23,18 d0", "42,18 d0", "27,18 d0", "37,18 d0", "42,22 d0", "23,22 d0"}},
        // West, the same row: 270 degrees.
        {2, 25, {"23,26 d6", "23,34 d6", "23,18 d6", "23,30 d6", "23,22 d6", "27,18 d6", "27,34 d6"}},
    };
    for (const Case &c : cases) {
        DefenseWorld w;
        ASSERT_TRUE(w.world.Ok()) << w.world.Error();
        GLOBAL_GAME_DATA.Player[1].StartX = c.enemyX;
        GLOBAL_GAME_DATA.Player[1].StartY = c.enemyY;
        EXPECT_EQ(w.Positions(20), c.points) << "enemy at " << int(c.enemyX) << "," << int(c.enemyY);
        EXPECT_EQ(w.Positions(3), Strings(c.points.begin(), c.points.begin() + 3));
    }
}

TEST(MilitaryDefense, TheEnemysDirectionTurnsAtTwentyTwoAndAHalfDegrees) {
    // From the start (30, 25): 2 east and 5 north is 22 degrees (21.8), still north; 5 east
    // and 12 north is 23 degrees (22.6), north-east, whose first point is P1.
    const struct {
        u8 enemyX, enemyY;
        const char *first;
    } cases[] = {{32, 20, "32,18 d0"}, {35, 13, "42,18 d1"}};
    for (const auto &c : cases) {
        DefenseWorld w;
        ASSERT_TRUE(w.world.Ok()) << w.world.Error();
        GLOBAL_GAME_DATA.Player[1].StartX = c.enemyX;
        GLOBAL_GAME_DATA.Player[1].StartY = c.enemyY;
        EXPECT_EQ(w.Positions(1), Strings{c.first}) << "enemy at " << int(c.enemyX) << "," << int(c.enemyY);
    }
}

TEST(MilitaryDefense, HostilePlayersTakeTurnsByRankAndUnwalkablePointsAreSkipped) {
    DefenseWorld w;
    ASSERT_TRUE(w.world.Ok()) << w.world.Error();
    GLOBAL_GAME_DATA.Player[1].StartX = 65; // east
    GLOBAL_GAME_DATA.Player[1].StartY = 25;
    GLOBAL_GAME_DATA.Player[2].Active = 1;
    GLOBAL_GAME_DATA.Player[2].StartX = 30; // south
    GLOBAL_GAME_DATA.Player[2].StartY = 55;
    lpMAP->GetMapPos(42, 34)->Flags &= ~1; // P3: east's third and south's second point
    EXPECT_EQ(w.Positions(5), (Strings{"42,26 d2", "32,34 d4", "42,18 d2", "23,34 d4", "42,22 d2"}));

    // Allies and players no longer in the game are not defended against.
    GLOBAL_GAME_DATA.Player[0].Relation[2] = 1;
    GLOBAL_GAME_DATA.Player[1].Active = 0;
    EXPECT_TRUE(w.Positions(5).empty());

    // A rectangle that lies wholly off the map gives no points.
    GLOBAL_GAME_DATA.Player[1].Active = 1;
    w.army.Influence = SYS_RECT{200, 200, 210, 210};
    EXPECT_TRUE(w.Positions(5).empty());
}

TEST(MilitaryDefense, TheShareOfGroupsMansThePositions) {
    DefenseWorld w;
    ASSERT_TRUE(w.world.Ok()) << w.world.Error();
    GLOBAL_GAME_DATA.Player[1].StartX = 65;
    GLOBAL_GAME_DATA.Player[1].StartY = 25;
    std::vector<u16> own;
    for (u8 k = 0; k < 7; k++)
        own.push_back(MakeGroup(0, 0, static_cast<u8>(2 + 3 * k), 50, 2));
    Group(own[0])->Command = L_UNIT_GROUP_ATTACKING_HOUSE; // not taken from its attack
    w.army.UpdateTroups();
    w.army.WorkOnTownDefense();
    // 7 groups x 50 % = 3 positions.
    EXPECT_EQ(Texts(TakeCommands()),
              (Strings{Cmd(7, own[1], 42, 26, 2), Cmd(7, own[2], 42, 18, 2), Cmd(7, own[3], 42, 34, 2)}));
    EXPECT_EQ(+w.army.Troup[1].State, C_MILITARY::DEFENDING);
    EXPECT_EQ(+w.army.Troup[0].State, C_MILITARY::IDLE);
    EXPECT_EQ(+w.army.Troup[4].State, C_MILITARY::IDLE);

    // Without an owner the army has no character to share its groups by.
    w.army.UpdateTroups();
    w.army.Central = nullptr;
    w.army.WorkOnTownDefense();
    EXPECT_TRUE(TakeCommands().empty());
    w.army.Central = w.central;
}

TEST(MilitaryDefense, MissionPositionsTakeTheirClass) {
    DefenseWorld w;
    ASSERT_TRUE(w.world.Ok()) << w.world.Error();
    C_MILITARY &a = w.army;
    a.AddTownDefensePosition(10, 10, 3, 2, 5, 0);  // archers, radius raised to 12
    a.AddTownDefensePosition(12, 10, 9, 4, 40, 1); // any class; a bad direction faces north
    EXPECT_EQ(+a.DefenseFromMission, 1u);
    EXPECT_EQ(+a.Defense[0].Radius, 12);
    EXPECT_EQ(+a.Defense[1].Direction, 0);
    const u16 melee = MakeGroup(0, 0, 2, 50, 2);
    const u16 archers = MakeGroup(0, 2, 10, 50, 2);
    a.UpdateTroups();
    a.WorkOnTownDefense();
    EXPECT_EQ(Texts(TakeCommands()), (Strings{Cmd(7, archers, 10, 10, 3), Cmd(7, melee, 12, 10, 0)}));
    EXPECT_EQ(+a.Troup[1].Radius, 12);
    EXPECT_EQ(+a.Troup[1].Available, 0u);
    EXPECT_EQ(+a.Troup[0].Radius, 40);

    for (u32 k = 2; k < 25; k++)
        a.AddTownDefensePosition(1, 1, 0, 0, 12, 1);
    EXPECT_EQ(+a.DefenseCount, 20) << "no more than twenty";
}

// Attack plans.
struct AttackWorld : ArmyWorld {
    u16 house;
    std::vector<u16> own;
    AttackWorld() : ArmyWorld(70, 60, 3) {
        GLOBAL_GAME_DATA.Player[0].StartX = 10;
        GLOBAL_GAME_DATA.Player[0].StartY = 10;
        GLOBAL_GAME_DATA.Player[1].StartX = 50;
        GLOBAL_GAME_DATA.Player[1].StartY = 40;
        GLOBAL_GAME_DATA.Player[2].Active = 0;
        house = FillHouse(50, 40, 0, 1, 2);
        lpSTATISTIC->AddHouse(1, 0);
        for (u8 k = 0; k < 3; k++)
            own.push_back(MakeGroup(0, 0, static_cast<u8>(5 + 6 * k), 20, 5));
        own.push_back(MakeGroup(0, 1, 5, 25, 4));
        army.UpdateTroups();
        lpCOMMANDPOOL->Clear();
    }
    C_MILITARY_ATTACK_STRUCT Plan(u8 type, u32 tick, u8 target) {
        C_MILITARY_ATTACK_STRUCT p = {};
        p.Type = type;
        p.StartTick = tick;
        p.TroopsWanted[0] = 2;
        p.TotalAmount = 10;
        p.Target = target;
        p.X = 44;
        p.Y = 33;
        p.Range = 200;
        return p;
    }
};

TEST(MilitaryAttacks, APlanOfTypeOneFiresOnceOnItsTick) {
    AttackWorld w;
    ASSERT_TRUE(w.world.Ok()) << w.world.Error();
    C_MILITARY &a = w.army;
    a.Attack[0] = w.Plan(1, 1000, 1);
    GLOBAL_GAME_DATA.Tick = 999;
    a.WorkOnAttacking();
    EXPECT_TRUE(TakeCommands().empty());
    GLOBAL_GAME_DATA.Tick = 1000;
    a.WorkOnAttacking();
    // Two troops of class 0 make the ten units; they go for the enemy's house.
    EXPECT_EQ(Texts(TakeCommands()), (Strings{Cmd(8, w.own[0], 50, 40), Cmd(8, w.own[1], 50, 40)}));
    EXPECT_EQ(+a.Troup[0].State, C_MILITARY::ATTACKING);
    EXPECT_EQ(+a.Troup[2].State, C_MILITARY::IDLE);
    EXPECT_EQ(+a.Attack[0].Type, 255) << "fired once";
    a.WorkOnAttacking();
    EXPECT_TRUE(TakeCommands().empty());
}

TEST(MilitaryAttacks, APlanWaitsForEnoughTroopsOfEveryClass) {
    AttackWorld w;
    ASSERT_TRUE(w.world.Ok()) << w.world.Error();
    C_MILITARY &a = w.army;
    C_MILITARY_ATTACK_STRUCT plan = w.Plan(0, 0, 3); // repeats; the plan's own position
    plan.TroopsWanted[1] = 1;
    plan.TotalAmount = 30; // more units than the wanted troops hold
    a.Attack[4] = plan;
    a.WorkOnAttacking();
    EXPECT_TRUE(TakeCommands().empty());
    a.Attack[4].TotalAmount = 14;
    // Troops not available for attacks, or fighting, do not count.
    a.Troup[0].Available = 0;
    Group(w.own[1])->Command = L_UNIT_GROUP_BATTLE;
    a.WorkOnAttacking();
    EXPECT_TRUE(TakeCommands().empty());
    Group(w.own[1])->Command = L_UNIT_GROUP_IDLE;
    a.WorkOnAttacking();
    EXPECT_EQ(Texts(TakeCommands()),
              (Strings{Cmd(8, w.own[1], 44, 33), Cmd(8, w.own[2], 44, 33), Cmd(8, w.own[3], 44, 33)}));
    EXPECT_EQ(+a.Attack[4].Type, 0) << "a repeating plan stays";
    a.WorkOnAttacking();
    EXPECT_TRUE(TakeCommands().empty()) << "its troops are attacking";
}

TEST(MilitaryAttacks, TheEnemyAndTheDestination) {
    AttackWorld w;
    ASSERT_TRUE(w.world.Ok()) << w.world.Error();
    C_MILITARY &a = w.army;
    const u16 enemyGroup = MakeGroup(1, 0, 30, 30, 3);
    u8 x = 0, y = 0;
    EXPECT_EQ(+a.GetAttackDestination(1, x, y, 1, 0, 200), 1u);
    EXPECT_EQ(x * 100 + y, 5040) << "the house";
    EXPECT_EQ(+a.GetAttackDestination(1, x, y, 1, 1, 200), 1u);
    EXPECT_EQ(x * 100 + y, 3030) << "the group's leader is nearer";
    EXPECT_EQ(+a.GetAttackDestination(1, x, y, 1, 1, 28), 0u) << "nothing below the range";
    KillGroup(enemyGroup);
    EXPECT_EQ(+a.GetAttackDestination(1, x, y, 0, 1, 200), 0u);

    // The nearest hostile player of 0..5 that has groups or finished houses.
    EXPECT_EQ(+a.GetNearestEnemy(), 1);
    GLOBAL_GAME_DATA.Player[0].Relation[1] = 1;
    EXPECT_EQ(+a.GetNearestEnemy(), 255);
}

TEST(MilitaryAttacks, PlayersSixAndSevenAreNeverAttacked) {
    ArmyWorld w(40, 40, 8);
    ASSERT_TRUE(w.world.Ok()) << w.world.Error();
    for (u8 p = 1; p < 8; p++) {
        GLOBAL_GAME_DATA.Player[p].StartX = static_cast<u8>(40 - 4 * p);
        GLOBAL_GAME_DATA.Player[p].StartY = 5;
    }
    MakeGroup(6, 0, 10, 10, 1);
    MakeGroup(7, 0, 10, 12, 1);
    EXPECT_EQ(+w.army.GetNearestEnemy(), 255) << "5 and less have nothing";
    MakeGroup(2, 0, 10, 14, 1);
    MakeGroup(4, 0, 10, 16, 1);
    EXPECT_EQ(+w.army.GetNearestEnemy(), 4);
    GLOBAL_GAME_DATA.Player[4].Active = 0;
    EXPECT_EQ(+w.army.GetNearestEnemy(), 2);
}

// The record.
TEST(MilitaryRecord, ConstructClearsAndTheHelpersHoldTheirRanges) {
    C_MILITARY a;
    a.Construct(3);
    EXPECT_EQ(+a.Player, 3);
    EXPECT_EQ(+a.Central, nullptr);
    for (const C_MILITARY_TROUP_STRUCT &t : a.Troup)
        EXPECT_EQ(+t.Group, 0xFFFF);
    for (const C_MILITARY_ATTACK_STRUCT &p : a.Attack)
        EXPECT_EQ(+p.Type, 255);
    EXPECT_EQ(+a.AttackMainPos[14][0], 255);

    a.SetInfluenceStart(10, 20);
    EXPECT_EQ(+a.Influence.left, 9);
    EXPECT_EQ(+a.Influence.bottom, 21);
    a.CheckInfluenceRegion(4, 30);
    EXPECT_EQ(+a.Influence.left, 4);
    EXPECT_EQ(+a.Influence.right, 11);
    EXPECT_EQ(+a.Influence.top, 19);
    EXPECT_EQ(+a.Influence.bottom, 30);

    const lPoint c = C_MILITARY::GetCenterPosition({23, 18}, {32, 19});
    EXPECT_EQ(+c.x, 27);
    EXPECT_EQ(+c.y, 18);

    C_MILITARY_IRRATION_STRUCT i = {};
    i.Group = 4;
    i.UnitsSent = 0xFFF0;
    i.AddWorkingUnits(0x20);
    EXPECT_EQ(+i.UnitsSent, 0xFFFF);
    i.SubWorkingUnits(0xFFFF);
    i.SubWorkingUnits(1);
    EXPECT_EQ(+i.UnitsSent, 0);
    EXPECT_EQ(+i.RemoveAttackingGroup(5), 0u);
    EXPECT_EQ(+i.RemoveAttackingGroup(4), 1u);
    EXPECT_EQ(+i.Group, 0xFFFF);
    EXPECT_EQ(+i.CompareData(0xFFFF), 0u) << "a free record holds no group";
}
