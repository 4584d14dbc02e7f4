// Render image 0 of the framework at a screen size, 8 bits deep, with a palette and its
// lookup for 16-bit RGB 565 screens: what the frame conversion reads, for benchmarks that
// run without a window.
#pragma once
#include "framework/QorvanGFX.h"

inline void BenchSetUpRenderImage(u16 width, u16 height) {
    QorvanGFX::SetMaxChunkies(500);
    if (!QorvanGFX::Chunky)
        QorvanGFX::Chunky = new ChunkyObject[QorvanGFX::MaxChunkies];
    QorvanGFX::RenderWidth = width;
    QorvanGFX::RenderHeight = height;
    QorvanGFX::RenderBitDepth = 8;
    QorvanGFX::RenderByteDepth = 1;
    QorvanGFX::SetPixelFormat(5);
    QorvanGFX::InitChunky(0, width, height, 8);
    for (int i = 0; i < 256; i++)
        QorvanGFX::SetPaletteEntry(static_cast<u8>(i), i, 255 - i, (i * 7) & 255);
    QorvanGFX::UpdatePaletteTables(nullptr);
}
