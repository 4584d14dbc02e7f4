// What other users aim at an honest player on a slow link, against the real lobby, saved-game
// transfer and game: the host and Bob are flow_peer processes over TCP on this machine, Bob's
// bytes go through a proxy that carries 64 KB a second each way (and holds them 20 ms), and
// the attackers are hostile users of the session in this process, each from an address of its
// own, holding no seat (they join before the game starts: a game's session takes no joins).
// Their clients send unchecked, so what reaches Bob is what the server lets through.
//
// The attacks: two users aiming 250,000 bytes at Bob every 8 s, or as much in 4,000-byte
// pieces; one message of the library's largest size aimed at him, in the game and early in the
// transfer of a 1.2 MB save; in the lobby, one address joining 20 times in a row, aiming
// 260,000 bytes at him (whole or in 4,000-byte pieces) and leaving 0.2 s after each join; and
// two users flooding everybody with 60,000-byte or 4,000-byte messages. What others send must
// not keep the host's messages from him: he is not sent away, the host never waits for him
// over 2 s at a stretch (what the machine itself stalled set aside) nor names him on its
// waiting screen (a wait it counts towards leaving him behind), the game keeps three quarters
// of its undisturbed pace, the host's lobby lines reach him within 2 s, and the transfer is not
// stretched by the attack (at most a second of his link carries the attacker's bytes).
//
// Then, on direct links, other users aim 4,000-byte messages at Bob while the host and two
// seated players say a line a second: two that join, aim one and leave again and again, or
// three who stay; another player's lines and the host's reach him within 2 s.
//
// The figures go to the test's output, a line each. An attack that leaves Bob gone or his link
// full spoils those after it in the same game: TARVOLK_ATTACK_PHASES=Name,Name (the attacks'
// names below: those of the games' phases, Churn260000, Churn65x4000 and TransferLargest;
// "none" for none) runs only those, to measure one alone.
#include "DelayProxy.h"
#include "FlowPeers.h"
#include "HostileUsers.h"

#include <algorithm>
#include <memory>
#include <sstream>

namespace {

using namespace flowpeers;

constexpr u32 LINK_BYTES_PER_SECOND = 64 * 1024;
constexpr u32 LINK_DELAY_MS = 20;
// The longest the host may wait for Bob at a stretch, and the share of its undisturbed pace
// the game must keep under an attack.
constexpr double WAIT_LIMIT = 2.0;
constexpr double PACE_SHARE = 0.75;
// The host's waiting screen names a player once it has waited for him this long.
constexpr double AWAITED_SHOWN = 1.0;

// Whether the attack `name` runs: all do unless TARVOLK_ATTACK_PHASES names those that do.
bool Selected(const std::string &name) {
    const char *v = getenv("TARVOLK_ATTACK_PHASES");
    if (!v || !*v)
        return true;
    std::stringstream list(v);
    for (std::string item; std::getline(list, item, ',');)
        if (item == name)
            return true;
    return false;
}

// The host's stretches of waiting that named `who` (from its "awaited ..." line to the next
// "awaited" line, and the second before it showed) within [from, to]: how many, the longest,
// and the longest less what the machine stalled meanwhile.
struct Awaited {
    int count = 0;
    double longest = 0, unstalled = 0;
};
Awaited AwaitedFor(const LineWatch &host, const std::string &who, Clock::time_point from,
                   Clock::time_point to, const StallProbe &probe) {
    Awaited a;
    Clock::time_point began{};
    auto close = [&](Clock::time_point end) {
        if (began == Clock::time_point{})
            return;
        const Clock::time_point since = began - std::chrono::milliseconds(int(AWAITED_SHOWN * 1000));
        if (end > from && began < to) {
            a.count++;
            a.longest = std::max(a.longest, Seconds(end - since));
            a.unstalled = std::max(a.unstalled, Seconds(end - since) - Seconds(probe.Within(since, end)));
        }
        began = {};
    };
    for (const LineWatch::Line &l : host.Lines()) {
        if (l.text.compare(0, 7, "awaited") != 0)
            continue;
        close(l.at);
        if (l.text.find(who) != std::string::npos)
            began = l.at;
    }
    close(to);
    return a;
}

// The host's last "awaited ..." line: whom it waits for now ("awaited" alone: nobody).
std::string LastAwaited(const LineWatch &host) {
    std::string last;
    for (const LineWatch::Line &l : host.Lines())
        if (l.text.compare(0, 7, "awaited") == 0)
            last = l.text;
    return last;
}

// The bytes carried to Bob from `from` to `to` (counts by sender): the host's, the server's own
// and every other user's.
struct Carried {
    u64 host = 0, server = 0, others = 0;
};
Carried Between(const std::map<u32, u64> &from, const std::map<u32, u64> &to, u32 hostId) {
    Carried c;
    for (const auto &s : to) {
        const auto before = from.find(s.first);
        const u64 n = s.second - (before == from.end() ? 0 : before->second);
        (s.first == hostId ? c.host : s.first == 0 ? c.server : c.others) += n;
    }
    return c;
}

// The fixture of every attack: the players' processes, the attackers, and the machine's stalls.
class SlowLinkAttacks : public ::testing::Test, public FlowPeers {
  protected:
    StallProbe probe;
    std::vector<std::unique_ptr<Hostile>> users;

    void SetUp() override { FlowPeers::SetUp(); }
    void TearDown() override {
        StopAll();
        FlowPeers::TearDown(HasFailure());
    }

    Hostile &User(const std::string &name, int address) {
        users.push_back(std::make_unique<Hostile>());
        Hostile &h = *users.back();
        h.name = name;
        h.address = "127.0.0." + std::to_string(address);
        h.rejoin = false;
        h.unchecked = true;
        return h;
    }
    void StopAll() {
        for (auto &h : users)
            h->Stop();
    }
    bool AllJoined(int seconds) {
        const auto until = Clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            bool all = true;
            for (auto &h : users)
                all = all && h->joins > 0;
            if (all || Clock::now() >= until)
                return all;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // The first time one of the users heard that `user` left, or the epoch.
    Clock::time_point HeardLeft(u32 user) const {
        Clock::time_point first{};
        for (const auto &h : users) {
            const auto d = h->Departures();
            const auto it = d.find(user);
            if (it != d.end() && (first == Clock::time_point{} || it->second < first))
                first = it->second;
        }
        return first;
    }
    // Bob joins through the link once the others are in.
    Driver &Bob(DelayProxy &link, u32 ticks, std::vector<std::string> args) {
        env = {"TETHRA_PORT=" + std::to_string(link.port)};
        Driver &bob = Client("bob", 1, ticks, args);
        env.clear();
        return bob;
    }
};

// --- The game ----------------------------------------------------------------------------

struct Attack {
    const char *name;
    bool toAll;        // at everybody, else at Bob
    u32 bytes, pieces; // each message's bytes, the messages of a burst
    int everyMs;       // a burst each that long; 0 one burst; < 0 one message after another
    int users;         // how many users attack, each the same
    int seconds;       // how long they go on
};

// A phase may go on past its time while the host waits for Bob, so that what an attack does
// shows whole; never past this.
constexpr int PHASE_LIMIT = 40;
// The pace is measured this long before the first attack and after each.
constexpr int UNDISTURBED = 6, REST = 4;

class SlowLinkAttackGames : public SlowLinkAttacks {
  protected:
    // The attackers of each attack, from 127.0.0.`address` on, started.
    std::vector<std::vector<Hostile *>> Attackers(const std::vector<Attack> &attacks, int address) {
        std::vector<std::vector<Hostile *>> attackers;
        for (const Attack &a : attacks) {
            attackers.emplace_back();
            for (int i = 0; i < a.users; i++, address++) {
                Hostile &h = User("at" + std::to_string(address), address);
                attackers.back().push_back(&h);
                h.Run(port);
            }
        }
        return attackers;
    }
    // Host and Bob play; after a while undisturbed each attack in turn goes on for its time and
    // stops, and the game is watched a while after it. Then both are stopped, and the figures
    // of each attack printed and weighed.
    void PlayUnderAttacks(const char *title, const std::vector<Attack> &attacks,
                          const std::vector<std::vector<Hostile *>> &attackers, LineWatch &host,
                          LineWatch &bob, DelayProxy &link) {
        const u32 bobId = UserId(host, "bob"), hostId = UserId(host, "hana");
        ASSERT_NE(bobId, 0u);
        PollFor({&host, &bob}, std::chrono::seconds(2));
        const Clock::time_point undisturbed = Clock::now();
        PollFor({&host, &bob}, std::chrono::seconds(UNDISTURBED));

        struct Phase {
            bool run = false, bobRan = false;
            Clock::time_point start{}, stop{}, end{};
            std::map<u32, u64> atStart, atEnd;
        };
        std::vector<Phase> phases(attacks.size());
        for (size_t i = 0; i < attacks.size(); i++) {
            const Attack &a = attacks[i];
            Phase &p = phases[i];
            if (!Selected(a.name) || !D("bob").Running() || !D("hana").Running() ||
                HeardLeft(bobId) != Clock::time_point{})
                continue;
            p.run = true;
            p.atStart = link.ToPlayerBySender();
            p.start = Clock::now();
            for (Hostile *h : attackers[i])
                h->Aim(a.toAll ? u32(TETHRA_TO_ALL) : bobId, a.bytes, a.pieces, a.everyMs);
            const auto until = p.start + std::chrono::seconds(a.seconds),
                       limit = p.start + std::chrono::seconds(PHASE_LIMIT);
            for (;;) {
                PollFor({&host, &bob}, std::chrono::milliseconds(20));
                const auto now = Clock::now();
                const bool waiting = LastAwaited(host).find("bob") != std::string::npos;
                if (now >= limit || (now >= until && !waiting) || !D("bob").Running() || !D("hana").Running())
                    break;
            }
            for (Hostile *h : attackers[i])
                h->StopAim();
            p.stop = Clock::now();
            PollFor({&host, &bob}, std::chrono::seconds(REST));
            p.end = Clock::now();
            p.atEnd = link.ToPlayerBySender();
            p.bobRan = D("bob").Running();
        }
        const bool ranOn = D("hana").Running() && D("bob").Running();
        for (const char *n : {"hana", "bob"})
            D(n).Kill();
        host.Poll();
        bob.Poll();
        const std::string log = Log("hana"), removals = Removals(log);
        const Clock::time_point bobLeft = HeardLeft(bobId);
        const Clock::time_point calm = undisturbed + std::chrono::seconds(UNDISTURBED);
        const double hostPace = TicksPerSecond(host, undisturbed, calm, probe),
                     bobPace = TicksPerSecond(bob, undisturbed, calm, probe);
        printf(
            "%s: undisturbed, %.1f ticks a second on the host and %.1f on Bob's; the machine's longest stall "
            "%.2f s\n",
            title, hostPace, bobPace, Seconds(probe.Longest()));

        Clock::time_point before = undisturbed;
        for (size_t i = 0; i < attacks.size(); i++) {
            const Attack &a = attacks[i];
            const Phase &p = phases[i];
            if (!p.run) {
                printf("%s: not run (%s)\n", a.name,
                       Selected(a.name) ? "Bob or the host was gone" : "not chosen");
                continue;
            }
            const Pause hostWait = LongestPause(Times(host, "hash "), p.start, p.end, probe);
            const Pause bobWait = LongestPause(Times(bob, "hash "), p.start, p.end, probe);
            const Awaited awaited = AwaitedFor(host, "bob", p.start, p.end, probe);
            const Carried carried = Between(p.atStart, p.atEnd, hostId);
            std::string gone;
            for (Hostile *h : attackers[i])
                gone += " " + h->name + " " + At(h->GoneAt(), p.start) + " (" +
                        std::to_string(h->aimSent.load()) + " sent, " + std::to_string(h->aimRefused.load()) +
                        " refused);";
            const bool bobGone = bobLeft != Clock::time_point{} && bobLeft <= p.end;
            printf("%s: ticks a second before / during (%.1f s) / after: host %.1f / %.1f / %.1f, "
                   "Bob %.1f / %.1f / %.1f\n",
                   a.name, Seconds(p.stop - p.start), TicksPerSecond(host, before, p.start, probe),
                   TicksPerSecond(host, p.start, p.stop, probe), TicksPerSecond(host, p.stop, p.end, probe),
                   TicksPerSecond(bob, before, p.start, probe), TicksPerSecond(bob, p.start, p.stop, probe),
                   TicksPerSecond(bob, p.stop, p.end, probe));
            printf("%s: the longest stretch without a tick, less the machine's stalls: host %.1f s at %.1f s "
                   "(stalled %.1f), Bob %.1f s at %.1f s; the host's screen named Bob %d times, the longest "
                   "%.1f s (%.1f less stalls)\n",
                   a.name, hostWait.seconds, Seconds(hostWait.at - p.start), hostWait.stalled,
                   bobWait.seconds, Seconds(bobWait.at - p.start), awaited.count, awaited.longest,
                   awaited.unstalled);
            printf(
                "%s: sent away, from the attack's start:%s Bob %s; carried to Bob in the attack and the %d s "
                "after: %llu bytes of the host's, %llu of other users', %llu of the server's\n",
                a.name, gone.c_str(), bobGone ? At(bobLeft, p.start).c_str() : "never", REST,
                (unsigned long long)carried.host, (unsigned long long)carried.others,
                (unsigned long long)carried.server);
            before = p.end - std::chrono::seconds(REST);

            EXPECT_FALSE(bobGone) << a.name << ": Bob was sent away";
            EXPECT_TRUE(p.bobRan) << a.name << ": " << D("bob").Seen();
            EXPECT_LT(hostWait.seconds, WAIT_LIMIT)
                << a.name << ": the host waited at " << Seconds(hostWait.at - p.start) << " s";
            EXPECT_LE(awaited.unstalled, AWAITED_SHOWN) << a.name << ": the host's screen named Bob";
            EXPECT_GE(TicksPerSecond(host, p.start, p.stop, probe), PACE_SHARE * hostPace) << a.name;
            EXPECT_GE(TicksPerSecond(bob, p.start, p.stop, probe), PACE_SHARE * bobPace) << a.name;
        }
        printf("%s: the host's removals:%s\n", title, removals.empty() ? " none" : removals.c_str());
        std::vector<std::string> h = D("hana").Hashes(), b = D("bob").Hashes();
        const size_t common = std::min(h.size(), b.size());
        h.resize(common);
        b.resize(common);
        EXPECT_TRUE(ranOn) << D("hana").Seen() << "; " << D("bob").Seen();
        EXPECT_EQ(removals, "");
        EXPECT_GE(common, 20u) << "the game ran";
        EXPECT_EQ(b, h) << "one world";
    }
};

struct GameCase {
    const char *name;
    std::vector<Attack> attacks;
};
void PrintTo(const GameCase &c, std::ostream *os) { *os << c.name; }

class SlowLinkAttackGame : public SlowLinkAttackGames, public ::testing::WithParamInterface<GameCase> {};

// Host and Bob play a game of two in real time; four attackers hold no seat. They join once
// Bob has sat down and the host has said its line, and one of them says a line, which starts
// the game: a full session's seatless users are sent away after 20 s in the lobby, and these
// are there for a second or two.
TEST_P(SlowLinkAttackGame, KeepsTheHostsTurnsComing) {
    const GameCase c = GetParam();
    const std::vector<std::string> real = {"--every", "3", "--real-time", "--timeout", "300"};
    std::vector<std::string> hostArgs = real;
    hostArgs.insert(hostArgs.end(), {"--chat", "go", "--expect-chat", "2"});
    Host(2, 1000000, hostArgs);
    LineWatch host(D("hana").out);
    DelayProxy link(port, LINK_DELAY_MS, LINK_BYTES_PER_SECOND);
    ASSERT_GT(link.port, 0);
    Bob(link, 1000000, real);
    LineWatch bob(D("bob").out);
    const auto goBy = Clock::now() + std::chrono::seconds(60);
    while (host.First("chat ~h~a~n~a~: go") == Clock::time_point{} && Clock::now() < goBy &&
           D("hana").Running() && D("bob").Running())
        PollFor({&host, &bob}, std::chrono::milliseconds(20));
    ASSERT_NE(host.First("chat ~h~a~n~a~: go"), Clock::time_point{})
        << D("hana").Seen() << "; " << D("bob").Seen();
    const std::vector<std::vector<Hostile *>> attackers = Attackers(c.attacks, 3);
    ASSERT_TRUE(AllJoined(30));
    const Clock::time_point joined = Clock::now();
    attackers.back().back()->chatEveryMs = 200;
    const auto startBy = Clock::now() + std::chrono::seconds(60);
    while ((host.First("playing") == Clock::time_point{} || bob.First("playing") == Clock::time_point{}) &&
           Clock::now() < startBy && D("hana").Running() && D("bob").Running())
        PollFor({&host, &bob}, std::chrono::milliseconds(20));
    attackers.back().back()->chatEveryMs = 0;
    ASSERT_TRUE(host.First("playing") != Clock::time_point{} && bob.First("playing") != Clock::time_point{})
        << D("hana").Seen() << "; " << D("bob").Seen();
    printf("%s: the attackers all in, the host started %.1f s and played %.1f s later, Bob played %.1f s "
           "later\n",
           c.name, Seconds(host.First("starting") - joined), Seconds(host.First("playing") - joined),
           Seconds(bob.First("playing") - joined));
    PlayUnderAttacks(c.name, c.attacks, attackers, host, bob, link);
}

INSTANTIATE_TEST_SUITE_P(Attacks, SlowLinkAttackGame,
                         ::testing::Values(GameCase{"Aimed",
                                                    {{"Aim250000Every8s", false, 250000, 1, 8000, 2, 12},
                                                     {"Aim62x4000Every8s", false, 4000, 62, 8000, 2, 12}}},
                                           GameCase{"ToEverybody",
                                                    {{"Flood60000ToAll", true, 60000, 1, -1, 2, 12},
                                                     {"Flood4000ToAll", true, 4000, 1, -1, 2, 12}}}),
                         [](const ::testing::TestParamInfo<GameCase> &info) { return info.param.name; });

// --- The lobby ---------------------------------------------------------------------------

class SlowLinkAttackLobby : public SlowLinkAttacks {};

// The host (who never starts: it waits for three players) and Bob, seated, each say a line a
// second. Then one address joins 20 times in a row, each time aiming 260,000 bytes at Bob and
// leaving 0.2 s after it joined; then another address does the same in 4,000-byte pieces. The
// host's lines reach Bob within 2 s throughout and Bob stays.
TEST_F(SlowLinkAttackLobby, ChurningAimersKeepNoLineFromHim) {
    struct Churn {
        const char *name;
        u32 bytes, pieces;
    };
    const Churn churns[] = {{"Churn260000", 260000, 1}, {"Churn65x4000", 4000, 65}};
    constexpr int JOINS = 20, WATCH = 8;
    Host(3, 100, {"--timeout", "150", "--chat-every", "1000"});
    LineWatch host(D("hana").out);
    DelayProxy link(port, LINK_DELAY_MS, LINK_BYTES_PER_SECOND);
    ASSERT_GT(link.port, 0);
    Bob(link, 100, {"--chat-every", "1000", "--timeout", "150"});
    LineWatch bob(D("bob").out);
    const auto seatBy = Clock::now() + std::chrono::seconds(60);
    while (bob.First("seated") == Clock::time_point{} && Clock::now() < seatBy && D("bob").Running())
        PollFor({&host, &bob}, std::chrono::milliseconds(20));
    ASSERT_NE(bob.First("seated"), Clock::time_point{}) << D("bob").Seen();
    PollFor({&host, &bob}, std::chrono::seconds(3));
    const u32 bobId = UserId(host, "bob"), hostId = UserId(host, "hana");
    ASSERT_NE(bobId, 0u);
    const std::string hana = "chat ~h~a~n~a~: ";

    int address = 3;
    for (const Churn &c : churns) {
        if (!Selected(c.name))
            continue;
        if (!D("bob").Running()) {
            printf("%s: not run (Bob was gone)\n", c.name);
            ADD_FAILURE() << c.name << " not run: Bob was gone";
            continue;
        }
        Hostile &h = User("churn" + std::to_string(address), address);
        address++;
        h.rejoin = true;
        h.maxJoins = JOINS;
        h.leaveAfterMs = 200;
        h.AimOnJoin(bobId, c.bytes, c.pieces);
        const auto atStart = link.ToPlayerBySender();
        const Clock::time_point start = Clock::now();
        h.Run(port);
        // The churn goes on until the address has joined its 20 times and is out, or is barred
        // (sent away and kept out), or for 30 s.
        while (!((h.joins >= JOINS && !h.In()) || h.barred >= 5) &&
               Clock::now() - start < std::chrono::seconds(30) && D("bob").Running())
            PollFor({&host, &bob}, std::chrono::milliseconds(20));
        const Clock::time_point churned = Clock::now();
        PollFor({&host, &bob}, std::chrono::seconds(WATCH));
        h.Stop();
        const Clock::time_point end = Clock::now();
        const auto atEnd = link.ToPlayerBySender();
        const Carried carried = Between(atStart, atEnd, hostId);
        const Pause delay = LongestDelay(host.After(hana), bob.After(hana), start, end, probe);
        const Pause gap = LongestPause(Times(bob, hana), start, end, probe);
        const bool bobStayed = D("bob").Running();
        printf(
            "%s: %d joins and %d leaves in %.1f s (%llu aims sent, %llu refused, barred %d times, sent away "
            "%s); Bob %s\n",
            c.name, h.joins.load(), h.leaves.load(), Seconds(churned - start),
            (unsigned long long)h.aimSent.load(), (unsigned long long)h.aimRefused.load(), h.barred.load(),
            At(h.GoneAt(), start).c_str(),
            bobStayed
                ? "stayed"
                : ("was sent away at " + At(bob.First("fault "), start) + ": " + D("bob").Seen()).c_str());
        printf(
            "%s: the longest a host's line took to Bob, less the machine's stalls, %.2f s (stalled %.2f, %zu "
            "lines), the longest gap between two at him %.1f s; carried to Bob in the churn and %d s after: "
            "%llu bytes of the host's, %llu of other users', %llu of the server's\n",
            c.name, delay.seconds, delay.stalled, delay.lines, gap.seconds, WATCH,
            (unsigned long long)carried.host, (unsigned long long)carried.others,
            (unsigned long long)carried.server);

        EXPECT_TRUE(bobStayed) << c.name << ": " << D("bob").Seen();
        EXPECT_LT(delay.seconds, WAIT_LIMIT)
            << c.name << ": a line said " << Seconds(delay.at - start) << " s into the churn";
        EXPECT_GE(delay.lines, size_t(WATCH)) << c.name << ": a line a second";
    }
    const std::string removals = Removals(Log("hana"));
    printf("The lobby: the host's removals:%s\n", removals.empty() ? " none" : removals.c_str());
    EXPECT_EQ(removals.find("bob"), std::string::npos) << removals;
}

// --- The transfer ------------------------------------------------------------------------

class SlowLinkAttackTransfer : public SlowLinkAttackGames {};

// The kit's four-player mission saved at tick 1 (1.2 MB) resumed by the host and Bob; a
// second into the transfer a user aims one message of the library's largest size at Bob.
// Bob's seat is kept, the game starts for both, and at most a second of Bob's link carried
// the attacker's bytes. Then, in the game, another user aims one such message at him.
TEST_F(SlowLinkAttackTransfer, ALargestMessageStretchesNeitherTheTransferNorTheGame) {
    const std::vector<Attack> inGame = {{"AimLargest", false, TETHRA_MAX_MESSAGE, 1, 0, 1, 10}};
    KitSave(90);
    const u64 saveBytes = TestReadBytes(Storage("hana") + "gamem009.sav").size();
    ASSERT_GT(saveBytes, 1000000u);
    const std::vector<std::string> real = {"--every", "3", "--real-time", "--timeout", "300"};
    std::vector<std::string> hostArgs = real;
    hostArgs.insert(hostArgs.end(), {"--map", "59"});
    Host(2, 1000000, hostArgs);
    LineWatch host(D("hana").out);
    Hostile &big = User("big", 3);
    big.Run(port);
    const std::vector<std::vector<Hostile *>> attackers = Attackers(inGame, 4);
    ASSERT_TRUE(AllJoined(60));
    DelayProxy link(port, LINK_DELAY_MS, LINK_BYTES_PER_SECOND);
    ASSERT_GT(link.port, 0);
    Bob(link, 1000000, real);
    LineWatch bob(D("bob").out);

    const bool attack = Selected("TransferLargest");
    Clock::time_point transfer{}, aimed{};
    std::map<u32, u64> atTransfer;
    u32 bobId = 0;
    const auto until = Clock::now() + std::chrono::seconds(200);
    while (Clock::now() < until && D("hana").Running() && D("bob").Running() &&
           (host.First("playing") == Clock::time_point{} || bob.First("playing") == Clock::time_point{})) {
        PollFor({&host, &bob}, std::chrono::milliseconds(10));
        if (transfer == Clock::time_point{} && (transfer = host.First("mode 18")) != Clock::time_point{}) {
            atTransfer = link.ToPlayerBySender();
            bobId = UserId(host, "bob");
        }
        if (transfer != Clock::time_point{} && aimed == Clock::time_point{} && attack &&
            Clock::now() - transfer >= std::chrono::seconds(1)) {
            aimed = Clock::now();
            big.Aim(bobId, TETHRA_MAX_MESSAGE, 1, 0);
        }
    }
    const std::map<u32, u64> atPlaying = link.ToPlayerBySender();
    const Clock::time_point hostPlaying = host.First("playing"), bobPlaying = bob.First("playing");
    const Carried carried = Between(atTransfer, atPlaying, UserId(host, "hana"));
    const Clock::time_point bobLeft = HeardLeft(bobId);

    printf("The transfer of %llu bytes, %s: Bob's game began %s after the host's transfer screen, the host's "
           "%s; the largest message aimed at %s; its sender sent away %s after it (%llu sent, %llu refused); "
           "Bob "
           "sent away %s; the host's removals so far:%s\n",
           (unsigned long long)saveBytes, attack ? "attacked" : "undisturbed",
           At(bobPlaying, transfer).c_str(), At(hostPlaying, transfer).c_str(), At(aimed, transfer).c_str(),
           At(big.GoneAt(), aimed).c_str(), (unsigned long long)big.aimSent.load(),
           (unsigned long long)big.aimRefused.load(), At(bobLeft, transfer).c_str(),
           Removals(Log("hana")).c_str());
    printf(
        "The transfer: carried to Bob from the transfer screen to both games: %llu bytes of the host's, %llu "
        "of other users', %llu of the server's (%.1f s of his link in all)\n",
        (unsigned long long)carried.host, (unsigned long long)carried.others,
        (unsigned long long)carried.server,
        double(carried.host + carried.others + carried.server) / LINK_BYTES_PER_SECOND);

    ASSERT_NE(transfer, Clock::time_point{}) << D("hana").Seen();
    EXPECT_EQ(bobLeft, Clock::time_point{}) << "Bob was sent away";
    EXPECT_LE(carried.others, LINK_BYTES_PER_SECOND) << "the attacker's bytes took over a second of his link";
    ASSERT_TRUE(hostPlaying != Clock::time_point{} && bobPlaying != Clock::time_point{})
        << D("hana").Seen() << "; " << D("bob").Seen();
    PlayUnderAttacks("TheResumedGame", inGame, attackers, host, bob, link);
}

// --- Aimed at one player -------------------------------------------------------------------

struct AimCase {
    const char *name;
    int users;
    bool churn; // each joins, aims one message and leaves 0.05 s later, again and again;
                // else each stays in a seat and aims one a second
};
void PrintTo(const AimCase &c, std::ostream *os) { *os << c.name; }

class SlowLinkAttackAimed : public SlowLinkAttacks, public ::testing::WithParamInterface<AimCase> {};

// The host (who never starts: it waits for seven players), Alice and Bob, seated, each say a
// line a second, all on direct links. Other users aim messages of 4,000 bytes, as long as a
// message between two users may be, at Bob for 10 s (TARVOLK_ATTACK_SECONDS: as many as
// told). Alice's lines and the host's reach Bob within 2 s throughout, and Bob stays: at his
// reader the others take turns fair in bytes with what Alice says, a newcomer no sooner than
// she, and those who left take one turn together.
TEST_P(SlowLinkAttackAimed, KeepNoOtherPlayersLinesFromHim) {
    const AimCase c = GetParam();
    const char *told = getenv("TARVOLK_ATTACK_SECONDS");
    const int seconds = told && atoi(told) > 0 ? atoi(told) : 10;
    const std::string timeout = std::to_string(seconds + 120);
    Host(7, 100, {"--timeout", timeout, "--chat-every", "1000"});
    LineWatch host(D("hana").out);
    Client("alice", 1, 100, {"--chat-every", "1000", "--timeout", timeout});
    Client("bob", 2, 100, {"--chat-every", "1000", "--timeout", timeout});
    LineWatch alice(D("alice").out), bob(D("bob").out);
    const auto seatBy = Clock::now() + std::chrono::seconds(60);
    while ((alice.First("seated") == Clock::time_point{} || bob.First("seated") == Clock::time_point{}) &&
           Clock::now() < seatBy && D("alice").Running() && D("bob").Running())
        PollFor({&host, &alice, &bob}, std::chrono::milliseconds(20));
    ASSERT_TRUE(alice.First("seated") != Clock::time_point{} && bob.First("seated") != Clock::time_point{})
        << D("alice").Seen() << "; " << D("bob").Seen();
    PollFor({&host, &alice, &bob}, std::chrono::seconds(2));
    const u32 bobId = UserId(host, "bob");
    ASSERT_NE(bobId, 0u);

    for (int i = 0; i < c.users; i++) {
        Hostile &h = User("aim" + std::to_string(i), 3 + i);
        if (c.churn) {
            h.rejoin = true;
            h.leaveAfterMs = 50;
            h.AimOnJoin(bobId, 4000, 1);
        } else {
            h.seat = 3 + i; // a full session's seatless users are sent away
        }
        h.Run(port);
    }
    if (!c.churn) {
        const auto seatedBy = Clock::now() + std::chrono::seconds(60);
        auto allSeated = [&] {
            return std::all_of(users.begin(), users.end(), [](const auto &h) { return h->Seated(); });
        };
        while (!allSeated() && Clock::now() < seatedBy)
            PollFor({&host, &alice, &bob}, std::chrono::milliseconds(20));
        ASSERT_TRUE(allSeated()) << D("hana").Seen();
        for (auto &h : users)
            h->Aim(bobId, 4000, 1, 1000);
    }
    const Clock::time_point start = Clock::now();
    PollFor({&host, &alice, &bob}, std::chrono::seconds(seconds));
    const Clock::time_point stop = Clock::now();
    StopAll();
    PollFor({&host, &alice, &bob}, std::chrono::seconds(4));

    const std::string her = "chat ~a~l~i~c~e~: ", hana = "chat ~h~a~n~a~: ";
    const Pause fromAlice = LongestDelay(alice.After(her), bob.After(her), start, stop, probe);
    const Pause fromHost = LongestDelay(host.After(hana), bob.After(hana), start, stop, probe);
    int joins = 0;
    u64 sent = 0;
    for (const auto &h : users) {
        joins += h->joins;
        sent += h->aimSent;
    }
    const bool bobStayed = D("bob").Running();
    printf("%s: %d joins, %llu messages aimed at Bob in %.1f s; Bob %s\n", c.name, joins,
           (unsigned long long)sent, Seconds(stop - start), bobStayed ? "stayed" : D("bob").Seen().c_str());
    for (const auto &w : {std::make_pair("Alice's", &fromAlice), std::make_pair("the host's", &fromHost)})
        printf("%s: %s lines at Bob: %zu of %zu came, %.2f s late on average and %.2f s at worst, less the "
               "machine's stalls (%.2f s then)\n",
               c.name, w.first, w.second->came, w.second->lines, w.second->mean, w.second->seconds,
               w.second->stalled);

    EXPECT_TRUE(bobStayed) << D("bob").Seen();
    for (const Pause *p : {&fromAlice, &fromHost}) {
        EXPECT_GE(p->lines, size_t(seconds / 2)) << "a line a second";
        EXPECT_EQ(p->came, p->lines);
        EXPECT_LT(p->seconds, WAIT_LIMIT) << "a line said " << Seconds(p->at - start) << " s into the attack";
    }
}

INSTANTIATE_TEST_SUITE_P(Aimers, SlowLinkAttackAimed,
                         ::testing::Values(AimCase{"TwoThatComeAndGo", 2, true},
                                           AimCase{"ThreeWhoStay", 3, false}),
                         [](const ::testing::TestParamInfo<AimCase> &info) { return info.param.name; });

} // namespace
