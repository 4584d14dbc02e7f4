// setup.cfg: the writer's exact bytes, loads of the game's own files and of damaged and
// hostile ones (each line on its own, numbers clamped, the name kept with its terminator),
// the atomic write, and the music flags that follow the music type.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>

#include "common/TestFiles.h"
#include "framework/QorvanFile.h"
#include "game/MAIN_GAME_SETTING_STRUCT.h"

namespace {

// The braces follow the field order that the round-trip test checks: palette 2, music type 0,
// sound 65520, MIDI 49140, CD 26208, the name, mouse speed 2, then autosave and scrolling off.
const MAIN_GAME_SETTING_STRUCT Defaults = {2, 0, 65520, 49140, 26208, "NoName", 2, 0, 0, 0};

class SettingsTest : public ::testing::Test {
  protected:
    std::string dir = TestTmpDir();
    std::string savedStorage;
    MAIN_GAME_SETTING_STRUCT s = Defaults;

    // The current storage path is saved, with null kept as an empty string, so that TearDown can
    // put it back after every Save and Load has used the temporary folder.
    void SetUp() override {
        const char *storage = QorvanFile::GetStoragePath();
        savedStorage = storage ? storage : "";
        QorvanFile::SetStoragePath((dir + "/").c_str());
    }
    void TearDown() override { QorvanFile::SetStoragePath(savedStorage.c_str()); }
    // The file is opened in binary mode so that CR, LF and NUL bytes reach the disk exactly as
    // given.
    void WriteFile(const std::string &text) {
        FILE *f = fopen((dir + "/setup.cfg").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
    std::string ReadFile() {
        const std::vector<u8> bytes = TestReadBytes(dir + "/setup.cfg");
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(SettingsTest, WritesExactlyTheGamesLines) {
    s.SoundVolume = 100;
    s.Autosave = 1;
    strcpy(s.PlayerName, "Anna Kell");
    ASSERT_EQ(s.Save(), 1u);
    // Each numeric line ends in a blank before CRLF, but the name line does not, and the lines
    // come in the game's own order rather than the struct's.
    EXPECT_EQ(ReadFile(),
              "!MOUSE_SPEED 2 \r\n!SOUND_VOLUME 100 \r\n!MIDI_VOLUME 49140 \r\n!CD_VOLUME 26208 \r\n"
              "!MUSIC_TYPE 0 \r\n!PALETTE 2 \r\n!AUTOSAVE 1 \r\n!SCROLLING 0 \r\n"
              "!PLAYER_NAME Anna Kell\r\n");
    // An empty name is not written, so the next start keeps the default.
    s.PlayerName[0] = 0;
    ASSERT_EQ(s.Save(), 1u);
    EXPECT_EQ(ReadFile().find("PLAYER_NAME"), std::string::npos);
    MAIN_GAME_SETTING_STRUCT back = Defaults;
    ASSERT_EQ(back.Load(), 1u);
    EXPECT_STREQ(back.PlayerName, "NoName");
    EXPECT_EQ(back.SoundVolume, 100u);
    // No temporary file is left beside it.
    struct stat st;
    EXPECT_NE(stat((dir + "/setup.cfg.tmp").c_str(), &st), 0);
}

TEST_F(SettingsTest, AFullRoundTripKeepsEverySetting) {
    // The name has exactly 24 characters, the most a load keeps, as the 30-character case below
    // shows.
    MAIN_GAME_SETTING_STRUCT a = {5, 2, 0, 65535, 1, "24 characters, exactly!!", 9, 1, 1, 0};
    ASSERT_EQ(strlen(a.PlayerName), 24u);
    ASSERT_EQ(a.Save(), 1u);
    MAIN_GAME_SETTING_STRUCT b = Defaults;
    ASSERT_EQ(b.Load(), 1u);
    EXPECT_EQ(b.Palette, 5);
    EXPECT_EQ(b.MusicType, 2);
    EXPECT_EQ(b.SoundVolume, 0u);
    EXPECT_EQ(b.MidiVolume, 65535u);
    EXPECT_EQ(b.CdVolume, 1u);
    EXPECT_STREQ(b.PlayerName, "24 characters, exactly!!");
    EXPECT_EQ(b.MouseSpeed, 9);
    EXPECT_EQ(b.Autosave, 1u);
    EXPECT_EQ(b.Scrolling, 1u);
}

// Each text is loaded on its own over Defaults. A lower-case label or a label with no value leaves
// its field alone. Leading blanks before a name are dropped and trailing ones are kept.
// Out-of-range numbers are clamped: 70000 becomes 65535, -5 becomes 0, palette 9 becomes 5 and
// music type 200 becomes 2.
TEST_F(SettingsTest, LoadsDamagedAndHostileFilesLineByLine) {
    struct Case {
        const char *name;
        std::string text;
        u32 sound, midi;
        u8 palette, music;
        const char *player;
    } cases[] = {
        {"the sound volume alone", "!SOUND_VOLUME 100 \r\n", 100, 49140, 2, 0, "NoName"},
        {"a label in lower case", "!sound_volume 100 \r\n", 65520, 49140, 2, 0, "NoName"},
        {"no final line end", "!MIDI_VOLUME 7 \r\n!SOUND_VOLUME 5", 5, 7, 2, 0, "NoName"},
        {"LF line ends", "!SOUND_VOLUME 5\n!PLAYER_NAME Bo\n", 5, 49140, 2, 0, "Bo"},
        {"a 30-character name", "!PLAYER_NAME 123456789012345678901234567890\r\n", 65520, 49140, 2, 0,
         "123456789012345678901234"},
        {"blanks inside the name", "!PLAYER_NAME  two  words \r\n", 65520, 49140, 2, 0, "two  words "},
        {"a name line without a name", "!PLAYER_NAME\r\n!SOUND_VOLUME 3 \r\n", 3, 49140, 2, 0, "NoName"},
        {"volumes out of range", "!SOUND_VOLUME 70000 \r\n!MIDI_VOLUME -5 \r\n", 65535, 0, 2, 0, "NoName"},
        {"a number past 32 bits", "!SOUND_VOLUME 99999999999999999999 \r\n", 65535, 49140, 2, 0, "NoName"},
        {"palette and music type out of range", "!PALETTE 9 \r\n!MUSIC_TYPE 200 \r\n", 65520, 49140, 5, 2,
         "NoName"},
        {"a value missing: the next line is not taken", "!SOUND_VOLUME \r\n!MIDI_VOLUME 4 \r\n", 65520, 4, 2,
         0, "NoName"},
        {"an unknown label and garbage", "junk\r\n!NOPE 1\r\n!!\r\n!MIDI_VOLUME x9 \r\n", 65520, 49140, 2, 0,
         "NoName"},
        {"a name with a '!' and a label after it", "!PLAYER_NAME Hi!SOUND_VOLUME 1\r\n", 65520, 49140, 2, 0,
         "Hi!SOUND_VOLUME 1"},
        {"NUL bytes inside", std::string("!SOUND_VOLUME 8 \r\n\0!MIDI_VOLUME 9\r\n", 34), 8, 9, 2, 0,
         "NoName"},
    };
    // The std::string built with an explicit length keeps the bytes after the embedded NUL, which
    // a plain C-string constructor would cut off.
    for (const Case &c : cases) {
        WriteFile(c.text);
        MAIN_GAME_SETTING_STRUCT r = Defaults;
        EXPECT_EQ(r.Load(), 1u) << c.name;
        EXPECT_EQ(r.SoundVolume, c.sound) << c.name;
        EXPECT_EQ(r.MidiVolume, c.midi) << c.name;
        EXPECT_EQ(r.Palette, c.palette) << c.name;
        EXPECT_EQ(r.MusicType, c.music) << c.name;
        EXPECT_STREQ(r.PlayerName, c.player) << c.name;
        // No case writes a CD volume, so a changed value here would mean a line spilled into the
        // wrong field.
        EXPECT_EQ(r.CdVolume, 26208u) << c.name;
    }
}

// A missing file, an empty file and one past 100 KB each return 0. The long run of '!' also hides
// the sound line, so every field must still equal Defaults.
TEST_F(SettingsTest, AMissingEmptyOrHugeFileChangesNothing) {
    MAIN_GAME_SETTING_STRUCT r = Defaults;
    EXPECT_EQ(r.Load(), 0u);
    WriteFile("");
    EXPECT_EQ(r.Load(), 0u);
    WriteFile(std::string(100 * 1024, '!') + "SOUND_VOLUME 1\r\n");
    EXPECT_EQ(r.Load(), 0u);
    EXPECT_EQ(r.SoundVolume, Defaults.SoundVolume);
    EXPECT_EQ(r.MidiVolume, Defaults.MidiVolume);
    EXPECT_EQ(r.Palette, Defaults.Palette);
    EXPECT_EQ(r.MouseSpeed, Defaults.MouseSpeed);
    EXPECT_STREQ(r.PlayerName, Defaults.PlayerName);
}

TEST_F(SettingsTest, AFailedWriteKeepsTheOldFile) {
    // A directory at the temporary path makes Save fail before setup.cfg is replaced, so the old
    // bytes must survive.
    WriteFile("!SOUND_VOLUME 1 \r\n");
    // The temporary file cannot be made: a folder stands in its place.
    ASSERT_EQ(mkdir((dir + "/setup.cfg.tmp").c_str(), 0700), 0);
    EXPECT_EQ(s.Save(), 0u);
    EXPECT_EQ(ReadFile(), "!SOUND_VOLUME 1 \r\n");
}

TEST_F(SettingsTest, MusicFollowsTheMusicType) {
    struct Case {
        u8 type;
        s32 playing;
        u16 track;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 1, 1}};
    for (const Case &c : cases) {
        MAIN_GAME_SETTING_STRUCT m = Defaults;
        m.MusicType = c.type;
        // OGGPlaying is global, so it is reset each round to keep one case's state from passing
        // the next.
        OGGPlaying = 0;
        m.InitMusic();
        m.RestartOGGMusic();
        EXPECT_EQ(OGGPlaying, c.playing) << int(c.type);
        EXPECT_EQ(m.MusicTrack, c.track) << int(c.type);
        // DestructMusic must always bring the track back to 0, whichever type started it.
        m.DestructMusic();
        EXPECT_EQ(m.MusicTrack, 0) << int(c.type);
    }
    // Type 2 steps through the tracks with WorkOnMusic, and seven steps from the default start are
    // expected to wrap back to track 0.
    OGGPlaying = 0;
    MAIN_GAME_SETTING_STRUCT m = Defaults;
    m.MusicType = 2;
    for (u32 i = 0; i < 7; i++)
        m.WorkOnMusic();
    EXPECT_EQ(m.MusicTrack, 0) << "six tracks, then the first again";
}

} // namespace
