#include "framework/QorvanCompress.h"

#include <cstring>
#include <zlib.h>

#include "framework/QorvanEndian.h"
#include "framework/QorvanMemory.h"
#include "framework/QorvanOS.h"

u8 *QorvanCompress::CompressBuffer = nullptr;
s32 QorvanCompress::CompressBufferSize = 0;
u8 QorvanCompress::RunTag[32];

namespace {

const u32 TagCount = 32;
const u32 HeaderBytes = 1 + TagCount;
const u64 LargestArray = 0x7FFFFFFF;
const u32 KeptBuffer = 65536;

// The run-tag code of n input bytes into out (room for max(n, 33) + 3 bytes). The
// length of the code when it came out shorter than the input, else 0.
u32 RunTagEncode(const u8 *in, u32 n, u8 *out) {
    if (n == 0)
        return 0;
    u32 count[256] = {};
    for (u32 i = 0; i < n; i++)
        count[in[i]]++;
    // The rarest values become the tags, the lowest value winning ties. A value that
    // fills the whole input is never one; every other value qualifies, so a
    // non-empty input always gets all 32.
    bool taken[256] = {};
    u32 tags = 0;
    for (; tags < TagCount; tags++) {
        s32 best = -1;
        for (u32 v = 0; v < 256; v++)
            if (!taken[v] && count[v] < n && (best < 0 || count[v] < count[best]))
                best = static_cast<s32>(v);
        if (best < 0)
            break;
        taken[best] = true;
        QorvanCompress::RunTag[tags] = static_cast<u8>(best);
    }
    if (tags < TagCount)
        return 0;
    const u8 *tag = QorvanCompress::RunTag;
    out[0] = static_cast<u8>(tags);
    memcpy(out + 1, tag, tags);
    u32 o = HeaderBytes, i = 0;
    while (i < n && o < n) {
        const u8 v = in[i];
        const u32 longest = n - i < 255 ? n - i : 255;
        u32 run = 1;
        while (run < longest && in[i + run] == v)
            run++;
        if (run == 1 && !taken[v]) {
            out[o++] = v;
        } else if (run < TagCount) {
            out[o++] = tag[run];
            out[o++] = v;
        } else {
            out[o++] = tag[0];
            out[o++] = static_cast<u8>(run);
            out[o++] = v;
        }
        i += run;
    }
    return i == n && o < n ? o : 0;
}

// Decodes len bytes of run-tag code into out, which holds capacity bytes. The number
// of bytes written, or -1 for a stream that is malformed or would not fit.
s32 RunTagDecode(const u8 *in, u32 len, u8 *out, u32 capacity) {
    if (len == 0)
        return 0;
    const u32 tags = in[0];
    if (tags > TagCount || 1 + tags > len)
        return -1;
    memcpy(QorvanCompress::RunTag, in + 1, tags);
    s32 index[256];
    for (s32 &k : index)
        k = -1;
    for (u32 k = tags; k-- > 0;)
        index[in[1 + k]] = static_cast<s32>(k);
    u32 p = 1 + tags, o = 0;
    while (p < len) {
        // A literal, and tag[0], 0 (never written by the encoder), stand for one byte.
        u8 v = in[p++];
        u32 copies = 1;
        const s32 k = index[v];
        if (k >= 0) {
            if (p >= len)
                return -1;
            const u32 count = k == 0 ? in[p++] : static_cast<u32>(k);
            if (count > 0) {
                if (p >= len)
                    return -1;
                copies = count;
                v = in[p++];
            }
        }
        if (capacity - o < copies)
            return -1;
        if (copies == 1) {
            out[o++] = v;
        } else {
            memset(out + o, v, copies);
            o += copies;
        }
    }
    return static_cast<s32>(o);
}

u32 Capped(u32 n) { return n > LargestArray ? static_cast<u32>(LargestArray) : n; }

} // namespace

bool QorvanCompress::LockCompressBuffer(u32 size) {
    QorvanOS::MutexLock();
    const u32 want = size > 32768 ? size : 32768;
    if (want > LargestArray) {
        QorvanOS::MutexUnLock();
        return false;
    }
    if (CompressBuffer && static_cast<u32>(CompressBufferSize) >= want)
        return true;
    if (CompressBuffer)
        QorvanMemory::FreeMemory(CompressBuffer);
    CompressBufferSize = 0;
    CompressBuffer = static_cast<u8 *>(QorvanMemory::AllocMemory(want));
    if (!CompressBuffer) {
        QorvanOS::MutexUnLock();
        return false;
    }
    CompressBufferSize = static_cast<s32>(want);
    return true;
}

void QorvanCompress::ReleaseCompressBuffer() {
    if (CompressBuffer && static_cast<u32>(CompressBufferSize) > KeptBuffer) {
        QorvanMemory::FreeMemory(CompressBuffer);
        CompressBuffer = nullptr;
        CompressBufferSize = 0;
    }
    QorvanOS::MutexUnLock();
}

s32 QorvanCompress::IsRunTag(u8 byte, u32 count) {
    for (u32 k = 0; k < count && k < TagCount; k++)
        if (RunTag[k] == byte)
            return static_cast<s32>(k);
    return -1;
}

u32 QorvanCompress::Compress(u8 *data, u32 n) {
    if (!data || n == 0 || n > LargestArray - 64 || !LockCompressBuffer(n + 64))
        return 0;
    const u32 packed = RunTagEncode(data, n, CompressBuffer);
    if (packed)
        memcpy(data, CompressBuffer, packed);
    ReleaseCompressBuffer();
    return packed;
}

s32 QorvanCompress::DeCompress(u8 *data, u32 storedLength, u32 capacity) {
    if (!data || storedLength > LargestArray || !LockCompressBuffer(storedLength))
        return -1;
    memcpy(CompressBuffer, data, storedLength);
    const s32 unpacked = RunTagDecode(CompressBuffer, storedLength, data, Capped(capacity));
    ReleaseCompressBuffer();
    return unpacked;
}

u32 QorvanCompress::ZCompress(u8 *data, u32 n, s32 level) {
    if (!data || n < 64)
        return 0;
    const u64 room = static_cast<u64>(n) + n / 20 + 64; // trunc(n x 1.05) + 64
    if (room > LargestArray || !LockCompressBuffer(static_cast<u32>(room)))
        return 0;
    uLongf packed = static_cast<uLongf>(room);
    u32 result = 0;
    if (compress2(CompressBuffer, &packed, data, n, level) == Z_OK && packed < n) {
        memcpy(data, CompressBuffer, packed);
        result = static_cast<u32>(packed);
    }
    ReleaseCompressBuffer();
    return result;
}

s32 QorvanCompress::ZDeCompress(u8 *data, u32 storedLength, u32 unpackedLength) {
    if (!data || storedLength == 0 || storedLength > LargestArray || !LockCompressBuffer(storedLength))
        return -1;
    memcpy(CompressBuffer, data, storedLength);
    uLongf unpacked = Capped(unpackedLength);
    const int status = uncompress(data, &unpacked, CompressBuffer, storedLength);
    ReleaseCompressBuffer();
    return status == Z_OK ? static_cast<s32>(unpacked) : -1;
}

u32 QorvanCompress::XCompress(u8 *data, u32 n, s32 level) {
    if (!data || n < 64)
        return 0;
    // The work buffer holds the length prefix and the run-tag code, then zlib's output.
    const u64 codeRoom = 4 + static_cast<u64>(n) + 64;
    if (codeRoom + n > LargestArray || !LockCompressBuffer(static_cast<u32>(codeRoom + n)))
        return 0;
    u8 *code = CompressBuffer, *packed = CompressBuffer + codeRoom;
    const u32 c = RunTagEncode(data, n, code + 4);
    u32 result = 0;
    if (c > 0) {
        QorvanEndian::PutLongMSB(code, c);
        uLongf length = c;
        if (compress2(packed, &length, code, c + 4, level) == Z_OK && length < c + 4) {
            memcpy(data, packed, length);
            result = static_cast<u32>(length);
        }
    }
    ReleaseCompressBuffer();
    return result;
}

s32 QorvanCompress::XDeCompress(u8 *data, u32 storedLength, u32 unpackedLength) {
    if (!data || storedLength == 0)
        return -1;
    // zlib's content is the code and its 4-byte length, which may be up to 3 bytes
    // longer than the unpacked data (a code only one byte shorter than its input is
    // kept), so it is unpacked into the work buffer rather than into the array.
    const u64 room = static_cast<u64>(Capped(unpackedLength)) + 4;
    if (storedLength + room > LargestArray || !LockCompressBuffer(static_cast<u32>(storedLength + room)))
        return -1;
    memcpy(CompressBuffer, data, storedLength);
    u8 *content = CompressBuffer + storedLength;
    uLongf length = static_cast<uLongf>(room);
    s32 result = -1;
    if (uncompress(content, &length, CompressBuffer, storedLength) == Z_OK && length >= 4) {
        const u32 c = QorvanEndian::GetLongMSB(content);
        if (c <= length - 4)
            result = RunTagDecode(content + 4, c, data, Capped(unpackedLength));
    }
    ReleaseCompressBuffer();
    return result;
}
