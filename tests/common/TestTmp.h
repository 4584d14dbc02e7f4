// A fresh scratch folder for one test, below the build's test folder.
#pragma once
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

inline std::string TestTmpDir() {
    const char *base = getenv("TARVOLK_TEST_TMP");
    std::string root = base ? base : "/tmp";
    const testing::TestInfo *info = testing::UnitTest::GetInstance()->current_test_info();
    std::string dir = root + "/" +
                      (info ? std::string(info->test_suite_name()) + "." + info->name() : "tmp") + "." +
                      std::to_string(getpid());
    std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
    if (system(cmd.c_str()) != 0)
        ADD_FAILURE() << "cannot create " << dir;
    return dir;
}
