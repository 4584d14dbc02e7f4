// An Xvfb server of our own for one test, with a 16-bit screen (1280 x 1024 unless the test
// names another size), stopped when the object goes. The server picks a free display number itself and tells
// it through a pipe (-displayfd), so tests running side by side never share or steal a server.
#pragma once
// GoogleTest comes before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class XServer {
  public:
    explicit XServer(const char *screen = "1280x1024x16") { Start(screen); }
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

    void Start(const char *screen) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                   "-noreset", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            return;
        }
        pid_ = pid;
        // Up to 30 s for the number; the server writes it once it accepts clients (on two
        // busy cores a start took more than 10 s).
        std::string number;
        struct pollfd p = {fds[0], POLLIN, 0};
        while (number.find('\n') == std::string::npos && poll(&p, 1, 30000) > 0) {
            char c[16];
            ssize_t n = read(fds[0], c, sizeof(c));
            if (n <= 0)
                break;
            number.append(c, static_cast<size_t>(n));
        }
        close(fds[0]);
        if (number.find('\n') != std::string::npos)
            display_ = std::stoi(number);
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
