// The computer player's save block: written and read back byte for byte, every index of a
// loaded block checked, part of the world hash; and computer players in a whole save game.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CentralWorld.h"
#include "WorldFill.h"
#include "common/FixtureWorld.h"
#include "common/TestTmp.h"
#include "framework/QorvanFile.h"
#include "world/L_WORLD_CHECK.h"
#include "world/ai/C_ECONOMY.h"
#include "world/ai/C_MILITARY.h"
#include "world/ai/C_PERSONNEL.h"

namespace {

// Tests the computer player's save block on a 16-by-12 open field. Fill gives every record a
// running byte pattern and then sets each checked field to a value the load accepts. BlockOf and
// Save must yield the same 1544 bytes. Read rebuilds a C_CENTRAL from those bytes, and single
// edits to a good block show which values make Loaded fail. The last test saves and loads a whole
// game through GLOBAL_GAME_DATA with two computer players, comparing their blocks, the world hash
// and the integrity check.
const std::vector<std::string> FIELD(12, std::string(16, '.'));

// Every byte of a record from a running pattern.
template <typename T> void Pattern(T &record, u8 seed) {
    // Byte i gets i * 7 + seed, wrapping at 256, so neighbouring bytes differ and two seeds give
    // two different records: for seed 1 the bytes run 1, 8, 15, 22.
    u8 *bytes = reinterpret_cast<u8 *>(&record);
    for (u32 i = 0; i < sizeof(T); i++)
        bytes[i] = static_cast<u8>(i * 7 + seed);
}

// Every record of the computer player filled with values of its own, each index in range.
void Fill(C_CENTRAL &c, u8 seed) {
    // The player is read before any pattern is written, and each record's Player is set back from
    // this copy afterwards.
    const u8 player = c.Player;
    C_BUILDING &b = *c.Building;
    Pattern(b, seed);
    b.Player = player;
    b.StepCounter = 31;
    // The construction values are the highest the load accepts: area 75, house type 28, region
    // rank 100, house 499 and marking 799 load, and one more in any of them is refused.
    C_CONSTRUCTION &k = b.Construction;
    k.Area = 75;
    k.HouseType = 28;
    k.State = 4;
    k.RegionRank = 100;
    k.Player = player;
    k.House = 499;
    k.Marking = 799;
    b.RoadRecheck = 499;
    c.Economy->Player = player;
    c.Personnel->Player = player;
    // 34 is the highest unit type the personnel may want; 35 is refused, and 255 loads as wanting
    // nothing.
    c.Personnel->Wanted = 34;

    C_MILITARY_STORED &m = *c.Military;
    Pattern(m, seed);
    m.Player = player;
    m.Owner = 0x11223344; // must never reach the file
    for (u32 t = 0; t < 30; t++) {
        C_MILITARY_TROUP_STRUCT &troop = m.Troup[t];
        // The first 20 troop slots name groups 0, 5, up to 95, all below the group 100 the load
        // refuses, and the other ten hold 0xFFFF; states cycle 0 to 3, since state 4 is refused.
        troop.Group = t < 20 ? static_cast<u16>(t * 5) : 0xFFFF;
        troop.State = static_cast<u8>(t % 4);
        troop.Threat = troop.State == 3 ? static_cast<u16>(t % 10) : 0x7777; // read in state 3 only
    }
    // Seven entries name groups 99 down to 93; the last three hold 0xFFFF.
    for (u32 i = 0; i < 10; i++)
        m.Irration[i].Group = i < 7 ? static_cast<u16>(99 - i) : 0xFFFF;
    // Twenty positions is the most the load takes, and facings 0 to 7 and group types 0 to 4 stay
    // below the refused 8 and 5.
    m.DefenseCount = 20;
    for (u32 d = 0; d < 20; d++) {
        m.Defense[d].Direction = static_cast<u8>(d % 8);
        m.Defense[d].GroupType = static_cast<u8>(d % 5);
    }
    // Left -1 is accepted while -2 is refused, and a bottom of 11 would lie above this top of 12.
    m.Influence = SYS_RECT{-1, 12, 256, 44};
    m.TrainingRotation = 3;

    C_CENTRAL_STORED &own = c;
    Pattern(own, seed);
    own.Player = player;
    // 16 is the highest first-sequence index that loads; 17 is refused.
    own.FirstSequence = 16;
}

std::vector<u8> BlockOf(const C_CENTRAL &c) {
    // The block comes from memory, with no file involved, so it can be compared with what Save
    // writes.
    std::vector<u8> block(C_CENTRAL::SAVE_BLOCK_SIZE);
    c.GetBlock(block.data());
    return block;
}

// A computer player read from the bytes (null when the file could not be written).
std::unique_ptr<C_CENTRAL> Read(const std::string &path, const std::vector<u8> &bytes) {
    // The central is built inside the callback from the open file, and the pointer stays empty if
    // LoadedFrom never calls it; whether the block was accepted is told by Loaded(), not by the
    // pointer.
    std::unique_ptr<C_CENTRAL> central;
    LoadedFrom(path, bytes, [&](void *f) {
        central.reset(new C_CENTRAL(f));
        return 1u;
    });
    return central;
}

// Little-endian: bytes 0x02 and 0x01 at at and at + 1 give 0x0102.
u16 Word(const std::vector<u8> &b, u32 at) { return static_cast<u16>(b[at] | b[at + 1] << 8); }

TEST(CentralSave, TheSaveBlockComesBackByteForByte) {
    FixtureWorld world(FIELD, 4);
    ASSERT_TRUE(world.Ok()) << world.Error();
    const std::string path = TestTmpDir() + "/central.bin";
    ComputerPlayers players{3};
    C_CENTRAL &c = players[3];
    Fill(c, 1);
    // Building is forbidden before saving so that the block must carry the forbidden state,
    // checked by the word eight bytes after the own fields' player byte.
    c.ForbidBuilding();

    const std::vector<u8> saved = SavedBytes(path, [&](void *f) { return c.Save(f); });
    ASSERT_EQ(saved.size(), 1544u);
    EXPECT_EQ(saved, BlockOf(c));
    // Builder, economy, personnel, army, own fields, in that order.
    EXPECT_EQ(saved[0], 3);
    EXPECT_EQ(saved[106], 3);
    EXPECT_EQ(saved[107], 3);
    EXPECT_EQ(saved[108], 34);
    EXPECT_EQ(saved[109], 3);
    // Fill set the owner to 0x11223344; the four bytes at army offset 65, read as two words, must
    // all be zero in the file.
    EXPECT_EQ(Word(saved, 109 + 65) | Word(saved, 109 + 67), 0) << "the army's owner slot";
    EXPECT_EQ(saved[1495], 3);
    EXPECT_EQ(Word(saved, 1495 + 1 + 8), 0) << "building forbidden";
    // The hash is taken before the load so the loaded central can be compared with the saved one
    // inside the game object.
    const std::string hash = L_WORLD_Hash();

    std::unique_ptr<C_CENTRAL> loaded = Read(path, saved);
    ASSERT_TRUE(loaded && loaded->Loaded());
    EXPECT_EQ(loaded->BuildAllowed, 0u) << "the mission's no building survives";
    // Loading must point the personnel and army parts back at the new central, not at the one that
    // was saved.
    EXPECT_EQ(loaded->Personnel->Central, loaded.get());
    EXPECT_EQ(loaded->Military->Central, loaded.get());
    EXPECT_EQ(SavedBytes(path, [&](void *f) { return loaded->Save(f); }), saved);
    std::string why;
    EXPECT_TRUE(loaded->CheckIntegrity(&why)) << why;

    // In the game object the loaded one hashes as the saved one did; the flag is hashed.
    delete GLOBAL_GAME_DATA.ComputerPlayer[3];
    // The game object owns its computer players: the old central is deleted and the loaded one
    // released into the slot, so ComputerPlayers' destructor frees it.
    GLOBAL_GAME_DATA.ComputerPlayer[3] = loaded.release();
    EXPECT_EQ(L_WORLD_Hash(), hash);
    GLOBAL_GAME_DATA.ComputerPlayer[3]->BuildAllowed = 1;
    EXPECT_NE(L_WORLD_Hash(), hash);

    // Building allowed with a build word of 0 (nothing reads it) is saved as allowed.
    C_CENTRAL fresh;
    // A fresh central of player 0 with a build word of 0 shows that the saved word is 2 while
    // building is allowed, and that this loads as allowed.
    fresh.Construct(0);
    fresh.Character.BuildWord = 0;
    const std::vector<u8> allowed = BlockOf(fresh);
    EXPECT_EQ(Word(allowed, 1495 + 1 + 8), 2);
    std::unique_ptr<C_CENTRAL> back = Read(path, allowed);
    ASSERT_TRUE(back && back->Loaded());
    EXPECT_EQ(back->BuildAllowed, 1u);
}

TEST(CentralSave, ABlockWithAnIndexOutOfRangeIsRefused) {
    const std::string path = TestTmpDir() + "/central.bin";
    C_CENTRAL c;
    c.Construct(2);
    Fill(c, 5);
    const std::vector<u8> good = BlockOf(c);
    // The unedited block must load, so any refusal below comes from the one field each case
    // changes.
    ASSERT_TRUE(Read(path, good)->Loaded());

    // Offsets within the block: builder 0, its construction 4, economy 106, personnel 107,
    // army 109 (troops at 69, 17 bytes each; threats at 579), own fields 1495.
    const u32 troop = 109 + 69, threat = 109 + 579;
    struct Case {
        const char *what;
        u32 at, width, value;
        bool loaded;
    } cases[] = {
        {"builder of player 8", 0, 1, 8, false},
        {"construction area 76", 4, 1, 76, false},
        {"construction of house type 29", 5, 1, 29, false},
        {"construction state 9", 6, 4, 9, false},
        {"construction idle", 6, 4, 255, true},
        {"construction state 256", 6, 4, 256, false},
        {"region rank 101", 10, 1, 101, false},
        {"construction of player 8", 11, 1, 8, false},
        {"house 500", 38, 2, 500, false},
        {"no house", 38, 2, 0xFFFF, true},
        {"marking 800", 40, 2, 800, false},
        {"road recheck 500", 104, 2, 500, false},
        {"economy of player 8", 106, 1, 8, false},
        {"personnel of player 8", 107, 1, 8, false},
        {"personnel wants unit type 35", 108, 1, 35, false},
        {"personnel wants nothing", 108, 1, 255, true},
        {"army of player 8", 109, 1, 8, false},
        {"troop of group 100", troop, 2, 100, false},
        {"troop in state 4", troop + 4, 1, 4, false},
        {"troop answering threat 10", troop + 3 * 17 + 13, 2, 10, false},
        {"a threat index outside state 3 is not read", troop + 1 * 17 + 13, 2, 10, true},
        {"threat of group 100", threat, 2, 100, false},
        {"21 defence positions", 109 + 873, 1, 21, false},
        {"defence position facing 8", 109 + 669 + 10 * 19 + 2, 1, 8, false},
        {"defence position of group type 5", 109 + 669 + 3, 1, 5, false},
        {"influence left of -1", 109 + 45, 4, 0xFFFFFFFE, false},
        {"influence bottom far off the map", 109 + 57, 4, 0x80000000, false},
        {"influence bottom above its top", 109 + 57, 4, 11, false},
        {"training rotation 4", 109 + 1384, 2, 4, false},
        {"computer player of player 8", 1495, 1, 8, false},
        {"first-sequence index 17", 1495 + 38, 1, 17, false},
    };
    // Each case starts from the good block and writes value little-endian over width bytes: width
    // 2 and value 500 write 0xF4 then 0x01.
    for (const Case &k : cases) {
        std::vector<u8> bytes = good;
        for (u32 i = 0; i < k.width; i++)
            bytes[k.at + i] = static_cast<u8>(k.value >> (8 * i));
        std::unique_ptr<C_CENTRAL> loaded = Read(path, bytes);
        // Even a refused block gives a central object; only Loaded() tells the refusal.
        ASSERT_TRUE(loaded) << k.what;
        EXPECT_EQ(loaded->Loaded() != 0, k.loaded) << k.what;
    }
    std::vector<u8> cut(good.begin(), good.end() - 1);
    EXPECT_FALSE(Read(path, cut)->Loaded()) << "a block cut short";
}

TEST(CentralSave, ASaveGameWithTwoComputerPlayersComesBack) {
    FixtureWorld world(FIELD, 3);
    ASSERT_TRUE(world.Ok()) << world.Error();
    const std::string dir = TestTmpDir();
    // The storage path is kept so it can be set back after the save game is written under the
    // temporary directory.
    const std::string storage = QorvanFile::StoragePath;
    QorvanFile::SetStoragePath((dir + "/").c_str());
    ComputerPlayers players{1, 2};
    Fill(players[1], 11);
    Fill(players[2], 22);
    players[2].ForbidBuilding();
    const std::vector<u8> first = BlockOf(players[1]), second = BlockOf(players[2]);
    const std::string hash = L_WORLD_Hash();

    GLOBAL_GAME_DATA.SaveGame(4);
    const std::string file = dir + "/game004.sav";
    // The path is set back before FAIL because FAIL leaves the test at once.
    if (!std::filesystem::exists(file)) {
        QorvanFile::SetStoragePath(storage.c_str());
        FAIL() << file << " was not written";
    }
    // The two blocks lie between the game object and the map, in player order.
    const std::vector<u8> bytes = TestReadBytes(file);
    // The file must hold both blocks after its first 8796 bytes.
    ASSERT_GE(bytes.size(), 8796u + 2 * 1544u);
    EXPECT_EQ(std::vector<u8>(bytes.begin() + 8796, bytes.begin() + 8796 + 1544), first);
    EXPECT_EQ(std::vector<u8>(bytes.begin() + 8796 + 1544, bytes.begin() + 8796 + 2 * 1544), second);

    // Loading replaces whatever computer players the game had by the saved ones.
    players[1].Construct(1);
    players[2].SetWorkerFactor(0);
    ASSERT_EQ(GLOBAL_GAME_DATA.LoadGame(4), 1u);
    QorvanFile::SetStoragePath(storage.c_str());
    ASSERT_NE(GLOBAL_GAME_DATA.GetCentral(1), nullptr);
    ASSERT_NE(GLOBAL_GAME_DATA.GetCentral(2), nullptr);
    EXPECT_EQ(BlockOf(players[1]), first);
    EXPECT_EQ(BlockOf(players[2]), second);
    EXPECT_EQ(players[2].BuildAllowed, 0u);
    EXPECT_EQ(L_WORLD_Hash(), hash);
    std::string why;
    EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
}

} // namespace
