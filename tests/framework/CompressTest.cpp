// The run-tag, Z and X codecs: exact run-tag bytes, round trips over a table of inputs
// for all three, and packed streams from files that are truncated, garbage or too big
// for the array they unpack into.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include <zlib.h>

#include "framework/QorvanCompress.h"

namespace {

typedef std::vector<u8> Bytes;

u32 Lcg(u32 &state) {
    state = state * 1664525u + 1013904223u;
    return state >> 24;
}

Bytes Random(u32 n, u32 seed) {
    Bytes b(n);
    for (u8 &v : b)
        v = static_cast<u8>(Lcg(seed));
    return b;
}

// Runs of every length around the code limits mixed with noise, so every code occurs.
Bytes Mixed(u32 n, u32 seed) {
    Bytes b;
    while (b.size() < n) {
        const u32 run = 1 + Lcg(seed) % 300;
        const u8 v = static_cast<u8>(Lcg(seed));
        for (u32 i = 0; i < run && b.size() < n; i++)
            b.push_back(Lcg(seed) % 4 ? v : static_cast<u8>(Lcg(seed)));
    }
    return b;
}

// Every value occurs, 40 times each in runs except 3, which occurs once: 3 is tag[0],
// 0 is tag[1], 1 is tag[2].
Bytes TagFixture() {
    Bytes b = {3};
    for (u32 v = 0; v < 256; v++)
        if (v != 3)
            b.insert(b.end(), 40, static_cast<u8>(v));
    return b;
}

// A run of 37 and a 64-value pattern repeated: the run-tag code is exactly one byte
// shorter than the input, and zlib packs it well.
Bytes OneByteShorter() {
    Bytes b(37, 200);
    for (u32 k = 0; k < 10; k++)
        for (u32 v = 0; v < 64; v++)
            b.push_back(static_cast<u8>(100 + v));
    return b;
}

struct Codec {
    const char *name;
    std::function<u32(u8 *, u32)> pack;
    std::function<s32(u8 *, u32, u32)> unpack;
};

const Codec Codecs[] = {
    {"run-tag", [](u8 *d, u32 n) { return QorvanCompress::Compress(d, n); },
     [](u8 *d, u32 s, u32 cap) { return QorvanCompress::DeCompress(d, s, cap); }},
    {"Z", [](u8 *d, u32 n) { return QorvanCompress::ZCompress(d, n, 9); },
     [](u8 *d, u32 s, u32 cap) { return QorvanCompress::ZDeCompress(d, s, cap); }},
    {"X", [](u8 *d, u32 n) { return QorvanCompress::XCompress(d, n, 6); },
     [](u8 *d, u32 s, u32 cap) { return QorvanCompress::XDeCompress(d, s, cap); }},
};

} // namespace

TEST(Compress, RunTagWritesTheDocumentedBytes) {
    Bytes sevens(1000, 7);
    ASSERT_EQ(QorvanCompress::Compress(sevens.data(), 1000), 45u);
    EXPECT_EQ(sevens[0], 32);
    // The tags are the 32 lowest values that are rarer than the input is long.
    for (u32 k = 0; k < 32; k++)
        EXPECT_EQ(sevens[1 + k], k < 7 ? k : k + 1) << k;
    EXPECT_EQ(Bytes(sevens.begin() + 33, sevens.begin() + 45),
              (Bytes{0, 255, 7, 0, 255, 7, 0, 255, 7, 0, 235, 7}));
    EXPECT_EQ(QorvanCompress::DeCompress(sevens.data(), 45, 1000), 1000);
    EXPECT_EQ(sevens, Bytes(1000, 7));

    // A single tag byte goes out as tag[1] and the byte, a run of 40 of one as
    // tag[0], 40, the byte.
    Bytes tags = TagFixture();
    const Bytes original = tags;
    const u32 packed = QorvanCompress::Compress(tags.data(), static_cast<u32>(tags.size()));
    ASSERT_GT(packed, 0u);
    EXPECT_EQ(Bytes(tags.begin(), tags.begin() + 4), (Bytes{32, 3, 0, 1}));
    EXPECT_EQ(Bytes(tags.begin() + 33, tags.begin() + 41), (Bytes{0, 3, 3, 40, 0, 3, 40, 1}));
    EXPECT_EQ(QorvanCompress::IsRunTag(1, 32), 2);
    EXPECT_EQ(QorvanCompress::IsRunTag(200, 32), -1);
    EXPECT_EQ(QorvanCompress::DeCompress(tags.data(), packed, static_cast<u32>(tags.size())),
              static_cast<s32>(original.size()));
    EXPECT_EQ(tags, original);

    // 20 different values gain nothing; the decoder reads tag[0], 0 as one tag[0].
    Bytes different(20);
    for (u32 i = 0; i < 20; i++)
        different[i] = static_cast<u8>(i * 11);
    EXPECT_EQ(QorvanCompress::Compress(different.data(), 20), 0u);
    Bytes stream(33, 0);
    stream[0] = 32;
    for (u32 k = 0; k < 32; k++)
        stream[1 + k] = static_cast<u8>(k + 50);
    stream.insert(stream.end(), {50, 0, 9});
    stream.resize(64, 0);
    EXPECT_EQ(QorvanCompress::DeCompress(stream.data(), 36, 64), 2);
    EXPECT_EQ(stream[0], 50);
    EXPECT_EQ(stream[1], 9);
}

TEST(Compress, EveryCodecRoundTripsAndStopsAtTheArraysEnd) {
    Bytes allValues(256);
    for (u32 i = 0; i < 256; i++)
        allValues[i] = static_cast<u8>(i);
    Bytes tagHeavy = Random(5000, 7); // each value some 20 times: the tags occur often
    for (u32 i = 0; i < 5000; i += 50)
        tagHeavy.insert(tagHeavy.begin() + i, 40, 13);
    const struct {
        const char *name;
        Bytes data;
    } inputs[] = {
        {"all same", Bytes(1000, 7)},
        {"all 256 values", allValues},
        {"random", Random(4096, 1)},
        {"tag heavy", tagHeavy},
        {"one byte", Bytes(1, 42)},
        {"63 bytes", Bytes(63, 5)},
        {"64 KB and more", Mixed(70000, 3)},
        {"one byte shorter", OneByteShorter()},
        {"runs of every length", Mixed(20000, 9)},
    };
    for (const Codec &codec : Codecs)
        for (const auto &in : inputs) {
            const u32 n = static_cast<u32>(in.data.size());
            Bytes work = in.data;
            const u32 packed = codec.pack(work.data(), n);
            SCOPED_TRACE(std::string(codec.name) + ", " + in.name);
            const bool oneShorter = std::string(in.name) == "one byte shorter";
            if (oneShorter) {
                // The X content (code and length) is then longer than the unpacked data.
                EXPECT_GT(packed, 0u);
            }
            if (packed == 0) {
                EXPECT_EQ(work, in.data) << "nothing gained leaves the array as it was";
                continue;
            }
            ASSERT_LT(packed, n);
            if (oneShorter && std::string(codec.name) == "run-tag") {
                EXPECT_EQ(packed, n - 1);
            }
            const Bytes stream(work.begin(), work.begin() + packed);
            EXPECT_EQ(codec.unpack(work.data(), packed, n), static_cast<s32>(n));
            EXPECT_EQ(work, in.data);
            // An array one byte short is never written past (the sanitizer watches the
            // exact allocation) and the stream is refused.
            Bytes shorter(stream);
            shorter.resize(n - 1);
            EXPECT_EQ(codec.unpack(shorter.data(), packed, n - 1), -1);
        }
    // Below 64 bytes zlib is not tried; the array is untouched.
    Bytes small = Random(63, 4);
    const Bytes before = small;
    EXPECT_EQ(QorvanCompress::ZCompress(small.data(), 63, 9), 0u);
    EXPECT_EQ(QorvanCompress::XCompress(small.data(), 63, 9), 0u);
    EXPECT_EQ(small, before);
    // The work buffer is given back after large arrays and kept for small ones.
    Bytes large = Mixed(70000, 5);
    QorvanCompress::Compress(large.data(), 70000);
    EXPECT_EQ(QorvanCompress::CompressBuffer, nullptr);
    Bytes one(100, 1);
    QorvanCompress::Compress(one.data(), 100);
    EXPECT_NE(QorvanCompress::CompressBuffer, nullptr);
    EXPECT_EQ(QorvanCompress::CompressBufferSize, 32768);
}

TEST(Compress, TruncatedAndGarbageStreamsAreRefused) {
    const Bytes input = Mixed(3000, 11);
    const u32 n = static_cast<u32>(input.size());
    for (const Codec &codec : Codecs) {
        SCOPED_TRACE(codec.name);
        Bytes work = input;
        const u32 packed = codec.pack(work.data(), n);
        ASSERT_GT(packed, 0u);
        const Bytes stream(work.begin(), work.begin() + packed);
        // Every cut of the stream: refused, or (for run-tag cut between codes) short.
        for (u32 cut = 0; cut < packed; cut += 1 + cut / 8) {
            Bytes w(stream.begin(), stream.begin() + cut);
            w.resize(n);
            const s32 got = codec.unpack(w.data(), cut, n);
            EXPECT_TRUE(got == -1 || got < static_cast<s32>(n)) << "cut " << cut;
        }
        // Garbage never writes outside the array, whatever it claims.
        for (u32 seed = 1; seed < 60; seed++) {
            Bytes g = Random(200 + seed * 7, seed);
            if (seed % 3 == 0)
                g[0] = 32; // a plausible tag count
            const u32 stored = static_cast<u32>(g.size());
            g.resize(stored + 50);
            const s32 got = codec.unpack(g.data(), stored, stored + 50);
            EXPECT_LE(got, static_cast<s32>(stored + 50));
        }
    }
    // More than 32 tags, or fewer tag bytes than announced.
    Bytes tooMany = {33, 1, 2, 3};
    tooMany.resize(64);
    EXPECT_EQ(QorvanCompress::DeCompress(tooMany.data(), 40, 64), -1);
    Bytes shortHeader = {32, 1, 2, 3};
    EXPECT_EQ(QorvanCompress::DeCompress(shortHeader.data(), 4, 4), -1);
    // An X stream whose length prefix claims more code than zlib's content holds.
    Bytes content = {0, 0, 3, 232, 32};
    content.resize(100, 1);
    Bytes x(200);
    uLongf xLength = 200;
    ASSERT_EQ(compress2(x.data(), &xLength, content.data(), 100, 9), Z_OK);
    x.resize(1000);
    EXPECT_EQ(QorvanCompress::XDeCompress(x.data(), static_cast<u32>(xLength), 1000), -1);
}
