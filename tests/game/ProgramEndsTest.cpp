// The program's end while a network game runs, as a closed window brings it: the framework's
// loop stops and its end calls the game's exit hook, which does not end the game. A client's
// last line still goes out, and the session hears his goodbye right after it, however long
// his process takes to go. (The host's last words, and the games that go on without the
// player, are played out in tests/net's LockstepWindowClosed.)
#include "GameFixture.h"

#include <chrono>
#include <cstring>

#include "game/net/SYS_NET_DPLAY.h"
#include "game/net/SYS_NET_TRANSPORT.h"
#include "tethra/tethra.h"

namespace {

class ProgramEnds : public GameFixture {
  protected:
    int hostContext = 0, annContext = 0;

    void SetUp() override {
        GameFixture::SetUp();
        unsetenv("TETHRA_PORT");
        hostContext = tethra_context_create(TETHRA_BACKEND_LOOPBACK);
        annContext = tethra_context_create(TETHRA_BACKEND_LOOPBACK);
    }
    void TearDown() override {
        tethra_context_select(annContext);
        delete GLOBAL_GAME_DATA.Connection; // her session goes with it
        GLOBAL_GAME_DATA.Connection = nullptr;
        GLOBAL_GAME_DATA.GameMode = GLOBAL_GAME_MODE_MISSION;
        tethra_context_select(hostContext);
        host.Destruct();
        tethra_context_select(0);
        tethra_context_destroy(hostContext);
        tethra_context_destroy(annContext);
        GameFixture::TearDown();
    }
    SYS_NET_DPLAY host;
};

TEST_F(ProgramEnds, AClientsLastLineGoesOutAndThenHisGoodbye) {
    ASSERT_TRUE(Boot());
    ASSERT_NE(QorvanApp::QorvanAppExit, nullptr) << "the game's exit hook";
    tethra_context_select(hostContext);
    ASSERT_EQ(host.Construct(nullptr), 1u);
    ASSERT_EQ(host.CreateSession("hana's game", "hana", 6, ""), 1u);
    // Ann's game over her session.
    tethra_context_select(annContext);
    SYS_NET_DPLAY *ann = new SYS_NET_DPLAY();
    ann->Construct(nullptr);
    char address[] = "127.0.0.1";
    ann->HostAddress = address;
    ASSERT_EQ(ann->CreatePlayer("ann", nullptr, nullptr, 0, 0), 1u);
    const u32 annId = ann->OwnId;
    GLOBAL_GAME_DATA.GameMode = GLOBAL_GAME_MODE_NETWORK;
    GLOBAL_GAME_DATA.LocalPlayer = 1;
    GLOBAL_GAME_DATA.Connection = new SYS_NET_TRANSPORT(ann);

    // She says her line, and her window closes at once.
    const u32 everybody[6] = {1, 1, 1, 1, 1, 1};
    ASSERT_EQ(GLOBAL_GAME_DATA.SendNewGameMessage("bye all", everybody), 1u);
    QorvanApp::QorvanAppExit();

    // Her process lingers; the host hears her line, then her departure. A chat package: the
    // 56-byte header, six recipient words, the text.
    tethra_context_select(hostContext);
    std::string line;
    bool left = false;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !left && std::chrono::steady_clock::now() < until; usleep(1000))
        while (SYS_NET_MESSAGE *m = host.GetMessage()) {
            if (m->type == SYS_NET_MESSAGE_DATA && m->user == annId && m->length > 80)
                line.assign(reinterpret_cast<const char *>(m->data) + 80,
                            strnlen(reinterpret_cast<const char *>(m->data) + 80, m->length - 80));
            if (m->type == SYS_NET_MESSAGE_PLAYER_LEFT && m->user == annId && !left) {
                left = true;
                EXPECT_EQ(line, "bye all") << "her line came before her departure";
            }
            tethra_message_dispose(m);
        }
    EXPECT_TRUE(left) << "she said goodbye";
    EXPECT_EQ(line, "bye all");
}

} // namespace
