// A whole in-game frame at 1024 x 768, as the play state draws it, on kit mission 0 built by
// the game's own start (its data written by the kit into a scratch folder): the landscape
// scrolled by a tile, a unit on every free tile of the view and round it (the display
// benchmark's 500 over 26 x 20 tiles; the town's houses leave room for 432 there, 330 of them
// in the view's 20 x 19 tiles), the side panel on the town's barracks page, 16 message
// buttons, the help line and the pointer, and the render image converted to the screen's
// 16 bits.
// Each figure is measured in the same loop as the world display's own frame without the
// interface (the landscape's scroll, the sprites and the conversion: the frame of the
// display benchmark), as a ratio to it (median of the iterations' ratios), with both medians
// in microseconds beside it; us_interface is what the interface adds.
//
// - WholeFrameHelpLine: the pointer moves between two of the barracks' ware views, so the
//   interface changes its help line and nothing else (the desktop's input pass, the panel's
//   polling, the overlays and the pointer still run). Goals on one core: the whole frame
//   under 1 ms, the interface's share under 0.1 ms.
// - WholeFrameRepainted: the same with the whole interface repainted every frame (frame
//   sprites, minimap panel, the barracks page): what a page change or a pause costs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/SYS_MOUSE.h"
#include "bench/BenchRenderImage.h"
#include "bench/common/BenchRatio.h"
#include "display/X_BOBDISPLAY.h"
#include "display/X_LAYOUT.h"
#include "display/X_MAPDISPLAY.h"
#include "display/X_MAPOVERVIEW.h"
#include "framework/QorvanFile.h"
#include "framework/QorvanGFX.h"
#include "framework/QorvanOS.h"
#include "game/GlobalPrefs.h"
#include "game/MAIN_GAME_START.h"
#include "game/MAIN_GAME_STATE.h"
#include "tools/mkdata/MkDefines.h"
#include "tools/mkdata/MkFonts.h"
#include "tools/mkdata/MkGui.h"
#include "tools/mkdata/MkHouses.h"
#include "tools/mkdata/MkLight.h"
#include "tools/mkdata/MkMissions.h"
#include "tools/mkdata/MkPalettes.h"
#include "tools/mkdata/MkTexts.h"
#include "tools/mkdata/MkTextures.h"
#include "tools/mkdata/MkTrees.h"
#include "tools/mkdata/MkUnits.h"
#include "ui/GGUI_DESKTOP.h"
#include "ui/G_MULTI_WINDOW.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WORLD_HOOKS.h"

namespace {

constexpr u16 W = 1024, H = 768;
constexpr u8 BARRACKS = 21;
constexpr u32 UNITS = 500;

// Mission 0 on the screen, or why not.
struct Game {
    std::string folder;
    std::string error;
    std::vector<u8> surface = std::vector<u8>(static_cast<size_t>(W) * H * 2);
    lPoint ware[2]; // two of the barracks' ware views
    s32 cameraX = 0, cameraY = 0;
    u32 unitsInView = 0, unitsRound = 0;

    Game() {
        namespace fs = std::filesystem;
        folder = (fs::temp_directory_path() / ("tarvolk-ui-bench-" + std::to_string(getpid()))).string();
        fs::create_directories(folder);
        for (auto write :
             {MkPalettes_Write, MkLight_Write, MkTextures_Write, MkGui_Write, MkTexts_Write, MkFonts_Write,
              MkDefines_Write, MkMissions_Write, MkHouses_Write, MkUnits_Write, MkTrees_Write})
            if (!write(folder.c_str())) {
                error = "the data kit could not write " + folder;
                return;
            }
        QorvanFile::SetContentPath((folder + "/").c_str());
        X_LAYOUT_SetResolution(1);
        BenchSetUpRenderImage(W, H);
        TarvolkPrefs.HighResolution = 1;
        TarvolkPrefs.SetLanguage();
        lpMouse = new SYS_MOUSE();
        SYS_RECT screen{0, 0, W, H};
        lpMouse->Construct(nullptr, &screen);
        MAIN_InstallWorldHooks();
        if (!MAIN_InitializeGame(GLOBAL_GAME_MODE_MISSION, 0)) {
            error = "mission 0 did not start";
            return;
        }
        cameraX = lpMAPOVERVIEW->CursorX;
        cameraY = lpMAPOVERVIEW->CursorY;
        Crowd();
        // The panel on the town's barracks.
        u16 barracks = 0xFFFF;
        for (u32 i = 0; i < lpHOUSEPOOL->Pool.Capacity && barracks == 0xFFFF; i++)
            if (lpHOUSEPOOL->Pool.IsValidIndex(i) && lpHOUSEPOOL->GetPtr(i)->Type == BARRACKS &&
                lpHOUSEPOOL->GetPtr(i)->Player == GLOBAL_GAME_DATA.LocalPlayer)
                barracks = static_cast<u16>(i);
        if (barracks == 0xFFFF) {
            error = "the town has no barracks";
            return;
        }
        lpMULTIWINDOW->SetNewMode(G_MULTI_WINDOW::PAGE_HOUSE, barracks);
        for (u32 i = 0; i < 2; i++) {
            const SYS_RECT r = lpMULTIWINDOW->pageElements[G_MULTI_WINDOW::PE_ARMAMENT + i]->GetScreenArea();
            ware[i] = lPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        }
        // Sixteen messages, one on every button.
        for (u32 m = 0; m < 16; m++)
            L_HOOK_AddMessage(("Message " + std::to_string(m)).c_str(), static_cast<u8>(1 + m % 3));
        L_HOOK_RefreshAllMessages();
        Pointer(ware[0]);
        u16 help[2] = {0, 0};
        for (u32 f = 0; f < 4; f++) {
            Frame(f);
            help[f % 2] = lpDESKTOP->shownHelp;
        }
        if (help[0] == help[1])
            error = "the help line does not follow the pointer";
    }
    ~Game() {
        GLOBAL_GAME_DATA.RemoveAllData();
        std::error_code e;
        std::filesystem::remove_all(folder, e);
    }

    // Serfs, soldiers and builders on the free ground of the view and round it (the 26 x 20
    // tiles the display benchmark fills) until 500 units stand there or no tile is free.
    void Crowd() {
        auto count = [&] {
            u32 n = 0;
            for (s32 y = cameraY - 1; y < cameraY + 19; y++)
                for (s32 x = cameraX - 3; x < cameraX + 23; x++)
                    n += lpMAP->CheckValidLongPosition(x, y) && lpMAP->GetMapPos(x, y)->Unit != 0xFFFF;
            return n;
        };
        for (s32 y = cameraY - 1; y < cameraY + 19 && (unitsRound = count()) < UNITS; y++)
            for (s32 x = cameraX - 3; x < cameraX + 23; x++) {
                if (!lpMAP->CheckValidLongPosition(x, y))
                    continue;
                const L_MAPPOS *t = lpMAP->GetMapPos(x, y);
                if ((t->Flags & 1) && t->Unit == 0xFFFF && !t->IsBuilding())
                    lpUNITPOOL->AddUnit(static_cast<u8>(x % 3 == 0   ? 0
                                                        : x % 3 == 1 ? 14
                                                                     : 9),
                                        0, static_cast<u8>(x), static_cast<u8>(y));
            }
        for (s32 y = cameraY; y < cameraY + MAP_DISPLAY_HEIGHT; y++)
            for (s32 x = cameraX; x < cameraX + MAP_DISPLAY_WIDTH; x++)
                unitsInView += lpMAP->CheckValidLongPosition(x, y) && lpMAP->GetMapPos(x, y)->Unit != 0xFFFF;
    }
    void Pointer(lPoint p) {
        QorvanOS::MouseSpeedX = static_cast<s16>(p.x - QorvanOS::MouseX);
        QorvanOS::MouseSpeedY = static_cast<s16>(p.y - QorvanOS::MouseY);
        QorvanOS::MouseX = static_cast<s16>(p.x);
        QorvanOS::MouseY = static_cast<s16>(p.y);
        lpMouse->Update();
    }
    // The camera one tile along a small square, so every frame scrolls the landscape.
    void Scroll(u32 step) {
        static const s32 path[4][2] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
        const s32 *p = path[step % 4];
        lpMAPOVERVIEW->SetCursorPosition(cameraX + p[0], cameraY + p[1]);
    }
    // A frame of play's drawing and the desktop's work: the pointer between the two views.
    void Frame(u32 step) {
        Scroll(step);
        Pointer(ware[step % 2]);
        lpDESKTOP->Work();
        GLOBAL_GAME_DATA.SpriteRedraw = 1;
        SetQorvanDisplay(MAIN_DisplayAll);
        QorvanGFX::DumpChunkyBuffer8(0, surface.data(), W * 2, false);
    }
    // The world display's frame alone: the landscape's scroll, the sprites, the conversion.
    void DisplayFrame(u32 step) {
        Scroll(step);
        GFX_VIEW image{W, H, W, QorvanGFX::ChunkyAddress(0)};
        const u8 x = static_cast<u8>(lpMAPOVERVIEW->CursorX), y = static_cast<u8>(lpMAPOVERVIEW->CursorY);
        GLOBAL_GAME_DATA.SpriteRedraw = 1;
        if (lpMAPDISPLAY->Display(&image, x, y, GLOBAL_GAME_DATA.SpriteRedraw))
            lpBOBDISPLAY->Draw(&image, x, y);
        QorvanGFX::DumpChunkyBuffer8(0, surface.data(), W * 2, false);
    }
};

Game &TheGame() {
    static Game game;
    return game;
}

void Measure(benchmark::State &state, bool repaint) {
    Game &game = TheGame();
    if (!game.error.empty()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    u32 step = 0;
    const double ratio = BenchMedianRatio(
        state,
        [&] {
            if (repaint)
                lpDESKTOP->TotalRedraw();
            game.Frame(step++);
        },
        [&] { game.DisplayFrame(step++); });
    state.counters["x_display_frame"] = ratio;
    state.counters["us_interface"] = state.counters["us_measured"] - state.counters["us_baseline"];
    state.counters["units_in_view"] = game.unitsInView;
    state.counters["units_round"] = game.unitsRound;
}

} // namespace

static void BM_WholeFrameHelpLine(benchmark::State &state) { Measure(state, false); }
BENCHMARK(BM_WholeFrameHelpLine)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

static void BM_WholeFrameRepainted(benchmark::State &state) { Measure(state, true); }
BENCHMARK(BM_WholeFrameRepainted)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
