// The units' invariant scenario: 200 units milling on a 32 x 32 map for 10,000 ticks, the
// world's integrity checked after every tick (tile and unit words agree, no way list held
// twice or by nobody), and the same world hash from two fresh processes.
//
// The second process is this test program run again with this test alone; the environment
// variable names the file it writes its hash to instead of comparing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "UnitTestSupport.h"
#include "WorldTestFile.h"
#include "common/FixtureWorld.h"
#include "common/TestTmp.h"
#include "framework/QorvanApp.h"
#include "world/L_WAYLIST_POOL.h"

namespace {

const char *const HASH_FILE = "TARVOLK_UNIT_SCENARIO_HASH_FILE";

// A 32 x 32 landscape: meadow with a pond, a wood, two cliffs, a street and mountain meadow.
std::vector<std::string> Landscape() {
    std::vector<std::string> rows(32, std::string(32, '.'));
    for (u32 y = 4; y < 9; y++)
        for (u32 x = 20; x < 27; x++)
            rows[y][x] = 'w';
    for (u32 y = 18; y < 25; y++)
        for (u32 x = 4; x < 10; x++)
            rows[y][x] = 'f';
    for (u32 x = 8; x < 22; x++)
        rows[13][x] = '#';
    for (u32 y = 20; y < 30; y++)
        rows[y][24] = '#';
    for (u32 x = 2; x < 27; x++)
        rows[27][x] = '=';
    for (u32 y = 28; y < 32; y++)
        for (u32 x = 27; x < 32; x++)
            rows[y][x] = 'm';
    return rows;
}

// A walkable tile drawn from the world's generator (at most 64 tries; false when none).
bool RandomWalkable(u8 &x, u8 &y) {
    for (u32 tries = 0; tries < 64; tries++) {
        x = static_cast<u8>(1 + QorvanApp::RandomValue(31));
        y = static_cast<u8>(1 + QorvanApp::RandomValue(31));
        if (lpMAP->GetMapPos(x, y)->Flags & 1)
            return true;
    }
    return false;
}

// The scenario; its world hash.
std::string Mill(u32 ticks) {
    FixtureWorld w(Landscape(), 2);
    EXPECT_TRUE(w.Ok()) << w.Error();
    if (!w.Ok())
        return "";
    // 190 persons of every civilian and soldier type of player 0, and ten animals.
    u32 persons = 0;
    while (persons < 190) {
        u8 x, y;
        if (!RandomWalkable(x, y) || lpMAP->GetMapPos(x, y)->Unit != L_UNIT::NONE)
            continue;
        PutPerson(static_cast<u8>(persons % 24), x, y, 0, static_cast<u8>(persons % 8));
        persons++;
    }
    const u8 animals[][3] = {{24, 3, 3},  {25, 28, 2}, {27, 15, 20}, {28, 2, 30},  {26, 30, 30},
                             {30, 22, 6}, {31, 24, 7}, {32, 21, 5},  {33, 29, 31}, {34, 16, 1}};
    for (const auto &a : animals)
        EXPECT_NE(lpUNITPOOL->AddUnit(a[0], 0, a[1], a[2]), L_UNIT::NONE);

    for (u32 t = 0; t < ticks; t++) {
        // The player's part: every person standing idle, or arrived, gets somewhere to go,
        // but every fifth stays where it is, in the others' way, until it is chased off.
        for (u32 i = 0; i <= lpUNITPOOL->Pool.HighestUsed; i++) {
            L_UNIT *u = U(static_cast<u16>(i));
            if (u->Type == 0xFF || !u->IsPerson() || u->StepRemaining != 0 || i % 5 == 0)
                continue;
            const bool idle = u->Command == L_UNIT_COMMAND_WAITING;
            const bool arrived = u->Command == L_UNIT_COMMAND_GOING && u->GetWaylist() == L_UNIT::NONE &&
                                 u->X == u->CommandU8(L_UNIT::GO_DEST_X) &&
                                 u->Y == u->CommandU8(L_UNIT::GO_DEST_Y);
            u8 x, y;
            if ((idle || arrived) && RandomWalkable(x, y))
                u->Goto(x, y, 1, 0);
        }
        if (!UnitTick())
            return "";
    }
    EXPECT_GT(lpWAYLISTPOOL->Pool.Used, 50u) << "the units are still on their ways";
    return L_WORLD_Hash();
}

TEST(UnitScenario, TwoHundredUnitsMillForTenThousandTicks) {
    const auto start = std::chrono::steady_clock::now();
    const std::string hash = Mill(10000);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_FALSE(hash.empty());
    if (const char *file = getenv(HASH_FILE)) {
        WorldTestWriteBytes(file, std::vector<u8>(hash.begin(), hash.end()));
        return; // the second process only reports
    }
    printf("scenario: %.2f s\n", seconds);

    // The same scenario in a fresh process of this program.
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = 0;
    const std::string out = TestTmpDir() + "/hash.txt";
    const std::string command =
        std::string(HASH_FILE) + "='" + out + "' '" + self +
        "' --gtest_filter=UnitScenario.TwoHundredUnitsMillForTenThousandTicks >/dev/null 2>&1";
    ASSERT_EQ(system(command.c_str()), 0);
    const std::vector<u8> other = WorldTestReadBytes(out);
    EXPECT_EQ(std::string(other.begin(), other.end()), hash);
}

} // namespace
