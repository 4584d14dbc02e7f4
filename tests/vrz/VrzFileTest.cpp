/*
 * Tests the vrz file layer against two folders that the VrzFolders fixture prepares: an
 * installation folder under data, and a home folder for each test. A name is matched regardless of
 * case, with backslashes taken as slashes, and the home copy is preferred to the installed one.
 * Opening to update copies the installed file into home first, while a truncating open only
 * creates an empty home file. The tests also cover the vrz_find_file_name flags, nested vrz_mkdir,
 * vrz_glob over both folders and the kept home folder.
 */
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <glob.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "VrzFolders.h"
#include "common/TestTmp.h"
#include "vrz/vrz_file.h"

namespace {

// The suite name VrzFile becomes part of each test's home folder, since the fixture builds it from
// the suite and test names.
class VrzFile : public VrzFolders {};

// Collects the whole stream in 256-byte blocks; a zero count ends the loop, so an error and end of
// file look alike.
std::string ReadThrough(FILE *f) {
    std::string text;
    char block[256];
    size_t n;
    while ((n = vrz_fread(block, 1, sizeof(block), f)) > 0)
        text.append(block, n);
    return text;
}

// Stops at 0 or a negative result, so a read error returns whatever text came before it.
std::string ReadThrough(int fd) {
    std::string text;
    char block[256];
    ssize_t n;
    while ((n = vrz_read(fd, block, sizeof(block))) > 0)
        text.append(block, static_cast<size_t>(n));
    return text;
}

// The lower-case fallback for absolute names lowers the whole path, root included, so it can only
// be tested under a root without capitals.
bool IsLowerCase(const std::string &path) {
    for (char c : path)
        if (isupper(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// stat follows symbolic links, so a link to a folder counts too.
bool IsFolder(const std::string &path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

} // namespace

TEST_F(VrzFile, AMixedCaseNameWithBackslashesFindsTheInstalledFile) {
    VrzWriteFile(data + "/gfx/pal0.bbm", "installed");
    char name[] = "GFX\\Pal0.BBM";

    FILE *f = vrz_fopen(name, "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadThrough(f), "installed");
    vrz_fclose(f);
    int fd = vrz_open(name, O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(ReadThrough(fd), "installed");
    vrz_close(fd);
    // Checked for null first, because building a std::string from a null pointer is undefined.
    ASSERT_NE(vrz_find_file_name(name, 0), nullptr);
    EXPECT_EQ(std::string(vrz_find_file_name(name, 0)), data + "/gfx/pal0.bbm");
    EXPECT_STREQ(name, "GFX\\Pal0.BBM"); // the caller's text is not changed

    // The player's own copy in the home folder comes first.
    VrzWriteFile(home + "/gfx/pal0.bbm", "own");
    f = vrz_fopen(name, "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadThrough(f), "own");
    vrz_fclose(f);
    EXPECT_EQ(std::string(vrz_find_file_name(name, 0)), home + "/gfx/pal0.bbm");

    // An absolute name is opened as it stands, or wholly in lower case (so the
    // check needs a scratch folder whose own name is lower case).
    const std::string lowerRoot = TestTmp::Make("vrz_abs", TestTmp::CurrentOwner());
    ASSERT_FALSE(lowerRoot.empty());
    // With capitals in the scratch root, the lowered path would not exist, so the case is skipped
    // rather than failed.
    if (IsLowerCase(lowerRoot)) {
        VrzWriteFile(lowerRoot + "/abs/name.txt", "absolute");
        f = vrz_fopen((lowerRoot + "/Abs/Name.TXT").c_str(), "r");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(ReadThrough(f), "absolute");
        vrz_fclose(f);
        std::filesystem::remove_all(lowerRoot);
    }

    // A name missing from both folders gives null from vrz_fopen and a negative descriptor from
    // vrz_open.
    EXPECT_EQ(vrz_fopen("gfx/missing.bbm", "rb"), nullptr);
    EXPECT_LT(vrz_open("gfx/missing.bbm", O_RDONLY, 0), 0);
}

TEST_F(VrzFile, AnUpdateCopiesTheInstalledFileIntoHomeAndLeavesTheInstallationAlone) {
    struct Case {
        const char *name;
        const char *mode; // null: vrz_open with O_RDWR
        // "r+" and O_RDWR write X at offset 0, so "installed" becomes "Xnstalled"; "a" appends and
        // gives "installedX".
        const char *homeText;
    } cases[] = {
        {"Saves\\Slot1.DAT", "r+", "Xnstalled"},
        {"saves/slot2.dat", "rb+", "Xnstalled"},
        {"saves/deeper/slot3.dat", "a", "installedX"},
        {"saves/slot4.dat", nullptr, "Xnstalled"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Builds the on-disk form, for example "Saves\\Slot1.DAT" becomes "saves/slot1.dat".
        std::string lower = c.name;
        for (char &ch : lower)
            ch = ch == '\\' ? '/' : static_cast<char>(tolower(static_cast<unsigned char>(ch)));
        VrzWriteFile(data + "/" + lower, "installed");
        if (c.mode) {
            FILE *f = vrz_fopen(c.name, c.mode);
            ASSERT_NE(f, nullptr);
            vrz_fwrite("X", 1, 1, f);
            vrz_fclose(f);
        } else {
            int fd = vrz_open(c.name, O_RDWR, 0600);
            ASSERT_GE(fd, 0);
            vrz_write(fd, "X", 1);
            vrz_close(fd);
        }
        EXPECT_EQ(VrzReadFile(home + "/" + lower), c.homeText);
        EXPECT_EQ(VrzReadFile(data + "/" + lower), "installed");
    }
    // The deeper case shows that missing home subfolders are created for the copy.
    EXPECT_TRUE(IsFolder(home + "/saves/deeper"));
}

TEST_F(VrzFile, ATruncatingOpenNeverReadsTheInstallation) {
    // The installed file is a FIFO: any read of it blocks, and the alarm ends the
    // child that opens it.
    const char *modes[] = {"w", "wb+", nullptr};
    for (const char *mode : modes) {
        std::string name = std::string("config/") + (mode ? mode : "open") + ".cfg";
        SCOPED_TRACE(name);
        std::filesystem::create_directories(data + "/config");
        // Opening a FIFO for reading blocks until a writer appears, so any read of the
        // installation hangs the child until alarm(2) kills it by signal.
        ASSERT_EQ(mkfifo((data + "/" + name).c_str(), 0600), 0);
        // Flushes stdio before fork, so buffered output is not written a second time by the child.
        fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            alarm(2);
            if (mode) {
                FILE *f = vrz_fopen(name.c_str(), mode);
                // _exit keeps the child out of the parent's exit handlers and test teardown; its
                // status alone reports the result.
                _exit(f && vrz_fclose(f) == 0 ? 0 : 1);
            }
            int fd = vrz_open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            _exit(fd >= 0 && vrz_close(fd) == 0 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_TRUE(VrzExists(home + "/" + name));
        // The home file exists and is empty, so nothing came from the FIFO.
        EXPECT_EQ(VrzReadFile(home + "/" + name), "");
    }
}

TEST_F(VrzFile, FindFileNameFollowsItsFlags) {
    VrzWriteFile(data + "/conf/only_data.cfg", "x");
    VrzWriteFile(home + "/conf/in_home.cfg", "x");
    struct Case {
        const char *name;
        int flags;
        // An empty string stands for a null result.
        std::string expected; // empty: none
    } cases[] = {
        {"conf/only_data.cfg", 0, data + "/conf/only_data.cfg"},
        // Writable, or the home path asked for: the installation does not count.
        {"conf/only_data.cfg", VRZ_FIND_WRITABLE, ""},
        {"CONF/Only_Data.cfg", VRZ_FIND_HOME_IF_MISSING, home + "/CONF/Only_Data.cfg"},
        {"Conf\\In_Home.CFG", VRZ_FIND_WRITABLE, home + "/conf/in_home.cfg"},
        {"conf/missing.cfg", 0, ""},
        {"conf/missing.cfg", VRZ_FIND_HOME_IF_MISSING | VRZ_FIND_WRITABLE, home + "/conf/missing.cfg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " flags " + std::to_string(c.flags));
        // When found in home, the on-disk lower-case path is returned, but with
        // VRZ_FIND_HOME_IF_MISSING the home path keeps the caller's case.
        const char *found = vrz_find_file_name(c.name, c.flags);
        EXPECT_EQ(found ? std::string(found) : std::string(), c.expected);
    }
}

TEST_F(VrzFile, MkdirCreatesNestedFoldersInHome) {
    // Mixed separators; all three levels are created in one call.
    EXPECT_EQ(vrz_mkdir("one\\two/three", 0700), 0);
    EXPECT_TRUE(IsFolder(home + "/one/two/three"));
    errno = 0;
    // An existing folder, even named with a trailing slash, fails with EEXIST.
    EXPECT_EQ(vrz_mkdir("one/two/three/", 0700), -1);
    EXPECT_EQ(errno, EEXIST);
    // An empty name and a null name both fail with -1.
    EXPECT_EQ(vrz_mkdir("", 0700), -1);
    EXPECT_EQ(vrz_mkdir(nullptr, 0700), -1);
    // An absolute path is used as it stands.
    EXPECT_EQ(vrz_mkdir((scratch + "/a/b/c").c_str(), 0700), 0);
    EXPECT_TRUE(IsFolder(scratch + "/a/b/c"));
}

TEST_F(VrzFile, GlobCollectsTheMatchesOfBothFolders) {
    VrzWriteFile(home + "/save/game001.sav", "");
    VrzWriteFile(data + "/save/game002.sav", "");
    VrzWriteFile(data + "/save/game003.sav", "");
    VrzWriteFile(data + "/save/other.txt", "");
    glob_t g;
    // Home matches come before installation matches, and each group is in sorted order.
    ASSERT_EQ(vrz_glob("SAVE\\GAME*.SAV", 0, nullptr, &g), 0);
    ASSERT_EQ(g.gl_pathc, 3u);
    EXPECT_EQ(std::string(g.gl_pathv[0]), home + "/save/game001.sav");
    EXPECT_EQ(std::string(g.gl_pathv[1]), data + "/save/game002.sav");
    EXPECT_EQ(std::string(g.gl_pathv[2]), data + "/save/game003.sav");
    globfree(&g);

    // Only the installation has .txt files, so exactly one match comes back.
    ASSERT_EQ(vrz_glob("save/*.txt", 0, nullptr, &g), 0); // the installation alone
    EXPECT_EQ(g.gl_pathc, 1u);
    globfree(&g);
    // No match in either folder gives GLOB_NOMATCH.
    EXPECT_EQ(vrz_glob("save/*.none", 0, nullptr, &g), GLOB_NOMATCH);
}

TEST_F(VrzFile, TheHomeFolderIsFoundOnceAndKept) {
    char *first = vrz_find_homedir();
    ASSERT_NE(first, nullptr);
    // The expected folder is the home of the fake password entry that VrzFolders' getpwuid
    // override returns.
    EXPECT_EQ(std::string(first), VrzPasswordHome());
    // A second call returns the very same pointer, so the lookup is done once.
    EXPECT_EQ(vrz_find_homedir(), first);
}
