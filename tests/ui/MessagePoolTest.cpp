// The message pool: fifty messages in order of arrival, and its section of the save game
// on the screen of kit mission 0, written and read back byte for byte and refused whole
// when it is damaged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "GameScreen.h"
#include "common/TestFiles.h"
#include "common/TestTmp.h"
#include "framework/QorvanFile.h"
#include "framework/QorvanOS.h"
#include "ui/G_MESSAGE_POOL.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_WORLD_CHECK.h"

// While set, every allocation of this thread through operator new fails, as it does when
// memory runs out. It stands in front of the library's operator new for the whole test
// program, and passes every other allocation on to it.
thread_local bool FailAllocations = false;

void *operator new(std::size_t size) {
    if (FailAllocations)
        throw std::bad_alloc();
    static void *(*const next)(std::size_t) =
        reinterpret_cast<void *(*)(std::size_t)>(dlsym(RTLD_NEXT, "_Znwm"));
    if (!next)
        abort();
    return next(size);
}

namespace {

// Allocations fail while it lives.
struct OutOfMemory {
    OutOfMemory() { FailAllocations = true; }
    ~OutOfMemory() { FailAllocations = false; }
};

TEST(MessagePool, AMessageWhoseTextCannotBeKeptIsLostAndItsRecordGivenBack) {
    G_MESSAGE_POOL pool;
    pool.Construct(G_MESSAGE_POOL::CAPACITY);
    ASSERT_EQ(pool.AddMessage("the first message of the game", 1), 0u);
    u16 lost = 0;
    {
        const OutOfMemory out;
        lost = pool.AddMessage("a text too long to be kept inside its string", 2, 4, 5);
    }
    EXPECT_EQ(lost, G_MESSAGE_POOL::NONE);
    EXPECT_EQ(pool.Pool.Used, 1u);
    EXPECT_EQ(pool.GetText(1), nullptr);
    EXPECT_EQ(pool.NextSerial, 1u) << "the lost message took no serial";
    EXPECT_TRUE(pool.Pool.CheckIntegrity());
    EXPECT_EQ(pool.AddMessage("the message after it, in its record", 0), 1u);
    EXPECT_EQ(u32{pool.GetPtr(1)->Serial}, 1u);
}

TEST(MessagePool, FiftyMessagesTheFiftyFirstDroppedAndANewOneCountsOn) {
    G_MESSAGE_POOL pool;
    pool.Construct(G_MESSAGE_POOL::CAPACITY);
    for (u32 i = 0; i < 50; i++)
        ASSERT_EQ(pool.AddMessage(("m" + std::to_string(i)).c_str(), 1, static_cast<u8>(i), 3), i);
    EXPECT_EQ(pool.AddMessage("one too many", 0), G_MESSAGE_POOL::NONE);
    EXPECT_EQ(pool.GetText(49), std::string("m49"));

    pool.RemoveMessage(7);
    EXPECT_EQ(pool.GetText(7), nullptr);
    pool.RemoveMessage(7); // twice changes nothing
    EXPECT_EQ(pool.AddMessage(nullptr, 4), 7u) << "the freed slot";
    const G_MESSAGE m = *pool.GetPtr(7); // a copy: the packed fields are read in place by value
    EXPECT_EQ(u32{m.Serial}, 50u) << "the dropped message took no serial";
    EXPECT_EQ(m.Kind, 4);
    EXPECT_EQ(m.X, 0xFF);
    EXPECT_EQ(m.Y, 0xFF);
    EXPECT_EQ(pool.GetText(7), std::string(""));
    EXPECT_TRUE(pool.Pool.CheckIntegrity());

    // A text longer than a save game carries is cut.
    pool.RemoveMessage(9);
    ASSERT_EQ(pool.AddMessage(std::string(1500, 'a').c_str(), 0), 9u);
    EXPECT_EQ(strlen(pool.GetText(9)), G_MESSAGE_POOL::MAX_TEXT);
}

TEST(MessagePool, AReceivedLineKnowsItsSenderWhileTheGameRuns) {
    typedef G_MESSAGE_POOL P;
    P pool;
    pool.Construct(P::CAPACITY);
    const u16 line = pool.AddChatMessage("Brun: hi", 1);
    ASSERT_NE(line, P::NONE);
    EXPECT_EQ(pool.GetPtr(line)->Kind, P::KIND_RECEIVED);
    EXPECT_EQ(pool.GetSender(line), 1);
    EXPECT_EQ(pool.GetSender(pool.AddMessage("a goal", P::KIND_GOAL)), P::NO_SENDER);
    EXPECT_EQ(pool.GetSender(pool.AddChatMessage("from nowhere", 6)), P::NO_SENDER) << "no such slot";
    EXPECT_EQ(pool.GetSender(P::NONE), P::NO_SENDER);
    // A removed line's slot forgets it.
    pool.RemoveMessage(line);
    EXPECT_EQ(pool.GetSender(line), P::NO_SENDER);
    EXPECT_EQ(pool.AddMessage("reuses the slot", P::KIND_RECEIVED), line);
    EXPECT_EQ(pool.GetSender(line), P::NO_SENDER);
    // A save game does not carry senders: the lines of a loaded game have none.
    const u16 other = pool.AddChatMessage("Cato: go", 2);
    L_MESSAGE_SECTION section;
    ASSERT_EQ(pool.SaveToSection(section), 1u);
    pool.LoadFromSection(section);
    EXPECT_STREQ(pool.GetText(other), "Cato: go");
    EXPECT_EQ(pool.GetSender(other), P::NO_SENDER);
}

class MessageSave : public ::testing::Test {
  protected:
    GameScreen s;
    std::string dir;
    std::string savedStorage;
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(s.Start(0, false, why)) << why;
        dir = TestTmpDir();
        const char *before = QorvanFile::GetStoragePath();
        savedStorage = before ? before : "";
        QorvanFile::SetStoragePath((dir + "/").c_str());
    }
    void TearDown() override { QorvanFile::SetStoragePath(savedStorage.c_str()); }
    // The pool as text: "slot serial kind x,y text" per message.
    static std::string Pool() {
        std::string out;
        for (u16 i = 0; i < G_MESSAGE_POOL::CAPACITY; i++)
            if (lpMESSAGEPOOL->IsMessage(i)) {
                const G_MESSAGE *m = lpMESSAGEPOOL->GetPtr(i);
                out += std::to_string(i) + " " + std::to_string(m->Serial) + " " + std::to_string(m->Kind) +
                       " " + std::to_string(m->X) + "," + std::to_string(m->Y) + " " +
                       lpMESSAGEPOOL->GetText(i) + "\n";
            }
        return out + "next " + std::to_string(lpMESSAGEPOOL->NextSerial);
    }
};

TEST_F(MessageSave, SavedLoadedAndSavedAgainByteForByteWithPerCentSigns) {
    lpMESSAGEPOOL->AddMessage("The storehouse is full: 100% of %s %d %n", 1, 28, 38);
    lpMESSAGEPOOL->AddMessage("", 0);
    lpMESSAGEPOOL->AddMessage("gone", 2, 30, 40);
    lpMESSAGEPOOL->AddMessage(std::string(1200, '%').c_str(), 4);
    lpMESSAGEPOOL->RemoveMessage(2); // a hole in the middle keeps its place
    const std::string pool = Pool();
    // The frame's timers as a load sets them, so that only the messages could differ.
    GLOBAL_GAME_DATA_STRUCT &g = GLOBAL_GAME_DATA;
    g.FrameTime = g.SpriteTimer = g.LogicTimer = g.MapTimer = QorvanOS::Time();
    ASSERT_TRUE(GLOBAL_GAME_DATA.SaveGameFile("first.sav")) << GLOBAL_GAME_DATA_STRUCT::SaveGameError();

    // Into a game with other messages: the loaded ones replace them.
    lpMESSAGEPOOL->AddMessage("not saved", 0);
    ASSERT_TRUE(GLOBAL_GAME_DATA.LoadGameFile("first.sav")) << GLOBAL_GAME_DATA_STRUCT::SaveGameError();
    EXPECT_EQ(Pool(), pool);
    ASSERT_TRUE(GLOBAL_GAME_DATA.SaveGameFile("second.sav"));
    EXPECT_TRUE(TestReadBytes(dir + "/first.sav") == TestReadBytes(dir + "/second.sav"));
    EXPECT_EQ(lpMESSAGEPOOL->AddMessage("next", 0), 2u);
    const u32 serial = lpMESSAGEPOOL->GetPtr(2)->Serial;
    EXPECT_EQ(serial, 4u) << "serials count on across the save";
}

TEST_F(MessageSave, DamagedSectionsAreRefusedAndTheGameGoesOnUnchanged) {
    lpMESSAGEPOOL->AddMessage("first", 1, 28, 38);
    lpMESSAGEPOOL->AddMessage(std::string(999, 'x').c_str(), 2, 30, 40);
    ASSERT_TRUE(GLOBAL_GAME_DATA.SaveGameFile("good.sav"));
    const std::vector<u8> good = TestReadBytes(dir + "/good.sav");
    // The section: the next serial, then the pool image (capacity 50, used 2, next free 2,
    // highest used 1, record size 11).
    const u32 image[5] = {50, 2, 2, 1, 11};
    size_t at = 0;
    for (size_t i = 4; i + 20 <= good.size() && !at; i++)
        if (!memcmp(good.data() + i, image, sizeof image))
            at = i;
    ASSERT_NE(at, 0u);
    const size_t records = at + 20, texts = records + 50 * 11;
    ASSERT_EQ(good[texts + 5], 0) << "the first text and its zero";

    lpMESSAGEPOOL->AddMessage("after the save", 0);
    const std::string pool = Pool(), hash = L_WORLD_Hash();
    struct Damage {
        const char *name;
        size_t offset;
        u8 value;
    } damages[] = {
        {"capacity 49", at, 49},
        {"record size 12", at + 16, 12},
        {"one more in use than marked", at + 4, 3},
        {"a kind above 5", records + 11 + 4, 6},
        {"a record marked in use beyond the highest used", records + 2 * 11 + 5, 1},
        {"a record in use marked free", records + 11 + 5, 0},
        {"a text without its zero within 1,000 bytes", texts + 6 + 999, 'x'},
        {"a place off the map", records + 9, 200},
    };
    for (const Damage &d : damages) {
        std::vector<u8> bytes = good;
        ASSERT_LT(d.offset, bytes.size()) << d.name;
        bytes[d.offset] = d.value;
        for (u32 b = 6; d.offset == records + 11 + 5 && b < 9; b++)
            bytes[records + 11 + b] = 0; // the whole text slot
        std::ofstream(dir + "/bad.sav", std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        EXPECT_FALSE(GLOBAL_GAME_DATA.LoadGameFile("bad.sav")) << d.name;
        EXPECT_EQ(Pool(), pool) << d.name;
        EXPECT_EQ(L_WORLD_Hash(), hash) << d.name;
    }
    // The file itself loads.
    EXPECT_TRUE(GLOBAL_GAME_DATA.LoadGameFile("good.sav"));
    std::string fault;
    EXPECT_TRUE(L_WORLD_CheckIntegrity(&fault)) << fault;
}

} // namespace
