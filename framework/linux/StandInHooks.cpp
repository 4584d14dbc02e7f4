// Stand-in game hooks, until the game's own exist: they find the folders, open the
// screen, show a test pattern in render image 0 and end on Escape or when the window
// is closed. The game layer replaces this file: the tarvolk target then links the
// game's QorvanAppConfig, QorvanAppSetup and QorvanMain instead.
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "framework/QorvanApp.h"
#include "framework/QorvanAudio.h"
#include "framework/QorvanHooks.h"
#include "framework/linux/LinuxProcess.h"

namespace {

const u32 EscapeKey = 13; // key index of Escape

bool Option(const char *longName, const char *shortName) {
    return QorvanOS::HasCommandLine(longName) || QorvanOS::HasCommandLine(shortName);
}

bool WritableFolder(const char *path) {
    if (access(path, W_OK) != 0)
        QorvanOS::OS->MakeDir(path);
    return access(path, W_OK) == 0;
}

// The version and the usage text were answered before SDL started (main).
bool StandInInstall() {
    bool high = !Option("--lowres", "-l");
    if (QorvanGFX::ScreenWidth > 0 && (QorvanGFX::ScreenWidth < 1024 || QorvanGFX::ScreenHeight < 768))
        high = false;
    u8 mode = Option("--fullscreen", "-f") ? 2 : 1;
    QorvanGFX::SetScreenMode(high ? 1024 : 800, high ? 768 : 600, 8, mode);
    return true;
}

// Colour bars over a grey ramp: palette entry i is a ramp in the first 64 entries
// and a hue of the bars after it.
void DrawTestPattern() {
    for (int i = 0; i < 256; i++) {
        int r = (i & 0xC0) ? ((i & 0x40) ? 255 : 0) : i * 4;
        int g = (i & 0xC0) ? ((i & 0x80) ? 255 : (i & 0x3F) * 4) : i * 4;
        int b = (i & 0xC0) ? (i & 0x3F) * 4 : i * 4;
        QorvanGFX::SetPaletteEntry(static_cast<u8>(i), r, g, b);
    }
    QorvanGFX::ShowPalette(false);
    u8 *pixels = QorvanGFX::ChunkyAddress(0);
    const u32 w = QorvanGFX::ChunkyWidth(0), h = QorvanGFX::ChunkyHeight(0);
    if (!pixels)
        return;
    for (u32 y = 0; y < h; y++)
        for (u32 x = 0; x < w; x++)
            pixels[y * w + x] = static_cast<u8>(y < h / 2 ? 64 + (x * 192 / w) : (x * 64 / w));
}

} // namespace

void QorvanAppConfig() {
    const char *home = getenv("HOME");
    std::string folder = "data/save/";
    if (home && home[0]) {
        std::string vrz = std::string(home) + "/.vrz/";
        std::string own = vrz + "tarvolk-demo/";
        if (WritableFolder(vrz.c_str()) && WritableFolder(own.c_str()))
            folder = own;
    }
    QorvanFile::SetStoragePath(folder.c_str());
    LinuxLocateDataDirectory("tarvolk_demo", nullptr, "data");
    QorvanGFX::SetAppRefresh(38);
    QorvanOS::SetAppTitle("Tarvolk", "Tarvolk");
    QorvanApp::SetInstallFunction(StandInInstall);
    if (Option("--nosound", "-s"))
        QorvanAudio::SetSoundMode(0, 8, 22050);
    else
        QorvanAudio::SetSoundMode(2, 16, 22050);
}

bool QorvanAppSetup() {
    DrawTestPattern();
    return true;
}

void QorvanMain() {
    for (QorEvent e = QorvanOS::GetQueuedKey(); e.type; e = QorvanOS::GetQueuedKey())
        if (e.type == 2 && e.value == static_cast<s32>(EscapeKey))
            QorvanGFX::SetAppRefresh(QorvanGFX::FrameEndApplication);
    QorvanGFX::RedrawDisplay();
}
