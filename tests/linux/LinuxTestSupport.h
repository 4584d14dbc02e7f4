// Fixtures for the Linux back-end tests: the real SDL back-end (dummy drivers) on a
// clock that moves only when told and on every sleep, and a clean application state.
#pragma once
#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

#include "common/DrivenClock.h"
#include "framework/QorvanApp.h"
#include "framework/QorvanAudio.h"
#include "framework/linux/LinuxBackEnd.h"
#include "framework/linux/LinuxProcess.h"
#include "framework/linux/OSEnvironment.h"

class DrivenEnvironment : public DrivenClockOver<OSEnvironment> {
  public:
    DrivenEnvironment() : DrivenClockOver<OSEnvironment>(5000) {}
};

// Puts the application object back to the state before Init, with no hooks, no
// sound and the SDL back-end on the driven clock.
class AppFixture : public ::testing::Test {
  protected:
    DrivenEnvironment clock;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        LinuxInstallBackEnd();
        QorvanOS::OS = &clock;
        ResetApplication();
    }
    void TearDown() override {
        if (QorvanApp::QorvanActive) {
            QorvanApp::ShutDown();
            QorvanApp::QorvanCleanUp();
        }
        CleanUpAfterSDL();
        ResetApplication();
        QorvanOS::OS = &OSEnvironment::Environment;
    }
    static void ResetApplication() {
        QorvanApp::AppContinue = 1;
        QorvanApp::QorvanActive = 0;
        QorvanApp::SetGameHooks(nullptr, nullptr, nullptr);
        QorvanApp::SetInstallFunction(nullptr);
        QorvanApp::SetExitFunction(nullptr);
        QorvanApp::RefusedStartStatus = 1;
        QorvanApp::MaxZones = 200;
        QorvanAudio::UseSoundStatus = 0;
        QorvanGFX::SetAppRefresh(65);
        QorvanGFX::ScreenWidth = QorvanGFX::ScreenHeight = 0;
        QorvanGFX::DisplayMode = 1;
        QorvanGFX::ScreenLocked = 0;
        QorvanGFX::InitColour();
        QorvanOS reset; // key states, queues, buttons
        (void)reset;
    }
};

// Pushes one SDL event of the given kind.
inline void PushKey(Uint8 type, SDLKey sym, Uint16 unicode = 0, SDLMod mod = KMOD_NONE) {
    SDL_Event e;
    SDL_memset(&e, 0, sizeof(e));
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.unicode = unicode;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

inline void PushButton(Uint8 type, Uint8 button) {
    SDL_Event e;
    SDL_memset(&e, 0, sizeof(e));
    e.type = type;
    e.button.type = type;
    e.button.button = button;
    SDL_PushEvent(&e);
}

inline void PushMotion(Uint16 x, Uint16 y) {
    SDL_Event e;
    SDL_memset(&e, 0, sizeof(e));
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

inline void PushOther(Uint8 type) {
    SDL_Event e;
    SDL_memset(&e, 0, sizeof(e));
    e.type = type;
    SDL_PushEvent(&e);
}
