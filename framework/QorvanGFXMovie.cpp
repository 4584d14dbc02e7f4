// The framework's QORA movies: 8-bit frames, key frames and XOR delta frames packed
// with the framework codecs, palette changes, an optional WAV sound track, paced by
// the millisecond clock. Files are outside input: every size is checked against the
// buffers before a byte is read or unpacked, and a frame that does not decode to
// exactly one picture ends the movie.
#include <cstring>

#include "framework/QorvanAudio.h"
#include "framework/QorvanCompress.h"
#include "framework/QorvanEndian.h"
#include "framework/QorvanFile.h"
#include "framework/QorvanGFX.h"
#include "framework/QorvanMemory.h"
#include "framework/QorvanOS.h"

u32 QorvanGFX::MovieChunky = 0;
s32 QorvanGFX::MovieSound = -1;
u8 QorvanGFX::MovieOwnSound = 0;
u16 QorvanGFX::MovieFrames = 0;
u16 QorvanGFX::MovieFrame = 0;
u16 QorvanGFX::MovieWidth = 0;
u16 QorvanGFX::MovieHeight = 0;
u32 QorvanGFX::MovieFrameSize = 0;
u32 QorvanGFX::MovieFrameTime = 100;
u32 QorvanGFX::MovieSkipped = 0;
u8 QorvanGFX::MovieSkipping = 0;
u8 QorvanGFX::MovieOpenFlag = 0;
void *QorvanGFX::MovieFile = nullptr;
u8 *QorvanGFX::MoviePrevious = nullptr;
u8 *QorvanGFX::MovieData = nullptr;
u32 QorvanGFX::MovieStart = 0;

namespace {

// Header: "QORA", one ignored byte, frame count, ms per frame, width, height (all
// big-endian), then the tag that may announce a WAV sound track.
const u32 HeaderBytes = 19;
const u32 PaletteBytes = 768;
const u32 SlowestFrame = 100; // ms; also what a period outside 1..100 becomes
const u16 LargestSide = 4096; // pixels: the widest and the highest frame a movie may have
const u16 SkipFromFrame = 101;
const u32 LateFrames = 10; // frame periods behind before delta frames are dropped
const s32 FromHere = 1;    // FileSeek from the current position

enum FrameType : u8 {
    RawDelta = 0,
    RawDelta1 = 1,
    ZKey = 2,
    ZDelta = 3,
    RunTagKey = 4,
    RunTagDelta = 5,
    XKey = 6,
    XDelta = 7,
};

bool Read(void *file, void *buffer, u32 n) {
    return QorvanFile::FileRead(file, buffer, static_cast<s32>(n)) == static_cast<s32>(n);
}

bool TagIs(const u8 *tag, const char *name) { return memcmp(tag, name, 4) == 0; }

// The movie's image can take its frames: valid, 8-bit, at least the frame's size.
bool ImageFits(u32 id, u16 width, u16 height) {
    return QorvanGFX::ValidChunky(id) && QorvanGFX::ChunkyBitDepth(id) == 8 &&
           QorvanGFX::ChunkyWidth(id) >= width && QorvanGFX::ChunkyHeight(id) >= height;
}

// Unpacks a frame's stored bytes in place; true when they make exactly one frame.
bool Unpack(u8 type, u8 *data, u32 stored, u32 frameSize) {
    switch (type) {
    case RawDelta:
    case RawDelta1:
        return stored == frameSize;
    case ZKey:
    case ZDelta:
        return QorvanCompress::ZDeCompress(data, stored, frameSize) == static_cast<s32>(frameSize);
    case RunTagKey:
    case RunTagDelta:
        return QorvanCompress::DeCompress(data, stored, frameSize) == static_cast<s32>(frameSize);
    case XKey:
    case XDelta:
        return QorvanCompress::XDeCompress(data, stored, frameSize) == static_cast<s32>(frameSize);
    default:
        return false;
    }
}

// Ends the movie: a closed movie has no more frames.
bool Ended() {
    QorvanGFX::MovieClose();
    return false;
}

} // namespace

s32 QorvanGFX::MovieOpen(u32 id, const char *path, s32 sound) {
    MovieClose();
    if (!path)
        return 0;
    MovieFile = QorvanFile::FileOpen(path, 0);
    if (!MovieFile)
        return 0;
    MovieOpenFlag = 1;
    u8 header[HeaderBytes];
    if (!Read(MovieFile, header, HeaderBytes) || !TagIs(header, "QORA")) {
        MovieClose();
        return 0;
    }
    MovieFrames = QorvanEndian::GetWordMSB(header + 5);
    MovieFrameTime = QorvanEndian::GetLongMSB(header + 7);
    if (MovieFrameTime < 1 || MovieFrameTime > SlowestFrame)
        MovieFrameTime = SlowestFrame;
    MovieWidth = QorvanEndian::GetWordMSB(header + 11);
    MovieHeight = QorvanEndian::GetWordMSB(header + 13);
    MovieFrameSize = static_cast<u32>(MovieWidth) * MovieHeight;
    // A header asking for a frame larger than any screen is refused before the image and
    // the two frame buffers are made for it.
    if (MovieFrameSize == 0 || MovieWidth > LargestSide || MovieHeight > LargestSide) {
        MovieClose();
        return 0;
    }
    // The render image belongs to the display: it is never remade for a movie.
    MovieChunky = id;
    if (!ImageFits(id, MovieWidth, MovieHeight) && (id == 0 || !InitChunky(id, MovieWidth, MovieHeight, 8))) {
        MovieClose();
        return 0;
    }
    for (u32 i = 0; i < 256; i++)
        SetPaletteEntry(static_cast<u8>(i), 0, 0, 0);
    MoviePrevious = static_cast<u8 *>(QorvanMemory::AllocMemory(MovieFrameSize));
    MovieData = static_cast<u8 *>(QorvanMemory::AllocMemory(MovieFrameSize));
    if (!MoviePrevious || !MovieData) {
        MovieClose();
        return 0;
    }
    memset(MoviePrevious, 0, MovieFrameSize);

    const u8 *tag = header + 15;
    if (TagIs(tag, "WAVE")) {
        u8 length[4];
        if (!Read(MovieFile, length, 4)) {
            MovieClose();
            return 0;
        }
        const u32 bytes = QorvanEndian::GetLongMSB(length);
        const u32 size = QorvanFile::FileSize(MovieFile), at = QorvanFile::FilePoss(MovieFile);
        if (at > size || bytes > size - at || bytes > 0x7FFFFFFFu) {
            MovieClose();
            return 0;
        }
        if (sound == -1) {
            u8 *image = bytes ? static_cast<u8 *>(QorvanMemory::AllocMemory(bytes)) : nullptr;
            if (image && !Read(MovieFile, image, bytes)) {
                QorvanMemory::FreeMemory(image);
                MovieClose();
                return 0;
            }
            if (!image)
                QorvanFile::FileSeek(MovieFile, static_cast<s32>(bytes), FromHere);
            // DecodeWAV takes the image over, whatever the outcome.
            if (image && QorvanAudio::DecodeWAV(0, image, bytes, 1)) {
                MovieOwnSound = 1;
                sound = 0;
            }
        } else {
            QorvanFile::FileSeek(MovieFile, static_cast<s32>(bytes), FromHere);
        }
    }
    MovieSound = sound;
    MovieFrame = 0;
    MovieSkipped = 0;
    MovieSkipping = 0;
    ClearChunky(id, COLOUR_ZERO, 0);
    ShowPalette(false);
    return 1;
}

bool QorvanGFX::MovieUpdate(u32 flags) {
    if (!GFXActive() || !MovieOpenFlag)
        return false;
    if (MovieFrame >= MovieFrames || !ImageFits(MovieChunky, MovieWidth, MovieHeight))
        return Ended();
    s32 lateness = 0;
    if (MovieFrame == 0) {
        MovieStart = QorvanOS::Time();
        if (MovieSound >= 0)
            QorvanAudio::PlaySound(static_cast<u32>(MovieSound), 4, 100, 0, 0);
    } else {
        lateness = static_cast<s32>(QorvanOS::Time() - (MovieFrame * MovieFrameTime + MovieStart));
        if (lateness < 0) {
            QorvanOS::Pause(2);
            return true;
        }
    }

    u8 tag[4];
    if (!Read(MovieFile, tag, 4))
        return Ended();
    if (TagIs(tag, "CMAP")) {
        u8 palette[PaletteBytes];
        if (!Read(MovieFile, palette, PaletteBytes))
            return Ended();
        for (u32 i = 0; i < 256; i++) {
            SetPaletteEntryRed(static_cast<u8>(i), palette[3 * i]);
            SetPaletteEntryGreen(static_cast<u8>(i), palette[3 * i + 1]);
            SetPaletteEntryBlue(static_cast<u8>(i), palette[3 * i + 2]);
        }
        ShowPalette(false);
    }
    u8 frame[9];
    if (!Read(MovieFile, frame, 4))
        return Ended();
    if (TagIs(frame, "FRAM")) {
        if (!Read(MovieFile, frame + 4, 5))
            return Ended();
        const u8 type = frame[4];
        const u32 stored = QorvanEndian::GetLongMSB(frame + 5);
        // A frame never needs more room than the picture it unpacks to.
        if (type > XDelta || stored > MovieFrameSize || !Read(MovieFile, MovieData, stored))
            return Ended();
        const bool key = type == ZKey || type == RunTagKey || type == XKey;
        if (key)
            MovieSkipping = 0;
        else if ((flags & 1) && MovieFrame >= SkipFromFrame &&
                 lateness > static_cast<s32>(LateFrames * MovieFrameTime))
            MovieSkipping = 1;
        // A delta needs the frame before it: once one was dropped, the rest wait for
        // the next key frame.
        if (MovieSkipping) {
            MovieSkipped++;
        } else {
            if (!Unpack(type, MovieData, stored, MovieFrameSize))
                return Ended();
            const u16 imageWidth = ChunkyWidth(MovieChunky);
            const u32 left = (imageWidth - MovieWidth) / 2u;
            const u32 top =
                MovieChunky == TargetChunkyID ? (ChunkyHeight(MovieChunky) - MovieHeight) / 2u : 0;
            u8 *image = ChunkyAddress(MovieChunky);
            if (key) {
                memcpy(MoviePrevious, MovieData, MovieFrameSize);
            } else {
                for (u32 i = 0; i < MovieFrameSize; i++)
                    MoviePrevious[i] ^= MovieData[i];
            }
            for (u32 row = 0; row < MovieHeight; row++)
                memcpy(image + (top + row) * imageWidth + left, MoviePrevious + row * MovieWidth, MovieWidth);
            if (MovieChunky != TargetChunkyID)
                Blit(MovieChunky, (static_cast<s32>(RenderWidth) - ChunkyWidth(MovieChunky)) / 2,
                     (static_cast<s32>(RenderHeight) - ChunkyHeight(MovieChunky)) / 2, 1, COLOUR_WHITE, -1);
            RedrawDisplay();
        }
    }
    MovieFrame++;
    if (MovieFrame >= MovieFrames)
        return Ended();
    return true;
}

void QorvanGFX::MovieClose() {
    if (MovieOpenFlag) {
        QorvanFile::FileClose(MovieFile);
        if (MovieSound >= 0)
            QorvanAudio::StopSound(static_cast<u32>(MovieSound));
        // Slot 0 is the movie's to free only when it put its own sound track there;
        // a slot the caller handed over stays loaded.
        if (MovieOwnSound)
            QorvanAudio::FreeSound(0);
    }
    MovieFile = nullptr;
    MovieOpenFlag = 0;
    MovieOwnSound = 0;
    MovieSound = -1;
    QorvanMemory::FreeMemory(MoviePrevious);
    QorvanMemory::FreeMemory(MovieData);
    MoviePrevious = nullptr;
    MovieData = nullptr;
}
