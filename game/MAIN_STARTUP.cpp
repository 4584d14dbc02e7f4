/*
 * Drives start-up in three stages. MAIN_AnswerCommandLine finds the data folder, checks it, and
 * answers --version and --help before any device starts. QorvanAppConfig chooses the storage and
 * data folders, sets the title and sound mode, and registers QorvanAppInstall. That install hook
 * asks the command line again, reads config.xml into PreferHighMode and PreferFullscreen, lets the
 * desktop size and the options override them, opens the screen and writes the result back.
 * QorvanAppSetup then builds the global objects, registers the exit function, starts the music and
 * enters game state 3.
 */
#include "game/MAIN_STARTUP.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "display/X_LAYOUT.h"
#include "framework/QorvanApp.h"
#include "framework/QorvanAudio.h"
#include "framework/QorvanDebug.h"
#include "framework/QorvanHooks.h"
#include "framework/QorvanMemory.h"
#include "framework/linux/LinuxProcess.h"
#include "game/GlobalPrefs.h"
#include "game/MAIN_GAME_SETTING_STRUCT.h"
#include "game/MAIN_GAME_START.h"
#include "game/MAIN_GAME_STATE.h"

// Both start at 1 and are recomputed by QorvanAppInstall, so before it runs they read as high
// resolution and full screen.
u8 PreferHighMode = 1;
u8 PreferFullscreen = 1;

const char MAIN_VERSION_TEXT[] = "Tarvolk Linux Version 1.32 DEMO\n";
const char MAIN_USAGE_TEXT[] = "Usage: tarvolk [OPTION]...\n\n"
                               "\t-h, --help       Display this help message and exit\n"
                               "\t-v, --version    Display the game version and exit\n"
                               "\t-w, --windowed   Run the game windowed\n"
                               "\t-f, --fullscreen Run the game fullscreen\n"
                               "\t-s, --nosound    Run the game with no sound\n"
                               "\t-l, --lowres     Run the game in 800x600 (Default 1024x768)\n\n";
const char MAIN_NOT_INSTALLED_TEXT[] = "\nGame not installed properly (Failed to locate game datafiles!)\n";

namespace {

const char CONFIG_FILE[] = "config.xml";
const u8 CONFIG_READ = 0x20;  // storage folder
const u8 CONFIG_WRITE = 0x21; // storage folder, for writing

// Either spelling of an option is enough, so -w and --windowed are treated the same.
bool Option(const char *longName, const char *shortName) {
    return QorvanOS::HasCommandLine(longName) || QorvanOS::HasCommandLine(shortName);
}

// The text is flushed at once so it is out before start-up ends with its exit status.
void Print(const char *text) {
    fputs(text, stdout);
    fflush(stdout);
}

// The storage folder: "$HOME/.vrz/tarvolk-demo/" when HOME is set and it can be made
// writable, else the relative "data/save/".
void ChooseStorageFolder() {
    const char *home = getenv("HOME");
    std::string folder = "data/save/";
    if (home && home[0]) {
        const std::string vrz = std::string(home) + "/.vrz/";
        const std::string own = vrz + "tarvolk-demo/";
        // The parent is made before its child, one level at a time. The length check falls back to
        // data/save/ when the folder name would reach QORFILE_PATH_SIZE.
        if (MakePathIfNotExist(vrz.c_str()) && MakePathIfNotExist(own.c_str()) &&
            own.size() < QORFILE_PATH_SIZE)
            folder = own;
    }
    QorvanFile::SetStoragePath(folder.c_str());
}

void FindDataFolder() { LinuxLocateDataDirectory("tarvolk_demo", nullptr, "data"); }

} // namespace

// Tests writability, not existence, so an existing read-only folder also gets a MakeDir attempt.
// The answer comes from the second access check: false while the folder is still not writable, and
// false for null.
bool MakePathIfNotExist(const char *path) {
    if (!path)
        return false;
    if (access(path, W_OK) != 0)
        QorvanOS::OS->MakeDir(path);
    return access(path, W_OK) == 0;
}

bool MAIN_DataInstalled() { return QorvanFile::FileExists("data/gfx/gouraud.dat", QORFILE_READ); }

// The order decides precedence. Missing data gives 1 even when --version or --help is given, and
// --version wins over --help when both are present.
s32 MAIN_AnswerCommandLine() {
    FindDataFolder();
    if (!MAIN_DataInstalled()) {
        Print(MAIN_NOT_INSTALLED_TEXT);
        return 1;
    }
    if (Option("--version", "-v")) {
        Print(MAIN_VERSION_TEXT);
        return 0;
    }
    if (Option("--help", "-h")) {
        Print(MAIN_USAGE_TEXT);
        return 0;
    }
    return -1;
}

// The storage folder is chosen first because config.xml is read from it later by the install hook.
// --nosound picks the first SetSoundMode call and its arguments; otherwise the second call is
// used.
void QorvanAppConfig() {
    ChooseStorageFolder();
    FindDataFolder();
    SetGameSpeed(38);
    QorvanGFX::HideMousePointer();
    QorvanOS::SetAppTitle("Tarvolk", "Tarvolk");
    QorvanDebug::SetDebugMode(0x20);
    QorvanMemory::SetMaxMallocs(10000);
    QorvanApp::SetInstallFunction(QorvanAppInstall);
    if (Option("--nosound", "-s"))
        QorvanAudio::SetSoundMode(0, 8, 22050);
    else
        QorvanAudio::SetSoundMode(2, 16, 22050);
}

bool QorvanAppInstall() {
    // main answered these before SDL started; asked again here, they end start-up the same.
    const s32 answer = MAIN_AnswerCommandLine();
    // 0 or 1 is handed to the framework through RefusedStartStatus, and false refuses the start,
    // so the screen never opens after --help, --version or a failed data check.
    if (answer >= 0) {
        QorvanApp::RefusedStartStatus = answer;
        return false;
    }
    // The last argument 0 keeps any value already exported in the environment.
    setenv("SDL_VIDEO_YUV_HWACCEL", "0", 0);
    setenv("SDL_VIDEO_X11_DGAMOUSE", "0", 0);

    // Defaults are set before loading, so a missing or unreadable config.xml leaves FullScreen and
    // HighRes, while a file that loads replaces them.
    QorvanFile::XMLInit();
    QorvanFile::XMLSetString("ScreenMode", "FullScreen");
    QorvanFile::XMLSetString("ScreenRes", "HighRes");
    QorvanFile::XMLLoad(CONFIG_FILE, CONFIG_READ);

    // Example: ScreenRes LowRes gives 0. HighRes on a 1280 x 720 desktop also ends at 0 because
    // 720 < 768, as does -l.
    PreferHighMode = QorvanFile::XMLCompareString("ScreenRes", "HighRes") ? 1 : 0;
    // A desktop smaller than the high resolution, or one whose size is unknown, gets the low.
    if (QorvanGFX::ScreenWidth < 1024 || QorvanGFX::ScreenHeight < 768 || Option("--lowres", "-l"))
        PreferHighMode = 0;
    // The settings, the language and the layout constants all follow the final PreferHighMode
    // before SetScreenMode uses SCREEN_WIDTH and SCREEN_HEIGHT.
    TarvolkPrefs.HighResolution = PreferHighMode;
    TarvolkPrefs.SetLanguage();
    X_LAYOUT_SetResolution(PreferHighMode);

    PreferFullscreen = QorvanFile::XMLCompareString("ScreenMode", "Fullscreen") ? 1 : 0;
    // -f wins over -w when both are given; with neither option, the file's ScreenMode decides.
    if (Option("--fullscreen", "-f"))
        PreferFullscreen = 1;
    else if (Option("--windowed", "-w"))
        PreferFullscreen = 0;
    QorvanGFX::SetScreenMode(SCREEN_WIDTH, SCREEN_HEIGHT, 8, PreferFullscreen ? 2 : 1);

    // The choice of this run is written back with its overrides included, so a run with -w makes
    // the next start windowed as well.
    QorvanFile::XMLSetString("ScreenMode", PreferFullscreen ? "FullScreen" : "Window");
    QorvanFile::XMLSetString("ScreenRes", PreferHighMode ? "HighRes" : "LowRes");
    QorvanFile::XMLSave(CONFIG_FILE, CONFIG_WRITE);
    return true;
}

// When MAIN_InitGlobalObjects fails, false returns before MAIN_ProgramEnds is registered as the
// exit function and before the music starts.
bool QorvanAppSetup() {
    MissionResult = 6;
    if (!MAIN_InitGlobalObjects())
        return false;
    QorvanApp::SetExitFunction(MAIN_ProgramEnds);
    GLOBAL_GAME_SETTINGS.InitMusic();
    SetGameState(3);
    return true;
}

// Gives the same answer as main's earlier call: -1 to go on, otherwise the exit status.
s32 QorvanAppCommandLine() { return MAIN_AnswerCommandLine(); }
