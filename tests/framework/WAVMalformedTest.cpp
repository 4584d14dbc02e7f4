// Broken WAV images are refused whole: DecodeWAV gives false, the slot stays free, and
// nothing is read outside the image (the images are exact-size blocks under ASan).
#include <functional>
#include <string>
#include <vector>

#include "AudioTestSupport.h"

namespace {

// A valid Microsoft ADPCM image: mono, block align 256 (500 samples), seven pairs,
// two blocks of silence.
std::vector<u8> AdpcmWav() {
    WavWriter w;
    w.Id("RIFF");
    // Placeholder for the RIFF size, patched once the whole image is written.
    w.U32(0);
    w.Id("WAVE");
    w.Id("fmt ");
    // 50 = the 16-byte base record + 2 for the extra size + 2 for samples per block + 2 for the
    // pair count + 7 pairs of two 2-byte values (28).
    w.U32(50);
    // Then in order: tag, channels 1, sample rate, byte rate, block align 256, 4 bits, extra size
    // 32, 500 samples per block, 7 pairs.
    w.U16(2);
    w.U16(1);
    w.U32(22050);
    w.U32(11155);
    w.U16(256);
    w.U16(4);
    w.U16(32);
    // In a mono block the 7-byte header holds two samples and the other 249 bytes hold two 4-bit
    // codes each: 2 + 498 = 500.
    w.U16(500);
    w.U16(7);
    const s16 coefs[14] = {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232};
    for (s16 c : coefs)
        w.U16(static_cast<u16>(c));
    std::vector<u8> data(512, 0);
    for (int b = 0; b < 2; ++b) {
        // Only the first two header bytes of each 256-byte block are set; all else stays zero,
        // giving silence.
        data[b * 256 + 0] = 0;  // predictor
        data[b * 256 + 1] = 16; // step
    }
    w.Chunk("fact", {0xE8, 0x03, 0, 0});
    w.Chunk("data", data);
    // The size at offset 4 counts every byte after the first 8.
    w.PatchU32(4, static_cast<u32>(w.Bytes.size() - 8));
    return w.Bytes;
}

// Offsets in AdpcmWav: format record at 20, coefficient count at 40, fact at 70, data at 82.
const size_t FmtSize = 16, Tag = 20, Channels = 22, BlockAlign = 32, SamplesPerBlock = 38, NumCoef = 40,
             DataSize = 86;

struct BadCase {
    const char *what;
    std::function<std::vector<u8>()> make;
};

// Takes the image by value, so each case patches its own copy.
std::vector<u8> Edit(std::vector<u8> wav, std::function<void(WavWriter &)> edit) {
    WavWriter w;
    w.Bytes = std::move(wav);
    edit(w);
    return w.Bytes;
}

std::vector<u8> Pcm() { return PcmWav(16, 22050, 1, Samples16({1, 2, 3, 4})); }

std::vector<u8> PcmCut(size_t n) {
    std::vector<u8> wav = Pcm();
    wav.resize(n);
    return wav;
}

using WAVMalformed = AudioFixture;

} // namespace

TEST_F(WAVMalformed, ValidImagesDecode) {
    // The bases that the table below breaks do decode.
    ASSERT_TRUE(QorvanAudio::DecodeWAV(0, Block(Pcm()), 1));
    ASSERT_TRUE(QorvanAudio::DecodeWAV(1, Block(AdpcmWav()), 1));
    // Two blocks of 500 samples make the 1000 checked here.
    EXPECT_EQ(Back.Decoded.size(), 1000u * 2);
}

TEST_F(WAVMalformed, RefusedCleanly) {
    // Each case breaks one thing in a valid base. 0xFFFFFFEB is -21 as a signed size. 499 samples
    // leave 497 codes, an odd count, and 502 would need 250 code bytes where 249 remain. 8 pairs
    // need 32 bytes where the fmt chunk has 28. A data size of 513 claims one byte more than the
    // 512 that follow, and a RIFF size of 8 ends before the fmt chunk at 12.
    const std::vector<BadCase> cases = {
        {"empty", [] { return std::vector<u8>(1, 0); }},
        {"cut inside the format record", [] { return PcmCut(30); }},
        {"format tag 3", [] { return Edit(Pcm(), [](WavWriter &w) { w.PatchU16(Tag, 3); }); }},
        {"fmt size above 4075", [] { return Edit(Pcm(), [](WavWriter &w) { w.PatchU32(FmtSize, 4076); }); }},
        {"fmt size below -20",
         [] { return Edit(Pcm(), [](WavWriter &w) { w.PatchU32(FmtSize, 0xFFFFFFEBu); }); }},
        {"no data chunk", [] { return PcmCut(36); }},
        {"data chunk longer than the image",
         [] { return Edit(Pcm(), [](WavWriter &w) { w.PatchU32(40, 9); }); }},
        {"data chunk header cut", [] { return PcmCut(40); }},
        {"LIST chunk of 5000 bytes before data",
         [] {
             return PcmWav(16, 22050, 1, Samples16({1, 2}), {{"LIST", std::vector<u8>(5000, 'x')}});
         }},
        {"chunk size that would wrap the walk back onto itself",
         [] {
             // With size 0xFFFFFFF8, 8 + size wraps to 0, so the next chunk would start on this
             // chunk's own header.
             return Edit(PcmWav(16, 22050, 1, Samples16({1, 2}), {{"junk", {}}}),
                         [](WavWriter &w) { w.PatchU32(40, 0xFFFFFFF8u); });
         }},
        {"ADPCM block align 0",
         [] { return Edit(AdpcmWav(), [](WavWriter &w) { w.PatchU16(BlockAlign, 0); }); }},
        {"ADPCM no channels", [] { return Edit(AdpcmWav(), [](WavWriter &w) { w.PatchU16(Channels, 0); }); }},
        {"ADPCM nine channels",
         [] { return Edit(AdpcmWav(), [](WavWriter &w) { w.PatchU16(Channels, 9); }); }},
        {"ADPCM too many samples for a block",
         [] { return Edit(AdpcmWav(), [](WavWriter &w) { w.PatchU16(SamplesPerBlock, 502); }); }},
        {"ADPCM odd code count",
         [] { return Edit(AdpcmWav(), [](WavWriter &w) { w.PatchU16(SamplesPerBlock, 499); }); }},
        {"ADPCM one sample a block",
         [] { return Edit(AdpcmWav(), [](WavWriter &w) { w.PatchU16(SamplesPerBlock, 1); }); }},
        {"ADPCM no coefficient pairs",
         [] { return Edit(AdpcmWav(), [](WavWriter &w) { w.PatchU16(NumCoef, 0); }); }},
        {"ADPCM 1001 coefficient pairs",
         [] { return Edit(AdpcmWav(), [](WavWriter &w) { w.PatchU16(NumCoef, 1001); }); }},
        {"ADPCM pairs beyond the fmt chunk",
         [] { return Edit(AdpcmWav(), [](WavWriter &w) { w.PatchU16(NumCoef, 8); }); }},
        {"ADPCM data chunk longer than the image",
         [] { return Edit(AdpcmWav(), [](WavWriter &w) { w.PatchU32(DataSize, 513); }); }},
        {"ADPCM RIFF size too small to reach the format chunk",
         [] { return Edit(AdpcmWav(), [](WavWriter &w) { w.PatchU32(4, 8); }); }},
    };
    for (const BadCase &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<u8> wav = c.make();
        // Handed over with the free flag: the image must be freed on refusal too.
        EXPECT_FALSE(QorvanAudio::DecodeWAV(4, Block(wav), 1));
        // Slot 4 must end up holding neither samples nor encoded data.
        EXPECT_FALSE(QorvanAudio::ValidSound(4));
        EXPECT_EQ(QorvanAudio::Sound[4].Samples, nullptr);
        EXPECT_EQ(QorvanAudio::Sound[4].Encoded, nullptr);
        // The caller's copy, decoded without the flag, stays untouched.
        std::vector<u8> copy = wav;
        // Decoding from the caller's pointer without the free flag must leave its bytes equal to
        // the copy.
        EXPECT_FALSE(QorvanAudio::DecodeWAV(4, wav.data(), static_cast<u32>(wav.size()), 0));
        EXPECT_EQ(wav, copy);
    }
}
