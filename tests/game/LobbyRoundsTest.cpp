// Lobbies one after another in one run of each player's program: whatever an earlier lobby
// of the run saw (a player's Back, the host's Back and a new session, a host that was killed,
// a game played to its end), the next one starts clean. User ids start again in every
// session, so anything the lobby kept of an earlier one would stand for somebody else now:
// the games started from the new lobby run with everybody in them, in step, and nobody is
// told of a departure.
#include "LobbyFixture.h"

#include "game/Z_MAIN_LISTBOX_WINDOW.h"
#include "net/LockstepCheck.h"

namespace {

class LobbyRounds : public LobbyFixture {
  protected:
    LobbyPlayer &Player(const char *name) {
        LobbyPlayer &p = Add(name);
        p.playsItsStart = false; // their games send their own first turns
        return p;
    }
    void JoinAndSit(LobbyPlayer &p, u16 seat) {
        Join(p);
        Seat(p, seat);
    }
    // From the connection screen (or the main menu) into a lobby the host creates, where the
    // two others take seats 1 and 2.
    void Meet(LobbyPlayer &host, LobbyPlayer &first, LobbyPlayer &second) {
        Host(host);
        JoinAndSit(first, 1);
        JoinAndSit(second, 2);
    }
    void Back(LobbyPlayer &p) {
        Command(p, Z_MAIN_CMD_LEAVE_LOBBY);
        ASSERT_TRUE(Until([&] { return InMode(p, 14); }));
    }
    // Every lobby lists the others, the host starts, and the games of all of them run in
    // step to their last tick with nobody told of a departure.
    void StartAndPlay(LobbyPlayer &host, const std::vector<LobbyPlayer *> &everybody, u32 seed) {
        ASSERT_TRUE(Until([&] {
            for (LobbyPlayer *p : everybody) {
                Activate(p);
                const Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT &t = Table(*p);
                for (LobbyPlayer *q : everybody)
                    if (t.GetPlayerFromID(OwnId(*q)) == Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT::NO_SLOT)
                        return false;
                if (!p->menu->PlayerList || p->menu->PlayerList->elementCount != everybody.size())
                    return false;
            }
            return true;
        })) << "every lobby seats and lists everybody";
        Start(host);
        ASSERT_TRUE(Until([&] {
            for (LobbyPlayer *p : everybody)
                if (p->menu)
                    return false;
            return true;
        }));
        for (LobbyPlayer *p : everybody)
            ASSERT_EQ(p->chosenGameMode, 2) << p->name;
        lockstep::Script script;
        script.peers = u32(everybody.size());
        script.ticks = 60;
        script.seed = seed;
        const std::vector<lockstep::Report> reports = PlayGames(script);
        lockstep::ExpectEveryPeerInStep(reports, script);
        for (const lockstep::Report &r : reports) {
            EXPECT_TRUE(r.notices.empty()) << r.name << ": " << (r.notices.empty() ? "" : r.notices[0]);
            EXPECT_EQ(r.activeAtEnd, (1u << everybody.size()) - 1) << r.name << ": everybody plays";
        }
    }
};

TEST_F(LobbyRounds, AClientsBackAndTheHostsNewSessionLeaveNoDepartureBehind) {
    LobbyPlayer &alda = Player("Alda");
    LobbyPlayer &bram = Player("Bram");
    LobbyPlayer &cato = Player("Cato");
    Meet(alda, bram, cato);
    // Bram thinks better of it, then Alda closes the lobby and makes a new one: the same
    // three meet again, with the ids of the first lobby.
    Back(bram);
    ASSERT_TRUE(Until([&] { return !Table(cato).Player[1].Used; }));
    Back(alda);
    ASSERT_TRUE(Until([&] { return InMode(cato, 14); }));
    Meet(alda, bram, cato);
    StartAndPlay(alda, {&alda, &bram, &cato}, 31);
}

TEST_F(LobbyRounds, AKilledHostAndAGamePlayedLeaveTheNextLobbiesClean) {
    // The first lobby's host is killed; its clients go back to the connection screen.
    LobbyPlayer &alda = Player("Alda");
    LobbyPlayer &bram = Player("Bram");
    LobbyPlayer &cato = Player("Cato");
    Meet(alda, bram, cato);
    Kill(alda);
    ASSERT_TRUE(Until([&] { return InMode(bram, 14) && InMode(cato, 14); }));

    // Bram hosts the second, Cato and Alda's program started again join it: a game.
    LobbyPlayer &alda2 = Player("Alda");
    Meet(bram, cato, alda2);
    StartAndPlay(bram, {&bram, &cato, &alda2}, 37);

    // Back in their menus after the game, Cato hosts the third; Alda comes and goes once.
    for (LobbyPlayer *p : {&bram, &cato, &alda2})
        NewMenu(*p);
    Host(cato);
    JoinAndSit(alda2, 1);
    Back(alda2);
    JoinAndSit(bram, 2);
    JoinAndSit(alda2, 1);
    StartAndPlay(cato, {&cato, &alda2, &bram}, 41);
}

// The host frees a user's seat, which keeps him from every seat for a minute, and he leaves;
// at once the host makes a new session, and the first to join it has that user's id: he sits
// down as anybody does.
TEST_F(LobbyRounds, ANewcomerWithTheIdOfOneWhoseSeatTheHostFreedSitsDown) {
    // The host's wait for its session's last words, as it closes it, lasts as long on the
    // lobby's clock as in real time: the new session comes within the minute.
    lobbyClock.realPerMs = 1000;
    LobbyPlayer &alda = Player("Alda");
    LobbyPlayer &bram = Player("Bram");
    LobbyPlayer &cato = Player("Cato");
    Host(alda);
    JoinAndSit(bram, 1);
    const u32 bramId = OwnId(bram);
    Command(alda, Z_MAIN_CMD_SLOT + 1);
    ASSERT_TRUE(Until([&] { return !Table(bram).Player[1].Used; }));
    Back(bram);
    ASSERT_TRUE(Until([&] { return alda.menu->PlayerList->elementCount == 1; }));
    Back(alda);
    Host(alda);
    Join(cato);
    ASSERT_EQ(OwnId(cato), bramId);
    Seat(cato, 1);
}

} // namespace
