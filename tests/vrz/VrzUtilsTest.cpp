/*
 * Tests the porting library's start-up and shutdown. It covers how the library picks the data
 * folder from an environment variable, the program's own folder, PATH or the working folder,
 * asking a judge function about each one. It also covers the error reported when no folder is
 * accepted, what vrz_quit clears and what it keeps, and the crash reports written to a stream, to
 * stderr and to the home folder. The crash and home-folder cases run in forked children, so a
 * fatal signal or a fresh process cannot disturb the test runner. Judge and Accepted are globals
 * that each case resets before it calls Init.
 */
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "VrzFolders.h"
#include "common/TestTmp.h"
#include "vrz/vrz_utils.h"

namespace {

class VrzUtils : public VrzFolders {};

// The folders a data-folder judge was asked about, and the one it accepts.
std::vector<std::string> Asked;
std::string Accepted;
// Records every folder offered, in order, and accepts only the one equal to Accepted; an empty
// Accepted accepts none of the folders these tests offer.
int Judge(char *folder) {
    Asked.push_back(folder);
    return Accepted == folder;
}

// Follows symbolic links and dots, so expected folders compare equal to the absolute form the
// library reports.
std::string Resolved(const std::string &path) { return std::filesystem::canonical(path).string(); }

// Sets or unsets one environment variable for the life of the guard.
struct EnvGuard {
    // Holds the previous value so the destructor can put back exactly what was there before, or
    // remove a variable that did not exist.
    std::string name, old;
    bool had;
    EnvGuard(const char *n, const char *value) : name(n), had(getenv(n) != nullptr) {
        if (had)
            old = getenv(n);
        if (value)
            setenv(n, value, 1);
        else
            unsetenv(n);
    }
    ~EnvGuard() {
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

} // namespace

TEST_F(VrzUtils, TheDataFolderIsSearchedInItsOrder) {
    std::string bin = scratch + "/bin";
    VrzWriteFile(bin + "/vrztool", "");
    // Made executable, like a real program found along PATH.
    chmod((bin + "/vrztool").c_str(), 0755);
    std::string binResolved = Resolved(bin);
    std::string binTool = bin + "/vrztool";
    std::string none = scratch + "/none";
    // The first PATH entry does not exist, so the PATH search has to move past it to reach bin.
    std::string path = none + ":" + bin;
    EnvGuard pathGuard("PATH", path.c_str());
    // Kept unset so that only the case naming the game "my_game" sees MY_GAME_DATA; that case
    // passes a null variable name and still gets the data folder.
    EnvGuard gameGuard("MY_GAME_DATA", nullptr);

    struct Case {
        const char *what;
        const char *argv0;
        const char *game;
        const char *dataVariable;
        const char *setVariable; // environment variable to set to the data folder
        int (*dataOk)(char *);
        std::string accepted;
        std::string expected;
        std::vector<std::string> asked;
    } cases[] = {
        {"the variable wins, unasked",
         "vrztool",
         "vrztest",
         "VRZ_TEST_DATA",
         "VRZ_TEST_DATA",
         Judge,
         binResolved,
         data,
         {}},
        {"no judge: the working folder",
         "vrztool",
         "vrztest",
         "VRZ_TEST_DATA",
         "VRZ_TEST_DATA",
         nullptr,
         "",
         ".",
         {}},
        {"the game's name makes the variable",
         "vrztool",
         "my_game",
         nullptr,
         "MY_GAME_DATA",
         Judge,
         "",
         data,
         {}},
        {"the program's own folder",
         binTool.c_str(),
         "vrztest",
         "VRZ_UNSET_DATA",
         nullptr,
         Judge,
         binResolved,
         binResolved,
         {binResolved}},
        {"the folder found along PATH",
         "vrztool",
         "vrztest",
         "VRZ_UNSET_DATA",
         nullptr,
         Judge,
         binResolved,
         binResolved,
         {binResolved}},
        {"the working folder last",
         "vrztool",
         "vrztest",
         "VRZ_UNSET_DATA",
         nullptr,
         Judge,
         "./",
         "./",
         {binResolved, "./"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Cases that set nothing unset VRZ_UNSET_DATA, the variable they name, so a stray value
        // cannot decide them; each guard is undone at the end of its iteration.
        EnvGuard variable(c.setVariable ? c.setVariable : "VRZ_UNSET_DATA",
                          c.setVariable ? data.c_str() : nullptr);
        Asked.clear();
        Accepted = c.accepted;
        EXPECT_EQ(Init(c.argv0, c.game, c.dataVariable, c.dataOk), 1);
        ASSERT_NE(vrz_get_data_path(), nullptr);
        EXPECT_EQ(std::string(vrz_get_data_path()), c.expected);
        // Checks which folders were offered and in what order, e.g. the last case offers bin
        // first, sees it rejected, then offers "./".
        EXPECT_EQ(Asked, c.asked);
    }
}

TEST_F(VrzUtils, ADataFolderRejectedEverywhereIsTheOneReportedError) {
    EXPECT_STREQ(vrz_strerror(), "No error\n");
    Asked.clear();
    Accepted = "";
    // Removed so the test can see the library create the home folder again even when start-up
    // fails.
    std::filesystem::remove_all(home);
    EXPECT_EQ(Init("/no/such/program", "vrztest", "VRZ_UNSET_DATA", Judge), 0);
    EXPECT_EQ(vrz_geterror(), VRZ_ERROR_NO_DATA_FOLDER);
    EXPECT_STREQ(vrz_strerror(), "The data directory for the game could not be located\n");
    EXPECT_EQ(vrz_get_data_path(), nullptr);
    // A program path whose folder does not exist gives no PATH search either; only the working
    // folder is offered.
    EXPECT_EQ(Asked, std::vector<std::string>{"./"});
    // The home folder is set up all the same, for the user alone.
    struct stat s;
    ASSERT_EQ(stat(home.c_str(), &s), 0);
    // Only the owner's read, write and search bits may be set.
    EXPECT_EQ(s.st_mode & 0777, 0700u);
    EXPECT_STREQ(vrz_get_home_path(), home.c_str());
}

TEST_F(VrzUtils, SetUpTextsAndSettingsLiveUntilQuit) {
    EnvGuard keep("SDL_VIDEO_X11_DGAMOUSE", "1");
    EnvGuard fill("SDL_VIDEO_YUV_HWACCEL", nullptr);
    // Init runs while one SDL variable holds a caller's value and the other is unset.
    Init();
    EXPECT_STREQ(getenv("SDL_VIDEO_X11_DGAMOUSE"), "1"); // a caller's own choice stays
    EXPECT_STREQ(getenv("SDL_VIDEO_YUV_HWACCEL"), "0");
    std::string bug = vrz_get_bug_string();
    EXPECT_EQ(bug.rfind("This is a BUG, please report it to ", 0), 0u);
    EXPECT_EQ(bug.back(), '\n');
    EXPECT_STREQ(vrz_get_quote_string(), "Going down hard...");

    char game[] = "Tarvolk";
    vrz_set_game_string(game);
    game[0] = 'X'; // the library keeps its own copy
    EXPECT_STREQ(vrz_get_game_string(), "Tarvolk");
    vrz_set_version_string("1.0");
    vrz_set_arch_string("x86_64");
    int handle;
    vrz_set_gl_handle(&handle);
    vrz_set_sdlgl(1);

    vrz_quit();
    EXPECT_EQ(vrz_get_game_string(), nullptr);
    EXPECT_EQ(vrz_get_version_string(), nullptr);
    EXPECT_EQ(vrz_get_arch_string(), nullptr);
    EXPECT_EQ(vrz_get_bug_string(), nullptr);
    EXPECT_EQ(vrz_get_quote_string(), nullptr);
    EXPECT_EQ(vrz_get_data_path(), nullptr);
    EXPECT_EQ(vrz_get_home_path(), nullptr);
    // The GL handle and the SDL flag survive vrz_quit, so they are cleared by hand to keep later
    // tests unaffected.
    EXPECT_EQ(vrz_get_gl_handle(), &handle);
    EXPECT_EQ(vrz_get_sdlgl(), 1);
    vrz_set_gl_handle(nullptr);
    vrz_set_sdlgl(0);
}

namespace {

// The parts of a report: header line, message, request, stack.
void ExpectReport(const std::string &text, const std::string &message, const std::string &bug) {
    // A report starts with a line naming game, version and architecture, then the message and the
    // bug text, then an opening stack-dump brace.
    std::string head = "Tarvolk 1.0, built for x86_64\n" + message + bug + "Stack dump:\n{\n\t";
    EXPECT_EQ(text.rfind(head, 0), 0u) << text;
    // Guards substr on text shorter than the four-character tail.
    EXPECT_EQ(text.size() >= 4 ? text.substr(text.size() - 4) : text, "\n}\n\n") << text;
}

} // namespace

TEST_F(VrzUtils, BacktraceWritesTheReportToAFile) {
    vrz_set_game_string("Tarvolk");
    vrz_set_version_string("1.0");
    vrz_set_arch_string("x86_64");
    std::string path = scratch + "/report.txt";
    FILE *f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // "before\n" is seven characters, which is why the report is read from offset 7.
    fputs("before\n", f); // written out ahead of the report
    vrz_backtrace(f, "Custom message\n");
    fclose(f);
    std::string text = VrzReadFile(path);
    ASSERT_EQ(text.rfind("before\n", 0), 0u);
    ExpectReport(text.substr(7), "Custom message\n", vrz_get_bug_string());
}

TEST_F(VrzUtils, ACrashWritesItsReportAndEndsWithANonZeroStatus) {
    struct Case {
        int signal;
        const char *message;
    } cases[] = {
        {SIGSEGV, "Segmentation Fault: Going down hard...\n\n"},
        {SIGABRT, "SIGABRT caught: Going down hard...\n\n"},
        {SIGFPE, "SIGFPE caught: Going down hard...\n\n"},
        {SIGQUIT, "SIGQUIT caught: Going down hard...\n\n"},
    };
    std::string bug = vrz_get_bug_string();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        std::string errPath = scratch + "/stderr.txt";
        std::filesystem::remove(home + "/backtrace.txt");
        // Flushes buffered output first, so the child cannot write it a second time.
        fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, STDERR_FILENO);
            // Each child starts the library itself, so its crash handlers are installed in that
            // process.
            vrz_init(nullptr, "vrztest", homeName.c_str(), "VRZ_TEST_DATA", AcceptAll);
            vrz_set_game_string("Tarvolk");
            vrz_set_version_string("1.0");
            vrz_set_arch_string("x86_64");
            if (c.signal == SIGSEGV) {
                // A real fault on the unmapped first page (a null store would be
                // caught by the sanitizer before it faults).
                volatile uintptr_t firstPage = 16;
                *reinterpret_cast<volatile int *>(firstPage) = 1;
            } else if (c.signal == SIGABRT) {
                abort();
            } else {
                raise(c.signal);
            }
            // Reached only if the signal returns control; the status 0 then fails the exit check.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        // The handler has to end the process with an ordinary exit status, e.g. 128 + 11 = 139 for
        // SIGSEGV, not die from the signal.
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
        ExpectReport(VrzReadFile(errPath), c.message, bug);
        // The copy in the home folder carries no message; removing the file before each case keeps
        // an old report from passing the check.
        ExpectReport(VrzReadFile(home + "/backtrace.txt"), "", bug);
    }
}

TEST(VrzHome, WithoutPasswordEntryHomeComesFromHOMEElseTheWorkingFolder) {
    std::string dir = TestTmpDir();
    struct Case {
        const char *what;
        bool withHome;
        std::string expected;
    } cases[] = {
        {"HOME", true, dir + "/userhome/.vrz/vrzchild"},
        {"working folder", false, "./.vrz/vrzchild"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories(dir + "/userhome");
        std::string out = dir + "/child.txt";
        fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            // Exit codes 3 and 4 mark a failed chdir or a failed exec, set apart from the child
            // program's own statuses 1 and 2.
            if (chdir(dir.c_str()) != 0)
                _exit(3);
            if (c.withHome)
                setenv("HOME", (dir + "/userhome").c_str(), 1);
            else
                unsetenv("HOME");
            // A program of its own: no home folder looked up yet, no password entry.
            execl(VRZ_HOME_CHILD, "vrz_home_child", static_cast<char *>(nullptr));
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        const std::string said = VrzReadFile(out);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
        // The child prints the home folder, then the data folder, which is "." because it names no
        // data variable and no judge.
        EXPECT_EQ(said, c.expected + "\n.\n") << "the home folder, then the data folder";
        // A relative home is resolved against dir, where the child ran; e.g. "./.vrz/vrzchild"
        // becomes dir + "/./.vrz/vrzchild".
        std::string made = c.expected[0] == '.' ? dir + "/" + c.expected : c.expected;
        EXPECT_TRUE(VrzExists(made));
    }
    // The temporary folder is kept after a failure so it can be inspected.
    if (!HasFailure())
        std::filesystem::remove_all(dir);
}
