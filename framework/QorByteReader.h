// Bounds-checked reader for untrusted bytes (files, images, packages). Reading past
// the end sets a sticky error flag and yields 0; the caller then refuses the whole
// input. Multi-byte values are little-endian unless the name says MSB.
#pragma once
#include "framework/QorTypes.h"

class QorByteReader {
  public:
    QorByteReader(const void *data, u32 size);

    u32 Size() const { return DataSize; }
    u32 Position() const { return Pos; }
    u32 Remaining() const { return Pos < DataSize ? DataSize - Pos : 0; }
    bool Failed() const { return Error; }

    // Moves to an absolute position; a position past the end fails.
    bool Seek(u64 position);
    bool Skip(u64 n);
    u8 ReadU8();
    u16 ReadU16();
    u32 ReadU32();
    s16 ReadS16();
    s32 ReadS32();
    u16 ReadU16MSB();
    u32 ReadU32MSB();
    // A pointer to the next n bytes, moving past them; null (and failed) when fewer remain.
    const u8 *ReadBytes(u32 n);
    // Whether n bytes from position lie inside the data (no state change).
    bool Contains(u64 position, u64 n) const { return position <= DataSize && n <= DataSize - position; }
    const u8 *Data() const { return Bytes; }

  private:
    const u8 *Take(u32 n);

    const u8 *Bytes;
    u32 DataSize;
    u32 Pos;
    bool Error;
};
