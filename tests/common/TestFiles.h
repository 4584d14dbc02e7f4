// Whole files as bytes, and a scratch folder shared by one test suite.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "framework/QorTypes.h"

inline std::vector<u8> TestReadBytes(const std::string &path) {
    std::vector<u8> bytes;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    u8 buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(f);
    return bytes;
}

// A fresh folder named after the suite, for data written once in SetUpTestSuite;
// empty when it cannot be made.
inline std::string TestSuiteTmpDir(const char *suite) {
    const char *base = getenv("TARVOLK_TEST_TMP");
    std::string dir = std::string(base ? base : "/tmp") + "/" + suite + "." + std::to_string(getpid());
    if (system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()) != 0)
        return std::string();
    return dir;
}
