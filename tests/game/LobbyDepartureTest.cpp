// A player who leaves while a network game starts, or in its first turns, leaves every
// survivor's world at the same tick: three players meet in the lobby's menus in this
// process (loopback back-end), the lobby starts the game and hands its sessions over, and the
// survivors' games then run beside each other (each world switched in and out of the
// world's globals) with the same world after every turn. And what a player says as he goes
// still shows.
#include "LobbyFixture.h"

#include <algorithm>

#include "game/Z_MAIN_LISTBOX_WINDOW.h"
#include "net/LockstepCheck.h"

namespace {

using lockstep::Report;

enum How {
    KILLED_IN_THE_START_WAIT, // never answers the start; gone while the host waits
    SEEN_BEFORE_THE_START,    // a client hears of it before the start, the host only after
    LEAVES_AFTER_ITS_FIRST_TURN,
};

struct Case {
    How how;
    const char *name;
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class LobbyDepartures : public LobbyFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(LobbyDepartures, EverySurvivorHasTheSameWorld) {
    const How how = GetParam().how;
    LobbyPlayer &host = Add("hana");
    Host(host);
    LobbyPlayer &ann = Add("ann");
    Join(ann);
    Seat(ann, 1);
    LobbyPlayer &bob = Add("bob");
    Join(bob);
    Seat(bob, 2);
    ASSERT_TRUE(Until([&] { return Table(ann).GetPlayerFromID(OwnId(bob)) == 2; }));
    const u32 bobId = OwnId(bob);
    // Their games send their own first turns.
    for (auto &p : players)
        p->playsItsStart = false;

    u32 pauses = 0;
    if (how == KILLED_IN_THE_START_WAIT) {
        // Bob goes well over a second into the wait: the host's lobby looks for those gone
        // once a second.
        bob.stalled = true;
        lobbyClock.onPause = [&] {
            RunOthers();
            if (++pauses == 1500)
                Kill(bob);
        };
    } else if (how == SEEN_BEFORE_THE_START) {
        host.stalled = true;
        Kill(bob);
        ASSERT_TRUE(Until([&] {
            return std::find(ann.menu->DepartedUsers.begin(), ann.menu->DepartedUsers.end(), bobId) !=
                   ann.menu->DepartedUsers.end();
        }));
        Frames(60); // a second and more of the clock
        host.stalled = false;
    }
    Start(host);
    lobbyClock.onPause = [this] { RunOthers(); };
    ASSERT_EQ(host.menu->ChosenGameMode, 2);
    // The host's menu runs its last frame as the game's start follows it.
    ASSERT_TRUE(Until([&] { return !host.menu && !ann.menu && (bob.stalled || !bob.menu); }));
    ASSERT_EQ(ann.chosenGameMode, 2);
    EXPECT_EQ(Table(host).GetPlayerFromID(bobId), 2) << "the start seats Bob";
    EXPECT_EQ(Table(ann).GetPlayerFromID(bobId), 2);

    lockstep::Script script;
    script.peers = 3;
    script.ticks = 300;
    script.seed = 23;
    if (how == LEAVES_AFTER_ITS_FIRST_TURN)
        script.leaveAfter = 6; // the peer of the last seat, Bob
    // The survivors, the host's and Ann's games in seats 0 and 1, executed every turn up to
    // the last tick with the same world after each.
    const std::vector<Report> reports = PlayGames(script);
    lockstep::ExpectNoFault(reports);
    ASSERT_GE(reports.size(), 2u);
    for (u32 p : {0u, 1u}) {
        EXPECT_EQ(reports[p].slot, p);
        EXPECT_EQ(reports[p].lastTick, script.ticks);
    }
    ASSERT_EQ(reports[0].turns.size(), (script.ticks - 6) / 3 + 1);
    lockstep::ExpectSameTurns(reports, {0, 1});
}

class LobbyLeaver : public LobbyFixture {};

// Ann says a line and goes back out of the lobby at once, while the others run no frame: the
// library of each has read her line and her departure before the lobby reads either. Her line
// shows on every screen under her name, and then she is gone from the lists.
TEST_F(LobbyLeaver, ALineSaidJustBeforeLeavingShowsOnEveryScreen) {
    LobbyPlayer &host = Add("hana");
    Host(host);
    LobbyPlayer &ann = Add("ann");
    Join(ann);
    LobbyPlayer &bob = Add("bob");
    Join(bob);
    ASSERT_TRUE(Until(
        [&] { return host.menu->PlayerList->elementCount == 3 && bob.menu->PlayerList->elementCount == 3; }));
    const u32 annId = OwnId(ann);
    host.stalled = bob.stalled = true;
    Enter(ann, "bye all");
    Command(ann, Z_MAIN_CMD_LEAVE_LOBBY);
    ASSERT_TRUE(Until([&] { return InMode(ann, 14); }));
    for (LobbyPlayer *p : {&host, &bob}) {
        // Her departure is read by the library, not yet by the lobby.
        tethra_context_select(p->context);
        for (int i = 0; i < 5000 && Listed(annId); i++)
            usleep(1000);
        ASSERT_FALSE(Listed(annId)) << p->name;
    }
    host.stalled = bob.stalled = false;
    for (LobbyPlayer *p : {&host, &bob}) {
        EXPECT_TRUE(Until([&] {
            const std::vector<std::string> lines = ChatLines(*p);
            return std::find(lines.begin(), lines.end(), "~a~n~n~: bye all") != lines.end();
        })) << p->name
            << " shows her line";
        EXPECT_TRUE(Until([&] { return p->menu->PlayerList->elementCount == 2; })) << p->name;
    }
}

INSTANTIATE_TEST_SUITE_P(Leaver, LobbyDepartures,
                         ::testing::Values(Case{KILLED_IN_THE_START_WAIT, "KilledInTheStartWait"},
                                           Case{SEEN_BEFORE_THE_START, "SeenByAClientBeforeTheStart"},
                                           Case{LEAVES_AFTER_ITS_FIRST_TURN, "LeavesAfterItsFirstTurn"}),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
