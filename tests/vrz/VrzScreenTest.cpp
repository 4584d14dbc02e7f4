/*
 * Tests three helpers of the screen layer. vrz_read_screen_resolutions reads an xorg.conf-style
 * file: it follows the last ServerLayout to its Screen section, gathers that screen's Modes and,
 * when asked, adds standard modes. Its result is a heap list, which Take copies and frees. The
 * word matcher finds an item in a blank-separated list only when the item is whole, and vrz_usleep
 * must wait at least its time.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "VrzFolders.h"
#include "common/TestTmp.h"
#include "vrz/vrz_screen.h"

namespace {

// Copies a null-terminated list of heap strings into a vector, freeing each string and then the
// list. A null list gives an empty vector, so a missing result fails the comparison instead of
// crashing.
std::vector<std::string> Take(char **list) {
    std::vector<std::string> texts;
    for (size_t i = 0; list && list[i]; i++) {
        texts.push_back(list[i]);
        free(list[i]);
    }
    free(list);
    return texts;
}

// The list returned whenever no modes are found: no layout, a missing screen, a screen without
// modes, a missing file or a null path.
const std::vector<std::string> DefaultList = {"640x480", "800x600", "1024x768", "1280x1024", "1600x1200"};

// A first layout that names Screen0 in quotes. Cases that add a later layout show that only the
// last one counts.
const char *const StandardLayout = "Section \"ServerLayout\"\n"
                                   "    Identifier \"Layout0\"\n"
                                   "    Screen 0 \"Screen0\" 0 0\n"
                                   "    InputDevice \"Keyboard0\" \"CoreKeyboard\"\n"
                                   "EndSection\n";

} // namespace

TEST(VrzScreen, ModesComeFromTheScreenOfTheLastLayout) {
    struct Case {
        const char *what;
        std::string conf;
        // Nonzero asks for the standard modes no wider than the widest configured mode, merged
        // with the configured ones. With 800x500 as the widest mode this gives 640x480, 800x500
        // and 800x600. With 799x600 as the widest, the 800 standard is left out.
        int addStandard;
        std::vector<std::string> expected;
    } cases[] = {
        {"standard modes up to the widest",
         std::string(StandardLayout) + "Section \"Screen\"\n"
                                       "    Identifier \"Screen0\"\n"
                                       "    SubSection \"Display\"\n"
                                       "        Modes \"1280x1024\" \"1024x768\"\n"
                                       "    EndSubSection\n"
                                       "EndSection\n",
         1,
         {"640x480", "800x600", "1024x768", "1280x1024"}},
        {"only the configured modes",
         std::string(StandardLayout) + "Section \"Screen\"\n"
                                       "    Identifier \"Screen0\"\n"
                                       "    Modes \"1280x1024\" \"1024x768\"\n"
                                       "EndSection\n",
         0,
         {"1024x768", "1280x1024"}},
        {"modes of every Display joined, once each, sorted by width then height",
         std::string(StandardLayout) + "# the monitor\r\n"
                                       "Section \"Screen\"\r\n"
                                       "\tIdentifier \"Screen0\"\r\n"
                                       "\tSubSection \"Display\"\r\n"
                                       "\t\tDepth 16\r\n"
                                       "\t\tModes \"1600x1200\" \"1024x768\" \"800x600\"\r\n"
                                       "\tEndSubSection\r\n"
                                       "\tSubSection \"Display\"\r\n"
                                       "\t\tModes 1024x768 1600x900\r\n"
                                       "\tEndSubSection\r\n"
                                       "EndSection\r\n",
         0,
         {"800x600", "1024x768", "1600x900", "1600x1200"}},
        {"the last layout names a screen without quotes",
         std::string(StandardLayout) +
             "Section \"Screen\"\n Identifier \"Screen0\"\n Modes \"640x480\"\nEndSection\n"
             "Section \"ServerLayout\"\n Identifier \"Other\"\n Screen 1 Big 0 0\n"
             "EndSection\n"
             "Section \"Screen\"\n Identifier \"Big\"\n Modes \"1920x1080\"\nEndSection\n",
         0,
         {"1920x1080"}},
        // A widest mode of exactly a standard width takes that standard mode; a pixel less
        // stops before it.
        {"a widest mode of exactly 800",
         std::string(StandardLayout) +
             "Section \"Screen\"\n Identifier \"Screen0\"\n Modes \"800x500\"\nEndSection\n",
         1,
         {"640x480", "800x500", "800x600"}},
        {"a widest mode of 799",
         std::string(StandardLayout) +
             "Section \"Screen\"\n Identifier \"Screen0\"\n Modes \"799x600\"\nEndSection\n",
         1,
         {"640x480", "799x600"}},
        {"a widest mode of exactly 1600",
         std::string(StandardLayout) +
             "Section \"Screen\"\n Identifier \"Screen0\"\n Modes \"1600x900\"\nEndSection\n",
         1,
         {"640x480", "800x600", "1024x768", "1280x1024", "1600x900", "1600x1200"}},
        {"no layout", "Section \"Screen\"\n Identifier \"Screen0\"\n Modes \"1024x768\"\nEndSection\n", 1,
         DefaultList},
        {"the layout's screen is missing",
         std::string(StandardLayout) +
             "Section \"Screen\"\n Identifier \"Other\"\n Modes \"1024x768\"\nEndSection\n",
         1, DefaultList},
        {"the screen has no modes",
         std::string(StandardLayout) + "Section \"Screen\"\n Identifier \"Screen0\"\nEndSection\n", 1,
         DefaultList},
    };
    std::string dir = TestTmpDir();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rewrites the same file, so each read sees only its own case.
        std::string path = dir + "/xorg.conf";
        VrzWriteFile(path, c.conf);
        EXPECT_EQ(Take(vrz_read_screen_resolutions(path.c_str(), c.addStandard)), c.expected);
    }
    // A missing file falls back to the default list even when addStandard is 0, and so does a null
    // path.
    EXPECT_EQ(Take(vrz_read_screen_resolutions((dir + "/missing.conf").c_str(), 0)), DefaultList);
    EXPECT_EQ(Take(vrz_read_screen_resolutions(nullptr, 1)), DefaultList);
    // The folder is kept when a case failed, so its last file can be inspected.
    if (!HasFailure())
        std::filesystem::remove_all(dir);
}

TEST(VrzScreen, WordsMatchOnlyWholeItems) {
    struct Case {
        const char *list, *word;
        int expected;
    } cases[] = {
        {"GLX_ARB_a GLX_EXT_b GLX_SGI_c", "GLX_EXT_b", 1}, // between two blanks
        {"GLX_EXT_b", "GLX_EXT_b", 1},                     // the whole list
        {"GLX_ARB_a GLX_EXT_b", "GLX_EXT_b", 1},           // at the end
        {"GLX_EXT_bc GLX_ARB_a", "GLX_EXT_b", 0},          // only the start of a longer item
        {"GLX_EXT_bGLX_EXT_b GLX_ARB_a", "GLX_EXT_b", 0},  // only inside a doubled item
        {"xab ab", "ab", 1},                               // a later occurrence counts
        {"a b", "", 0},
        {"", "a", 0},
    };
    // The matcher returns 1 only when the word stands as a whole item, bounded by blanks or the
    // ends of the list. An empty word or an empty list gives 0.
    for (const Case &c : cases)
        EXPECT_EQ(vrz_match_string_in_whitespace_list(c.list, c.word), c.expected)
            << "'" << c.word << "' in '" << c.list << "'";
}

TEST(VrzScreen, UsleepWaitsAtLeastItsTime) {
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(vrz_usleep(100), 0);
    // Only the lower bound is checked: the steady clock never goes backwards, and a longer wait is
    // allowed.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::microseconds(100));
}
