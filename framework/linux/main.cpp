// The program's entry on Linux: binds the game's hooks, installs the back-end and the
// crash handler, starts the framework and runs the game until it ends.
#include "framework/QorvanApp.h"
#include "framework/QorvanHooks.h"
#include "framework/linux/LinuxBackEnd.h"
#include "framework/linux/LinuxCrashHandler.h"
#include "framework/linux/LinuxProcess.h"
#include "framework/linux/SoundEnvironment.h"

namespace {
// The storage folder is chosen by the game's configuration hook; the crash report
// follows it from then on.
void ConfigHook() {
    QorvanAppConfig();
    LinuxPrepareCrashReport();
}
} // namespace

int main(int argc, char **argv) {
    QorvanOS::SetCommandLineArgs(argc, argv);
    LinuxSetProgramPath(argc > 0 ? argv[0] : nullptr);
    // The data check, the version and the usage text need no device: answered before SDL
    // starts, they stay on the terminal whatever SDL would have done to it.
    const s32 answered = QorvanAppCommandLine();
    if (answered >= 0)
        return answered;
    LinuxInstallBackEnd();
    SoundEnvironment::Install();
    QorvanApp::SetGameHooks(ConfigHook, QorvanAppSetup, QorvanMain);
    LinuxInstallCrashHandler();
    LinuxPrepareCrashReport();
    if (!QorvanApp::Init()) {
        CleanUpAfterSDL();
        return QorvanApp::RefusedStartStatus;
    }
    LinuxDisableScreenSaver();
    QorvanApp::QorvanOSMain();
    CleanUpAfterSDL();
    return 0;
}
