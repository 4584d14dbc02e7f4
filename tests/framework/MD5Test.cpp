/*
 * Checks QorMD5 against the standard MD5 test vectors, hashing each text whole through the
 * constructor and also through Update in uneven pieces, and requiring both ways to give the same
 * hex string and the same 16 raw bytes. A second test shows that reading the digest fixes it:
 * later Update and Finalize calls leave it alone, and Init starts the object over. The last test
 * covers QorvanDebug's mode mask and an empty profile object.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/QorMD5.h"
#include "framework/QorvanDebug.h"

TEST(MD5Test, Rfc1321Vectors) {
    struct Case {
        const char *text, *digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case &c : cases) {
        QorMD5 whole(c.text);
        EXPECT_STREQ(whole.GetDigestString(), c.digest) << c.text;

        // Fed in uneven pieces, across the 64-byte block edges.
        QorMD5 pieces;
        size_t n = strlen(c.text);
        // Piece sizes run 1, 3, 7, 15, 31, 63 from offsets 0, 1, 4, 11, 26, 57. For the
        // 80-character text the last piece is min(63, 23) and spans bytes 57 to 80, so it crosses
        // the 64-byte block edge.
        for (size_t at = 0, step = 1; at < n; at += step, step = step * 2 + 1)
            pieces.Update(c.text + at, static_cast<u32>(std::min(step, n - at)));
        EXPECT_STREQ(pieces.GetDigestString(), c.digest) << c.text;
        // The raw digest must match as well as its hex form.
        EXPECT_EQ(memcmp(pieces.GetDigest(), whole.GetDigest(), 16), 0);
    }
}

TEST(MD5Test, UpdateAfterDigestChangesNothing) {
    QorMD5 m;
    m.Update("abc", 3);
    // Reading the digest here ends hashing, so "more" below is expected to leave it unchanged.
    std::string first = m.GetDigestString();
    m.Update("more", 4);
    m.Finalize();
    EXPECT_EQ(first, m.GetDigestString());
    EXPECT_EQ(first, "900150983cd24fb0d6963f7d28e17f72");

    m.Init(); // and the object can start over
    EXPECT_STREQ(m.GetDigestString(), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(DebugTest, ModeMaskAndEmptyHooks) {
    QorvanDebug::SetDebugMode(0);
    EXPECT_FALSE(QorvanDebug::CheckDebugMode(0x20));
    QorvanDebug::SetDebugMode(0x21);
    EXPECT_TRUE(QorvanDebug::CheckDebugMode(0x20));
    // The check needs only one bit in common: 0x30 & 0x21 = 0x20.
    EXPECT_TRUE(QorvanDebug::CheckDebugMode(0x30));
    // 0x02 & 0x21 = 0, so no bit matches.
    EXPECT_FALSE(QorvanDebug::CheckDebugMode(0x02));
    QorvanDebug::SetDebugMode(0);
    EXPECT_EQ(QorvanDebug::Fps(), 0.0);

    QorProfileObject profile;
    EXPECT_EQ(profile.Text[0], 0);
    EXPECT_EQ(profile.Total, 0u);
}
