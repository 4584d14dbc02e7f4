// The mission reader: the keyword table, the player count read without running, IF blocks
// and their nesting, every kind of keyword on a small world, keywords with numbers out of
// range (ignored whole), soldier groups placed in lines and in walled-in places, scripts
// whose map cannot be had (refused before anything runs), and seats in network games.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MissionSupport.h"
#include "WorldTestFile.h"
#include "common/FixtureWorld.h"
#include "common/TestLobby.h"
#include "common/TestTmp.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MISSION.h"
#include "world/L_NET_SESSION.h"
#include "world/L_NET_TRANSPORT.h"
#include "world/L_STATISTIC.h"
#include "world/L_STOCK.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_GROUP.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WORLD_CHECK.h"
#include "world/ai/C_CENTRAL.h"
#include "world/ai/C_MILITARY.h"

namespace {

std::vector<std::string> Meadow(u32 w = 48, u32 h = 40) {
    return std::vector<std::string>(h, std::string(w, '.'));
}

// The players whose record is active, as bits.
u32 ActiveMask() {
    u32 mask = 0;
    for (u32 p = 0; p < 8; p++)
        mask |= GLOBAL_GAME_DATA.Player[p].Active ? 1u << p : 0;
    return mask;
}

// The houses of the pool by (type, player) at their position; 0xFFFF none.
u16 HouseAt(u8 x, u8 y) { return lpMAP->GetMapPos(x, y)->House; }

class MissionTest : public ::testing::Test {
  protected:
    void TearDown() override {
        for (C_CENTRAL *&central : GLOBAL_GAME_DATA.ComputerPlayer) {
            delete central;
            central = nullptr;
        }
    }
};

TEST_F(MissionTest, KeywordsAreMatchedExactlyWithTheTwoSwappedIds) {
    L_MISSION m;
    for (u16 i = 0; i < 65; i++)
        EXPECT_EQ(L_MISSION_TOKEN_LIST[i].Id, i == 1 ? 2 : i == 2 ? 1 : i) << i;
    const std::pair<const char *, u16> cases[] = {
        {"SET_HUMAN_PLAYER", 0},
        {"SET_CURR_PLAYER", 2},
        {"SET_MAX_PLAYER", 1},
        {"VALID_PLAYER", 61},
        {"IF", 62},
        {"ENDIF", 63},
        {"end", 64},
        {"set_max_player", 64},
        {"SET_MAX", 64},
        {"SET_MAX_PLAYERS", 64},
        {"", 64},
        {"POSITION", 49},
    };
    for (const auto &c : cases)
        EXPECT_EQ(m.CheckToken(c.first), c.second) << c.first;
}

TEST_F(MissionTest, ThePlayerCountIsReadFromAnywhereWithoutRunningTheScript) {
    FixtureWorld w(Meadow(), 2);
    ASSERT_TRUE(w.Ok()) << w.Error();
    MissionScripts scripts;
    const std::pair<const char *, u16> cases[] = {
        // Inside a block the reader would skip: the current player 5 is not below 4.
        {"!SET_CURR_PLAYER 5\n!IF VALID_PLAYER\n  !SET_MAX_PLAYER 4\n!ENDIF\n", 4},
        {"!SET_MAX_PLAYER 3 !SET_MAX_PLAYER 6", 3},
        {"!SET_MAX_PLAYER 12", 8},
        {"!SET_MAX_PLAYER 0", 1},
        {"!set_max_player 4", 0xFFFF},
        {"no keywords at all", 0xFFFF},
        {"!SET_MAX_PLAYER", 0xFFFF},
    };
    for (const auto &c : cases) {
        scripts.Add("m.dat", c.first);
        L_MISSION m;
        EXPECT_EQ(m.GetMaxPlayer("m.dat"), c.second) << c.first;
    }
    L_MISSION m;
    EXPECT_EQ(m.GetMaxPlayer("missing.dat"), 0xFFFF);
    EXPECT_EQ(m.GetMaxPlayer(nullptr), 0xFFFF);

    // Running the first script leaves the count alone: its keyword sits in a skipped block.
    ASSERT_EQ(scripts.Run(cases[0].first), 1u);
    EXPECT_EQ(+GLOBAL_GAME_DATA.PlayerCount, 2);
}

TEST_F(MissionTest, IfBlocksNestAndConditionsSkipTheRestOfTheirBlock) {
    struct Case {
        const char *script;
        u32 active; // player 0 is active from the start
    };
    const Case cases[] = {
        // Current player 5 of 4: the whole block is skipped, nested block and all.
        {"!SET_MAX_PLAYER 4 !SET_CURR_PLAYER 5 !IF VALID_PLAYER !ENABLE_PLAYER 1 !IF MEDIUM_WARES "
         "!ENABLE_PLAYER 2 !ENDIF !ENABLE_PLAYER 3 !ENDIF !ENABLE_PLAYER 4",
         0x11},
        // Player 2 of 4 with the lobby's default of medium wares: the inner MANY_WARES block is
        // skipped, the outer one runs on after it.
        {"!SET_MAX_PLAYER 4 !SET_CURR_PLAYER 2 !IF VALID_PLAYER !ENABLE_PLAYER 1 !IF MANY_WARES "
         "!ENABLE_PLAYER 2 !ENDIF !ENABLE_PLAYER 3 !ENDIF !ENABLE_PLAYER 4",
         0x1B},
        {"!SET_MAX_PLAYER 4 !IF VALID_PLAYER !IF MEDIUM_WARES !ENABLE_PLAYER 2 !ENDIF !ENDIF", 0x05},
        // The last player of four is valid, the one after it is not.
        {"!SET_MAX_PLAYER 4 !SET_CURR_PLAYER 3 !IF VALID_PLAYER !ENABLE_PLAYER 1 !ENDIF", 0x03},
        {"!SET_MAX_PLAYER 4 !SET_CURR_PLAYER 4 !IF VALID_PLAYER !ENABLE_PLAYER 1 !ENDIF", 0x01},
        // An ENDIF without its IF changes nothing.
        {"!ENDIF !ENDIF !ENABLE_PLAYER 5", 0x21},
        // A failing condition outside IF skips the rest of the script, blocks and all.
        {"!ENABLE_PLAYER 1 !MANY_WARES !ENABLE_PLAYER 2 !IF VALID_PLAYER !ENDIF !ENABLE_PLAYER 3", 0x03},
        // ... and inside a block the rest of that block only.
        {"!IF VALID_PLAYER !ENABLE_PLAYER 1 !MANY_WARES !ENABLE_PLAYER 2 !ENDIF !ENABLE_PLAYER 3", 0x0B},
        // Only a condition opens a block.
        {"!IF SET_TACTIC !ENABLE_PLAYER 1 !ENDIF !ENABLE_PLAYER 2", 0x05},
        {"!IF NO_SUCH_THING !ENABLE_PLAYER 1 !ENDIF !ENABLE_PLAYER 2", 0x05},
        // Keywords are matched with their case; text between them is ignored.
        {"!enable_player 3 some words (7) !ENABLE_PLAYER 2", 0x05},
    };
    for (const Case &c : cases) {
        FixtureWorld w(Meadow(), 1);
        ASSERT_TRUE(w.Ok()) << w.Error();
        MissionScripts scripts;
        ASSERT_EQ(scripts.Run(c.script), 1u) << c.script;
        EXPECT_EQ(ActiveMask(), c.active) << c.script;
        EXPECT_EQ(+GLOBAL_GAME_DATA.TacticFlag, 0u) << c.script;
    }
}

TEST_F(MissionTest, EveryKindOfKeywordSetsUpItsPartOfTheWorld) {
    FixtureWorld w(Meadow(), 1);
    ASSERT_TRUE(w.Ok()) << w.Error();
    MissionScripts scripts;
    const std::string script = R"(
        A mission for three players; text outside keywords is ignored.
        !SET_MAX_PLAYER 3  !SET_HUMAN_PLAYER 1  !SET_TACTIC
        !SET_CURR_PLAYER 1  !CLEAR_UP 0 0 255
        !SET_STOCK 10 12   !ADD_WARE 2 30  !ADD_WARE 1 20  !ADD_WARE_TO_SECOND 0 5
        !SET_UNIT 0 15 20  !SET_UNIT 9 15 20  !SET_UNIT_BY_STOCK 9
        !SET_HOUSE 9 20 12 !SET_HOUSE_DAMAGE 10
        !SET_HOUSE 14 25 12 !SET_HOUSE_DAMAGE 9999 !SET_HOUSE_DAMAGE 1
        !SET_HOUSE 21 32 12 !ADD_WEAPON 20 5 !ADD_WEAPON 21 300 !ADD_WEAPON 3 5
        !SET_FIELD 15 25   !SET_WINEFIELD 17 25  !SET_STREET 12 25
        !RELEASE_ALL_HOUSES !BLOCK_HOUSE 5
        !SET_MAP_COLOR 40  !SET_NEW_REMAP 1 2 3 4 5 6 7 8
        !SET_ALLIANCE 2 1  !SET_ALLIANCE 1 0
        !ADD_GOAL 0 1 520 13 1   !ADD_GOAL 2 0 521 5000  !ADD_GOAL 3 1 522 2
        !ADD_LOST_GOAL 3 0 523 1 !ADD_GOAL 4 1 0 2       !ADD_GOAL 1 0 0
        !CENTER_SCREEN 30 20
        !SET_CURR_PLAYER 2
        !SET_AI_PLAYER  !SET_AI_START_POSITION 35 30  !SET_AI_NO_BUILD
        !SET_AI_CHARACTER RECRUTS 7  !SET_AI_CHARACTER TROUP_PARAM 2 9 3  !SET_AI_CHARACTER TROUP_PARAM 4 1 1
        !CENTER_SCREEN 30 20  !CLEAR_UP 20 20 3
    )";
    ASSERT_EQ(scripts.Run(script), 1u) << scripts.error;
    GLOBAL_GAME_DATA_STRUCT &g = GLOBAL_GAME_DATA;
    EXPECT_EQ(g.PlayerCount, 3);
    EXPECT_EQ(g.LocalPlayer, 1);
    EXPECT_EQ(+g.TacticFlag, 1u);

    // The storehouse with its streets and wares; the human player starts there.
    const u16 store = HouseAt(10, 12);
    ASSERT_NE(store, 0xFFFF);
    const L_HOUSE *s = lpHOUSEPOOL->GetPtr(store);
    EXPECT_EQ(s->Type, 11);
    EXPECT_EQ(s->Player, 1);
    for (const auto &t : std::vector<std::pair<u8, u8>>{{8, 13}, {9, 13}, {10, 13}, {9, 12}})
        EXPECT_TRUE(lpMAP->GetMapPos(t.first, t.second)->IsStreet()) << int(t.first) << "," << int(t.second);
    ASSERT_NE(s->GetPtrToStock(), nullptr);
    EXPECT_EQ(+s->GetPtrToStock()->Amount[2], 30);
    EXPECT_EQ(+s->GetPtrToStock()->Amount[1], 20);
    EXPECT_EQ(+s->GetPtrToStock()->Amount[0], 0); // no second storehouse
    EXPECT_EQ(g.Player[1].StartX, 10);
    EXPECT_EQ(g.Player[1].StartY, 12);

    // Units: a serf on its tile, the builder on a taken tile refused, one by the storehouse.
    EXPECT_EQ(lpUNITPOOL->GetPtr(lpMAP->GetMapPos(15, 20)->Unit)->Type, 0);
    EXPECT_EQ(+lpSTATISTIC->GetPtr(1)->Units[0], 1);
    EXPECT_EQ(+lpSTATISTIC->GetPtr(1)->Units[9], 1);

    // Houses: the damaged woodcutter, the quarry destroyed, the barracks' weapons.
    const L_HOUSE *woodcutter = lpHOUSEPOOL->GetPtr(HouseAt(20, 12));
    EXPECT_EQ(woodcutter->Type, 9);
    EXPECT_EQ(+woodcutter->HitPoints, woodcutter->Definition().MaxHitPoints - 10);
    EXPECT_EQ(HouseAt(25, 12), 0xFFFF);
    const L_HOUSE *barracks = lpHOUSEPOOL->GetPtr(HouseAt(32, 12));
    EXPECT_EQ(barracks->Type, 21);
    EXPECT_EQ(barracks->TypeU8(L_HOUSE::BARRACKS_WARES + 4), 5);
    EXPECT_EQ(barracks->TypeU8(L_HOUSE::BARRACKS_WARES + 5), 255);
    EXPECT_EQ(+lpSTATISTIC->GetPtr(1)->HousesAll, 3); // storehouse, woodcutter, barracks

    EXPECT_EQ(lpMAP->GetMapPos(15, 25)->GetBorderType(), 1);
    EXPECT_EQ(lpMAP->GetMapPos(17, 25)->GetBorderType(), 2);
    EXPECT_EQ(lpMAP->GetMapPos(17, 25)->Pattern, 55);
    EXPECT_TRUE(lpMAP->GetMapPos(12, 25)->IsStreet());

    const L_STATISTIC_STRUCT *st = lpSTATISTIC->GetPtr(1);
    for (u32 t = 0; t < 29; t++)
        EXPECT_EQ(st->HouseReleased[t], 1) << t;
    for (u32 t = 0; t < 35; t++)
        EXPECT_EQ(st->UnitReleased[t], 1) << t;
    EXPECT_EQ(st->HouseBlocked[5], 1);
    EXPECT_EQ(g.PlayerMapColor[1], 40);
    for (u8 i = 0; i < 8; i++)
        EXPECT_EQ(g.PlayerRemap[1][i], i + 1);
    EXPECT_EQ(+g.Player[1].Relation[2], 1u);
    EXPECT_EQ(+g.Player[1].Relation[1], 1u); // the own entry stays

    // Goals in the order given; a statistic goal takes its word and amount from the script.
    const GLOBAL_PLAYER_MISSION_STRUCT *goal = g.Player[1].Goal;
    EXPECT_EQ(goal[0].Type, 0);
    EXPECT_EQ(+goal[0].MustDo, 1u);
    EXPECT_EQ(+goal[0].TextId, 520);
    EXPECT_EQ(goal[0].Param[0], 13);
    EXPECT_EQ(goal[0].Param[1], 1);
    EXPECT_EQ(goal[1].Type, 2);
    EXPECT_EQ(goal[1].GoalTick(), 5000u);
    EXPECT_EQ(goal[2].Type, 3);
    EXPECT_EQ(goal[2].Param[0], 2);
    EXPECT_EQ(+goal[3].IsDefeat, 1u);
    EXPECT_EQ(goal[3].Param[0], 1);
    EXPECT_EQ(goal[4].Type, 4);
    EXPECT_EQ(goal[5].Type, 1);
    EXPECT_EQ(goal[5].Param[1], 0xFF);
    EXPECT_EQ(goal[6].Type, 0xFF);
    for (u32 i = 0; i < 6; i++)
        EXPECT_EQ(goal[i].Player, 1) << i;

    // The view moves only for the local player; CLEAR_UP with radius 255 explores the whole
    // map (houses are placed only on explored ground).
    ASSERT_EQ(scripts.viewMoves.size(), 1u);
    EXPECT_EQ(scripts.viewMoves[0], std::make_pair(20, 11));
    u32 explored = 0;
    for (u32 i = 0; i < lpMAP->width * lpMAP->height; i++)
        explored += (lpMAP->tiles[i].Reconnaissance >> 1) & 1;
    EXPECT_EQ(explored, lpMAP->width * lpMAP->height);

    // The computer player.
    EXPECT_EQ(+g.Player[2].Computer, 1u);
    EXPECT_EQ(+g.Player[2].Active, 1u);
    ASSERT_NE(g.GetCentral(2), nullptr);
    EXPECT_EQ(g.Player[2].StartX, 35);
    EXPECT_EQ(g.Player[2].StartY, 30);
    EXPECT_EQ(g.GetCentral(2)->BuildAllowed, 0u);
    EXPECT_EQ(+g.GetCentral(2)->Character.Recruits, 7);
    EXPECT_EQ(g.GetCentral(2)->Character.TroupSize[2], 9);
    EXPECT_EQ(g.GetCentral(2)->Character.TroupUnitsPerRow[2], 3);
    EXPECT_EQ(ActiveMask(), 0x05u);
    EXPECT_EQ(scripts.colourUpdates, 1u);

    std::string why;
    EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
}

TEST_F(MissionTest, TheComputerPlayersKeywordsEachWriteTheirOwnField) {
    // Every value differs from the others and from the default, so a keyword writing the
    // wrong field shows; REMOVE and MISC read no number (else the copy's slot would be
    // taken from them).
    FixtureWorld w(Meadow(), 4);
    ASSERT_TRUE(w.Ok()) << w.Error();
    MissionScripts scripts;
    ASSERT_EQ(scripts.Run("!SET_MAX_PLAYER 4 !SET_CURR_PLAYER 3 !SET_AI_PLAYER "
                          "!SET_AI_CHARACTER TOWN_DEFENSE 35 !SET_AI_CHARACTER RECRUTS 7 "
                          "!SET_AI_CHARACTER CONSTRUCTORS 5 !SET_AI_CHARACTER WORKER_FACTOR 6 "
                          "!SET_AI_CHARACTER ATTACK_FACTOR 201 !SET_AI_CHARACTER RECRUT_COUNT 9000 "
                          "!SET_AI_DEFENSE 20 21 9 6 40 1 !SET_AI_DEFENSE 24 25 3 2 5 0 "
                          "!SET_AI_ATTACK TYPE 1 !SET_AI_ATTACK COUNTER 12000 !SET_AI_ATTACK TARGET 3 "
                          "!SET_AI_ATTACK POSITION 22 23 !SET_AI_ATTACK TROUP_AMOUNT 2 4 "
                          "!SET_AI_ATTACK TOTAL_AMOUNT 18 !SET_AI_ATTACK RANGE 150 "
                          "!SET_AI_ATTACK REMOVE !SET_AI_ATTACK MISC !COPY_AI_ATTACK 2"),
              1u);
    const C_CENTRAL *central = GLOBAL_GAME_DATA.GetCentral(3);
    ASSERT_NE(central, nullptr);
    const C_CENTRAL_CHARACTER_STRUCT &ch = central->Character;
    EXPECT_EQ(+ch.TownDefense, 35);
    EXPECT_EQ(+ch.Recruits, 7);
    EXPECT_EQ(+ch.Constructors, 5);
    EXPECT_EQ(+ch.WorkerFactor, 6);
    EXPECT_EQ(+ch.AttackFactor, 201);
    EXPECT_EQ(+ch.RecruitStartTick, 9000u);

    const C_MILITARY &army = *central->Military;
    ASSERT_EQ(+army.DefenseCount, 2);
    const C_MILITARY_DEFENSE_POSITION_STRUCT &d0 = army.Defense[0], &d1 = army.Defense[1];
    EXPECT_EQ(d0.X, 20);
    EXPECT_EQ(d0.Y, 21);
    EXPECT_EQ(d0.Direction, 0) << "a direction above 7 is 0";
    EXPECT_EQ(d0.GroupType, 0) << "a group type above 3 is 0";
    EXPECT_EQ(+d0.Radius, 40);
    EXPECT_EQ(+d0.Available, 1u);
    EXPECT_EQ(d1.Direction, 3);
    EXPECT_EQ(d1.GroupType, 2);
    EXPECT_EQ(+d1.Available, 0u);

    const C_MILITARY_ATTACK_STRUCT &plan = army.Attack[2];
    EXPECT_EQ(plan.Type, 1);
    EXPECT_EQ(+plan.StartTick, 12000u);
    EXPECT_EQ(plan.Target, 3);
    EXPECT_EQ(plan.X, 22);
    EXPECT_EQ(plan.Y, 23);
    EXPECT_EQ(plan.TroopsWanted[2], 4);
    EXPECT_EQ(plan.TroopsWanted[0], 0);
    EXPECT_EQ(+plan.TotalAmount, 18u);
    EXPECT_EQ(+plan.Range, 150);
}

TEST_F(MissionTest, AttackPositionSetsTheLastGroupOnItsWay) {
    FixtureWorld w(Meadow(), 2);
    ASSERT_TRUE(w.Ok()) << w.Error();
    MissionScripts scripts;
    ASSERT_EQ(scripts.Run("!ATTACK_POSITION 30 31 !SET_CURR_PLAYER 1 !SET_GROUP 16 20 20 0 4 4 "
                          "!ATTACK_POSITION 30 31"),
              1u);
    const u16 group = lpUNITPOOL->GetPtr(lpMAP->GetMapPos(20, 20)->Unit)->TypeU16(L_UNIT::SOLDIER_GROUP);
    ASSERT_TRUE(lpUNITGROUPPOOL->Pool.IsValidIndex(group));
    const L_UNIT_GROUP *g = lpUNITGROUPPOOL->GetPtr(group);
    EXPECT_EQ(g->NewCommand, L_UNIT_GROUP_ATTACK);
    EXPECT_EQ(+g->Param[0], 30u);
    EXPECT_EQ(+g->Param[1], 31u);
}

TEST_F(MissionTest, AKeywordWithANumberOutOfRangeIsIgnoredWhole) {
    const char *lines[] = {
        "!SET_HOUSE 29 20 20",
        "!SET_HOUSE -1 20 20",
        "!SET_HOUSE 9 48 20",
        "!SET_HOUSE 9 20 400",
        "!SET_UNIT 35 5 5",
        "!SET_UNIT 0 -1 5",
        "!SET_UNIT 0 5 4000000000",
        "!SET_UNIT_BY_STOCK 99",
        "!SET_STOCK 1 12",
        "!SET_STOCK 20 39",
        "!SET_FIELD 300 3",
        "!SET_WINEFIELD 3 -3",
        "!SET_STREET 48 48",
        "!SET_GROUP 14 20 20 0 0 4",
        "!SET_GROUP 14 20 20 0 4 81",
        "!SET_GROUP 24 20 20 0 4 4",
        "!SET_GROUP 14 20 20 -1 4 4",
        "!ADD_WARE 27 5",
        "!ADD_WARE 2 -5",
        "!ADD_WARE 2 70000",
        "!ADD_WARE_TO_ALL 30 1",
        "!ADD_WEAPON 27 3",
        "!RELEASE_HOUSE 29",
        "!BLOCK_HOUSE -2",
        "!SET_MAP_COLOR 256",
        "!SET_NEW_REMAP 1 2 3 4 5 6 7 300",
        "!CLEAR_UP 500 500 3",
        "!CLEAR_UP 5 5 -3",
        "!CENTER_SCREEN 60 5",
        "!SET_ALLIANCE 8 1",
        "!SET_ALLIANCE -1 1",
        "!ENABLE_PLAYER 8",
        "!SET_HUMAN_PLAYER 9",
        "!ADD_GOAL 5 1 0",
        "!ADD_GOAL 0 1 0 96 1",
        "!ADD_GOAL 0 1 0 5 256",
        "!ADD_GOAL 3 1 0 8",
        "!ADD_GOAL 2 1 70000 5",
        "!ADD_GOAL 2 1 0 -5",
        "!COPY_AI_ATTACK 10",
        "!ADD_ATTACK_MAIN_POS 15 1 1",
        "!ADD_ATTACK_SUB_POS 1 10 1 1",
        "!SET_AI_ATTACK TROUP_AMOUNT 4 1",
        "!SET_AI_CHARACTER TROUP_PARAM 4 5 5",
        // Player keywords while the current player is nobody.
        "!SET_CURR_PLAYER 9 !SET_CURR_PLAYER 1 !SET_MULTIPLAYER !SET_CURR_PLAYER 3 !SET_STOCK 20 20 "
        "!SET_UNIT 0 5 5 !ADD_GOAL 2 1 0 5 !SET_AI_PLAYER !SET_MAP_COLOR 3 !CLEAR_UP 0 0 255",
    };
    for (const char *line : lines) {
        FixtureWorld w(Meadow(), 2);
        ASSERT_TRUE(w.Ok()) << w.Error();
        MissionScripts scripts;
        // A storehouse first, so that wares and units have somewhere to go.
        ASSERT_EQ(scripts.Run("!CLEAR_UP 0 0 255 !SET_STOCK 10 12"), 1u);
        const std::string before = L_WORLD_Hash();
        std::vector<u8> game(sizeof(GLOBAL_GAME_DATA_STORED));
        memcpy(game.data(), &GLOBAL_GAME_DATA.Stored(), game.size());

        ASSERT_EQ(scripts.Run(line), 1u) << line;
        EXPECT_EQ(L_WORLD_Hash(), before) << line;
        EXPECT_EQ(memcmp(game.data(), &GLOBAL_GAME_DATA.Stored(), game.size()), 0) << line;
        for (u8 p = 0; p < 8; p++)
            EXPECT_EQ(GLOBAL_GAME_DATA.GetCentral(p), nullptr) << line;
        std::string why;
        EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << line << ": " << why;
    }
}

TEST_F(MissionTest, APlayerNoRecordHoldsMakesNobodyCurrent) {
    // Each player number out of range is followed by keywords that must not reach the
    // player that was current before it.
    FixtureWorld w(Meadow(), 2);
    ASSERT_TRUE(w.Ok()) << w.Error();
    MissionScripts scripts;
    ASSERT_EQ(scripts.Run("!SET_CURR_PLAYER 1 !SET_MAP_COLOR 11 "
                          "!SET_CURR_PLAYER 9 !SET_MAP_COLOR 19 !SET_STOCK 20 20 !SET_AI_PLAYER "
                          "!IF VALID_PLAYER !SET_TACTIC !ENDIF "
                          "!SET_CURR_PLAYER 0 !SET_MAP_COLOR 10 "
                          "!SET_CURR_PLAYER 8 !SET_MAP_COLOR 18 "
                          "!SET_CURR_PLAYER -1 !SET_MAP_COLOR 17"),
              1u);
    EXPECT_EQ(GLOBAL_GAME_DATA.PlayerMapColor[0], 10);
    EXPECT_EQ(GLOBAL_GAME_DATA.PlayerMapColor[1], 11);
    EXPECT_EQ(HouseAt(20, 20), 0xFFFF);
    EXPECT_EQ(+GLOBAL_GAME_DATA.Player[1].Computer, 0);
    EXPECT_EQ(GLOBAL_GAME_DATA.GetCentral(1), nullptr);
    EXPECT_EQ(+GLOBAL_GAME_DATA.TacticFlag, 0u);
}

TEST_F(MissionTest, ASoldierGroupStandsInItsLinesAsOneGroup) {
    FixtureWorld w(Meadow(), 2);
    ASSERT_TRUE(w.Ok()) << w.Error();
    MissionScripts scripts;
    ASSERT_EQ(scripts.Run("!SET_CURR_PLAYER 1 !SET_GROUP 16 20 20 0 4 12 !SET_GROUP_FOOD"), 1u);
    // Facing north: lines run east from (18, 20), one line behind the other southwards.
    const u16 first = lpMAP->GetMapPos(18, 20)->Unit;
    ASSERT_NE(first, 0xFFFF);
    const u16 group = lpUNITPOOL->GetPtr(first)->TypeU16(L_UNIT::SOLDIER_GROUP);
    ASSERT_TRUE(lpUNITGROUPPOOL->Pool.IsValidIndex(group));
    EXPECT_EQ(+lpUNITGROUPPOOL->GetPtr(group)->Count, 12);
    EXPECT_EQ(+lpUNITGROUPPOOL->GroupCount[1], 1);
    for (u8 row = 0; row < 3; row++)
        for (u8 col = 0; col < 4; col++) {
            const u16 u = lpMAP->GetMapPos(18 + col, 20 + row)->Unit;
            ASSERT_NE(u, 0xFFFF) << int(col) << "," << int(row);
            EXPECT_EQ(lpUNITPOOL->GetPtr(u)->TypeU16(L_UNIT::SOLDIER_GROUP), group);
            EXPECT_EQ(lpUNITPOOL->GetPtr(u)->Food, 250);
            EXPECT_EQ(lpUNITPOOL->GetPtr(u)->Player, 1);
        }
    std::string why;
    EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
}

TEST_F(MissionTest, AGroupInAWalledInPlaceTakesWhatFitsAndStops) {
    // One free tile in a lake: the leader stands there, the search for the others ends.
    std::vector<std::string> lake(20, std::string(20, 'w'));
    lake[10][10] = '.';
    FixtureWorld w(lake, 2);
    ASSERT_TRUE(w.Ok()) << w.Error();
    MissionScripts scripts;
    ASSERT_EQ(scripts.Run("!SET_GROUP 14 11 10 0 3 30 !SEND_GROUP 5 5 2"), 1u);
    const u16 leader = lpMAP->GetMapPos(10, 10)->Unit;
    ASSERT_NE(leader, 0xFFFF);
    EXPECT_EQ(lpUNITPOOL->Pool.Used, 1u);
    const u16 group = lpUNITPOOL->GetPtr(leader)->TypeU16(L_UNIT::SOLDIER_GROUP);
    EXPECT_EQ(+lpUNITGROUPPOOL->GetPtr(group)->Count, 1);

    // A leader's tile in the water: no group, and the group keywords after it do nothing.
    ASSERT_EQ(scripts.Run("!SET_GROUP 14 4 4 0 1 5 !SET_GROUP_FOOD !SEND_GROUP 5 5 2"), 1u);
    EXPECT_EQ(lpUNITPOOL->Pool.Used, 1u);
    std::string why;
    EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
}

TEST_F(MissionTest, AGroupStopsGrowingWhenTheUnitPoolIsFull) {
    FixtureWorld w(Meadow(64, 40), 2);
    ASSERT_TRUE(w.Ok()) << w.Error();
    // Deer on every tile of the first rows until three places are left in the pool.
    const u32 free = 3;
    for (u8 y = 1; lpUNITPOOL->Pool.Used < lpUNITPOOL->Pool.Capacity - free; y++)
        for (u8 x = 1; x < 64 && lpUNITPOOL->Pool.Used < lpUNITPOOL->Pool.Capacity - free; x++)
            ASSERT_NE(lpUNITPOOL->AddUnit(24, 0, x, y), 0xFFFF);
    MissionScripts scripts;
    ASSERT_EQ(scripts.Run("!SET_GROUP 14 30 37 0 5 10 !SET_GROUP_FOOD"), 1u);
    EXPECT_EQ(lpUNITPOOL->Pool.Used, lpUNITPOOL->Pool.Capacity);
    const u16 leader = lpMAP->GetMapPos(28, 37)->Unit;
    ASSERT_NE(leader, 0xFFFF);
    const u16 group = lpUNITPOOL->GetPtr(leader)->TypeU16(L_UNIT::SOLDIER_GROUP);
    EXPECT_EQ(+lpUNITGROUPPOOL->GetPtr(group)->Count, free);
    std::string why;
    EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
}

TEST_F(MissionTest, AScriptWhoseMapCannotBeReadIsRefusedBeforeAnythingRuns) {
    FixtureWorld w(Meadow(), 2);
    ASSERT_TRUE(w.Ok()) << w.Error();
    const std::string dir = TestTmpDir();
    MissionScripts scripts;
    scripts.mapFolder = dir;
    // A good map of 40 x 30 tiles, and one cut short.
    {
        L_MAP map;
        ASSERT_EQ(map.Construct(40, 30, 0), 1u);
        map.UpdateAll();
        void *f = WorldTestOpen(dir + "/good.map", QORFILE_WRITE);
        ASSERT_EQ(map.WriteToFile(f), 1u);
        QorvanFile::FileClose(f);
        std::vector<u8> bytes = WorldTestReadBytes(dir + "/good.map");
        bytes.resize(bytes.size() / 2);
        WorldTestWriteBytes(dir + "/cut.map", bytes);
    }
    const std::string before = L_WORLD_Hash();
    for (const char *script :
         {"!ENABLE_PLAYER 3 !SET_MAP missing.map !SET_UNIT 0 5 5", "!ENABLE_PLAYER 3 !SET_MAP cut.map",
          "!ENABLE_PLAYER 3 !IF MANY_WARES !SET_MAP cut.map "
          "!ENDIF"}) {
        EXPECT_EQ(scripts.Run(script), 0u) << script;
        EXPECT_NE(scripts.error.find(".map"), std::string::npos) << scripts.error;
        EXPECT_EQ(ActiveMask(), 0x03u) << script;
        EXPECT_EQ(L_WORLD_Hash(), before) << script;
    }
    ASSERT_EQ(scripts.Run("!ENABLE_PLAYER 3 !SET_MAP good.map !SET_CURR_PLAYER 1 !SET_UNIT 0 5 5"), 1u)
        << scripts.error;
    EXPECT_EQ(lpMAP->width, 40u);
    EXPECT_EQ(lpMAP->height, 30u);
    EXPECT_EQ(lpUNITPOOL->GetPtr(lpMAP->GetMapPos(5, 5)->Unit)->Player, 1);
    EXPECT_EQ(ActiveMask(), 0x0Bu);
}

class Peer : public L_NET_TRANSPORT {
  public:
    u32 SendMessageToAll(const u8 *, u32) override { return 1; }
    u32 SendMessageToServer(const u8 *, u32) override { return 1; }
    u32 IsThereAnyMessage() override { return 0; }
    u32 WorkOnMessages(L_NET_MESSAGE_CALLBACK) override { return 1; }
    u32 GetOwnId() override { return 102; }
    u32 IsHost() override { return 0; }
};

TEST_F(MissionTest, ANetworkScriptSpeaksOfPositionsAndEachSeatTakesItsOwn) {
    FixtureWorld w(Meadow(), 1);
    ASSERT_TRUE(w.Ok()) << w.Error();
    // Three seats with their start positions drawn: seat 0 holds position 2, seat 1 position
    // 0, seat 2 position 1; this peer sits in seat 2.
    TestLobby lobby;
    lobby.seats = 3;
    lobby.positions[0] = 2;
    lobby.positions[1] = 0;
    lobby.positions[2] = 1;
    lobby.wares = 2;
    lobby.random = 1;
    Peer peer;
    L_NET_SESSION *savedLobby = lpNETSESSION;
    lpNETSESSION = &lobby;
    GLOBAL_GAME_DATA.Connection = &peer;
    GLOBAL_GAME_DATA.Player[0].Active = 0;
    MissionScripts scripts;
    const u32 ok = scripts.Run("!SET_MAX_PLAYER 6 !SET_MULTIPLAYER !SET_HUMAN_PLAYER 3 !ENABLE_PLAYER 4 "
                               "!DISTRIBUTE_MULTIPLAYER_POSITIONS "
                               "!SET_CURR_PLAYER 0 !SET_MAP_COLOR 10 !SET_CURR_PLAYER 1 !SET_MAP_COLOR 11 "
                               "!SET_CURR_PLAYER 5 !SET_MAP_COLOR 15 !IF MANY_WARES !ENABLE_PLAYER 7 !ENDIF");
    GLOBAL_GAME_DATA.Connection = nullptr;
    lpNETSESSION = savedLobby;
    ASSERT_EQ(ok, 1u);
    // The seats in use play; the numbers after SET_HUMAN_PLAYER and ENABLE_PLAYER were not
    // even read, so neither 3 nor 4 took a colour either.
    EXPECT_EQ(ActiveMask(), 0x07u);
    EXPECT_EQ(GLOBAL_GAME_DATA.LocalPlayer, 2);
    EXPECT_EQ(GLOBAL_GAME_DATA.PlayerMapColor[1], 10);
    EXPECT_EQ(GLOBAL_GAME_DATA.PlayerMapColor[2], 11);
    for (u8 p : {0, 3, 4, 5, 6, 7})
        EXPECT_EQ(GLOBAL_GAME_DATA.PlayerMapColor[p], 0) << int(p);
}

} // namespace
