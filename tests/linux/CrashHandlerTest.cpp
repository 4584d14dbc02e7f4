#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/TestTmp.h"
#include "framework/QorvanFile.h"
#include "framework/linux/LinuxCrashHandler.h"

namespace {

std::string ReadAll(const std::string &path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool Exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

struct Outcome {
    int status;
    std::string stderrText;
};

// Runs `crash` in a forked child with the handler installed and the storage folder
// set to `storage`; the child's standard error goes to a file.
Outcome CrashInChild(const std::string &storage, bool withHome, const std::function<void()> &crash) {
    std::string errPath = storage + "/stderr.txt";
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDERR_FILENO);
        if (withHome)
            setenv("HOME", storage.c_str(), 1);
        else
            unsetenv("HOME");
        QorvanFile::SetStoragePath((storage + "/").c_str());
        LinuxInstallCrashHandler();
        LinuxPrepareCrashReport();
        crash();
        _exit(0); // not reached
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {status, ReadAll(errPath)};
}

void ExpectReport(const std::string &text) {
    EXPECT_NE(text.find("Tarvolk Version 1.32\n\n"), std::string::npos);
    EXPECT_NE(text.find("This is a BUG, please report it: "), std::string::npos);
    size_t dump = text.find("Stack dump:\n{\n\t");
    ASSERT_NE(dump, std::string::npos);
    EXPECT_NE(text.find("\n}\n\n", dump), std::string::npos);
}

} // namespace

TEST(CrashHandler, ACrashWritesTheReportAndExitsNonZero) {
    struct Case {
        const char *message;
        std::function<void()> crash;
        int signal;
    } cases[] = {
        // A real fault on the unmapped first page (a null store would be caught by the
        // sanitizer before it faults).
        {"Segmentation Fault: Doomed...\n\n",
         [] {
             volatile uintptr_t firstPage = 16; // read at run time, so the compiler cannot see the fault
             *reinterpret_cast<volatile int *>(firstPage) = 1;
         },
         SIGSEGV},
        {"SIGABRT caught: Doomed...\n\n", [] { abort(); }, SIGABRT},
        {"SIGFPE caught: Doomed...\n\n", [] { raise(SIGFPE); }, SIGFPE},
        {"SIGQUIT caught: Doomed...\n\n", [] { raise(SIGQUIT); }, SIGQUIT},
    };
    for (const Case &c : cases) {
        std::string dir = TestTmpDir();
        Outcome o = CrashInChild(dir, true, c.crash);
        ASSERT_TRUE(WIFEXITED(o.status)) << c.message;
        EXPECT_EQ(WEXITSTATUS(o.status), 128 + c.signal);
        // Standard error: the message first, then the report.
        EXPECT_EQ(o.stderrText.rfind(c.message, 0), 0u) << o.stderrText;
        ExpectReport(o.stderrText);
        // The file: the same report without the message.
        std::string file = ReadAll(dir + "/backtrace.txt");
        EXPECT_EQ(file.rfind("Tarvolk Version 1.32\n\n", 0), 0u) << file;
        ExpectReport(file);
    }
}

TEST(CrashHandler, WithoutHomeTheReportGoesToStandardErrorOnly) {
    std::string dir = TestTmpDir();
    Outcome o = CrashInChild(dir, false, [] { raise(SIGSEGV); });
    ASSERT_TRUE(WIFEXITED(o.status));
    EXPECT_NE(WEXITSTATUS(o.status), 0);
    ExpectReport(o.stderrText);
    EXPECT_FALSE(Exists(dir + "/backtrace.txt"));
}

TEST(CrashHandler, AnUnwritableReportIsSkipped) {
    std::string dir = TestTmpDir();
    mkdir((dir + "/missing").c_str(), 0700);
    Outcome o = CrashInChild(dir + "/missing", true, [dir] {
        rmdir((dir + "/missing").c_str()); // the storage folder vanished before the crash
        raise(SIGSEGV);
    });
    ASSERT_TRUE(WIFEXITED(o.status));
    EXPECT_NE(WEXITSTATUS(o.status), 0);
}

TEST(CrashHandler, ReportPathFollowsTheStorageFolder) {
    std::string dir = TestTmpDir();
    QorvanFile::SetStoragePath((dir + "/").c_str());
    setenv("HOME", dir.c_str(), 1);
    LinuxPrepareCrashReport();
    EXPECT_EQ(std::string(LinuxCrashReportPath()), dir + "/backtrace.txt");
    QorvanFile::SetStoragePath("");
}
