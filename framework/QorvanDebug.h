// Debug-mode mask and the (empty) frame-rate and profile hooks.
#pragma once
#include "framework/QorTypes.h"

// The constructor zeroes Text and sets Mode, Start and Total to 0.
struct QorProfileObject {
    char Text[48];
    u16 Mode;
    u32 Start;
    u32 Total;
    QorProfileObject();
};

class QorvanDebug {
  public:
    static u16 DebugMode;
    static void SetDebugMode(u16 mask);
    // True when DebugMode shares at least one bit with the given mask; a zero mask is always
    // false.
    static bool CheckDebugMode(u16 bits);
    static void UpdateFPS(u32 ms);
    static void OpenDebugFile();
    static void CloseDebugFile();
    static void SetProfileMode(u32 mode);
    static void InitFPS();
    static void ProfileReport();
    static f64 FrameTime();
    static f64 Fps();
    static f64 Idle();
};
