// The 16-bit raster operations of blits and fills at render depth 16, in three
// variants: Generic (through the pixel format's functions, 8-bit components), and
// RGB565 and RGB555 (the same arithmetic on the bit fields, with the fast half mode).
// QorvanGFX::Prepare16BitBlend prepares the shared weights and picks the variants.
#pragma once
#include "framework/QorTypes.h"

struct QorRaster16 {
#define QOR_RASTER16_VARIANT(S)                                                                              \
    static void TransSolid##S(u16 *dst, const u16 *src, s32 n);                                              \
    static void TransCookie##S(u16 *dst, const u16 *src, s32 n, u16 key);                                    \
    static void ColourSolid##S(u16 *dst, s32 n);                                                             \
    static void ColourCookie##S(u16 *dst, const u16 *src, s32 n, u16 key);                                   \
    static void AlphaColour##S(u16 *dst, const u8 *alpha, s32 n, u16 colour, u8 r, u8 g, u8 b, s32 fade);    \
    static void AlphaBlend##S(u16 *dst, const u16 *src, const u8 *alpha, s32 n, s32 fade);
    QOR_RASTER16_VARIANT(Generic)
    QOR_RASTER16_VARIANT(565)
    QOR_RASTER16_VARIANT(555)
#undef QOR_RASTER16_VARIANT
};
