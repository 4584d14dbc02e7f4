// The application object: start-up order, the game's hooks, the outer loop and the
// frame pacing.
#include "framework/QorvanApp.h"

#include <cstring>

#include "framework/QorvanAudio.h"
#include "framework/QorvanDebug.h"
#include "framework/QorvanMemory.h"

u8 QorvanApp::AppContinue = 1;
u8 QorvanApp::QorvanActive = 0;
bool (*QorvanApp::QorvanAppInstall)() = nullptr;
bool (*QorvanApp::QorvanAppExit)() = nullptr;
u32 QorvanApp::FullScreenKeyVal = 87;   // F6
u32 QorvanApp::NormalWindowKeyVal = 88; // F7
u32 QorvanApp::DoubleWindowKeyVal = 89; // F8
void (*QorvanApp::ConfigHook)() = nullptr;
bool (*QorvanApp::SetupHook)() = nullptr;
void (*QorvanApp::MainHook)() = nullptr;
s32 QorvanApp::RefusedStartStatus = 1;

QorvanApp Qorvan;

QorvanApp::QorvanApp() {
    Randomize(1);
    AppName[0] = 0;
    AppTitle[0] = 0;
    AppPath[0] = 0;
}

QorvanApp::~QorvanApp() {
    if (QorvanActive) {
        ShutDown();
        QorvanCleanUp();
        QorvanActive = 0;
    }
}

void QorvanApp::SetGameHooks(void (*config)(), bool (*setup)(), void (*frame)()) {
    ConfigHook = config;
    SetupHook = setup;
    MainHook = frame;
}

bool QorvanApp::Init() {
    strcpy(AppName, "QorvanApp");
    strcpy(AppTitle, "Qorvan Application");
    if (!OSInit())
        return false;
    Thread[0].InUse = 1;
    Thread[0].KeepRunning = 1;
    ThreadRegister(0);
    TimeCheckReset = OS->Time();
    if (ConfigHook)
        ConfigHook();
    if (QorvanAppInstall && !QorvanAppInstall())
        return false;
    QorvanActive = 1;
    QorvanMemory::AllocHeap();
    // A sound device that does not open leaves the game silent, not stopped.
    if (QorvanAudio::UseSoundStatus)
        QorvanAudio::SoundInit();
    if (!GFXInit()) {
        ShutDown();
        QorvanCleanUp();
        return false;
    }
    if (MaxZones > 0)
        Zone = new QorZone[MaxZones];
    if (SetupHook && !SetupHook()) {
        ShutDown();
        QorvanCleanUp();
        return false;
    }
    return true;
}

// A frame runs only after a poll that found nothing to handle, so a steady stream of
// events delays the next frame until it pauses.
void QorvanApp::QorvanOSMain() {
    while (AppContinue) {
        if (OSUpdate())
            continue;
        QorvanAudio::SoundUpdate();
        MainThread();
    }
    ShutDown();
    QorvanCleanUp();
}

// One frame, then a wait until CallBackTime has passed since it began: one sleep for the
// rest of the period, again after a sleep that ended early. (Sleeps of 1 ms woke a game that
// had nothing to do some 900 times a second.) A frame that overruns is not made up for.
void QorvanApp::MainThread() {
    if (!AppContinue)
        return;
    u32 t0 = Time();
    RelaxThread(0, "!MainThread");
    if (MainHook)
        MainHook();
    if (CallBackTime == FrameUnpaced) {
        QorvanDebug::UpdateFPS(0);
        return;
    }
    if (CallBackTime == FrameEndApplication) {
        ApplicationEnded();
        return;
    }
    u32 elapsed = Time() - t0;
    QorvanDebug::UpdateFPS(elapsed);
    while (CallBackTime > static_cast<s32>(elapsed)) {
        RelaxThread(CallBackTime - static_cast<s32>(elapsed), "!MainThreadSync");
        elapsed = Time() - t0;
    }
}

void QorvanApp::ShutDown() {
    if (!QorvanActive)
        return;
    QorvanActive = 0;
    for (s16 id = 1; id <= 4; id++)
        ThreadEnd(id);
    GFXShutDown();
    QorvanAudio::SoundShutDown();
}

void QorvanApp::QorvanCleanUp() {
    if (QorvanAppExit)
        QorvanAppExit();
    if (Zone) {
        delete[] Zone;
        Zone = nullptr;
        MaxZones = 0;
    }
    FileSystemShutDown();
    QorvanMemory::MemorySystemShutDown();
    QorvanMemory::FreeHeap();
    ThreadRelease(0);
    OS->CleanUp();
}

void QorvanApp::ApplicationEnded() { AppContinue = 0; }

// Game code calls this on a state it thinks impossible; the game goes on.
void QorvanApp::Abort() {}

void QorvanApp::MemoryUsageReport() {}
void QorvanApp::SetInstallFunction(bool (*install)()) { QorvanAppInstall = install; }
void QorvanApp::SetExitFunction(bool (*exit)()) { QorvanAppExit = exit; }
void QorvanApp::SetFullScreenKey(u32 key) { FullScreenKeyVal = key; }
void QorvanApp::SetNormalWindowKey(u32 key) { NormalWindowKeyVal = key; }
void QorvanApp::SetDoubleWindowKey(u32 key) { DoubleWindowKeyVal = key; }
u32 QorvanApp::FullScreenKey() { return FullScreenKeyVal; }
u32 QorvanApp::NormalWindowKey() { return NormalWindowKeyVal; }
u32 QorvanApp::DoubleWindowKey() { return DoubleWindowKeyVal; }
