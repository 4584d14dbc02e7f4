// Languages and archives: the language chosen by the speech archives installed, the index of
// an archive written by the data kit read back, lookups that fold the caller's name, and
// archives whose index does not hold together or names a member outside its folder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/TestFiles.h"
#include "common/TestTmp.h"
#include "framework/QorvanFile.h"
#include "framework/QorvanMemory.h"
#include "game/GT_TEXT_IDS.h"
#include "game/GlobalPrefs.h"
#include "tools/mkdata/MkArchive.h"
#include "tools/mkdata/MkData.h"

namespace {

// Writes most significant byte first: 0x00000104 gives 00 00 01 04.
void PutBE(std::vector<u8> &out, u32 v) {
    for (int i = 3; i >= 0; i--)
        out.push_back(static_cast<u8>(v >> (8 * i)));
}

// An archive written byte by byte, for names the kit's writer would fold.
std::vector<u8> RawArchive(const std::vector<std::pair<std::string, std::string>> &members) {
    // Layout: a 4-byte count; then per member its size, its offset from the data start and its
    // zero-terminated name; then all contents in order. Offsets are running sums of sizes, so two
    // 4-byte members sit at 0 and 4.
    std::vector<u8> out;
    PutBE(out, static_cast<u32>(members.size()));
    u32 offset = 0;
    for (const auto &m : members) {
        PutBE(out, static_cast<u32>(m.second.size()));
        PutBE(out, offset);
        out.insert(out.end(), m.first.begin(), m.first.end());
        out.push_back(0);
        offset += static_cast<u32>(m.second.size());
    }
    for (const auto &m : members)
        out.insert(out.end(), m.second.begin(), m.second.end());
    return out;
}

class ArchiveTest : public ::testing::Test {
  protected:
    // A temporary folder becomes the content path, so SetLanguage and the lookups see only what
    // the test writes.
    std::string dir = TestTmpDir();
    std::string savedContent;

    // The old path is restored in TearDown, and TarvolkPrefs is zeroed on both sides, so no test
    // sees another's language or index.
    void SetUp() override {
        const char *content = QorvanFile::GetContentPath();
        savedContent = content ? content : "";
        QorvanFile::SetContentPath((dir + "/").c_str());
        // Write does not make folders, so data/sfx must exist before the speech archives are
        // written.
        ASSERT_TRUE(MkData_MakeFolders((dir + "/data/sfx").c_str()));
        memset(&TarvolkPrefs, 0, sizeof TarvolkPrefs);
    }
    void TearDown() override {
        QorvanFile::SetContentPath(savedContent.c_str());
        memset(&TarvolkPrefs, 0, sizeof TarvolkPrefs);
    }
    void Write(const std::string &name, const std::vector<u8> &bytes) {
        FILE *f = fopen((dir + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr) << name;
        // An empty vector is not passed to fwrite.
        if (!bytes.empty())
            fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    std::vector<u8> Bytes(const std::string &text) { return std::vector<u8>(text.begin(), text.end()); }
    // The member as text; "" when the lookup found nothing.
    std::string Mission(const char *name) {
        // Copied into a writable buffer because TarvolkLoadMission rewrites the name in place.
        char buffer[256];
        snprintf(buffer, sizeof buffer, "%s", name);
        u8 *block = TarvolkLoadMission(buffer);
        if (!block)
            return "";
        std::string text(reinterpret_cast<char *>(block), QorvanMemory::MemorySize(block));
        // The byte just past MemorySize is expected to be 0.
        EXPECT_EQ(block[QorvanMemory::MemorySize(block)], 0); // readable as a string
        QorvanMemory::FreeMemory(block);
        return text;
    }
};

TEST_F(ArchiveTest, TheLastOtherSpeechArchiveInstalledChoosesTheLanguage) {
    struct Case {
        std::vector<const char *> installed;
        u8 language;
        const char *code, *missions, *font, *gui;
        u32 textBase;
    };
    // No archives gives English (0) with text base 283, and German alone gives 1. With all three
    // the last of German, French, Spanish wins: Spanish (3), with the English missions archive but
    // its own font and resource folders.
    const Case cases[] = {
        {{}, 0, "eng", "data/missions-eng.dat", "data/gfx/fonts/briefing.fnt", "data/gfx/res/guih.rx", 283},
        {{"ger"},
         1,
         "ger",
         "data/missions-ger.dat",
         "data/gfx/fonts.ger/briefing.fnt",
         "data/gfx/res.ger/guih.rx",
         281},
        // All three: Spanish, with the English missions.
        {{"ger", "fre", "spa"},
         3,
         "spa",
         "data/missions-eng.dat",
         "data/gfx/fonts.spa/briefing.fnt",
         "data/gfx/res.spa/guih.rx",
         281},
    };
    for (const Case &c : cases) {
        // The installed archives are empty, so the choice rests on which files exist; leftovers
        // from the previous case are removed first.
        for (const char *code : {"ger", "fre", "spa"})
            remove((dir + "/data/sfx/speech-" + code + ".wav").c_str());
        for (const char *code : c.installed)
            Write(std::string("data/sfx/speech-") + code + ".wav", RawArchive({}));
        memset(&TarvolkPrefs, 0, sizeof TarvolkPrefs);
        TarvolkPrefs.HighResolution = 1;
        TarvolkPrefs.SetLanguage();
        EXPECT_EQ(TarvolkPrefs.Language, c.language) << c.code;
        EXPECT_STREQ(TarvolkPrefs.Code, c.code);
        EXPECT_EQ(std::string(TarvolkPrefs.SpeechPath), std::string("data/sfx/speech-") + c.code + ".wav");
        EXPECT_STREQ(TarvolkPrefs.MissionsPath, c.missions);
        EXPECT_STREQ(TarvolkPrefs.Font[TARVOLK_FONT_BRIEFING], c.font);
        EXPECT_STREQ(TarvolkPrefs.GuiResource, c.gui);
        EXPECT_EQ(GT_MESSAGE_SET_ALLIANCE, c.textBase);
        EXPECT_EQ(GT_PAUSE, c.textBase + 21);
    }
    // HighResolution 0 fills GuiMainResource, still from the Spanish folder left by the last case.
    TarvolkPrefs.HighResolution = 0;
    TarvolkPrefs.SetLanguage();
    EXPECT_STREQ(TarvolkPrefs.GuiMainResource, "data/gfx/res.spa/guimain.rx");
}

TEST_F(ArchiveTest, TheKitsArchiveReadsBackAndLookupsFoldTheCallersName) {
    const std::vector<MkArchiveMember> members = {
        {"data/mission/mission0.dat", Bytes("!SET_MAX_PLAYER 2")},
        {"Data/Mission/Mission0.map", Bytes("map bytes")},
        {"empty.dat", {}},
        {"units00.wav", Bytes("RIFF")},
    };
    // The kit folds names on the way in: lower case with '\' separators, as entries 0 and 1 show.
    Write("data/missions-eng.dat", MkArchive_Encode(members));
    Write("data/sfx/speech-eng.wav", MkArchive_Encode({{"militia/select0.wav", Bytes("speech")}}));
    TarvolkPrefs.SetLanguage();
    ASSERT_STREQ(TarvolkPrefs.ArchiveError(), "");
    ASSERT_EQ(TarvolkPrefs.MissionsCount, 4u);
    EXPECT_STREQ(TarvolkPrefs.MissionsIndex[0].Name, "data\\mission\\mission0.dat");
    EXPECT_STREQ(TarvolkPrefs.MissionsIndex[1].Name, "data\\mission\\mission0.map");
    // 4 for the count plus, per member, 8 bytes of size and offset, the name and its zero: 4 + 34
    // + 34 + 18 + 20 = 110.
    u32 indexBytes = 4;
    for (const MkArchiveMember &m : members)
        indexBytes += 8 + static_cast<u32>(m.name.size()) + 1;
    EXPECT_EQ(TarvolkPrefs.MissionsDataStart, indexBytes);
    // Member 1 follows the 17 bytes of "!SET_MAX_PLAYER 2", and its 9 bytes are "map bytes".
    EXPECT_EQ(TarvolkPrefs.MissionsIndex[1].Offset, 17u);
    EXPECT_EQ(TarvolkPrefs.MissionsIndex[1].Size, 9u);

    // Capitals and '/' find the member; the caller's string holds the stored form after.
    char name[64] = "DATA/Mission/MISSION0.MAP";
    u8 *block = TarvolkLoadMission(name);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(block), QorvanMemory::MemorySize(block)), "map bytes");
    QorvanMemory::FreeMemory(block);
    EXPECT_STREQ(name, "data\\mission\\mission0.map");
    EXPECT_EQ(Mission("data/mission/mission0.dat"), "!SET_MAX_PLAYER 2");
    EXPECT_EQ(Mission("data/mission/mission1.dat"), "");
    // The speech archive is read by the same rules; a name of the other archive is not there.
    char speech[64] = "Militia/Select0.wav";
    block = TarvolkLoadSpeech(speech);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(QorvanMemory::MemorySize(block), 6u);
    QorvanMemory::FreeMemory(block);
    char wrong[64] = "units00.wav";
    // "units00.wav" is a member of the missions archive only.
    EXPECT_EQ(TarvolkLoadSpeech(wrong), nullptr);

    char open[64] = "data/mission/MISSION0.map";
    // The handle starts at the member, so its first three bytes read "map".
    void *file = TarvolkOpenMission(open);
    ASSERT_NE(file, nullptr);
    char head[4] = {};
    EXPECT_EQ(QorvanFile::FileRead(file, head, 3), 3);
    EXPECT_EQ(std::string(head), "map");
    QorvanFile::FileClose(file);
    char exists[64] = "EMPTY.DAT", absent[64] = "nothing.dat";
    // The empty member still counts as existing.
    EXPECT_EQ(TarvolkMissionExists(exists), 1u);
    EXPECT_EQ(TarvolkMissionExists(absent), 0u);
    // The world's own ways in leave the caller's name alone.
    u32 size = 0;
    const char *constant = "data/mission/mission0.dat";
    // Takes a const name and reports the member's 17 bytes through size.
    block = TarvolkLoadMissionScript(constant, size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 17u);
    QorvanMemory::FreeMemory(block);
    file = TarvolkOpenMapFile("data\\mission\\mission0.map");
    ASSERT_NE(file, nullptr);
    QorvanFile::FileClose(file);

    // An archive with no members: its data starts right after the count.
    Write("data/missions-eng.dat", RawArchive({}));
    // Rereads only the indexes. With no members, the data starts right after the count.
    EXPECT_TRUE(TarvolkPrefs.TarvolkLoadArchiveIndexes());
    EXPECT_EQ(TarvolkPrefs.MissionsCount, 0u);
    EXPECT_EQ(TarvolkPrefs.MissionsDataStart, 4u);
    // Without the missions archive every lookup finds nothing.
    remove((dir + "/data/missions-eng.dat").c_str());
    // A missing archive fails the load, records an error and leaves no member to find.
    EXPECT_FALSE(TarvolkPrefs.TarvolkLoadArchiveIndexes());
    EXPECT_NE(std::string(TarvolkPrefs.ArchiveError()).find("cannot be opened"), std::string::npos);
    EXPECT_EQ(Mission("data/mission/mission0.dat"), "");
}

TEST_F(ArchiveTest, AnIndexThatDoesNotHoldTogetherIsRefusedWhole) {
    // Keeps the count, the first member's size and offset, and 3 of the 5 bytes of "a.dat".
    std::vector<u8> cut = RawArchive({{"a.dat", "1234"}, {"b.dat", "5678"}});
    cut.resize(4 + 8 + 3); // inside the first name
    std::vector<u8> beyond = RawArchive({{"a.dat", "1234"}});
    // Bytes 4 to 7 hold the first size, so its low byte turns 4 into 200 while only 4 content
    // bytes follow.
    beyond[7] = 200; // its size now reaches past the file
    std::vector<u8> many;
    // Only a count of 101, with no entries after it.
    PutBE(many, 101); // more members than the index takes
    std::vector<u8> longName = RawArchive({{std::string(300, 'x'), "1"}});
    struct Case {
        const char *what;
        std::vector<u8> bytes;
    };
    // Names that climb out with "..", start at the root or carry a drive must be refused. {0, 0}
    // is too short to hold the count.
    const Case cases[] = {
        {"leaves its folder", RawArchive({{"a.dat", "1"}, {"..\\..\\passwd", "2"}})},
        {"leaves its folder", RawArchive({{"data\\..\\..\\x.map", "2"}})},
        {"leaves its folder", RawArchive({{"\\etc\\passwd", "2"}})},
        {"leaves its folder", RawArchive({{"c:\\x.dat", "2"}})},
        {"a member has no name", RawArchive({{"", "2"}})},
        {"cut short", cut},
        {"outside the file", beyond},
        {"more members", many},
        {"too long", longName},
        {"no member count", {0, 0}},
    };
    for (const Case &c : cases) {
        Write("data/missions-eng.dat", c.bytes);
        // Zeroed per case, so no index from the case before can answer the lookup.
        memset(&TarvolkPrefs, 0, sizeof TarvolkPrefs);
        TarvolkPrefs.SetLanguage();
        EXPECT_EQ(TarvolkPrefs.MissionsCount, 0u) << c.what;
        EXPECT_NE(std::string(TarvolkPrefs.ArchiveError()).find(c.what), std::string::npos)
            << TarvolkPrefs.ArchiveError();
        // Even where a.dat is itself well formed, the whole index is refused, so it cannot be
        // loaded.
        EXPECT_EQ(Mission("a.dat"), "") << c.what;
    }
    // A name that is only like "..": a member like any other.
    Write("data/missions-eng.dat", RawArchive({{"..a\\b..\\c.dat", "ok"}}));
    EXPECT_TRUE(TarvolkPrefs.TarvolkLoadArchiveIndexes());
    EXPECT_EQ(Mission("..a/b../c.dat"), "ok");
}

} // namespace
