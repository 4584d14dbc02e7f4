// The process around the game on Linux: the program path for the data-folder search,
// the data-folder search itself, the X screen saver while the game runs, and the
// release of SDL at every way out.
#pragma once
#include "framework/QorTypes.h"
#include "framework/QorvanFile.h"

// A copy of argv[0] when it is at most 254 characters long, else empty.
extern char LinuxProgramPath[QORFILE_PATH_SIZE];
// Set by the platform start once SDL runs; cleared when SDL is shut down.
extern u8 SDL_Init_OK;
extern u8 ScreenSaverDisabled;

void LinuxSetProgramPath(const char *argv0);

// Finds the data folder and makes it the content folder: the environment variable
// (appId + "_data" upper-cased when envName is null), the program's folder, the
// program's folder found through PATH, then "./". A folder is accepted when it holds
// a searchable subFolder. Nothing accepted leaves the content folder as it was.
void LinuxLocateDataDirectory(const char *appId, const char *envName, const char *subFolder);
bool CheckAndAssign(const char *candidate, const char *subFolder, bool unused = false);

// Saves the X screen saver's settings and switches it off while the game runs.
void LinuxDisableScreenSaver();
// Restores the screen saver, releases the input grab and shuts SDL down. Idempotent.
void CleanUpAfterSDL();
