#include "framework/linux/LinuxInfoOptions.h"

#include <cstdio>

#include "framework/QorvanOS.h"

namespace {

const char VersionText[] = "Tarvolk Linux Version 1.32 DEMO\n";
const char HelpText[] = "Usage: tarvolk [OPTION]...\n\n"
                        "\t-h, --help       Display this help message and exit\n"
                        "\t-v, --version    Display the game version and exit\n"
                        "\t-w, --windowed   Run the game windowed\n"
                        "\t-f, --fullscreen Run the game fullscreen\n"
                        "\t-s, --nosound    Run the game with no sound\n"
                        "\t-l, --lowres     Run the game in 800x600 (Default 1024x768)\n\n";

// Either spelling of the option counts.
bool Option(const char *longName, const char *shortName) {
    return QorvanOS::HasCommandLine(longName) || QorvanOS::HasCommandLine(shortName);
}

} // namespace

bool LinuxAnswerInfoOptions() {
    // The version is checked first, so a command line with both -v and -h prints only the version.
    const char *text = Option("--version", "-v") ? VersionText : Option("--help", "-h") ? HelpText : nullptr;
    if (!text)
        return false;
    fputs(text, stdout);
    fflush(stdout);
    return true;
}
