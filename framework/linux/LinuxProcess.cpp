/*
 * Keeps the copy of argv[0] and runs the data-folder search, each of whose steps ends in
 * CheckAndAssign, which sets the content path. It also saves and switches off the X screen saver.
 * The WM info and the four saved settings are shared: LinuxDisableScreenSaver fills them and
 * CleanUpAfterSDL writes them back. CleanUpAfterSDL then shuts SDL down and clears the graphics
 * surface state.
 */
#include "framework/linux/LinuxProcess.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "framework/QorvanFile.h"
#include "framework/QorvanGFX.h"

char LinuxProgramPath[QORFILE_PATH_SIZE] = "";
u8 SDL_Init_OK = 0;
u8 ScreenSaverDisabled = 0;

namespace {
SDL_SysWMinfo info;
// X screen saver settings saved by LinuxDisableScreenSaver for CleanUpAfterSDL to restore.
int timeout_return = 0;
int interval_return = 0;
int prefer_blanking_return = 0;
int allow_exposures_return = 0;

// Cuts a resolved program path at its last '/' and tries that folder.
bool TryProgramFolder(const char *path, const char *subFolder) {
    // realpath resolves relative parts and symbolic links into a buffer it allocates, which is
    // freed below.
    char *resolved = realpath(path, nullptr);
    if (!resolved)
        return false;
    char *slash = strrchr(resolved, '/');
    bool accepted = false;
    if (slash) {
        // For example, "/opt/game/bin" becomes "/opt/game", while "/game" becomes "/".
        slash[slash == resolved ? 1 : 0] = 0; // the root folder keeps its slash
        accepted = CheckAndAssign(resolved, subFolder);
    }
    free(resolved);
    return accepted;
}
} // namespace

void LinuxSetProgramPath(const char *argv0) {
    // A strictly shorter length leaves room for the terminator.
    if (argv0 && strlen(argv0) < sizeof LinuxProgramPath)
        strcpy(LinuxProgramPath, argv0);
    else
        LinuxProgramPath[0] = 0;
}

bool CheckAndAssign(const char *candidate, const char *subFolder, bool) {
    if (!candidate || !subFolder)
        return false;
    std::string folder = candidate;
    // For example, candidate "/opt/game" with subFolder "data" gives folder "/opt/game/" and probe
    // "/opt/game/data". X_OK on a directory means it can be searched.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    // A folder longer than the content prefix holds could not be used.
    if (folder.size() >= QORFILE_PATH_SIZE)
        return false;
    const std::string probe = folder + subFolder;
    if (access(probe.c_str(), X_OK) != 0)
        return false;
    QorvanFile::SetContentPath(folder.c_str());
    return true;
}

void LinuxLocateDataDirectory(const char *appId, const char *envName, const char *subFolder) {
    char name[256];
    if (!envName) {
        // For example, appId "tarvolk" gives "TARVOLK_DATA", and a null appId gives "_DATA".
        snprintf(name, sizeof(name), "%s_data", appId ? appId : "");
        for (char *c = name; *c; c++)
            *c = static_cast<char>(toupper(static_cast<unsigned char>(*c)));
        envName = name;
    }
    const char *value = getenv(envName);
    if (value && CheckAndAssign(value, subFolder))
        return;
    // A program path that contains a slash is resolved directly. Only a bare name is looked up
    // through PATH, and a failure either way falls to "./".
    if (strchr(LinuxProgramPath, '/')) {
        if (TryProgramFolder(LinuxProgramPath, subFolder))
            return;
    } else if (LinuxProgramPath[0]) {
        // Started through the search path: the first folder of PATH that holds the
        // program and is accepted ends the search.
        const char *path = getenv("PATH");
        std::string all = path ? path : "";
        size_t start = 0;
        // The test includes all.size(), so an empty entry after a final ':' is tried as well.
        while (start <= all.size()) {
            size_t end = all.find(':', start);
            if (end == std::string::npos)
                end = all.size();
            std::string program = all.substr(start, end - start) + "/" + LinuxProgramPath;
            if (access(program.c_str(), X_OK) == 0 && TryProgramFolder(program.c_str(), subFolder))
                return;
            start = end + 1;
        }
    }
    // The last candidate; if it fails too, the content path stays as it was.
    CheckAndAssign("./", subFolder);
}

void LinuxDisableScreenSaver() {
    SDL_VERSION(&info.version);
    // Only an X11 window has a screen saver to change. Anywhere else ScreenSaverDisabled stays 0,
    // so cleanup restores nothing.
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11)
        return;
    Display *display = info.info.x11.display;
    info.info.x11.lock_func();
    XGetScreenSaver(display, &timeout_return, &interval_return, &prefer_blanking_return,
                    &allow_exposures_return);
    // A timeout of 0 switches the screen saver off.
    XSetScreenSaver(display, 0, 0, DefaultBlanking, DefaultExposures);
    XFlush(display);
    info.info.x11.unlock_func();
    ScreenSaverDisabled = 1;
}

void CleanUpAfterSDL() {
    // Restores only settings that were saved while SDL still runs, since the display comes from
    // SDL's WM info.
    if (ScreenSaverDisabled && SDL_Init_OK) {
        Display *display = info.info.x11.display;
        XSetScreenSaver(display, timeout_return, interval_return, prefer_blanking_return,
                        allow_exposures_return);
        XFlush(display);
    }
    ScreenSaverDisabled = 0;
    if (SDL_Init_OK) {
        SDL_WM_GrabInput(SDL_GRAB_OFF);
        SDL_Quit();
    }
    // Both flags are cleared, so a second call touches neither X nor SDL.
    SDL_Init_OK = 0;
    // With SDL gone there is no surface: a later start opens the display afresh.
    QorvanGFX::screen = nullptr;
    QorvanGFX::DisplayOpenBefore = 0;
}
