// Scratch folders for tests, below the build's test folder. A folder belongs to the test
// that made it, or to the test suite when its SetUpTestSuite made it; the listener that
// TestEnvironment.cpp installs in every test program removes it when its owner ends, passed
// or failed (a failure's message says what went wrong; the folder would only fill the disk
// run after run). A test program that was killed (a crash, ctest's time limit) leaves its
// folders behind: the next test program started on the same folder removes them. No test
// has to remember to clean up. Each folder holds a mark file, and only a folder with the
// mark is ever removed as a leftover: the scratch root may be any folder a user names, and
// what else lives there stays, whatever its name.
#pragma once
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace TestTmp {

struct Folder {
    std::string path;
    std::string owner; // "Suite.Test", or "Suite" for a folder of the whole suite
};

inline std::vector<Folder> &Folders() {
    static std::vector<Folder> folders;
    return folders;
}

// The running test, else the running suite (inside SetUpTestSuite), else "tmp".
inline std::string CurrentOwner() {
    const testing::UnitTest *unit = testing::UnitTest::GetInstance();
    if (const testing::TestInfo *info = unit->current_test_info())
        return std::string(info->test_suite_name()) + "." + info->name();
    if (const testing::TestSuite *suite = unit->current_test_suite())
        return suite->name();
    return "tmp";
}

// The file that marks a folder as one the tests made.
inline const char *MarkName() { return ".tarvolk-test-scratch"; }

// Whether `path` is a folder (not a link to one) that holds the mark.
inline bool Marked(const std::filesystem::path &path) {
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::symlink_status(path, error)) &&
           std::filesystem::is_regular_file(std::filesystem::symlink_status(path / MarkName(), error));
}

// An empty folder named `name` below the scratch root, owned by `owner`, holding only the
// mark; empty when it cannot be made, or when something the tests did not make has its
// name. A parameterised test's name holds slashes ("Players/Suite.Test/2"): they become
// '-', so the folder sits right below the root and nothing above it is left behind.
inline std::string Make(std::string name, const std::string &owner) {
    std::replace(name.begin(), name.end(), '/', '-');
    const char *base = getenv("TARVOLK_TEST_TMP");
    std::string path = std::string(base ? base : "/tmp") + "/" + name + "." + std::to_string(getpid());
    std::error_code error;
    if (Marked(path))
        std::filesystem::remove_all(path, error);
    if (!std::filesystem::create_directories(path, error))
        return std::string();
    FILE *mark = fopen((path + "/" + MarkName()).c_str(), "w");
    if (!mark || fclose(mark) != 0) {
        std::filesystem::remove_all(path, error);
        return std::string();
    }
    std::vector<Folder> &folders = Folders();
    if (std::none_of(folders.begin(), folders.end(), [&](const Folder &f) { return f.path == path; }))
        folders.push_back({path, owner});
    return path;
}

// Removes the folders of `owner` (every folder when `owner` is null).
inline void Remove(const std::string *owner) {
    std::vector<Folder> &folders = Folders();
    for (auto it = folders.begin(); it != folders.end();) {
        if (owner && it->owner != *owner) {
            ++it;
            continue;
        }
        std::error_code error;
        std::filesystem::remove_all(it->path, error);
        it = folders.erase(it);
    }
}

// Removes a test's folders when it ends, a suite's when the suite ends, and the rest at
// the end of the program.
class Cleaner : public testing::EmptyTestEventListener {
  public:
    void OnTestEnd(const testing::TestInfo &info) override {
        const std::string owner = std::string(info.test_suite_name()) + "." + info.name();
        Remove(&owner);
    }
    void OnTestSuiteEnd(const testing::TestSuite &suite) override {
        const std::string owner = suite.name();
        Remove(&owner);
    }
    void OnTestProgramEnd(const testing::UnitTest &) override { Remove(nullptr); }
};

// Removes the folders below `root` that a test program which no longer runs made: they hold
// the mark and their names end in ".PID" of a process that is gone. A running program's
// folders stay, and so does everything without the mark.
inline void RemoveLeftovers(const std::string &root) {
    std::error_code error;
    std::vector<std::filesystem::path> gone;
    for (std::filesystem::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos || dot + 1 == name.size() ||
            name.find_first_not_of("0123456789", dot + 1) != std::string::npos)
            continue;
        const long pid = std::strtol(name.c_str() + dot + 1, nullptr, 10);
        if (pid > 0 && pid != getpid() && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH &&
            Marked(it->path()))
            gone.push_back(it->path());
    }
    for (const std::filesystem::path &path : gone)
        std::filesystem::remove_all(path, error);
}

} // namespace TestTmp

// A fresh scratch folder for the running test (or, in SetUpTestSuite, for its suite).
inline std::string TestTmpDir() {
    const std::string owner = TestTmp::CurrentOwner();
    std::string dir = TestTmp::Make(owner, owner);
    if (dir.empty())
        ADD_FAILURE() << "cannot create a scratch folder for " << owner;
    return dir;
}

// A fresh folder named after the suite, for data written once in SetUpTestSuite and
// removed when the whole suite passed; empty when it cannot be made.
inline std::string TestSuiteTmpDir(const char *suite) {
    return TestTmp::Make(suite, TestTmp::CurrentOwner());
}
