/*
 * Defines the static state that MemoryScreen's Open, Lock and Flip share between calls, and the
 * back-end table that routes the framework to them.
 */
#include "GfxTestSupport.h"

std::vector<u8> MemoryScreen::Pixels, MemoryScreen::Other;
u32 MemoryScreen::Pitch = 0, MemoryScreen::Width = 0, MemoryScreen::Height = 0;
int MemoryScreen::Opens = 0, MemoryScreen::Flips = 0;
std::vector<std::array<s32, 4>> MemoryScreen::Shown;
bool MemoryScreen::RefuseOpen = false, MemoryScreen::TwoPages = false;
// While null, Lock and Flip leave time alone; GfxFixture points it at its clock.
DrivenClock *MemoryScreen::Clock = nullptr;
u32 MemoryScreen::FullCost = 0, MemoryScreen::ShadowCost = 0, MemoryScreen::SendCost = 0;

namespace {
bool NoEvents() { return false; }
void Nothing() {}
s32 NoThread(u16) { return -1; }
void NoThreadEnd(u16) {}
bool Start() { return true; }
} // namespace

// Entries fill QorvanBackEnd's fields in order; only Open, Lock and Flip reach the memory screen,
// while the rest start successfully, report no events, do nothing, or refuse a thread with -1.
const QorvanBackEnd MemoryScreen::Table = {
    Start,   NoEvents, MemoryScreen::Open, Nothing,    MemoryScreen::Lock, MemoryScreen::Flip,
    Nothing, Nothing,  NoThread,           NoThreadEnd};
