/*
 * Sends every read through Take, which checks the length before moving. After one failure, all
 * later reads, seeks and skips fail.
 */
#include "framework/QorByteReader.h"

#include "framework/QorvanEndian.h"

QorByteReader::QorByteReader(const void *data, u32 size)
    : Bytes(static_cast<const u8 *>(data)), DataSize(data ? size : 0), Pos(0), Error(false) {}

bool QorByteReader::Seek(u64 position) {
    if (Error || position > DataSize) {
        Error = true;
        return false;
    }
    Pos = static_cast<u32>(position);
    return true;
}

// The sum is formed in 64 bits, so a large n cannot wrap back inside the data.
bool QorByteReader::Skip(u64 n) { return Seek(static_cast<u64>(Pos) + n); }

const u8 *QorByteReader::Take(u32 n) {
    // Pos never exceeds DataSize, so the subtraction cannot underflow. For example, with size 10
    // and Pos 8, n 2 succeeds and n 3 fails.
    if (Error || n > DataSize - Pos) {
        Error = true;
        return nullptr;
    }
    const u8 *p = Bytes + Pos;
    Pos += n;
    return p;
}

u8 QorByteReader::ReadU8() {
    const u8 *p = Take(1);
    return p ? *p : 0;
}

u16 QorByteReader::ReadU16() {
    const u8 *p = Take(2);
    return p ? QorvanEndian::GetWordLSB(p) : 0;
}

u32 QorByteReader::ReadU32() {
    const u8 *p = Take(4);
    return p ? QorvanEndian::GetLongLSB(p) : 0;
}

s16 QorByteReader::ReadS16() { return static_cast<s16>(ReadU16()); }

s32 QorByteReader::ReadS32() { return static_cast<s32>(ReadU32()); }

u16 QorByteReader::ReadU16MSB() {
    const u8 *p = Take(2);
    return p ? QorvanEndian::GetWordMSB(p) : 0;
}

u32 QorByteReader::ReadU32MSB() {
    const u8 *p = Take(4);
    return p ? QorvanEndian::GetLongMSB(p) : 0;
}

const u8 *QorByteReader::ReadBytes(u32 n) { return Take(n); }
