/*
 * The 16-bit span operations are written once as templates over a pixel-format policy and stamped
 * out three times through QOR_RASTER16_DEFINE. A policy says how to split a pixel into components
 * and join them again, and how to scale the prepared tint and an RGB triple into its own units. It
 * also says whether the half-blend shortcut applies. The blends read their weights and colours
 * from QorvanGFX statics such as BlendWeight, BlendHalf and BlendRed, so those must be set before
 * a span is drawn. Every loop changes n pixels of dst in place, with src and alpha read in step.
 */
#include "framework/QorRaster16.h"

#include "framework/QorvanGFX.h"

namespace {

// How one variant reads and writes pixels. Components are in the variant's own units:
// 8-bit values for Generic, bit-field values for RGB565 and RGB555. The GetRGB
// functions leave the low bits 0, so the premultiplied colour divides exactly.
struct Generic {
    // Generic never takes the half shortcut, so every Mix and Tint for it goes through the
    // weighted arithmetic.
    static const bool HasHalf = false;
    static void Unpack(u16 p, s32 &r, s32 &g, s32 &b) {
        u8 r8, g8, b8;
        QorvanGFX::Get16BitRGB(p, &r8, &g8, &b8);
        r = r8;
        g = g8;
        b = b8;
    }
    static u16 Pack(s32 r, s32 g, s32 b) {
        return QorvanGFX::Make16BitPixel(static_cast<u8>(r), static_cast<u8>(g), static_cast<u8>(b));
    }
    static s32 ColourRed() { return QorvanGFX::BlendRed; }
    static s32 ColourGreen() { return QorvanGFX::BlendGreen; }
    static s32 ColourBlue() { return QorvanGFX::BlendBlue; }
    static void FromRGB(u8 r, u8 g, u8 b, s32 &fr, s32 &fg, s32 &fb) {
        fr = r;
        fg = g;
        fb = b;
    }
};

struct F565 {
    static const bool HasHalf = true;
    static void Unpack(u16 p, s32 &r, s32 &g, s32 &b) {
        r = (p >> 11) & 31;
        // Green keeps 6 bits here, so the blend works on 0..63 for green and 0..31 for red and
        // blue.
        g = (p >> 5) & 63;
        b = p & 31;
    }
    static u16 Pack(s32 r, s32 g, s32 b) { return static_cast<u16>((r << 11) | (g << 5) | b); }
    // Each shift matches the bits the field drops from 8: 3 for the 5-bit fields and 2 for the
    // 6-bit green.
    static s32 ColourRed() { return QorvanGFX::BlendRed >> 3; }
    static s32 ColourGreen() { return QorvanGFX::BlendGreen >> 2; }
    static s32 ColourBlue() { return QorvanGFX::BlendBlue >> 3; }
    static void FromRGB(u8 r, u8 g, u8 b, s32 &fr, s32 &fg, s32 &fb) {
        fr = r >> 3;
        fg = g >> 2;
        fb = b >> 3;
    }
};

struct F555 {
    static const bool HasHalf = true;
    static void Unpack(u16 p, s32 &r, s32 &g, s32 &b) {
        r = (p >> 10) & 31;
        g = (p >> 5) & 31;
        b = p & 31;
    }
    static u16 Pack(s32 r, s32 g, s32 b) { return static_cast<u16>((r << 10) | (g << 5) | b); }
    static s32 ColourRed() { return QorvanGFX::BlendRed >> 3; }
    static s32 ColourGreen() { return QorvanGFX::BlendGreen >> 3; }
    static s32 ColourBlue() { return QorvanGFX::BlendBlue >> 3; }
    static void FromRGB(u8 r, u8 g, u8 b, s32 &fr, s32 &fg, s32 &fb) {
        fr = r >> 3;
        fg = g >> 3;
        fb = b >> 3;
    }
};

// The shortcut applies only to a format that has it, and only while QorvanGFX::BlendHalf is set.
bool Half(bool hasHalf) { return hasHalf && QorvanGFX::BlendHalf; }
// Halves every field with a single shift, then keeps only the bits of TransparentMask16; Mix and
// Tint add two such halves to form one pixel.
u16 HalfOf(u16 p) { return static_cast<u16>((p >> 1) & QorvanGFX::TransparentMask16); }

// destination x a + source x (255 - a), per component, shifted right 8.
template <class F> u16 Mix(u16 d, u16 s) {
    if (Half(F::HasHalf))
        return static_cast<u16>(HalfOf(d) + HalfOf(s));
    s32 a = QorvanGFX::BlendWeight, dr, dg, db, sr, sg, sb;
    F::Unpack(d, dr, dg, db);
    F::Unpack(s, sr, sg, sb);
    // Example in RGB565 with a = 192, destination red 31 and source red 0: (31 * 192 + 0 * 63) >>
    // 8 = 5952 >> 8 = 23.
    return F::Pack((dr * a + sr * (255 - a)) >> 8, (dg * a + sg * (255 - a)) >> 8,
                   (db * a + sb * (255 - a)) >> 8);
}

// destination x a + the prepared colour.
template <class F> u16 Tint(u16 d) {
    if (Half(F::HasHalf))
        return static_cast<u16>(HalfOf(d) + QorvanGFX::BlendHalfColour);
    s32 a = QorvanGFX::BlendWeight, dr, dg, db;
    F::Unpack(d, dr, dg, db);
    return F::Pack((dr * a + F::ColourRed()) >> 8, (dg * a + F::ColourGreen()) >> 8,
                   (db * a + F::ColourBlue()) >> 8);
}

// destination x (255 - alpha) + other x alpha.
template <class F> u16 Alpha(u16 d, s32 orr, s32 og, s32 ob, s32 alpha) {
    s32 dr, dg, db;
    F::Unpack(d, dr, dg, db);
    return F::Pack((dr * (255 - alpha) + orr * alpha) >> 8, (dg * (255 - alpha) + og * alpha) >> 8,
                   (db * (255 - alpha) + ob * alpha) >> 8);
}

template <class F> void TransSolid(u16 *dst, const u16 *src, s32 n) {
    // A pixel already equal to the source is left as it is, so matching areas keep their exact
    // value instead of going through the >> 8 arithmetic.
    for (s32 i = 0; i < n; i++)
        if (src[i] != dst[i])
            dst[i] = Mix<F>(dst[i], src[i]);
}

template <class F> void TransCookie(u16 *dst, const u16 *src, s32 n, u16 key) {
    for (s32 i = 0; i < n; i++)
        if (src[i] != key && src[i] != dst[i])
            dst[i] = Mix<F>(dst[i], src[i]);
}

template <class F> void ColourSolid(u16 *dst, s32 n) {
    for (s32 i = 0; i < n; i++)
        dst[i] = Tint<F>(dst[i]);
}

template <class F> void ColourCookie(u16 *dst, const u16 *src, s32 n, u16 key) {
    // The source is read only to test for the key; the tint comes from the prepared colour, and
    // the source's own colour plays no part.
    for (s32 i = 0; i < n; i++)
        if (src[i] != key)
            dst[i] = Tint<F>(dst[i]);
}

template <class F>
void AlphaColour(u16 *dst, const u8 *alpha, s32 n, u16 colour, u8 r, u8 g, u8 b, s32 fade) {
    s32 cr, cg, cb;
    F::FromRGB(r, g, b, cr, cg, cb);
    for (s32 i = 0; i < n; i++) {
        // A destination already in the target colour is skipped, whatever its alpha.
        if (dst[i] == colour)
            continue;
        // fade lowers every alpha and may push it below zero. 252 or more counts as opaque and
        // writes colour directly, and below 4 nothing changes. Example: alpha 200 and fade 50 give
        // al = 150, so the result is 105 parts destination to 150 parts colour, over 256.
        s32 al = alpha[i] - fade;
        if (al >= 252)
            dst[i] = colour;
        else if (al >= 4)
            dst[i] = Alpha<F>(dst[i], cr, cg, cb, al);
    }
}

template <class F> void AlphaBlend(u16 *dst, const u16 *src, const u8 *alpha, s32 n, s32 fade) {
    for (s32 i = 0; i < n; i++) {
        if (src[i] == dst[i])
            continue;
        s32 al = alpha[i] - fade;
        // Same thresholds as AlphaColour, but an opaque pixel here takes src unchanged.
        if (al >= 252) {
            dst[i] = src[i];
        } else if (al >= 4) {
            s32 sr, sg, sb;
            F::Unpack(src[i], sr, sg, sb);
            dst[i] = Alpha<F>(dst[i], sr, sg, sb, al);
        }
    }
}

} // namespace

// Defines the six entry points for suffix S by forwarding to the templates with policy F; the
// three uses below give the Generic, 565 and 555 sets declared in the header.
#define QOR_RASTER16_DEFINE(S, F)                                                                            \
    void QorRaster16::TransSolid##S(u16 *dst, const u16 *src, s32 n) { TransSolid<F>(dst, src, n); }         \
    void QorRaster16::TransCookie##S(u16 *dst, const u16 *src, s32 n, u16 key) {                             \
        TransCookie<F>(dst, src, n, key);                                                                    \
    }                                                                                                        \
    void QorRaster16::ColourSolid##S(u16 *dst, s32 n) { ColourSolid<F>(dst, n); }                            \
    void QorRaster16::ColourCookie##S(u16 *dst, const u16 *src, s32 n, u16 key) {                            \
        ColourCookie<F>(dst, src, n, key);                                                                   \
    }                                                                                                        \
    void QorRaster16::AlphaColour##S(u16 *dst, const u8 *alpha, s32 n, u16 colour, u8 r, u8 g, u8 b,         \
                                     s32 fade) {                                                             \
        AlphaColour<F>(dst, alpha, n, colour, r, g, b, fade);                                                \
    }                                                                                                        \
    void QorRaster16::AlphaBlend##S(u16 *dst, const u16 *src, const u8 *alpha, s32 n, s32 fade) {            \
        AlphaBlend<F>(dst, src, alpha, n, fade);                                                             \
    }

QOR_RASTER16_DEFINE(Generic, Generic)
QOR_RASTER16_DEFINE(565, F565)
QOR_RASTER16_DEFINE(555, F555)
