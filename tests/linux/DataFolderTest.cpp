#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "common/TestTmp.h"
#include "framework/QorvanFile.h"
#include "framework/linux/LinuxProcess.h"

namespace {

// Saves and restores what the search reads: the environment, the program path, the
// working folder and the content prefix.
class DataFolder : public ::testing::Test {
  protected:
    std::string root, savedPath, savedCwd;
    bool hadPath = false;

    void SetUp() override {
        root = TestTmpDir();
        const char *p = getenv("PATH");
        hadPath = p != nullptr;
        savedPath = p ? p : "";
        char cwd[4096];
        savedCwd = getcwd(cwd, sizeof(cwd)) ? cwd : "/";
        unsetenv("TARVOLK_DEMO_DATA");
        QorvanFile::SetContentPath("unchanged/");
        LinuxSetProgramPath("");
        ASSERT_EQ(chdir(root.c_str()), 0); // "./" holds no data folder
    }
    void TearDown() override {
        if (hadPath)
            setenv("PATH", savedPath.c_str(), 1);
        unsetenv("TARVOLK_DEMO_DATA");
        LinuxSetProgramPath("");
        QorvanFile::SetContentPath("");
        EXPECT_EQ(chdir(savedCwd.c_str()), 0);
    }
    // A game folder with (or without) a data sub-folder and an executable program.
    std::string Game(const std::string &name, bool withData) {
        std::string dir = root + "/" + name;
        mkdir(dir.c_str(), 0700);
        if (withData)
            mkdir((dir + "/data").c_str(), 0700);
        std::string program = dir + "/tarvolk";
        FILE *f = fopen(program.c_str(), "w");
        fclose(f);
        chmod(program.c_str(), 0700);
        return dir;
    }
    static std::string Content() {
        const char *c = QorvanFile::GetContentPath();
        return c ? c : "";
    }
    static void Search() { LinuxLocateDataDirectory("tarvolk_demo", nullptr, "data"); }
    // A folder found through the program's path is the resolved one: the scratch root may be
    // reached through a symbolic link, and the test compares like with like.
    static std::string Resolved(const std::string &dir) {
        char *r = realpath(dir.c_str(), nullptr);
        const std::string resolved = r ? r : "(" + dir + " does not resolve)";
        free(r);
        return resolved;
    }
};

} // namespace

TEST_F(DataFolder, EnvironmentVariableComesFirst) {
    std::string a = Game("a", true), b = Game("b", true);
    setenv("TARVOLK_DEMO_DATA", a.c_str(), 1);
    LinuxSetProgramPath((b + "/tarvolk").c_str());
    Search();
    EXPECT_EQ(Content(), a + "/");
}

TEST_F(DataFolder, AFolderWithoutDataIsPassedOver) {
    std::string a = Game("a", false), b = Game("b", true);
    setenv("TARVOLK_DEMO_DATA", a.c_str(), 1);
    LinuxSetProgramPath((b + "/./tarvolk").c_str()); // resolved before it is cut
    Search();
    EXPECT_EQ(Content(), Resolved(b) + "/");
}

TEST_F(DataFolder, ProgramStartedThroughThePath) {
    std::string a = Game("a", false), b = Game("b", true);
    setenv("PATH", (root + "/none:" + a + ":" + b).c_str(), 1);
    LinuxSetProgramPath("tarvolk");
    Search();
    EXPECT_EQ(Content(), Resolved(b) + "/");
}

TEST_F(DataFolder, NothingFoundLeavesTheContentFolder) {
    Game("a", false);
    LinuxSetProgramPath((root + "/a/tarvolk").c_str());
    Search();
    EXPECT_EQ(Content(), "unchanged/");
    // ... unless the working folder holds one.
    mkdir((root + "/data").c_str(), 0700);
    Search();
    EXPECT_EQ(Content(), "./");
}

TEST_F(DataFolder, TooLongProgramPathGoesToTheWorkingFolder) {
    std::string b = Game("b", true);
    setenv("PATH", b.c_str(), 1);
    LinuxSetProgramPath(std::string(QORFILE_PATH_SIZE, 'x').c_str());
    EXPECT_STREQ(LinuxProgramPath, "");
    LinuxSetProgramPath(std::string(QORFILE_PATH_SIZE - 1, 'x').c_str());
    EXPECT_EQ(std::string(LinuxProgramPath).size(), QORFILE_PATH_SIZE - 1);
    LinuxSetProgramPath(std::string(QORFILE_PATH_SIZE, 'x').c_str());
    mkdir((root + "/data").c_str(), 0700);
    Search();
    EXPECT_EQ(Content(), "./");
}

TEST_F(DataFolder, ExactlyOneSlashBeforeTheSubFolder) {
    std::string a = Game("a", true);
    EXPECT_TRUE(CheckAndAssign(a.c_str(), "data"));
    EXPECT_EQ(Content(), a + "/");
    EXPECT_TRUE(CheckAndAssign((a + "/").c_str(), "data"));
    EXPECT_EQ(Content(), a + "/");
    EXPECT_FALSE(CheckAndAssign((a + "//x").c_str(), "data"));
    EXPECT_FALSE(CheckAndAssign(std::string(QORFILE_PATH_SIZE, 'a').c_str(), "data"));

    // A game in a deep folder (over 300 characters) is found there.
    const std::string d = std::string(120, 'd'), e = d + "/" + std::string(120, 'e');
    mkdir((root + "/" + d).c_str(), 0700);
    mkdir((root + "/" + e).c_str(), 0700);
    const std::string deep = Game(e + "/" + std::string(120, 'f'), true);
    EXPECT_TRUE(CheckAndAssign(deep.c_str(), "data"));
    EXPECT_EQ(Content(), deep + "/");
}
