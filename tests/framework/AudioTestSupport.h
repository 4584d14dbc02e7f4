// A sound back-end and a clock for testing the audio layer without a device, and a
// small writer of WAV images.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/OSGeneric.h"
#include "framework/QorvanAudio.h"
#include "framework/QorvanMemory.h"
#include "framework/QorvanOS.h"
#include "framework/SoundSystem.h"

// Keeps what each upload saw: the decoded samples and the encoded image.
class FakeSoundSystem : public SoundSystem {
  public:
    // Opens lets a test make SoundInit fail; AudioFixture's SetUp asserts on it while it is still
    // true.
    bool SystemSoundInit() override { return Opens; }
    // Copies the slot's decoded samples and rate, then has QorvanAudio encode the slot as WAV. The
    // image is stored in the slot before UploadWorks is returned, so a forced failure still leaves
    // Encoded filled. A null image returns false with Encoded unchanged.
    bool SystemUploadSound(u32 id) override {
        QorvanSound &slot = QorvanAudio::Sound[id];
        Decoded.assign(slot.Samples, slot.Samples + slot.DataLength);
        DecodedRate = slot.Rate;
        u8 *image = QorvanAudio::EncodeWAV(id);
        if (!image)
            return false;
        Encoded.assign(image, image + QorvanMemory::MemorySize(image));
        slot.Encoded = image;
        slot.EncodedSize = QorvanMemory::MemorySize(image);
        return UploadWorks;
    }
    bool SystemPlaySound(u32) override {
        ++Plays;
        return PlayWorks;
    }
    void SystemStopSound(u32) override { ++Stops; }
    // Records the id, then lets the base class do the real release.
    void SystemReleaseSound(u32 id) override {
        Released.push_back(id);
        SoundSystem::SystemReleaseSound(id);
    }
    bool SetSoundVolume(u32, s16 volume) override {
        LastVolume = volume;
        return true;
    }

    bool Opens = true;
    bool UploadWorks = true;
    bool PlayWorks = true;
    int Plays = 0;
    int Stops = 0;
    std::vector<u32> Released; // slots handed back by ReleaseSound, in order
    // Stays -1 until SetSoundVolume is first called.
    s16 LastVolume = -1;
    u32 DecodedRate = 0;
    std::vector<u8> Decoded;
    std::vector<u8> Encoded;
};

// Pause advances Now instead of waiting, so time moves only when the audio code pauses or a test
// sets Now itself.
class FakeClockOS : public OSGeneric {
  public:
    u32 Time() override { return Now; }
    void Pause(u32 ms) override { Now += ms; }
    u32 Now = 1000;
};

// Installs the fake back-end and clock and opens the audio layer.
class AudioFixture : public testing::Test {
  protected:
    // The globals are saved before being pointed at the fixture's fakes, and TearDown puts them
    // back. ASSERT_TRUE stops SetUp when SoundInit fails.
    void SetUp() override {
        SavedOS = QorvanOS::OS;
        SavedAudio = QorvanAudio::OSAudio;
        QorvanOS::OS = &Clock;
        QorvanAudio::OSAudio = &Back;
        ASSERT_TRUE(QorvanAudio::SoundInit());
    }
    void TearDown() override {
        // Shut down before the globals are restored, so the shutdown still goes through the fakes.
        QorvanAudio::SoundShutDown();
        QorvanAudio::OSAudio = SavedAudio;
        QorvanOS::OS = SavedOS;
    }
    FakeSoundSystem Back;
    FakeClockOS Clock;
    OSGeneric *SavedOS = nullptr;
    SoundSystem *SavedAudio = nullptr;
};

// WAV images, little-endian, built field by field.
struct WavWriter {
    std::vector<u8> Bytes;
    void U8(u32 v) { Bytes.push_back(static_cast<u8>(v)); }
    void U16(u32 v) {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    void U32(u32 v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    // Copies exactly four bytes, so id needs at least four characters.
    void Id(const char *id) { Bytes.insert(Bytes.end(), id, id + 4); }
    void Chunk(const char *id, const std::vector<u8> &body) {
        Id(id);
        U32(static_cast<u32>(body.size()));
        Bytes.insert(Bytes.end(), body.begin(), body.end());
    }
    // Overwrites four bytes little-endian in place; at + 3 must already be inside Bytes.
    void PatchU32(size_t at, u32 v) {
        for (int i = 0; i < 4; ++i)
            Bytes[at + i] = static_cast<u8>(v >> (8 * i));
    }
    void PatchU16(size_t at, u32 v) {
        Bytes[at] = static_cast<u8>(v);
        Bytes[at + 1] = static_cast<u8>(v >> 8);
    }
};

inline std::vector<u8> PcmWav(u16 bits, u32 rate, u16 channels, const std::vector<u8> &data,
                              const std::vector<std::pair<std::string, std::vector<u8>>> &before = {}) {
    WavWriter w;
    w.Id("RIFF");
    // The RIFF size is a placeholder until the patch below. For 4 data bytes and no extra chunks:
    // 12 + 24 + 12 = 48 bytes, patched to 40.
    w.U32(0);
    w.Id("WAVE");
    w.Id("fmt ");
    w.U32(16);
    w.U16(1);
    w.U16(channels);
    w.U32(rate);
    // Byte rate and block align follow from the format. At 22050 Hz, 2 channels and 16 bits that
    // gives 88200 and 4.
    w.U32(rate * channels * bits / 8);
    w.U16(channels * bits / 8);
    w.U16(bits);
    // Extra chunks sit between "fmt " and "data".
    for (const auto &c : before)
        w.Chunk(c.first.c_str(), c.second);
    w.Chunk("data", data);
    w.PatchU32(4, static_cast<u32>(w.Bytes.size() - 8));
    return w.Bytes;
}

// Each sample is written low byte first, so -2 becomes FE FF.
inline std::vector<u8> Samples16(const std::vector<s16> &v) {
    std::vector<u8> out;
    for (s16 s : v) {
        out.push_back(static_cast<u8>(static_cast<u16>(s) & 0xFF));
        out.push_back(static_cast<u8>(static_cast<u16>(s) >> 8));
    }
    return out;
}

inline std::vector<s16> AsSamples16(const u8 *p, size_t bytes) {
    std::vector<s16> out;
    // An odd last byte is dropped. FE FF reads back as -2.
    for (size_t i = 0; i + 1 < bytes; i += 2)
        out.push_back(static_cast<s16>(p[i] | (p[i + 1] << 8)));
    return out;
}

// A framework block holding a copy of the bytes.
inline u8 *Block(const std::vector<u8> &bytes) {
    u8 *b = static_cast<u8 *>(QorvanMemory::AllocMemory(static_cast<u32>(bytes.size())));
    std::memcpy(b, bytes.data(), bytes.size());
    return b;
}
