// Small helpers of the world tests: whole files as bytes, and files written and read
// through the framework's file layer with absolute paths.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "framework/QorTypes.h"
#include "framework/QorvanFile.h"

inline std::vector<u8> WorldTestReadBytes(const std::string &path) {
    std::vector<u8> bytes;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    int c;
    while ((c = fgetc(f)) != EOF)
        bytes.push_back(static_cast<u8>(c));
    fclose(f);
    return bytes;
}

inline void WorldTestWriteBytes(const std::string &path, const std::vector<u8> &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return;
    if (!bytes.empty())
        fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// Opens with the framework (the content prefix is empty in the tests, so an absolute
// path stays as it is).
inline void *WorldTestOpen(const std::string &path, u8 flags) {
    return QorvanFile::FileOpen(path.c_str(), flags);
}
