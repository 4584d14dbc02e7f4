#include "framework/linux/LinuxCrashHandler.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include "framework/QorvanFile.h"
#include "framework/linux/LinuxProcess.h"

#ifndef TARVOLK_SUPPORT_CONTACT
#define TARVOLK_SUPPORT_CONTACT "the maintainers of this build"
#endif

namespace {
char ReportPath[QORFILE_PATH_SIZE] = "";
volatile sig_atomic_t InHandler = 0;

void WriteText(int fd, const char *text) {
    size_t left = strlen(text);
    while (left > 0) {
        ssize_t n = write(fd, text, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}
} // namespace

void LinuxInstallCrashHandler() {
    // backtrace() loads its unwinder on first use, which allocates; do that now and
    // not inside the handler.
    void *warm[2];
    backtrace(warm, 2);
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_handler = CrashSignalHandler;
    sigemptyset(&action.sa_mask);
    // A fault inside the handler itself falls to the default action.
    action.sa_flags = SA_RESETHAND;
    const int signals[] = {SIGFPE, SIGQUIT, SIGABRT, SIGSEGV};
    for (int s : signals)
        sigaction(s, &action, nullptr);
}

void LinuxPrepareCrashReport() {
    ReportPath[0] = 0;
    if (!getenv("HOME"))
        return;
    char path[sizeof(ReportPath)] = "backtrace.txt";
    if (!QorvanFile::ModifyPath(path, QORFILE_STORAGE, sizeof(path)))
        return;
    memcpy(ReportPath, path, sizeof(ReportPath));
}

const char *LinuxCrashReportPath() { return ReportPath; }

void do_backtrace(int fd, const char *message) {
    if (fd < 0)
        fd = STDERR_FILENO;
    if (message)
        WriteText(fd, message);
    WriteText(fd, "Tarvolk Version 1.32\n\n");
    WriteText(fd, "This is a BUG, please report it: " TARVOLK_SUPPORT_CONTACT "\n\n");
    WriteText(fd, "Stack dump:\n{\n");
    void *frames[128];
    int count = backtrace(frames, 128);
    // The first two frames are this function and the handler.
    for (int i = 2; i < count; i++) {
        WriteText(fd, "\t");
        backtrace_symbols_fd(&frames[i], 1, fd);
    }
    WriteText(fd, "}\n\n");
}

void CrashSignalHandler(int signal) {
    if (InHandler)
        _exit(128 + signal);
    InHandler = 1;
    const char *message = "Segmentation Fault: Doomed...\n\n";
    if (signal == SIGABRT)
        message = "SIGABRT caught: Doomed...\n\n";
    else if (signal == SIGQUIT)
        message = "SIGQUIT caught: Doomed...\n\n";
    else if (signal == SIGFPE)
        message = "SIGFPE caught: Doomed...\n\n";
    if (ReportPath[0]) {
        int fd = open(ReportPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            do_backtrace(fd, nullptr);
            close(fd);
        }
    }
    do_backtrace(STDERR_FILENO, message);
    // Giving the desktop back (video mode, screen saver) goes through SDL and Xlib,
    // which a crash may have left locked; the reports are written by now, and an
    // alarm ends the process should the release hang.
    alarm(2);
    CleanUpAfterSDL();
    _exit(128 + signal);
}
