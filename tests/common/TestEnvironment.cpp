// Linked into every test program: the environment every test runs in (no screen,
// no sound device, strict sanitizers), whether started by ctest or by hand.
#include <cstdlib>

#include "common/TestTmp.h"

#ifndef TARVOLK_TEST_TMP_DIR
#define TARVOLK_TEST_TMP_DIR "/tmp"
#endif
#ifndef TARVOLK_LSAN_SUPPRESSIONS
#define TARVOLK_LSAN_SUPPRESSIONS ""
#endif

extern "C" {
__attribute__((visibility("default"), used)) const char *__asan_default_options() {
    return "detect_leaks=1:strict_string_checks=1:check_initialization_order=1";
}
__attribute__((visibility("default"), used)) const char *__lsan_default_options() {
    return "print_suppressions=0:suppressions=" TARVOLK_LSAN_SUPPRESSIONS;
}
__attribute__((visibility("default"), used)) const char *__ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}
}

namespace {
struct TestEnvironment {
    TestEnvironment() {
        // A caller's own choice (e.g. SDL_VIDEODRIVER=x11 for a test under Xvfb) wins.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("TARVOLK_TEST_TMP", TARVOLK_TEST_TMP_DIR, 0);
        // A test leaves no scratch folder behind, nor does a test program that was killed.
        TestTmp::RemoveLeftovers(getenv("TARVOLK_TEST_TMP"));
        testing::UnitTest::GetInstance()->listeners().Append(new TestTmp::Cleaner);
    }
};
const TestEnvironment environment;
} // namespace
