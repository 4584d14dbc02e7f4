// Save games: a running town of two players (a storehouse each, house sites with their
// orders, serfs and constructors at work, two armies fighting with arrows in flight, animals,
// a computer player, a queued command, messages) saved, loaded and saved again byte for
// byte; a loaded game that runs on like the game that never stopped; the generator after a
// load; the file names; a failed save that keeps the slot's old file; the network start from
// a transferred save; and every truncation, a table of corrupted fields and bytes changed at
// random refused, or taken only as a whole world, with the running game unchanged.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FakeNetwork.h"
#include "SoldierTestSupport.h"
#include "WorldFill.h"
#include "WorldHookRecorder.h"
#include "WorldTestFile.h"
#include "common/FixtureWorld.h"
#include "common/TestTmp.h"
#include "framework/QorvanApp.h"
#include "framework/QorvanEndian.h"
#include "framework/QorvanFile.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MAPMODIFY.h"
#include "world/L_MARKING_POOL.h"
#include "world/L_MESSAGE_SECTION.h"
#include "world/L_MISSILE_POOL.h"
#include "world/L_ORDER_POOL.h"
#include "world/L_STATISTIC.h"
#include "world/L_STOCK.h"
#include "world/L_STOCK_POOL.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WAYLIST_POOL.h"
#include "world/L_WORLD_CHECK.h"
#include "world/X_MAPELEMENT_STRUCT.h"
#include "world/ai/C_CENTRAL.h"

namespace {

const u16 NONE = 0xFFFF;
const u8 STOREHOUSE = 11, WOODCUTTER = 9;

std::vector<std::string> Meadow() {
    std::vector<std::string> rows(30, std::string(40, '.'));
    rows[27].replace(30, 5, "TTTTT");
    return rows;
}

// The sections of a save game in file order, each with its size in bytes.
struct Section {
    std::string name;
    size_t start, size;
};

// One part written alone through its own writer: its size.
size_t WrittenSize(const std::string &path, const std::function<u32(void *)> &write) {
    void *f = WorldTestOpen(path, QORFILE_WRITE);
    const u32 ok = write(f);
    QorvanFile::FileClose(f);
    EXPECT_EQ(ok, 1u) << path;
    return WorldTestReadBytes(path).size();
}

class SaveTown : public ::testing::Test {
  protected:
    WorldHookRecorder hooks;
    std::unique_ptr<FixtureWorld> world;
    GLOBAL_GAME_DATA_STRUCT &game = GLOBAL_GAME_DATA;
    std::string dir = TestTmpDir();
    std::string savedStorage = QorvanFile::StoragePath;
    u16 store = NONE, archers = NONE, swordsmen = NONE;

    void SetUp() override {
        QorvanFile::SetStoragePath((dir + "/").c_str());
        world.reset(new FixtureWorld(Meadow(), 2));
        ASSERT_TRUE(world->Ok()) << world->Error();
        lpMAP->ClearUpAll(0);
        lpMAP->ClearUpAll(1);
        game.GameMode = GLOBAL_GAME_MODE_MISSION;
        ASSERT_NE(game.Player[0].AddNewMissionGoal(UnendingGoal()), 0xFF);

        // Player 0 builds a woodcutter's hut beside its storehouse; player 1 keeps one with
        // idle serfs and a constructor for the sites the script marks later.
        store = Storehouse(0, 8, 8);
        ASSERT_NE(Storehouse(1, 31, 8), NONE);
        ASSERT_NE(lpMARKINGPOOL->AddMarking(0, 16, 8, L_MAPPOS_MARKING_HOUSE, WOODCUTTER), NONE);
        ASSERT_NE(lpMARKINGPOOL->AddMarking(0, 12, 16, L_MAPPOS_MARKING_STREET, 0), NONE);
        for (u8 x = 8; x <= 30; x++)
            lpMAPMODIFY->SetNewStreet(x, 9, 0);
        for (u8 y = 10; y <= 15; y++)
            lpMAPMODIFY->SetNewStreet(20, y, 0);
        const u8 people[][4] = {{0, 0, 12, 15},  {0, 0, 13, 15},  {0, 0, 14, 15}, {9, 0, 15, 15},
                                {9, 0, 16, 15},  {0, 1, 28, 15},  {0, 1, 29, 15}, {9, 1, 30, 15},
                                {24, 0, 20, 18}, {24, 0, 24, 19}, {25, 0, 22, 12}};
        for (const auto &p : people)
            ASSERT_NE(lpUNITPOOL->AddUnit(p[0], p[1], p[2], p[3]), NONE) << int(p[2]) << "," << int(p[3]);
        // Player 1 is a computer player.
        game.ComputerPlayer[1] = new C_CENTRAL;
        game.ComputerPlayer[1]->Construct(1);
        game.Player[1].Computer = 1;
        game.Player[1].StartX = 31;
        game.Player[1].StartY = 8;
        // Archers of player 0 and swordsmen of player 1 march on each other.
        archers = Army(17, 0, 4, 23, 2);
        swordsmen = Army(14, 1, 36, 23, 6);
        ASSERT_NE(archers, NONE);
        ASSERT_NE(swordsmen, NONE);
        lpUNITGROUPPOOL->GetPtr(archers)->CommandAttack(36, 23);
        lpUNITGROUPPOOL->GetPtr(swordsmen)->CommandAttack(4, 23);

        // The local player's messages.
        hooks.storedMessages = {{3, 0, "Goal: 100% of the boards", 0xFF, 0xFF}, {8, 1, "No worker", 8, 8}};
        hooks.nextSerial = 9;
        std::string why;
        ASSERT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
    }
    void TearDown() override {
        for (C_CENTRAL *&central : game.ComputerPlayer) {
            delete central;
            central = nullptr;
        }
        world.reset();
        QorvanFile::SetStoragePath(savedStorage.c_str());
    }

    // A finished storehouse of the player holding twelve boards and twelve stones.
    static u16 Storehouse(u8 player, u8 x, u8 y) {
        const u16 h = lpHOUSEPOOL->AddFinishedHouse(x, y, STOREHOUSE, player);
        if (h != NONE)
            for (u8 ware : {1, 2})
                for (u32 i = 0; i < 12; i++)
                    lpHOUSEPOOL->GetPtr(h)->GetPtrToStock()->AddWareToStock(ware);
        return h;
    }

    // Five soldiers of the type made as the game makes them, bound into one group.
    static u16 Army(u8 type, u8 player, u8 x, u8 y, u8 direction) {
        u16 group = NONE;
        for (u8 k = 0; k < 5; k++) {
            const u16 u = lpUNITPOOL->AddUnit(type, player, x, static_cast<u8>(y - 1 + k));
            if (u == NONE)
                return NONE;
            lpUNITPOOL->GetPtr(u)->Direction = direction;
            const u16 own = lpUNITPOOL->GetPtr(u)->TypeU16(L_UNIT_GROUP_UNIT_GROUP);
            if (group == NONE)
                group = own;
            else if (!lpUNITGROUPPOOL->GetPtr(group)->CommandBind(own))
                return NONE;
        }
        lpUNITGROUPPOOL->GetPtr(group)->SetParameter(direction, 1);
        return group;
    }

    // What the players do later on, by tick: more sites and streets to build.
    static void Script(u32 tick) {
        struct Step {
            u32 tick;
            u8 player, x, y, kind, type;
        } steps[] = {
            {300, 1, 25, 15, L_MAPPOS_MARKING_HOUSE, WOODCUTTER},
            {700, 0, 14, 21, L_MAPPOS_MARKING_HOUSE, 1},
            {1600, 0, 10, 14, L_MAPPOS_MARKING_STREET, 0},
            {2000, 1, 31, 17, L_MAPPOS_MARKING_HOUSE, 1},
            {2900, 0, 6, 17, L_MAPPOS_MARKING_HOUSE, 3},
            {3800, 1, 26, 21, L_MAPPOS_MARKING_HOUSE, 3},
        };
        for (const Step &s : steps)
            if (s.tick == tick)
                lpCOMMANDPOOL->AddNewCommand(s.player, L_COMMAND_ADD_MARKING, s.x, s.y, s.kind, s.type);
    }

    // n logic ticks of the game object, the world check after each; false at the first fault.
    bool Ticks(u32 n) {
        for (u32 i = 0; i < n; i++) {
            Script(game.Tick);
            const u32 result = game.WorkOnLogicTick();
            std::string why;
            if (result != 1 || !L_WORLD_CheckIntegrity(&why)) {
                ADD_FAILURE() << "tick " << game.Tick << ": result " << result << ", " << why;
                return false;
            }
        }
        return true;
    }

    std::string Slot(u16 slot) const {
        char name[32];
        snprintf(name, sizeof name, "/game%3.3u.sav", slot);
        return dir + name;
    }
    std::vector<u8> Saved(u16 slot) {
        EXPECT_EQ(game.SaveGame(slot), 1u) << GLOBAL_GAME_DATA_STRUCT::SaveGameError();
        return WorldTestReadBytes(Slot(slot));
    }
    // The bytes as slot 7's file, loaded: LoadGame's result.
    u32 LoadBytes(const std::vector<u8> &bytes) {
        WorldTestWriteBytes(Slot(7), bytes);
        return game.LoadGame(7);
    }

    // The sections of a save of the running game, each written alone by its own writer.
    std::vector<Section> Sections() {
        const std::string p = dir + "/part";
        std::vector<Section> s = {
            {"game object", 0, sizeof(GLOBAL_GAME_DATA_STORED)},
            {"computer players", 0,
             WrittenSize(p,
                         [](void *f) {
                             for (u8 player = 0; player < 8; player++)
                                 if (GLOBAL_GAME_DATA.Player[player].Computer &&
                                     !GLOBAL_GAME_DATA.GetCentral(player)->Save(f))
                                     return 0u;
                             return 1u;
                         })},
            {"map", 0, WrittenSize(p, [](void *f) { return lpMAP->WriteToFile(f); })},
            {"three words", 0, 6},
            {"units", 0, WrittenSize(p, [](void *f) { return lpUNITPOOL->Save(f); })},
            {"way lists", 0, WrittenSize(p, [](void *f) { return lpWAYLISTPOOL->Save(f); })},
            {"orders", 0, WrittenSize(p, [](void *f) { return lpORDERPOOL->Save(f); })},
            {"stocks", 0, WrittenSize(p, [](void *f) { return lpSTOCKPOOL->Save(f); })},
            {"commands", 0, WrittenSize(p, [](void *f) { return lpCOMMANDPOOL->Save(f); })},
            {"markings", 0, WrittenSize(p, [](void *f) { return lpMARKINGPOOL->Save(f); })},
            {"unit groups", 0, WrittenSize(p, [](void *f) { return lpUNITGROUPPOOL->Save(f); })},
            {"missiles", 0, WrittenSize(p, [](void *f) { return lpMISSILEPOOL->Save(f); })},
            {"houses", 0, WrittenSize(p, [](void *f) { return lpHOUSEPOOL->WriteToFile(f); })},
            {"statistics", 0, WrittenSize(p, [](void *f) { return lpSTATISTIC->WriteToFile(f); })},
            {"messages", 0,
             WrittenSize(p,
                         [](void *f) {
                             L_MESSAGE_SECTION messages;
                             return L_HOOK_SaveMessages(messages) && messages.Write(f) ? 1u : 0u;
                         })},
        };
        size_t at = 0;
        for (Section &section : s) {
            section.start = at;
            at += section.size;
        }
        return s;
    }
    static const Section &Named(const std::vector<Section> &sections, const char *name) {
        for (const Section &s : sections)
            if (s.name == name)
                return s;
        ADD_FAILURE() << "no section " << name;
        return sections.front();
    }
};

// The first record in use of a pool.
u32 FirstUsed(const L_POOL &pool) {
    for (u32 i = 0; i < pool.Capacity; i++)
        if (pool.IsValidIndex(i))
            return i;
    ADD_FAILURE() << "an empty pool";
    return 0;
}

TEST_F(SaveTown, SavedLoadedAndSavedAgainByteForByteAtSeveralTicks) {
    u32 last = 0;
    for (u32 tick : {0u, 137u, 600u, 1500u}) {
        SCOPED_TRACE(tick);
        ASSERT_TRUE(Ticks(tick - last));
        last = tick;
        // A command the player gave since the last tick waits in the queue.
        ASSERT_EQ(lpCOMMANDPOOL->AddNewCommand(0, L_COMMAND_ECONOMY, 3, 2, 7, 0), 1u);
        const std::vector<u8> first = Saved(2);
        const std::string hash = L_WORLD_Hash();
        hooks.storedMessages.clear();
        hooks.loadSteps.clear();
        ASSERT_EQ(game.LoadGame(2), 1u) << GLOBAL_GAME_DATA_STRUCT::SaveGameError();
        EXPECT_EQ(L_WORLD_Hash(), hash);
        std::string why;
        EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
        EXPECT_EQ(hooks.storedMessages.size(), 2u) << "the messages came back";
        EXPECT_EQ(Saved(3), first);
    }
    EXPECT_GT(lpMISSILEPOOL->Pool.Used + lpUNITGROUPPOOL->Pool.Used, 0u) << "the armies are in the save";
    EXPECT_GT(lpORDERPOOL->Pool.Used + lpHOUSEPOOL->Pool.Used, 2u) << "the hut's orders are in the save";
}

TEST_F(SaveTown, ALoadedGameSetsUpItsViewsAndRunsAsAMissionGame) {
    hooks.viewX = 17;
    hooks.viewY = 5;
    game.LocalPlayer = 1;
    game.SaveGame(2);
    EXPECT_EQ(game.MinimapX, 17) << "the place on screen goes into the save";
    const std::string hash = L_WORLD_Hash();
    // Whatever ran before: another map, a network game.
    world.reset();
    world.reset(new FixtureWorld({"....", "...."}, 1));
    game.GameMode = GLOBAL_GAME_MODE_NETWORK;
    hooks.viewMoves.clear();
    ASSERT_EQ(game.LoadGame(2), 1u) << GLOBAL_GAME_DATA_STRUCT::SaveGameError();
    EXPECT_EQ(L_WORLD_Hash(), hash);
    EXPECT_EQ(game.GameMode, GLOBAL_GAME_MODE_MISSION);
    EXPECT_EQ(lpMAP->width, 41u);
    EXPECT_EQ(hooks.loadSteps,
              (std::vector<std::string>{"messages", "minimap", "map", "panel 1", "handler", "palette"}));
    ASSERT_EQ(hooks.viewMoves.size(), 1u);
    EXPECT_EQ(hooks.viewMoves[0], std::make_pair(17, 5)) << "the overview shows the saved place";
    EXPECT_EQ((std::vector<WorldHookRecorder::StoredMessage>{{3, 0, "Goal: 100% of the boards", 0xFF, 0xFF},
                                                             {8, 1, "No worker", 8, 8}}),
              hooks.storedMessages);
    EXPECT_EQ(hooks.nextSerial, 9u) << "serials go on counting";
}

TEST_F(SaveTown, ALoadedGameRunsOnLikeTheGameThatNeverStopped) {
    ASSERT_TRUE(Ticks(300));
    ASSERT_EQ(game.SaveGame(1), 1u);
    // Loading seeds the world's generator with 666: the game that goes on does the same.
    QorvanApp::Randomize(666);
    ASSERT_TRUE(Ticks(5000));
    const std::string goneOn = L_WORLD_Hash();

    // The file loaded into a game on another map runs the same 5,000 ticks.
    world.reset();
    world.reset(new FixtureWorld({"......", "......"}, 1));
    ASSERT_EQ(game.LoadGame(1), 1u) << GLOBAL_GAME_DATA_STRUCT::SaveGameError();
    EXPECT_EQ(u32(game.Tick), 300u);
    ASSERT_TRUE(Ticks(5000));
    EXPECT_EQ(L_WORLD_Hash(), goneOn);
}

TEST_F(SaveTown, TwoLoadsOfOneFileGiveTheSameRandomValues) {
    ASSERT_TRUE(Ticks(40));
    ASSERT_EQ(game.SaveGame(4), 1u);
    auto draws = [] {
        std::vector<u32> values;
        for (u32 i = 0; i < 100; i++)
            values.push_back(QorvanApp::RandomValue(1000000));
        return values;
    };
    ASSERT_TRUE(Ticks(55));
    ASSERT_EQ(game.LoadGame(4), 1u);
    const std::vector<u32> first = draws();
    ASSERT_TRUE(Ticks(23));
    QorvanApp::Randomize(12345);
    ASSERT_EQ(game.LoadGame(4), 1u);
    EXPECT_EQ(draws(), first);
}

TEST_F(SaveTown, FileNamesFollowTheGameMode) {
    ASSERT_EQ(game.SaveGame(3), 1u);
    EXPECT_FALSE(WorldTestReadBytes(dir + "/game003.sav").empty());
    unlink((dir + "/game003.sav").c_str());
    game.GameMode = GLOBAL_GAME_MODE_NETWORK;
    ASSERT_EQ(game.SaveGame(3), 1u);
    EXPECT_FALSE(WorldTestReadBytes(dir + "/gamem003.sav").empty());
    EXPECT_EQ(game.LoadGame(3), 0u) << "a load reads only game003.sav";
    EXPECT_NE(std::string(GLOBAL_GAME_DATA_STRUCT::SaveGameError()).find("does not open"), std::string::npos);
    EXPECT_EQ(game.GameMode, GLOBAL_GAME_MODE_NETWORK) << "the game goes on unchanged";
    // Nothing but the slots is left in the folder.
    EXPECT_TRUE(WorldTestReadBytes(dir + "/gamem003.sav.tmp").empty());

    // That network save under the name a load reads: the game loaded from it is a mission
    // game, whatever the file's game object says.
    WorldTestWriteBytes(dir + "/game003.sav", WorldTestReadBytes(dir + "/gamem003.sav"));
    ASSERT_EQ(game.LoadGame(3), 1u) << GLOBAL_GAME_DATA_STRUCT::SaveGameError();
    EXPECT_EQ(game.GameMode, GLOBAL_GAME_MODE_MISSION);
}

u32 LE32(const std::vector<u8> &b, size_t at) {
    return at + 4 <= b.size() ? QorvanEndian::GetLongLSB(&b[at]) : 0xFFFFFFFFu;
}
u16 LE16(const std::vector<u8> &b, size_t at) {
    return at + 2 <= b.size() ? QorvanEndian::GetWordLSB(&b[at]) : 0xFFFF;
}

// The file walked by the fixed sizes of its sections, not by what the writers write: the
// game object, one computer-player block, the map's tiles and its regions, the three
// words, then each pool's header by its capacity and record size, up to the houses.
TEST_F(SaveTown, TheFileFollowsTheFixedSizesOfItsSections) {
    ASSERT_TRUE(Ticks(200));
    const std::vector<u8> b = Saved(2);
    size_t at = 8796 + 1544; // the game object, player 1's computer player
    const u32 w = lpMAP->width, h = lpMAP->height;
    ASSERT_EQ(LE32(b, at), w);
    ASSERT_EQ(LE32(b, at + 4), h);
    at += 8 + size_t(w) * h * 23 + 2; // the tiles and the regions' recheck index
    // A pool's header: capacity, used, next free, highest used, record size.
    auto pool = [&](const char *what, u32 capacity, u32 size) {
        EXPECT_EQ(LE32(b, at), capacity) << what << " at " << at;
        EXPECT_LE(LE32(b, at + 4), capacity) << what;
        EXPECT_EQ(LE32(b, at + 16), size) << what;
        at += 20 + size_t(capacity) * size;
    };
    pool("regions", w + h, 17);
    for (u32 k = 0; k < 3; k++)
        EXPECT_EQ(LE16(b, at + 2 * k), 10) << "word " << k;
    at += 6;
    pool("units", 2000, 58);
    pool("way lists", 1000, 244);
    pool("orders", 3000, 10);
    pool("stocks", 60, 111);
    EXPECT_LE(LE16(b, at), 500) << "the command count";
    at += 2 + 500 * 18;
    at += 8 * 4 + 8 * 4; // the markings' and house sites' counts
    pool("markings", 800, 6);
    at += 8 * 2 + 8 * 2; // the group counts and cursors
    pool("unit groups", 100, 192);
    pool("missiles", 200, 34);
    pool("houses", 500, 60);
    EXPECT_LT(at, b.size());
}

// A save that cannot be written leaves the slot's old file: a temporary file that cannot be
// made, one whose bytes do not reach the disk (a full disk), and the autosave at its tick.
TEST_F(SaveTown, AFailedSaveKeepsTheOldFile) {
    const std::vector<u8> old = Saved(5);
    const std::vector<u8> oldAutosave = Saved(9);
    ASSERT_TRUE(Ticks(10));
    ASSERT_EQ(mkdir((dir + "/game005.sav.tmp").c_str(), 0700), 0);
    EXPECT_EQ(game.SaveGame(5), 0u);
    EXPECT_NE(std::string(GLOBAL_GAME_DATA_STRUCT::SaveGameError()).find("game005.sav"), std::string::npos);
    EXPECT_EQ(WorldTestReadBytes(Slot(5)), old);
    rmdir((dir + "/game005.sav.tmp").c_str());

    ASSERT_EQ(symlink("/dev/full", (dir + "/game009.sav.tmp").c_str()), 0);
    hooks.autosave = 1;
    game.Tick = 15120 - 1; // the next tick autosaves
    EXPECT_EQ(game.WorkOnLogicTick(), 1u);
    EXPECT_EQ(u32(game.Tick), 15120u);
    EXPECT_NE(std::string(GLOBAL_GAME_DATA_STRUCT::SaveGameError()).find("game009.sav"), std::string::npos)
        << "the autosave was tried";
    EXPECT_EQ(WorldTestReadBytes(Slot(9)), oldAutosave);
    struct stat link;
    EXPECT_NE(lstat((dir + "/game009.sav.tmp").c_str(), &link), 0) << "the temporary file is gone";
}

TEST_F(SaveTown, EveryTruncationIsRefusedAndTheGameGoesOn) {
    ASSERT_TRUE(Ticks(400));
    const std::vector<u8> bytes = Saved(6);
    const std::vector<Section> sections = Sections();
    ASSERT_EQ(sections.back().start + sections.back().size, bytes.size()) << "the file is its sections";
    const std::string hash = L_WORLD_Hash();

    // Each section's boundaries with a byte either side, and three points inside it.
    std::vector<size_t> cuts = {0};
    for (const Section &s : sections) {
        for (size_t at : {s.start, s.start + 1, s.start + s.size - 1})
            cuts.push_back(at);
        for (size_t k = 1; k <= 3; k++)
            cuts.push_back(s.start + s.size * k / 4);
    }
    for (size_t cut : cuts) {
        ASSERT_LT(cut, bytes.size());
        EXPECT_EQ(LoadBytes(std::vector<u8>(bytes.begin(), bytes.begin() + static_cast<long>(cut))), 0u)
            << "cut at " << cut;
        ASSERT_EQ(L_WORLD_Hash(), hash) << "cut at " << cut;
    }
    std::vector<u8> longer = bytes;
    longer.push_back(0);
    EXPECT_EQ(LoadBytes(longer), 0u);
    EXPECT_NE(std::string(GLOBAL_GAME_DATA_STRUCT::SaveGameError()).find("after the message section"),
              std::string::npos);
    std::string why;
    EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
    ASSERT_TRUE(Ticks(5));
    EXPECT_EQ(LoadBytes(bytes), 1u) << "the whole file loads";
}

TEST_F(SaveTown, CorruptedFieldsAreRefusedAndTheGameGoesOn) {
    // A moment with a way list walked and an order to a house.
    auto orderToAHouse = [] {
        for (u32 i = 0; i < lpORDERPOOL->Pool.Capacity; i++)
            if (lpORDERPOOL->Pool.IsValidIndex(i) && lpORDERPOOL->GetPtr(i)->Kind <= L_ORDER_JOB)
                return i;
        return u32(NONE);
    };
    for (u32 t = 0; t < 1000 && (lpWAYLISTPOOL->Pool.Used == 0 || orderToAHouse() == NONE); t++)
        ASSERT_TRUE(Ticks(1));
    const u32 order = orderToAHouse();
    ASSERT_NE(order, u32(NONE));
    ASSERT_GT(lpWAYLISTPOOL->Pool.Used, 0u);
    const std::vector<u8> bytes = Saved(6);
    const std::vector<Section> sections = Sections();
    const std::string hash = L_WORLD_Hash();
    auto at = [&](const char *section, size_t offset) { return Named(sections, section).start + offset; };
    // Offsets of a record field inside a pool section that starts with the pool image.
    auto record = [&](const char *section, size_t before, size_t size, u32 index, size_t field) {
        return at(section, before + 20 + size_t(index) * size + field);
    };
    const u32 width = lpMAP->width;
    auto tile = [&](u32 x, u32 y, size_t field) {
        return at("map", 8 + (size_t(y) * width + x) * 23 + field);
    };
    const u32 unit = FirstUsed(lpUNITPOOL->Pool), list = FirstUsed(lpWAYLISTPOOL->Pool);
    const u32 stock = FirstUsed(lpSTOCKPOOL->Pool), group = FirstUsed(lpUNITGROUPPOOL->Pool);
    const L_UNIT *u = lpUNITPOOL->GetPtr(unit);
    const u32 freeHouse = lpHOUSEPOOL->Pool.HighestUsed + 1;
    const u32 messages = Named(sections, "messages").start;

    struct Case {
        const char *what;
        size_t offset;
        u32 value;
        u32 width; // bytes, little-endian
        const char *says;
    } cases[] = {
        {"nine players", at("game object", 124), 9, 1, "player count"},
        {"local player 8", at("game object", 125), 8, 1, "local player"},
        {"a goal of type 9", at("game object", 852 + 833), 9, 1, "goal"},
        {"a computer player for another player", at("computer players", 1495), 0, 1, "plays for player 0"},
        {"a map of 300 columns", at("map", 0), 300, 4, "the map"},
        {"a map element past the table", tile(3, 3, 5), X_MAPELEMENT_COUNT, 1, "the map"},
        {"a tile names a free unit", tile(3, 3, 7), 1999, 2, "names a free or unknown unit"},
        {"a tile names a unit standing elsewhere", tile(3, 3, 7), unit, 2, "standing elsewhere"},
        {"a tile names a free house", tile(3, 3, 9), freeHouse, 2, "does not stand there"},
        {"units of another capacity", at("units", 0), 1999, 4, "the units"},
        {"one unit more counted", at("units", 4), lpUNITPOOL->Pool.Used + 1, 4, "the units"},
        {"a unit of type 40", record("units", 0, 58, unit, 0), 40, 1, "the units"},
        {"a unit off the map", record("units", 0, 58, unit, 8), 200, 1, "the units"},
        {"a unit beside its tile", record("units", 0, 58, unit, 8), u->X + 1u, 1, "unit"},
        {"a way list's cursor past its runs", record("way lists", 0, 244, list, 242), 200, 2,
         "the way lists"},
        {"an order to a free house", record("orders", 0, 10, order, 3), freeHouse, 2, "order"},
        {"a stock of a free house", record("stocks", 0, 111, stock, 0), freeHouse, 2, "stock"},
        {"501 commands", at("commands", 0), 501, 2, "the commands"},
        {"a marking count off", at("markings", 0), lpMARKINGPOOL->Markings[0] + 1, 4, "marking"},
        {"a group count off", at("unit groups", 0), lpUNITGROUPPOOL->GroupCount[0] + 1u, 2,
         "the unit groups"},
        {"a group member that is free", record("unit groups", 32, 192, group, 10), 1999, 2, "group"},
        {"missiles of another capacity", at("missiles", 0), 100, 4, "the missiles"},
        {"a house with another index", record("houses", 0, 60, store, 8), 7, 2, "the houses"},
        {"a visitor that is free", record("houses", 0, 60, store, L_HOUSE::FIRST_VISITOR), 1999, 2,
         "visitor"},
        {"statistics of nine players", at("statistics", 0), 9, 1, "the statistics"},
        {"a statistic total off", at("statistics", 1), 77, 1, "statistics"},
        {"messages of another capacity", messages + 4, 49, 4, "messages"},
        {"a message of kind 6", messages + 24 + 4, 6, 1, "kind"},
        {"a message off the map", messages + 24 + 11 + 9, 200, 1, "off the map"},
        {"a text without its end", bytes.size() - 1, 'x', 1, "text"},
    };
    for (const Case &c : cases) {
        std::vector<u8> bad = bytes;
        ASSERT_LE(c.offset + c.width, bad.size()) << c.what;
        for (u32 b = 0; b < c.width; b++)
            bad[c.offset + b] = static_cast<u8>(c.value >> (8 * b));
        ASSERT_NE(bad, bytes) << c.what << ": the case changes nothing";
        EXPECT_EQ(LoadBytes(bad), 0u) << c.what;
        const std::string error = GLOBAL_GAME_DATA_STRUCT::SaveGameError();
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        ASSERT_EQ(L_WORLD_Hash(), hash) << c.what;
    }
    // Statistics of fewer players than the world keeps, the file shortened to match.
    const Section &statistics = Named(sections, "statistics");
    std::vector<u8> fewer = bytes;
    fewer[statistics.start] = 2;
    fewer.erase(fewer.begin() + static_cast<long>(statistics.start + 1 + 2 * sizeof(L_STATISTIC_STRUCT)),
                fewer.begin() + static_cast<long>(statistics.start + statistics.size));
    EXPECT_EQ(LoadBytes(fewer), 0u);
    EXPECT_NE(std::string(GLOBAL_GAME_DATA_STRUCT::SaveGameError()).find("statistics of 2 players"),
              std::string::npos);
    ASSERT_EQ(L_WORLD_Hash(), hash);
    EXPECT_EQ(LoadBytes(bytes), 1u) << "the file as it was loads";
}

// A network game that continues a saved one reads the transferred "temp.sav" through the
// same checks: a broken file does not start the game, a whole one gives the saved world.
TEST_F(SaveTown, ANetworkGameStartsFromTheTransferredSaveOnlyWhenItPassesWhole) {
    ASSERT_TRUE(Ticks(120));
    const std::vector<u8> bytes = Saved(1);
    const std::string hash = L_WORLD_Hash();
    std::vector<u8> broken = bytes;
    broken[Named(Sections(), "units").start + 4] ^= 1; // the used count
    FakeSession session;
    session.map = 50;
    lpNETSESSION = &session;
    // The game is built anew from nothing, as after the lobby.
    game.RemoveAllData();
    WorldTestWriteBytes(dir + "/temp.sav", broken);
    EXPECT_EQ(game.InitAllData(GLOBAL_GAME_MODE_NETWORK, 0, new FakeTransport(false, 101, nullptr)), 0u);
    EXPECT_EQ(lpMAP, nullptr) << "the start is torn down";

    // A whole file, but for a peer the lobby does not know, or with its slot beyond the
    // players of the save.
    WorldTestWriteBytes(dir + "/temp.sav", bytes);
    EXPECT_EQ(game.InitAllData(GLOBAL_GAME_MODE_NETWORK, 0, new FakeTransport(false, 999, nullptr)), 0u);
    std::vector<u8> onePlayer = bytes;
    onePlayer[124] = 1;
    WorldTestWriteBytes(dir + "/temp.sav", onePlayer);
    EXPECT_EQ(game.InitAllData(GLOBAL_GAME_MODE_NETWORK, 0, new FakeTransport(false, 101, nullptr)), 0u);

    WorldTestWriteBytes(dir + "/temp.sav", bytes);
    ASSERT_EQ(game.InitAllData(GLOBAL_GAME_MODE_NETWORK, 0, new FakeTransport(false, 101, nullptr)), 1u);
    EXPECT_EQ(L_WORLD_Hash(), hash);
    EXPECT_EQ(game.LocalPlayer, 1) << "the lobby slot of this peer";
    EXPECT_EQ(u32(game.DueTick), 126u);
    std::string why;
    EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
    game.RemoveAllData();
    lpNETSESSION = nullptr;
}

// The view of a resumed network game: the place on screen of the peer who saved it is his; every
// other peer opens on his own town (the storehouse the mission placed for him), and so does
// the saver where the place lies in his fog. A game loaded alone keeps the saved place even
// there. The view is no part of the world: each peer's world hashes as the saved one.
TEST_F(SaveTown, AResumedNetworkGameOpensEveryOtherPeersViewOnHisOwnTown) {
    game.Player[0].StartX = 8;
    game.Player[0].StartY = 8;
    const std::pair<s32, s32> saved(2, 3), town0(8 - 10, 8 - 9), town1(31 - 10, 8 - 9);
    hooks.viewX = saved.first;
    hooks.viewY = saved.second;
    const std::string hash = L_WORLD_Hash();
    game.MinimapX = 99;
    EXPECT_EQ(L_WORLD_Hash(), hash) << "the place on screen is not hashed";
    // The save of the peer in that seat, with the middle of the place on screen (12, 12)
    // unexplored by that player or by none; and its world's hash.
    struct Save {
        std::vector<u8> bytes;
        std::string hash;
    };
    auto save = [&](u8 saver, u8 fogOf) {
        game.LocalPlayer = saver;
        for (s32 y = 8; y <= 16; y++)
            for (s32 x = 8; x <= 16; x++)
                if (fogOf != 0xFF)
                    lpMAP->GetMapPos(x, y)->Reconnaissance &= static_cast<u8>(~(1u << fogOf));
        const Save made = {Saved(1), L_WORLD_Hash()};
        if (fogOf != 0xFF)
            lpMAP->ClearUpAll(fogOf);
        return made;
    };
    const Save hostSaved = save(0, 0xFF), clientSaved = save(1, 0xFF), inHostsFog = save(0, 0),
               inClientsFog = save(1, 1);
    EXPECT_EQ(hostSaved.hash, hash);

    // Alone, the game shows the saved place, in fog or not.
    hooks.viewMoves.clear();
    ASSERT_EQ(LoadBytes(inClientsFog.bytes), 1u);
    EXPECT_EQ(hooks.viewMoves, (std::vector<std::pair<s32, s32>>{saved}));

    FakeSession session;
    session.map = 50;
    lpNETSESSION = &session;
    const struct {
        const char *why;
        const Save &save;
        u32 ownId;
        std::pair<s32, s32> view;
    } cases[] = {
        {"the host saved: the host", hostSaved, 100, saved},
        {"the host saved: the client", hostSaved, 101, town1},
        {"the client saved: the client", clientSaved, 101, saved},
        {"the client saved: the host", clientSaved, 100, town0},
        {"in the host's fog: the host", inHostsFog, 100, town0},
        {"in the client's fog: the client", inClientsFog, 101, town1},
    };
    for (const auto &c : cases) {
        game.RemoveAllData();
        WorldTestWriteBytes(dir + "/temp.sav", c.save.bytes);
        hooks.viewMoves.clear();
        ASSERT_EQ(game.InitAllData(GLOBAL_GAME_MODE_NETWORK, 0,
                                   new FakeTransport(c.ownId == 100, c.ownId, nullptr)),
                  1u)
            << c.why;
        EXPECT_EQ(hooks.viewMoves, (std::vector<std::pair<s32, s32>>{c.view})) << c.why;
        EXPECT_EQ(L_WORLD_Hash(), c.save.hash) << c.why;
    }
    game.RemoveAllData();
    lpNETSESSION = nullptr;
}

// Bytes of a save changed at random, one or two at a time, in the first records of every
// section: a file is refused, or it is a world the game runs on with its checks holding
// (under the sanitizers: with no fault of memory either).
TEST_F(SaveTown, ChangedBytesAreRefusedOrGiveAWorldThatRunsOn) {
    ASSERT_TRUE(Ticks(450));
    const std::vector<u8> bytes = Saved(6);
    const std::vector<Section> sections = Sections();
    std::mt19937 random(2024);
    u32 accepted = 0;
    for (u32 n = 0; n < 40; n++) {
        std::vector<u8> bad = bytes;
        const Section &s = sections[random() % sections.size()];
        const size_t at = s.start + random() % std::min<size_t>(s.size, 1500);
        bad[at] = static_cast<u8>(random());
        if (random() % 2 && at + 1 < bad.size())
            bad[at + 1] = static_cast<u8>(random() % 3 == 0 ? 0xFF : random() % 8);
        if (!LoadBytes(bad))
            continue;
        accepted++;
        SCOPED_TRACE(s.name + " byte " + std::to_string(at - s.start));
        ASSERT_TRUE(Ticks(50));
        ASSERT_EQ(LoadBytes(bytes), 1u);
    }
    EXPECT_GT(accepted, 0u);
}

TEST(SaveGameMessages, WithoutAMessagePoolASaveCarriesAnEmptySectionAndALoadSkipsIt) {
    const std::string dir = TestTmpDir();
    const std::string path = dir + "/messages";
    L_MESSAGE_SECTION section;
    ASSERT_EQ(L_HOOK_SaveMessages(section), 1u) << "no hook: done";
    void *f = WorldTestOpen(path, QORFILE_WRITE);
    ASSERT_EQ(section.Write(f), 1u);
    QorvanFile::FileClose(f);
    const std::vector<u8> bytes = WorldTestReadBytes(path);
    ASSERT_EQ(bytes.size(), 4u + 20u + 50u * 11u);
    EXPECT_EQ(QorvanEndian::GetLongLSB(&bytes[4]), 50u);
    EXPECT_EQ(QorvanEndian::GetLongLSB(&bytes[20]), 11u);

    // A text of 999 characters loads; one of 1000 does not.
    for (u32 length : {999u, 1000u}) {
        L_MESSAGE_SECTION out;
        out.NextSerial = 4;
        out.Add(2, 4, std::string(length, 'a').c_str(), 0xFF, 0xFF);
        f = WorldTestOpen(path, QORFILE_WRITE);
        ASSERT_EQ(out.Write(f), 1u);
        QorvanFile::FileClose(f);
        L_MESSAGE_SECTION in;
        f = WorldTestOpen(path, QORFILE_READ);
        std::string why;
        EXPECT_EQ(in.Read(f, 96, 96, &why), length == 999 ? 1u : 0u) << length << ": " << why;
        QorvanFile::FileClose(f);
        if (length == 999) {
            EXPECT_EQ(in.Text[0].size(), 999u);
            EXPECT_EQ(in.NextSerial, 4u);
        }
    }
}

TEST(SaveGameMessages, APlaceOnTheMapsLastColumnOrRowLoadsOnePastThemDoesNot) {
    const std::string path = TestTmpDir() + "/messages";
    // A map of 96 x 80 tiles.
    const struct {
        u8 x, y;
        bool loads;
    } places[] = {{95, 79, true}, {96, 0, false}, {0, 80, false}, {0xFF, 0xFF, true}};
    for (const auto &p : places) {
        L_MESSAGE_SECTION out;
        out.Add(0, 1, "here", p.x, p.y);
        void *f = WorldTestOpen(path, QORFILE_WRITE);
        ASSERT_EQ(out.Write(f), 1u);
        QorvanFile::FileClose(f);
        L_MESSAGE_SECTION in;
        f = WorldTestOpen(path, QORFILE_READ);
        std::string why;
        EXPECT_EQ(in.Read(f, 96, 80, &why), p.loads ? 1u : 0u) << int(p.x) << "," << int(p.y) << ": " << why;
        QorvanFile::FileClose(f);
    }
}

} // namespace
