/*
 * The Linux overrides of OSGeneric map onto POSIX mkdir and SDL's caption, tick and delay calls.
 * The single static instance is the one LinuxInstallBackEnd installs.
 */
#include "framework/linux/OSEnvironment.h"

#include <SDL.h>
#include <cstring>
#include <sys/stat.h>

#include "framework/QorvanOS.h"

OSEnvironment OSEnvironment::Environment;

bool OSEnvironment::MakeDir(const char *path) { return path && mkdir(path, 0700) == 0; }

void OSEnvironment::ModifyPath(char *path) {
    // Null paths, paths starting with '.' or '/', and an empty AppPath are left unchanged.
    if (!path || path[0] == '.' || path[0] == '/')
        return;
    size_t prefix = strlen(QorvanOS::AppPath);
    if (!prefix)
        return;
    // The text, terminator included, is shifted first and the prefix is copied over the front. For
    // example, AppPath "/home/u/" and "a.dat" give "/home/u/a.dat".
    memmove(path + prefix, path, strlen(path) + 1);
    memcpy(path, QorvanOS::AppPath, prefix);
}

void OSEnvironment::SetWindowTitle(const char *title) { SDL_WM_SetCaption(title, ""); }
bool OSEnvironment::SystemOpenURL(const char *) { return true; }
u32 OSEnvironment::Time() { return SDL_GetTicks(); }
void OSEnvironment::Pause(u32 ms) { SDL_Delay(ms); }
s32 OSEnvironment::ThreadStart(u16) { return -1; }
void OSEnvironment::ThreadEnd(u16) {}
