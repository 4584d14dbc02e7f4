// Whole files as bytes; the scratch folders (TestTmp.h) come with it.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "common/TestTmp.h"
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
