// The platform half of the framework: event pump, video surface and thread start.
// The framework core calls the platform only through this table, so the layers above
// it (and their tests) link and run without SDL or a window. The Linux back-end
// installs its table before QorvanApp::Init; until then every entry answers as a
// machine without a platform would (no events, no display).
#pragma once
#include "framework/QorTypes.h"

struct QorvanBackEnd {
    bool (*OSInit)();        // start the platform, read the desktop size
    bool (*OSUpdate)();      // drain pending events; true when some were handled
    bool (*OSInitDisplay)(); // open or reopen the video surface
    void (*OSshowpalette)(); // hardware palette of an 8-bit full-screen surface
    // Lock the surface and hand out its memory and size; false skips the frame.
    bool (*LockDisplay)(u8 **pixels, u32 *pitch, u32 *width, u32 *height);
    // Unlock when locked, then show the parts of the surface that changed ({x, y, width,
    // height} each, QorvanGFX::Changed): none, and nothing needs showing.
    void (*UnlockDisplay)(const s32 (*changed)[4], u32 count);
    void (*CloseDisplay)();
    void (*ReleaseDisplay)();
    s32 (*ThreadStart)(u16 id); // -1: no thread started
    void (*ThreadEnd)(u16 id);

    static const QorvanBackEnd Headless;
    static const QorvanBackEnd *Current;
    static void Install(const QorvanBackEnd *backEnd);
};
