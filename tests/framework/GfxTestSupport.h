// Fixtures for the OS layer and graphics tests without SDL: a clock that moves only
// when told (and on every sleep), and a screen in memory behind the back-end table.
#pragma once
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

// A 16-bit RGB 565 surface in memory, with a pitch wider than a row so conversions
// that ignore the pitch show up.
struct MemoryScreen {
    static std::vector<u8> Pixels;
    static u32 Pitch, Width, Height;
    static int Opens, Flips;
    static bool RefuseOpen;
    // What one frame costs on the driven clock, with and without a shadow copy.
    static DrivenClock *Clock;
    static u32 FullCost, ShadowCost;

    static bool Open() {
        if (RefuseOpen)
            return false;
        Opens++;
        Width = QorvanGFX::RenderWidth;
        Height = QorvanGFX::RenderHeight;
        Pitch = Width * 2 + 16;
        Pixels.assign(static_cast<size_t>(Pitch) * Height, 0xEE);
        QorvanGFX::SetPixelFormat(5, 6, 5, 16);
        return true;
    }
    static bool Lock(u8 **pixels, u32 *pitch, u32 *width, u32 *height) {
        if (Clock)
            Clock->now += QorvanGFX::DirtyList ? ShadowCost : FullCost;
        *pixels = Pixels.data();
        *pitch = Pitch;
        *width = Width;
        *height = Height;
        return true;
    }
    static void Flip() { Flips++; }
    static u16 At(u32 x, u32 y) {
        const u8 *p = &Pixels[y * Pitch + x * 2];
        return static_cast<u16>(p[0] | (p[1] << 8));
    }
    static const QorvanBackEnd Table;
};

// Installs the clock and the memory screen; restores the display state afterwards.
class GfxFixture : public ::testing::Test {
  protected:
    DrivenClock clock;
    OSGeneric *savedOS = nullptr;

    void SetUp() override {
        savedOS = QorvanOS::OS;
        QorvanOS::OS = &clock;
        QorvanBackEnd::Install(&MemoryScreen::Table);
        MemoryScreen::Opens = MemoryScreen::Flips = 0;
        MemoryScreen::RefuseOpen = false;
        MemoryScreen::Clock = &clock;
        MemoryScreen::FullCost = MemoryScreen::ShadowCost = 0;
        QorvanOS::AppActive = 1;
        QorvanGFX::InitColour();
        QorvanGFX::SetPixelFormat(5);
    }
    void TearDown() override {
        QorvanGFX::GFXShutDown();
        QorvanGFX::DisplayOpenBefore = 0;
        QorvanGFX::DisplayMode = 1;
        QorvanGFX::ScreenWidth = QorvanGFX::ScreenHeight = 0;
        QorvanGFX::RenderBitDepth = 8;
        QorvanGFX::RenderByteDepth = 1;
        QorvanGFX::InitColour();
        QorvanBackEnd::Install(nullptr);
        MemoryScreen::Clock = nullptr;
        QorvanOS::OS = savedOS;
    }
    // Opens the memory screen at the given size through the framework's own start.
    bool OpenScreen(u16 w, u16 h) {
        QorvanGFX::SetScreenMode(w, h, 8, 1);
        return QorvanGFX::GFXInit();
    }
};
