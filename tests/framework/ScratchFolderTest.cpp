// The tests' scratch folders: a test, a suite and a parameterised test leave none behind,
// whether they pass or fail, and a killed program's are removed later, but nothing else in
// the scratch root is. The test runs this program again on small tests of its own,
// over a scratch root of its own, and looks at what is left; they exist only in that run,
// so a normal run never lists them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "common/TestFiles.h"

namespace {

const char ChildVariable[] = "TARVOLK_SCRATCH_FOLDER_RUN";

void WriteMarker(const std::string &dir) {
    FILE *f = fopen((dir + "/marker").c_str(), "w");
    ASSERT_NE(f, nullptr) << dir;
    fputs("kept", f);
    fclose(f);
}

class ScratchTest : public ::testing::Test {
  public:
    explicit ScratchTest(bool fails) : fails(fails) {}
    void TestBody() override {
        WriteMarker(TestTmpDir());
        if (fails)
            ADD_FAILURE() << "fails on purpose";
    }

  private:
    bool fails;
};

class ScratchSuiteTest : public ScratchTest {
  public:
    ScratchSuiteTest() : ScratchTest(false) {}
    static void SetUpTestSuite() { WriteMarker(TestSuiteTmpDir("ScratchSuite")); }
};

// A test program killed in the middle of a test: its folder stays behind.
class KilledTest : public ::testing::Test {
  public:
    void TestBody() override {
        WriteMarker(TestTmpDir());
        fflush(nullptr);
        std::_Exit(3);
    }
};

// Registered only in the run that the tests below start.
const bool registered = [] {
    if (!getenv(ChildVariable))
        return false;
    testing::RegisterTest("Scratch", "Passes", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> ScratchTest * { return new ScratchTest(false); });
    testing::RegisterTest("Scratch", "Fails", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> ScratchTest * { return new ScratchTest(true); });
    testing::RegisterTest("ScratchSuite", "Passes", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> ScratchSuiteTest * { return new ScratchSuiteTest; });
    // Named as a parameterised test is named.
    testing::RegisterTest("Values/ScratchParam", "Passes/0", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> ScratchTest * { return new ScratchTest(false); });
    testing::RegisterTest("Values/ScratchParam", "Fails/1", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> ScratchTest * { return new ScratchTest(true); });
    testing::RegisterTest("ScratchKilled", "Dies", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> KilledTest * { return new KilledTest; });
    return true;
}();

// Runs this program on the test the filter names with `root` as the scratch root and its
// output in `out`; its exit status.
int RunThisProgram(const std::string &filter, const std::string &root, const std::string &out) {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        setenv("TARVOLK_TEST_TMP", root.c_str(), 1);
        setenv(ChildVariable, "1", 1);
        if (!freopen(out.c_str(), "w", stdout) || !freopen("/dev/null", "w", stderr))
            _exit(126);
        std::string filterArg = "--gtest_filter=" + filter;
        execl("/proc/self/exe", "scratch", filterArg.c_str(), static_cast<char *>(nullptr));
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

TEST(ScratchFolder, ATestRemovesItsFolderWhetherItPassesOrFails) {
    const std::string dir = TestTmpDir(), root = dir + "/root", out = dir + "/out.txt";
    struct Case {
        const char *filter;
        bool passes;
    } cases[] = {
        {"Scratch.Passes", true},
        {"ScratchSuite.Passes", true},
        {"Values/ScratchParam.Passes/0", true},
        {"Scratch.Fails", false},
        {"Values/ScratchParam.Fails/1", false},
    };
    for (const Case &c : cases) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        int status = RunThisProgram(c.filter, root, out);
        // The one test ran (a filter that names no test would pass with nothing left).
        const std::vector<u8> text = TestReadBytes(out);
        EXPECT_NE(std::string(text.begin(), text.end()).find("1 test from 1 test suite ran"),
                  std::string::npos)
            << c.filter;
        EXPECT_EQ(status == 0, c.passes) << c.filter;
        // A failed run's scratch would pile up in the build's folder run after run.
        std::vector<std::string> left = Entries(root);
        EXPECT_TRUE(left.empty()) << c.filter << " left " << (left.empty() ? "" : left[0]);
    }
}

// The scratch root may be a folder the user named: what the tests did not make stays there,
// even when its name looks like a leftover's ("name.PID" of a process that is gone). What a
// killed test program left goes.
TEST(ScratchFolder, ALeftoverGoesOnlyWhenTheTestsMadeIt) {
    const std::string dir = TestTmpDir(), root = dir + "/root";
    std::filesystem::create_directories(root);
    EXPECT_EQ(RunThisProgram("ScratchKilled.Dies", root, dir + "/out.txt"), 3);
    std::vector<std::string> left = Entries(root);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].rfind("ScratchKilled.Dies.", 0), 0u) << left[0];
    EXPECT_TRUE(std::filesystem::is_regular_file(root + "/" + left[0] + "/" + TestTmp::MarkName()));

    // A process that has ended, so its number names no running program.
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);
    const std::string gone = std::to_string(child), running = std::to_string(getppid());
    const auto folder = [&](const std::string &name, bool marked) {
        std::filesystem::create_directories(root + "/" + name);
        FILE *f = fopen((root + "/" + name + "/" + (marked ? TestTmp::MarkName() : "value")).c_str(), "w");
        ASSERT_NE(f, nullptr);
        fclose(f);
    };
    folder("saves." + gone, false);
    folder("Made.Here." + gone, true);
    folder("Running." + running, true);
    folder("notes.txt." + gone + "/inner." + gone, true); // only what sits right in the root counts
    FILE *f = fopen((root + "/file." + gone).c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);

    TestTmp::RemoveLeftovers(root);
    left = Entries(root);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Running." + running, "file." + gone, "notes.txt." + gone,
                                              "saves." + gone}));
    EXPECT_TRUE(std::filesystem::is_regular_file(root + "/saves." + gone + "/value"));
    EXPECT_TRUE(std::filesystem::is_directory(root + "/notes.txt." + gone + "/inner." + gone));
}

} // namespace
