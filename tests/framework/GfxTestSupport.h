// Fixtures for the OS layer and graphics tests without SDL: a clock that moves only
// when told (and on every sleep), and a screen in memory behind the back-end table.
#pragma once
#include <array>
#include <gtest/gtest.h>
#include <vector>

#include "common/DrivenClock.h"
#include "framework/QorvanBackEnd.h"
#include "framework/QorvanGFX.h"
#include "framework/QorvanOS.h"

// Time() reads `now`; Pause(ms) records the request and moves the clock by it.
class DrivenClock : public DrivenClockOver<OSGeneric> {
  public:
    DrivenClock() : DrivenClockOver<OSGeneric>(1000) {}
};

// A test on the driven clock, which is the OS object while the test runs.
class DrivenClockTest : public ::testing::Test {
  protected:
    DrivenClock clock;
    OSGeneric *savedOS = nullptr;

    void SetUp() override {
        savedOS = QorvanOS::OS;
        QorvanOS::OS = &clock;
    }
    void TearDown() override { QorvanOS::OS = savedOS; }
};

// A 16-bit RGB 565 surface in memory, with a pitch wider than a row so conversions
// that ignore the pitch show up. With TwoPages it flips between Pixels and Other as a
// double-buffered screen does: each frame is drawn into the one not on show.
struct MemoryScreen {
    static std::vector<u8> Pixels, Other;
    static u32 Pitch, Width, Height;
    static int Opens, Flips;
    static bool RefuseOpen, TwoPages;
    // What one frame costs on the driven clock: converting it, with and without a shadow
    // copy, and sending it when it shows anything.
    static DrivenClock *Clock;
    static u32 FullCost, ShadowCost, SendCost;

    static bool Open() {
        if (RefuseOpen)
            return false;
        Opens++;
        Width = QorvanGFX::RenderWidth;
        Height = QorvanGFX::RenderHeight;
        Pitch = Width * 2 + 16;
        Pixels.assign(static_cast<size_t>(Pitch) * Height, 0xEE);
        Other = Pixels;
        QorvanGFX::SetPixelFormat(5, 6, 5, 16);
        QorvanGFX::PageFlipping = TwoPages ? 1 : 0;
        return true;
    }
    // The buffer the next frame is drawn into.
    static std::vector<u8> &Drawn() { return TwoPages && Flips % 2 ? Other : Pixels; }
    static bool Lock(u8 **pixels, u32 *pitch, u32 *width, u32 *height) {
        if (Clock)
            Clock->now += QorvanGFX::DirtyList ? ShadowCost : FullCost;
        *pixels = Drawn().data();
        *pitch = Pitch;
        *width = Width;
        *height = Height;
        return true;
    }
    // The parts of the last frame shown, {x, y, width, height} each.
    static std::vector<std::array<s32, 4>> Shown;
    static void Flip(const s32 (*changed)[4], u32 count) {
        Flips++;
        if (Clock && count)
            Clock->now += SendCost;
        Shown.clear();
        for (u32 i = 0; i < count; i++)
            Shown.push_back({changed[i][0], changed[i][1], changed[i][2], changed[i][3]});
    }
    static u16 At(u32 x, u32 y, const std::vector<u8> &page = Pixels) {
        const u8 *p = &page[y * Pitch + x * 2];
        return static_cast<u16>(p[0] | (p[1] << 8));
    }
    static const QorvanBackEnd Table;
};

// Installs the clock and the memory screen; restores the display state afterwards.
class GfxFixture : public DrivenClockTest {
  protected:
    void SetUp() override {
        DrivenClockTest::SetUp();
        QorvanBackEnd::Install(&MemoryScreen::Table);
        MemoryScreen::Opens = MemoryScreen::Flips = 0;
        MemoryScreen::RefuseOpen = MemoryScreen::TwoPages = false;
        MemoryScreen::Clock = &clock;
        MemoryScreen::FullCost = MemoryScreen::ShadowCost = MemoryScreen::SendCost = 0;
        QorvanOS::AppActive = 1;
        QorvanGFX::InitColour();
        QorvanGFX::SetPixelFormat(5);
    }
    void TearDown() override {
        QorvanGFX::GFXShutDown();
        QorvanGFX::DisplayOpenBefore = 0;
        QorvanGFX::DisplayMode = 1;
        QorvanGFX::ScreenWidth = QorvanGFX::ScreenHeight = 0;
        QorvanGFX::PageFlipping = 0;
        QorvanGFX::RenderBitDepth = 8;
        QorvanGFX::RenderByteDepth = 1;
        QorvanGFX::InitColour();
        QorvanBackEnd::Install(nullptr);
        MemoryScreen::Clock = nullptr;
        DrivenClockTest::TearDown();
    }
    // Opens the memory screen at the given size through the framework's own start.
    bool OpenScreen(u16 w, u16 h) {
        QorvanGFX::SetScreenMode(w, h, 8, 1);
        return QorvanGFX::GFXInit();
    }
};

// The image table without a display (the headless back-end opens none), on the
// driven clock, the palette cleared and the colour key 0; shut down afterwards.
class ImageTableFixture : public DrivenClockTest {
  protected:
    typedef std::vector<u16> Pixels16;

    void SetUp() override {
        DrivenClockTest::SetUp();
        QorvanBackEnd::Install(nullptr);
        QorvanGFX::GFXInit();
        ASSERT_NE(QorvanGFX::Chunky, nullptr);
        QorvanGFX::InitColour();
        QorvanGFX::SetPixelFormat(5);
        ChunkyObject::ColourKey = QorCol();
    }
    void TearDown() override {
        QorvanGFX::GFXShutDown();
        QorvanGFX::RenderBitDepth = 8;
        QorvanGFX::InitColour();
        ChunkyObject::ColourKey = QorCol();
        DrivenClockTest::TearDown();
    }
    // Palette entry i is grey i, so the blend of a and b is (a + b) / 2.
    static void GreyPalette() {
        for (u32 i = 0; i < 256; i++)
            QorvanGFX::PalTable[i] = PalEntry{static_cast<u8>(i), static_cast<u8>(i), static_cast<u8>(i), 0};
    }
    static std::vector<u8> Pixels(u32 id) {
        const ChunkyObject &c = QorvanGFX::Chunky[id];
        return c.Data ? std::vector<u8>(c.Data, c.Data + c.Size) : std::vector<u8>();
    }
    // Image id with the given pixels (bytes at 8 bits, words at 16), the rest 0.
    static void MakeImage(u32 id, u16 w, u16 h, u8 depth, const Pixels16 &pixels) {
        ASSERT_TRUE(QorvanGFX::InitChunky(id, w, h, depth));
        ChunkyObject &c = QorvanGFX::Chunky[id];
        for (u32 i = 0; i < pixels.size() && i < static_cast<u32>(w) * h; i++) {
            if (depth == 8)
                c.Data[i] = static_cast<u8>(pixels[i]);
            else
                reinterpret_cast<u16 *>(c.Data)[i] = pixels[i];
        }
    }
    // The pixels of image id, one value each.
    static Pixels16 Read(u32 id) {
        const ChunkyObject &c = QorvanGFX::Chunky[id];
        Pixels16 out(static_cast<size_t>(c.Width) * c.Height);
        for (size_t i = 0; i < out.size(); i++)
            out[i] = c.BytesPerPixel == 1 ? c.Data[i] : reinterpret_cast<const u16 *>(c.Data)[i];
        return out;
    }
    static QorCol Col(u16 v) {
        QorCol c;
        c.value = v;
        return c;
    }
};
