// WAV images: parsing, PCM and Microsoft ADPCM decoding into a slot, and the
// 16-bit mono image that the back-end hands to the mixer.
#include <cstring>

#include "framework/MSADPCM.h"
#include "framework/QorByteReader.h"
#include "framework/QorvanAudio.h"
#include "framework/QorvanEndian.h"
#include "framework/QorvanMemory.h"

namespace {

// Packs the first character into the lowest byte, which is how a WAV chunk id reads as a
// little-endian 32-bit word.
u32 FourCC(const char *id) {
    return static_cast<u32>(static_cast<u8>(id[0])) | static_cast<u32>(static_cast<u8>(id[1])) << 8 |
           static_cast<u32>(static_cast<u8>(id[2])) << 16 | static_cast<u32>(static_cast<u8>(id[3])) << 24;
}

const u32 IdData = FourCC("data");
const u32 IdFmt = FourCC("fmt ");

// The data chunk must start within the first 4096 bytes of the image.
const u64 LastChunkPosition = 4095;

// Decoded sounds above this many bytes are refused rather than risk a wrapped size.
const u64 MaxDecodedBytes = 0x7FFFFFF0ull;

// Only freeFlag exactly 1 frees; any other value leaves the image with the caller.
void FreeImage(u8 *image, u8 freeFlag) {
    if (freeFlag == 1)
        QorvanMemory::FreeMemory(image);
}

// Reads the ADPCM format record and its coefficient pairs from the "fmt " chunk.
bool ReadADPCMFormat(const u8 *image, u32 size, MSADPCMfmt *fmt, MSADPCMcoef *coef) {
    // The chunk pointer is at the id, so + 4 below moves to the size field.
    const u8 *chunk = QorvanAudio::GetChunk(image, size, IdFmt);
    if (!chunk)
        return false;
    QorByteReader in(image, size);
    in.Seek(static_cast<u64>(chunk - image) + 4);
    u32 chunkSize = in.ReadU32();
    // The whole chunk must lie inside the image. The record reader is then limited to chunkSize,
    // so a record cannot be read past its chunk.
    if (in.Failed() || !in.Contains(in.Position(), chunkSize))
        return false;
    QorByteReader rec(image + in.Position(), chunkSize);
    fmt->FormatTag = rec.ReadU16();
    fmt->Channels = rec.ReadU16();
    fmt->SamplesPerSec = rec.ReadU32();
    fmt->AvgBytesPerSec = rec.ReadU32();
    fmt->BlockAlign = rec.ReadU16();
    fmt->BitsPerSample = rec.ReadU16();
    fmt->ExtraSize = rec.ReadU16();
    fmt->SamplesPerBlock = rec.ReadU16();
    fmt->NumCoef = rec.ReadU16();
    // Capping NumCoef means the loop fills at most MSADPCM_MAX_COEFS coefficient pairs.
    if (rec.Failed() || fmt->NumCoef == 0 || fmt->NumCoef > MSADPCM_MAX_COEFS)
        return false;
    for (u32 i = 0; i < fmt->NumCoef; ++i) {
        coef->Coef[i][0] = rec.ReadS16();
        coef->Coef[i][1] = rec.ReadS16();
    }
    // A coefficient list that runs past the chunk shows up here as a failed read.
    return !rec.Failed();
}

} // namespace

bool QorvanAudio::ParseWAV(QorvanSound *slot) {
    if (!slot || !slot->Encoded)
        return false;
    QorByteReader in(slot->Encoded, slot->EncodedSize);
    // The fmt chunk is taken to sit right after the 12-byte RIFF header: its size is at 16 and its
    // fields start at 20.
    in.Seek(16);
    s32 fmtSize = in.ReadS32();
    slot->FormatTag = in.ReadU16();
    slot->Channels = in.ReadU16();
    slot->Rate = in.ReadU32();
    slot->BytesPerSecond = in.ReadU32();
    slot->BlockAlign = in.ReadU16();
    slot->Bits = in.ReadU16();
    if (in.Failed())
        return false;
    if (slot->FormatTag != 1 && slot->FormatTag != 2)
        return false;
    // This range keeps the first chunk position, fmtSize + 20, within 0..4095. The usual fmtSize
    // of 16 puts the next chunk header at 36 and the data at 44.
    if (fmtSize < -20 || fmtSize > 4075)
        return false;
    u64 pos = static_cast<u64>(static_cast<s64>(fmtSize) + 20);
    for (;;) {
        // Each step moves at least 8 bytes, so the walk ends by position 4095 or when a seek falls
        // outside the image.
        if (pos > LastChunkPosition || !in.Seek(pos))
            return false;
        u32 id = in.ReadU32();
        u32 size = in.ReadU32();
        if (in.Failed())
            return false;
        if (id == IdData) {
            // A data chunk that claims more bytes than the image holds is refused.
            if (!in.Contains(pos + 8, size))
                return false;
            // pos is at most 4095 here, so the offset fits in 32 bits.
            slot->DataOffset = static_cast<u32>(pos + 8);
            slot->DataLength = size;
            return true;
        }
        // The sum is taken in 64 bits, so a huge size cannot wrap back to an earlier position; it
        // simply passes the limit.
        pos += 8 + static_cast<u64>(size);
    }
}

const u8 *QorvanAudio::GetChunk(const u8 *riff, u32 size, u32 id) {
    QorByteReader in(riff, size);
    in.Seek(4);
    u64 riffSize = in.ReadU32();
    u64 pos = 12;
    // The walk stops at the size the RIFF header gives, at the image end, or on a failed read. It
    // returns the first match.
    while (!in.Failed() && pos < riffSize && in.Contains(pos, 8)) {
        in.Seek(pos);
        u32 chunkId = in.ReadU32();
        u32 chunkSize = in.ReadU32();
        if (chunkId == id)
            return riff + pos;
        pos += 8 + static_cast<u64>(chunkSize);
    }
    return nullptr;
}

bool QorvanAudio::DecodeWAV(u32 id, u8 *image, u8 freeFlag) {
    // Only a framework block knows its size; anything else cannot be checked.
    u32 size = QorvanMemory::MemorySize(image);
    // A size of 0 means the block size is unknown; the image is still freed according to the flag.
    if (size == 0) {
        FreeImage(image, freeFlag);
        return false;
    }
    return DecodeWAV(id, image, size, freeFlag);
}

bool QorvanAudio::DecodeWAV(u32 id, u8 *image, u32 size, u8 freeFlag) {
    if (!SlotInRange(id) || !image) {
        FreeImage(image, freeFlag);
        return false;
    }
    // With sound closed, the image is consumed and true returned, as LoadSound does, and the slot
    // is left untouched.
    if (!SoundActiveStatus) {
        FreeImage(image, freeFlag);
        return true;
    }
    FreeSound(id);
    QorvanSound &slot = Sound[id];
    // FreeSound does nothing for an unused slot, so leftover samples are freed here.
    QorvanMemory::FreeMemory(slot.Samples);
    slot.Samples = nullptr;
    // Encoded only lends the image to ParseWAV and is cleared before any return that follows.
    slot.Encoded = image;
    slot.EncodedSize = size;

    bool ok = ParseWAV(&slot);
    const u8 *adpcmData = nullptr;
    u32 adpcmBytes = 0;
    MSADPCMfmt fmt = {};
    MSADPCMcoef *coef = nullptr;
    if (ok && slot.FormatTag == 2) {
        coef = static_cast<MSADPCMcoef *>(QorvanMemory::AllocMemory(sizeof(MSADPCMcoef)));
        ok = coef && ReadADPCMFormat(image, size, &fmt, coef) && MSADPCM_CheckFormat(&fmt);
        // The data chunk is found again by walking the RIFF chunks, and its claimed size must fit
        // the image before the decoder sees it.
        const u8 *chunk = ok ? GetChunk(image, size, IdData) : nullptr;
        if (chunk) {
            QorByteReader in(image, size);
            in.Seek(static_cast<u64>(chunk - image) + 4);
            adpcmBytes = in.ReadU32();
            adpcmData = chunk + 8;
            ok = !in.Failed() && in.Contains(in.Position(), adpcmBytes);
        } else {
            ok = false;
        }
        if (ok) {
            // Computed in 64 bits so the product cannot wrap before it is compared. For example,
            // 22050 decoded samples times 2 channels times 2 bytes gives 88200.
            u64 length =
                static_cast<u64>(MSADPCM_CalcDecompressedSamples(adpcmBytes, &fmt)) * fmt.Channels * 2;
            ok = length <= MaxDecodedBytes;
            slot.DataLength = static_cast<u32>(length);
        }
    }
    // This also bounds PCM, whose DataLength is the data chunk's own size.
    if (ok && slot.DataLength > MaxDecodedBytes)
        ok = false;
    if (ok) {
        slot.Samples = static_cast<u8 *>(QorvanMemory::AllocMemory(slot.DataLength));
        ok = slot.Samples != nullptr;
    }
    if (ok && slot.FormatTag == 2) {
        u32 values = slot.DataLength / 2;
        // The decoder must return exactly the requested count; a short decode fails the load. The
        // fields are then rewritten to describe the 16-bit output.
        ok = MSADPCM_Decode(adpcmData, adpcmBytes, reinterpret_cast<s16 *>(slot.Samples), values, &fmt,
                            coef) == values;
        slot.BlockAlign = 2;
        slot.BytesPerSecond = slot.Rate * 2;
        slot.Bits = 16;
    } else if (ok) {
        // ParseWAV has already checked that DataOffset plus DataLength lies within the image.
        std::memcpy(slot.Samples, image + slot.DataOffset, slot.DataLength);
    }
    QorvanMemory::FreeMemory(coef);

    // After parsing, the image is freed according to the flag on every path, and the slot keeps no
    // pointer to it.
    FreeImage(image, freeFlag);
    slot.Encoded = nullptr;
    slot.EncodedSize = 0;
    if (!ok) {
        // A failed decode leaves the slot cleared and unused.
        ReleaseSlot(id);
        return false;
    }
    UpdateSoundPlayTime(id);
    // UploadSound frees Samples even when it fails, so on refusal the back-end is asked to drop
    // its copy and the slot is cleared.
    if (!UploadSound(id)) {
        SystemFreeSound(id);
        ReleaseSlot(id);
        return false;
    }
    return true;
}

bool QorvanAudio::LoadSound(u32 id, const char *name) {
    if (!SlotInRange(id))
        return false;
    if (!SoundActiveStatus)
        return true;
    FreeSound(id);
    QorvanSound &slot = Sound[id];
    // The name is copied into the slot. If that allocation fails, Name stays null and loading goes
    // on.
    if (name && name[0]) {
        u32 n = static_cast<u32>(std::strlen(name)) + 1;
        slot.Name = static_cast<char *>(QorvanMemory::AllocMemory(n));
        if (slot.Name)
            std::memcpy(slot.Name, name, n);
    }
    // The file is read whole, and DecodeWAV is given freeFlag 1, so it frees the image on every
    // outcome.
    u8 *image = name ? static_cast<u8 *>(QorvanMemory::FileToMemory(name, nullptr, 0)) : nullptr;
    if (!image) {
        ReleaseSlot(id);
        return false;
    }
    return DecodeWAV(id, image, 1);
}

void QorvanAudio::UpdateSoundPlayTime(u32 id) {
    if (!SlotInRange(id))
        return;
    QorvanSound &slot = Sound[id];
    // In 64 bits: a length over 4 MB would wrap the millisecond product in 32.
    u64 ms = 0;
    // BytesPerSecond is preferred. For example, 44100 bytes at 44100 bytes per second gives 1000
    // ms. With no usable rate, Length is 0.
    if (slot.BytesPerSecond != 0)
        ms = static_cast<u64>(slot.DataLength) * 1000 / slot.BytesPerSecond;
    else if (slot.Bits / 8 != 0 && slot.Rate != 0)
        ms = static_cast<u64>(slot.DataLength) * 1000 / (slot.Bits / 8) / slot.Rate;
    // A value above the 32-bit range is capped at 0xFFFFFFFF.
    slot.Length = ms > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<u32>(ms);
}

u8 *QorvanAudio::EncodeWAV(u32 id) {
    if (!SlotInRange(id))
        return nullptr;
    QorvanSound &slot = Sound[id];
    if (slot.DataLength == 0 || !slot.Samples)
        return nullptr;
    // The samples block is the bound of every read below, whatever the fields claim.
    const u32 sourceBytes = QorvanMemory::MemorySize(slot.Samples) < slot.DataLength
                                ? QorvanMemory::MemorySize(slot.Samples)
                                : slot.DataLength;
    const bool eightBit = slot.Bits == 8;
    const u32 sourceSamples = eightBit ? sourceBytes : sourceBytes / 2;
    // The slot's DataLength and Rate are rewritten to describe the output. 8-bit input doubles the
    // length, and 11025 Hz doubles it again to reach 22050 Hz. For example, 1000 bytes of 8-bit
    // audio at 11025 Hz becomes 4000 bytes, or 2000 output samples.
    u64 length = slot.DataLength;
    if (eightBit)
        length *= 2;
    u32 step = 1;
    if (slot.Rate == 11025) {
        length *= 2;
        step = 2;
    }
    if (length > MaxDecodedBytes)
        return nullptr;
    slot.DataLength = static_cast<u32>(length);
    if (step == 2)
        slot.Rate = 22050;

    // The 44-byte header has a RIFF size of DataLength + 36 and describes mono 16-bit PCM.
    u8 *image = static_cast<u8 *>(QorvanMemory::AllocMemory(slot.DataLength + 44));
    if (!image)
        return nullptr;
    std::memcpy(image, "RIFF", 4);
    QorvanEndian::PutLongLSB(image + 4, slot.DataLength + 36);
    std::memcpy(image + 8, "WAVEfmt ", 8);
    QorvanEndian::PutLongLSB(image + 16, 16);
    QorvanEndian::PutWordLSB(image + 20, 1);
    QorvanEndian::PutWordLSB(image + 22, 1);
    QorvanEndian::PutLongLSB(image + 24, slot.Rate);
    QorvanEndian::PutLongLSB(image + 28, slot.Rate * 2);
    QorvanEndian::PutWordLSB(image + 32, 2);
    QorvanEndian::PutWordLSB(image + 34, 16);
    std::memcpy(image + 36, "data", 4);
    QorvanEndian::PutLongLSB(image + 40, slot.DataLength);

    u8 *data = image + 44;
    const u32 outSamples = slot.DataLength / 2;
    auto sample = [&](u32 k) { return static_cast<s16>(QorvanEndian::GetWordLSB(data + 2 * k)); };
    auto put = [&](u32 k, s32 v) {
        QorvanEndian::PutWordLSB(data + 2 * k, static_cast<u16>(static_cast<s16>(v)));
    };
    u32 written = 0;
    // Each source sample goes to index i * step, and the loop is bounded by both the source and
    // the output. Unsigned 8-bit samples become signed 16-bit: 255 maps to 32512 and 0 maps to
    // -32768.
    for (u32 i = 0; i < sourceSamples && static_cast<u64>(i) * step < outSamples; ++i) {
        s32 v = eightBit ? (static_cast<s32>(slot.Samples[i]) - 128) * 256
                         : static_cast<s16>(QorvanEndian::GetWordLSB(slot.Samples + 2 * i));
        put(i * step, v);
        // written is one past the last index filled.
        written = i * step + 1;
    }
    if (step == 2) {
        // Every second sample lies halfway between its neighbours; the last one
        // repeats its left neighbour.
        for (u32 k = 1; k < written + 1 && k < outSamples; k += 2) {
            s32 left = sample(k - 1);
            put(k, k + 1 < written ? (left + sample(k + 1)) / 2 : left);
        }
    }
    // The caller owns the returned block.
    return image;
}
