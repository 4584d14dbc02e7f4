// Users who join and leave again and again, in the lobby of this process's players (the loopback
// back-end, an address set for the peers that share one): a join beyond what the session takes
// from one address at once is refused and says why on the joiner's screen, and costs the others
// nothing; a user who leaves hands what is left of his limits (his chat lines, his answer to an
// ask for the table, his count of the flood rule) to the next users from his address, however
// soon he comes back.
#include "LobbyFixture.h"

#include "game/Z_MAIN_DESKTOP_LOBBY.h"
#include "game/Z_MAIN_LISTBOX_WINDOW.h"
#include "game/Z_MAIN_LOBBY_PEER.h"
#include "tethra/TethraContext.h"

namespace {

constexpr const char *SHARED = "192.0.2.7", *OTHER = "192.0.2.8";

class LobbyRejoin : public LobbyFixture {
  protected:
    // A raw peer from `address` (its context's), joined as `name`.
    static bool JoinFrom(RawPeer &r, const char *address, const char *name) {
        tethra_context_select(r.context);
        tethra::SetLocalAddressForTests(address);
        return r.Join(name);
    }
    static void Leave(RawPeer &r) {
        tethra_context_select(r.context);
        r.net.Destruct();
    }
    // Every player's frames, the lobby's clock standing: what the test means to happen at one
    // moment of the lobby does. `n` rounds of them, or until `condition` holds (10 s of real
    // time at most).
    void StillFrames(int n) {
        for (int i = 0; i < n; i++, usleep(500))
            for (auto &p : players)
                Frame(*p);
    }
    template <class Condition> bool Still(Condition condition) {
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             std::chrono::steady_clock::now() < until; usleep(500)) {
            for (auto &p : players)
                Frame(*p);
            if (condition())
                return true;
        }
        return condition();
    }
    // The users the player's library lists.
    u32 ListedBy(LobbyPlayer &p) {
        Activate(&p);
        u32 n = 0;
        tethra_client_enumusers(
            0, [](int, const char *, uint32_t, void *c) { return int(++*static_cast<u32 *>(c)); }, &n);
        return n;
    }
    // Whether the player's lobby has taken the user's departure (its library lists him no more).
    bool Gone(LobbyPlayer &p, u32 user) {
        Activate(&p);
        return !Listed(user) && !tethra_client_messages_waiting(0);
    }
    u32 Lines(LobbyPlayer &p, const std::string &text) {
        u32 n = 0;
        for (const std::string &line : ChatLines(p))
            n += line == text;
        return n;
    }
    static std::string Said(const std::string &name, const std::string &what) {
        std::string marked;
        for (char c : name)
            marked += std::string("~") + c;
        return marked + "~: " + what;
    }
    static void Say(RawPeer &r, const std::string &name, const std::string &what) {
        const std::string line = Said(name, what);
        r.Send(Z_MAIN_MSG_CHAT, std::vector<u8>(line.begin(), line.end() + 1));
    }
};

// The session takes as many users from one address at once as it holds and two more, then one a
// second. The next is refused, and his join screen says why; the host's lobby and another
// player's see nothing of him: no join, no departure, no line. Another address joins meanwhile,
// and a second later the refused player gets in. (The library's clock is real time: a machine so
// slow that the burst took a second has had its next allowance, and the burst is made again from
// another address.)
TEST_F(LobbyRejoin, AJoinBeyondAnAddresssPaceIsRefusedAndCostsTheOthersNothing) {
    const u32 burst = Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT::SLOTS + tethra::kJoinBurstExtra;
    LobbyPlayer &host = Add("hana");
    Host(host);
    LobbyPlayer &ann = Add("ann");
    Join(ann);
    LobbyPlayer &cato = Add("cato");
    ToConnection(cato);
    const u32 listed = ListedBy(host);
    std::string status;
    for (int attempt = 0; attempt < 5 && status.empty(); attempt++) {
        const std::string address = "192.0.2." + std::to_string(20 + attempt);
        if (InMode(cato, 17)) {
            Command(cato, Z_MAIN_CMD_LEAVE_LOBBY);
            ASSERT_TRUE(Until([&] { return InMode(cato, 14); }));
        }
        ASSERT_TRUE(Still([&] { return ListedBy(host) == listed; }));
        Command(cato, Z_MAIN_CMD_JOIN_SCREEN);
        ASSERT_TRUE(Until([&] { return InMode(cato, 15); }));
        Activate(&cato);
        tethra::SetLocalAddressForTests(address);
        cato.menu->Input->SetInputString("127.0.0.1");
        const std::vector<std::string> hostChat = ChatLines(host), annChat = ChatLines(ann);
        const size_t departed = host.menu->DepartedUsers.size(), annDeparted = ann.menu->DepartedUsers.size();
        const auto began = std::chrono::steady_clock::now();
        std::vector<u32> guests;
        for (u32 i = 0; i < burst; i++) {
            RawPeer r;
            ASSERT_TRUE(JoinFrom(r, address.c_str(), ("guest" + std::to_string(i)).c_str()))
                << i << ": " << r.net.ErrorText;
            guests.push_back(r.net.OwnId);
            Leave(r);
            ASSERT_TRUE(ServerLetGo(host, guests.back())) << i;
        }
        Command(cato, Z_MAIN_CMD_JOIN);
        const auto took = std::chrono::steady_clock::now() - began;
        ASSERT_TRUE(
            Until([&] { return InMode(cato, 17) || (InMode(cato, 14) && !Status(cato).empty()); }, 100));
        if (InMode(cato, 17)) {
            EXPECT_GE(took, std::chrono::milliseconds(tethra::kJoinEveryMs)) << "joined within the second";
            continue;
        }
        status = Status(cato);
        // The guests come and go everywhere; the refused join shows nowhere.
        ASSERT_TRUE(Still([&] {
            return host.menu->DepartedUsers.size() == departed + burst &&
                   ann.menu->DepartedUsers.size() == annDeparted + burst;
        }));
        RawPeer other;
        EXPECT_TRUE(JoinFrom(other, OTHER, "other")) << "another address joins";
        ASSERT_TRUE(Still([&] { return ListedBy(host) == listed + 1 && ListedBy(ann) == listed + 1; }));
        Frames(60); // the lobby takes the library's list once a second
        EXPECT_EQ(host.menu->PlayerList->elementCount, listed + 1) << "the refused one never shows";
        EXPECT_EQ(host.menu->DepartedUsers.size(), departed + burst) << "nor leaves";
        EXPECT_EQ(ann.menu->DepartedUsers.size(), annDeparted + burst);
        EXPECT_EQ(ChatLines(host), hostChat);
        EXPECT_EQ(ChatLines(ann), annChat);
        Leave(other);
    }
    EXPECT_EQ(status,
              "DPlay-Error: Too many players joined from your address just now. Try again in a moment.");
    tethra::AdvanceClockForTests(tethra::kJoinEveryMs);
    EXPECT_EQ(TryJoin(cato), "") << "a second later";
}

// A talker says as many lines as the others take of one speaker at once, and leaves. Another
// user from his address, whether he joined after the talker left or before it (after the talker
// joined), says nothing on the host's or another player's chat until the talker's lines are
// half a second further behind, as the talker would not have; a user from another address, and
// one from the talker's that joined before him, speak at once.
class LobbyRejoinHeir : public LobbyRejoin, public ::testing::WithParamInterface<bool> {};

TEST_P(LobbyRejoinHeir, ATalkersChatLinesGoOnInTheNextUsersFromHisAddress) {
    const bool joinedBefore = GetParam();
    LobbyPlayer &host = Add("hana");
    Host(host);
    LobbyPlayer &ann = Add("ann");
    Join(ann);
    RawPeer elder, talker, heir, stranger;
    ASSERT_TRUE(JoinFrom(elder, SHARED, "elder"));
    ASSERT_TRUE(JoinFrom(talker, SHARED, "talker"));
    if (joinedBefore) {
        ASSERT_TRUE(JoinFrom(heir, SHARED, "heir"));
    }
    ASSERT_TRUE(JoinFrom(stranger, OTHER, "stranger"));
    const u32 users = joinedBefore ? 6 : 5;
    ASSERT_TRUE(Still([&] { return ListedBy(host) == users && ListedBy(ann) == users; }));
    // Everybody has spoken before: each lobby knows where each joined from.
    Say(elder, "elder", "hi");
    Say(stranger, "stranger", "hi");
    if (joinedBefore)
        Say(heir, "heir", "hi");
    for (u32 i = 1; i <= Z_MAIN_LOBBY_PEER::CHAT_LINES_HEARD; i++)
        Say(talker, "talker", "line " + std::to_string(i));
    const std::string last = Said("talker", "line " + std::to_string(Z_MAIN_LOBBY_PEER::CHAT_LINES_HEARD));
    ASSERT_TRUE(Still([&] { return Lines(host, last) == 1 && Lines(ann, last) == 1; }));
    const u32 talkerId = talker.net.OwnId;
    Leave(talker);
    ASSERT_TRUE(Still([&] { return Gone(host, talkerId) && Gone(ann, talkerId); }));
    if (!joinedBefore) {
        ASSERT_TRUE(JoinFrom(heir, SHARED, "heir"));
    }

    Say(heir, "heir", "too soon");
    Say(stranger, "stranger", "at once");
    Say(elder, "elder", "at once");
    for (LobbyPlayer *p : {&host, &ann})
        ASSERT_TRUE(Still([&] {
            return Lines(*p, Said("stranger", "at once")) == 1 && Lines(*p, Said("elder", "at once")) == 1;
        })) << p->name;
    StillFrames(20);
    for (LobbyPlayer *p : {&host, &ann})
        EXPECT_EQ(Lines(*p, Said("heir", "too soon")), 0u) << p->name;
    lobbyClock.now += Z_MAIN_LOBBY_PEER::CHAT_LINE_MS;
    Say(heir, "heir", "in time");
    for (LobbyPlayer *p : {&host, &ann})
        EXPECT_TRUE(Still([&] { return Lines(*p, Said("heir", "in time")) == 1; })) << p->name;
}

INSTANTIATE_TEST_SUITE_P(Heirs, LobbyRejoinHeir, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "JoinedBeforeHeLeft" : "JoinedAfterHeLeft";
                         });

// The host's answer to an asker's ask for the table, and his count of messages in the flood
// rule's second, go on in the next user from his address: one who joins and asks at once has
// no table before a quarter second has passed since the last, and one who sends what the one
// before him did not within the second is sent away, as the one before him would have been. A
// user from another address asks and sends the same, and is answered at once and stays.
TEST_F(LobbyRejoin, AnAnswerAndAFloodCountGoOnInTheNextUserFromTheAddress) {
    LobbyPlayer &host = Add("hana");
    Host(host);
    Frames(20); // the table the new lobby owes everybody has gone: every table now is an answer
    RawPeer asker, heir, stranger;
    ASSERT_TRUE(JoinFrom(asker, SHARED, "asker"));
    ASSERT_TRUE(JoinFrom(stranger, OTHER, "stranger"));
    ASSERT_TRUE(Still([&] { return ListedBy(host) == 3; }));
    asker.SendToHost(Z_MAIN_MSG_ASK_TABLE, {});
    ASSERT_TRUE(Still([&] { return asker.Count(Z_MAIN_MSG_TABLE) == 1; }));
    // The half of a flood, on the clock standing: the host reads them all.
    const u32 half = Z_MAIN_LOBBY_PEER::FLOOD_MESSAGES / 2 + 1;
    for (u32 i = 0; i < half; i++)
        asker.SendToHost(99, {1});
    asker.SendToHost(Z_MAIN_MSG_ASK_TABLE, {});
    lobbyClock.now += Z_MAIN_LOBBY_TABLE_GAP_MS;
    ASSERT_TRUE(Still([&] { return asker.Count(Z_MAIN_MSG_TABLE) == 2; })) << "the half is read";
    const u32 askerId = asker.net.OwnId;
    Leave(asker);
    ASSERT_TRUE(Still([&] { return Gone(host, askerId); }));

    ASSERT_TRUE(JoinFrom(heir, SHARED, "heir"));
    ASSERT_TRUE(Still([&] { return ListedBy(host) == 3; }));
    heir.SendToHost(Z_MAIN_MSG_ASK_TABLE, {});
    stranger.SendToHost(Z_MAIN_MSG_ASK_TABLE, {});
    ASSERT_TRUE(Still([&] { return stranger.Count(Z_MAIN_MSG_TABLE) == 1; }));
    StillFrames(20);
    EXPECT_EQ(heir.Count(Z_MAIN_MSG_TABLE), 0u) << "no answer within the asker's quarter second";
    lobbyClock.now += Z_MAIN_LOBBY_TABLE_GAP_MS;
    EXPECT_TRUE(Still([&] { return heir.Count(Z_MAIN_MSG_TABLE) == 1; })) << "then at once";

    for (RawPeer *r : {&stranger, &heir})
        for (u32 i = 0; i < half; i++)
            r->SendToHost(99, {1});
    EXPECT_TRUE(Still([&] { return heir.SentAway(); })) << "the asker's and his are a flood";
    Frames(20);
    EXPECT_FALSE(stranger.SentAway());
}

} // namespace
