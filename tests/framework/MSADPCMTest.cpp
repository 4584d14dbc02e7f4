// Microsoft ADPCM decoding against a reference decoder: the ffmpeg tool writes the
// fixtures and decodes them, and the audio layer must give the same samples.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "common/TestFiles.h"
#include "common/TestTmp.h"
#include "framework/MSADPCM.h"

namespace {

bool HaveFfmpeg() { return std::system("command -v ffmpeg >/dev/null 2>&1") == 0; }

bool Run(const std::string &cmd) {
    // Bounded: a stuck tool cannot hold the suite.
    return std::system(("timeout 30 ffmpeg -nostdin -hide_banner -loglevel error -y " + cmd).c_str()) == 0;
}

struct Fixture {
    std::vector<u8> wav;
    std::vector<s16> reference;
};

// Writes a Microsoft ADPCM WAV from a generated source and ffmpeg's own decoding of it.
Fixture Make(const std::string &dir, const std::string &name, const std::string &source,
             const std::string &options) {
    std::string wav = dir + "/" + name + ".wav";
    std::string raw = dir + "/" + name + ".raw";
    Fixture f;
    if (!Run(source + " -fflags +bitexact -flags:a +bitexact -map_metadata -1 " + options +
             " -c:a adpcm_ms '" + wav + "'"))
        return f;
    if (!Run("-i '" + wav + "' -f s16le -c:a pcm_s16le '" + raw + "'"))
        return f;
    f.wav = TestReadBytes(wav);
    std::vector<u8> r = TestReadBytes(raw);
    f.reference = AsSamples16(r.data(), r.size());
    return f;
}

size_t FindChunk(const std::vector<u8> &wav, const char *id) {
    for (size_t p = 12; p + 8 <= wav.size();) {
        u32 size = wav[p + 4] | wav[p + 5] << 8 | wav[p + 6] << 16 | static_cast<u32>(wav[p + 7]) << 24;
        if (std::equal(id, id + 4, wav.begin() + p))
            return p;
        p += 8 + size;
    }
    return 0;
}

using ADPCM = AudioFixture;

} // namespace

TEST_F(ADPCM, MatchesTheReferenceDecoderSampleForSample) {
    ASSERT_TRUE(HaveFfmpeg()) << "the reference is ffmpeg's decoding";
    std::string dir = TestTmpDir();
    struct Case {
        const char *name;
        std::string source;
        std::string options;
        u16 channels;
    };
    const std::vector<Case> cases = {
        {"tone", "-f lavfi -i sine=frequency=440:sample_rate=22050:duration=1", "-ac 1 -block_size 256", 1},
        {"loud_noise", "-f lavfi -i anoisesrc=d=0.5:r=22050:a=1:c=white", "-ac 1 -block_size 1024", 1},
        {"stereo",
         "-f lavfi -i sine=frequency=300:sample_rate=11025:duration=0.7 -f lavfi -i "
         "anoisesrc=d=0.7:r=11025:a=0.6:c=pink",
         "-filter_complex [0][1]amerge=inputs=2 -ac 2 -block_size 512", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f = Make(dir, c.name, c.source, c.options);
        ASSERT_FALSE(f.wav.empty());
        ASSERT_FALSE(f.reference.empty());
        ASSERT_TRUE(QorvanAudio::DecodeWAV(0, Block(f.wav), 1));
        std::vector<s16> ours = AsSamples16(Back.Decoded.data(), Back.Decoded.size());
        ASSERT_EQ(ours.size(), f.reference.size());
        size_t differing = 0;
        for (size_t i = 0; i < ours.size(); ++i)
            differing += ours[i] != f.reference[i];
        EXPECT_EQ(differing, 0u);
        EXPECT_EQ(QorvanAudio::Sound[0].Channels, c.channels);
        EXPECT_EQ(QorvanAudio::Sound[0].Bits, 16);
        EXPECT_EQ(QorvanAudio::Sound[0].BlockAlign, 2);
    }
}

TEST_F(ADPCM, ShortLastBlockDecodesItsFirstSamples) {
    ASSERT_TRUE(HaveFfmpeg()) << "the reference is ffmpeg's decoding";
    std::string dir = TestTmpDir();
    Fixture f = Make(dir, "cut", "-f lavfi -i sine=frequency=1000:sample_rate=22050:duration=0.5",
                     "-ac 1 -block_size 256");
    ASSERT_FALSE(f.wav.empty());
    // Keep two whole blocks and 100 bytes of the third: 7 header bytes and 93 of codes,
    // which hold 2 + 186 samples.
    size_t data = FindChunk(f.wav, "data");
    ASSERT_NE(data, 0u);
    const u32 spb = f.wav[38] | f.wav[39] << 8;
    std::vector<u8> cut(f.wav.begin(), f.wav.begin() + data + 8 + 2 * 256 + 100);
    WavWriter w;
    w.Bytes = cut;
    w.PatchU32(data + 4, 2 * 256 + 100);
    w.PatchU32(4, static_cast<u32>(cut.size() - 8));
    ASSERT_TRUE(QorvanAudio::DecodeWAV(0, Block(w.Bytes), 1));
    std::vector<s16> ours = AsSamples16(Back.Decoded.data(), Back.Decoded.size());
    ASSERT_EQ(ours.size(), 2 * spb + 188);
    EXPECT_EQ(ours, std::vector<s16>(f.reference.begin(), f.reference.begin() + ours.size()));
}

TEST(MSADPCM, PredictorIndexOutsideTheTableUsesTheFirstPair) {
    // Seven pairs; a block whose predictor index is 9 decodes as if it were 0.
    const s16 coefs[7 * 2] = {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232};
    std::vector<u8> block = {9, 0x40, 0x00, 0x10, 0x02, 0x20, 0x01, 0x7F, 0x18, 0x93, 0xC4};
    std::vector<u8> first = block;
    first[0] = 0;
    std::vector<s16> a(10), b(10);
    ASSERT_TRUE(MSADPCM_BlockExpand(1, 7, coefs, block.data(), static_cast<u32>(block.size()), a.data(), 10));
    ASSERT_TRUE(MSADPCM_BlockExpand(1, 7, coefs, first.data(), static_cast<u32>(first.size()), b.data(), 10));
    EXPECT_EQ(a, b);
    // The header's second sample comes first; the pair 256, 0 makes the prediction the
    // last sample: 528 + 7 x 64 for the first code.
    EXPECT_EQ(a[0], 0x0120);
    EXPECT_EQ(a[1], 0x0210);
    EXPECT_EQ(a[2], 0x0210 + 7 * 64);
    // Asking for more samples than the block holds, or for an odd number of codes, is
    // refused before anything is read or written.
    std::vector<s16> big(16, 0x5555);
    EXPECT_FALSE(
        MSADPCM_BlockExpand(1, 7, coefs, block.data(), static_cast<u32>(block.size()), big.data(), 12));
    EXPECT_FALSE(
        MSADPCM_BlockExpand(1, 7, coefs, block.data(), static_cast<u32>(block.size()), big.data(), 11));
    EXPECT_EQ(big, std::vector<s16>(16, 0x5555));
}

TEST(MSADPCM, StepAdaptsAndSamplesClamp) {
    MSADPCM_ChanState s = {100, 256, 0};
    // Code 7 (+7) at step 100 from 32000 overshoots and clamps; the step grows by 614/256.
    EXPECT_EQ(MSADPCM_ProcessSample(7, &s, 32500, 0), 32767);
    EXPECT_EQ(s.Step, 100 * 614 / 256);
    // Code 8 (-8): the most negative step.
    s = {5000, 256, 0};
    EXPECT_EQ(MSADPCM_ProcessSample(8, &s, -30000, 0), -32768);
    EXPECT_EQ(s.Step, 5000 * 768 / 256);
    // Small steps never fall below 16; a negative step from the header recovers to 16.
    s = {16, 0, 0};
    MSADPCM_ProcessSample(0, &s, 0, 0);
    EXPECT_EQ(s.Step, 16);
    s = {-300, 0, 0};
    MSADPCM_ProcessSample(1, &s, 0, 0);
    EXPECT_EQ(s.Step, 16);
    // The prediction rounds toward minus infinity: (-1 x 256 + -1 x 1) >> 8 = -2.
    s = {16, 256, 1};
    EXPECT_EQ(MSADPCM_ProcessSample(0, &s, -1, -1), -2);
    // A stream that keeps asking for the largest step stays inside 32 bits.
    s = {30000, 0, 0};
    for (int i = 0; i < 100; ++i)
        MSADPCM_ProcessSample(8, &s, 0, 0);
    EXPECT_EQ(s.Step, 0x7FFFFFFF / 768);
}

TEST(MSADPCM, SampleCounts) {
    MSADPCMfmt fmt = {2, 2, 22050, 0, 512, 4, 32, 500, 7};
    EXPECT_EQ(MSADPCM_SamplesInBlock(2, 512), 500u);
    EXPECT_EQ(MSADPCM_SamplesInBlock(2, 13), 0u);
    EXPECT_EQ(MSADPCM_SamplesInBlock(1, 7), 2u);
    // Two whole blocks and a remainder of 100 bytes: (100 - 14) x 2 / 2 + 2.
    EXPECT_EQ(MSADPCM_CalcDecompressedSamples(1124, &fmt), 1000u + 88);
    // A remainder shorter than the headers adds nothing.
    EXPECT_EQ(MSADPCM_CalcDecompressedSamples(1037, &fmt), 1000u);
    EXPECT_TRUE(MSADPCM_CheckFormat(&fmt));
}
