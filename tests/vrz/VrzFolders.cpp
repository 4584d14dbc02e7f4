#include "VrzFolders.h"

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <unistd.h>

#include "common/TestTmp.h"
#include "vrz/vrz_utils.h"

// VRZ_TEST_PASSWD_HOME set: the effective user's password entry has that home
// folder, or (set but empty) there is no entry. Unset: the real database answers.
// A child test program started by a test inherits the choice.
extern "C" struct passwd *getpwuid(uid_t uid) {
    const char *home = getenv("VRZ_TEST_PASSWD_HOME");
    if (!home) {
        using Lookup = struct passwd *(*)(uid_t);
        static Lookup real = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getpwuid"));
        return real ? real(uid) : nullptr;
    }
    if (!*home)
        return nullptr;
    static std::string folder;
    static char name[] = "player";
    static struct passwd entry;
    folder = home;
    entry = {};
    entry.pw_name = name;
    entry.pw_uid = uid;
    entry.pw_dir = folder.data();
    return &entry;
}

namespace {
class PasswordHome : public ::testing::Environment {
  public:
    void SetUp() override {
        if (getenv("VRZ_TEST_PASSWD_HOME"))
            return;
        folder = TestTmp::Make("vrz_home", "tmp");
        // Without it the tests would work in the real home folder: a fatal failure here
        // runs none of them.
        if (folder.empty())
            FAIL() << "cannot create the password entry's home folder";
        setenv("VRZ_TEST_PASSWD_HOME", folder.c_str(), 1);
    }
    void TearDown() override {
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }
    std::string folder;
};
::testing::Environment *const passwordHome = ::testing::AddGlobalTestEnvironment(new PasswordHome);
} // namespace

std::string VrzPasswordHome() {
    const char *home = getenv("VRZ_TEST_PASSWD_HOME");
    return home ? home : "";
}

std::string VrzReadFile(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void VrzWriteFile(const std::string &path, const std::string &text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

bool VrzExists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

namespace {
const int CrashSignals[4] = {SIGFPE, SIGQUIT, SIGABRT, SIGSEGV};
}

void VrzFolders::SetUp() {
    // vrz_init takes over the crash signals; the sanitizers get them back after.
    for (int i = 0; i < 4; i++)
        sigaction(CrashSignals[i], nullptr, &saved[i]);
    scratch = TestTmpDir();
    data = scratch + "/data";
    std::filesystem::create_directories(data);
    const testing::TestInfo *info = testing::UnitTest::GetInstance()->current_test_info();
    homeName = std::string(info->test_suite_name()) + "." + info->name();
    home = VrzPasswordHome() + "/.vrz/" + homeName;
    std::filesystem::remove_all(home);
    setenv("VRZ_TEST_DATA", data.c_str(), 1);
    ASSERT_EQ(Init(), 1);
    ASSERT_STREQ(vrz_get_home_path(), home.c_str());
    ASSERT_STREQ(vrz_get_data_path(), data.c_str());
}

int VrzFolders::Init(const char *argv0, const char *game, const char *dataVariable, int (*dataOk)(char *)) {
    int result = vrz_init(argv0, game, homeName.c_str(), dataVariable, dataOk);
    for (int i = 0; i < 4; i++)
        sigaction(CrashSignals[i], &saved[i], nullptr);
    return result;
}

void VrzFolders::TearDown() {
    vrz_quit();
    unsetenv("VRZ_TEST_DATA");
    std::filesystem::remove_all(home);
    std::filesystem::remove_all(scratch);
}
