// The sound pool over a fake audio back-end: the volume and hearing-range arithmetic, the
// speech names, the limits on sounds playing, the bank's round trip and its refusals, and
// the library object of the bank tools.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "common/TestFiles.h"
#include "common/TestTmp.h"
#include "display/SYS_SOUND_LIBRARY_OBJECT.h"
#include "display/X_SOUND_POOL.h"
#include "framework/AudioTestSupport.h"
#include "framework/QorvanApp.h"
#include "framework/QorvanFile.h"

namespace {

u32 settingsVolume = 0;
u8 language = 0;
std::vector<std::string> speechAsked;
std::set<std::string> speechMissing;

std::vector<u8> Tone(u32 samples = 2205) {
    std::vector<s16> v(samples);
    for (u32 i = 0; i < samples; i++)
        v[i] = static_cast<s16>((i % 50) * 400 - 10000);
    return PcmWav(16, 22050, 1, Samples16(v));
}

u8 *LoadSpeech(char *name) {
    speechAsked.push_back(name);
    if (speechMissing.count(name))
        return nullptr;
    return Block(Tone());
}

// The SOUND_VOLUME of the settings that gives step v (0..20).
u32 Slider(u32 v) { return v * 819 * 4; }

class SoundPool : public AudioFixture {
  protected:
    std::string dir = TestTmpDir();
    X_SOUND_POOL pool;

    void SetUp() override {
        AudioFixture::SetUp();
        settingsVolume = Slider(20);
        language = 0;
        speechAsked.clear();
        speechMissing.clear();
        X_SOUND_POOL::SettingsVolume = [] { return settingsVolume; };
        X_SOUND_POOL::Language = [] { return language; };
        X_SOUND_POOL::LoadSpeech = LoadSpeech;
        pool.HearingRange = 40;
    }
    void TearDown() override {
        pool.StopAllBuffers();
        X_SOUND_POOL::SettingsVolume = nullptr;
        X_SOUND_POOL::Language = nullptr;
        X_SOUND_POOL::LoadSpeech = nullptr;
        AudioFixture::TearDown();
        if (!HasFailure())
            (void)!system(("rm -rf '" + dir + "'").c_str());
    }
    std::string WriteWave(const std::string &name, u32 samples = 2205) {
        const std::string path = dir + "/" + name;
        const std::vector<u8> bytes = Tone(samples);
        FILE *f = fopen(path.c_str(), "wb");
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        return path;
    }
    // A bank of the given objects: volume, spread flag, spread, wave id.
    void MakeBank(std::initializer_list<std::array<u32, 4>> objects) {
        pool.Construct(8, 4);
        pool.HearingRange = 40;
        for (const auto &o : objects) {
            SYS_SOUND_OBJECT object;
            SYS_SOUND_OBJECT_Clear(&object);
            object.Volume = o[0];
            object.RandomSpread = o[1];
            object.Spread = static_cast<u16>(o[2]);
            object.Wave = static_cast<u16>(o[3]);
            ASSERT_EQ(pool.AddObject(&object, WriteWave("w" + std::to_string(o[3]) + ".wav").c_str()), 1u);
        }
    }
};

TEST_F(SoundPool, RealVolumeFallsOffWithTheSquareOfTheMissingVolume) {
    const s32 cases[][2] = {{100, 0}, {99, 0}, {90, -40}, {50, -1000}, {0, -4000}};
    for (const auto &c : cases) {
        SYS_SOUND_OBJECT o;
        SYS_SOUND_OBJECT_Clear(&o);
        EXPECT_EQ(+o.Volume, 100u);
        EXPECT_EQ(+o.Wave, 0xFFFF);
        o.Volume = static_cast<u32>(c[0]);
        EXPECT_EQ(SYS_SOUND_OBJECT_GetRealVolume(&o), c[1]) << c[0];
        EXPECT_EQ(+o.Volume, c[0] == 0 ? 1u : static_cast<u32>(c[0])); // 0 is kept as 1
    }
}

TEST_F(SoundPool, ObjectsPlayAtTheirLevelScaledByTheSlider) {
    // The volume handed to the audio layer: the level scaled by the slider's step of 20.
    MakeBank({{100, 0, 0, 7}, {50, 0, 0, 8}});
    struct Case {
        u16 object;
        u32 slider;
        s32 volume; // -1: not played
    };
    const Case cases[] = {{0, 20, 100}, {1, 20, 90}, {0, 10, 50}, {0, 1, 5}, {0, 0, -1}};
    for (const Case &c : cases) {
        settingsVolume = Slider(c.slider);
        Back.LastVolume = -1;
        const int plays = Back.Plays;
        EXPECT_EQ(pool.PlayObject(c.object), 1u);
        EXPECT_EQ(Back.Plays - plays, c.volume < 0 ? 0 : 1) << c.object << " " << c.slider;
        EXPECT_EQ(Back.LastVolume, c.volume) << c.object << " " << c.slider;
        pool.StopAllBuffers();
    }
    EXPECT_EQ(pool.PlayObject(2), 0u); // no such object
    EXPECT_EQ(pool.PlayObject(9999), 0u);
}

TEST_F(SoundPool, PositionalSoundsFadeAndStopAtTheHearingRange) {
    MakeBank({{100, 0, 0, 7}});
    pool.ListenerX = 50;
    pool.ListenerY = 50;
    pool.HearingRange = 41;
    struct Case {
        s32 x, y;
        s32 volume;
    };
    // (|dx| + |dy|) x 1.414...: 29 tiles away is 41 (not heard), 28 is 39 (faint).
    const Case cases[] = {{50, 50, 80}, {79, 50, -1}, {50, 21, -1}, {78, 50, 58}, {64, 36, 58}};
    for (const Case &c : cases) {
        Back.LastVolume = -1;
        EXPECT_EQ(pool.Play2DObject(0, c.x, c.y), 1u);
        EXPECT_EQ(Back.LastVolume, c.volume) << c.x << "," << c.y;
        pool.StopAllBuffers();
    }
    // A quiet object far away is too faint to start (a > 99).
    MakeBank({{10, 0, 0, 7}});
    pool.ListenerX = pool.ListenerY = 0;
    pool.HearingRange = 40;
    Back.LastVolume = -1;
    EXPECT_EQ(pool.Play2DObject(0, 27, 0), 1u); // distance 38: 2 x 10 / 40 gives nothing
    EXPECT_EQ(Back.LastVolume, -1);
    EXPECT_EQ(pool.Playing, 0);
}

TEST_F(SoundPool, SpeechNamesComeFromTheTablesAndStayInside) {
    char name[40];
    ASSERT_EQ(X_SOUND_POOL::SpeechName(14, 3, 4, name, sizeof name), 1u);
    EXPECT_STREQ(name, "militia/halt1");
    ASSERT_EQ(X_SOUND_POOL::SpeechName(17, 11, 1, name, sizeof name), 1u);
    EXPECT_STREQ(name, "bowman/death1"); // the bowmen storm with the death word
    ASSERT_EQ(X_SOUND_POOL::SpeechName(5, 0, 3, name, sizeof name), 1u);
    EXPECT_STREQ(name, "crossbowman/select1");
    ASSERT_EQ(X_SOUND_POOL::SpeechName(5, 7, 0, name, sizeof name), 1u);
    EXPECT_STREQ(name, "crossbowman/death0");
    ASSERT_EQ(X_SOUND_POOL::SpeechName(23, 12, 7, name, sizeof name), 1u); // variant 7 of 5
    EXPECT_STREQ(name, "barbarian/battle2");
    EXPECT_EQ(X_SOUND_POOL::SpeechName(30, 0, 0, name, sizeof name), 0u); // animals
    EXPECT_EQ(X_SOUND_POOL::SpeechName(14, 13, 0, name, sizeof name), 0u);

    // Without position speech plays at level 80; every language keeps to the table.
    for (u8 lang : {0, 1}) {
        language = lang;
        for (int i = 0; i < 40; i++) {
            Back.LastVolume = -1;
            EXPECT_EQ(pool.Play2DObjectFromDisk(20, 12, -1, -1), 1u);
            EXPECT_EQ(Back.LastVolume, 80);
            pool.StopAllBuffers();
        }
    }
    std::set<std::string> said(speechAsked.begin(), speechAsked.end());
    EXPECT_EQ(said, (std::set<std::string>{"pikeman/battle0.wav", "pikeman/battle1.wav",
                                           "pikeman/battle2.wav", "pikeman/battle3.wav"}));
    speechMissing.insert("axeman/death0.wav");
    EXPECT_EQ(pool.Play2DObjectFromDisk(1, 10, -1, -1), 0u);
    EXPECT_EQ(pool.Play2DObjectFromDisk(30, 0, -1, -1), 0u);
    // Out of hearing: nothing is loaded.
    speechAsked.clear();
    EXPECT_EQ(pool.Play2DObjectFromDisk(3, 0, 100, 100), 1u);
    EXPECT_TRUE(speechAsked.empty());
}

TEST_F(SoundPool, VariedVolumesAndSpeechNeverDrawFromTheWorldsGenerator) {
    // The world's generator must give every peer the same numbers: sound plays (varied
    // volumes, speech variants) take theirs from the C library's.
    MakeBank({{80, 1, 30, 7}});
    auto draws = [] {
        std::vector<u32> v;
        for (int i = 0; i < 6; i++)
            v.push_back(QorvanApp::RandomValue(1000));
        return v;
    };
    QorvanApp::Randomize(4711);
    const std::vector<u32> untouched = draws();
    QorvanApp::Randomize(4711);
    for (int i = 0; i < 20; i++) {
        pool.Play2DObject(0, i % 5, 0);
        pool.Play2DObjectFromDisk(static_cast<u8>(14 + i % 10), static_cast<u8>(i % 13), i % 3, 0);
        pool.StopAllBuffers();
    }
    EXPECT_EQ(draws(), untouched);
}

TEST_F(SoundPool, ElevenSoundsRefuseSoundsOfTheMapTwelveRefuseSpeech) {
    MakeBank({{100, 0, 0, 7}});
    pool.Playing = 11;
    EXPECT_EQ(pool.PlayObject(0), 0u) << "no sound of the map to give way";
    EXPECT_EQ(pool.Play2DObject(0, 0, 0), 0u);
    EXPECT_EQ(pool.Play2DObjectFromDisk(14, 0, -1, -1), 1u);
    pool.Playing = 12;
    EXPECT_EQ(pool.Play2DObjectFromDisk(14, 0, -1, -1), 0u);
    EXPECT_EQ(pool.Play2DFileFromDisk("units00"), 0u);
    pool.Playing = 0;
    pool.Enabled = 0;
    EXPECT_EQ(pool.PlayObject(0), 0u);
}

TEST_F(SoundPool, ASoundWithoutPositionReplacesTheMapsOldestAndLeavesSpeechItsSlot) {
    MakeBank({{100, 0, 0, 7}, {80, 0, 0, 8}}); // 0 a sound of the town or a page, 1 the refusal
    // Every sound lasts 100 ms and the clock moves a millisecond before each start, so a
    // sound is found by its slot's end time.
    struct Started {
        u32 result;
        s32 slot; // -1: nothing started
        u32 end;
    };
    auto start = [&](auto go) {
        const u32 end = ++Clock.Now + 100;
        Started s{go(), -1, end};
        for (u32 slot = 0; slot < 12; slot++)
            if (QorvanAudio::SoundStatus(slot) == 2 && QorvanAudio::Sound[slot].EndTime == end)
                s.slot = static_cast<s32>(slot);
        return s;
    };
    auto stillPlays = [](const Started &s) {
        return s.slot >= 0 && QorvanAudio::SoundStatus(static_cast<u32>(s.slot)) == 2 &&
               QorvanAudio::Sound[s.slot].EndTime == s.end;
    };
    auto play = [&](char kind) {
        switch (kind) {
        case 'M': // a sound of the map at the listener
            return start([&] { return pool.Play2DObject(0, 0, 0); });
        case 'P': // a unit's word from a map tile
            return start([&] { return pool.Play2DObjectFromDisk(14, 1, 1, 0); });
        case 'I': // a page opened
            return start([&] { return pool.PlayObject(0); });
        default: // 'S', a unit's word without position
            return start([&] { return pool.Play2DObjectFromDisk(14, 1, -1, -1); });
        }
    };
    const s32 FREE = -1, REFUSED = -2;
    struct Case {
        const char *busy; // the sounds playing, in the order they started
        s32 replaced;     // the one whose slot the refusal takes, FREE or REFUSED
        bool speech;      // a unit's word after the refusal plays
    };
    const Case cases[] = {
        {"MMMMMMMMMM", FREE, true},
        {"MMMMMMMMMMM", 0, true},
        {"ISIPMMMMMMM", 3, true}, // the map's oldest, not the oldest
        {"IIIIIIIIIIS", REFUSED, true},
        {"MMMMMMMMMMMS", 0, false}, // the word already playing goes on; twelve refuse another
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.busy);
        pool.StopAllBuffers();
        std::vector<Started> busy;
        for (const char *k = c.busy; *k; k++) {
            busy.push_back(play(*k));
            ASSERT_GE(busy.back().slot, 0) << "sound " << busy.size() - 1;
        }
        const u16 playing = pool.Playing;
        const int plays = Back.Plays;
        const Started refusal = start([&] { return pool.PlayObject(1); });
        EXPECT_EQ(refusal.result, c.replaced == REFUSED ? 0u : 1u);
        EXPECT_EQ(Back.Plays - plays, c.replaced == REFUSED ? 0 : 1);
        if (c.replaced != REFUSED) {
            ASSERT_GE(refusal.slot, 0);
            EXPECT_EQ(QorvanAudio::Sound[refusal.slot].PriorityBias, 10) << "played with priority";
        }
        EXPECT_EQ(pool.Playing, playing + (c.replaced == FREE ? 1 : 0));
        for (size_t i = 0; i < busy.size(); i++)
            EXPECT_EQ(stillPlays(busy[i]), static_cast<s32>(i) != c.replaced) << "sound " << i;
        const Started speech = play('S');
        EXPECT_EQ(speech.slot >= 0, c.speech);
        EXPECT_TRUE(stillPlays(refusal) || c.replaced == REFUSED);
    }
}

TEST_F(SoundPool, FilesFromDiskNeedAVolumeOfFive) {
    settingsVolume = Slider(0);
    EXPECT_EQ(pool.Play2DFileFromDisk("town00"), 1u);
    EXPECT_TRUE(speechAsked.empty());
    settingsVolume = Slider(1); // 1 x 100 x 0.05 = 5
    Back.LastVolume = -1;
    EXPECT_EQ(pool.Play2DFileFromDisk("town00"), 1u);
    EXPECT_EQ(speechAsked, std::vector<std::string>{"town00.wav"});
    EXPECT_EQ(Back.LastVolume, 5);
    speechMissing.insert("briefings/miss01.wav");
    EXPECT_EQ(pool.Play2DFileFromDisk("briefings/miss01"), 0u);
}

TEST_F(SoundPool, FinishedSlotsAreFreedByUpdateAndAllByStop) {
    MakeBank({{100, 0, 0, 7}, {100, 0, 0, 8}});
    settingsVolume = Slider(0); // too quiet: decoded but never played
    EXPECT_EQ(pool.PlayObject(0), 1u);
    settingsVolume = Slider(20);
    EXPECT_EQ(pool.PlayObject(1), 1u);
    EXPECT_EQ(pool.Playing, 2);
    pool.Update(); // the quiet one counts as finished, the other still plays
    EXPECT_EQ(pool.Playing, 1);
    Clock.Now += 5000;
    pool.Update();
    EXPECT_EQ(pool.Playing, 0);
    for (u32 slot = 0; slot < 12; slot++)
        EXPECT_EQ(QorvanAudio::SoundStatus(slot), 0);
    EXPECT_EQ(pool.PlayObject(1), 1u);
    pool.StopAllBuffers();
    EXPECT_EQ(pool.Playing, 0);
}

TEST_F(SoundPool, AFinishedSlotIsReleasedToPlayOutAndTakesTheNextSound) {
    // The game's clock runs ahead of the device: a slot whose time is up is handed back for
    // its sound to play out, not stopped, and is free at once.
    MakeBank({{100, 0, 0, 7}, {100, 0, 0, 8}});
    ASSERT_EQ(pool.PlayObject(0), 1u);
    Clock.Now += 60;
    ASSERT_EQ(pool.Play2DObject(1, 0, 0), 1u);
    ASSERT_EQ(QorvanAudio::SoundStatus(0), 2);
    ASSERT_EQ(QorvanAudio::SoundStatus(1), 2);
    Clock.Now += 50; // slot 0's 100 ms are over, slot 1 has 10 to go
    pool.Update();
    EXPECT_EQ(Back.Released, std::vector<u32>{0});
    EXPECT_EQ(QorvanAudio::SoundStatus(0), 0);
    EXPECT_EQ(QorvanAudio::SoundStatus(1), 2);
    EXPECT_EQ(pool.Playing, 1);
    const u32 end = Clock.Now + 100;
    EXPECT_EQ(pool.PlayObject(1), 1u);
    EXPECT_EQ(QorvanAudio::SoundStatus(0), 2) << "the next sound takes the released slot";
    EXPECT_EQ(QorvanAudio::Sound[0].EndTime, end);
    EXPECT_EQ(pool.Playing, 2);
}

TEST_F(SoundPool, TheBankRoundTripsAndRemovingTheLastUserFreesAWave) {
    MakeBank({{100, 0, 0, 7}, {60, 1, 10, 8}, {80, 0, 0, 7}});
    EXPECT_EQ(pool.SearchWaveNum(8), 1);
    EXPECT_EQ(pool.SearchWaveNum(9), 0xFFFF);
    const std::string path = dir + "/sounds.dat";
    void *f = QorvanFile::FileOpen(path.c_str(), QORFILE_WRITE);
    ASSERT_EQ(pool.WriteToFile(f), 1u);
    ASSERT_TRUE(QorvanFile::FileClose(f));
    const std::vector<u8> first = TestReadBytes(path);
    // Header, sizes, ids, then the first wave's flag.
    EXPECT_EQ(first[0] | first[1] << 8, 8);
    EXPECT_EQ(first[2] | first[3] << 8, 4);
    EXPECT_EQ(first[4 + 16] | first[4 + 17] << 8, 7);

    X_SOUND_POOL read(path.c_str());
    EXPECT_EQ(read.Enabled, 1u);
    EXPECT_EQ(read.WaveCount, 4);
    EXPECT_EQ(read.WaveSize[0], pool.WaveSize[0]);
    u32 size = 0;
    ASSERT_NE(read.ObjectWave(1, size), nullptr);
    const SYS_SOUND_OBJECT *o = reinterpret_cast<const SYS_SOUND_OBJECT *>(read.Objects.GetElementPtr(1));
    EXPECT_EQ(+o->Volume, 60u);
    EXPECT_EQ(+o->Spread, 10);
    EXPECT_EQ(+o->Wave, 1);
    f = QorvanFile::FileOpen((path + "2").c_str(), QORFILE_WRITE);
    ASSERT_EQ(read.WriteToFile(f), 1u);
    QorvanFile::FileClose(f);
    EXPECT_EQ(TestReadBytes(path + "2"), first);

    // Wave 0 serves objects 0 and 2; it goes with the last of them.
    pool.RemoveObject(0);
    EXPECT_NE(pool.WaveData[0], nullptr);
    pool.RemoveObject(2);
    EXPECT_EQ(pool.WaveData[0], nullptr);
    EXPECT_EQ(pool.WaveId[0], 0xFFFF);
    EXPECT_EQ(pool.PlayObject(2), 0u);
}

TEST_F(SoundPool, DamagedBanksAreRefusedWholeAndLeaveSilence) {
    MakeBank({{100, 0, 0, 7}, {60, 1, 10, 8}});
    const std::string path = dir + "/good.dat";
    void *f = QorvanFile::FileOpen(path.c_str(), QORFILE_WRITE);
    ASSERT_EQ(pool.WriteToFile(f), 1u);
    QorvanFile::FileClose(f);
    const std::vector<u8> good = TestReadBytes(path);
    const u32 waves = 4, firstFlag = 4 + 6 * waves, firstWave = firstFlag + 4;
    const u32 size0 = good[4] | good[5] << 8;
    const u32 poolImage = firstWave + size0 + 4 + pool.WaveSize[1] + 4 + 4;
    struct Case {
        const char *what;
        std::vector<std::pair<u32, u8>> patch;
        size_t cut; // 0: whole file
    };
    const Case cases[] = {
        {"more than 1000 waves", {{2, 0xE9}, {3, 0x03}}, 0},
        {"a wave larger than the file", {{7, 0x40}}, 0},
        {"a present flag of 2", {{firstFlag, 2}}, 0},
        {"cut in a wave", {}, firstWave + 10},
        {"cut in the pool image", {}, good.size() - 5},
        {"an object naming wave 9 of 4", {{poolImage + 20 + 26 + 24, 9}}, 0},
        {"a pool image of another capacity", {{0, 9}}, 0},
    };
    for (const Case &c : cases) {
        std::vector<u8> bad = good;
        for (const auto &p : c.patch)
            bad[p.first] = p.second;
        if (c.cut)
            bad.resize(c.cut);
        const std::string badPath = dir + "/bad.dat";
        FILE *out = fopen(badPath.c_str(), "wb");
        fwrite(bad.data(), 1, bad.size(), out);
        fclose(out);
        X_SOUND_POOL read(badPath.c_str());
        EXPECT_EQ(read.Enabled, 1u) << c.what;
        EXPECT_EQ(read.WaveCount, 0) << c.what;
        EXPECT_EQ(read.Objects.Used, 0u) << c.what;
        EXPECT_EQ(read.PlayObject(0), 0u) << c.what;
    }
    // The untouched bank reads, and a missing one leaves an empty, enabled pool.
    EXPECT_EQ(X_SOUND_POOL(path.c_str()).Objects.Used, 2u);
    X_SOUND_POOL missing((dir + "/none.dat").c_str());
    EXPECT_EQ(missing.Enabled, 1u);
    EXPECT_EQ(missing.PlayObject(0), 0u);
}

TEST_F(SoundPool, LibraryObjectsKeepKeywordsAndDescriptionThroughAFile) {
    SYS_SOUND_LIBRARY_OBJECT a;
    EXPECT_EQ(a.HasAnyKeyword(), 0u);
    for (u16 k = 1; k <= 12; k++)
        EXPECT_EQ(a.AddKeyword(k), 1u);
    EXPECT_EQ(a.AddKeyword(13), 0u); // full
    EXPECT_EQ(a.AddKeyword(5), 0u);  // there already
    a.RemoveKeyword(5);
    EXPECT_EQ(a.HasKeyword(5), 0u);
    EXPECT_EQ(a.AddKeyword(40), 1u);
    a.SetDescription("");
    EXPECT_EQ(a.Description, nullptr);
    a.SetDescription("hammer on an anvil");
    a.Object.Volume = 70;
    a.Object.Wave = 3;
    SYS_SOUND_LIBRARY_OBJECT copy(a);
    EXPECT_STREQ(copy.Description, "hammer on an anvil");
    EXPECT_NE(copy.Description, a.Description);

    const std::string path = dir + "/lib.dat";
    void *f = QorvanFile::FileOpen(path.c_str(), QORFILE_WRITE);
    ASSERT_EQ(a.Save(f), 1u);
    SYS_SOUND_LIBRARY_OBJECT plain;
    ASSERT_EQ(plain.Save(f), 1u); // no description: a single space
    QorvanFile::FileClose(f);
    const std::vector<u8> bytes = TestReadBytes(path);
    EXPECT_EQ(bytes.size(), 2u * (26 + 24) + 19 + 2);
    EXPECT_EQ(bytes[26 + 2 * 4], 40); // the keyword that took slot 4

    f = QorvanFile::FileOpen(path.c_str(), QORFILE_READ);
    SYS_SOUND_LIBRARY_OBJECT back, second, third;
    EXPECT_EQ(back.Load(f), 1u);
    EXPECT_EQ(second.Load(f), 1u);
    EXPECT_EQ(third.Load(f), 0u); // the file ends
    QorvanFile::FileClose(f);
    EXPECT_STREQ(back.Description, "hammer on an anvil");
    EXPECT_EQ(+back.Object.Volume, 70u);
    EXPECT_EQ(back.HasKeyword(40), 1u);
    EXPECT_STREQ(second.Description, " ");

    // A description without its end within 500 bytes is refused.
    std::vector<u8> longText(bytes.begin(), bytes.begin() + 50);
    longText.insert(longText.end(), 600, 'a');
    FILE *out = fopen(path.c_str(), "wb");
    fwrite(longText.data(), 1, longText.size(), out);
    fclose(out);
    f = QorvanFile::FileOpen(path.c_str(), QORFILE_READ);
    EXPECT_EQ(back.Load(f), 0u);
    QorvanFile::FileClose(f);
    EXPECT_EQ(back.Description, nullptr);
}

} // namespace
