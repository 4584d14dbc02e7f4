// A network package of the game as a peer puts it on the wire: the 56-byte header (type,
// turn, sender, payload length; every other byte 0), little-endian, then the payload. Tests
// build well-formed and hostile packages with it.
#pragma once
#include <vector>

#include "framework/QorTypes.h"
#include "framework/QorvanEndian.h"

// `length` replaces the header's payload length when given (a package that lies about it).
inline std::vector<u8> NetPackageBytes(u32 type, u32 turn, u8 sender, const std::vector<u8> &payload,
                                       s64 length = -1) {
    std::vector<u8> b(56, 0);
    QorvanEndian::PutLongLSB(&b[0], type);
    QorvanEndian::PutLongLSB(&b[4], turn);
    b[8] = sender;
    QorvanEndian::PutLongLSB(&b[9], static_cast<u32>(length < 0 ? payload.size() : length));
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}
