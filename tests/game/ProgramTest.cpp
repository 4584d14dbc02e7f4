// The tarvolk program as a whole: its command line and exit statuses, config.xml as the
// start-up writes it, and its window under an X server of the test's own.
#include "ProgramSupport.h"

#include <algorithm>
#include <csignal>

#include "game/MAIN_STARTUP.h"

#ifdef TARVOLK_PROGRAM

namespace {

using namespace program;

// A data folder that passes the data check and holds nothing else: the program starts on
// it, plays no film and runs its menu over black.
std::string BareDataFolder() {
    const std::string dir = Folder("data");
    mkdir((dir + "/data").c_str(), 0700);
    mkdir((dir + "/data/gfx").c_str(), 0700);
    FILE *f = fopen((dir + "/data/gfx/gouraud.dat").c_str(), "wb");
    if (f)
        fclose(f);
    return dir;
}

TEST(Program, AnswersItsCommandLineBeforeSDLStarts) {
    // No display and a video driver that does not exist: had SDL started, the start would
    // have been refused. The answer is the whole of standard output.
    const std::string data = BareDataFolder();
    struct Case {
        std::vector<std::string> args;
        std::string text;
    } cases[] = {
        {{"--version"}, MAIN_VERSION_TEXT},
        {{"-V"}, MAIN_VERSION_TEXT}, // options are matched without regard to case
        {{"-H"}, MAIN_USAGE_TEXT},
        {{"-w", "--help", "-v"}, MAIN_VERSION_TEXT},
    };
    for (const Case &c : cases) {
        const Outcome o =
            RunProgram(c.args, {"DISPLAY", "SDL_VIDEODRIVER=no-such-driver", "TARVOLK_DEMO_DATA=" + data});
        EXPECT_EQ(o.status, 0) << c.args[0];
        EXPECT_EQ(o.out, c.text) << c.args[0];
    }
}

TEST(Program, ARefusedStartEndsWithFailure) {
    const std::string data = BareDataFolder();
    const std::string empty = Folder("empty");
    struct Case {
        const char *why;
        std::vector<std::string> args;
        std::string folder;
        std::string text;
    } cases[] = {
        // The data check comes first: with a broken installation --help prints only its text.
        {"no gouraud.dat", {"--help"}, empty, MAIN_NOT_INSTALLED_TEXT},
        {"no gouraud.dat", {}, empty, MAIN_NOT_INSTALLED_TEXT},
        // An option with anything appended is no option: the game starts, and no screen opens.
        {"--versionx and no screen", {"--versionx"}, data, ""},
    };
    for (const Case &c : cases) {
        const Outcome o = RunProgram(
            c.args, {"DISPLAY", "SDL_VIDEODRIVER=no-such-driver", "TARVOLK_DEMO_DATA=" + c.folder});
        EXPECT_NE(o.status, 0) << c.why;
        EXPECT_NE(o.status, -1) << c.why << ": it ended by itself";
        EXPECT_EQ(o.out, c.text) << c.why;
    }
}

TEST(Program, WithoutAnXDisplayItSaysSoInOneLineAndEnds) {
    // No video driver named: SDL is not let fall back to drawing in the terminal, where the
    // game with nothing to read on its standard input ran until it was killed.
    const std::string data = BareDataFolder();
    const struct {
        const char *display; // "DISPLAY" alone: not set
        const char *named;
    } cases[] = {{"DISPLAY", "no X display is set"},
                 {"DISPLAY=:4711", "the X display \":4711\" cannot be opened"}};
    for (const auto &c : cases) {
        const std::string home = Folder("home");
        const std::string out = home + "/out.txt";
        const pid_t pid =
            Start({}, {c.display, "SDL_VIDEODRIVER", "HOME=" + home, "TARVOLK_DEMO_DATA=" + data}, out);
        const int status = WaitForChild(pid, 30);
        EXPECT_NE(status, -1) << c.display << ": it had to be killed";
        EXPECT_NE(status, 0) << c.display;
        const std::string err = ReadText(out + ".err");
        EXPECT_NE(err.find(c.named), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(ReadText(out), "");
    }
}

TEST(Program, WritesItsDisplayChoiceIntoConfigXml) {
    const std::string data = BareDataFolder();
    struct Case {
        std::vector<std::string> args;
        const char *screenMode;
    } cases[] = {
        {{"-f", "-w", "-s"}, "FullScreen"}, // full screen wins over the window
        {{"-w", "-s"}, "Window"},
    };
    for (const Case &c : cases) {
        const std::string home = Folder(std::string("home.") + c.screenMode);
        const std::string config = home + "/.vrz/tarvolk-demo/config.xml";
        const pid_t pid = Start(c.args, {"HOME=" + home, "TARVOLK_DEMO_DATA=" + data}, home + "/out.txt");
        ASSERT_TRUE(WaitForFile(config, 60)) << c.screenMode;
        // SDL turns SIGTERM into a quit request, as a window's close button does. Its handler
        // is in place before config.xml is written, and once SDL has shut down on the way out
        // a second SIGTERM would kill the program: one is sent, and the program is given all
        // the time a busy machine needs to end (its sanitizers look for leaks at the end).
        kill(pid, SIGTERM);
        EXPECT_EQ(WaitForChild(pid, 120), 0) << c.screenMode;
        const std::string xml = ReadText(config);
        EXPECT_NE(xml.find(std::string(">") + c.screenMode + "<"), std::string::npos) << xml;
        // The dummy driver tells no desktop size: the low resolution is forced.
        EXPECT_NE(xml.find(">LowRes<"), std::string::npos) << xml;
    }
}

TEST(Program, OpensItsWindowAndEndsWhenItIsClosed) {
    XServer server;
    ASSERT_TRUE(server.Running()) << "Xvfb did not start";
    Display *d = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(d, nullptr);
    const std::string data = BareDataFolder();
    const std::string home = Folder("home");
    const pid_t pid = Start(
        {"-s", "-w"},
        {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "HOME=" + home, "TARVOLK_DEMO_DATA=" + data},
        home + "/out.txt");
    const Window w = WaitForWindow(d, "Tarvolk");
    ASSERT_NE(w, 0u);
    XWindowAttributes a;
    XGetWindowAttributes(d, w, &a);
    EXPECT_EQ(a.width, 1024);
    EXPECT_EQ(a.height, 768);
    EXPECT_EQ(SendUntilEnded(d, pid, [&] { SendClose(d, w); }), 0);
    struct stat st;
    ASSERT_EQ(stat((home + "/.vrz/tarvolk-demo").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    XCloseDisplay(d);
}

} // namespace

#endif
