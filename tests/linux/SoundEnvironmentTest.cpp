// The SDL_mixer back-end under SDL's dummy audio driver: channel choice, volumes and
// the slot status as the game sees it.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "framework/OSGeneric.h"
#include "framework/QorvanAudio.h"
#include "framework/QorvanMemory.h"
#include "framework/QorvanOS.h"
#include "framework/linux/SoundEnvironment.h"

namespace {

class TestClock : public OSGeneric {
  public:
    u32 Time() override { return Now; }
    u32 Now = 5000;
};

// A 16-bit mono 22050 Hz WAV image of silence lasting ms milliseconds.
u8 *SilenceWav(u32 ms) {
    u32 bytes = 22050 * 2 * ms / 1000;
    u8 *w = static_cast<u8 *>(QorvanMemory::AllocMemory(44 + bytes));
    std::memcpy(w, "RIFF", 4);
    u32 fields[] = {36 + bytes};
    std::memcpy(w + 4, fields, 4);
    std::memcpy(w + 8, "WAVEfmt ", 8);
    const u8 fmt[] = {16, 0, 0, 0, 1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0};
    std::memcpy(w + 16, fmt, sizeof fmt);
    std::memcpy(w + 36, "data", 4);
    std::memcpy(w + 40, &bytes, 4);
    return w;
}

class SoundEnvironmentTest : public testing::Test {
  protected:
    void SetUp() override {
        // No sound device here: the dummy driver, unless the environment chose one.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        SavedOS = QorvanOS::OS;
        QorvanOS::OS = &Clock;
        SavedAudio = QorvanAudio::OSAudio;
        SoundEnvironment::Install();
        ASSERT_EQ(QorvanAudio::OSAudio, &SoundEnvironment::Environment);
        ASSERT_TRUE(QorvanAudio::SoundInit()) << Mix_GetError();
        // A looping chunk that keeps a channel busy for as long as a test wants.
        Busy = Mix_QuickLoad_RAW(BusySamples.data(), static_cast<Uint32>(BusySamples.size()));
        ASSERT_NE(Busy, nullptr);
    }
    void TearDown() override {
        Mix_HaltChannel(-1);
        Mix_FreeChunk(Busy);
        QorvanAudio::SoundShutDown();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        QorvanAudio::OSAudio = SavedAudio;
        QorvanOS::OS = SavedOS;
    }
    void Occupy(int channel) { ASSERT_EQ(Mix_PlayChannel(channel, Busy, -1), channel); }
    s32 Channel(u32 id) { return SoundEnvironment::Environment.UsedChannel[id]; }

    TestClock Clock;
    OSGeneric *SavedOS = nullptr;
    SoundSystem *SavedAudio = nullptr;
    std::vector<u8> BusySamples = std::vector<u8>(4096, 0);
    Mix_Chunk *Busy = nullptr;
};

} // namespace

TEST(SoundEnvironmentVolume, SinglePrecisionFactorTable) {
    struct Case {
        s16 volume;
        s32 mixer;
    };
    // 1.28 as a float lies a little below 1.28, so exact multiples of 25 land one lower.
    for (Case c :
         {Case{100, 127}, Case{50, 63}, Case{25, 31}, Case{75, 95}, Case{10, 12}, Case{1, 1}, Case{0, 0},
          Case{-5, 0}, Case{200, 128}, Case{101, 128}, Case{-32768, 0}, Case{32767, 128}})
        EXPECT_EQ(SoundEnvironment::MixerVolume(c.volume), c.mixer) << c.volume;
}

TEST_F(SoundEnvironmentTest, HighestFreeChannelIsChosen) {
    ASSERT_TRUE(QorvanAudio::DecodeWAV(0, SilenceWav(2000), 1));
    ASSERT_TRUE(QorvanAudio::DecodeWAV(1, SilenceWav(2000), 1));
    Occupy(0);
    Occupy(1);
    Occupy(5);
    ASSERT_TRUE(QorvanAudio::PlaySound(0, 0, 100, 0, 0));
    EXPECT_EQ(Channel(0), 7);
    EXPECT_EQ(Mix_Volume(7, -1), 127);
    Occupy(7);
    ASSERT_TRUE(QorvanAudio::PlaySound(1, 0, 50, 0, 0));
    EXPECT_EQ(Channel(1), 6);
    EXPECT_EQ(Mix_Volume(6, -1), 63);
    // Replaying a slot stops it first, so it takes the channel it frees again.
    ASSERT_TRUE(QorvanAudio::PlaySound(1, 0, 100, 0, 0));
    EXPECT_EQ(Channel(1), 6);
}

TEST_F(SoundEnvironmentTest, AllChannelsBusyFailsWithoutEndTime) {
    ASSERT_TRUE(QorvanAudio::DecodeWAV(3, SilenceWav(100), 1));
    for (int c = 0; c < SoundEnvironment::MixChannels; ++c)
        Occupy(c);
    EXPECT_FALSE(QorvanAudio::PlaySound(3, 0, 100, 0, 0));
    EXPECT_EQ(Channel(3), -1);
    EXPECT_EQ(QorvanAudio::Sound[3].EndTime, 0u);
    EXPECT_EQ(QorvanAudio::SoundStatus(3), 1);
}

TEST_F(SoundEnvironmentTest, APriorityPlayTakesTheChannelOfTheSoundThatStartedFirst) {
    // Long sounds, so that none ends while the test runs on a loaded machine.
    for (u32 id = 0; id < 12; ++id)
        ASSERT_TRUE(QorvanAudio::DecodeWAV(id, SilenceWav(30000), 1)) << id;
    // Eight ordinary sounds fill the mixer, the first on channel 7, the last on 0.
    for (u32 id = 0; id < 8; ++id) {
        ASSERT_TRUE(QorvanAudio::PlaySound(id, 0, 60, 0, 0)) << id;
        ASSERT_EQ(Channel(id), 7 - static_cast<s32>(id));
    }
    // An ordinary ninth finds no channel, as before.
    EXPECT_FALSE(QorvanAudio::PlaySound(8, 0, 60, 0, 0));
    EXPECT_EQ(Channel(8), -1);
    // One with priority (flag bit 2) takes over the channel of the sound that started first,
    // which has ended for its slot; the next takes the second's.
    struct Case {
        u32 id;
        s32 channel; // the channel it gets
        u32 cut;     // the slot whose sound it cut off
    };
    for (const Case &c : {Case{9, 7, 0}, Case{10, 6, 1}}) {
        EXPECT_TRUE(QorvanAudio::PlaySound(c.id, 4, 100, 0, 0)) << c.id;
        EXPECT_EQ(Channel(c.id), c.channel) << c.id;
        EXPECT_EQ(Mix_GetChunk(c.channel), SoundEnvironment::Environment.MixChunk[c.id]) << c.id;
        EXPECT_EQ(Mix_Volume(c.channel, -1), 127) << c.id;
        EXPECT_EQ(Channel(c.cut), -1) << c.id;
        EXPECT_EQ(QorvanAudio::SoundStatus(c.cut), 1) << "slot " << c.cut << " reads as finished";
        EXPECT_EQ(QorvanAudio::SoundStatus(c.id), 2) << c.id;
    }
    // Ordinary sounds go before those with priority: slot 11 cuts slot 2 off, not 9 or 10.
    EXPECT_TRUE(QorvanAudio::PlaySound(11, 4, 100, 0, 0));
    EXPECT_EQ(Channel(11), 5);
    EXPECT_EQ(Channel(9), 7);
    EXPECT_EQ(Channel(10), 6);
    // With only sounds of priority left, the first of them gives way.
    for (u32 id = 3; id < 8; ++id)
        QorvanAudio::FreeSound(id);
    for (int c = 0; c < 5; ++c)
        Occupy(c);
    ASSERT_TRUE(QorvanAudio::DecodeWAV(0, SilenceWav(30000), 1));
    EXPECT_TRUE(QorvanAudio::PlaySound(0, 4, 100, 0, 0));
    EXPECT_EQ(Channel(0), 7);
    EXPECT_EQ(Channel(9), -1);
    // A channel that no slot holds (a film's, the music's) is never taken.
    Mix_HaltChannel(-1);
    for (int c = 0; c < SoundEnvironment::MixChannels; ++c)
        Occupy(c);
    EXPECT_FALSE(QorvanAudio::PlaySound(10, 4, 100, 0, 0));
    for (int c = 0; c < SoundEnvironment::MixChannels; ++c)
        EXPECT_EQ(Mix_GetChunk(c), Busy) << c;
}

TEST_F(SoundEnvironmentTest, ASlotReleasedByTheClockPlaysOutAndAFreedOneStops) {
    // The game's clock says both sounds are over while the device still plays them.
    ASSERT_TRUE(QorvanAudio::DecodeWAV(0, SilenceWav(30000), 1));
    ASSERT_TRUE(QorvanAudio::DecodeWAV(1, SilenceWav(30000), 1));
    ASSERT_TRUE(QorvanAudio::PlaySound(0, 0, 100, 0, 0));
    ASSERT_TRUE(QorvanAudio::PlaySound(1, 0, 100, 0, 0));
    const int released = Channel(0), freed = Channel(1);
    Mix_Chunk *chunk = SoundEnvironment::Environment.MixChunk[0];
    Clock.Now += 30000;
    ASSERT_EQ(QorvanAudio::SoundStatus(0), 1);
    QorvanAudio::ReleaseSound(0);
    QorvanAudio::FreeSound(1);
    EXPECT_EQ(QorvanAudio::SoundStatus(0), 0) << "the slot is free";
    EXPECT_EQ(Mix_Playing(released), 1) << "the released sound plays on";
    EXPECT_EQ(Mix_GetChunk(released), chunk);
    EXPECT_EQ(Mix_Playing(freed), 0) << "a freed one stops at once";
    // The slot takes a new sound at once; the old one keeps its channel.
    ASSERT_TRUE(QorvanAudio::DecodeWAV(0, SilenceWav(30000), 1));
    ASSERT_TRUE(QorvanAudio::PlaySound(0, 0, 100, 0, 0));
    EXPECT_NE(Channel(0), released);
    EXPECT_EQ(Mix_GetChunk(released), chunk);
    // A sound with priority on a full mixer takes the channel of the sound playing out
    // first (its chunk is freed: the sanitizer build would see a leak).
    for (int c = 0; c < SoundEnvironment::MixChannels; ++c)
        if (!Mix_Playing(c))
            Occupy(c);
    ASSERT_TRUE(QorvanAudio::DecodeWAV(2, SilenceWav(30000), 1));
    EXPECT_TRUE(QorvanAudio::PlaySound(2, 4, 100, 0, 0));
    EXPECT_EQ(Channel(2), released);
    // Released while playing, it too plays out; the mixer's closing frees it.
    QorvanAudio::ReleaseSound(2);
    EXPECT_EQ(QorvanAudio::SoundStatus(2), 0);
    EXPECT_EQ(Mix_Playing(released), 1);
}

TEST_F(SoundEnvironmentTest, StatusFollowsTheEndTimeAndTheLoopFlag) {
    ASSERT_TRUE(QorvanAudio::DecodeWAV(2, SilenceWav(1500), 1));
    EXPECT_EQ(QorvanAudio::SoundLength(2), 1500u);
    EXPECT_EQ(QorvanAudio::SoundStatus(2), 1) << "uploaded, never played";
    ASSERT_TRUE(QorvanAudio::PlaySound(2, 0, 100, 0, 0));
    EXPECT_EQ(QorvanAudio::SoundStatus(2), 2);
    EXPECT_EQ(Mix_Playing(Channel(2)), 1);
    Clock.Now += 1500;
    EXPECT_EQ(QorvanAudio::SoundStatus(2), 1);

    ASSERT_TRUE(QorvanAudio::PlaySound(2, 1, 100, 0, 0));
    Clock.Now += 60000;
    EXPECT_EQ(QorvanAudio::SoundStatus(2), 3) << "the loop flag is reported, never carried out";

    int channel = Channel(2);
    QorvanAudio::StopSound(2);
    EXPECT_EQ(Mix_Playing(channel), 0);
    EXPECT_EQ(QorvanAudio::SoundStatus(2), 1);

    QorvanAudio::FreeSound(2);
    EXPECT_EQ(QorvanAudio::SoundStatus(2), 0);
    EXPECT_EQ(SoundEnvironment::Environment.MixChunk[2], nullptr);
    EXPECT_EQ(QorvanAudio::FindFreeSoundID(), 0);
}

TEST_F(SoundEnvironmentTest, StoppingAFinishedSlotLeavesItsOldChannelAlone) {
    ASSERT_TRUE(QorvanAudio::DecodeWAV(0, SilenceWav(2000), 1));
    ASSERT_TRUE(QorvanAudio::DecodeWAV(1, SilenceWav(2000), 1));
    ASSERT_TRUE(QorvanAudio::PlaySound(0, 0, 100, 0, 0));
    ASSERT_EQ(Channel(0), 7);
    // Slot 0's sound ends; slot 1 gets the channel.
    Mix_HaltChannel(7);
    ASSERT_TRUE(QorvanAudio::PlaySound(1, 0, 100, 0, 0));
    ASSERT_EQ(Channel(1), 7);
    // The sound pool frees finished slots: that must not cut slot 1 off.
    QorvanAudio::FreeSound(0);
    EXPECT_EQ(Mix_Playing(7), 1);
    // Another sound (movie, music) on the channel is not stopped by a slot either.
    ASSERT_TRUE(QorvanAudio::DecodeWAV(0, SilenceWav(2000), 1));
    ASSERT_TRUE(QorvanAudio::PlaySound(0, 0, 100, 0, 0));
    int channel = Channel(0);
    Mix_HaltChannel(channel);
    ASSERT_EQ(Mix_PlayChannel(channel, Busy, -1), channel);
    QorvanAudio::StopSound(0);
    EXPECT_EQ(Mix_Playing(channel), 1);
}

TEST_F(SoundEnvironmentTest, ShutDownReleasesEverything) {
    ASSERT_TRUE(QorvanAudio::DecodeWAV(0, SilenceWav(500), 1));
    ASSERT_TRUE(QorvanAudio::PlaySound(0, 0, 100, 0, 0));
    QorvanAudio::SoundShutDown();
    EXPECT_FALSE(QorvanAudio::SoundActive());
    EXPECT_EQ(SoundEnvironment::Environment.MixChunk[0], nullptr);
    EXPECT_EQ(QorvanAudio::Sound[0].Encoded, nullptr);
    // Opening again works, and TearDown's shutdown then finds it open.
    ASSERT_TRUE(QorvanAudio::SoundInit());
    // A second start while open keeps the mixer and empties the slots.
    ASSERT_TRUE(QorvanAudio::DecodeWAV(1, SilenceWav(100), 1));
    ASSERT_TRUE(QorvanAudio::SoundInit());
    EXPECT_FALSE(QorvanAudio::ValidSound(1));
    EXPECT_EQ(SoundEnvironment::Environment.MixChunk[1], nullptr);
}
