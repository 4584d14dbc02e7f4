// The SDL half of the OS layer: starting SDL and the event pump.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/QorvanApp.h"
#include "framework/QorvanOS.h"
#include "framework/linux/LinuxBackEnd.h"
#include "framework/linux/LinuxProcess.h"

namespace {

// An X server that answers other clients refuses a new connection now and then (SDL then says
// "Couldn't open X11 display"), most often on a busy machine: the X driver is tried a few times
// within a second before the start is given up. A display that is not there at all ends the
// start after the same second.
constexpr u32 VIDEO_TRIES = 5;
constexpr u32 VIDEO_RETRY_MS = 200;

int OpenVideoSubSystem() { return SDL_InitSubSystem(SDL_INIT_VIDEO); }

// Opens SDL's video, again while the X driver is refused and a display is named; true once it
// opened. SDL's reason of the last try is kept in reason.
bool TryVideo(bool retry, std::string &reason) {
    for (u32 tries = 1;; tries++) {
        if (LinuxOpenVideoSubSystem() == 0)
            return true;
        const char *why = SDL_GetError();
        reason = why && *why ? why : "no reason given";
        if (!retry || tries >= VIDEO_TRIES)
            return false;
        QorvanOS::Pause(VIDEO_RETRY_MS);
    }
}

// SDL's video: the driver SDL_VIDEODRIVER names, else the X display. Left to itself SDL would
// fall back to drawing the game as coloured characters in the terminal, where it cannot be
// played nor ended; so without a name only X is tried, and its failure is said in one line.
bool OpenVideo() {
    const char *named = getenv("SDL_VIDEODRIVER");
    const std::string asked = named ? named : "";
    const char *shown = getenv("DISPLAY");
    const std::string display = shown ? shown : "";
    const bool x11 = asked.empty() || asked == "x11";
    std::string reason;
    if (!asked.empty()) {
        if (TryVideo(x11 && !display.empty(), reason))
            return true;
        fprintf(stderr, "No video: SDL's video driver \"%s\" does not open (%s)\n", asked.c_str(),
                reason.c_str());
        return false;
    }
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const bool opened = TryVideo(!display.empty(), reason);
    unsetenv("SDL_VIDEODRIVER");
    if (opened)
        return true;
    if (!display.empty())
        fprintf(stderr,
                "No video: the X display \"%s\" cannot be opened (SDL: %s); the game needs an X display "
                "(or SDL_VIDEODRIVER may name another video driver)\n",
                display.c_str(), reason.c_str());
    else
        fprintf(stderr, "No video: no X display is set (DISPLAY is empty); the game needs an X display "
                        "(or SDL_VIDEODRIVER may name another video driver)\n");
    return false;
}

} // namespace

int (*LinuxOpenVideoSubSystem)() = OpenVideoSubSystem;

bool LinuxOSInit() {
    QorvanOS::MouseButtonCount = 1;
    QorvanOS::AppPath[0] = 0;
    if (SDL_Init(SDL_INIT_AUDIO) < 0)
        return false;
    if (!OpenVideo()) {
        SDL_Quit();
        return false;
    }
    // The desktop size; without X11 it stays 0 x 0 and the game picks its low resolution.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) > 0 && info.subsystem == SDL_SYSWM_X11) {
        info.info.x11.lock_func();
        Display *display = info.info.x11.display;
        QorvanGFX::ScreenWidth = static_cast<s16>(DisplayWidth(display, DefaultScreen(display)));
        QorvanGFX::ScreenHeight = static_cast<s16>(DisplayHeight(display, DefaultScreen(display)));
        info.info.x11.unlock_func();
    }
    SDL_EnableUNICODE(1);
    SDL_Init_OK = 1;
    QorvanOS::AppActive = 1;
    return true;
}

namespace {

// SDL button 1 left, 2 middle, 3 right, 4 and 5 the wheel; the framework counts
// left 0, right 1, middle 2, wheel up 3, wheel down 4.
int FrameworkButton(Uint8 sdlButton) {
    switch (sdlButton) {
    case 1:
        return 0;
    case 2:
        return 2;
    case 3:
        return 1;
    case 4:
        return 3;
    case 5:
        return 4;
    default:
        return -1;
    }
}

void WindowHotKeys(const SDL_keysym &key) {
    if (key.sym == SDLK_RETURN && (key.mod & KMOD_ALT)) {
        if (!QorvanGFX::ScreenLocked)
            QorvanGFX::SetScreenMode(QorvanGFX::RenderWidth, QorvanGFX::RenderHeight,
                                     QorvanGFX::RenderBitDepth, 4);
    } else if (key.sym == SDLK_z && (key.mod & KMOD_CTRL)) {
        SDL_WM_IconifyWindow();
    } else if (key.sym == SDLK_g && (key.mod & KMOD_CTRL)) {
        SDL_WM_GrabInput(SDL_WM_GrabInput(SDL_GRAB_QUERY) == SDL_GRAB_ON ? SDL_GRAB_OFF : SDL_GRAB_ON);
    }
}

} // namespace

// Drains the SDL queue into the framework's input state. An event of a kind the
// framework does not handle ends the poll at once, so a frame can run; the rest stay
// queued for the next poll.
bool LinuxOSUpdate() {
    int taken = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        taken++;
        switch (event.type) {
        case SDL_ACTIVEEVENT:
            if (event.active.state == SDL_APPINPUTFOCUS || event.active.state == SDL_APPACTIVE)
                QorvanOS::SetFocusChange(event.active.gain ? 8 : 4);
            break;
        case SDL_KEYDOWN:
            QorvanOS::KeyPressDown(event.key.keysym.sym);
            QorvanOS::AddTextKey(static_cast<u8>(event.key.keysym.unicode & 0xFF));
            WindowHotKeys(event.key.keysym);
            break;
        case SDL_KEYUP:
            QorvanOS::KeyPressUp(event.key.keysym.sym);
            break;
        case SDL_MOUSEMOTION:
            QorvanOS::UpdateMouse(static_cast<s16>(event.motion.x), static_cast<s16>(event.motion.y), 0,
                                  false);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = FrameworkButton(event.button.button);
            if (button < 0)
                break;
            if (event.type == SDL_MOUSEBUTTONDOWN)
                QorvanOS::MousePressDown(static_cast<u8>(button));
            else
                QorvanOS::MousePressUp(static_cast<u8>(button));
            break;
        }
        case SDL_QUIT:
            // The loop shuts the framework down once the current frame is over; doing
            // it here would free the render image under a frame that is still drawing.
            QorvanApp::ApplicationEnded();
            break;
        default:
            return false;
        }
    }
    return taken > 0;
}
