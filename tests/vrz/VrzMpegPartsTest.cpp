// The movie player's steps that no film of the ffmpeg program can reach: frame rates
// a stream may state, and the cap on the soundtrack.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "vrz/vrz_mpeg_internal.h"

TEST(VrzMpegParts, FramePeriodFallsBackWhenTheRateIsMissingOrAbsurd) {
    AVFormatContext *format = avformat_alloc_context();
    ASSERT_NE(format, nullptr);
    AVStream *stream = avformat_new_stream(format, nullptr);
    ASSERT_NE(stream, nullptr);
    const struct {
        AVRational average, base;
        double period;
    } cases[] = {
        {{25, 1}, {50, 1}, 0.04},                   // the average rate first
        {{0, 0}, {30000, 1001}, 1001.0 / 30000},    // then the base rate
        {{0, 1}, {0, 0}, MPEG_DEFAULT_PERIOD},      // none at all
        {{1, 0}, {-25, 1}, MPEG_DEFAULT_PERIOD},    // zero denominator, negative rate
        {{100000, 1}, {0, 0}, MPEG_DEFAULT_PERIOD}, // a frame every 10 us
        {{1, 3600}, {0, 0}, MPEG_DEFAULT_PERIOD},   // a frame an hour
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.average.num << "/" << c.average.den << ", " << c.base.num << "/" << c.base.den);
        stream->avg_frame_rate = c.average;
        stream->r_frame_rate = c.base;
        EXPECT_DOUBLE_EQ(mpeg_frame_period(stream), c.period);
    }
    avformat_free_context(format);
}

TEST(VrzMpegParts, TheSoundtrackStopsGrowingAtItsLimit) {
    mpeg_playdata d;
    memset(&d, 0, sizeof d);
    d.pcm_limit = 100000;
    std::vector<uint8_t> piece(7000), expected;
    int room = 1, pieces = 0;
    while (room && pieces < 100) {
        for (size_t i = 0; i < piece.size(); i++)
            piece[i] = static_cast<uint8_t>(i * 7 + pieces);
        expected.insert(expected.end(), piece.begin(), piece.end());
        room = mpeg_audio_append(&d, piece.data(), static_cast<int32_t>(piece.size()));
        pieces++;
    }
    EXPECT_EQ(pieces, 15); // 14 whole pieces, then 2000 bytes of the 15th
    ASSERT_EQ(d.pcm_length, 100000);
    EXPECT_LT(d.pcm_length, d.pcm_capacity);
    EXPECT_EQ(0, memcmp(d.pcm, expected.data(), 100000));
    EXPECT_EQ(mpeg_audio_append(&d, piece.data(), 10), 0);
    EXPECT_EQ(mpeg_audio_append(&d, piece.data(), 0), 0);
    EXPECT_EQ(d.pcm_length, 100000);
    free(d.pcm);
}
