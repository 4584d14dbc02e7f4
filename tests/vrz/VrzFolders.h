// Scratch folders for the porting library's tests. A stand-in of the password
// database (VrzFolders.cpp) gives the effective user a scratch home folder, so
// vrz_init creates ~/.vrz/<name> below it; each test gets its own name there and
// its own data folder, both set through vrz_init.
#pragma once
#include <csignal>
#include <string>

#include <gtest/gtest.h>

// The stand-in password entry's home folder: a scratch folder of this test program.
std::string VrzPasswordHome();

std::string VrzReadFile(const std::string &path);
// Writes a file, creating its folders.
void VrzWriteFile(const std::string &path, const std::string &text);
bool VrzExists(const std::string &path);

class VrzFolders : public ::testing::Test {
  protected:
    std::string scratch; // this test's own scratch folder
    std::string data;    // the data folder: scratch/data
    std::string home;    // the home folder vrz_init made for this test
    std::string homeName;

    void SetUp() override;
    void TearDown() override;

    // vrz_init with this test's home name; the data folder comes from the variable
    // VRZ_TEST_DATA unless the arguments say otherwise.
    int Init(const char *argv0 = nullptr, const char *game = "vrztest",
             const char *dataVariable = "VRZ_TEST_DATA", int (*dataOk)(char *) = AcceptAll);
    static int AcceptAll(char *) { return 1; }

  private:
    struct sigaction saved[4];
};
