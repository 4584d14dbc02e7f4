// The world display's hot paths on a 1024 x 768 picture: a full redraw of the landscape,
// a scroll by one tile, a frame of sprites with 500 units in view, and a whole frame
// (scroll, sprites and the conversion of the render image to the screen's 16-bit pixels).
// Each reports its own time and, beside it, that time as a multiple of a memcpy of the
// 1024 x 768 render image measured in the same run (x_memcpy). Goals on one core: the full
// redraw at most 1 ms, the whole frame with 500 units at most 0.5 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/BOB_RESOURCE.h"
#include "base/GFX_BOB.h"
#include "bench/BenchRenderImage.h"
#include "display/X_BOBDISPLAY.h"
#include "display/X_DISPLAY_SOURCE.h"
#include "display/X_MAPDISPLAY.h"
#include "framework/QorvanGFX.h"
#include "world/L_MAP.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_GENERAL_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_POOL.h"
#include "world/X_MAPELEMENT_STRUCT.h"
#include "world/X_PATTERN.h"

namespace {

constexpr u16 W = 1024, H = 768;
constexpr s32 COLUMNS = 26, ROWS = 20; // the view in whole tiles covers the picture

u32 Next(u32 &s) {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
}

u32 UnitInUse(const void *r) { return static_cast<const L_UNIT *>(r)->Type != 0xFF; }
void UnitClear(void *r) { static_cast<L_UNIT *>(r)->Type = 0xFF; }

// A hilly 128 x 128 map with varied textures, a light table, sprites, trees and 500 units
// in the view at camera (40, 40).
struct Scene {
    L_MAP map;
    L_UNIT_POOL units;
    std::vector<u8> pages = std::vector<u8>(4 * 65536), light = std::vector<u8>(33 * 256);
    u8 *page[4];
    std::vector<u8> screen = std::vector<u8>(static_cast<size_t>(COLUMNS) * 40 * ROWS * 40);
    GFX_VIEW view;
    SYS_RECT rect{0, 0, COLUMNS, ROWS};
    X_MAPDISPLAY landscape;
    X_BOBDISPLAY sprites;
    u8 remap[8][256];

    Scene() {
        u32 seed = 12345;
        X_PATTERN().CalculateTextureCoordinates();
        L_UNIT_GENERAL_CREATE_SINUS_TABLE();
        for (u32 i = 0; i < pages.size(); i++)
            pages[i] = static_cast<u8>(64 + Next(seed) % 128);
        for (u32 p = 0; p < 4; p++)
            page[p] = pages.data() + p * 65536;
        for (u32 r = 0; r < 33; r++)
            for (u32 c = 0; c < 256; c++)
                light[r * 256 + c] = static_cast<u8>((c * (r + 8)) / 24);
        map.Construct(128, 128, 0);
        for (u32 y = 0; y < 128; y++)
            for (u32 x = 0; x < 128; x++) {
                L_MAPPOS *t = map.GetMapPos(x, y);
                t->Height = static_cast<u8>(36 + 18 * std::sin(x * 0.7) + 14 * std::cos(y * 0.55));
                t->Pattern = static_cast<u8>(Next(seed) % 246);
                t->Texture = static_cast<u8>(Next(seed) % 16);
                t->Reconnaissance = 0xFF;
                if (Next(seed) % 8 == 0)
                    t->MapElement = 3;
            }
        map.RebuildAllLights();
        lpMAP = &map;

        view.width = COLUMNS * 40;
        view.height = ROWS * 40;
        view.pitch = view.width;
        view.pixels = screen.data();
        landscape.Construct(&rect, page, light.data());

        sprites.Construct(rect);
        for (BOB_RESOURCE **r : {&sprites.Trees, &sprites.Units, &sprites.Houses}) {
            delete *r;
            *r = new BOB_RESOURCE();
            (*r)->Construct(64);
        }
        for (u32 i = 0; i < 16; i++) {
            GFX_BOB b;
            std::vector<u8> px(16 * 28);
            for (size_t k = 0; k < px.size(); k++)
                px[k] = (k % 16 < 2 || k % 16 > 13) ? 0 : static_cast<u8>(20 + (k + i) % 16);
            b.Construct(16, 28, px.data());
            b.hotX = -8;
            b.hotY = -28;
            sprites.Units->AddBob(i, &b);
        }
        GFX_BOB tree;
        std::vector<u8> px(30 * 50, 70);
        tree.Construct(30, 50, px.data());
        tree.hotY = -30;
        sprites.Trees->AddBob(1, &tree);
        X_MAPELEMENTS[3].Animation.Frame[0] = 1;
        X_MAPELEMENTS[3].Animation.FrameCount = 1;
        for (u32 t = 0; t < 24; t++)
            for (u32 a = 0; a < 14; a++)
                for (u32 d = 0; d < 8; d++) {
                    X_ANIMATION &anim = L_UNIT_DESCRIPTION[t].Animation[a][d];
                    anim.FrameCount = 8;
                    for (u32 f = 0; f < 8; f++)
                        anim.Frame[f] = static_cast<u16>((t + f) % 16);
                }
        for (u32 p = 0; p < 8; p++) {
            for (u32 i = 0; i < 256; i++)
                remap[p][i] = static_cast<u8>(i);
            for (u32 i = 24; i < 32; i++)
                remap[p][i] = static_cast<u8>(i + 8 * p);
            sprites.PlayerRemap[p] = remap[p];
        }

        units.Pool.Construct(1000, sizeof(L_UNIT), UnitInUse, UnitClear);
        lpUNITPOOL = &units;
        u32 placed = 0;
        for (s32 y = 40; y < 40 + ROWS && placed < 500; y++)
            for (s32 x = 40; x < 40 + COLUMNS && placed < 500; x++) {
                const u32 index = units.Pool.AddElement();
                L_UNIT *u = units.GetPtr(index);
                memset(u, 0, sizeof *u);
                u->Type = static_cast<u8>(Next(seed) % 24);
                u->Player = static_cast<u8>(Next(seed) % 6);
                u->Direction = static_cast<u8>(Next(seed) % 8);
                u->TargetDirection = 0xFF;
                u->Mind = 0xFF;
                u->Action = 0xFF;
                u->Command = L_UNIT_COMMAND_GOING;
                u->StepRemaining = static_cast<u16>(Next(seed) % 256);
                u->OffsetX = -40;
                u->AnimCounter = static_cast<u16>(Next(seed));
                map.GetMapPos(x, y)->Unit = static_cast<u16>(index);
                placed++;
            }
        X_DISPLAY_WORLD = X_DISPLAY_SOURCE{};
    }
    ~Scene() {
        lpMAP = nullptr;
        lpUNITPOOL = nullptr;
    }
};

double MemcpySeconds() {
    std::vector<u8> from(static_cast<size_t>(W) * H, 1), to(static_cast<size_t>(W) * H);
    const int runs = 300;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; i++) {
        memcpy(to.data(), from.data(), to.size());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / runs;
}

// Runs the body per iteration and reports its time against the memcpy baseline.
template <class F> void Measure(benchmark::State &state, F body) {
    const double baseline = MemcpySeconds();
    double spent = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        body();
        benchmark::ClobberMemory();
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["x_memcpy"] = spent / static_cast<double>(state.iterations()) / baseline;
}

} // namespace

static void BM_RenderImageMemcpy(benchmark::State &state) {
    std::vector<u8> from(static_cast<size_t>(W) * H, 1), to(static_cast<size_t>(W) * H);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), to.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RenderImageMemcpy)->Unit(benchmark::kMicrosecond);

static void BM_TerrainFullRedraw(benchmark::State &state) {
    Scene s;
    u8 counter = 0;
    Measure(state, [&] {
        s.landscape.FullRedraw = 1;
        s.landscape.Display(&s.view, 40, 40, counter);
    });
}
BENCHMARK(BM_TerrainFullRedraw)->Unit(benchmark::kMicrosecond);

static void BM_TerrainScrollOneTile(benchmark::State &state) {
    Scene s;
    u8 counter = 0;
    s.landscape.Display(&s.view, 40, 40, counter);
    u32 step = 0;
    Measure(state, [&] {
        // Around a small square: right, down, left, up.
        static const s32 path[4][2] = {{41, 40}, {41, 41}, {40, 41}, {40, 40}};
        const s32 *p = path[step++ % 4];
        s.landscape.Display(&s.view, static_cast<u8>(p[0]), static_cast<u8>(p[1]), counter);
    });
}
BENCHMARK(BM_TerrainScrollOneTile)->Unit(benchmark::kMicrosecond);

static void BM_Sprites500Units(benchmark::State &state) {
    Scene s;
    u8 counter = 0;
    s.landscape.Display(&s.view, 40, 40, counter);
    Measure(state, [&] { s.sprites.Draw(&s.view, 40, 40); });
}
BENCHMARK(BM_Sprites500Units)->Unit(benchmark::kMicrosecond);

// The whole frame: the landscape scrolls a tile, the sprites are drawn, and the render
// image is converted to the 16-bit screen.
static void BM_WholeFrame(benchmark::State &state) {
    Scene s;
    BenchSetUpRenderImage(W, H);
    std::vector<u8> surface(static_cast<size_t>(W) * H * 2);
    // The game's map view at 1024 x 768 is 20 x 19 tiles at (224, 4) of the render image.
    GFX_VIEW image;
    image.width = W;
    image.height = H;
    image.pitch = W;
    image.pixels = QorvanGFX::ChunkyAddress(0);
    SYS_RECT mapView{224, 4, 224 + 20, 4 + 19};
    X_MAPDISPLAY landscape;
    landscape.Construct(&mapView, s.page, s.light.data());
    X_BOBDISPLAY &sprites = s.sprites;
    sprites.View = mapView;
    sprites.DrawColumns = 20;
    sprites.DrawRows = 19;
    u8 counter = 0;
    landscape.Display(&image, 40, 40, counter);
    u32 step = 0;
    Measure(state, [&] {
        static const s32 path[4][2] = {{41, 40}, {41, 41}, {40, 41}, {40, 40}};
        const s32 *p = path[step++ % 4];
        if (landscape.Display(&image, static_cast<u8>(p[0]), static_cast<u8>(p[1]), counter))
            sprites.Draw(&image, static_cast<u32>(p[0]), static_cast<u32>(p[1]));
        QorvanGFX::DumpChunkyBuffer8(0, surface.data(), W * 2, false);
    });
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMicrosecond);
