/*
 * Reads from a framework file handle with bounds checks. Read compares each request with
 * Remaining, and Byte, WordLSB and LongLSB are built on Read. Once the error flag is set, every
 * later read yields zeros.
 */
#include "world/L_READER.h"

#include <cstring>

#include "framework/QorvanEndian.h"
#include "framework/QorvanFile.h"

L_READER::L_READER(void *f) : file(f), error(f == nullptr || QorvanFile::ValidFile(f) == nullptr) {}

u32 L_READER::Remaining() const {
    if (error)
        return 0;
    u32 size = QorvanFile::FileSize(file);
    u32 pos = QorvanFile::FilePoss(file);
    return pos < size ? size - pos : 0;
}

bool L_READER::Read(void *buffer, u32 n) {
    if (n == 0)
        return !error;
    // The cap keeps n within the s32 that FileRead takes. A refused read still zero-fills buffer,
    // so Byte and the word readers then return 0.
    if (error || n > Remaining() || n > 0x7FFFFFFFu) {
        memset(buffer, 0, n);
        error = true;
        return false;
    }
    s32 got = QorvanFile::FileRead(file, buffer, static_cast<s32>(n));
    if (got != static_cast<s32>(n)) {
        memset(buffer, 0, n);
        error = true;
        return false;
    }
    return true;
}

u8 L_READER::Byte() {
    u8 b = 0;
    Read(&b, 1);
    return b;
}

u16 L_READER::WordLSB() {
    u8 b[2];
    Read(b, 2);
    return QorvanEndian::GetWordLSB(b);
}

u32 L_READER::LongLSB() {
    u8 b[4];
    Read(b, 4);
    return QorvanEndian::GetLongLSB(b);
}
