/*
 * Checks the ini layer against the data and home folders that VrzFolders sets up. A file installed
 * in the data folder is opened, read, changed and saved, and the save lands in the home folder
 * while the installed file stays as it was. Later opens of the same name read the home copy. Long
 * values, a missing file and a save whose folder cannot be made are covered as well.
 */
#include <string>

#include "VrzFolders.h"
#include "vrz/vrz_ini.h"

namespace {

class VrzIni : public VrzFolders {};

// Turns an absent value (a null pointer) into the text "(missing)", so each lookup compares as a
// string and a failed one shows up plainly in the message.
std::string Get(vrz_ini_file *ini, const char *section, const char *key) {
    const char *value = vrz_ini_get(ini, section, key);
    return value ? value : "(missing)";
}

} // namespace

TEST_F(VrzIni, AnInstalledFileReadsChangesAndSavesIntoHome) {
    // The text exercises the parser. The line before any section, the comment, the line without
    // '=' and the unclosed "[Broken" header are dropped. That leaves width=800 in Video, where it
    // overrides 1024. The CRLF endings never reach a value.
    const std::string installed = "early=ignored\r\n"
                                  "# comment\r\n"
                                  "[Video]\r\n"
                                  "  width=1024\r\n"
                                  "mode = full\r\n"
                                  "no equals sign\r\n"
                                  "[Broken\r\n"
                                  "width=800\r\n"
                                  "\r\n"
                                  "[Sound]\r\n"
                                  "volume=80\r\n"
                                  "[Video]\r\n"
                                  "depth=16\r\n";
    VrzWriteFile(data + "/settings/game.ini", installed);
    // Backslashes and capitals in the name still reach data/settings/game.ini, as the assert below
    // shows.
    vrz_ini_file *ini = vrz_ini_open("Settings\\Game.ini");
    ASSERT_NE(ini, nullptr);
    struct Case {
        const char *section, *key, *value;
    } cases[] = {
        {"Video", "width", "800"},   // the last value of a key, across a broken section line
        {"Video", "mode ", " full"}, // blanks around '=' belong to key and value
        {"Video", "mode", "(missing)"},
        {"Video", "depth", "16"}, // a section seen twice collects in the first
        {"Sound", "volume", "80"},
        {"Sound", "width", "(missing)"}, // only in another section
        {"video", "width", "(missing)"}, // names compare with case
        {"Nowhere", "early", "(missing)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Get(ini, c.section, c.key), c.value) << c.section << "/" << c.key;

    EXPECT_EQ(vrz_ini_set(ini, "Sound", "volume", "60"), 1);
    EXPECT_EQ(vrz_ini_set(ini, "Video", "gamma", "2"), 1);
    EXPECT_EQ(vrz_ini_set(ini, "Net", "port", "5555"), 1);
    EXPECT_EQ(vrz_ini_save(ini), 1);
    EXPECT_EQ(vrz_ini_close(ini), 1);

    // The saved text shows how the file is written: LF endings and a blank line between sections.
    // The twice-seen Video is merged into one section, a new key follows the section's old ones, a
    // new section goes at the end, and dropped lines are gone.
    EXPECT_EQ(VrzReadFile(home + "/settings/game.ini"), "[Video]\nwidth=800\nmode = full\ndepth=16\ngamma=2\n"
                                                        "\n[Sound]\nvolume=60\n"
                                                        "\n[Net]\nport=5555\n");
    EXPECT_EQ(VrzReadFile(data + "/settings/game.ini"), installed);
    EXPECT_FALSE(VrzExists(home + "/settings/game.ini.tmp"));

    // With a copy now in home, the same name opens that copy instead of the installed file, which
    // has no Net section.
    ini = vrz_ini_open("settings/game.ini"); // now the player's own copy
    EXPECT_EQ(Get(ini, "Net", "port"), "5555");
    EXPECT_EQ(Get(ini, "Sound", "volume"), "60");
    vrz_ini_close(ini);
}

TEST_F(VrzIni, LongValuesAreKeptWhole) {
    std::string fromFile(5000, 'f');
    std::string fromCaller(20000, 'c');
    VrzWriteFile(data + "/long.ini", "[Long]\nfile=" + fromFile + "\n");
    vrz_ini_file *ini = vrz_ini_open("long.ini");
    EXPECT_EQ(Get(ini, "Long", "file"), fromFile);
    vrz_ini_set(ini, "Long", "caller", fromCaller.c_str());
    EXPECT_EQ(Get(ini, "Long", "caller"), fromCaller);
    ASSERT_EQ(vrz_ini_save(ini), 1);
    vrz_ini_close(ini);
    ini = vrz_ini_open("long.ini");
    EXPECT_EQ(Get(ini, "Long", "file"), fromFile);
    EXPECT_EQ(Get(ini, "Long", "caller"), fromCaller);
    vrz_ini_close(ini);
}

TEST_F(VrzIni, AMissingFileGivesAnEmptyHandleAndAFailedSaveSaysSo) {
    vrz_ini_file *ini = vrz_ini_open("fresh.ini");
    ASSERT_NE(ini, nullptr);
    EXPECT_EQ(ini->sections, nullptr);
    EXPECT_EQ(Get(ini, "Any", "key"), "(missing)");
    vrz_ini_set(ini, "Any", "key", "value");
    EXPECT_EQ(vrz_ini_save(ini), 1);
    EXPECT_EQ(VrzReadFile(home + "/fresh.ini"), "[Any]\nkey=value\n");
    vrz_ini_close(ini);

    // A folder that cannot be made (a file stands in its place): nothing written.
    VrzWriteFile(home + "/blocked", "a file");
    ini = vrz_ini_open("blocked/settings.ini");
    vrz_ini_set(ini, "Any", "key", "value");
    EXPECT_EQ(vrz_ini_save(ini), 0);
    vrz_ini_close(ini);
}
