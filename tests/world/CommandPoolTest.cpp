// The command pool: its limits, execution in queue order with commands issued while it
// runs, the checks every command kind makes before it touches anything, the network
// packages (merging, refusing what their bytes do not hold) and the save section.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "WorldFill.h"
#include "WorldHookRecorder.h"
#include "WorldTestFile.h"
#include "common/FixtureWorld.h"
#include "common/TestTmp.h"
#include "framework/QorvanMemory.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_STOCK_POOL.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WORLD_CHECK.h"

namespace {

// Tests L_COMMAND_POOL on a 10-by-5 open field. Helpers build command records, pack them into
// network packages as raw little-endian bytes, and write houses, groups and soldiers straight into
// their pools so commands have objects to name. The fixture records hooks, so sounds and player
// updates show what a command reached, and the world hash before and after shows whether a refused
// command touched anything. Commands enter through AddNewCommand or by writing Main and Count
// directly, run through WorkOnAllCommands or ExecuteCommand, and travel between pools through the
// package calls and Save and Load.
const std::vector<std::string> FIELD = {
    "..........", "..........", "..........", "..........", "..........",
};

L_COMMAND_POOL_COMMANDO Command(u8 player, u8 kind, u32 p0 = 0, u32 p1 = 0, u32 p2 = 0, u32 p3 = 0) {
    // Zero-initialised, so any parameter not given is 0.
    L_COMMAND_POOL_COMMANDO c = {};
    c.Player = player;
    c.Kind = kind;
    c.Param[0] = p0;
    c.Param[1] = p1;
    c.Param[2] = p2;
    c.Param[3] = p3;
    return c;
}

// A command package as it arrives: u16 count, then the records, little-endian.
std::vector<u8> Package(const std::vector<L_COMMAND_POOL_COMMANDO> &commands, u32 count) {
    // The count is written on its own rather than taken from the list, so a package can claim more
    // records than it carries; with all 18 bytes per record, three records make 2 + 3 * 18 = 56
    // bytes.
    std::vector<u8> bytes = {u8(count), u8(count >> 8)};
    for (const L_COMMAND_POOL_COMMANDO &c : commands) {
        bytes.push_back(c.Player);
        bytes.push_back(c.Kind);
        for (u32 i = 0; i < 4; i++)
            for (u32 b = 0; b < 4; b++)
                bytes.push_back(u8(c.Param[i] >> (8 * b)));
    }
    return bytes;
}

// Only sender and length are set; the rest of the header stays zero.
SYS_NET_PACKAGE_HEADER Header(u8 sender, u32 length) {
    SYS_NET_PACKAGE_HEADER h = {};
    h.Sender = sender;
    h.Length = length;
    return h;
}

// Economy commands that write their index into one cell each, so the queue's contents
// can be told apart.
std::vector<L_COMMAND_POOL_COMMANDO> EconomyCommands(u8 player, u32 n) {
    std::vector<L_COMMAND_POOL_COMMANDO> list;
    // Record i sets row i % 29, column i % 27 to i % 256, always in range, so every record
    // executes: i = 199 sets row 25, column 10 to 199.
    for (u32 i = 0; i < n; i++)
        list.push_back(Command(player, L_COMMAND_ECONOMY, i % 29, i % 27, i % 256));
    return list;
}

// Houses, soldiers and groups written straight into their pools.
// Each house stands on a tile of its own, in the field's middle row.
u16 PutHouse(u8 type, u8 player, u8 mode) {
    // Each house goes one column to the right of the last for every house already in the pool, all
    // in row 2.
    const u16 index = FillHouse(static_cast<u8>(1 + lpHOUSEPOOL->Pool.Used), 2, type, player, mode);
    lpHOUSEPOOL->GetPtr(index)->HitPoints = 100;
    return index;
}

u16 PutGroup(u8 player) {
    // The group is zeroed, its 80 member slots set to 0xFFFF and left idle, and the player's group
    // count is raised to match the record added.
    const u32 index = lpUNITGROUPPOOL->Pool.AddElement();
    L_UNIT_GROUP *g = lpUNITGROUPPOOL->GetPtr(index);
    memset(g, 0, sizeof *g);
    g->Player = player;
    g->SoldierClass = 0;
    g->UnitsPerLine = 1;
    for (u32 m = 0; m < 80; m++)
        g->Members[m] = 0xFFFF;
    g->Command = g->NewCommand = L_UNIT_GROUP_IDLE;
    g->OwnIndex = u16(index);
    lpUNITGROUPPOOL->GroupCount[player]++;
    return u16(index);
}

u16 PutSoldier(u8 player, u16 group) {
    // The soldier stands on tile (2, 2), is entered in the map there and in the group's member
    // list, and becomes the group's leader; a second soldier would take over that tile's map
    // entry.
    const u32 index = lpUNITPOOL->Pool.AddElement();
    L_UNIT *u = lpUNITPOOL->GetPtr(index);
    memset(u, 0, sizeof *u);
    u->Type = 14;
    u->Player = player;
    u->X = 2;
    u->Y = 2;
    u->HitPoints = 10;
    u->Home = 0xFFFF;
    u->LastSprite = 0xFFFF;
    u->SetTypeU16(47, group);
    lpMAP->GetMapPos(2, 2)->Unit = u16(index);
    L_UNIT_GROUP *g = lpUNITGROUPPOOL->GetPtr(group);
    g->Members[g->Count++] = u16(index);
    g->Leader = u16(index);
    return u16(index);
}

class CommandPoolTest : public ::testing::Test {
  protected:
    // The world is declared before pool, so it is built first and lpCOMMANDPOOL already points at
    // its pool when pool is bound.
    FixtureWorld world{FIELD, 3};
    WorldHookRecorder hooks;
    GLOBAL_GAME_DATA_STRUCT &game = GLOBAL_GAME_DATA;
    L_COMMAND_POOL &pool = *lpCOMMANDPOOL;

    void SetUp() override { ASSERT_TRUE(world.Ok()) << world.Error(); }
    // A cell of the player's economy table, which the economy command writes as row, column,
    // value.
    u8 Cell(u8 player, u8 row, u8 column) const { return game.Player[player].Economy.Value[row][column]; }
};

// The world hash and a save read every slot of the queue: a pool built over memory that held
// anything else hashes and saves as one built over zeros (the runner's optimised and
// sanitizer builds once parted at tick 0 on this).
TEST(CommandPoolMemory, AConstructedPoolHoldsNoByteOfWhatTheMemoryHeldBefore) {
    // The memory is filled with 0xA5 before placement new, so any slot Construct leaves uncleared
    // shows as a non-zero byte.
    std::vector<u8> memory(sizeof(L_COMMAND_POOL), 0xA5);
    L_COMMAND_POOL *pool = new (memory.data()) L_COMMAND_POOL;
    pool->Construct();
    const u8 *slots = reinterpret_cast<const u8 *>(pool->Main);
    // Every byte of Main must be zero: the count of zeros equals the array's size.
    EXPECT_EQ(std::count(slots, slots + sizeof pool->Main, 0),
              static_cast<std::ptrdiff_t>(sizeof pool->Main));
    slots = reinterpret_cast<const u8 *>(pool->Local);
    EXPECT_EQ(std::count(slots, slots + sizeof pool->Local, 0),
              static_cast<std::ptrdiff_t>(sizeof pool->Local));
    // Placement new needs an explicit destructor call; the vector then frees the memory.
    pool->~L_COMMAND_POOL();
}

TEST_F(CommandPoolTest, AddNewCommandRefusesBeyondItsLimitsAndForPlayersNotInTheGame) {
    // 500 commands fill one tick's queue.
    for (u32 i = 0; i < 500; i++)
        ASSERT_EQ(pool.AddNewCommand(0, L_COMMAND_ECONOMY, 0, 0, 1, 0), 1u) << i;
    EXPECT_EQ(pool.AddNewCommand(0, L_COMMAND_ECONOMY, 0, 0, 1, 0), 0u) << "the 501st of a tick";
    EXPECT_EQ(pool.Count, 500u);
    // Running the queue empties it, so the limit counts per tick.
    pool.WorkOnAllCommands();
    EXPECT_EQ(pool.AddNewCommand(0, L_COMMAND_ECONOMY, 0, 0, 1, 0), 1u) << "room again after the tick";

    // With four players only indices 0 to 3 are accepted.
    game.PlayerCount = 4;
    EXPECT_EQ(pool.AddNewCommand(3, 0, 0, 0, 0, 0), 1u);
    EXPECT_EQ(pool.AddNewCommand(4, 0, 0, 0, 0, 0), 0u) << "player 5 of a game of 4";
    EXPECT_EQ(pool.AddNewCommand(255, 0, 0, 0, 0, 0), 0u);

    // A network game collects this peer's commands apart, 100 a turn.
    game.GameMode = GLOBAL_GAME_MODE_NETWORK;
    // Count is kept to show that network commands go to the local buffer and leave Main alone.
    const u16 queued = pool.Count;
    for (u32 i = 0; i < 100; i++)
        ASSERT_EQ(pool.AddNewCommand(1, L_COMMAND_ECONOMY, 0, 0, 1, 0), 1u) << i;
    EXPECT_EQ(pool.AddNewCommand(1, L_COMMAND_ECONOMY, 0, 0, 1, 0), 0u) << "the 101st of a turn";
    EXPECT_EQ(pool.LocalCount, 100u);
    EXPECT_EQ(pool.Count, queued);
}

TEST_F(CommandPoolTest, ExecutesInQueueOrderAndMarksEveryRecordExecuted) {
    // Each removal's sound notes what the economy cell held at that moment.
    std::vector<u8> seen;
    // Each sound records cell (4, 4) at that moment, so the list shows what had run before each
    // removal.
    hooks.onSound = [&](u16) { seen.push_back(Cell(0, 4, 4)); };
    pool.AddNewCommand(0, L_COMMAND_ECONOMY, 4, 4, 11, 0);
    pool.AddNewCommand(0, L_COMMAND_REMOVE_MARKING, 5, 1, 0, 0);
    pool.AddNewCommand(0, L_COMMAND_ECONOMY, 4, 4, 22, 0);
    pool.AddNewCommand(0, L_COMMAND_REMOVE_MARKING, 5, 1, 0, 0);
    pool.AddNewCommand(0, 31, 0, 0, 0, 0); // no handler: does nothing, still executed
    pool.WorkOnAllCommands();

    // 11 before the first removal and 22 before the second prove the records ran one after another
    // in queue order, not economy commands first.
    EXPECT_EQ(seen, (std::vector<u8>{11, 22}));
    EXPECT_EQ(Cell(0, 4, 4), 22);
    EXPECT_EQ(pool.Count, 0u);
    // Every record, the handler-less one included, stays in Main marked executed while Count
    // returns to 0.
    for (u32 i = 0; i < 5; i++)
        EXPECT_EQ(pool.Main[i].Kind, L_COMMAND_EXECUTED) << i;
    EXPECT_EQ(hooks.sounds, (std::vector<u16>{8, 8})) << "a removed marking sounds 8";
}

TEST_F(CommandPoolTest, ACommandIssuedWhileTheQueueRunsRunsInTheSamePass) {
    bool issued = false;
    // The removal's sound issues a new command while the pass runs; only the first sound does, so
    // one command is added.
    hooks.onSound = [&](u16) {
        if (!issued)
            issued = pool.AddNewCommand(1, L_COMMAND_ECONOMY, 2, 3, 9, 0) == 1;
    };
    pool.AddNewCommand(0, L_COMMAND_REMOVE_MARKING, 5, 1, 0, 0);
    pool.WorkOnAllCommands();
    ASSERT_TRUE(issued);
    // The issued command landed at Main[1] and the same pass ran it, so one WorkOnAllCommands call
    // is enough to set the cell to 9.
    EXPECT_EQ(Cell(1, 2, 3), 9);
    EXPECT_EQ(pool.Count, 0u);
    EXPECT_EQ(pool.Main[1].Kind, L_COMMAND_EXECUTED);

    // In a network game it waits in the local buffer for the next turn.
    game.GameMode = GLOBAL_GAME_MODE_NETWORK;
    issued = false;
    // The queue is rebuilt by hand with one removal, so the sound fires again; Main[1] still holds
    // the executed record of the first pass.
    pool.Main[0] = Command(0, L_COMMAND_REMOVE_MARKING, 5, 1);
    pool.Count = 1;
    pool.WorkOnAllCommands();
    ASSERT_TRUE(issued);
    EXPECT_EQ(pool.LocalCount, 1u);
    EXPECT_EQ(pool.Main[1].Kind, L_COMMAND_EXECUTED) << "the earlier record, not a new one";
}

TEST_F(CommandPoolTest, AnInvalidCommandDoesNothing) {
    // Objects of player 1 that player 0 names, and objects of the wrong kind.
    const u16 barracks = PutHouse(21, 1, 2);
    const u16 school = PutHouse(13, 0, 1);
    const u16 theirGroup = PutGroup(1);
    const u16 theirSoldier = PutSoldier(1, theirGroup);
    const u16 ownGroup = PutGroup(0);
    const u8 edge = u8(lpMAP->width - 1); // the last column is not a valid position
    struct Case {
        const char *why;
        L_COMMAND_POOL_COMMANDO c;
    } cases[] = {
        {"player not in the game", Command(3, L_COMMAND_ECONOMY, 1, 1, 1)},
        {"player far out", Command(200, L_COMMAND_ECONOMY, 1, 1, 1)},
        {"kind 0", Command(0, 0, 1, 1, 1)},
        {"kind 2", Command(0, 2, 1, 1, 1)},
        {"kind 6", Command(0, 6, 1, 1, 1)},
        {"kind 31", Command(0, 31, 1, 1, 1)},
        {"executed record", Command(0, L_COMMAND_EXECUTED, 1, 1, 1)},
        {"economy row 29", Command(0, L_COMMAND_ECONOMY, 29, 0, 1)},
        {"economy column 27", Command(0, L_COMMAND_ECONOMY, 0, 27, 1)},
        {"economy value 256", Command(0, L_COMMAND_ECONOMY, 0, 0, 256)},
        {"alliance with player 8", Command(0, L_COMMAND_ALLIANCE, 8, 1)},
        {"alliance with itself", Command(0, L_COMMAND_ALLIANCE, 0, 0)},
        {"repair of no house", Command(0, L_COMMAND_REPAIR, 7)},
        {"repair of house 0xFFFF", Command(0, L_COMMAND_REPAIR, 0xFFFF)},
        {"repair beyond the pool", Command(0, L_COMMAND_REPAIR, 0x10000 + school)},
        {"repair of another's house", Command(0, L_COMMAND_REPAIR, barracks)},
        {"destroying another's house", Command(0, L_COMMAND_DESTROY_HOUSE, barracks)},
        {"training in a school", Command(0, L_COMMAND_TRAIN_UNIT, school, 14)},
        {"training unit type 35", Command(1, L_COMMAND_TRAIN_UNIT, barracks, 35)},
        {"school job of unit type 35", Command(0, L_COMMAND_SCHOOL_JOB, 35)},
        {"school toggle on a barracks", Command(1, L_COMMAND_SCHOOL_TOGGLE, barracks, 1)},
        {"school queue unit type 35", Command(0, L_COMMAND_SCHOOL_QUEUE_ADD, school, 35)},
        {"school queue slot 5", Command(0, L_COMMAND_SCHOOL_QUEUE_REMOVE, school, 5)},
        {"stock of a school", Command(0, L_COMMAND_STOCK_ACCEPT, school, 3)},
        {"stock ware 27", Command(0, L_COMMAND_STOCK_ACCEPT, school, 27)},
        {"ware order slot 4", Command(0, L_COMMAND_WARE_ORDER_UP, school, 4)},
        {"ware order beyond the pool", Command(0, L_COMMAND_WARE_ORDER_DOWN_TEN, 500, 0)},
        {"deliveries of a site", Command(0, L_COMMAND_DELIVERIES_TOGGLE, school)},
        {"stop another's soldier", Command(0, L_COMMAND_GROUP_STOP, theirSoldier)},
        {"halve no soldier", Command(0, L_COMMAND_GROUP_HALVE, 0xFFFF)},
        {"berserk beyond the pool", Command(0, L_COMMAND_GROUP_BERSERK, 2000)},
        {"bind a group into itself", Command(0, L_COMMAND_GROUP_BIND, ownGroup, ownGroup)},
        {"bind another's group", Command(0, L_COMMAND_GROUP_BIND, theirGroup, ownGroup)},
        {"send another's group", Command(0, L_COMMAND_GROUP_SEND, theirGroup, 3, 3, 2)},
        {"send off the map", Command(0, L_COMMAND_GROUP_SEND, ownGroup, edge, 2, 2)},
        {"send facing 8", Command(0, L_COMMAND_GROUP_SEND, ownGroup, 3, 3, 8)},
        {"attack at y 256", Command(0, L_COMMAND_GROUP_ATTACK, ownGroup, 3, 256)},
        {"turn group 100", Command(0, L_COMMAND_GROUP_TURN_LEFT, 100)},
        {"marking off the map", Command(0, L_COMMAND_ADD_MARKING, edge, 2, 1, 0)},
        {"marking kind 0", Command(0, L_COMMAND_ADD_MARKING, 3, 2, 0, 0)},
        {"marking kind 7", Command(0, L_COMMAND_ADD_MARKING, 3, 2, 7, 0)},
        {"marking house type 29", Command(0, L_COMMAND_ADD_MARKING, 3, 2, 2, 29)},
        {"removal at x 300", Command(0, L_COMMAND_REMOVE_MARKING, 300, 2)},
    };
    // Each refused command must return 0 and leave the world hash exactly as it was.
    const std::string before = L_WORLD_Hash();
    for (const Case &c : cases) {
        EXPECT_EQ(pool.ExecuteCommand(c.c), 0u) << c.why;
        EXPECT_EQ(L_WORLD_Hash(), before) << c.why;
    }
    EXPECT_TRUE(hooks.sounds.empty());
    // No refused command may reach a hook.
    EXPECT_EQ(hooks.playerUpdates, 0u);
    // Through the queue too: executed, nothing changed.
    for (const Case &c : cases)
        pool.Main[pool.Count++] = c.c;
    pool.WorkOnAllCommands();
    std::string why;
    EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
    EXPECT_TRUE(hooks.sounds.empty());
}

TEST_F(CommandPoolTest, CommandsWithoutAnObjectCheckReachTheirEffect) {
    // Economy: the player's own table only.
    EXPECT_EQ(pool.ExecuteCommand(Command(1, L_COMMAND_ECONOMY, 28, 26, 0)), 1u);
    EXPECT_EQ(Cell(1, 28, 26), 0);
    EXPECT_EQ(Cell(0, 28, 26), L_ECONOMY::DEFAULT);

    // Alliances: one direction, and the desktop hears of it only when the local player (0)
    // is concerned.
    EXPECT_EQ(pool.ExecuteCommand(Command(1, L_COMMAND_ALLIANCE, 2, 7)), 1u);
    // The parameter 7 is stored as a relation of 1, and only in player 1's row.
    EXPECT_EQ(u32(game.Player[1].Relation[2]), 1u);
    EXPECT_EQ(u32(game.Player[2].Relation[1]), 0u);
    EXPECT_EQ(hooks.playerUpdates, 0u);
    EXPECT_EQ(pool.ExecuteCommand(Command(1, L_COMMAND_ALLIANCE, 0, 1)), 1u);
    EXPECT_EQ(pool.ExecuteCommand(Command(0, L_COMMAND_ALLIANCE, 2, 0)), 1u);
    EXPECT_EQ(u32(game.Player[0].Relation[2]), 0u);
    // Two updates, one for each alliance change that involves player 0.
    EXPECT_EQ(hooks.playerUpdates, 2u);

    // Marking removal sounds for the local player only; a school job needs no house.
    EXPECT_EQ(pool.ExecuteCommand(Command(1, L_COMMAND_REMOVE_MARKING, 3, 3)), 1u);
    EXPECT_TRUE(hooks.sounds.empty());
    EXPECT_EQ(pool.ExecuteCommand(Command(0, L_COMMAND_REMOVE_MARKING, 3, 3)), 1u);
    EXPECT_EQ(hooks.sounds, (std::vector<u16>{8}));
    // Unit type 34 is taken where 35 is refused.
    EXPECT_EQ(pool.ExecuteCommand(Command(2, L_COMMAND_SCHOOL_JOB, 34)), 1u);
    // Marking kind 6 with house type 28 is taken, the highest values below the refused 7 and 29.
    EXPECT_EQ(pool.ExecuteCommand(Command(0, L_COMMAND_ADD_MARKING, 3, 3, 6, 28)), 1u);
    EXPECT_EQ(pool.ExecuteCommand(Command(0, L_COMMAND_WARE_ORDER_UP_TEN, 0, 3)), 1u)
        << "the house pool checks";
}

// The commands that name a house or group pass through the pools' own ownership checks.
// Until the pools answer for a record written straight into them, these wait.
TEST_F(CommandPoolTest, HouseCommandsChangeTheNamedHouseOfTheirPlayer) {
    const u16 store = PutHouse(11, 0, 2);
    const u32 stockIndex = lpSTOCKPOOL->Pool.AddElement();
    L_STOCK *stock = lpSTOCKPOOL->GetPtr(stockIndex);
    memset(stock, 0, sizeof *stock);
    stock->House = store;
    stock->Player = 0;
    // Every out-order starts at 0x8003, bit 15 set with a count of 3, so a flip of bit 15 alone is
    // visible.
    for (u32 w = 0; w < 27; w++)
        stock->OutOrder[w] = 0x8003;
    // The house is linked to the stock record, and the field the deliveries toggle flips between 1
    // and 0 starts at 1.
    lpHOUSEPOOL->GetPtr(store)->SetTypeU16(41, u16(stockIndex));
    lpHOUSEPOOL->GetPtr(store)->SetModeU8(38, 1);
    ASSERT_TRUE(lpHOUSEPOOL->CheckForValidHouse(store, 0));

    EXPECT_EQ(pool.ExecuteCommand(Command(0, L_COMMAND_STOCK_ACCEPT, store, 5)), 1u);
    EXPECT_EQ(u32(stock->OutOrder[5]), 0x0003) << "bit 15 flipped, the count kept";
    EXPECT_EQ(u32(stock->OutOrder[4]), 0x8003);
    EXPECT_EQ(pool.ExecuteCommand(Command(0, L_COMMAND_DELIVERIES_TOGGLE, store)), 1u);
    EXPECT_EQ(lpHOUSEPOOL->GetPtr(store)->ModeU8(38), 0);
    EXPECT_EQ(pool.ExecuteCommand(Command(0, L_COMMAND_DELIVERIES_TOGGLE, store)), 1u);
    EXPECT_EQ(lpHOUSEPOOL->GetPtr(store)->ModeU8(38), 1);
    // Player 1 may not change player 0's store, and the stock keeps its earlier state.
    EXPECT_EQ(pool.ExecuteCommand(Command(1, L_COMMAND_STOCK_ACCEPT, store, 5)), 0u) << "not player 1's";
    EXPECT_EQ(u32(stock->OutOrder[5]), 0x0003);
}

TEST_F(CommandPoolTest, GroupCommandsReachTheGroupOfTheirSoldier) {
    const u16 group = PutGroup(0);
    const u16 soldier = PutSoldier(0, group);
    ASSERT_TRUE(lpUNITPOOL->CheckForValidSoldier(soldier, 0));
    ASSERT_TRUE(lpUNITGROUPPOOL->CheckForValidGroup(group, 0));

    // Each plain order by what names the group (one of its soldiers, or the group itself)
    // and what the group is told; a left turn is the group's turn to the left (command 6).
    const struct {
        u8 kind;
        bool bySoldier;
        u8 told;
    } orders[] = {
        {L_COMMAND_GROUP_STOP, true, L_UNIT_GROUP_STOP},
        {L_COMMAND_GROUP_HALVE, true, L_UNIT_GROUP_HALVE},
        {L_COMMAND_GROUP_FOOD, true, L_UNIT_GROUP_FOOD},
        {L_COMMAND_GROUP_BERSERK, true, L_UNIT_GROUP_BERSERK},
        {L_COMMAND_GROUP_TURN_LEFT, false, L_UNIT_GROUP_TURN_LEFT},
        {L_COMMAND_GROUP_TURN_RIGHT, false, L_UNIT_GROUP_TURN_RIGHT},
    };
    for (const auto &o : orders) {
        // NewCommand is set back to idle before each order, so a match shows this order set it and
        // not an earlier one.
        lpUNITGROUPPOOL->GetPtr(group)->NewCommand = L_UNIT_GROUP_IDLE;
        EXPECT_EQ(pool.ExecuteCommand(Command(0, o.kind, o.bySoldier ? soldier : group)), 1u) << int(o.kind);
        EXPECT_EQ(lpUNITGROUPPOOL->GetPtr(group)->NewCommand, o.told) << int(o.kind);
    }
    EXPECT_EQ(L_UNIT_GROUP_TURN_LEFT, 6);
    EXPECT_EQ(L_UNIT_GROUP_TURN_RIGHT, 5);

    EXPECT_EQ(pool.ExecuteCommand(Command(0, L_COMMAND_GROUP_STOP, soldier)), 1u);
    EXPECT_EQ(lpUNITGROUPPOOL->GetPtr(group)->NewCommand, L_UNIT_GROUP_STOP);
    // A facing of 255 is accepted, while the invalid cases refuse 8.
    EXPECT_EQ(pool.ExecuteCommand(Command(0, L_COMMAND_GROUP_SEND, group, 4, 3, 255)), 1u);
    EXPECT_EQ(lpUNITGROUPPOOL->GetPtr(group)->NewCommand, L_UNIT_GROUP_SEND);
    // Player 1 may not turn player 0's group.
    EXPECT_EQ(pool.ExecuteCommand(Command(1, L_COMMAND_GROUP_TURN_LEFT, group)), 0u);
}

TEST_F(CommandPoolTest, HostMergesClientPackagesUpToFiveHundred) {
    const std::vector<u8> first = Package(EconomyCommands(1, 300), 300);
    const std::vector<u8> second = Package(EconomyCommands(2, 300), 300);
    // The first package of 300 fits entirely; of the second only the 200 that remain of the tick's
    // 500 are taken, and the call returns how many were added.
    EXPECT_EQ(pool.AddPackageToCommandData(Header(1, u32(first.size())), first.data()), 300u);
    EXPECT_EQ(pool.AddPackageToCommandData(Header(2, u32(second.size())), second.data()), 200u);
    EXPECT_EQ(pool.Count, 500u);
    EXPECT_EQ(pool.Main[299].Player, 1);
    EXPECT_EQ(pool.Main[300].Player, 2);
    // Main[499] is the second package's record 199, whose value is 199 % 256 = 199.
    EXPECT_EQ(u32(pool.Main[499].Param[2]), 199u);
    EXPECT_EQ(pool.AddPackageToCommandData(Header(1, u32(first.size())), first.data()), 0u) << "full";
}

TEST_F(CommandPoolTest, APackageIsRefusedWholeWhenItsBytesDoNotHoldItsCount) {
    const std::vector<u8> good = Package(EconomyCommands(1, 3), 3);
    // The count says 4 while the bytes hold only 3 records.
    const std::vector<u8> longCount = Package(EconomyCommands(1, 3), 4);
    // 501 records: the host takes what fits, but a client refuses a turn larger than the queue.
    const std::vector<u8> huge = Package(EconomyCommands(1, 501), 501);
    std::vector<L_COMMAND_POOL_COMMANDO> mixed = EconomyCommands(1, 3);
    mixed[2].Player = 2;
    // A client takes the merged turn with any player's commands; the host refuses a sender's
    // package naming another player.
    const std::vector<u8> spoofed = Package(mixed, 3);
    struct Case {
        const char *why;
        SYS_NET_PACKAGE_HEADER header;
        const u8 *payload;
        bool host, client;
    } cases[] = {
        {"whole", Header(1, u32(good.size())), good.data(), true, true},
        {"count above its records", Header(1, u32(longCount.size())), longCount.data(), false, false},
        {"length cut into a record", Header(1, u32(good.size() - 1)), good.data(), false, false},
        {"no count", Header(1, 1), good.data(), false, false},
        {"no payload", Header(1, 56), nullptr, false, false},
        {"more than a turn holds", Header(1, u32(huge.size())), huge.data(), true, false},
        {"another player's command", Header(1, u32(spoofed.size())), spoofed.data(), false, true},
    };
    for (const Case &c : cases) {
        pool.Clear();
        // One command of player 0 waits before each case, so a host merge shows as Count above 1
        // and a client replacement as Main[0] turning to player 1 with Count 3.
        pool.Main[0] = Command(0, L_COMMAND_ECONOMY, 1, 1, 1);
        pool.Count = 1;
        EXPECT_EQ(pool.AddPackageToCommandData(c.header, c.payload) != 0, c.host) << c.why;
        EXPECT_EQ(pool.Count > 1, c.host) << c.why;
        pool.Count = 1;
        EXPECT_EQ(pool.SetTotalCommandData(c.header, c.payload), c.client ? 1u : 0u) << c.why;
        EXPECT_EQ(pool.Count, c.client ? 3u : 1u) << c.why;
        EXPECT_EQ(pool.Main[0].Player, c.client ? 1 : 0) << c.why;
    }
}

TEST_F(CommandPoolTest, ATurnTravelsFromClientToHostToClientLittleEndian) {
    game.GameMode = GLOBAL_GAME_MODE_NETWORK;
    L_COMMAND_POOL client;
    client.AddNewCommand(1, L_COMMAND_ALLIANCE, 0x01020304, 1, 0, 0);
    client.AddNewCommand(1, L_COMMAND_ECONOMY, 3, 4, 5, 0);
    SYS_NET_PACKAGE_HEADER out = Header(1, 0);
    u8 *payload = nullptr;
    // The package takes the client's local commands: its length is 2 + 18 per record, and the
    // local buffer is emptied.
    client.MoveBufferToPackage(out, payload);
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(u32(out.Length), 2u * 18 + 2);
    EXPECT_EQ(client.LocalCount, 0u);
    EXPECT_EQ(payload[0], 2);
    EXPECT_EQ(payload[1], 0);
    // Player and kind fill bytes 2 and 3, so parameter 0 = 0x01020304 fills bytes 4 to 7 as 0x04,
    // 0x03, 0x02, 0x01.
    EXPECT_EQ(payload[2 + 2], 0x04) << "parameters little-endian";
    EXPECT_EQ(payload[2 + 5], 0x01);

    // The host puts the client's commands before its own.
    pool.AddNewCommand(0, L_COMMAND_ECONOMY, 1, 1, 1, 0);
    EXPECT_EQ(pool.AddPackageToCommandData(out, payload), 2u);
    // The payload is allocated by the pool, so it is freed through QorvanMemory.
    QorvanMemory::FreeMemory(payload);
    // The host's own command is appended after the two client commands, landing at Main[2].
    pool.MoveThisCommandBuffer();
    EXPECT_EQ(pool.Count, 3u);
    EXPECT_EQ(pool.LocalCount, 0u);
    EXPECT_EQ(pool.Main[2].Player, 0);

    SYS_NET_PACKAGE_HEADER merged = Header(0, 0);
    pool.GetTotalCommandPackage(merged, payload);
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(u32(merged.Length), 3u * 18 + 2);
    EXPECT_EQ(pool.Count, 3u) << "the host keeps its queue";
    // The client replaces its queue with the merged turn, and must then hold Main byte for byte as
    // the host does.
    EXPECT_EQ(client.SetTotalCommandData(merged, payload), 1u);
    QorvanMemory::FreeMemory(payload);
    ASSERT_EQ(client.Count, 3u);
    EXPECT_EQ(memcmp(client.Main, pool.Main, 3 * sizeof(L_COMMAND_POOL_COMMANDO)), 0);
}

TEST_F(CommandPoolTest, SaveSectionReadsBackAndABrokenOneChangesNothing) {
    const std::string dir = TestTmpDir();
    const std::string path = dir + "/commands.bin";
    // A stale executed record in the last slot shows that Save writes all 500 slots, not only the
    // Count live ones.
    pool.Main[499] = Command(2, L_COMMAND_EXECUTED, 7, 0, 0, 0xA0B0C0D0);
    pool.AddNewCommand(1, L_COMMAND_ECONOMY, 3, 4, 5, 0);
    void *f = WorldTestOpen(path, QORFILE_WRITE);
    EXPECT_EQ(pool.Save(f), 1u);
    QorvanFile::FileClose(f);
    const std::vector<u8> bytes = WorldTestReadBytes(path);
    // A count of 2 bytes, then 500 records of 18 bytes each.
    ASSERT_EQ(bytes.size(), 2u + 9000);
    // Parameter 3 ends the record, so its most significant byte 0xA0 is the record's 18th byte.
    EXPECT_EQ(bytes[2 + 499 * 18 + 17], 0xA0) << "stale records are saved too, little-endian";

    L_COMMAND_POOL copy;
    auto load = [&](const std::vector<u8> &image) {
        // Each load writes the image to the file, reads it into the same copy pool and reports
        // Load's result.
        WorldTestWriteBytes(path, image);
        void *in = WorldTestOpen(path, QORFILE_READ);
        const u32 ok = copy.Load(in);
        QorvanFile::FileClose(in);
        return ok;
    };
    ASSERT_EQ(load(bytes), 1u);
    EXPECT_EQ(copy.Count, 1u);
    EXPECT_EQ(memcmp(copy.Main, pool.Main, sizeof copy.Main), 0);

    std::vector<u8> tooMany = bytes;
    // 0x01F5 is 501 little-endian, one past the queue's 500.
    tooMany[0] = 0xF5; // 501
    tooMany[1] = 0x01;
    EXPECT_EQ(load(tooMany), 0u);
    EXPECT_EQ(load(std::vector<u8>(bytes.begin(), bytes.end() - 1)), 0u);
    // Both refused loads left the copy exactly as the good load made it.
    EXPECT_EQ(copy.Count, 1u);
    EXPECT_EQ(memcmp(copy.Main, pool.Main, sizeof copy.Main), 0);
    EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
}

} // namespace
