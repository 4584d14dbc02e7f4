// MD5 digests (RFC 1321).
#pragma once
#include "framework/QorTypes.h"

// Incremental MD5 digest as RFC 1321 lays it out: data is fed in pieces, finalized, and the
// 16-byte digest can then be read as bytes or as text.
class QorMD5 {
  public:
    QorMD5();
    explicit QorMD5(const char *text);

    void Init();
    void Update(const void *data, u32 n);
    void Finalize();
    const u8 *GetDigest();
    const char *GetDigestString();

  private:
    // RFC 1321 stores words little-endian, so these two convert between 32-bit words and bytes.
    static void Encode(u8 *output, const u32 *input, u32 len);
    static void Decode(u32 *output, const u8 *input, u32 len);
    void Transform(const u8 block[64]);
    static u32 rotate_left(u32 x, u32 n);
    static u32 F(u32 x, u32 y, u32 z);
    static u32 G(u32 x, u32 y, u32 z);
    static u32 H(u32 x, u32 y, u32 z);
    static u32 I(u32 x, u32 y, u32 z);
    static void FF(u32 &a, u32 b, u32 c, u32 d, u32 x, u32 s, u32 ac);
    static void GG(u32 &a, u32 b, u32 c, u32 d, u32 x, u32 s, u32 ac);
    static void HH(u32 &a, u32 b, u32 c, u32 d, u32 x, u32 s, u32 ac);
    static void II(u32 &a, u32 b, u32 c, u32 d, u32 x, u32 s, u32 ac);

    // The four 32-bit chaining words that each 64-byte block updates.
    u32 state[4];
    u32 count[2];
    u8 buffer[64];
    u8 digest[16];
    // Room for the 16 digest bytes as two text characters each, plus a terminator.
    char digestText[33];
    u8 finalized;
};
