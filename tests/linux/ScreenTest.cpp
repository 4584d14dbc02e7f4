/*
 * Checks the SDL video path of the Linux back-end under the dummy driver. It covers opening the
 * 1024x768 surface and converting the 8-bit chunky buffer through the palette to 16-bit pixels,
 * deciding when page flipping is used, refusing a mode larger than the set screen size, and
 * returning from a web address to the window. It also covers retrying an X display that refuses
 * connections by replacing the video-open function pointer with a scripted one, and the OS
 * environment's path rewriting, folder making and URL opening.
 */
#include <algorithm>
#include <string>
#include <sys/stat.h>

#include "LinuxTestSupport.h"
#include "common/TestTmp.h"

namespace {

class Screen : public AppFixture {};

// Used as a config hook: asks for a 1024x768 8-bit screen in display mode 1.
void OpenHighRes() { QorvanGFX::SetScreenMode(1024, 768, 8, 1); }

// A pattern that uses every palette entry, over a palette with distinct colours.
void DrawPattern() {
    // Entry i gets red i, green 3i mod 256 and blue 255-i; for example, entry 100 is (100, 44,
    // 155).
    for (int i = 0; i < 256; i++)
        QorvanGFX::SetPaletteEntry(static_cast<u8>(i), i, (i * 3) & 255, 255 - i);
    QorvanGFX::ShowPalette(false);
    u8 *p = QorvanGFX::ChunkyAddress(0);
    for (u32 y = 0; y < 768; y++)
        for (u32 x = 0; x < 1024; x++)
            p[y * 1024 + x] = static_cast<u8>(x + 5 * y);
}

} // namespace

TEST_F(Screen, OpensTheHighResolutionSurfaceAndConvertsThroughThePalette) {
    QorvanApp::SetGameHooks(OpenHighRes, nullptr, nullptr);
    ASSERT_TRUE(QorvanApp::Init());
    SDL_Surface *s = QorvanGFX::screen;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 1024);
    EXPECT_EQ(s->h, 768);
    EXPECT_EQ(s->format->BitsPerPixel, 16);
    // The 16-bit surface format the back-end reports after opening this mode.
    EXPECT_EQ(QorvanGFX::SystemPixelFormat, 5);
    char *title = nullptr, *icon = nullptr;
    SDL_WM_GetCaption(&title, &icon);
    EXPECT_STREQ(title, "Qorvan Application");

    DrawPattern();
    QorvanGFX::RedrawDisplay();
    ASSERT_EQ(SDL_LockSurface(s), 0);
    int wrong = 0;
    for (int y = 0; y < 768; y++) {
        // Rows are found by the surface's pitch, not by 1024 * 2, since SDL may pad each row.
        const u16 *row = reinterpret_cast<const u16 *>(static_cast<u8 *>(s->pixels) + y * s->pitch);
        for (int x = 0; x < 1024; x++) {
            const PalEntry &c = QorvanGFX::PalTable[static_cast<u8>(x + 5 * y)];
            // Each screen pixel must equal the 565 packing of the palette colour its chunky index
            // names; any mismatch is counted.
            wrong += row[x] != QorvanGFX::MakePixel565(c.red, c.green, c.blue);
        }
    }
    SDL_UnlockSurface(s);
    EXPECT_EQ(wrong, 0);
}

// Only a surface that SDL keeps double-buffered flips pages, and gets whole frames; the
// dummy driver's surface, like a window's, has one buffer.
TEST_F(Screen, OnlyADoubleBufferedSurfaceFlipsPages) {
    const struct {
        Uint32 flags;
        bool flips;
    } cases[] = {
        {SDL_SWSURFACE, false},
        {SDL_HWSURFACE, false},
        {SDL_HWSURFACE | SDL_FULLSCREEN, false},
        {SDL_HWSURFACE | SDL_DOUBLEBUF, true},
        {SDL_HWSURFACE | SDL_DOUBLEBUF | SDL_FULLSCREEN, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LinuxFlipsPages(c.flags), c.flips) << std::hex << c.flags;
    // Page flipping is asked for, but the dummy surface has no double buffer, so opening the
    // screen clears the request back to 0.
    QorvanGFX::PageFlipping = 1;
    QorvanApp::SetGameHooks(OpenHighRes, nullptr, nullptr);
    ASSERT_TRUE(QorvanApp::Init());
    EXPECT_EQ(QorvanGFX::screen->flags & SDL_DOUBLEBUF, 0u);
    EXPECT_EQ(QorvanGFX::PageFlipping, 0);
}

TEST_F(Screen, ARequestLargerThanTheDesktopIsRefused) {
    QorvanApp::SetGameHooks(
        [] {
            // The screen size set before the mode request acts as the maximum, so asking for
            // 1024x768 against 800x600 fails with the message checked below.
            QorvanGFX::ScreenWidth = 800;
            QorvanGFX::ScreenHeight = 600;
            OpenHighRes();
        },
        nullptr, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(QorvanApp::Init());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Problem: Requested Screen size 1024x768 too large (Max size 800x600)\n\n");
    EXPECT_EQ(QorvanApp::QorvanActive, 0);
    // The refused start leaves the status the program ends with at 1.
    EXPECT_EQ(QorvanApp::RefusedStartStatus, 1);
}

TEST_F(Screen, OpeningAWebAddressReturnsToTheWindow) {
    QorvanApp::SetGameHooks([] { QorvanGFX::SetScreenMode(320, 200, 8, 2); }, nullptr, nullptr);
    ASSERT_TRUE(QorvanApp::Init());
    EXPECT_EQ(QorvanGFX::DisplayMode, 2);
    // Opening the address moves display mode 2 back to mode 1 while keeping a screen open.
    EXPECT_TRUE(QorvanOS::OpenURL("http://example.invalid/"));
    EXPECT_EQ(QorvanGFX::DisplayMode, 1);
    EXPECT_NE(QorvanGFX::screen, nullptr);
    QorvanOS::SetWindowTitle("Tarvolk");
    char *title = nullptr, *icon = nullptr;
    SDL_WM_GetCaption(&title, &icon);
    EXPECT_STREQ(title, "Tarvolk");
    // Setting the window title leaves the icon caption empty.
    EXPECT_STREQ(icon, "");
}

namespace {

// SDL's video as an X server opens it that refuses the first `refusals` connections (as SDL
// reports it) and then lets the game in on the dummy driver.
u32 Refusals = 0, Opens = 0;
// Stands in for the back-end's video open. Each call counts in `Opens`, and the first `Refusals`
// calls fail with SDL's X11 error. After those, it switches to the dummy driver and opens for
// real, so a start that gets through goes on to its screen.
int RefusingOpen() {
    if (Opens++ < Refusals) {
        SDL_SetError("Couldn't open X11 display");
        return -1;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    return SDL_InitSubSystem(SDL_INIT_VIDEO);
}

} // namespace

// An X display that refuses a connection now and then is tried again, 200 ms apart through the
// OS layer's pause, up to five times; the start goes on once it opens. Given up, the start is
// refused with one line that names SDL's reason. A driver other than X, and no display at all,
// are not waited for.
TEST_F(Screen, ARefusedXDisplayIsTriedAgainWithinASecond) {
    // Larger than any number of tries, so a case with this many refusals never opens.
    const u32 ALWAYS = 1000;
    struct Case {
        const char *driver;  // SDL_VIDEODRIVER, null: not set
        const char *display; // DISPLAY, null: not set
        u32 refusals;
        bool opens;
        u32 tries;
        const char *said; // in the one line on stderr; null: nothing said
    } cases[] = {
        {nullptr, ":97", 0, true, 1, nullptr},
        {nullptr, ":97", 2, true, 3, nullptr},
        {nullptr, ":97", 4, true, 5, nullptr},
        {"x11", ":97", 3, true, 4, nullptr},
        {nullptr, ":97", ALWAYS, false, 5,
         "No video: the X display \":97\" cannot be opened (SDL: Couldn't open X11 display); the game needs "
         "an "
         "X display"},
        {"x11", ":97", ALWAYS, false, 5,
         "No video: SDL's video driver \"x11\" does not open (Couldn't open X11 display)"},
        {nullptr, nullptr, ALWAYS, false, 1, "No video: no X display is set"},
        {"fbcon", ":97", ALWAYS, false, 1,
         "No video: SDL's video driver \"fbcon\" does not open (Couldn't open X11 display)"},
    };
    // DISPLAY is saved so it can be put back after the cases change it.
    const char *display = getenv("DISPLAY");
    const std::string savedDisplay = display ? display : "";
    int (*const realOpen)() = LinuxOpenVideoSubSystem;
    // The back-end opens video through this function pointer, which lets the scripted opener
    // replace it; it is put back after the loop.
    LinuxOpenVideoSubSystem = RefusingOpen;
    for (const Case &c : cases) {
        const std::string what = std::string(c.driver ? c.driver : "X") + " on " +
                                 (c.display ? c.display : "no display") + ", refused " +
                                 std::to_string(c.refusals);
        if (c.driver)
            setenv("SDL_VIDEODRIVER", c.driver, 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        if (c.display)
            setenv("DISPLAY", c.display, 1);
        else
            unsetenv("DISPLAY");
        Refusals = c.refusals;
        Opens = 0;
        clock.pauses.clear();
        QorvanApp::SetGameHooks(OpenHighRes, nullptr, nullptr);
        testing::internal::CaptureStderr();
        const bool started = QorvanApp::Init();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(started, c.opens) << what;
        EXPECT_EQ(Opens, c.tries) << what;
        // Each retry pauses 200 ms through the driven clock, so n tries leave n-1 pauses; for
        // example, 2 refusals give 3 tries and two 200 ms pauses.
        EXPECT_EQ(clock.pauses, std::vector<u32>(c.tries - 1, 200)) << what;
        if (c.opens) {
            EXPECT_NE(QorvanGFX::screen, nullptr) << what << ": the start goes on to its screen";
            EXPECT_EQ(err, "") << what;
        } else {
            // A `rfind` at position 0 tests that stderr starts with the expected text.
            EXPECT_EQ(err.rfind(c.said, 0), 0u) << what << ": " << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_EQ(QorvanApp::RefusedStartStatus, 1) << "what the program then ends with";
        }
        // Runs the fixture's tear-down and set-up between cases so that each one starts from a
        // clean application and SDL state.
        TearDown();
        SetUp();
    }
    LinuxOpenVideoSubSystem = realOpen;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (display)
        setenv("DISPLAY", savedDisplay.c_str(), 1);
}

TEST(OSEnvironment, PathRewriteAndFolders) {
    OSEnvironment os;
    // Relative paths are prefixed with `AppPath`, while paths starting with "./" or "/" stay as
    // they are; an empty path becomes `AppPath` itself.
    strcpy(QorvanOS::AppPath, "/opt/game/");
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"data/x.dat", "/opt/game/data/x.dat"}, {"./data", "./data"}, {"/abs", "/abs"}, {"", "/opt/game/"}};
    for (const Case &c : cases) {
        char path[64];
        strcpy(path, c.in);
        os.ModifyPath(path);
        EXPECT_STREQ(path, c.out) << c.in;
    }
    // With no `AppPath` set, a relative path is left unchanged.
    QorvanOS::AppPath[0] = 0;
    char plain[16] = "data/x";
    os.ModifyPath(plain);
    EXPECT_STREQ(plain, "data/x");

    std::string dir = TestTmpDir() + "/made";
    EXPECT_TRUE(os.MakeDir(dir.c_str()));
    struct stat st;
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    // The new folder gets mode 0700, and making it again fails because it already exists.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_FALSE(os.MakeDir(dir.c_str())); // already there
    EXPECT_TRUE(os.SystemOpenURL("http://example.invalid/"));
    // Starting a thread with argument 1 gives -1.
    EXPECT_EQ(OSEnvironment::ThreadStart(1), -1);
}
