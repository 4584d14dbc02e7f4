// The install hook's display choice: config.xml, the command line and the desktop size give
// the resolution, the window or the full screen, the layout constants and the sounds' hearing
// range, and the choice is written back.
#include "GameFixture.h"

#include "common/TestFiles.h"

#include <sys/stat.h>

namespace {

// Test fixture that adds the path of config.xml under the fixture's home and a reader that returns
// a whole file as text.
class StartupTest : public GameFixture {
  protected:
    // Every case of the first two tests removes or rewrites this file before calling
    // QorvanAppInstall, then reads back what was written.
    std::string Config() const { return home + "/.vrz/tarvolk-demo/config.xml"; }
    // The file's bytes are copied one for one into the string, so the written XML can be searched
    // or compared exactly.
    static std::string ReadText(const std::string &path) {
        const std::vector<u8> bytes = TestReadBytes(path);
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(StartupTest, ConfigXmlTheCommandLineAndTheDesktopChooseTheScreen) {
    struct Case {
        const char *why;
        const char *config; // null: no file
        std::vector<std::string> options;
        s16 desktopWidth, desktopHeight;
        // Expected PreferHighMode and PreferFullscreen. high also fixes the layout checks: 1 gives
        // SCREEN_WIDTH 1024 and MAP_DISPLAY_WIDTH 20, 0 gives 800 and 15. full gives DisplayMode
        // 2, and 0 gives 1.
        u8 high, full;
        // The texts expected between '>' and '<' in the config.xml written back.
        const char *writtenMode, *writtenRes;
    } cases[] = {
        {"no file", nullptr, {}, 1280, 1024, 1, 1, "FullScreen", "HighRes"},
        {"low resolution in any case",
         "<ScreenRes>lowres</ScreenRes>",
         {},
         1280,
         1024,
         0,
         1,
         "FullScreen",
         "LowRes"},
        {"a window for anything but Fullscreen",
         "<ScreenMode>full</ScreenMode>",
         {},
         1280,
         1024,
         1,
         0,
         "Window",
         "HighRes"},
        {"Fullscreen in any case",
         "<screenmode>fullSCREEN</screenmode>",
         {},
         1280,
         1024,
         1,
         1,
         "FullScreen",
         "HighRes"},
        {"a desktop too low", nullptr, {}, 1024, 700, 0, 1, "FullScreen", "LowRes"},
        {"a desktop too narrow", nullptr, {}, 1023, 1024, 0, 1, "FullScreen", "LowRes"},
        {"a desktop of just the high resolution", nullptr, {}, 1024, 768, 1, 1, "FullScreen", "HighRes"},
        {"a desktop of unknown size", nullptr, {}, 0, 0, 0, 1, "FullScreen", "LowRes"},
        {"--lowres", nullptr, {"--LOWRES"}, 1280, 1024, 0, 1, "FullScreen", "LowRes"},
        {"-w", nullptr, {"-w"}, 1280, 1024, 1, 0, "Window", "HighRes"},
        {"-f wins over -w",
         "<ScreenMode>Window</ScreenMode>",
         {"-w", "-f"},
         1280,
         1024,
         1,
         1,
         "FullScreen",
         "HighRes"},
    };
    for (const Case &c : cases) {
        // The arguments are rebuilt for each case: the program name, "-s", then the case's
        // options.
        args = {"tarvolk", "-s"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        argv.clear();
        // argv holds pointers into the strings of args, so it is filled only after args is
        // complete.
        for (std::string &a : args)
            argv.push_back(&a[0]);
        QorvanOS::SetCommandLineArgs(s32(args.size()), argv.data());
        QorvanAppConfig();
        // Starts each case without a config.xml, so no file written by an earlier case decides the
        // screen.
        remove(Config().c_str());
        if (c.config) {
            FILE *f = fopen(Config().c_str(), "w");
            ASSERT_NE(f, nullptr);
            // Wraps the case's entries in the XML declaration and the QorvanXML root.
            fprintf(f, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<QorvanXML>\n%s\n</QorvanXML>\n",
                    c.config);
            fclose(f);
        }
        // The desktop size the install compares with the high resolution. In the cases, 1024x768
        // is just enough, while 1023 wide, 700 high or 0x0 give the low one.
        QorvanGFX::ScreenWidth = c.desktopWidth;
        QorvanGFX::ScreenHeight = c.desktopHeight;
        ASSERT_TRUE(QorvanAppInstall()) << c.why;
        EXPECT_EQ(PreferHighMode, c.high) << c.why;
        EXPECT_EQ(PreferFullscreen, c.full) << c.why;
        EXPECT_EQ(TarvolkPrefs.HighResolution, c.high) << c.why;
        // For example, "a desktop too low" expects high 0, so SCREEN_WIDTH 800 and
        // MAP_DISPLAY_WIDTH 15.
        EXPECT_EQ(SCREEN_WIDTH, c.high ? 1024 : 800) << c.why;
        EXPECT_EQ(MAP_DISPLAY_WIDTH, c.high ? 20 : 15) << c.why;
        EXPECT_EQ(QorvanGFX::RenderWidth, SCREEN_WIDTH) << c.why;
        EXPECT_EQ(QorvanGFX::DisplayMode, c.full ? 2 : 1) << c.why;
        const std::string xml = ReadText(Config());
        EXPECT_NE(xml.find(std::string(">") + c.writtenMode + "<"), std::string::npos) << c.why << "\n"
                                                                                       << xml;
        EXPECT_NE(xml.find(std::string(">") + c.writtenRes + "<"), std::string::npos) << c.why << "\n" << xml;
        // Sounds carry as far as the larger view shows.
        ASSERT_TRUE(MAIN_InitGlobalObjects()) << c.why;
        ASSERT_NE(lpSOUND_POOL, nullptr);
        // The hearing range follows the resolution: 60 in the high layout, 40 in the low.
        EXPECT_EQ(lpSOUND_POOL->HearingRange, c.high ? 60 : 40) << c.why;
    }
    // Sets the layout with 1, the value high takes in the cases, after whatever the last case
    // chose.
    X_LAYOUT_SetResolution(1);
}

// A hand-edited or damaged config.xml keeps its good entries across a start-up: the damaged
// one is left out, the others choose the screen and are written back.
TEST_F(StartupTest, ADamagedEntryOfConfigXmlCostsNoOtherPreference) {
    // tooLong is 256 characters, the length both the key and the value cases use.
    const std::string pattern(27, '1'), tooLong(256, 'x');
    // These entries alone choose a window and the low resolution, although the 1280x1024 desktop
    // set below would allow the high one.
    const std::string good = "\t<ScreenMode>Window</ScreenMode>\n\t<ScreenRes>LowRes</ScreenRes>\n";
    // kept follows the damaged entry in the first two cases and precedes it in the last two.
    // Either way it must be written back.
    const std::string kept = "\t<StoreTestPattern>" + pattern + "</StoreTestPattern>\n";
    struct Case {
        const char *why;
        std::string entries;
    } cases[] = {
        {"a value of 256 characters", good + "\t<Name>" + tooLong + "</Name>\n" + kept},
        {"a key of 256 characters", good + "\t<" + tooLong + ">x</" + tooLong + ">\n" + kept},
        {"a cut short value", good + kept + "\t<Name>abc"},
        {"a stray '<' at the end", good + kept + "<"},
    };
    for (const Case &c : cases) {
        QorvanAppConfig();
        FILE *f = fopen(Config().c_str(), "w");
        ASSERT_NE(f, nullptr);
        // No closing root tag is written, so each file ends with the case's entries.
        fprintf(f, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<QorvanXML>\n%s", c.entries.c_str());
        fclose(f);
        QorvanGFX::ScreenWidth = 1280;
        QorvanGFX::ScreenHeight = 1024;
        // Whatever the install prints to stderr about the damaged entry is captured and dropped.
        testing::internal::CaptureStderr();
        ASSERT_TRUE(QorvanAppInstall()) << c.why;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(PreferFullscreen, 0) << c.why;
        EXPECT_EQ(PreferHighMode, 0) << c.why;
        // The file written back holds exactly the good entries and kept, with the damaged one gone
        // and the root closed.
        EXPECT_EQ(ReadText(Config()), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<QorvanXML>\n" + good +
                                          kept + "</QorvanXML>\n")
            << c.why;
    }
    X_LAYOUT_SetResolution(1);
}

TEST_F(StartupTest, AHomeFolderDeeperThan256CharactersKeepsTheSettings) {
    // home plus two 150-character folders and their slashes makes a path of more than 300
    // characters.
    const std::string deep = home + "/" + std::string(150, 'a') + "/" + std::string(150, 'b');
    // Each level is created separately, because mkdir makes no missing parents.
    ASSERT_EQ(mkdir((home + "/" + std::string(150, 'a')).c_str(), 0700), 0);
    ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    // Points HOME at the deep folder, and the storage path below is expected to follow it.
    setenv("HOME", deep.c_str(), 1);
    QorvanAppConfig();
    EXPECT_STREQ(QorvanFile::GetStoragePath(), (deep + "/.vrz/tarvolk-demo/").c_str());
    ASSERT_TRUE(QorvanAppInstall());
    EXPECT_FALSE(ReadText(deep + "/.vrz/tarvolk-demo/config.xml").empty());
    // Sets HOME back to the fixture's home, so later tests use the usual storage path.
    setenv("HOME", home.c_str(), 1);
}

} // namespace
