// Shared set-up of the file-layer tests: the folder prefixes, the application path,
// the buffer size and the OS object are global, so each test starts from a known
// state, gets a scratch folder, and must leave no file open.
#pragma once
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/TestTmp.h"
#include "framework/QorvanFile.h"
#include "framework/QorvanOS.h"

// Counts the OS file calls and their sizes; forwards everything to the defaults.
class CountingOS : public OSGeneric {
  public:
    // Each call appends one entry: the byte count asked for, or the position for seeks, so a test
    // can compare the sizes the file layer asks the OS for.
    std::vector<u32> reads;
    std::vector<u32> writes;
    std::vector<u32> seeks;

    u32 SystemFileRead(void *file, void *buffer, u32 n) override {
        reads.push_back(n);
        return OSGeneric::SystemFileRead(file, buffer, n);
    }
    u32 SystemFileWrite(void *file, const void *data, u32 n) override {
        writes.push_back(n);
        return OSGeneric::SystemFileWrite(file, data, n);
    }
    void SystemFileSeek(void *file, u32 position) override {
        seeks.push_back(position);
        OSGeneric::SystemFileSeek(file, position);
    }
    // Empties all three logs so a test can count only the calls of the step after it.
    void Reset() {
        reads.clear();
        writes.clear();
        seeks.clear();
    }
};

class FileFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Every OS call of the test goes through the counting object; TearDown puts the saved
        // pointer back.
        savedOS = QorvanOS::OS;
        QorvanOS::OS = &os;
        // The three path globals are saved whole and then emptied, so no folder prefix from an
        // earlier test affects name resolution.
        strcpy(savedContent, QorvanFile::ContentPath);
        strcpy(savedStorage, QorvanFile::StoragePath);
        strcpy(savedApp, QorvanOS::AppPath);
        savedBuffer = QorvanFile::DefaultFileBuffer;
        QorvanFile::ContentPath[0] = 0;
        QorvanFile::StoragePath[0] = 0;
        QorvanOS::AppPath[0] = 0;
        QorvanFile::DefaultFileBuffer = 1024;
        // The open-file count is taken as a baseline, not assumed to be zero, so TearDown only
        // flags files opened during this test.
        openAtStart = QorvanFile::FileListUsed;
        dir = TestTmpDir();
    }
    void TearDown() override {
        EXPECT_EQ(QorvanFile::FileListUsed, openAtStart) << "a test left a file open";
        QorvanOS::OS = savedOS;
        strcpy(QorvanFile::ContentPath, savedContent);
        strcpy(QorvanFile::StoragePath, savedStorage);
        strcpy(QorvanOS::AppPath, savedApp);
        QorvanFile::DefaultFileBuffer = savedBuffer;
    }

    std::string Path(const char *name) const { return dir + "/" + name; }

    // The path is returned even when fopen fails; the failure is recorded as a test failure.
    std::string Write(const char *name, const std::string &bytes) const {
        std::string path = Path(name);
        FILE *f = fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        if (f) {
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        return path;
    }

    std::string Read(const std::string &path) const {
        std::string bytes;
        FILE *f = fopen(path.c_str(), "rb");
        // A marker string keeps a missing file apart from an empty one, which reads as "".
        if (!f)
            return "<missing>";
        char chunk[4096];
        size_t got;
        while ((got = fread(chunk, 1, sizeof(chunk), f)) > 0)
            bytes.append(chunk, got);
        fclose(f);
        return bytes;
    }

    CountingOS os;
    std::string dir;

  private:
    OSGeneric *savedOS = nullptr;
    char savedContent[QORFILE_PATH_SIZE];
    char savedStorage[QORFILE_PATH_SIZE];
    char savedApp[QORFILE_PATH_SIZE];
    s32 savedBuffer = 0;
    u32 openAtStart = 0;
};
