// The tests' scratch folders: a passing test and a passing suite leave none behind, a
// failing test keeps its folder for looking at. The disabled tests below are not run on
// their own: the last test runs them in a process of their own, over a scratch root of
// its own, and looks at what is left.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "common/TestTmp.h"

namespace {

void WriteMarker(const std::string &dir) {
    FILE *f = fopen((dir + "/marker").c_str(), "w");
    ASSERT_NE(f, nullptr) << dir;
    fputs("kept", f);
    fclose(f);
}

TEST(ScratchFolder, DISABLED_Passes) { WriteMarker(TestTmpDir()); }

TEST(ScratchFolder, DISABLED_Fails) {
    WriteMarker(TestTmpDir());
    ADD_FAILURE() << "fails on purpose";
}

class DISABLED_ScratchSuite : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { WriteMarker(TestSuiteTmpDir("ScratchSuite")); }
};

TEST_F(DISABLED_ScratchSuite, Passes) { WriteMarker(TestTmpDir()); }

// Runs this program on the tests the filter names with `root` as the scratch root;
// returns its exit status.
int RunThisProgram(const std::string &filter, const std::string &root) {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        setenv("TARVOLK_TEST_TMP", root.c_str(), 1);
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
            _exit(126);
        std::string filterArg = "--gtest_filter=" + filter;
        execl("/proc/self/exe", "scratch", filterArg.c_str(), "--gtest_also_run_disabled_tests",
              static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> Entries(const std::string &root) {
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(root))
        names.push_back(e.path().filename().string());
    return names;
}

TEST(ScratchFolder, APassingTestRemovesItsFolderAFailingOneKeepsIt) {
    const std::string root = TestTmpDir();
    struct Case {
        const char *filter;
        bool passes;
    } cases[] = {
        {"ScratchFolder.DISABLED_Passes", true},
        {"DISABLED_ScratchSuite.*", true},
        {"ScratchFolder.DISABLED_Fails", false},
    };
    for (const Case &c : cases) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        int status = RunThisProgram(c.filter, root);
        std::vector<std::string> left = Entries(root);
        if (c.passes) {
            EXPECT_EQ(status, 0) << c.filter;
            EXPECT_TRUE(left.empty()) << c.filter << " left " << (left.empty() ? "" : left[0]);
        } else {
            EXPECT_NE(status, 0) << c.filter;
            ASSERT_EQ(left.size(), 1u) << c.filter;
            EXPECT_EQ(left[0].rfind("ScratchFolder.DISABLED_Fails.", 0), 0u) << left[0];
            EXPECT_TRUE(std::filesystem::exists(root + "/" + left[0] + "/marker"));
        }
    }
}

} // namespace
