#include <string>
#include <sys/stat.h>

#include "LinuxTestSupport.h"
#include "common/TestTmp.h"

namespace {

class Screen : public AppFixture {};

void OpenHighRes() { QorvanGFX::SetScreenMode(1024, 768, 8, 1); }

// A pattern that uses every palette entry, over a palette with distinct colours.
void DrawPattern() {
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
    EXPECT_EQ(QorvanGFX::SystemPixelFormat, 5);
    char *title = nullptr, *icon = nullptr;
    SDL_WM_GetCaption(&title, &icon);
    EXPECT_STREQ(title, "Qorvan Application");

    DrawPattern();
    QorvanGFX::RedrawDisplay();
    ASSERT_EQ(SDL_LockSurface(s), 0);
    int wrong = 0;
    for (int y = 0; y < 768; y++) {
        const u16 *row = reinterpret_cast<const u16 *>(static_cast<u8 *>(s->pixels) + y * s->pitch);
        for (int x = 0; x < 1024; x++) {
            const PalEntry &c = QorvanGFX::PalTable[static_cast<u8>(x + 5 * y)];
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
    QorvanGFX::PageFlipping = 1;
    QorvanApp::SetGameHooks(OpenHighRes, nullptr, nullptr);
    ASSERT_TRUE(QorvanApp::Init());
    EXPECT_EQ(QorvanGFX::screen->flags & SDL_DOUBLEBUF, 0u);
    EXPECT_EQ(QorvanGFX::PageFlipping, 0);
}

TEST_F(Screen, ARequestLargerThanTheDesktopIsRefused) {
    QorvanApp::SetGameHooks(
        [] {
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
    EXPECT_EQ(QorvanApp::RefusedStartStatus, 1);
}

TEST_F(Screen, OpeningAWebAddressReturnsToTheWindow) {
    QorvanApp::SetGameHooks([] { QorvanGFX::SetScreenMode(320, 200, 8, 2); }, nullptr, nullptr);
    ASSERT_TRUE(QorvanApp::Init());
    EXPECT_EQ(QorvanGFX::DisplayMode, 2);
    EXPECT_TRUE(QorvanOS::OpenURL("http://example.invalid/"));
    EXPECT_EQ(QorvanGFX::DisplayMode, 1);
    EXPECT_NE(QorvanGFX::screen, nullptr);
    QorvanOS::SetWindowTitle("Tarvolk");
    char *title = nullptr, *icon = nullptr;
    SDL_WM_GetCaption(&title, &icon);
    EXPECT_STREQ(title, "Tarvolk");
    EXPECT_STREQ(icon, "");
}

TEST(OSEnvironment, PathRewriteAndFolders) {
    OSEnvironment os;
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
    QorvanOS::AppPath[0] = 0;
    char plain[16] = "data/x";
    os.ModifyPath(plain);
    EXPECT_STREQ(plain, "data/x");

    std::string dir = TestTmpDir() + "/made";
    EXPECT_TRUE(os.MakeDir(dir.c_str()));
    struct stat st;
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_FALSE(os.MakeDir(dir.c_str())); // already there
    EXPECT_TRUE(os.SystemOpenURL("http://example.invalid/"));
    EXPECT_EQ(OSEnvironment::ThreadStart(1), -1);
}
