// QORA movies on the memory screen with the driven clock: files written by the
// writer below, frames packed with the framework's own codecs.
#include <cstring>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "GfxTestSupport.h"
#include "common/TestTmp.h"
#include "framework/QorvanCompress.h"
#include "framework/QorvanEndian.h"
#include "framework/QorvanFile.h"

namespace {

typedef std::vector<u8> Bytes;

// Writes QORA files: header, optional sound track, frame records.
struct QoraWriter {
    Bytes bytes;

    QoraWriter(u16 frames, u32 msPerFrame, u16 width, u16 height, const Bytes *wav = nullptr) {
        Tag("QORA");
        bytes.push_back(0);
        Word(frames);
        Long(msPerFrame);
        Word(width);
        Word(height);
        if (wav) {
            Tag("WAVE");
            Long(static_cast<u32>(wav->size()));
            bytes.insert(bytes.end(), wav->begin(), wav->end());
        } else {
            Tag("NONE");
        }
    }
    void Tag(const char *t) { bytes.insert(bytes.end(), t, t + 4); }
    void Word(u16 v) {
        bytes.push_back(static_cast<u8>(v >> 8));
        bytes.push_back(static_cast<u8>(v));
    }
    void Long(u32 v) {
        Word(static_cast<u16>(v >> 16));
        Word(static_cast<u16>(v));
    }
    // One record with its data as stored; a palette makes it a CMAP record.
    void Record(u8 type, const Bytes &stored, const Bytes *palette = nullptr) {
        if (palette) {
            Tag("CMAP");
            bytes.insert(bytes.end(), palette->begin(), palette->end());
        } else {
            Tag("NEXT");
        }
        Tag("FRAM");
        bytes.push_back(type);
        Long(static_cast<u32>(stored.size()));
        bytes.insert(bytes.end(), stored.begin(), stored.end());
    }
    // The frame as its type stores it: key frames the picture, delta frames the XOR
    // with the previous picture, packed by the type's codec.
    void Frame(u8 type, const Bytes &picture, const Bytes &previous, const Bytes *palette = nullptr) {
        Record(type, Pack(type, picture, previous), palette);
    }
    static Bytes Pack(u8 type, const Bytes &picture, const Bytes &previous) {
        Bytes data = picture;
        if (type != 2 && type != 4 && type != 6)
            for (size_t i = 0; i < data.size(); i++)
                data[i] ^= previous[i];
        const u32 n = static_cast<u32>(data.size());
        u32 packed = n;
        if (type == 2 || type == 3)
            packed = QorvanCompress::ZCompress(data.data(), n, 9);
        else if (type == 4 || type == 5)
            packed = QorvanCompress::Compress(data.data(), n);
        else if (type == 6 || type == 7)
            packed = QorvanCompress::XCompress(data.data(), n, 9);
        EXPECT_GT(packed, 0u) << "type " << int(type) << " did not pack";
        data.resize(packed);
        return data;
    }
};

// A picture of runs of eight pixels (so that every codec gains on it, even on small
// frames), different for every n.
Bytes Picture(u16 width, u16 height, u32 n) {
    Bytes p(static_cast<size_t>(width) * height);
    for (u32 y = 0; y < height; y++)
        for (u32 x = 0; x < width; x++)
            p[y * width + x] = static_cast<u8>(1 + (x / 8 + y / 2 + 3 * n) % 40);
    return p;
}

class QoraMovie : public GfxFixture {
  protected:
    std::string dir;
    char savedContent[256] = {};
    FakeSoundSystem sound;
    SoundSystem *savedAudio = nullptr;

    void SetUp() override {
        GfxFixture::SetUp();
        dir = TestTmpDir();
        strcpy(savedContent, QorvanFile::ContentPath);
        QorvanFile::SetContentPath((dir + "/").c_str());
        ASSERT_TRUE(OpenScreen(64, 48));
        savedAudio = QorvanAudio::OSAudio;
        QorvanAudio::OSAudio = &sound;
        ASSERT_TRUE(QorvanAudio::SoundInit());
    }
    void TearDown() override {
        QorvanGFX::MovieClose();
        QorvanAudio::SoundShutDown();
        QorvanAudio::OSAudio = savedAudio;
        QorvanFile::SetContentPath(savedContent);
        GfxFixture::TearDown();
    }

    void Write(const char *name, const Bytes &bytes) {
        FILE *f = fopen((dir + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        ASSERT_EQ(fclose(f), 0);
    }

    // The rectangle of image id at (x, y) of the picture's size.
    static Bytes Shown(u32 id, u32 x, u32 y, u16 width, u16 height) {
        Bytes out;
        const u8 *image = QorvanGFX::ChunkyAddress(id);
        const u32 pitch = QorvanGFX::ChunkyWidth(id);
        for (u32 row = 0; row < height; row++)
            out.insert(out.end(), image + (y + row) * pitch + x, image + (y + row) * pitch + x + width);
        return out;
    }
    static size_t NonZero(u32 id) {
        size_t n = 0;
        const u8 *image = QorvanGFX::ChunkyAddress(id);
        for (size_t i = 0; i < static_cast<size_t>(QorvanGFX::ChunkyWidth(id)) * QorvanGFX::ChunkyHeight(id);
             i++)
            n += image[i] != 0;
        return n;
    }
};

} // namespace

TEST_F(QoraMovie, FramesOfEveryTypeDecodeAndDeltasApplyToTheFrameBefore) {
    // Key frames in zlib, run-tag and X; deltas in every codec and uncompressed, each
    // applied to the picture before it, whatever type that one had.
    const u8 types[] = {2, 3, 5, 4, 7, 6, 0, 1, 3};
    const u16 w = 32, h = 16;
    const u32 count = sizeof types;
    QoraWriter file(count, 40, w, h);
    Bytes previous(w * h, 0);
    for (u32 i = 0; i < count; i++) {
        file.Frame(types[i], Picture(w, h, i), previous);
        previous = Picture(w, h, i);
    }
    Write("types.qora", file.bytes);

    // The render image is the drawing target: the frame is centred in both directions.
    ASSERT_EQ(QorvanGFX::MovieOpen(0, "types.qora", -2), 1);
    const int flipsBefore = MemoryScreen::Flips;
    for (u32 i = 0; i < count; i++) {
        SCOPED_TRACE(testing::Message() << "frame " << i << ", type " << int(types[i]));
        EXPECT_EQ(QorvanGFX::MovieUpdate(0), i + 1 < count);
        EXPECT_EQ(Shown(0, 16, 16, w, h), Picture(w, h, i));
        EXPECT_EQ(NonZero(0), size_t(w * h)); // nothing outside the frame's place
        EXPECT_EQ(MemoryScreen::Flips, flipsBefore + int(i) + 1);
        clock.now += 40;
    }
    EXPECT_EQ(QorvanGFX::MovieOpenFlag, 0);
    EXPECT_FALSE(QorvanGFX::MovieUpdate(0));
}

TEST_F(QoraMovie, FramesWaitForTheirTimeAndAnAbsurdPeriodIsATenthOfASecond) {
    const struct { u32 stored, period; } cases[] = {{0, 100}, {250, 100}, {40, 40}, {1, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "stored period " << c.stored);
        QoraWriter file(3, c.stored, 8, 8);
        Bytes previous(64, 0);
        for (u32 i = 0; i < 3; i++)
            file.Frame(1, Picture(8, 8, i), i ? Picture(8, 8, i - 1) : previous);
        Write("paced.qora", file.bytes);
        ASSERT_EQ(QorvanGFX::MovieOpen(0, "paced.qora", -2), 1);
        EXPECT_EQ(QorvanGFX::MovieFrameTime, c.period);
        ASSERT_TRUE(QorvanGFX::MovieUpdate(0)); // frame 0 at once
        const u32 position = QorvanFile::FilePoss(QorvanGFX::MovieFile);
        clock.now += c.period - 1;
        clock.pauses.clear();
        EXPECT_TRUE(QorvanGFX::MovieUpdate(0)); // not yet due: nothing read
        EXPECT_EQ(QorvanGFX::MovieFrame, 1);
        EXPECT_EQ(QorvanFile::FilePoss(QorvanGFX::MovieFile), position);
        EXPECT_EQ(clock.pauses, std::vector<u32>{2});
        clock.now = QorvanGFX::MovieStart + c.period; // due now (the pause moved the clock)
        EXPECT_TRUE(QorvanGFX::MovieUpdate(0));
        EXPECT_EQ(QorvanGFX::MovieFrame, 2);
        EXPECT_EQ(Shown(0, 28, 20, 8, 8), Picture(8, 8, 1));
        QorvanGFX::MovieClose();
    }
}

TEST_F(QoraMovie, LateDeltaFramesAreDroppedUntilTheNextKeyFrameOnlyWhenAllowed) {
    // 130 frames of 10 ms, key frames at 0 and 120; playback falls 200 ms behind at
    // frame 101.
    const u16 frames = 130;
    QoraWriter file(frames, 10, 16, 8);
    Bytes previous(128, 0);
    for (u32 i = 0; i < frames; i++) {
        file.Frame(i == 0 ? 2 : i == 120 ? 4 : 1, Picture(16, 8, i), previous);
        previous = Picture(16, 8, i);
    }
    Write("late.qora", file.bytes);
    const struct { u32 flags, skipped; } cases[] = {{1, 19}, {0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags);
        ASSERT_EQ(QorvanGFX::MovieOpen(0, "late.qora", -2), 1);
        for (u32 i = 0; i <= 100; i++) {
            ASSERT_TRUE(QorvanGFX::MovieUpdate(c.flags));
            clock.now += 10;
        }
        clock.now += 200;
        while (QorvanGFX::MovieFrame <= 121)
            ASSERT_TRUE(QorvanGFX::MovieUpdate(c.flags));
        EXPECT_EQ(QorvanGFX::MovieSkipped, c.skipped);
        EXPECT_EQ(Shown(0, 24, 20, 16, 8), Picture(16, 8, 121)); // the key frame put it right
        QorvanGFX::MovieClose();
    }
}

TEST_F(QoraMovie, APaletteRecordColoursTheFrameAndAMovieWithoutOneStaysBlack) {
    for (u32 i = 0; i < 256; i++)
        QorvanGFX::SetPaletteEntry(static_cast<u8>(i), 200, 100, 50);
    Bytes palette(768);
    for (u32 i = 0; i < 768; i++)
        palette[i] = static_cast<u8>(i * 7);
    const Bytes none(64, 0);
    for (bool coloured : {true, false}) {
        SCOPED_TRACE(coloured ? "with CMAP" : "without CMAP");
        QoraWriter file(2, 10, 8, 8);
        file.Frame(2, Picture(8, 8, 0), none, coloured ? &palette : nullptr);
        file.Frame(1, Picture(8, 8, 1), Picture(8, 8, 0));
        Write("palette.qora", file.bytes);
        ASSERT_EQ(QorvanGFX::MovieOpen(0, "palette.qora", -2), 1);
        for (u32 i = 0; i < 256; i++)
            ASSERT_EQ(QorvanGFX::PaletteEntryRed(static_cast<u8>(i)), 0); // black from the start
        QorvanGFX::MovieUpdate(0);
        for (u32 i = 0; i < 256; i++) {
            ASSERT_EQ(QorvanGFX::PaletteEntryRed(static_cast<u8>(i)), coloured ? palette[3 * i] : 0) << i;
            ASSERT_EQ(QorvanGFX::PaletteEntryGreen(static_cast<u8>(i)), coloured ? palette[3 * i + 1] : 0);
            ASSERT_EQ(QorvanGFX::PaletteEntryBlue(static_cast<u8>(i)), coloured ? palette[3 * i + 2] : 0);
        }
        QorvanGFX::MovieClose();
    }
}

TEST_F(QoraMovie, CloseFreesSlotZeroOnlyWhenTheMovieLoadedItsOwnSound) {
    const Bytes wav = PcmWav(16, 22050, 1, Samples16({100, -100, 200, -200}));
    QoraWriter file(2, 10, 8, 8, &wav);
    file.Frame(2, Picture(8, 8, 0), Bytes(64, 0));
    file.Frame(1, Picture(8, 8, 1), Picture(8, 8, 0));
    Write("sound.qora", file.bytes);

    // Its own sound track goes to slot 0, plays with frame 0 and goes with the movie.
    ASSERT_EQ(QorvanGFX::MovieOpen(0, "sound.qora", -1), 1);
    EXPECT_TRUE(QorvanAudio::ValidSound(0));
    EXPECT_EQ(QorvanGFX::MovieSound, 0);
    EXPECT_TRUE(QorvanGFX::MovieUpdate(0));
    EXPECT_EQ(sound.Plays, 1);
    EXPECT_EQ(Shown(0, 28, 20, 8, 8), Picture(8, 8, 0)); // the sound track was skipped over
    QorvanGFX::MovieClose();
    EXPECT_FALSE(QorvanAudio::ValidSound(0));

    // A slot of the caller's plays instead; it and the caller's slot 0 stay loaded.
    ASSERT_TRUE(QorvanAudio::DecodeWAV(0, Block(wav), 1));
    ASSERT_TRUE(QorvanAudio::DecodeWAV(3, Block(wav), 1));
    sound.Plays = sound.Stops = 0;
    ASSERT_EQ(QorvanGFX::MovieOpen(0, "sound.qora", 3), 1);
    EXPECT_TRUE(QorvanGFX::MovieUpdate(0));
    EXPECT_EQ(sound.Plays, 1);
    EXPECT_EQ(Shown(0, 28, 20, 8, 8), Picture(8, 8, 0));
    QorvanGFX::MovieClose();
    EXPECT_GE(sound.Stops, 1);
    EXPECT_TRUE(QorvanAudio::ValidSound(0));
    EXPECT_TRUE(QorvanAudio::ValidSound(3));
}

TEST_F(QoraMovie, AFrameElsewhereIsBlittedCentredIntoTheTarget) {
    const struct {
        const char *what;
        u16 imageWidth, imageHeight; // 0: no image yet, the movie makes one
        u32 frameX;                  // where the frame lands in the movie's image (row 0)
    } cases[] = {{"made for the movie", 0, 0, 0}, {"a larger image", 20, 12, 2}};
    QoraWriter file(1, 10, 16, 8);
    file.Frame(2, Picture(16, 8, 7), Bytes(128, 0));
    Write("aside.qora", file.bytes);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QorvanGFX::FreeChunky(5);
        if (c.imageWidth) {
            ASSERT_TRUE(QorvanGFX::InitChunky(5, c.imageWidth, c.imageHeight, 8));
        }
        QorvanGFX::ClearChunky(0, QorvanGFX::COLOUR_ZERO, 0);
        ASSERT_EQ(QorvanGFX::MovieOpen(5, "aside.qora", -2), 1);
        EXPECT_FALSE(QorvanGFX::MovieUpdate(0));
        EXPECT_EQ(Shown(5, c.frameX, 0, 16, 8), Picture(16, 8, 7));
        const u32 w = QorvanGFX::ChunkyWidth(5), h = QorvanGFX::ChunkyHeight(5);
        EXPECT_EQ(Shown(0, (64 - w) / 2 + c.frameX, (48 - h) / 2, 16, 8), Picture(16, 8, 7));
        EXPECT_EQ(NonZero(0), size_t(16 * 8));
    }
    // The render image is never remade: a movie larger than it does not open.
    QoraWriter big(1, 10, 80, 8);
    big.Record(0, Bytes(640, 1));
    Write("big.qora", big.bytes);
    EXPECT_EQ(QorvanGFX::MovieOpen(0, "big.qora", -2), 0);
    EXPECT_EQ(QorvanGFX::ChunkyWidth(0), 64);
}

TEST_F(QoraMovie, ABadFileFailsCleanly) {
    const Bytes first = Picture(16, 8, 0), second = Picture(16, 8, 1);
    // Bytes that fit the frame's buffer but unpack to far more than one frame.
    const Bytes bigPicture(1000, 9);
    const Bytes zTooBig = QoraWriter::Pack(2, bigPicture, Bytes());
    const Bytes runTagTooBig = QoraWriter::Pack(4, bigPicture, Bytes());
    const Bytes xTooBig = QoraWriter::Pack(6, Bytes(20000, 9), Bytes()); // X gains only on more
    for (const Bytes *packed : {&zTooBig, &runTagTooBig, &xTooBig})
        ASSERT_LE(packed->size(), 128u); // each reaches its decoder, not the size check
    const Bytes garbage(40, 0x5A);

    // Headers that never open.
    const Bytes wav = PcmWav(8, 8000, 1, Bytes(16, 128));
    QoraWriter longWave(2, 10, 16, 8, &wav);
    longWave.bytes[19] = 0x7F; // the sound track claims more than the file holds
    QoraWriter noWidth(2, 10, 0, 8);
    QoraWriter good(2, 10, 16, 8);
    Bytes magic = good.bytes;
    magic[3] = 'B';
    const struct {
        const char *what;
        Bytes bytes;
    } unopened[] = {{"wrong magic", magic},
                    {"cut header", Bytes(good.bytes.begin(), good.bytes.begin() + 12)},
                    {"no width", noWidth.bytes},
                    {"sound track past the end", longWave.bytes}};
    for (const auto &c : unopened) {
        SCOPED_TRACE(c.what);
        Write("bad.qora", c.bytes);
        EXPECT_EQ(QorvanGFX::MovieOpen(0, "bad.qora", -1), 0);
        EXPECT_EQ(QorvanGFX::MovieOpenFlag, 0);
        EXPECT_FALSE(QorvanAudio::ValidSound(0));
    }

    // Frames larger than any screen are refused before their image and buffers are made,
    // also when the file holds the frames: a header alone asking for 2 GB, one a pixel too
    // wide, one a pixel too high.
    QoraWriter huge(1, 10, 0xFFFF, 0x7FFF);
    QoraWriter wide(1, 10, 4097, 1), high(1, 10, 1, 4097);
    wide.Frame(2, Bytes(4097, 3), Bytes(4097, 0));
    high.Frame(2, Bytes(4097, 3), Bytes(4097, 0));
    ASSERT_FALSE(QorvanGFX::ValidChunky(5));
    for (const QoraWriter *file : {&huge, &wide, &high}) {
        Write("large.qora", file->bytes);
        EXPECT_EQ(QorvanGFX::MovieOpen(5, "large.qora", -2), 0);
        EXPECT_EQ(QorvanGFX::MovieOpenFlag, 0);
        EXPECT_FALSE(QorvanGFX::ValidChunky(5));
    }
    QoraWriter largest(1, 10, 4096, 2);
    largest.Frame(2, Bytes(8192, 3), Bytes(8192, 0));
    Write("large.qora", largest.bytes);
    EXPECT_EQ(QorvanGFX::MovieOpen(5, "large.qora", -2), 1) << "4096 pixels wide is still a movie";
    QorvanGFX::MovieClose();
    QorvanGFX::FreeChunky(5);

    // Frames that end the movie: the first frame stays on screen.
    const struct {
        const char *what;
        u8 type;
        Bytes stored;
    } broken[] = {
        {"stored size above the frame", 0, Bytes(129, 1)},
        {"uncompressed and short", 1, Bytes(100, 1)},
        {"unknown type", 8, Bytes(128, 1)},
        {"zlib garbage", 3, garbage},
        {"zlib past the frame", 2, zTooBig},
        {"run-tag past the frame", 4, runTagTooBig},
        {"run-tag cut short", 5, Bytes(runTagTooBig.begin(), runTagTooBig.begin() + 40)},
        {"X past the frame", 6, xTooBig},
        {"X garbage", 7, garbage},
    };
    for (const auto &c : broken) {
        SCOPED_TRACE(c.what);
        QoraWriter file(3, 10, 16, 8);
        file.Frame(2, first, Bytes(128, 0));
        file.Record(c.type, c.stored);
        file.Frame(1, second, first);
        Write("bad.qora", file.bytes);
        ASSERT_EQ(QorvanGFX::MovieOpen(0, "bad.qora", -2), 1);
        EXPECT_TRUE(QorvanGFX::MovieUpdate(0));
        clock.now += 10;
        EXPECT_FALSE(QorvanGFX::MovieUpdate(0));
        EXPECT_EQ(QorvanGFX::MovieOpenFlag, 0);
        EXPECT_EQ(Shown(0, 24, 20, 16, 8), first);
    }

    // A file that ends before its frame count: the movie ends there.
    QoraWriter cut(5, 10, 16, 8);
    cut.Frame(2, first, Bytes(128, 0));
    cut.bytes.resize(cut.bytes.size() - 3);
    Write("cut.qora", cut.bytes);
    ASSERT_EQ(QorvanGFX::MovieOpen(0, "cut.qora", -2), 1);
    EXPECT_FALSE(QorvanGFX::MovieUpdate(0));
    EXPECT_EQ(QorvanGFX::MovieOpenFlag, 0);
}
