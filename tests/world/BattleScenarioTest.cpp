// Soldiers in the running world: duels of equal soldiers on the kit's values, and a battle
// of two groups of twenty for 5,000 ticks with the integrity check after every tick, run in
// two fresh processes that must end in the same world.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SoldierTestSupport.h"
#include "common/FixtureWorld.h"
#include "common/TestTmp.h"

namespace {

std::vector<std::string> Open(u32 w, u32 h) { return std::vector<std::string>(h, std::string(w, '.')); }

// A soldier made as the game makes one (with a group of its own), or 0xFFFF.
u16 NewSoldier(u8 type, u8 player, u8 x, u8 y, u8 direction) {
    const u16 index = lpUNITPOOL->AddUnit(type, player, x, y);
    if (index != 0xFFFF)
        SoldierUnit(index)->Direction = direction;
    return index;
}

// A group of count soldiers, perLine to a line, with its leader on (x, y) facing the
// direction: each made with its own group, then bound into the first, as a mission sets one
// up. 0xFFFF when the unit pool makes no soldiers.
u16 Army(u8 player, u8 x, u8 y, u8 direction, u32 count, u16 perLine) {
    const s32 *m = L_UNIT_GROUP_DIRECTION_MATRIX[direction];
    u16 group = 0xFFFF;
    for (u32 k = 0; k < count; k++) {
        const s32 column = static_cast<s32>(k % perLine) - perLine / 2, row = static_cast<s32>(k / perLine);
        const u16 u = NewSoldier(14, player, static_cast<u8>(x + column * m[0] + row * m[2]),
                                 static_cast<u8>(y + column * m[1] + row * m[3]), direction);
        if (u == 0xFFFF)
            return 0xFFFF;
        const u16 own = SoldierUnit(u)->TypeU16(L_UNIT_GROUP_UNIT_GROUP);
        if (group == 0xFFFF)
            group = own;
        else
            EXPECT_EQ(SoldierGroup(group)->CommandBind(own), 1u);
    }
    SoldierGroup(group)->SetParameter(direction, perLine);
    return group;
}

u32 Alive(u8 player) {
    u32 n = 0;
    for (u32 i = 0; i < lpUNITPOOL->Pool.Capacity; i++)
        if (lpUNITPOOL->Pool.IsValidIndex(i) && SoldierUnit(static_cast<u16>(i))->Player == player &&
            SoldierUnit(static_cast<u16>(i))->Command != L_UNIT_COMMAND_DYING)
            n++;
    return n;
}

TEST(SoldierDuel, TwoEqualSoldiersDecideTheirDuelInAFewSeconds) {
    FixtureWorld w(Open(40, 12));
    ASSERT_TRUE(w.Ok()) << w.Error();
    std::vector<u16> a, b;
    for (u8 pair = 0; pair < 8; pair++) {
        const u16 left = NewSoldier(14, 0, static_cast<u8>(2 + 4 * pair), 5, 2);
        ASSERT_NE(left, 0xFFFF);
        a.push_back(left);
        b.push_back(NewSoldier(14, 1, static_cast<u8>(3 + 4 * pair), 5, 6));
        ASSERT_EQ(SoldierUnit(a.back())->AttackEnemy(b.back()), 1u);
        ASSERT_EQ(SoldierUnit(b.back())->AttackEnemy(a.back()), 1u);
    }
    std::vector<u32> decided(8, 0);
    for (u32 tick = 1; tick <= 1000; tick++) {
        ASSERT_TRUE(SoldierTick());
        u32 open = 0;
        for (u32 p = 0; p < 8; p++) {
            if (decided[p] == 0 &&
                (!lpUNITPOOL->Pool.IsValidIndex(a[p]) || !lpUNITPOOL->Pool.IsValidIndex(b[p]) ||
                 SoldierUnit(a[p])->Command == L_UNIT_COMMAND_DYING ||
                 SoldierUnit(b[p])->Command == L_UNIT_COMMAND_DYING))
                decided[p] = tick;
            open += decided[p] == 0;
        }
        if (open == 0)
            break;
    }
    u32 total = 0;
    for (u32 p = 0; p < 8; p++) {
        EXPECT_NE(decided[p], 0u) << "duel " << p << " still undecided";
        total += decided[p];
    }
    // A logic tick is about 90 ms at the usual game speed: three to seven seconds on average.
    EXPECT_GE(total / 8, 30u);
    EXPECT_LE(total / 8, 80u);
}

// The battle itself: two armies of twenty charge each other; the world's hash at the end.
// Returns false when the unit pool makes no soldiers yet.
bool Battle(std::string &hash, u32 &fallen, u32 &ticks) {
    FixtureWorld w(Open(36, 24));
    EXPECT_TRUE(w.Ok()) << w.Error();
    const u16 west = Army(0, 10, 12, 2, 20, 5);
    if (west == 0xFFFF)
        return false;
    const u16 east = Army(1, 24, 12, 6, 20, 5);
    EXPECT_NE(east, 0xFFFF);
    SoldierGroup(west)->CommandAttack(24, 12);
    SoldierGroup(east)->CommandAttack(10, 12);
    for (ticks = 0; ticks < 5000; ticks++)
        if (!SoldierTick())
            break;
    fallen = 40 - Alive(0) - Alive(1);
    hash = L_WORLD_Hash();
    return true;
}

// The battle in this process, the world checked after every tick: it lasts its 5,000 ticks
// and one army falls. Started by the test below with TARVOLK_BATTLE_OUT set, it also writes
// the world's hash and what happened there.
TEST(SoldierBattle, TwentyAgainstTwentyFightUntilOneArmyIsGoneWithTheWorldWhole) {
    std::string hash;
    u32 fallen = 0, ticks = 0;
    ASSERT_TRUE(Battle(hash, fallen, ticks));
    EXPECT_EQ(ticks, 5000u) << "the integrity check held for every tick";
    EXPECT_GE(fallen, 20u) << "the armies met and fought: one of them is gone";
    EXPECT_EQ(hash.size(), 32u);
    if (const char *out = getenv("TARVOLK_BATTLE_OUT"))
        std::ofstream(out) << hash << " " << fallen << " " << ticks << "\n";
}

// The same battle in two fresh copies of this program ends in the same world.
TEST(SoldierBattle, TwentyAgainstTwentyEndsAlikeInFreshProcesses) {
    const std::string dir = TestTmpDir();
    std::vector<std::string> results;
    for (int run = 0; run < 2; run++) {
        const std::string out = dir + "/battle" + std::to_string(run) + ".txt";
        const std::string log = dir + "/battle" + std::to_string(run) + ".log";
        fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            setenv("TARVOLK_BATTLE_OUT", out.c_str(), 1);
            execl("/proc/self/exe", "world_tests",
                  "--gtest_filter=SoldierBattle.TwentyAgainstTwentyFightUntilOneArmyIsGoneWithTheWorldWhole",
                  static_cast<char *>(nullptr));
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        std::ifstream logIn(log);
        const std::string logText((std::istreambuf_iterator<char>(logIn)), std::istreambuf_iterator<char>());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << logText;
        std::ifstream in(out);
        std::string hash;
        in >> hash;
        ASSERT_EQ(hash.size(), 32u) << logText;
        results.push_back(hash);
    }
    EXPECT_EQ(results[0], results[1]);
    if (!HasFailure())
        std::filesystem::remove_all(dir);
}

} // namespace
