// The tarvolk program as a whole: its exit statuses, and its window under an X server
// of the test's own. Until the game's hooks exist the program runs its stand-in hooks,
// which show a test pattern and end on Escape or when the window is closed.
#include <gtest/gtest.h>

#include "XServer.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "common/TestTmp.h"

#ifdef TARVOLK_PROGRAM

namespace {

struct Outcome {
    int status;
    std::string out;
};

// Starts the program with extra environment settings; returns its pid and, through
// `outPath`, where its standard output goes.
pid_t Start(const std::vector<std::string> &args, const std::vector<std::string> &env,
            const std::string &outPath) {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDOUT_FILENO);
        int err = open((outPath + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, STDERR_FILENO);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // Leaks inside the system libraries are not the program's (the test build's
        // suppression list, by its absolute path: the test may run from any folder).
        setenv("LSAN_OPTIONS", "suppressions=" TARVOLK_LSAN_SUPPRESSIONS ":print_suppressions=0", 0);
        for (const std::string &e : env) // "NAME=value" sets, a bare "NAME" removes
            if (e.find('=') == std::string::npos)
                unsetenv(e.c_str());
            else
                putenv(strdup(e.c_str()));
        std::vector<char *> argv{const_cast<char *>(TARVOLK_PROGRAM)};
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(TARVOLK_PROGRAM, argv.data());
        _exit(127);
    }
    return pid;
}

Outcome RunProgram(const std::vector<std::string> &args, const std::vector<std::string> &env = {}) {
    std::string dir = TestTmpDir();
    std::string out = dir + "/out.txt";
    std::vector<std::string> all = env;
    all.push_back("HOME=" + dir);
    int status = WaitForChild(Start(args, all, out), 60);
    FILE *f = fopen(out.c_str(), "r");
    std::string text;
    char buf[512];
    size_t n;
    while (f && (n = fread(buf, 1, sizeof(buf), f)) > 0)
        text.append(buf, n);
    if (f)
        fclose(f);
    return {status, text};
}

// The first top-level window with the given name, or 0.
Window FindWindow(Display *d, const char *name) {
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n))
        return 0;
    for (unsigned i = 0; i < n && !found; i++) {
        char *title = nullptr;
        if (XFetchName(d, children[i], &title) && title) {
            if (std::string(title) == name)
                found = children[i];
            XFree(title);
        }
    }
    if (children)
        XFree(children);
    return found;
}

Window WaitForWindow(Display *d, const char *name) {
    for (int i = 0; i < 400; i++) {
        if (Window w = FindWindow(d, name)) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable)
                return w;
        }
        usleep(50000);
    }
    return 0;
}

void SendKey(Display *d, Window w, KeySym key) {
    for (int type : {KeyPress, KeyRelease}) {
        XEvent e{};
        e.xkey.type = type;
        e.xkey.display = d;
        e.xkey.window = w;
        e.xkey.root = DefaultRootWindow(d);
        e.xkey.keycode = XKeysymToKeycode(d, key);
        e.xkey.same_screen = True;
        XSendEvent(d, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    }
    XFlush(d);
}

void SendClose(Display *d, Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
}

// Sends the event again every two seconds until the program ends: the first one can
// reach the window before the program listens to it on a busy machine, and a lost event
// is no fault of the program's. Gives the exit status, or -1 when it never ended.
template <class Send> int SendUntilEnded(Display *d, pid_t pid, Send send) {
    // A repeat can reach a window the program has just destroyed on its way out; Xlib's
    // default answer to that error would end the test.
    XErrorHandler before = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    struct Restore {
        Display *d;
        XErrorHandler h;
        ~Restore() {
            XSync(d, False); // errors still on their way arrive under the quiet handler
            XSetErrorHandler(h);
        }
    } restore{d, before};
    for (int round = 0; round < 15; round++) {
        send();
        for (int i = 0; i < 40; i++) {
            int status;
            if (waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            usleep(50000);
        }
    }
    return WaitForChild(pid, 0);
}

} // namespace

TEST(Program, HelpAndVersionAreAnsweredBeforeSDLStarts) {
    // No display and a video driver that does not exist: had SDL started, the start would
    // have been refused. The answer is the whole of standard output, and the status is 0.
    const std::string version = "Tarvolk Linux Version 1.32 DEMO\n";
    const std::string help = "Usage: tarvolk [OPTION]...\n\n"
                             "\t-h, --help       Display this help message and exit\n"
                             "\t-v, --version    Display the game version and exit\n"
                             "\t-w, --windowed   Run the game windowed\n"
                             "\t-f, --fullscreen Run the game fullscreen\n"
                             "\t-s, --nosound    Run the game with no sound\n"
                             "\t-l, --lowres     Run the game in 800x600 (Default 1024x768)\n\n";
    struct Case {
        std::vector<std::string> args;
        const std::string &text;
    } cases[] = {
        {{"--version"}, version},
        {{"-H"}, help}, // options are matched without regard to case
        {{"-w", "--help", "-v"}, version},
    };
    for (const Case &c : cases) {
        Outcome o = RunProgram(c.args, {"DISPLAY", "SDL_VIDEODRIVER=no-such-driver"});
        EXPECT_EQ(o.status, 0) << c.args[0];
        EXPECT_EQ(o.out, c.text) << c.args[0];
    }
}

TEST(Program, ARefusedStartEndsWithFailure) {
    Outcome bogus = RunProgram({}, {"SDL_VIDEODRIVER=no-such-driver"});
    EXPECT_NE(bogus.status, 0);
    EXPECT_NE(bogus.status, -1); // it ended by itself
}

TEST(Program, OpensItsWindowAndEndsOnEscapeOrClose) {
    XServer server;
    ASSERT_TRUE(server.Running()) << "Xvfb did not start";
    Display *d = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(d, nullptr);
    for (bool escape : {true, false}) {
        std::string home = TestTmpDir();
        pid_t pid = Start({"-s"}, {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "HOME=" + home},
                          home + "/out.txt");
        Window w = WaitForWindow(d, "Tarvolk");
        ASSERT_NE(w, 0u);
        XWindowAttributes a;
        XGetWindowAttributes(d, w, &a);
        EXPECT_EQ(a.width, 1024);
        EXPECT_EQ(a.height, 768);
        int status = SendUntilEnded(d, pid, [&] {
            if (escape)
                SendKey(d, w, XK_Escape);
            else
                SendClose(d, w);
        });
        EXPECT_EQ(status, 0) << (escape ? "Escape" : "close");
        struct stat st;
        ASSERT_EQ(stat((home + "/.vrz/tarvolk-demo").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    XCloseDisplay(d);
}

#endif
