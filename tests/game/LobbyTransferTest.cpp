// The saved-game transfer of the lobby (mode 18) with several players' menus in this process
// on the loopback back-end, each player with a storage folder of its own: the chunks, the
// seats left empty, what a client takes from its host and what it refuses, the host's waits
// with leavers, silent players and a hostile peer, and the games that start from temp.sav.
#include "LobbyFixture.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>

#include "common/TestFiles.h"
#include "game/Z_MAIN_DESKTOP_LOBBY.h"
#include "game/Z_MAIN_LISTBOX_WINDOW.h"
#include "world/EndianConvert.h"
#include "world/GLOBAL_GAME_DATA_STORED.h"

namespace {

typedef Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT TABLE;
constexpr u32 ACTIVE_OFFSET = 852; // player 0's active word; each next player 993 bytes on

std::vector<u8> TableBytes(const TABLE &t) {
    std::vector<u8> b(sizeof t);
    Z_MAIN_WriteMultiplayerTable(t, b.data());
    return b;
}

void WriteBytes(const std::string &path, const std::vector<u8> &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    EXPECT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    fclose(f);
}

// The game object's image at the start of a save, in host order.
GLOBAL_GAME_DATA_STORED ImageOf(const std::vector<u8> &save) {
    GLOBAL_GAME_DATA_STORED image{};
    if (save.size() >= sizeof image) {
        memcpy(&image, save.data(), sizeof image);
        EndianConvert_GLOBAL_GAME_DATA_STRUCT(&image);
    }
    return image;
}

std::vector<u8> SizePayload(u16 count, u32 size) {
    std::vector<u8> b(6);
    QorvanEndian::PutWordLSB(&b[0], count);
    QorvanEndian::PutLongLSB(&b[2], size);
    return b;
}

// A chunk's payload: its index and length, then `bytes` (which may be fewer or more).
std::vector<u8> Chunk(u16 index, u16 length, const std::vector<u8> &bytes) {
    std::vector<u8> b(4);
    QorvanEndian::PutWordLSB(&b[0], index);
    QorvanEndian::PutWordLSB(&b[2], length);
    b.insert(b.end(), bytes.begin(), bytes.end());
    return b;
}

// Chunk index of the save, as the host sends it.
std::vector<u8> ChunkOf(const std::vector<u8> &save, u16 index) {
    const u32 start = u32(index) * 4000, length = Z_MAIN_TransferChunkLength(u32(save.size()), index);
    return Chunk(index, u16(length), std::vector<u8>(save.begin() + start, save.begin() + start + length));
}

// A lobby on saved network game 0 (map 50) of two seats: Hana the host's, Ann's.
TABLE SavedGameTable(u32 hostId, u32 annId) {
    TABLE t{};
    t.Map = 50;
    t.MaxPlayers = 2;
    t.WareOption = 1;
    for (u32 s = 0; s < 6; s++) {
        t.Player[s].Slot = u8(s);
        t.SetName(s, "free");
    }
    t.Player[0] = {};
    t.Player[0].Used = t.Player[0].Host = t.Player[0].Open = 1;
    t.Player[0].UserId = hostId;
    t.SetName(0, "hana");
    t.Player[1].Used = t.Player[1].Open = 1;
    t.Player[1].UserId = annId;
    t.SetName(1, "ann");
    return t;
}

TEST(LobbyTransferChunks, ASaveGoesInChunksOf4000AndTheRest) {
    const struct {
        u32 size;
        u16 count;
        u32 last;
    } cases[] = {
        {12000, 3, 4000}, {12001, 4, 1}, {8796, 3, 796}, {4000, 1, 4000}, {64u << 20, 16778, 864},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(Z_MAIN_TransferChunkCount(c.size), c.count);
        u32 sum = 0;
        for (u32 i = 0; i + 1 < c.count; i++) {
            EXPECT_EQ(Z_MAIN_TransferChunkLength(c.size, i), 4000u) << i;
            sum += 4000;
        }
        EXPECT_EQ(Z_MAIN_TransferChunkLength(c.size, c.count - 1u), c.last);
        EXPECT_EQ(sum + c.last, c.size);
        EXPECT_EQ(Z_MAIN_TransferChunkLength(c.size, c.count), 0u) << "nothing past the last";
    }
}

TEST(LobbyTransferChunks, OnlyThePlayersOfEmptySeatsBecomeInactive) {
    GLOBAL_GAME_DATA_STORED image{};
    image.Tick = 2520;
    image.PlayerCount = 5;
    for (u32 p = 0; p < 8; p++) {
        image.Player[p].Active = p < 5 || p == 7 ? 1 : 0;
        image.Player[p].Relation[p] = 1;
        image.Player[p].Goal[0].Type = 2; // a goal whose last word is converted too
    }
    std::vector<u8> bytes(sizeof image);
    EndianConvert_GLOBAL_GAME_DATA_STRUCT(&image);
    memcpy(bytes.data(), &image, sizeof image);
    TABLE table{};
    for (u32 s : {0u, 2u, 4u, 5u})
        table.Player[s].Used = 1;
    std::vector<u8> patched = bytes;
    Z_MAIN_MarkEmptySeatsInactive(patched.data(), table);
    // Players 1 and 3 sat nowhere; 5 was not active; 6 and 7 have no seat in a lobby.
    for (u32 p = 0; p < 8; p++) {
        const u32 at = ACTIVE_OFFSET + 993 * p;
        EXPECT_EQ(QorvanEndian::GetLongLSB(&patched[at]), p == 1 || p == 3 || p == 5 || p == 6 ? 0u : 1u)
            << p;
        memcpy(&patched[at], &bytes[at], 4);
    }
    EXPECT_EQ(patched, bytes) << "no other byte changes";
}

class LobbyTransferTest : public LobbyFixture {
  protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        // The host's waits run everybody else's frames, and a 30 s limit is 1.5 s for the
        // network's threads.
        othersRunOnPause = true;
        lobbyClock.realPerMs = 50;
    }

    // A folder of the test's scratch folder (its home).
    std::string Folder(const std::string &name) {
        const std::string dir = home + "/" + name + "/";
        mkdir(dir.c_str(), 0700);
        return dir;
    }
    LobbyPlayer &AddIn(const std::string &name) {
        LobbyPlayer &p = Add(name);
        p.storage = Folder(name);
        QorvanFile::SetStoragePath(p.storage.c_str());
        return p;
    }
    // Hana hosts her save of the kit's mission 0 as map 51, Ann sits in seat 1, and Mallory, a
    // raw peer, has seat 2 on the host's table. The save's bytes.
    std::vector<u8> MalloryInASavedLobby(RawPeer &mallory) {
        const std::vector<u8> save = SaveMission(0, 10, Folder("hana"), "gamem001.sav");
        LobbyPlayer &host = AddIn("hana");
        Host(host);
        LobbyPlayer &ann = AddIn("ann");
        Join(ann);
        EXPECT_TRUE(mallory.Join("mallory"));
        ChooseSavedGame(host, 51);
        Seat(ann, 1);
        const u32 id = mallory.net.OwnId;
        mallory.Send(Z_MAIN_MSG_SLOT_REQUEST, mallory.SeatRequest(2));
        EXPECT_TRUE(Until([&] { return Table(host).GetPlayerFromID(id) == 2; }));
        return save;
    }
    // A game of the kit's mission played to the tick (the world checked after every tick) and
    // saved into the folder under the name; its bytes.
    std::vector<u8> SaveMission(u32 mission, u32 tick, const std::string &folder, const char *name) {
        QorvanFile::SetStoragePath(folder.c_str());
        EXPECT_TRUE(MAIN_InitializeGame(GLOBAL_GAME_MODE_MISSION, mission));
        std::string why;
        while (GLOBAL_GAME_DATA.Tick < tick) {
            lobbyClock.now += TARVOLK_LOGIC_SYNC;
            const u32 before = GLOBAL_GAME_DATA.Tick;
            EXPECT_EQ(MAIN_ProgramMainLoop(), 0);
            if (GLOBAL_GAME_DATA.Tick != before) {
                EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
            }
        }
        EXPECT_EQ(GLOBAL_GAME_DATA.SaveGameFile(name), 1u);
        MAIN_DestroyGame();
        QorvanFile::SetStoragePath(testStorage.c_str());
        return TestReadBytes(folder + name);
    }
    // The host's lobby (the first name) on saved network game `map` - 50, the others joined
    // and none of them seated yet.
    std::vector<LobbyPlayer *> LobbyOn(u32 map, const std::vector<std::string> &names) {
        std::vector<LobbyPlayer *> lobby;
        for (const std::string &n : names) {
            lobby.push_back(&AddIn(n));
            if (lobby.size() == 1)
                Host(*lobby[0]);
            else
                Join(*lobby.back());
        }
        ChooseSavedGame(*lobby[0], map);
        return lobby;
    }
    // The host puts saved network game `map` - 50 on the map list, chooses it and sits down again.
    void ChooseSavedGame(LobbyPlayer &host, u32 map) {
        Activate(&host);
        Z_MAIN_LISTBOX_WINDOW *maps = host.menu->MapList;
        ASSERT_NE(maps, nullptr);
        maps->AddNewListElement(u16(map), "saved game");
        maps->SetCurrentElement(u16(maps->elementCount - 1));
        Command(host, Z_MAIN_CMD_MAP_LIST);
        ASSERT_EQ(u32(Table(host).Map), map);
        Command(host, Z_MAIN_CMD_SLOT + 0);
        ASSERT_EQ(Table(host).GetPlayerFromID(OwnId(host)), 0);
    }
    bool Ended(std::initializer_list<LobbyPlayer *> ps, int limit = 4000) {
        return Until(
            [&] {
                for (LobbyPlayer *p : ps)
                    if (p->menu)
                        return false;
                return true;
            },
            limit);
    }
    static std::vector<u8> TempSave(const LobbyPlayer &p) { return TestReadBytes(p.storage + "temp.sav"); }
    // The player's network game built from its temp.sav over its session (and ended again):
    // it starts at the tick, with the player of its seat, and the given players inactive.
    // With playTo, the host's game runs until then and has executed the first turn of every
    // client by then.
    void StartsAt(LobbyPlayer &p, u32 tick, u8 seat, std::vector<u32> inactive, u32 playTo = 0) {
        Activate(&p);
        SYS_NET_DPLAY *session = p.session;
        p.session = nullptr;
        ASSERT_NE(session, nullptr) << p.name;
        ASSERT_TRUE(MAIN_InitializeGame(GLOBAL_GAME_MODE_NETWORK, 0, session))
            << p.name << ": " << Z_MAIN_NOTICE;
        EXPECT_EQ(u32(GLOBAL_GAME_DATA.Tick), tick) << p.name;
        EXPECT_EQ(u32(GLOBAL_GAME_DATA.LocalPlayer), u32(seat)) << p.name;
        for (u32 i : inactive)
            EXPECT_EQ(u32(GLOBAL_GAME_DATA.Player[i].Active), 0u) << p.name << ": player " << i;
        EXPECT_TRUE(TempSave(p).empty()) << p.name << ": temp.sav goes once the game is built from it";
        std::string why;
        EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
        for (u32 frames = 0; GLOBAL_GAME_DATA.Tick < playTo && frames < 5000; frames++) {
            lobbyClock.now += TARVOLK_LOGIC_SYNC;
            const u32 before = GLOBAL_GAME_DATA.Tick;
            ASSERT_EQ(MAIN_ProgramMainLoop(), 0);
            if (GLOBAL_GAME_DATA.Tick != before) {
                ASSERT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
            }
        }
        if (playTo) {
            EXPECT_EQ(u32(GLOBAL_GAME_DATA.Tick), playTo);
            EXPECT_EQ(u32(GLOBAL_GAME_DATA.TurnSequence), 2u) << "every client's first turn was there";
        }
        MAIN_DestroyGame();
    }
    // The player's network game refuses to start over the session its menu handed over; the
    // session is given up, and the host sees the player go.
    void StartRefused(LobbyPlayer &p, RawPeer &host) {
        Activate(&p);
        SYS_NET_DPLAY *session = p.session;
        p.session = nullptr;
        ASSERT_NE(session, nullptr);
        const u32 id = session->OwnId;
        EXPECT_FALSE(MAIN_InitializeGame(GLOBAL_GAME_MODE_NETWORK, 0, session));
        ASSERT_TRUE(Until([&] {
            host.Listen();
            for (const RawPeer::Heard &h : host.heard)
                if (h.kind == SYS_NET_MESSAGE_PLAYER_LEFT && h.user == id)
                    return true;
            return false;
        }));
    }
    // The users whose departures the player's session keeps for its game.
    static std::vector<u32> KeptDepartures(LobbyPlayer &p) {
        std::vector<u32> users;
        SYS_NET_DPLAY *s = p.menu ? p.menu->Session : p.session;
        if (!s)
            return users;
        for (const SYS_NET_EARLY_PACKAGE &m : s->EarlyPackages)
            if (m.Kind == SYS_NET_MESSAGE_PLAYER_LEFT)
                users.push_back(m.User);
        std::sort(users.begin(), users.end());
        return users;
    }
};

TEST_F(LobbyTransferTest, AFourPlayerSaveArrivesWholeOnEverySeatAndEveryGameStartsAtItsTick) {
    const std::vector<u8> save = SaveMission(90, 30, Folder("hana"), "gamem003.sav");
    ASSERT_EQ(u32(ImageOf(save).PlayerCount), 4u);
    const std::vector<LobbyPlayer *> lobby = LobbyOn(53, {"hana", "ann", "bob", "cai"});
    LobbyPlayer &host = *lobby[0], &ann = *lobby[1], &bob = *lobby[2], &cai = *lobby[3];
    Seat(ann, 1);
    Seat(bob, 3);
    // Seat 2 stays empty; Cai watches without a seat.
    Command(host, Z_MAIN_CMD_START_GAME);
    ASSERT_TRUE(Ended({&host, &ann, &bob}));
    ASSERT_TRUE(Until([&] { return InMode(cai, 14) && !Status(cai).empty(); }));
    EXPECT_EQ(Status(cai), Z_MAIN_WHY_STARTED);
    for (LobbyPlayer *p : {&host, &ann, &bob})
        EXPECT_EQ(p->chosenGameMode, 2) << p->name;

    // The host's save with player 2 inactive, byte for byte on every seat.
    const std::vector<u8> sent = TempSave(host);
    ASSERT_EQ(sent.size(), save.size());
    std::vector<u8> unpatched = sent;
    const u32 at = ACTIVE_OFFSET + 993 * 2;
    memcpy(&unpatched[at], &save[at], 4);
    EXPECT_EQ(unpatched, save) << "only player 2's active word differs";
    const GLOBAL_GAME_DATA_STORED image = ImageOf(sent);
    for (u32 p = 0; p < 4; p++)
        EXPECT_EQ(u32(image.Player[p].Active), p == 2 ? 0u : 1u) << p;
    EXPECT_EQ(TempSave(ann), sent);
    EXPECT_EQ(TempSave(bob), sent);
    EXPECT_TRUE(TempSave(cai).empty());
    EXPECT_EQ(TableBytes(ann.table), TableBytes(host.table));
    EXPECT_EQ(TableBytes(bob.table), TableBytes(host.table));

    // The host's game takes the clients' first turns, sent as their games began (some while
    // the host still waited for the end's answers), and executes them at its first due tick.
    StartsAt(host, 30, 0, {2}, 37);
    StartsAt(bob, 30, 3, {2});
    StartsAt(ann, 30, 1, {2});
}

TEST_F(LobbyTransferTest, WithNobodyElseSeatedTheHostsGameStartsAtOnce) {
    const std::vector<u8> save = SaveMission(0, 20, Folder("hana"), "gamem001.sav");
    ASSERT_EQ(u32(ImageOf(save).PlayerCount), 3u);
    LobbyPlayer &host = AddIn("hana");
    Host(host);
    RawPeer watcher;
    ASSERT_TRUE(watcher.Join("watcher"));
    ChooseSavedGame(host, 51);
    // A start needs two seats; the transfer itself sends to nobody when the host is alone.
    Activate(&host);
    host.menu->TableFrozen = 1;
    host.menu->RequestedMode = 18;
    Frames(1);
    ASSERT_EQ(host.menu, nullptr);
    EXPECT_EQ(host.chosenGameMode, 2);
    EXPECT_EQ(watcher.Count(Z_MAIN_MSG_TRANSFER), 0u);
    EXPECT_EQ(u32(ImageOf(TempSave(host)).Player[1].Active), 0u);
    StartsAt(host, 20, 0, {1, 2});
}

TEST_F(LobbyTransferTest, ARefusedSaveSendsNothingAndSaysWhy) {
    const std::string folder = Folder("hana");
    std::vector<u8> save = SaveMission(0, 20, folder, "gamem001.sav");
    LobbyPlayer &host = AddIn("hana");
    Host(host);
    RawPeer watcher;
    ASSERT_TRUE(watcher.Join("watcher"));
    LobbyPlayer &ann = AddIn("ann");
    Join(ann);
    ChooseSavedGame(host, 51);
    Seat(ann, 1);
    // The save is damaged after it was chosen.
    save.resize(save.size() - 100);
    WriteBytes(folder + "gamem001.sav", save);
    Command(host, Z_MAIN_CMD_START_GAME);
    Frames(5);
    ASSERT_TRUE(InMode(host, 18));
    EXPECT_EQ(Status(host).rfind("gamem001.sav refused: ", 0), 0u) << Status(host);
    EXPECT_EQ(host.menu->ProgressView->text, std::string("0% done"));
    EXPECT_TRUE(TempSave(host).empty());
    EXPECT_EQ(watcher.Count(Z_MAIN_MSG_TRANSFER), 0u);
    EXPECT_TRUE(InMode(ann, 17));
    // The host leaves; the others hear it.
    Command(host, Z_MAIN_CMD_TRANSFER_CANCEL);
    ASSERT_TRUE(Until([&] { return InMode(host, 14) && InMode(ann, 14) && !Status(ann).empty(); }));
    EXPECT_EQ(Status(ann), Z_MAIN_WHY_CLOSED);
    EXPECT_EQ(host.menu->Session, nullptr);
    EXPECT_EQ(host.menu->TableFrozen, 0u) << "a new lobby may be made";
}

// A client whose host is a raw peer: announced, ready, and holding the size of a save of
// 12,001 bytes (four chunks, the last one byte).
class TransferClientTest : public LobbyTransferTest {
  protected:
    RawPeer host;
    LobbyPlayer *ann = nullptr;
    std::vector<u8> save = std::vector<u8>(12001);

    void SetUp() override {
        LobbyTransferTest::SetUp();
        for (size_t i = 0; i < save.size(); i++)
            save[i] = u8(i * 7 + 3);
        ASSERT_TRUE(host.Host("hana"));
        ann = &AddIn("ann");
        Join(*ann, false);
        host.Send(Z_MAIN_MSG_TRANSFER, TableBytes(SavedGameTable(host.net.OwnId, OwnId(*ann))));
        ASSERT_TRUE(Until([&] { return InMode(*ann, 18); }));
        EXPECT_EQ(Progress(), "0% done");
        ASSERT_TRUE(Until([&] { return host.Count(Z_MAIN_MSG_TRANSFER_READY) == 1; }));
        EXPECT_EQ(Progress(), "0% done") << "nothing is known yet";
    }
    std::string Progress() {
        return ann->menu && ann->menu->ProgressView && ann->menu->ProgressView->text
                   ? ann->menu->ProgressView->text
                   : "";
    }
    u32 Acks() { return host.Count(Z_MAIN_MSG_TRANSFER_ACKNOWLEDGED); }
    void SendSize() {
        host.Send(Z_MAIN_MSG_TRANSFER_SIZE, SizePayload(4, 12001));
        ASSERT_TRUE(Until([&] { return Acks() == 1; })) << "the size acknowledged after 2 s";
    }
};

TEST_F(TransferClientTest, TheSizeIsTakenOnceAndOnlyAsASavesSize) {
    Z_MAIN_DESKTOP &menu = *ann->menu;
    std::vector<u8> shortSize = SizePayload(4, 12001);
    shortSize.pop_back();
    const std::vector<std::vector<u8>> refused = {
        SizePayload(0, 0),
        SizePayload(3, 8795),
        SizePayload(16779, (64u << 20) + 1),
        SizePayload(0xFFFF, 0xFFFFFFFF),
        SizePayload(3, 12001),
        shortSize,
    };
    for (const std::vector<u8> &p : refused)
        host.Send(Z_MAIN_MSG_TRANSFER_SIZE, p);
    host.Send(Z_MAIN_MSG_TRANSFER_SIZE, SizePayload(4, 12001));
    host.Send(Z_MAIN_MSG_TRANSFER_SIZE, SizePayload(5, 20000));
    ASSERT_TRUE(Until([&] { return Acks() == 1; }));
    EXPECT_EQ(menu.ChunkCount, 4);
    EXPECT_EQ(menu.TransferSize, 12001u);
    EXPECT_EQ(Progress(), "0% done");
}

TEST_F(TransferClientTest, EachChunkIsTakenOnceWhereItBelongsAndNothingElse) {
    SendSize();
    Z_MAIN_DESKTOP &menu = *ann->menu;
    RawPeer mallory;
    ASSERT_TRUE(mallory.Join("mallory"));
    host.Send(Z_MAIN_MSG_TRANSFER_CHUNK, ChunkOf(save, 0));
    ASSERT_TRUE(Until([&] { return Acks() == 2; }));
    const std::vector<u8> junk(4001, 0xEE);
    std::vector<u8> shortChunk = ChunkOf(save, 1);
    shortChunk.pop_back();
    // From another than the host: the right place and length, the wrong bytes. It has passed
    // the server before the host's next message does.
    mallory.Send(Z_MAIN_MSG_TRANSFER_CHUNK, Chunk(1, 4000, std::vector<u8>(4000, 0xEE)));
    ASSERT_TRUE(Until([&] { return host.Count(Z_MAIN_MSG_TRANSFER_CHUNK) == 1; }));
    // From the host, each dropped without an answer.
    const std::vector<std::vector<u8>> dropped = {
        ChunkOf(save, 0),                                              // a repeat
        Chunk(4, 1, {0xEE}),                                           // the index at the count
        Chunk(1, 4001, junk),                                          // longer than a chunk
        Chunk(3, 4000, std::vector<u8>(junk.begin(), junk.end() - 1)), // a last chunk of 4000
        shortChunk,                                                    // fewer bytes than it says
        {1, 0, 0},                                                     // no room for its length
    };
    for (const std::vector<u8> &p : dropped)
        host.Send(Z_MAIN_MSG_TRANSFER_CHUNK, p);
    host.Send(Z_MAIN_MSG_TRANSFER_CHUNK, ChunkOf(save, 1));
    ASSERT_TRUE(Until([&] { return Acks() == 3; }));
    Frames(5);
    EXPECT_EQ(Acks(), 3u) << "nothing else was answered";
    EXPECT_EQ(menu.ChunksDone, 2);
    EXPECT_EQ(Progress(), "50% done");
    host.Send(Z_MAIN_MSG_TRANSFER_CHUNK, ChunkOf(save, 3));
    host.Send(Z_MAIN_MSG_TRANSFER_CHUNK, ChunkOf(save, 2));
    ASSERT_TRUE(Until([&] { return Acks() == 5; }));
    Frames(2);
    EXPECT_EQ(TempSave(*ann), save) << "written once every chunk is in";
    EXPECT_EQ(Progress(), "100% done");
    // After the last chunk: a repeat is dropped, the end is answered once and the game begins.
    host.Send(Z_MAIN_MSG_TRANSFER_CHUNK, ChunkOf(save, 2));
    host.Send(Z_MAIN_MSG_TRANSFER_ALL_SENT, {});
    host.Send(Z_MAIN_MSG_TRANSFER_ALL_SENT, {});
    ASSERT_TRUE(Ended({ann}, 400));
    EXPECT_EQ(ann->chosenGameMode, 2);
    // The answer to the end may reach the host's socket a little after Ann's game began.
    ASSERT_TRUE(Until([&] { return Acks() >= 6; }));
    Frames(5);
    EXPECT_EQ(Acks(), 6u);
    EXPECT_EQ(host.Count(Z_MAIN_MSG_TRANSFER_READY), 1u);
}

TEST_F(TransferClientTest, ATempSaveThatIsNoSaveEndsTheStartAndTheOthersSeeThePlayerLeave) {
    SendSize();
    for (u16 i = 0; i < 4; i++)
        host.Send(Z_MAIN_MSG_TRANSFER_CHUNK, ChunkOf(save, i));
    host.Send(Z_MAIN_MSG_TRANSFER_ALL_SENT, {});
    ASSERT_TRUE(Ended({ann}, 400));
    ASSERT_EQ(ann->chosenGameMode, 2);
    EXPECT_EQ(TempSave(*ann), save);
    // The bytes arrived whole, but they are no save game: the game start refuses them and
    // gives up the session.
    StartRefused(*ann, host);
    EXPECT_NE(std::string(Z_MAIN_NOTICE), "");
}

TEST_F(TransferClientTest, AnEndBeforeEveryChunkIsInSendsTheClientBack) {
    SendSize();
    host.Send(Z_MAIN_MSG_TRANSFER_CHUNK, ChunkOf(save, 0));
    host.Send(Z_MAIN_MSG_TRANSFER_ALL_SENT, {});
    ASSERT_TRUE(Until([&] { return InMode(*ann, 14) && !Status(*ann).empty(); }));
    EXPECT_EQ(Status(*ann), "The saved game arrived incomplete.");
    EXPECT_EQ(ann->menu->Session, nullptr);
    EXPECT_TRUE(TempSave(*ann).empty());
}

TEST_F(TransferClientTest, AHostThatFallsSilentSendsTheClientBack) {
    // The announcement was the host's last word. A host may wait 30 s for another seat and
    // send nothing meanwhile, its next message then a frame and a link's way later: the
    // client waits for it.
    const u32 heard = ann->menu->TransferHeard;
    ASSERT_TRUE(Until([&] { return QorvanOS::Time() - heard >= 32000; }, 3000));
    EXPECT_TRUE(InMode(*ann, 18)) << Status(*ann);
    ASSERT_TRUE(Until([&] { return InMode(*ann, 14) && !Status(*ann).empty(); }, 3000));
    EXPECT_EQ(Status(*ann), "The host stopped sending the saved game.");
    EXPECT_GE(QorvanOS::Time() - heard, 40000u);
    EXPECT_LT(QorvanOS::Time() - heard, 41000u);
    EXPECT_EQ(ann->menu->Session, nullptr);
}

TEST_F(TransferClientTest, ASaveThatCannotBeWrittenSendsTheClientBackWithTheWholePath) {
    // The temporary file's name is taken by a folder: the client says which file it could
    // not create, its path whole however deep the storage folder.
    ASSERT_TRUE(std::filesystem::create_directory(ann->storage + "temp.sav.tmp"));
    SendSize();
    for (u16 i = 0; i < 4; i++)
        host.Send(Z_MAIN_MSG_TRANSFER_CHUNK, ChunkOf(save, i));
    ASSERT_TRUE(Until([&] { return InMode(*ann, 14) && !Status(*ann).empty(); }));
    EXPECT_EQ(Status(*ann), "temp.sav not written: cannot create " + ann->storage + "temp.sav.tmp");
    EXPECT_TRUE(TempSave(*ann).empty());
}

TEST_F(TransferClientTest, AHostThatEndsItsSessionSendsTheClientBack) {
    SendSize();
    host.Send(Z_MAIN_MSG_TRANSFER_CHUNK, ChunkOf(save, 0));
    ASSERT_TRUE(Until([&] { return Acks() == 2; }));
    tethra_context_select(host.context);
    host.net.Destruct();
    ASSERT_TRUE(Until([&] { return InMode(*ann, 14) && !Status(*ann).empty(); }));
    EXPECT_EQ(Status(*ann), Z_MAIN_WHY_LOST);
    EXPECT_TRUE(TempSave(*ann).empty());
}

TEST_F(LobbyTransferTest, AStartOfASavedGameWithoutItsTransferPlaysNoOldTempSave) {
    // Ann's folder still holds the save of an earlier transfer, a save that would play.
    const std::string folder = Folder("ann");
    const std::vector<u8> old = SaveMission(0, 20, folder, "temp.sav");
    ASSERT_FALSE(old.empty());
    RawPeer host;
    ASSERT_TRUE(host.Host("hana"));
    LobbyPlayer &ann = AddIn("ann");
    Join(ann, false);
    // The host starts its saved game 0 at once, with no transfer.
    host.Send(Z_MAIN_MSG_START, TableBytes(SavedGameTable(host.net.OwnId, OwnId(ann))));
    ASSERT_TRUE(Ended({&ann}, 400));
    ASSERT_EQ(ann.chosenGameMode, 2);
    StartRefused(ann, host);
    EXPECT_EQ(std::string(Z_MAIN_NOTICE), "No saved game came with this network game.");
    EXPECT_EQ(TempSave(ann), old) << "refused, not removed";
}

TEST_F(LobbyTransferTest, ALeaverAnswersEveryWaitAndTheSilentAreRemoved) {
    const std::vector<u8> save = SaveMission(90, 10, Folder("hana"), "gamem003.sav");
    const std::vector<LobbyPlayer *> lobby = LobbyOn(53, {"hana", "ann", "bob", "cai"});
    LobbyPlayer &host = *lobby[0], &ann = *lobby[1], &bob = *lobby[2], &cai = *lobby[3];
    Seat(ann, 1);
    Seat(bob, 2);
    Seat(cai, 3);
    const u32 bobId = OwnId(bob), caiId = OwnId(cai);
    // Cai says nothing from the start on; Bob's process goes in the middle of the chunks.
    cai.stalled = true;
    u32 killedAt = 0, nextChunkAt = 0;
    lobbyClock.onPause = [&] {
        RunOthers();
        Z_MAIN_DESKTOP *menu = host.menu;
        if (!killedAt && menu && menu->ChunksDone == 10) {
            killedAt = lobbyClock.now;
            Kill(bob);
        }
        if (killedAt && !nextChunkAt && menu && menu->ChunksDone == 11)
            nextChunkAt = lobbyClock.now;
    };
    const u32 before = lobbyClock.now;
    Command(host, Z_MAIN_CMD_START_GAME);
    ASSERT_TRUE(Ended({&host, &ann}));
    ASSERT_GT(killedAt, 0u);
    EXPECT_GE(killedAt - before, 30000u) << "Cai was waited for";
    ASSERT_GT(nextChunkAt, 0u);
    EXPECT_LT(nextChunkAt - killedAt, 5000u) << "Bob's going cost no wait";
    EXPECT_EQ(host.chosenGameMode, 2);
    EXPECT_EQ(ann.chosenGameMode, 2);
    EXPECT_EQ(TempSave(ann), TempSave(host));
    EXPECT_EQ(u32(ImageOf(TempSave(ann)).Player[3].Active), 1u) << "Cai's player was seated when it was sent";
    // Both departures reach both games.
    const std::vector<u32> gone =
        bobId < caiId ? std::vector<u32>{bobId, caiId} : std::vector<u32>{caiId, bobId};
    ASSERT_TRUE(Until([&] { return KeptDepartures(ann) == gone; }));
    EXPECT_EQ(KeptDepartures(host), gone);
}

// Real time, at most `ms`, until the client of the context has a message waiting. The
// loopback's threads deliver in real time, and a message a few ms of it late would reach
// the driven clock pauses late, as if it had been sent late.
bool MessageWaits(int context, int ms) {
    tethra_context_select(context);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!tethra_client_messages_waiting(0)) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        usleep(100);
    }
    return true;
}

// A message of the host's transfer that a seat answers, and which one it is: its type, and
// a chunk's index below it.
bool Asked(const RawPeer::Heard &h) {
    return h.kind == SYS_NET_MESSAGE_DATA &&
           (h.type == Z_MAIN_MSG_TRANSFER || h.type == Z_MAIN_MSG_TRANSFER_SIZE ||
            h.type == Z_MAIN_MSG_TRANSFER_CHUNK || h.type == Z_MAIN_MSG_TRANSFER_ALL_SENT);
}
u32 AskedKey(const RawPeer::Heard &h) {
    return h.type << 16 | (h.type == Z_MAIN_MSG_TRANSFER_CHUNK && h.payload.size() >= 2
                               ? QorvanEndian::GetWordLSB(h.payload.data())
                               : 0);
}

// The seat's answer to the message of `key`, sent as it stands (the host may have removed the
// seat a moment ago); the host reads it at its next look, as it would one that came over a
// link.
void Answer(RawPeer &peer, u8 seat, u32 key, int hostContext) {
    const std::vector<u8> bytes = NetPackageBytes(
        key >> 16 == Z_MAIN_MSG_TRANSFER ? Z_MAIN_MSG_TRANSFER_READY : Z_MAIN_MSG_TRANSFER_ACKNOWLEDGED, 0, 0,
        {seat});
    tethra_context_select(peer.context);
    if (peer.net.SendMessageToAll(bytes.data(), u32(bytes.size()), 0) == 1)
        MessageWaits(hostContext, 1000);
}

// Sly, a seated peer, answers each of the host's messages of the transfer (the
// announcement, the size, each chunk and the end) `delayMs` after he first heard it, or
// never. The kit's four-player save (1.2 MB, 301 chunks) goes to him and to the honest Ann.
// A seat answering within 500 ms is an honest one on a slow link and keeps its place
// however many chunks there are; one that answers 2 s late or worse, or goes silent, is
// removed within a minute, the silent one after 30 s; and whatever Sly does, the transfer
// ends within 4 minutes with Ann's save whole, and a message that waits for Sly goes again
// ever less often, not every 10 ms.
constexpr u32 SILENT = 0xFFFFFFFF;
struct SlowCase {
    const char *name;
    u32 delayMs;
    bool kept;
    u32 goneFrom, goneBy; // ms after the start: when a removed Sly goes
};
void PrintTo(const SlowCase &c, std::ostream *os) { *os << c.name; }

class SlowAnswerer : public LobbyTransferTest, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(SlowAnswerer, KeepsTheHonestSeatAndEndsTheTransferOfA12MBSaveInTime) {
    const SlowCase c = GetParam();
    const std::vector<u8> save = SaveMission(90, 10, Folder("hana"), "gamem003.sav");
    ASSERT_EQ(save.size(), 1203013u);
    const u32 chunks = Z_MAIN_TransferChunkCount(u32(save.size()));
    const std::vector<LobbyPlayer *> lobby = LobbyOn(53, {"hana", "ann"});
    LobbyPlayer &host = *lobby[0], &ann = *lobby[1];
    Seat(ann, 1);
    RawPeer sly;
    ASSERT_TRUE(sly.Join("sly"));
    const u32 slyId = sly.net.OwnId;
    sly.Send(Z_MAIN_MSG_SLOT_REQUEST, sly.SeatRequest(2));
    ASSERT_TRUE(Until([&] { return Table(host).GetPlayerFromID(slyId) == 2; }));
    ASSERT_TRUE(Until([&] { return Table(ann).GetPlayerFromID(slyId) == 2; }));

    std::map<u32, u32> dueAt;  // key: type << 16 | chunk index; 0 once answered
    std::map<u32, u32> copies; // of each, as heard
    size_t read = 0;
    bool sentAway = false;
    u32 goneAt = 0; // when the host removed Sly, to a pause
    lobbyClock.onPause = [&] {
        LobbyPlayer *was = active;
        RunOthers();
        Z_MAIN_DESKTOP *menu = host.menu;
        if (!goneAt && menu && (menu->GoneSeats & 4u))
            goneAt = lobbyClock.now;
        // Sly, with nothing left to answer, hears the host's next message as it goes.
        const bool idle =
            std::all_of(dueAt.begin(), dueAt.end(), [](const auto &d) { return d.second == 0; });
        if (idle && !goneAt && c.delayMs != SILENT && menu && menu->Mode == 18)
            MessageWaits(sly.context, 50);
        sly.Listen();
        for (; read < sly.heard.size(); read++) {
            const RawPeer::Heard &h = sly.heard[read];
            sentAway = sentAway || h.kind == SYS_NET_MESSAGE_DISCONNECTED;
            if (!Asked(h))
                continue;
            copies[AskedKey(h)]++;
            dueAt.emplace(AskedKey(h), c.delayMs == SILENT ? SILENT : lobbyClock.now + c.delayMs);
        }
        for (auto &d : dueAt) {
            if (d.second == 0 || d.second > lobbyClock.now || goneAt)
                continue;
            d.second = 0;
            Answer(sly, 2, d.first, host.context);
        }
        if (was)
            Activate(was);
    };
    const u32 before = lobbyClock.now;
    Command(host, Z_MAIN_CMD_START_GAME);
    ASSERT_TRUE(Ended({&host, &ann}));
    const u32 took = lobbyClock.now - before;
    EXPECT_LT(took, 240000u) << "the transfer took " << took << " ms";
    // Ann answered at once and keeps her seat, with the save whole.
    EXPECT_EQ(host.chosenGameMode, 2);
    EXPECT_EQ(ann.chosenGameMode, 2);
    EXPECT_EQ(TempSave(ann).size(), save.size());
    EXPECT_EQ(TempSave(ann), TempSave(host));
    u32 most = 0, chunksHeard = 0;
    for (const auto &h : copies) {
        most = std::max(most, h.second);
        chunksHeard += h.first >> 16 == Z_MAIN_MSG_TRANSFER_CHUNK;
    }
    EXPECT_LE(most, 40u) << "a message was sent again too often";
    if (c.kept) {
        EXPECT_EQ(goneAt, 0u) << "Sly was removed " << goneAt - before << " ms after the start";
        EXPECT_FALSE(sentAway);
        EXPECT_EQ(chunksHeard, chunks);
        EXPECT_EQ(copies.count(Z_MAIN_MSG_TRANSFER_ALL_SENT << 16), 1u) << "Sly heard the end";
    } else {
        ASSERT_GT(goneAt, 0u) << "Sly kept his seat";
        EXPECT_GE(goneAt - before, c.goneFrom);
        EXPECT_LE(goneAt - before, c.goneBy);
        EXPECT_TRUE(Until([&] { return sly.SentAway(); })) << "Sly was sent away";
        EXPECT_LT(chunksHeard, chunks);
    }
    printf("Sly answering %s: the transfer took %u ms of the clock, Sly %s, a message went at most %u "
           "times, Sly heard %u of %u chunks\n",
           c.name, took,
           goneAt ? ("removed after " + std::to_string(goneAt - before) + " ms").c_str() : "kept", most,
           chunksHeard, chunks);
}

INSTANTIATE_TEST_SUITE_P(
    Late, SlowAnswerer,
    ::testing::Values(SlowCase{"By250ms", 250, true, 0, 0}, SlowCase{"By400ms", 400, true, 0, 0},
                      SlowCase{"By500ms", 500, true, 0, 0},
                      // The latest answer that costs nothing: a hostile seat may do this.
                      SlowCase{"By550ms", 550, true, 0, 0},
                      // A little later every chunk: it pays, and goes near the transfer's end.
                      SlowCase{"By720ms", 720, false, 30000, 240000},
                      SlowCase{"By2000ms", 2000, false, 30000, 60000},
                      SlowCase{"By29900ms", 29900, false, 30000, 60000},
                      SlowCase{"Never", SILENT, false, 30000, 31000}),
    [](const ::testing::TestParamInfo<SlowCase> &info) { return std::string(info.param.name); });

// Ada and Sly, seated peers, answer each of the host's messages of the transfer (the
// announcement, the size, each chunk and the end) some ms after they first heard it; Sly
// answers only so many of them and then falls silent, or answers late. Each message goes to
// everybody once, and a seat whose answer is overdue is sent it again alone: a seat that
// answers within the allowance hears each message exactly once, however late another is.
// Over a library that loses nothing a copy only queues in front of the next message, where
// on a slow link it costs the seat the link's time. The late seat hears a copy only once
// its answer is overdue (0.6 s, 2.6 s for the announcement and the size, which a client
// answers after its pause of 2 s), then ever less often, at most 8 s apart; a silent seat
// still goes after 30 s, and one that answers 2 s late once its debt is 30 s.
struct CopyCase {
    const char *name;
    u32 adaMs, slyMs;
    u32 slyAnswers; // of the messages in the order he heard them; SILENT: all
    bool slyKept;
    u32 goneFrom, goneBy; // ms after Ada heard the message Sly left unanswered (or the start)
};
void PrintTo(const CopyCase &c, std::ostream *os) { *os << c.name; }

class TransferCopies : public LobbyTransferTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(TransferCopies, GoOnlyToASeatWhoseAnswerIsOverdue) {
    const CopyCase c = GetParam();
    SaveMission(0, 10, Folder("hana"), "gamem001.sav");
    LobbyPlayer &host = *LobbyOn(51, {"hana"})[0];
    RawPeer ada, sly;
    // A seated peer: what it heard when (by message: type << 16 | chunk index), the answers it
    // owes (0 once sent), and the messages in the order it first heard them.
    struct Seat {
        RawPeer &peer;
        u8 seat;
        u32 delayMs, answers;
        std::map<u32, std::vector<u32>> heardAt;
        std::map<u32, u32> dueAt;
        std::vector<u32> order;
        size_t read = 0;
    } seats[] = {{ada, 1, c.adaMs, SILENT, {}, {}, {}, 0}, {sly, 2, c.slyMs, c.slyAnswers, {}, {}, {}, 0}};
    for (Seat &s : seats) {
        ASSERT_TRUE(s.peer.Join(s.seat == 1 ? "ada" : "sly"));
        const u32 id = s.peer.net.OwnId;
        s.peer.Send(Z_MAIN_MSG_SLOT_REQUEST, s.peer.SeatRequest(s.seat));
        ASSERT_TRUE(Until([&] { return Table(host).GetPlayerFromID(id) == s.seat; }));
    }

    u32 goneAt = 0;
    lobbyClock.onPause = [&] {
        LobbyPlayer *was = active;
        RunOthers();
        Z_MAIN_DESKTOP *menu = host.menu;
        if (!goneAt && menu && (menu->GoneSeats & 4u))
            goneAt = lobbyClock.now;
        for (Seat &s : seats) {
            if (s.seat == 2 && goneAt)
                continue;
            // A seat that owes nothing while the host waits for it hears the new message at
            // this pause, as it would at once over a link (the other seat's answers may come
            // first).
            const bool idle =
                std::all_of(s.dueAt.begin(), s.dueAt.end(), [](const auto &d) { return d.second == 0; });
            for (int tries = 0; tries < 20; tries++) {
                s.peer.Listen();
                if (!idle || !menu || menu->Mode != 18 || menu->Acknowledged[s.seat] ||
                    std::any_of(s.peer.heard.begin() + s.read, s.peer.heard.end(), Asked) ||
                    !MessageWaits(s.peer.context, 50))
                    break;
            }
            for (; s.read < s.peer.heard.size(); s.read++) {
                const RawPeer::Heard &h = s.peer.heard[s.read];
                if (!Asked(h))
                    continue;
                const u32 key = AskedKey(h);
                s.heardAt[key].push_back(lobbyClock.now);
                if (s.dueAt.count(key))
                    continue;
                s.dueAt[key] = s.order.size() < s.answers ? lobbyClock.now + s.delayMs : SILENT;
                s.order.push_back(key);
            }
            for (auto &d : s.dueAt) {
                if (d.second == 0 || d.second > lobbyClock.now)
                    continue;
                d.second = 0;
                Answer(s.peer, s.seat, d.first, host.context);
            }
        }
        if (was)
            Activate(was);
    };
    Command(host, Z_MAIN_CMD_START_GAME);
    ASSERT_TRUE(Ended({&host}));
    EXPECT_EQ(host.chosenGameMode, 2);

    const Seat &a = seats[0], &y = seats[1];
    const u32 chunks = Z_MAIN_TransferChunkCount(u32(TempSave(host).size()));
    ASSERT_EQ(a.heardAt.size(), chunks + 3u) << "the announcement, the size, every chunk and the end";
    for (const auto &h : a.heardAt)
        EXPECT_EQ(h.second.size(), 1u) << "Ada heard message " << std::hex << h.first << " more than once";
    u32 copies = 0;
    for (const auto &h : y.heardAt) {
        const std::vector<u32> &at = h.second;
        copies += u32(at.size() - 1);
        // The first went to both at once (Ada heard it no later), a copy only once overdue.
        const auto ada = a.heardAt.find(h.first);
        ASSERT_NE(ada, a.heardAt.end()) << std::hex << h.first;
        EXPECT_LE(ada->second[0], at[0]) << std::hex << h.first;
        const u32 type = h.first >> 16;
        const u32 allowance = type == Z_MAIN_MSG_TRANSFER || type == Z_MAIN_MSG_TRANSFER_SIZE ? 2600 : 600;
        if (at.size() > 1) {
            EXPECT_GE(at[1] - ada->second[0], allowance - 50) << std::hex << h.first;
        }
        // A seat that owes an answer does not wait for the loopback's threads at a pause, so
        // he hears a copy a pause or more after it was sent: as many more as the threads
        // took real time, and on a busy machine a few ms of it are a few hundred of the
        // driven clock's.
        const u32 lag = 400;
        for (size_t i = 2; i < at.size(); i++) {
            EXPECT_GE(at[i] - at[i - 1] + lag, at[i - 1] - at[i - 2])
                << std::hex << h.first << ": ever less often";
            EXPECT_LE(at[i] - at[i - 1], 8000u + lag) << std::hex << h.first << ": at most 8 s apart";
        }
        EXPECT_LE(at.size(), 7u) << std::hex << h.first;
    }
    if (c.slyKept) {
        EXPECT_EQ(goneAt, 0u);
        EXPECT_EQ(y.heardAt, a.heardAt) << "Sly heard every message once, when Ada did";
        return;
    }
    EXPECT_GT(copies, 0u);
    ASSERT_GT(goneAt, 0u) << "Sly kept his seat";
    const u32 from =
        c.slyAnswers < y.order.size() ? a.heardAt.at(y.order[c.slyAnswers])[0] : a.heardAt.begin()->second[0];
    EXPECT_GE(goneAt - from, c.goneFrom);
    EXPECT_LE(goneAt - from, c.goneBy);
    printf("%s: %u chunks, Sly heard %u copies and was removed %u ms after %s\n", c.name, chunks, copies,
           goneAt - from, c.slyAnswers == SILENT ? "the start" : "the message he left unanswered");
}

INSTANTIATE_TEST_SUITE_P(
    Seats, TransferCopies,
    ::testing::Values(CopyCase{"BothWithinTheAllowance", 50, 300, SILENT, true, 0, 0},
                      CopyCase{"OneSilentFromTheStart", 0, 0, 0, false, 29900, 30100},
                      CopyCase{"OneSilentFromTheFourthChunk", 0, 0, 5, false, 29900, 30100},
                      CopyCase{"OneTwoSecondsLate", 0, 2000, SILENT, false, 30000, 60000}),
    [](const ::testing::TestParamInfo<CopyCase> &info) { return std::string(info.param.name); });

TEST_F(LobbyTransferTest, AHostilePeerChangesNoTableAndNoSave) {
    RawPeer mallory;
    const std::vector<u8> save = MalloryInASavedLobby(mallory);
    ASSERT_FALSE(HasFailure());
    LobbyPlayer &host = *players[0], &ann = *players[1];
    const u32 annId = OwnId(ann), malloryId = mallory.net.OwnId;
    auto u32le = [](u32 v) { return std::vector<u8>{u8(v), u8(v >> 8), u8(v >> 16), u8(v >> 24)}; };
    ASSERT_TRUE(Until([&] { return Table(ann).GetPlayerFromID(malloryId) == 2; }));

    TABLE forged = Table(host);
    forged.Player[1].UserId = malloryId;
    const std::vector<u8> annSeat = {u8(annId), u8(annId >> 8), u8(annId >> 16), u8(annId >> 24), 1, 0, 0, 0};
    const std::string asHost = "~h~a~n~a~: stop";
    // Every message a client may not send, or not so.
    const std::vector<std::pair<u32, std::vector<u8>>> barrage = {
        {Z_MAIN_MSG_TABLE, TableBytes(forged)},
        {Z_MAIN_MSG_START, TableBytes(forged)},
        {Z_MAIN_MSG_TRANSFER, TableBytes(forged)},
        {Z_MAIN_MSG_MAP, u32le(0xFFFFFFFF)},
        {Z_MAIN_MSG_WARE_OPTION, {9}},
        {Z_MAIN_MSG_HOST_CLOSED, {}},
        {Z_MAIN_MSG_SLOT_REQUEST, annSeat},
        {Z_MAIN_MSG_STARTED, {1}},
        {Z_MAIN_MSG_CHAT, std::vector<u8>(asHost.begin(), asHost.end() + 1)},
        {Z_MAIN_MSG_TRANSFER_SIZE, SizePayload(0, 0)},
        {Z_MAIN_MSG_TRANSFER_SIZE, SizePayload(0xFFFF, 0xFFFFFFFF)},
        {Z_MAIN_MSG_TRANSFER_SIZE, SizePayload(4, 12001)},
        {Z_MAIN_MSG_TRANSFER_CHUNK, Chunk(60000, 4000, std::vector<u8>(4000, 0xEE))},
        {Z_MAIN_MSG_TRANSFER_CHUNK, Chunk(0, 4000, std::vector<u8>(10, 0xEE))},
        {Z_MAIN_MSG_TRANSFER_CHUNK, Chunk(0, 4000, std::vector<u8>(4000, 0xEE))},
        {Z_MAIN_MSG_TRANSFER_CHUNK, Chunk(1, 4000, std::vector<u8>(4000, 0xEE))},
        {Z_MAIN_MSG_TRANSFER_ALL_SENT, {}},
        {Z_MAIN_MSG_TRANSFER_READY, {1}},
        {Z_MAIN_MSG_TRANSFER_ACKNOWLEDGED, {1}},
        {Z_MAIN_MSG_TRANSFER_ACKNOWLEDGED, {7}},
    };
    // Mallory answers for its own seat at every pause of the host, and throws one of the
    // barrage every time; for a while Ann stops and Mallory answers for her seat instead.
    // That is more than the library relays to Ann within its pace: it may send Mallory away.
    mallory.mustSend = false;
    u32 pauses = 0, stalledAt = 0, doneWhenStalled = 0, mostWhileStalled = 0;
    lobbyClock.onPause = [&] {
        LobbyPlayer *was = active;
        RunOthers();
        pauses++;
        mallory.Send(Z_MAIN_MSG_TRANSFER_READY, {2});
        mallory.Send(Z_MAIN_MSG_TRANSFER_ACKNOWLEDGED, {2});
        const auto &b = barrage[pauses % barrage.size()];
        mallory.Send(b.first, b.second);
        mallory.Send(b.first, b.second, 100000); // says more than it holds
        mallory.SendBytes({0, 0, 0});            // shorter than a header
        Z_MAIN_DESKTOP *menu = host.menu;
        if (!stalledAt && menu && menu->Mode == 18 && menu->ChunksDone == 20) {
            stalledAt = pauses;
            doneWhenStalled = menu->ChunksDone;
            ann.stalled = true;
        }
        if (stalledAt && ann.stalled) {
            mallory.Send(Z_MAIN_MSG_TRANSFER_ACKNOWLEDGED, {1});
            mallory.Send(Z_MAIN_MSG_TRANSFER_READY, {1});
            if (menu)
                mostWhileStalled = std::max<u32>(mostWhileStalled, menu->ChunksDone);
            if (pauses == stalledAt + 100)
                ann.stalled = false;
        }
        if (was)
            Activate(was);
    };
    Command(host, Z_MAIN_CMD_START_GAME);
    ASSERT_TRUE(Ended({&host, &ann}));
    ASSERT_GT(stalledAt, 0u);
    // Ann may have answered the chunk of that moment already; then the host waits at the next.
    EXPECT_LE(mostWhileStalled, doneWhenStalled + 1) << "the host waited for Ann's own answer";
    EXPECT_EQ(host.chosenGameMode, 2);
    EXPECT_EQ(ann.chosenGameMode, 2);
    const std::vector<u8> sent = TempSave(host);
    EXPECT_EQ(sent.size(), save.size());
    EXPECT_EQ(TempSave(ann), sent);
    EXPECT_EQ(TableBytes(ann.table), TableBytes(host.table));
    EXPECT_EQ(host.table.GetPlayerFromID(annId), 1);
    EXPECT_EQ(u32(host.table.Map), 51u);
}

// A seated peer that answers for its seat at every pause of the host floods the transfer
// once with its answers and forged chunks: its messages are dropped unread and the host
// sends it away; the save still reaches the honest seat whole, and both games start.
TEST_F(LobbyTransferTest, AFloodDuringTheTransferIsCutShort) {
    RawPeer mallory;
    const std::vector<u8> save = MalloryInASavedLobby(mallory);
    ASSERT_FALSE(HasFailure());
    LobbyPlayer &host = *players[0], &ann = *players[1];
    mallory.mustSend = false; // its flood waits for the library, which holds it
    bool flooded = false;
    lobbyClock.onPause = [&] {
        LobbyPlayer *was = active;
        RunOthers();
        // Its answers, while it is in the session (sent away, its sends fail).
        tethra_context_select(mallory.context);
        for (u32 type : {Z_MAIN_MSG_TRANSFER_READY, Z_MAIN_MSG_TRANSFER_ACKNOWLEDGED}) {
            const std::vector<u8> answer = NetPackageBytes(type, 0, 0, {2});
            mallory.net.SendMessageToAll(answer.data(), u32(answer.size()), 0);
        }
        if (!flooded && host.menu && host.menu->Mode == 18) {
            flooded = true;
            for (u32 i = 0; i < 3000; i++) {
                mallory.Send(Z_MAIN_MSG_TRANSFER_ACKNOWLEDGED, {2});
                mallory.Send(Z_MAIN_MSG_TRANSFER_CHUNK, Chunk(0, 4000, std::vector<u8>(4000, 0xEE)));
            }
        }
        if (was)
            Activate(was);
    };
    Command(host, Z_MAIN_CMD_START_GAME);
    ASSERT_TRUE(Ended({&host, &ann}));
    ASSERT_TRUE(flooded);
    EXPECT_EQ(host.chosenGameMode, 2);
    EXPECT_EQ(ann.chosenGameMode, 2);
    EXPECT_EQ(TempSave(host).size(), save.size());
    EXPECT_EQ(TempSave(ann), TempSave(host));
    EXPECT_TRUE(mallory.SentAway()) << "mallory was sent away";
}

} // namespace
