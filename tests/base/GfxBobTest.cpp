#include <gtest/gtest.h>

#include <vector>

#include "BaseFiles.h"
#include "GuardedView.h"
#include "base/GFX_BOB.h"
#include "common/TestTmp.h"

namespace {
// A 4 x 3 sprite with a transparent pixel in the middle of each row:
//   1 0 2 3
//   4 0 5 6
//   7 0 8 9
const u8 kPixels[12] = {1, 0, 2, 3, 4, 0, 5, 6, 7, 0, 8, 9};

void MakeSprite(GFX_BOB &b, s32 hx = 0, s32 hy = 0) {
    b.Construct(4, 3, kPixels);
    b.hotX = hx;
    b.hotY = hy;
}

// The reference: every non-zero sprite pixel at its own place, skipped outside the view.
void Reference(GuardedView &g, const GFX_BOB &b, s32 x, s32 y, u16 rows) {
    for (s32 j = 0; j < rows; j++)
        for (s32 i = 0; i < b.width; i++) {
            const s64 tx = (s64)x + b.hotX + i, ty = (s64)y + b.hotY + j;
            const u8 p = b.pixels[j * b.width + i];
            if (p && tx >= 0 && ty >= 0 && tx < g.view.width && ty < g.view.height)
                g.view.pixels[ty * g.view.pitch + tx] = p;
        }
}
} // namespace

TEST(GfxBob, ClippingAtEveryEdgeMatchesThePerPixelReference) {
    GFX_BOB b;
    MakeSprite(b, -1, 2);
    // Every position from fully off the left/top to fully off the right/bottom, in a view
    // larger than the sprite, one smaller than it (cut at both edges at once) and empty ones.
    const struct { u16 w, h; } views[] = {{6, 5}, {2, 2}, {1, 6}, {0, 4}, {5, 0}};
    for (const auto &vs : views)
        for (s32 y = -7; y <= 7; y++)
            for (s32 x = -7; x <= 9; x++) {
                GuardedView got(vs.w, vs.h), want(vs.w, vs.h);
                b.Put(&got.view, x, y);
                Reference(want, b, x, y, b.height);
                ASSERT_EQ(got.block, want.block) << vs.w << "x" << vs.h << " at " << x << "," << y << "\n"
                                                 << got.Dump();
                ASSERT_TRUE(got.GuardsIntact());
            }
}

TEST(GfxBob, EdgeCasesOfTheClippingRule) {
    GFX_BOB b;
    MakeSprite(b);
    struct {
        s32 x, y;
        bool drawsSomething;
    } cases[] = {
        {6, 0, false},  // x = view width
        {0, 5, false},  // y = view height
        {-4, 0, false}, // x + width < 1
        {0, -3, false}, // y + height < 1
        {-3, 0, true},  // one column inside: the sprite's last column
        {5, 4, true},   // one pixel inside: the sprite's top-left
    };
    for (auto &c : cases) {
        GuardedView g(6, 5);
        b.Put(&g.view, c.x, c.y);
        bool any = false;
        for (s32 y = 0; y < 5; y++)
            for (s32 x = 0; x < 6; x++)
                any |= g.At(x, y) != 0;
        EXPECT_EQ(any, c.drawsSomething) << c.x << "," << c.y;
    }
    GuardedView g(6, 5);
    b.Put(&g.view, -3, -2); // source entered at column 3, row 2
    EXPECT_EQ(g.At(0, 0), 9);
    GuardedView h(6, 5);
    b.Put(&h.view, 5, 4);
    EXPECT_EQ(h.At(5, 4), 1);
}

TEST(GfxBob, DrawModes) {
    GFX_BOB b;
    MakeSprite(b, 1, 1);
    u8 remap[256];
    for (int i = 0; i < 256; i++)
        remap[i] = (u8)(100 + i);

    struct Case {
        const char *name;
        void (*draw)(const GFX_BOB &, GFX_VIEW *, const u8 *);
        u8 expect[3][4]; // at (1, 1)..(4, 3) of a view filled with 50
    };
    const Case cases[] = {
        {"Put",
         [](const GFX_BOB &s, GFX_VIEW *v, const u8 *) { s.Put(v, 0, 0); },
         {{1, 50, 2, 3}, {4, 50, 5, 6}, {7, 50, 8, 9}}},
        {"Put remap (never where the sprite has 0)",
         [](const GFX_BOB &s, GFX_VIEW *v, const u8 *r) { s.Put(v, 0, 0, r); },
         {{101, 50, 102, 103}, {104, 50, 105, 106}, {107, 50, 108, 109}}},
        {"Put null remap",
         [](const GFX_BOB &s, GFX_VIEW *v, const u8 *) { s.Put(v, 0, 0, nullptr); },
         {{1, 50, 2, 3}, {4, 50, 5, 6}, {7, 50, 8, 9}}},
        {"PutColorized",
         [](const GFX_BOB &s, GFX_VIEW *v, const u8 *) { s.PutColorized(v, 0, 0, 0x1234); },
         {{0x34, 50, 0x34, 0x34}, {0x34, 50, 0x34, 0x34}, {0x34, 50, 0x34, 0x34}}},
        {"PutAbs writes the zeros",
         [](const GFX_BOB &s, GFX_VIEW *v, const u8 *) { s.PutAbs(v, 0, 0); },
         {{1, 0, 2, 3}, {4, 0, 5, 6}, {7, 0, 8, 9}}},
        {"PutVerSized 2 rows",
         [](const GFX_BOB &s, GFX_VIEW *v, const u8 *r) { s.PutVerSized(v, 0, 0, r, 2); },
         {{101, 50, 102, 103}, {104, 50, 105, 106}, {50, 50, 50, 50}}},
        {"PutVerSized more rows than the sprite",
         [](const GFX_BOB &s, GFX_VIEW *v, const u8 *r) { s.PutVerSized(v, 0, 0, r, 9); },
         {{101, 50, 102, 103}, {104, 50, 105, 106}, {107, 50, 108, 109}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GuardedView g(6, 5, 50);
        c.draw(b, &g.view, remap);
        for (s32 y = 0; y < 3; y++)
            for (s32 x = 0; x < 4; x++)
                EXPECT_EQ(g.At(1 + x, 1 + y), c.expect[y][x]) << x << "," << y;
        EXPECT_EQ(g.At(0, 0), 50);
        EXPECT_EQ(g.At(5, 4), 50);
        EXPECT_EQ(b.height, 3); // PutVerSized leaves the sprite's height alone
        EXPECT_TRUE(g.GuardsIntact());
    }
}

// Sprites wide enough for the runs of sixteen, with holes anywhere, cut at every edge of the
// view: every keyed mode gives what the per-pixel rule gives, and nothing outside the view
// is touched.
TEST(GfxBob, WideSpritesWithHolesInEveryKeyedModeMatchThePerPixelRule) {
    u32 seed = 99;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    };
    u8 remap[256];
    for (int i = 0; i < 256; i++)
        remap[i] = static_cast<u8>(255 - i);
    for (int n = 0; n < 200; n++) {
        const u16 w = static_cast<u16>(1 + next() % 50), h = static_cast<u16>(1 + next() % 6);
        std::vector<u8> px(static_cast<size_t>(w) * h);
        for (u8 &p : px)
            p = next() % 3 ? static_cast<u8>(1 + next() % 255) : 0;
        GFX_BOB b;
        b.Construct(w, h, px.data());
        const s32 x = static_cast<s32>(next() % 90) - 30, y = static_cast<s32>(next() % 12) - 4;
        const int mode = n % 3;
        GuardedView got(40, 8, 50), want(40, 8, 50);
        for (s32 j = 0; j < h; j++)
            for (s32 i = 0; i < w; i++) {
                const u8 p = px[j * w + i];
                const s32 tx = x + i, ty = y + j;
                if (p && tx >= 0 && ty >= 0 && tx < 40 && ty < 8)
                    want.view.pixels[ty * want.view.pitch + tx] = mode == 0 ? p : mode == 1 ? remap[p] : 0x42;
            }
        if (mode == 0)
            b.Put(&got.view, x, y);
        else if (mode == 1)
            b.Put(&got.view, x, y, remap);
        else
            b.PutColorized(&got.view, x, y, 0x42);
        ASSERT_EQ(got.block, want.block) << "sprite " << n << " mode " << mode << "\n" << got.Dump();
        ASSERT_TRUE(got.GuardsIntact());
    }
}

TEST(GfxBob, PutMorphed) {
    GFX_BOB b;
    const u8 px[4] = {1, 2, 0, 3};
    b.Construct(2, 2, px);
    b.hotX = 50; // not used
    GuardedView g(6, 6, 9);
    b.PutMorphed(&g.view, 1, 1, 4, 4); // twice the size: each pixel a 2 x 2 block
    const u8 want[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {9, 9, 3, 3}, {9, 9, 3, 3}};
    for (s32 y = 0; y < 4; y++)
        for (s32 x = 0; x < 4; x++)
            EXPECT_EQ(g.At(1 + x, 1 + y), want[y][x]);

    GuardedView h(6, 6, 9);
    b.PutMorphed(&h.view, 0, 0, 1, 1); // half size: the top-left pixel
    EXPECT_EQ(h.At(0, 0), 1);
    EXPECT_EQ(h.At(1, 0), 9);
    b.PutMorphed(&h.view, 0, 0, 0, 5); // a zero size draws nothing
    b.PutMorphed(&h.view, 0, 0, 5, 0);
    b.PutMorphed(&h.view, 4, -3, 8, 8); // out of the view: cut, never written outside
    b.PutMorphed(&h.view, -100, 3, 300, 2);
    EXPECT_TRUE(h.GuardsIntact());
}

TEST(GfxBob, PutVerAskewed) {
    // Reference of the transposed shear: source row i down column i, shifted per column.
    auto reference = [](GuardedView &g, const GFX_BOB &b, s32 x, s32 y, s32 skew) {
        const s64 a = skew < 0 ? -(s64)skew : skew;
        const s64 slope = a * 256 / b.height;
        const s64 X = (s64)x + b.hotX, Y = (s64)y + b.hotY + (skew < 0 ? skew : 0);
        for (s64 i = 0; i < b.height; i++) {
            const s64 shift = skew >= 0 ? i * slope / 256 : (a * 256 - i * slope) / 256;
            for (s64 j = 0; j < b.width; j++) {
                const u8 p = b.pixels[i * b.width + j];
                const s64 tx = X + i, ty = Y + shift + j;
                if (p && tx >= 0 && ty >= 0 && tx < g.view.width && ty < g.view.height)
                    g.view.pixels[ty * g.view.pitch + tx] = p;
            }
        }
    };
    GFX_BOB b;
    MakeSprite(b, 1, -1);
    // Skew 0: plain transposition.
    GuardedView t(8, 8);
    b.PutVerAskewed(&t.view, 0, 1, 0);
    for (s32 i = 0; i < 3; i++)
        for (s32 j = 0; j < 4; j++)
            if (kPixels[i * 4 + j]) {
                EXPECT_EQ(t.At(1 + i, j), kPixels[i * 4 + j]);
            }
    // Skew = height: column i shifts by i rows.
    GuardedView s(8, 8);
    b.PutVerAskewed(&s.view, 0, 1, 3);
    EXPECT_EQ(s.At(1, 0), 1);
    EXPECT_EQ(s.At(2, 1), 4);
    EXPECT_EQ(s.At(3, 2), 7);
    // Every placement and skew, clipped at every edge, against the reference.
    for (s32 skew : {-7, -3, -1, 0, 2, 3, 9})
        for (s32 y = -12; y <= 9; y += 3)
            for (s32 x = -4; x <= 8; x++) {
                GuardedView got(7, 6), want(7, 6);
                b.PutVerAskewed(&got.view, x, y, skew);
                reference(want, b, x, y, skew);
                ASSERT_EQ(got.block, want.block) << "skew " << skew << " at " << x << "," << y << "\n"
                                                 << got.Dump();
            }
}

TEST(GfxBob, EmptySpritesAndGrabs) {
    GFX_BOB e;
    e.Construct(0, 7);
    EXPECT_EQ(e.pixels, nullptr);
    EXPECT_EQ(e.width, 0);
    EXPECT_EQ(e.height, 0);
    EXPECT_EQ(e.GetColor(0, 0), 0);
    GuardedView g(4, 4, 5);
    e.Put(&g.view, 0, 0);
    e.PutAbs(&g.view, 0, 0);
    e.PutVerAskewed(&g.view, 0, 0, 3);
    e.PutMorphed(&g.view, 0, 0, 2, 2);
    EXPECT_EQ(g.At(0, 0), 5);

    GFX_BOB b;
    MakeSprite(b);
    EXPECT_EQ(b.GetColor(3, 2), 9);
    EXPECT_EQ(b.GetColor(4, 0), 0);
    EXPECT_EQ(b.GetColor(0, 3), 0);

    // Grab from a sprite: the part inside the source only.
    GFX_BOB part;
    part.Construct(3, 2);
    part.GrabFromBob(&b, 2, 1);
    EXPECT_EQ(part.GetColor(0, 0), 5);
    EXPECT_EQ(part.GetColor(1, 1), 9);
    EXPECT_EQ(part.GetColor(2, 0), 0); // beyond the source's right edge: left as it was

    // Grab from a view, clipped: only the inside part is copied.
    GuardedView v(4, 4);
    for (s32 y = 0; y < 4; y++)
        for (s32 x = 0; x < 4; x++)
            v.view.PutPixel(x, y, (GFX_COLOR)(10 * y + x));
    GFX_BOB grab;
    grab.Construct(3, 3);
    grab.GrabFromView(&v.view, -1, 2);
    EXPECT_EQ(grab.GetColor(0, 0), 0);
    EXPECT_EQ(grab.GetColor(1, 0), 20);
    EXPECT_EQ(grab.GetColor(2, 1), 31);
    EXPECT_EQ(grab.GetColor(1, 2), 0);

    GFX_BOB raw;
    raw.Construct(2, 2);
    const u8 block[6] = {1, 2, 9, 3, 4, 9};
    raw.Grab(block, 3);
    EXPECT_EQ(raw.GetColor(1, 1), 4);
}

TEST(GfxBob, RecordRoundTripAndRefusals) {
    const std::string dir = TestTmpDir();
    GFX_BOB b;
    MakeSprite(b, -5, 70000);
    {
        OpenFile f(dir + "/one.bob", QORFILE_WRITE);
        ASSERT_NE(f.handle, nullptr);
        EXPECT_EQ(b.WriteToFile(f.handle), 1u);
        GFX_BOB empty;
        EXPECT_EQ(empty.WriteToFile(f.handle), 0u); // writes nothing
    }
    const std::vector<u8> bytes = ReadBytes(dir + "/one.bob");
    Bytes want;
    want.u16_(4).u16_(3).u32_((u32)-5).u32_(70000).raw(std::vector<u8>(kPixels, kPixels + 12));
    EXPECT_EQ(bytes, want.v);

    GFX_BOB r;
    {
        OpenFile f(dir + "/one.bob", QORFILE_READ);
        EXPECT_EQ(r.ReadfromFile(f.handle), 1u);
    }
    EXPECT_EQ(r.width, 4);
    EXPECT_EQ(r.height, 3);
    EXPECT_EQ(r.hotX, -5);
    EXPECT_EQ(r.hotY, 70000);
    EXPECT_EQ(0, memcmp(r.pixels, kPixels, 12));

    struct Case {
        const char *name;
        std::vector<u8> bytes;
        u32 result;
        u16 width;
    };
    const Case cases[] = {
        {"width 0: 12 bytes, no pixels", Bytes().u16_(0).u16_(5).u32_(3).u32_(4).u8_(0xAA).v, 1, 0},
        {"largest size", Bytes().sprite(4096, 1).v, 1, 4096},
        {"width over 4096", Bytes().sprite(4097, 1).v, 0, 0},
        {"height over 4096", Bytes().u16_(1).u16_(65535).u32_(0).u32_(0).v, 0, 0},
        {"truncated header", Bytes().u16_(2).u16_(2).u32_(0).v, 0, 0},
        {"truncated pixels", Bytes().u16_(2).u16_(2).u32_(0).u32_(0).u8_(1).u8_(2).u8_(3).v, 0, 0},
        {"empty file", {}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir + "/case.bob", c.bytes);
        OpenFile f(dir + "/case.bob", QORFILE_READ);
        ASSERT_NE(f.handle, nullptr);
        GFX_BOB s;
        MakeSprite(s); // whatever was there goes
        EXPECT_EQ(s.Load(f.handle), c.result);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.pixels != nullptr, c.width != 0);
        if (c.result && !c.width) {
            EXPECT_EQ(QorvanFile::FilePoss(f.handle), 12u); // the byte after is not a pixel
        }
    }
    // The hot spot of an empty record is kept.
    WriteBytes(dir + "/case.bob", Bytes().u16_(0).u16_(5).u32_(3).u32_(4).v);
    OpenFile f(dir + "/case.bob", QORFILE_READ);
    GFX_BOB s;
    EXPECT_EQ(s.ReadfromFile(f.handle), 1u);
    EXPECT_EQ(s.hotX, 3);
    EXPECT_EQ(s.hotY, 4);
    EXPECT_EQ(s.height, 0);
}
