// Starting the tarvolk program in a fresh process with an environment of the test's own, and
// talking to its window on an X server of the test's own (linux/XServer.h).
#pragma once
// GoogleTest and the X server helper come before Xlib's macros.
#include <gtest/gtest.h>

#include "linux/XServer.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "common/TestFiles.h"

namespace program {

struct Outcome {
    int status; // the exit status; -1 when it had to be killed
    std::string out;
};

inline std::string ReadText(const std::string &path) {
    const std::vector<u8> bytes = TestReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Starts the program on SDL's dummy drivers with extra environment settings ("NAME=value"
// sets, a bare "NAME" removes); its standard output goes to outPath, its standard error to
// outPath + ".err".
inline pid_t Start(const std::vector<std::string> &args, const std::vector<std::string> &env,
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
        for (const std::string &e : env)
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

// A fresh scratch folder of the running test, told apart from its others by name.
inline std::string Folder(const std::string &name) {
    const std::string owner = TestTmp::CurrentOwner();
    const std::string dir = TestTmp::Make(owner + "." + name, owner);
    if (dir.empty())
        ADD_FAILURE() << "cannot create a scratch folder " << name;
    return dir;
}

// Runs the program to its end (at most 60 s) with HOME in a scratch folder of its own.
inline Outcome RunProgram(const std::vector<std::string> &args, const std::vector<std::string> &env = {}) {
    const std::string dir = Folder("home");
    const std::string out = dir + "/out.txt";
    std::vector<std::string> all = env;
    all.push_back("HOME=" + dir);
    const int status = WaitForChild(Start(args, all, out), 60);
    return {status, ReadText(out)};
}

// Waits up to `seconds` for a file to exist.
inline bool WaitForFile(const std::string &path, int seconds) {
    struct stat st;
    for (int i = 0;; i++) {
        if (stat(path.c_str(), &st) == 0)
            return true;
        if (i >= seconds * 20)
            return false;
        usleep(50000);
    }
}

// The first top-level window with the given name, or 0.
inline Window FindWindow(Display *d, const char *name) {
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

inline Window WaitForWindow(Display *d, const char *name) {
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

inline void SendClose(Display *d, Window w) {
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

// Sends the event again every two seconds until the program ends: the first one can reach
// the window before the program listens to it on a busy machine, and a lost event is no
// fault of the program's. The exit status, or -1 when it never ended.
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

} // namespace program
