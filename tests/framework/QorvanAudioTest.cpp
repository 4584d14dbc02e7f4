/*
 * Tests the sound module through a fake back-end fixture that records what it was given (`Back`)
 * and a fake clock (`Clock`). A WAV image is decoded into one of 32 numbered slots and re-encoded
 * as 16-bit mono PCM for the back-end. 11025 Hz input is doubled to 22050 Hz; 22050 and 44100 Hz
 * keep their rate. Play state comes from comparing the clock with the slot's end time, and the
 * tests share the global `QorvanAudio::Sound` array.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "common/TestTmp.h"
#include "framework/QorvanFile.h"

namespace {

using Audio = AudioFixture;

// Decodes an image into a slot through the fake back-end.
bool Decode(u32 id, const std::vector<u8> &wav) { return QorvanAudio::DecodeWAV(id, Block(wav), 1); }

// One re-encoding case: the source format and bytes, and the rate and 16-bit samples expected in
// the output image.
struct EncodeCase {
    const char *what;
    u16 bits;
    u32 rate;
    std::vector<u8> source;
    u32 outRate;
    std::vector<s16> out;
};

} // namespace

// At 11025 Hz each sample is followed by the midpoint with the next one, and the last is repeated:
// {1000, 3000} gives 1000, 2000, 3000, 3000. Midpoints truncate: (-1 + -2) / 2 gives -1 and (-2 +
// 7) / 2 gives 2. An 8-bit byte is centred by subtracting 128, then shifted up 8 bits: 255 gives
// 32512, 0 gives -32768, and their midpoint is -128.
TEST_F(Audio, EncodeWAVTable) {
    const std::vector<EncodeCase> cases = {
        {"16-bit 11025 Hz doubles with the midpoint, last repeats",
         16,
         11025,
         Samples16({1000, 3000}),
         22050,
         {1000, 2000, 3000, 3000}},
        {"midpoints truncate toward zero", 16, 11025, Samples16({-1, -2, 7}), 22050, {-1, -1, -2, 2, 7, 7}},
        {"16-bit 22050 Hz is copied", 16, 22050, Samples16({1, -2, 32767}), 22050, {1, -2, 32767}},
        {"16-bit 44100 Hz keeps its rate", 16, 44100, Samples16({5, 6}), 44100, {5, 6}},
        {"8-bit 11025 Hz: centred, widened and doubled",
         8,
         11025,
         {128, 255, 0},
         22050,
         {0, 16256, 32512, -128, -32768, -32768}},
        {"8-bit 22050 Hz", 8, 22050, {0, 128, 129}, 22050, {-32768, 0, 256}},
    };
    for (const EncodeCase &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Decode(3, PcmWav(c.bits, c.rate, 1, c.source)));
        const std::vector<u8> &img = Back.Encoded;
        // The output is a 44-byte canonical header followed by two bytes per output sample.
        ASSERT_EQ(img.size(), 44 + c.out.size() * 2);
        // Rebuilds the expected header. The RIFF size counts the 36 header bytes after the first
        // 8. The "fmt " chunk is 16 bytes: PCM format 1, one channel, the output rate, byte rate =
        // rate * 2, block align 2 and 16 bits.
        WavWriter header;
        header.Id("RIFF");
        header.U32(static_cast<u32>(c.out.size() * 2 + 36));
        header.Id("WAVE");
        header.Id("fmt ");
        header.U32(16);
        header.U16(1);
        header.U16(1);
        header.U32(c.outRate);
        header.U32(c.outRate * 2);
        header.U16(2);
        header.U16(16);
        header.Id("data");
        header.U32(static_cast<u32>(c.out.size() * 2));
        EXPECT_EQ(std::vector<u8>(img.begin(), img.begin() + 44), header.Bytes);
        EXPECT_EQ(AsSamples16(img.data() + 44, img.size() - 44), c.out);
        // The slot keeps the widened length and the mixer's rate.
        EXPECT_EQ(QorvanAudio::Sound[3].DataLength, c.out.size() * 2);
        EXPECT_EQ(QorvanAudio::Sound[3].Rate, c.outRate);
    }
}

// 1001 source bytes become 2002 samples of 2 bytes, which is four times the input.
TEST_F(Audio, EightBitSlowSampleBecomesFourTimesTheBytes) {
    std::vector<u8> source(1001, 200);
    ASSERT_TRUE(Decode(0, PcmWav(8, 11025, 1, source)));
    EXPECT_EQ(Back.Encoded.size(), 44 + 4 * source.size());
    // The back-end still decodes at the source rate; only the encoded image is widened.
    EXPECT_EQ(Back.DecodedRate, 11025u);
    // Play time comes from the source: 1001 bytes at 11025 bytes a second.
    EXPECT_EQ(QorvanAudio::SoundLength(0), 1001u * 1000 / 11025);
}

TEST_F(Audio, PcmDecodeKeepsSamplesAndLength) {
    std::vector<u8> data = Samples16({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    data.resize(4410 * 2, 0x11);
    // A chunk between "fmt " and "data" is passed over.
    ASSERT_TRUE(Decode(5, PcmWav(16, 22050, 1, data, {{"fact", {1, 2, 3, 4}}})));
    EXPECT_EQ(Back.Decoded, data);
    EXPECT_TRUE(QorvanAudio::ValidSound(5));
    // 4410 samples of 2 bytes is 8820 bytes. At 22050 Hz 16-bit that is 44100 bytes a second, so
    // the length is 8820 * 1000 / 44100 = 200 ms. Status 1 means loaded and idle.
    EXPECT_EQ(QorvanAudio::SoundLength(5), 200u);
    EXPECT_EQ(QorvanAudio::Sound[5].Samples, nullptr) << "decoded samples are freed after the upload";
    EXPECT_EQ(QorvanAudio::SoundStatus(5), 1);
}

TEST_F(Audio, PlayFlagsStatusAndEndTime) {
    ASSERT_TRUE(Decode(2, PcmWav(16, 22050, 1, std::vector<u8>(22050))));
    // 22050 bytes at 44100 bytes a second gives 500 ms.
    ASSERT_EQ(QorvanAudio::SoundLength(2), 500u);
    struct FlagCase {
        u8 flags;
        u8 loop;
        s8 bias;
    };
    // 0x01 sets loop but 0x03 does not, so bit 0 alone does not decide it. 0x04 gives a bias of
    // +10 and 0x10 gives -10. When both are set (0x14), +10 wins. Every flag value sets the end
    // time to now + 500.
    for (FlagCase c : {FlagCase{0x00, 0, 0}, FlagCase{0x01, 1, 0}, FlagCase{0x03, 0, 0},
                       FlagCase{0x04, 0, 10}, FlagCase{0x10, 0, -10}, FlagCase{0x14, 0, 10}}) {
        SCOPED_TRACE(static_cast<int>(c.flags));
        ASSERT_TRUE(QorvanAudio::PlaySound(2, c.flags, 80, 0, 0));
        EXPECT_EQ(QorvanAudio::Sound[2].Loop, c.loop);
        EXPECT_EQ(QorvanAudio::Sound[2].PriorityBias, c.bias);
        EXPECT_EQ(QorvanAudio::Sound[2].EndTime, Clock.Now + 500);
    }
    // The back-end receives the volume of the last play.
    EXPECT_EQ(Back.LastVolume, 80);

    ASSERT_TRUE(QorvanAudio::PlaySound(2, 0, 100, 0, 0));
    EXPECT_EQ(QorvanAudio::SoundStatus(2), 2);
    // The end time is exclusive: at 499 ms the sound still plays, and at 500 ms it reports idle.
    Clock.Now += 499;
    EXPECT_EQ(QorvanAudio::SoundStatus(2), 2);
    Clock.Now += 1;
    EXPECT_EQ(QorvanAudio::SoundStatus(2), 1);

    // The loop flag only changes the status: it stays 3 after the sound has ended.
    ASSERT_TRUE(QorvanAudio::PlaySound(2, 1, 100, 0, 0));
    Clock.Now += 5000;
    EXPECT_EQ(QorvanAudio::SoundStatus(2), 3);
    QorvanAudio::StopSound(2);
    EXPECT_EQ(QorvanAudio::SoundStatus(2), 1);
    // Stopping resets the end time to 0 as well as the status.
    EXPECT_EQ(QorvanAudio::Sound[2].EndTime, 0u);

    // WhilePlaying sleeps through the OS layer until the end time.
    ASSERT_TRUE(QorvanAudio::PlaySound(2, 0, 100, 0, 0));
    u32 end = QorvanAudio::Sound[2].EndTime;
    QorvanAudio::WhilePlaying(2);
    // The fake clock is advanced exactly to the end time, not past it.
    EXPECT_EQ(Clock.Now, end);

    // A play the back-end refuses fails and sets no end time.
    Back.PlayWorks = false;
    EXPECT_FALSE(QorvanAudio::PlaySound(2, 0, 100, 0, 0));
    EXPECT_EQ(QorvanAudio::Sound[2].EndTime, 0u);
    // Free slots and unknown ids play nothing and report success.
    int plays = Back.Plays;
    EXPECT_TRUE(QorvanAudio::PlaySound(9, 0, 100, 0, 0));
    EXPECT_TRUE(QorvanAudio::PlaySound(40, 0, 100, 0, 0));
    EXPECT_EQ(Back.Plays, plays);
}

TEST_F(Audio, SlotsFillAndFree) {
    const std::vector<u8> wav = PcmWav(16, 22050, 1, Samples16({1, 2}));
    // The free-slot search returns the lowest free id, so each id in turn is found and then
    // filled.
    for (u32 id = 0; id < 32; ++id) {
        ASSERT_EQ(QorvanAudio::FindFreeSoundID(), static_cast<s32>(id));
        ASSERT_TRUE(Decode(id, wav));
    }
    EXPECT_EQ(QorvanAudio::FindFreeSoundID(), -1);
    // Id 32 is past the last slot, so decoding into it fails.
    EXPECT_FALSE(Decode(32, wav));
    QorvanAudio::FreeSound(17);
    EXPECT_FALSE(QorvanAudio::ValidSound(17));
    EXPECT_EQ(QorvanAudio::SoundStatus(17), 0);
    // A freed slot reports status 0 and becomes the lowest free id again.
    EXPECT_EQ(QorvanAudio::FindFreeSoundID(), 17);
    // Decoding into a used slot replaces its sound.
    ASSERT_TRUE(Decode(4, PcmWav(16, 22050, 1, Samples16({9, 9, 9}))));
    // Three 16-bit samples give 6 bytes.
    EXPECT_EQ(QorvanAudio::Sound[4].DataLength, 6u);
    EXPECT_TRUE(QorvanAudio::SetSoundFreq(4, 11025));
    EXPECT_TRUE(QorvanAudio::SetSoundPan(4, -50));
    // Setters on a free slot return false, unlike playing, which reports success.
    EXPECT_FALSE(QorvanAudio::SetSoundPan(17, 0));
    EXPECT_FALSE(QorvanAudio::SetSoundVolume(17, 50));
}

// When the back-end refuses the upload, no encoded image is kept and the slot is not valid.
TEST_F(Audio, FailedUploadLeavesTheSlotFree) {
    Back.UploadWorks = false;
    EXPECT_FALSE(Decode(1, PcmWav(16, 22050, 1, Samples16({1, 2}))));
    EXPECT_FALSE(QorvanAudio::ValidSound(1));
    EXPECT_EQ(QorvanAudio::Sound[1].Encoded, nullptr);
}

TEST_F(Audio, CallerKeepsItsImageWithoutTheFreeFlag) {
    std::vector<u8> wav = PcmWav(16, 22050, 1, Samples16({4, 5}));
    std::vector<u8> copy = wav;
    // Not a framework block: the size must be given.
    ASSERT_TRUE(QorvanAudio::DecodeWAV(6, wav.data(), static_cast<u32>(wav.size()), 0));
    EXPECT_EQ(wav, copy);
    EXPECT_NE(QorvanAudio::Sound[6].Encoded, wav.data()) << "the slot holds the back-end's own image";
    // Without a size, only a framework block can be checked: anything else is refused.
    EXPECT_FALSE(QorvanAudio::DecodeWAV(7, wav.data(), 0));
}

TEST_F(Audio, LoadSoundReadsTheContentFolder) {
    std::string dir = TestTmpDir();
    std::vector<u8> wav = PcmWav(16, 22050, 1, Samples16({7, 8, 9}));
    FILE *f = fopen((dir + "/beep.wav").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(wav.data(), 1, wav.size(), f);
    fclose(f);
    // A null content path is saved as an empty string so it can be restored after the test. The
    // path set here needs its trailing slash.
    const char *before = QorvanFile::GetContentPath();
    std::string saved = before ? before : "";
    QorvanFile::SetContentPath((dir + "/").c_str());
    EXPECT_TRUE(QorvanAudio::LoadSound(8, "beep.wav"));
    EXPECT_STREQ(QorvanAudio::Sound[8].Name, "beep.wav");
    EXPECT_EQ(Back.Decoded, Samples16({7, 8, 9}));
    EXPECT_FALSE(QorvanAudio::LoadSound(9, "missing.wav"));
    EXPECT_FALSE(QorvanAudio::ValidSound(9));
    // A failed load stores no name in the slot.
    EXPECT_EQ(QorvanAudio::Sound[9].Name, nullptr);
    QorvanFile::SetContentPath(saved.c_str());
}

// A plain test with no fixture, so the default back-end is used.
TEST(AudioClosed, NothingHappensWithoutADevice) {
    // The default back-end has no device: start-up fails and every operation is inert.
    ASSERT_FALSE(QorvanAudio::SoundActive());
    EXPECT_FALSE(QorvanAudio::SoundInit());
    QorvanAudio::SoundActivate();
    EXPECT_FALSE(QorvanAudio::SoundActive());
    u8 *image = Block(PcmWav(16, 22050, 1, Samples16({1})));
    EXPECT_TRUE(QorvanAudio::DecodeWAV(0, image, 1))
        << "a closed back-end takes the image and decodes nothing";
    EXPECT_FALSE(QorvanAudio::ValidSound(0));
    EXPECT_EQ(QorvanAudio::SoundStatus(0), 0);
    EXPECT_TRUE(QorvanAudio::PlaySound(0, 0, 100, 0, 0));
    // With no device, a load into a valid id still succeeds, but the id range is still checked, so
    // 32 fails.
    EXPECT_TRUE(QorvanAudio::LoadSound(0, "anything.wav"));
    EXPECT_FALSE(QorvanAudio::LoadSound(32, "anything.wav"));
}

TEST(AudioClosed, SoundModeSetsWhetherSoundIsWanted) {
    // A mode of 2 turns sound status on and stores the bit depth; a mode of 0 turns it off.
    QorvanAudio::SetSoundMode(2, 16, 22050);
    EXPECT_EQ(QorvanAudio::UseSoundStatus, 1);
    EXPECT_EQ(QorvanAudio::PrimaryBitRate, 16);
    QorvanAudio::SetSoundMode(0, 8, 22050);
    EXPECT_EQ(QorvanAudio::UseSoundStatus, 0);
}

// Play time is data length * 1000 / bytes per second. When bytes per second is 0 it is derived
// from bits and rate: 16-bit 11025 Hz gives 22050, so 22050 bytes last 1000 ms. A zero bit depth
// or rate gives 0. The 0xF0000000 case overflows 32 bits once multiplied by 1000, so the expected
// value is worked out in 64 bits.
TEST_F(Audio, PlayTimeSurvivesOddFormatFields) {
    QorvanSound &slot = QorvanAudio::Sound[30];
    struct TimeCase {
        u32 length, bytesPerSecond, bits, rate, ms;
    };
    for (TimeCase c :
         {TimeCase{44100, 44100, 16, 22050, 1000}, TimeCase{22050, 0, 16, 11025, 1000},
          TimeCase{100, 0, 0, 22050, 0}, TimeCase{100, 0, 16, 0, 0},
          TimeCase{0xF0000000u, 22050 * 2, 16, 22050, static_cast<u32>(0xF0000000ull * 1000 / 44100)}}) {
        slot.DataLength = c.length;
        slot.BytesPerSecond = c.bytesPerSecond;
        slot.Bits = static_cast<u16>(c.bits);
        slot.Rate = c.rate;
        QorvanAudio::UpdateSoundPlayTime(30);
        EXPECT_EQ(slot.Length, c.ms) << c.length << " " << c.bytesPerSecond;
    }
    // Slot 30 was filled by hand, so it is cleared before the fixture sees it.
    slot.Clear();
}
