/*
 * Runs the app in a forked child on a private Xvfb server and checks that an 8-bit 1024x768
 * picture reaches the 16-bit window through its palette. Config, Setup and Frame are the child's
 * game hooks: Setup fills the palette and chunky buffer, and each Frame presents them, reads the
 * window back and records a verdict in ChildResult. The child exits with that verdict, which the
 * test compares with Matched. The parent also reads the server's screen-saver timeout before the
 * run and after it, expecting the same value.
 */
#include <gtest/gtest.h>

#include "XServer.h"
#include "framework/QorvanApp.h"
#include "framework/QorvanAudio.h"
#include "framework/linux/LinuxBackEnd.h"
#include "framework/linux/LinuxProcess.h"
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdlib>

namespace {

// What the child reports through its exit status.
enum Result { Matched = 0, InitFailed = 10, NoCapture, WrongWindow, WrongColours, WrongDesktop, SaverOn };

// Starts as NoCapture, so a child whose window was never readable reports that.
int ChildResult = NoCapture;
int CaptureTries = 0;

// The u8 cast wraps: (10, 2) gives 3 + 14 = 17; (1023, 767) gives 5710, stored as 78.
u8 PatternAt(int x, int y) { return static_cast<u8>(x / 3 + 7 * y); }

// Example: index 100 gives r 100, g 300 & 255 = 44, b 155, packed to 565.
u16 ExpectedPixel(u8 index) {
    // The palette the child sets: every entry a distinct colour.
    int r = index, g = (index * 3) & 255, b = 255 - index;
    return QorvanGFX::MakePixel565(static_cast<u8>(r), static_cast<u8>(g), static_cast<u8>(b));
}

// Replaces Xlib's default handler, which ends the process, so a failed request only makes its call
// fail.
int IgnoreXErrors(Display *, XErrorEvent *) { return 0; }

void Config() {
    QorvanGFX::SetScreenMode(1024, 768, 8, 1);
    QorvanGFX::SetAppRefresh(50);
}

bool Setup() {
    for (int i = 0; i < 256; i++)
        QorvanGFX::SetPaletteEntry(static_cast<u8>(i), i, (i * 3) & 255, 255 - i);
    QorvanGFX::ShowPalette(false);
    u8 *p = QorvanGFX::ChunkyAddress(0);
    for (int y = 0; y < 768; y++)
        for (int x = 0; x < 1024; x++)
            p[y * 1024 + x] = PatternAt(x, y);
    return true;
}

// Each frame presents the pattern, then reads the window back from the X server on
// a connection of its own, until the window can be read (at most 100 frames).
void Frame() {
    QorvanGFX::RedrawDisplay();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11) {
        ChildResult = WrongWindow;
        QorvanGFX::SetAppRefresh(QorvanGFX::FrameEndApplication);
        return;
    }
    // Synced under SDL's lock so the frame's drawing reaches the server before the second
    // connection reads it.
    info.info.x11.lock_func();
    XSync(info.info.x11.display, False);
    info.info.x11.unlock_func();
    Display *d = XOpenDisplay(getenv("DISPLAY"));
    XSetErrorHandler(IgnoreXErrors);
    XWindowAttributes a;
    XImage *image = nullptr;
    // An unmapped window is not read; the frame tries again next time.
    if (XGetWindowAttributes(d, info.info.x11.window, &a) && a.map_state == IsViewable) {
        if (a.width != 1024 || a.height != 768 || a.depth != 16)
            ChildResult = WrongWindow;
        else
            image = XGetImage(d, info.info.x11.window, 0, 0, 1024, 768, AllPlanes, ZPixmap);
    }
    if (image) {
        int wrong = 0;
        for (int y = 0; y < 768; y++)
            for (int x = 0; x < 1024; x++)
                wrong += XGetPixel(image, x, y) != ExpectedPixel(PatternAt(x, y));
        if (wrong)
            fprintf(stderr, "%d pixels differ\n", wrong);
        ChildResult = wrong ? WrongColours : Matched;
        XDestroyImage(image);
        int timeout, interval, blanking, exposures;
        XGetScreenSaver(d, &timeout, &interval, &blanking, &exposures);
        // The app must have switched the saver off while it runs.
        if (timeout != 0)
            ChildResult = SaverOn;
        // The app must see the server's desktop size, not its own 1024x768 mode.
        if (QorvanGFX::ScreenWidth != 1280 || QorvanGFX::ScreenHeight != 1024)
            ChildResult = WrongDesktop;
    }
    XCloseDisplay(d);
    // Ends on a capture, a wrong window, or the 100th try without one.
    if (image || ChildResult == WrongWindow || ++CaptureTries >= 100)
        QorvanGFX::SetAppRefresh(QorvanGFX::FrameEndApplication);
}

int RunChild(const std::string &display) {
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    LinuxInstallBackEnd();
    QorvanAudio::UseSoundStatus = 0;
    QorvanApp::SetGameHooks(Config, Setup, Frame);
    if (!QorvanApp::Init()) {
        CleanUpAfterSDL();
        return InitFailed;
    }
    LinuxDisableScreenSaver();
    QorvanApp::QorvanOSMain();
    CleanUpAfterSDL();
    return ChildResult;
}

int SaverTimeout(const std::string &display) {
    Display *d = XOpenDisplay(display.c_str());
    if (!d)
        return -1;
    int timeout, interval, blanking, exposures;
    XGetScreenSaver(d, &timeout, &interval, &blanking, &exposures);
    XCloseDisplay(d);
    return timeout;
}

} // namespace

TEST(Xvfb, TheWindowShowsTheRenderImageThroughThePalette) {
    XServer server;
    ASSERT_TRUE(server.Running()) << "Xvfb did not start";
    int saverBefore = SaverTimeout(server.Name());
    // A positive timeout is needed to see that the run switched it off and restored it.
    ASSERT_GT(saverBefore, 0);
    // Flushed so output buffered before the fork is not written by both processes.
    fflush(nullptr);
    pid_t pid = fork();
    // _exit skips the atexit handlers and stdio flushing that belong to the parent.
    if (pid == 0)
        _exit(RunChild(server.Name()));
    EXPECT_EQ(WaitForChild(pid, 60), Matched);
    // The screen saver is the user's again.
    EXPECT_EQ(SaverTimeout(server.Name()), saverBefore);
}
