/*
 * Computes an MD5 digest incrementally. Update buffers bytes until 64 are gathered and runs
 * Transform on each full block. Finalize appends the padding and the bit length, then turns the
 * state into raw and hex digests. After Finalize, further Update calls are ignored until Init runs
 * again. GetDigest and GetDigestString finalize on first use, so reading the digest ends the
 * message.
 */
#include "framework/QorMD5.h"

#include <cstdio>
#include <cstring>

// The RFC 1321 reference algorithm: little-endian packing, 64-byte blocks, four
// rounds of sixteen steps.

namespace {
// Finalize takes padLen bytes from here, and padLen is always 1..64, so reads never go past the
// table.
const u8 Padding[64] = {0x80};

// clang-format off
enum : u32 {
    // These are the rotate amounts of each step; each round cycles through its four.
    S11 = 7, S12 = 12, S13 = 17, S14 = 22,
    S21 = 5, S22 = 9, S23 = 14, S24 = 20,
    S31 = 4, S32 = 11, S33 = 16, S34 = 23,
    S41 = 6, S42 = 10, S43 = 15, S44 = 21,
};
// clang-format on
} // namespace

QorMD5::QorMD5() { Init(); }

QorMD5::QorMD5(const char *text) {
    Init();
    // A null text hashes the empty message.
    if (text)
        Update(text, static_cast<u32>(std::strlen(text)));
    Finalize();
}

void QorMD5::Init() {
    state[0] = 0x67452301;
    state[1] = 0xefcdab89;
    state[2] = 0x98badcfe;
    state[3] = 0x10325476;
    count[0] = count[1] = 0;
    std::memset(buffer, 0, sizeof buffer);
    std::memset(digest, 0, sizeof digest);
    std::memset(digestText, 0, sizeof digestText);
    finalized = 0;
}

void QorMD5::Update(const void *data, u32 n) {
    // Once finalized, count and state are frozen, which keeps the digest fixed.
    if (finalized || n == 0)
        return;
    const u8 *input = static_cast<const u8 *>(data);
    // index is the number of bytes already waiting in buffer, that is, the byte count modulo 64.
    u32 index = (count[0] >> 3) & 0x3F;
    // The bit count is 64 bits kept in two words.
    u32 bitsLow = n << 3;
    count[0] += bitsLow;
    if (count[0] < bitsLow)
        count[1]++;
    // n << 3 drops the top three bits of n; n >> 29 carries them into the high word.
    count[1] += n >> 29;

    u32 partLen = 64 - index;
    u32 i = 0;
    // Example: with index 0 and n 100, the first 64 bytes fill the buffer and are transformed, no
    // further whole block fits, and bytes 64..99 wait in buffer.
    if (n >= partLen) {
        std::memcpy(buffer + index, input, partLen);
        Transform(buffer);
        for (i = partLen; i + 63 < n; i += 64)
            Transform(input + i);
        index = 0;
    }
    std::memcpy(buffer + index, input + i, n - i);
}

void QorMD5::Finalize() {
    if (finalized)
        return;
    u8 bits[8];
    // The length is encoded before padding, because the padding's own Update calls raise count.
    Encode(bits, count, 8);
    u32 index = (count[0] >> 3) & 0x3F;
    // Pads to 56 bytes modulo 64, leaving room for the 8-byte length. Index 36 gives 20 and index
    // 60 gives 60, so the message ends on a block boundary.
    u32 padLen = index < 56 ? 56 - index : 120 - index;
    Update(Padding, padLen);
    Update(bits, 8);
    Encode(digest, state, 16);
    for (int i = 0; i < 16; i++)
        std::snprintf(digestText + i * 2, 3, "%02x", digest[i]);
    digestText[32] = 0;
    // Nothing of the message stays behind in the object.
    std::memset(buffer, 0, sizeof buffer);
    // This is set only after the two Update calls above, which would otherwise be ignored.
    finalized = 1;
}

const u8 *QorMD5::GetDigest() {
    Finalize();
    return digest;
}

const char *QorMD5::GetDigestString() {
    Finalize();
    return digestText;
}

// len counts bytes and must be a multiple of 4; each word is written low byte first.
void QorMD5::Encode(u8 *output, const u32 *input, u32 len) {
    for (u32 i = 0, j = 0; j < len; i++, j += 4) {
        output[j] = static_cast<u8>(input[i]);
        output[j + 1] = static_cast<u8>(input[i] >> 8);
        output[j + 2] = static_cast<u8>(input[i] >> 16);
        output[j + 3] = static_cast<u8>(input[i] >> 24);
    }
}

void QorMD5::Decode(u32 *output, const u8 *input, u32 len) {
    for (u32 i = 0, j = 0; j < len; i++, j += 4)
        output[i] =
            u32(input[j]) | (u32(input[j + 1]) << 8) | (u32(input[j + 2]) << 16) | (u32(input[j + 3]) << 24);
}

// n must lie in 1..31 for the right shift to be defined, and every S constant does.
u32 QorMD5::rotate_left(u32 x, u32 n) { return (x << n) | (x >> (32 - n)); }
u32 QorMD5::F(u32 x, u32 y, u32 z) { return (x & y) | (~x & z); }
u32 QorMD5::G(u32 x, u32 y, u32 z) { return (x & z) | (y & ~z); }
u32 QorMD5::H(u32 x, u32 y, u32 z) { return x ^ y ^ z; }
u32 QorMD5::I(u32 x, u32 y, u32 z) { return y ^ (x | ~z); }

// Each step adds the round function, a message word and a constant to a, rotates the result, then
// adds b.
void QorMD5::FF(u32 &a, u32 b, u32 c, u32 d, u32 x, u32 s, u32 ac) {
    a += F(b, c, d) + x + ac;
    a = rotate_left(a, s) + b;
}

void QorMD5::GG(u32 &a, u32 b, u32 c, u32 d, u32 x, u32 s, u32 ac) {
    a += G(b, c, d) + x + ac;
    a = rotate_left(a, s) + b;
}

void QorMD5::HH(u32 &a, u32 b, u32 c, u32 d, u32 x, u32 s, u32 ac) {
    a += H(b, c, d) + x + ac;
    a = rotate_left(a, s) + b;
}

void QorMD5::II(u32 &a, u32 b, u32 c, u32 d, u32 x, u32 s, u32 ac) {
    a += I(b, c, d) + x + ac;
    a = rotate_left(a, s) + b;
}

// Works on the copies a..d and adds them into state only at the end, so state changes once per
// block.
void QorMD5::Transform(const u8 block[64]) {
    u32 a = state[0], b = state[1], c = state[2], d = state[3], x[16];
    Decode(x, block, 64);

    FF(a, b, c, d, x[0], S11, 0xd76aa478);
    FF(d, a, b, c, x[1], S12, 0xe8c7b756);
    FF(c, d, a, b, x[2], S13, 0x242070db);
    FF(b, c, d, a, x[3], S14, 0xc1bdceee);
    FF(a, b, c, d, x[4], S11, 0xf57c0faf);
    FF(d, a, b, c, x[5], S12, 0x4787c62a);
    FF(c, d, a, b, x[6], S13, 0xa8304613);
    FF(b, c, d, a, x[7], S14, 0xfd469501);
    FF(a, b, c, d, x[8], S11, 0x698098d8);
    FF(d, a, b, c, x[9], S12, 0x8b44f7af);
    FF(c, d, a, b, x[10], S13, 0xffff5bb1);
    FF(b, c, d, a, x[11], S14, 0x895cd7be);
    FF(a, b, c, d, x[12], S11, 0x6b901122);
    FF(d, a, b, c, x[13], S12, 0xfd987193);
    FF(c, d, a, b, x[14], S13, 0xa679438e);
    FF(b, c, d, a, x[15], S14, 0x49b40821);

    GG(a, b, c, d, x[1], S21, 0xf61e2562);
    GG(d, a, b, c, x[6], S22, 0xc040b340);
    GG(c, d, a, b, x[11], S23, 0x265e5a51);
    GG(b, c, d, a, x[0], S24, 0xe9b6c7aa);
    GG(a, b, c, d, x[5], S21, 0xd62f105d);
    GG(d, a, b, c, x[10], S22, 0x02441453);
    GG(c, d, a, b, x[15], S23, 0xd8a1e681);
    GG(b, c, d, a, x[4], S24, 0xe7d3fbc8);
    GG(a, b, c, d, x[9], S21, 0x21e1cde6);
    GG(d, a, b, c, x[14], S22, 0xc33707d6);
    GG(c, d, a, b, x[3], S23, 0xf4d50d87);
    GG(b, c, d, a, x[8], S24, 0x455a14ed);
    GG(a, b, c, d, x[13], S21, 0xa9e3e905);
    GG(d, a, b, c, x[2], S22, 0xfcefa3f8);
    GG(c, d, a, b, x[7], S23, 0x676f02d9);
    GG(b, c, d, a, x[12], S24, 0x8d2a4c8a);

    HH(a, b, c, d, x[5], S31, 0xfffa3942);
    HH(d, a, b, c, x[8], S32, 0x8771f681);
    HH(c, d, a, b, x[11], S33, 0x6d9d6122);
    HH(b, c, d, a, x[14], S34, 0xfde5380c);
    HH(a, b, c, d, x[1], S31, 0xa4beea44);
    HH(d, a, b, c, x[4], S32, 0x4bdecfa9);
    HH(c, d, a, b, x[7], S33, 0xf6bb4b60);
    HH(b, c, d, a, x[10], S34, 0xbebfbc70);
    HH(a, b, c, d, x[13], S31, 0x289b7ec6);
    HH(d, a, b, c, x[0], S32, 0xeaa127fa);
    HH(c, d, a, b, x[3], S33, 0xd4ef3085);
    HH(b, c, d, a, x[6], S34, 0x04881d05);
    HH(a, b, c, d, x[9], S31, 0xd9d4d039);
    HH(d, a, b, c, x[12], S32, 0xe6db99e5);
    HH(c, d, a, b, x[15], S33, 0x1fa27cf8);
    HH(b, c, d, a, x[2], S34, 0xc4ac5665);

    II(a, b, c, d, x[0], S41, 0xf4292244);
    II(d, a, b, c, x[7], S42, 0x432aff97);
    II(c, d, a, b, x[14], S43, 0xab9423a7);
    II(b, c, d, a, x[5], S44, 0xfc93a039);
    II(a, b, c, d, x[12], S41, 0x655b59c3);
    II(d, a, b, c, x[3], S42, 0x8f0ccc92);
    II(c, d, a, b, x[10], S43, 0xffeff47d);
    II(b, c, d, a, x[1], S44, 0x85845dd1);
    II(a, b, c, d, x[8], S41, 0x6fa87e4f);
    II(d, a, b, c, x[15], S42, 0xfe2ce6e0);
    II(c, d, a, b, x[6], S43, 0xa3014314);
    II(b, c, d, a, x[13], S44, 0x4e0811a1);
    II(a, b, c, d, x[4], S41, 0xf7537e82);
    II(d, a, b, c, x[11], S42, 0xbd3af235);
    II(c, d, a, b, x[2], S43, 0x2ad7d2bb);
    II(b, c, d, a, x[9], S44, 0xeb86d391);

    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}
