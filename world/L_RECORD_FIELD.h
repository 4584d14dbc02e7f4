// Typed fields inside the byte arrays of packed records (a unit's command and type data, a
// house's mode and type data), addressed by their record offset. They are copied in and
// out, never reached through a pointer or reference into the packed record; in memory they
// are in host order like every other field, and the records' byte-order maps convert them
// for files.
#pragma once
#include <cassert>
#include <cstring>

#include "framework/QorTypes.h"

// The index into an array that starts at record offset base and holds size bytes of a
// field of width bytes at record offset at.
inline u32 L_RECORD_FieldIndex(u32 at, u32 width, u32 base, u32 size) {
    (void)width; // read by the assertion only
    (void)size;
    assert(at >= base && at + width <= base + size);
    return at - base;
}

template <typename T> T L_RECORD_Get(const u8 *bytes, u32 at, u32 base, u32 size) {
    T v;
    memcpy(&v, bytes + L_RECORD_FieldIndex(at, sizeof(T), base, size), sizeof(T));
    return v;
}

template <typename T> void L_RECORD_Put(u8 *bytes, u32 at, u32 base, u32 size, T v) {
    memcpy(bytes + L_RECORD_FieldIndex(at, sizeof(T), base, size), &v, sizeof(T));
}
