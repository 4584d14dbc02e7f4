// The world's reader of outside input (map files, definition files, pool images in save
// games): every read is bounds-checked against the bytes the file still holds. Reading
// past the end, or a short read, sets a sticky error flag and yields zeros, so a caller
// reads a whole record or section and then refuses it at once when Error() is set.
#pragma once
#include "framework/QorTypes.h"

class L_READER {
  public:
    explicit L_READER(void *file);

    // Bytes left between the current position and the size the file had when opened.
    u32 Remaining() const;
    // Reads n bytes into buffer; on a short read the buffer is zero-filled and the error set.
    bool Read(void *buffer, u32 n);
    u8 Byte();
    u16 WordLSB();
    u32 LongLSB();
    // Marks the input as refused for a reason found by the caller (a bad count, say).
    void Fail() { error = true; }
    bool Error() const { return error; }
    void *File() const { return file; }

  private:
    void *file;
    bool error;
};
