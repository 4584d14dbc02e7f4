// A saved network game resumed from the lobby with every player in a process of its own
// (flow_peer) over TCP on this machine: a game played past its autosave, then a new lobby on
// that save, which reaches every seat byte for byte and plays on in one world; a save resumed
// with a seat left empty; a host or a client killed in the middle of the transfer; a window
// closed while the host waits.
#include "FlowPeers.h"

#include "common/TestFiles.h"
#include "framework/QorvanEndian.h"
#include "game/Z_MAIN_DESKTOP_LOBBY.h"

namespace {

using namespace flowpeers;

constexpr u32 AUTOSAVE_TICK = 2520;
constexpr u32 ACTIVE_OFFSET = 852; // player 0's active word in a save; each next 993 bytes on

class TransferProcesses : public ::testing::Test, public FlowPeers {
  protected:
    void SetUp() override { FlowPeers::SetUp(); }
    void TearDown() override { FlowPeers::TearDown(HasFailure()); }

    // Every player's hash lines are the host's, from the first after the saved tick to `ticks`.
    void ExpectOneWorld(const std::vector<std::string> &names, u32 saved, u32 ticks) {
        const std::vector<std::string> host = D(names[0]).Hashes();
        ASSERT_FALSE(host.empty());
        EXPECT_EQ(host.front().rfind("hash " + std::to_string(saved / 50 * 50 + 50) + " ", 0), 0u)
            << host.front();
        EXPECT_EQ(host.back().rfind("end " + std::to_string(ticks) + " ", 0), 0u) << host.back();
        for (const std::string &n : names)
            EXPECT_EQ(D(n).Hashes(), host) << n;
    }
    // A new lobby on saved network game 9 (map 59) with the first `seated` of hana, ann and
    // bob, each in its seat, which plays to tick `ticks`: every seat builds its game from the
    // save it received and the game goes on in one world, each player's within `seconds`. The
    // host's players' active flags at the start ("1 1 0 0 0 0 0 0"), empty on a failure.
    std::string Resume(u32 seated, u32 saved, u32 ticks, u32 seconds) {
        const std::string timeout = std::to_string(seconds);
        drivers.clear();
        Host(seated, ticks, {"--map", "59", "--timeout", timeout});
        const std::vector<std::string> all = {"hana", "ann", "bob"};
        const std::vector<std::string> names(all.begin(), all.begin() + seated);
        for (u32 seat = 1; seat < seated; seat++)
            Client(all[seat], seat, ticks, {"--timeout", timeout});
        const std::string failed = WaitAllEnd(names, int(seconds) + 5);
        EXPECT_EQ(failed, "") << D(failed).Seen();
        if (!failed.empty())
            return "";
        for (const std::string &n : names)
            EXPECT_TRUE(D(n).Has("mode 18")) << n;
        ExpectOneWorld(names, saved, ticks);
        // Every peer built its game from the save it received, then let it go.
        for (const std::string &n : names)
            EXPECT_TRUE(TestReadBytes(Storage(n) + "temp.sav").empty()) << n;
        return D(names[0]).Active();
    }
    // The progress the player's transfer screen showed last, -1 before any.
    int Progress(const std::string &name) {
        int last = -1;
        for (const std::string &l : D(name).Lines())
            if (l.compare(0, 9, "progress ") == 0)
                last = atoi(l.c_str() + 9);
        return last;
    }
    bool WaitForProgress(const std::string &name, int atLeast, int seconds) {
        const auto until = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < until && D(name).Running()) {
            if (Progress(name) >= atLeast)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return Progress(name) >= atLeast;
    }
    // The fault line a player ended with.
    std::string Fault(const std::string &name) {
        for (const std::string &l : D(name).Lines())
            if (l.compare(0, 6, "fault ") == 0)
                return l;
        return "";
    }
};

u32 ActiveWord(const std::vector<u8> &save, u32 player) {
    const u32 at = ACTIVE_OFFSET + 993 * player;
    return save.size() >= at + 4 ? QorvanEndian::GetLongLSB(&save[at]) : 0xFFFFFFFF;
}

// The resumed games run TARVOLK_LOBBY_TICKS ticks past their save (a few hundred by default).
TEST_F(TransferProcesses, ANetworkGamesAutosaveResumesOnEveryPeer) {
    // A game of two on network map 0 played past its autosave, which the host writes. It only
    // makes the save: the worlds are not checked after every tick (the lobby's games check
    // theirs), which would take a sanitized program most of the time a test has.
    const std::vector<std::string> quick = {"--every", "500", "--no-check", "--timeout", "180"};
    std::vector<std::string> host = quick;
    host.push_back("--autosave");
    Host(2, AUTOSAVE_TICK + 10, host);
    Client("ann", 1, AUTOSAVE_TICK + 10, quick);
    const std::string first = WaitAllEnd({"hana", "ann"}, 190);
    ASSERT_EQ(first, "") << D(first).Seen();
    const std::vector<u8> save = TestReadBytes(Storage("hana") + "gamem009.sav");
    ASSERT_FALSE(save.empty()) << "the host's autosave";
    ASSERT_EQ(QorvanEndian::GetLongLSB(&save[8]), AUTOSAVE_TICK);
    for (u32 p = 0; p < 3; p++)
        ASSERT_EQ(ActiveWord(save, p), p < 2 ? 1u : 0u) << p;

    // A new lobby on that save: its two seats taken again, for a short game (the seated
    // transfers play longer ones).
    EXPECT_EQ(Resume(2, AUTOSAVE_TICK, AUTOSAVE_TICK + Ticks(60), 90), "1 1 0 0 0 0 0 0");
}

// The kit's mission of three players saved at tick 1, resumed with its three seats taken or
// with only two: the third's player plays only when seated.
class SeatedTransfers : public TransferProcesses, public ::testing::WithParamInterface<u32> {};

TEST_P(SeatedTransfers, ASavedGameResumesWithTheSeatsTaken) {
    const u32 seated = GetParam();
    KitSave();
    const std::vector<u8> save = TestReadBytes(Storage("hana") + "gamem009.sav");
    ASSERT_EQ(ActiveWord(save, 2), 1u);
    EXPECT_EQ(Resume(seated, 1, 1 + Ticks(300), 150), seated == 3 ? "1 1 1 0 0 0 0 0" : "1 1 0 0 0 0 0 0");
}

INSTANTIATE_TEST_SUITE_P(Seats, SeatedTransfers, ::testing::Values(3u, 2u),
                         [](const ::testing::TestParamInfo<u32> &info) {
                             return std::to_string(info.param);
                         });

TEST_F(TransferProcesses, AHostKilledMidTransferSendsEveryClientBack) {
    KitSave();
    Host(3, 100, {"--map", "59"});
    Client("ann", 1, 100);
    Client("bob", 2, 100);
    ASSERT_TRUE(WaitForProgress("ann", 1, 90)) << "the chunks are coming";
    const auto killed = Clock::now();
    D("hana").Kill();
    // What a client reads depends on what its library heard first: that the host went
    // (another client took its place), that the session closed, or that its own connection
    // to the host broke; each sends it back to the connection screen saying so.
    for (const char *n : {"ann", "bob"}) {
        EXPECT_EQ(WaitEnd(n, 60), 6) << n;
        const std::string fault = Fault(n);
        bool told = false;
        for (const char *why : {Z_MAIN_WHY_HOST_LEFT, Z_MAIN_WHY_CLOSED, Z_MAIN_WHY_LOST})
            told =
                told || fault.find(std::string("back on the connection screen: ") + why) != std::string::npos;
        EXPECT_TRUE(told) << fault;
    }
    EXPECT_LT(Clock::now() - killed, std::chrono::seconds(20))
        << "within the library's notice of a lost host";
}

TEST_F(TransferProcesses, AClientKilledMidTransferStopsNobody) {
    KitSave();
    const u32 ticks = Ticks(150);
    Host(3, ticks, {"--map", "59"});
    Client("ann", 1, ticks);
    Client("bob", 2, ticks);
    ASSERT_TRUE(WaitForProgress("bob", 1, 90));
    D("bob").Kill();
    EXPECT_EQ(WaitEnd("hana", 100), 0);
    EXPECT_EQ(WaitEnd("ann", 100), 0);
    EXPECT_EQ(D("ann").Hashes(), D("hana").Hashes());
    EXPECT_TRUE(D("hana").Has("end " + std::to_string(ticks) + " "));
    EXPECT_TRUE(TestReadBytes(Storage("ann") + "temp.sav").empty());
    EXPECT_TRUE(TestReadBytes(Storage("hana") + "temp.sav").empty());
}

TEST_F(TransferProcesses, AWindowClosedInTheHostsWaitEndsTheProgram) {
    KitSave();
    Host(2, 100, {"--map", "59", "--close-in-wait"});
    Client("ann", 1, 100);
    EXPECT_EQ(WaitEnd("hana", 100), 0);
    EXPECT_TRUE(D("hana").Has("closing"));
    EXPECT_TRUE(D("hana").Has("ended"));
    EXPECT_EQ(WaitEnd("ann", 60), 6);
    EXPECT_NE(Fault("ann").find("The host has closed the game."), std::string::npos) << Fault("ann");
}

} // namespace
