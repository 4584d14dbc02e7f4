// What the multi-peer lock-step tests check of their peers' reports, and the fixture that
// writes the kit's data they play on (once per test program).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LockstepPeer.h"
#include "common/TestTmp.h"
#include "framework/QorvanFile.h"

namespace lockstep {

enum Backend { IN_PROCESS, PROCESSES };

inline std::vector<Report> RunOn(Backend backend, const Script &script) {
    return backend == IN_PROCESS ? RunInProcess(script) : RunInProcesses(script);
}

// The turns every one of `peers` executed are the same, with the same world after each.
// The first difference only.
inline void ExpectSameTurns(const std::vector<Report> &reports, const std::vector<u32> &peers) {
    const Report &first = reports[peers[0]];
    for (u32 p : peers) {
        const Report &r = reports[p];
        SCOPED_TRACE("peer " + std::to_string(p));
        ASSERT_EQ(r.turns.size(), first.turns.size());
        for (size_t t = 0; t < r.turns.size(); t++)
            if (r.turns[t] != first.turns[t]) {
                ADD_FAILURE() << "turn " << t << ": tick " << r.turns[t].first << " world "
                              << r.turns[t].second << ", peer " << peers[0] << " tick "
                              << first.turns[t].first << " world " << first.turns[t].second;
                return;
            }
    }
}

// A whole run of `script` without a host's going: every peer in its slot reached the last
// tick, executed a turn every 3 ticks from tick 6 on, and had the same world after each.
inline void ExpectEveryPeerInStep(const std::vector<Report> &reports, const Script &script);

// Every report without fault.
inline void ExpectNoFault(const std::vector<Report> &reports) {
    for (const Report &r : reports)
        EXPECT_EQ(r.fault, "") << "slot " << r.slot;
}

inline void ExpectEveryPeerInStep(const std::vector<Report> &reports, const Script &script) {
    ASSERT_EQ(reports.size(), script.peers);
    ExpectNoFault(reports);
    std::vector<u32> all;
    for (u32 p = 0; p < script.peers; p++) {
        all.push_back(p);
        EXPECT_EQ(reports[p].slot, p);
        EXPECT_EQ(reports[p].lastTick, script.ticks);
    }
    ASSERT_EQ(reports[0].turns.size(), (script.ticks - 6) / 3 + 1);
    EXPECT_EQ(reports[0].turns.back().first, script.ticks - script.ticks % 3);
    ExpectSameTurns(reports, all);
}

class Lockstep : public ::testing::Test {
  protected:
    static std::string &SavedContent() {
        static std::string s;
        return s;
    }
    static std::string &KitError() {
        static std::string s;
        return s;
    }
    static void SetUpTestSuite() {
        SavedContent() = QorvanFile::ContentPath;
        const std::string folder = TestSuiteTmpDir("Lockstep");
        if (folder.empty())
            KitError() = "no scratch folder";
        else if (!PrepareKitData(folder, KitError()) && KitError().empty())
            KitError() = "no kit data";
    }
    static void TearDownTestSuite() { QorvanFile::SetContentPath(SavedContent().c_str()); }
    void SetUp() override { ASSERT_TRUE(KitError().empty()) << KitError(); }
};

// The length of the long runs: TARVOLK_LOCKSTEP_TICKS when set (30 to 1,000,000), else
// `standard`.
inline u32 RunTicks(u32 standard) {
    const char *ticks = getenv("TARVOLK_LOCKSTEP_TICKS");
    const long n = ticks ? strtol(ticks, nullptr, 10) : 0;
    return n >= 30 && n <= 1000000 ? static_cast<u32>(n) : standard;
}

} // namespace lockstep
