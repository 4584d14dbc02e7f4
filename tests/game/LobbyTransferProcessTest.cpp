// A saved network game resumed from the lobby with every player in a process of its own
// (flow_peer) over TCP on this machine: a game played past its autosave, then a new lobby on
// that save, which reaches every seat byte for byte and plays on in one world; a host or a
// client killed in the middle of the transfer; a window closed while the host waits.
#include "FlowPeers.h"

#include "common/TestFiles.h"
#include "framework/QorvanEndian.h"

namespace {

using namespace flowpeers;

constexpr u32 AUTOSAVE_TICK = 2520;
constexpr u32 ACTIVE_OFFSET = 852; // player 0's active word in a save; each next 993 bytes on

class TransferProcesses : public ::testing::Test, public FlowPeers {
  protected:
    void SetUp() override { FlowPeers::SetUp(); }
    void TearDown() override { FlowPeers::TearDown(HasFailure()); }

    // A player's storage folder.
    std::string Storage(const std::string &name) const { return dir + "/" + name + "/.vrz/tarvolk-demo/"; }
    // A save of the kit's mission 0 (three players) at tick 1, put into the host's storage
    // folder as saved network game 9, before the host starts.
    void KitSave() {
        const std::string storage = Storage("hana");
        for (const std::string &d : {dir + "/hana", dir + "/hana/.vrz", storage})
            mkdir(d.c_str(), 0700);
        const std::string command = std::string(TARVOLK_HEADLESS) + " " + GameDataFolder() +
                                    " --mission 0 --ticks 2 --save-at 1 " + storage + "gamem009.sav > " +
                                    dir + "/headless.out 2>&1";
        ASSERT_EQ(system(command.c_str()), 0) << command;
    }
    // Every player's hash lines are the host's, from the first after the saved tick to `ticks`.
    void ExpectOneWorld(const std::vector<std::string> &names, u32 ticks) {
        const std::vector<std::string> host = D(names[0]).Hashes();
        ASSERT_FALSE(host.empty());
        EXPECT_EQ(host.front().rfind("hash " + std::to_string(AUTOSAVE_TICK + 30) + " ", 0), 0u)
            << host.front();
        EXPECT_EQ(host.back().rfind("end " + std::to_string(ticks) + " ", 0), 0u) << host.back();
        for (const std::string &n : names)
            EXPECT_EQ(D(n).Hashes(), host) << n;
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

TEST_F(TransferProcesses, ASavedNetworkGameResumesOnEveryPeer) {
    // A game of network map 0 played past its autosave, which the host writes. These games
    // are long for sanitized programs: on a busy machine they get more than the usual time.
    Host(3, AUTOSAVE_TICK + 10, {"--autosave", "--every", "500", "--timeout", "240"});
    Client("ann", 1, AUTOSAVE_TICK + 10, {"--every", "500", "--timeout", "240"});
    Client("bob", 2, AUTOSAVE_TICK + 10, {"--every", "500", "--timeout", "240"});
    const std::string first = WaitAllEnd({"hana", "ann", "bob"}, 250);
    ASSERT_EQ(first, "") << D(first).Seen();
    const std::vector<u8> save = TestReadBytes(Storage("hana") + "gamem009.sav");
    ASSERT_FALSE(save.empty()) << "the host's autosave";
    ASSERT_EQ(QorvanEndian::GetLongLSB(&save[8]), AUTOSAVE_TICK);
    for (u32 p = 0; p < 3; p++)
        ASSERT_EQ(ActiveWord(save, p), 1u) << p;

    // A new lobby on saved game 9 (map 59): three seated, then only two.
    const u32 ticks = Ticks(AUTOSAVE_TICK + 1000);
    for (u32 seated : {3u, 2u}) {
        SCOPED_TRACE(std::to_string(seated) + " seated");
        drivers.clear();
        Host(seated, ticks, {"--map", "59", "--timeout", "240"});
        std::vector<std::string> names = {"hana", "ann"};
        Client("ann", 1, ticks, {"--timeout", "240"});
        if (seated == 3) {
            Client("bob", 2, ticks, {"--timeout", "240"});
            names.push_back("bob");
        }
        const std::string failed = WaitAllEnd(names, 250);
        ASSERT_EQ(failed, "") << D(failed).Seen();
        for (const std::string &n : names)
            EXPECT_TRUE(D(n).Has("mode 18")) << n;
        ExpectOneWorld(names, ticks);
        // The same save on every seat (one world); it goes once each game is built from it.
        for (const std::string &n : names)
            EXPECT_TRUE(TestReadBytes(Storage(n) + "temp.sav").empty()) << n;
    }
}

TEST_F(TransferProcesses, AHostKilledMidTransferSendsEveryClientBack) {
    KitSave();
    Host(3, 100, {"--map", "59"});
    Client("ann", 1, 100);
    Client("bob", 2, 100);
    ASSERT_TRUE(WaitForProgress("ann", 1, 90)) << "the chunks are coming";
    const auto killed = Clock::now();
    D("hana").Kill();
    for (const char *n : {"ann", "bob"}) {
        EXPECT_EQ(WaitEnd(n, 60), 6) << n;
        EXPECT_NE(Fault(n).find("back on the connection screen: The host has left the game."),
                  std::string::npos)
            << Fault(n);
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
