// Small file helpers for the base-library tests: raw bytes in and out of scratch files,
// and a little-endian byte builder for hand-made (and hostile) fixtures.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/TestFiles.h"
#include "framework/QorvanFile.h"

inline void WriteBytes(const std::string &path, const std::vector<u8> &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty()) {
        ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    fclose(f);
}

inline std::vector<u8> ReadBytes(const std::string &path) { return TestReadBytes(path); }

struct Bytes {
    std::vector<u8> v;
    Bytes &u8_(u32 x) {
        v.push_back((u8)x);
        return *this;
    }
    Bytes &u16_(u32 x) { return u8_(x).u8_(x >> 8); }
    Bytes &u32_(u32 x) { return u16_(x & 0xFFFF).u16_(x >> 16); }
    Bytes &raw(const std::vector<u8> &b) {
        v.insert(v.end(), b.begin(), b.end());
        return *this;
    }
    Bytes &str(const char *s) {
        do
            v.push_back((u8)*s);
        while (*s++);
        return *this;
    }
    // A sprite record of the given size whose pixels count 1, 2, 3...
    Bytes &sprite(u16 w, u16 h, s32 hx = 0, s32 hy = 0) {
        u16_(w).u16_(h).u32_((u32)hx).u32_((u32)hy);
        for (u32 i = 0; i < (u32)w * h; i++)
            u8_(1 + i % 255);
        return *this;
    }
};

// Opens a scratch file through the framework's file layer (absolute path, no prefix).
struct OpenFile {
    void *handle;
    OpenFile(const std::string &path, u8 flags) : handle(QorvanFile::FileOpen(path.c_str(), flags)) {}
    ~OpenFile() {
        if (handle)
            QorvanFile::FileClose(handle);
    }
    void Close() {
        if (handle)
            QorvanFile::FileClose(handle);
        handle = nullptr;
    }
};
