// The framework's in-place codecs for byte arrays, used by its own picture and movie
// files: the run-tag code (a run-length code with 32 escape bytes chosen per array),
// zlib (Z) and zlib over the run-tag code (X).
//
// Compression replaces the first bytes of the array by the packed form and returns
// its length, or 0 when nothing was gained (the array is then unchanged). Decompression
// replaces the packed bytes by the unpacked ones. Packed streams come from files, so
// every decoder is told how many bytes the array can take, stops there, and reports a
// stream that is truncated, malformed or too large as -1 instead of the unpacked length.
//
// Run-tag stored form: T (32 for every non-empty input), the T tags, then codes:
//   tag[0], 0        one byte equal to tag[0]
//   tag[0], n, v     n (1..255) copies of v
//   tag[k], v        k copies of v, 1 <= k < T
//   any other byte   itself
// X stored form: zlib over a u32 big-endian length c followed by c bytes of run-tag code.
#pragma once
#include "framework/QorTypes.h"

class QorvanCompress {
  public:
    static u8 *CompressBuffer;     // shared work buffer (framework allocator)
    static s32 CompressBufferSize; // its size in bytes
    static u8 RunTag[32];          // the tags of the array coded last

    static u32 Compress(u8 *data, u32 n);
    static s32 DeCompress(u8 *data, u32 storedLength, u32 capacity);
    static u32 ZCompress(u8 *data, u32 n, s32 level);
    static s32 ZDeCompress(u8 *data, u32 storedLength, u32 unpackedLength);
    static u32 XCompress(u8 *data, u32 n, s32 level);
    static s32 XDeCompress(u8 *data, u32 storedLength, u32 unpackedLength);
    // Index of the byte among tag[0] .. tag[count - 1], or -1.
    static s32 IsRunTag(u8 byte, u32 count);

    // Takes the framework mutex and makes the work buffer at least max(size, 32768)
    // bytes; false, with the mutex released again, when that cannot be allocated.
    static bool LockCompressBuffer(u32 size);
    // Frees a work buffer above 64 KB (smaller ones serve the next call) and releases
    // the mutex.
    static void ReleaseCompressBuffer();
};
