/*
 * Builds and compares colours according to the render depth, which is read again at each call.
 */
#include "framework/QorCol.h"

#include "framework/QorvanGFX.h"

QorCol::QorCol(u8 red, u8 green, u8 blue, u8 mode) : value(0) { SetColour(red, green, blue, mode); }

void QorCol::SetColour(u8 red, u8 green, u8 blue, u8 mode) {
    // At depth 8 only the low byte is replaced, and the high byte keeps whatever it held before.
    if (QorvanGFX::RenderBitDepth == 8)
        value = static_cast<u16>((value & 0xFF00) | QorvanGFX::Make8BitPixel(red, green, blue, mode));
    else
        value = QorvanGFX::Make16BitPixel(red, green, blue);
}

bool operator!=(const QorCol &a, const QorCol &b) {
    if (QorvanGFX::RenderBitDepth == 8)
        return (a.value & 0xFF) != (b.value & 0xFF);
    return a.value != b.value;
}
