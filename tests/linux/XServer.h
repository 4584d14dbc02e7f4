// An Xvfb server of our own for one test: started on the first free display number
// from 90 up, with a 16-bit screen, and stopped when the object goes.
#pragma once
// GoogleTest comes before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class XServer {
  public:
    XServer() {
        for (int n = 90; n < 140 && display_ < 0; n++)
            TryStart(n);
    }
    ~XServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status;
            waitpid(pid_, &status, 0);
        }
    }
    bool Running() const { return display_ >= 0; }
    std::string Name() const { return ":" + std::to_string(display_); }

  private:
    int display_ = -1;
    pid_t pid_ = -1;

    static bool Exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

    void TryStart(int n) {
        if (Exists("/tmp/.X11-unix/X" + std::to_string(n)) || Exists("/tmp/.X" + std::to_string(n) + "-lock"))
            return;
        std::string name = ":" + std::to_string(n);
        pid_t pid = fork();
        if (pid == 0) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x1024x16", "-nolisten", "tcp",
                   "-noreset", static_cast<char *>(nullptr));
            _exit(127);
        }
        if (pid < 0)
            return;
        // Up to 10 s for the server to answer; a server that died lost the number to
        // someone else.
        for (int i = 0; i < 200; i++) {
            int status;
            if (waitpid(pid, &status, WNOHANG) == pid)
                return;
            if (Display *d = XOpenDisplay(name.c_str())) {
                XCloseDisplay(d);
                display_ = n;
                pid_ = pid;
                return;
            }
            usleep(50000);
        }
        kill(pid, SIGKILL);
        int status;
        waitpid(pid, &status, 0);
    }
};

// Waits up to `seconds` for a child; kills it when it overruns. The exit status, or
// -1 when it had to be killed or did not exit normally.
inline int WaitForChild(pid_t pid, int seconds) {
    for (int i = 0; i < seconds * 20; i++) {
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        usleep(50000);
    }
    kill(pid, SIGKILL);
    int status;
    waitpid(pid, &status, 0);
    return -1;
}
