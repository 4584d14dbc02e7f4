// A colour argument in the current render format: at render depth 8 its low byte is
// a palette index (the high byte is neither written nor compared); at other depths it
// is a pixel of the system pixel format.
#pragma once
#include "framework/QorTypes.h"

class QorCol {
  public:
    u16 value;

    constexpr QorCol() : value(0) {}
    // mode: 1 the nearest-colour cache, anything else the exact palette search.
    QorCol(u8 red, u8 green, u8 blue, u8 mode);
    void SetColour(u8 red, u8 green, u8 blue, u8 mode);
    QorCol &operator=(const QorCol &other) = default;
    QorCol(const QorCol &other) = default;
};

bool operator!=(const QorCol &a, const QorCol &b);
