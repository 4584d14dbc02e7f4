// The Linux back-end of the framework over SDL 1.2 and X11: the SDL start and event
// pump, the video surface and its presentation, and the movie path.
#pragma once
#include "framework/QorvanBackEnd.h"

// Makes the Linux OS object and the SDL back-end the framework's. main calls it
// first; tests call it before QorvanApp::Init.
void LinuxInstallBackEnd();

// The SDL halves, as installed (exposed for tests).
bool LinuxOSInit();
bool LinuxOSUpdate();
bool LinuxOSInitDisplay();
// Whether a surface with these SDL flags flips between two buffers each frame.
bool LinuxFlipsPages(u32 surfaceFlags);
void LinuxOSshowpalette();
bool LinuxLockDisplay(u8 **pixels, u32 *pitch, u32 *width, u32 *height);
void LinuxUnlockDisplay(const s32 (*changed)[4], u32 count);

// Opens SDL's video subsystem once: 0 when it opened, else SDL's error says why. The start
// calls it through this pointer, which tests point at an opener that fails as they need.
extern int (*LinuxOpenVideoSubSystem)();
