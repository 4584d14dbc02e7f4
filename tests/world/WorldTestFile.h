// Small helpers of the world tests: whole files as bytes, and files written and read
// through the framework's file layer with absolute paths.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "common/TestFiles.h"
#include "framework/QorTypes.h"
#include "framework/QorvanFile.h"

inline std::vector<u8> WorldTestReadBytes(const std::string &path) { return TestReadBytes(path); }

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

// A definition table saved through its writer, as the bytes it wrote (the writer's result
// must be 1).
inline std::vector<u8> WorldTestSaved(const std::string &path, u32 (*save)(void *file)) {
    void *f = WorldTestOpen(path, QORFILE_WRITE);
    u32 written = save(f);
    QorvanFile::FileClose(f);
    return written == 1 ? WorldTestReadBytes(path) : std::vector<u8>();
}

// The given bytes fed to a definition loader through a file; the loader's result.
inline u32 WorldTestLoaded(const std::string &path, const std::vector<u8> &bytes, u32 (*load)(void *file)) {
    WorldTestWriteBytes(path, bytes);
    void *f = WorldTestOpen(path, QORFILE_READ);
    u32 result = load(f);
    QorvanFile::FileClose(f);
    return result;
}
