// A program of its own for the home folder test: a fresh process, in which no home folder has
// been looked up yet and the user has no password entry. It starts the porting library as the
// game "vrzchild" and prints the home and data folders it chose, one a line; its exit status
// is 0 when the library started and the home folder exists.
#include <pwd.h>
#include <sys/stat.h>

#include <cstdio>

#include "vrz/vrz_utils.h"

// No user has a password entry here, so the library must find the home elsewhere.
extern "C" struct passwd *getpwuid(uid_t) { return nullptr; }

int main() {
    if (vrz_init(nullptr, "vrzchild", nullptr, nullptr, nullptr) != 1) {
        fprintf(stderr, "vrz_init failed\n");
        return 1;
    }
    const char *home = vrz_get_home_path();
    const char *data = vrz_get_data_path();
    printf("%s\n%s\n", home ? home : "(none)", data ? data : "(none)");
    struct stat s;
    const int status = home && stat(home, &s) == 0 ? 0 : 2;
    vrz_quit();
    return status;
}
