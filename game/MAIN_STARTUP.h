// How the game starts: the framework's three hooks (QorvanAppConfig, the install hook
// QorvanAppInstall, QorvanAppSetup; framework/QorvanHooks.h) with the command line, the
// display settings file config.xml, the layout constants of the chosen resolution and the
// language; and the answers main gives before any device starts (the data check, the
// version and the usage text).
//
// Command line (whole arguments, any case): --nosound/-s no sound; --version/-v the version
// text; --help/-h the usage text; --windowed/-w a window unless full screen is also asked
// for; --fullscreen/-f full screen; --lowres/-l 800 x 600.
//
// config.xml in the storage folder (the framework's XML preferences; keys and values any
// case): ScreenMode "FullScreen" or "Window" (full screen only for a case variant of
// "Fullscreen"), ScreenRes "HighRes" or "LowRes". Missing or unreadable, the defaults
// FullScreen and HighRes hold; the file is written again at every start.
//
// Exit status: 0 after --help and --version; 1 when the data check fails (its text is still
// printed) or no screen mode opens.
#pragma once
#include "framework/QorTypes.h"

// The display choice of this run (1 high resolution, 1 full screen).
extern u8 PreferHighMode;
extern u8 PreferFullscreen;

// The texts the program prints.
extern const char MAIN_VERSION_TEXT[];
extern const char MAIN_USAGE_TEXT[];
extern const char MAIN_NOT_INSTALLED_TEXT[];

// true when the folder is writable, making it first (mode 0700) when it is not.
bool MakePathIfNotExist(const char *path);
// true when the data folder holds the check file data/gfx/gouraud.dat.
bool MAIN_DataInstalled();
// What the command line and the data folder decide before any device starts: finds the data
// folder, checks it, and answers --version and --help. -1 when start-up goes on, else the
// exit status (the text printed).
s32 MAIN_AnswerCommandLine();

bool QorvanAppInstall();
