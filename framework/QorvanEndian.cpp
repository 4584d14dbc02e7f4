/*
 * Converts 16- and 32-bit values between byte arrays and numbers in big-endian (MSB) or
 * little-endian (LSB) order, and reads or writes such values on QorvanFile handles. The Get and
 * Put functions do the byte assembly. The Convert functions and QorEndianFix read a stored value
 * with Get and copy it back in host order. The file functions build or receive a small local array
 * and make one FileWrite or FileRead call per value, and the array forms loop over those.
 */
#include "framework/QorvanEndian.h"

#include <cstring>

#include "framework/QorvanFile.h"

u16 QorvanEndian::GetWordMSB(const void *p) {
    const u8 *b = static_cast<const u8 *>(p);
    // Bytes 0x12, 0x34 give 0x1234 here; the LSB form below gives 0x3412 from the same bytes.
    return static_cast<u16>((b[0] << 8) | b[1]);
}

u32 QorvanEndian::GetLongMSB(const void *p) {
    const u8 *b = static_cast<const u8 *>(p);
    // Each byte is widened to u32 before shifting, so a top byte of 0x80 or more cannot run into
    // the sign bit of int.
    return (u32(b[0]) << 24) | (u32(b[1]) << 16) | (u32(b[2]) << 8) | u32(b[3]);
}

u16 QorvanEndian::GetWordLSB(const void *p) {
    const u8 *b = static_cast<const u8 *>(p);
    return static_cast<u16>(b[0] | (b[1] << 8));
}

u32 QorvanEndian::GetLongLSB(const void *p) {
    const u8 *b = static_cast<const u8 *>(p);
    return u32(b[0]) | (u32(b[1]) << 8) | (u32(b[2]) << 16) | (u32(b[3]) << 24);
}

void QorvanEndian::PutWordMSB(void *p, u16 value) {
    u8 *b = static_cast<u8 *>(p);
    b[0] = static_cast<u8>(value >> 8);
    b[1] = static_cast<u8>(value);
}

void QorvanEndian::PutLongMSB(void *p, u32 value) {
    u8 *b = static_cast<u8 *>(p);
    b[0] = static_cast<u8>(value >> 24);
    b[1] = static_cast<u8>(value >> 16);
    b[2] = static_cast<u8>(value >> 8);
    b[3] = static_cast<u8>(value);
}

void QorvanEndian::PutWordLSB(void *p, u16 value) {
    u8 *b = static_cast<u8 *>(p);
    b[0] = static_cast<u8>(value);
    b[1] = static_cast<u8>(value >> 8);
}

void QorvanEndian::PutLongLSB(void *p, u32 value) {
    u8 *b = static_cast<u8 *>(p);
    b[0] = static_cast<u8>(value);
    b[1] = static_cast<u8>(value >> 8);
    b[2] = static_cast<u8>(value >> 16);
    b[3] = static_cast<u8>(value >> 24);
}

// In-place conversions: read the stored order, write back the host's own.
void QorvanEndian::ConvertWordMSB(void *p) {
    u16 v = GetWordMSB(p);
    // memcpy needs no alignment, so p may point at any byte of a file image.
    std::memcpy(p, &v, sizeof v);
}

void QorvanEndian::ConvertLongMSB(void *p) {
    u32 v = GetLongMSB(p);
    std::memcpy(p, &v, sizeof v);
}

void QorvanEndian::ConvertWordLSB(void *p) {
    u16 v = GetWordLSB(p);
    std::memcpy(p, &v, sizeof v);
}

void QorvanEndian::ConvertLongLSB(void *p) {
    u32 v = GetLongLSB(p);
    std::memcpy(p, &v, sizeof v);
}

// The float's four bytes are treated as a little-endian u32, so its bit pattern, not its numeric
// value, is reordered; the signed forms keep their bits the same way.
void QorEndianFix(f32 &value) { QorvanEndian::ConvertLongLSB(&value); }
void QorEndianFix(u16 &value) { QorvanEndian::ConvertWordLSB(&value); }
void QorEndianFix(s16 &value) { QorvanEndian::ConvertWordLSB(&value); }
void QorEndianFix(u32 &value) { QorvanEndian::ConvertLongLSB(&value); }
void QorEndianFix(s32 &value) { QorvanEndian::ConvertLongLSB(&value); }

s32 QorvanEndian::FileWriteWordMSB(void *h, u16 value) {
    u8 b[2];
    PutWordMSB(b, value);
    // Returns FileWrite's count: 2 when both bytes were taken, fewer on failure or an unknown
    // handle.
    return QorvanFile::FileWrite(h, b, 2);
}

s32 QorvanEndian::FileWriteLongMSB(void *h, u32 value) {
    u8 b[4];
    PutLongMSB(b, value);
    return QorvanFile::FileWrite(h, b, 4);
}

s32 QorvanEndian::FileWriteWordLSB(void *h, u16 value) {
    u8 b[2];
    PutWordLSB(b, value);
    return QorvanFile::FileWrite(h, b, 2);
}

s32 QorvanEndian::FileWriteLongLSB(void *h, u32 value) {
    u8 b[4];
    PutLongLSB(b, value);
    return QorvanFile::FileWrite(h, b, 4);
}

// Bytes missing at the end of the file stay 0, so a short read still gives a value
// (and nothing read gives 0).
u16 QorvanEndian::FileReadWordMSB(void *h) {
    u8 b[2] = {0, 0};
    QorvanFile::FileRead(h, b, 2, 0);
    return GetWordMSB(b);
}

u32 QorvanEndian::FileReadLongMSB(void *h) {
    u8 b[4] = {0, 0, 0, 0};
    QorvanFile::FileRead(h, b, 4, 0);
    return GetLongMSB(b);
}

u16 QorvanEndian::FileReadWordLSB(void *h) {
    u8 b[2] = {0, 0};
    QorvanFile::FileRead(h, b, 2, 0);
    return GetWordLSB(b);
}

u32 QorvanEndian::FileReadLongLSB(void *h) {
    u8 b[4] = {0, 0, 0, 0};
    QorvanFile::FileRead(h, b, 4, 0);
    return GetLongLSB(b);
}

void QorvanEndian::FileWriteWordArrayLSB(void *h, const u16 *values, u32 n) {
    // One FileWrite per element, each taking the file lock on its own; the write counts are
    // dropped, so a failed element is not reported here.
    for (u32 i = 0; i < n; i++)
        FileWriteWordLSB(h, values[i]);
}

void QorvanEndian::FileWriteLongArrayLSB(void *h, const u32 *values, u32 n) {
    for (u32 i = 0; i < n; i++)
        FileWriteLongLSB(h, values[i]);
}

void QorvanEndian::FileWriteWordArrayMSB(void *h, const u16 *values, u32 n) {
    for (u32 i = 0; i < n; i++)
        FileWriteWordMSB(h, values[i]);
}

void QorvanEndian::FileWriteLongArrayMSB(void *h, const u32 *values, u32 n) {
    for (u32 i = 0; i < n; i++)
        FileWriteLongMSB(h, values[i]);
}

void QorvanEndian::FileReadWordArrayLSB(void *h, u16 *values, u32 n) {
    // Elements past the end of the file come back as 0, since each FileReadWordLSB starts from a
    // zeroed pair.
    for (u32 i = 0; i < n; i++)
        values[i] = FileReadWordLSB(h);
}

void QorvanEndian::FileReadLongArrayLSB(void *h, u32 *values, u32 n) {
    for (u32 i = 0; i < n; i++)
        values[i] = FileReadLongLSB(h);
}

void QorvanEndian::FileReadWordArrayMSB(void *h, u16 *values, u32 n) {
    for (u32 i = 0; i < n; i++)
        values[i] = FileReadWordMSB(h);
}

void QorvanEndian::FileReadLongArrayMSB(void *h, u32 *values, u32 n) {
    for (u32 i = 0; i < n; i++)
        values[i] = FileReadLongMSB(h);
}
