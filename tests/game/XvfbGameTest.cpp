// Mission 0 from the main screen's first button, its sound, and Quit, under an X server of the
// test's own.
#include "XvfbGame.h"

#ifdef TARVOLK_PROGRAM

namespace {

using namespace program;

class XvfbGameTest : public XvfbGame {};

TEST_F(XvfbGameTest, TheFirstButtonShowsMissionZero) {
    StartGame();
    ToMainScreen();
    const std::vector<u32> menu = MapView();
    // Start the campaign (240 x 33 at 392, 430).
    ClickAt(server.Name(), window, 512, 446);
    // The world fills the map view: nearly every pixel changed, in many more colours than the
    // menu's.
    size_t colours = 0, changed = 0;
    EXPECT_TRUE(WaitFor(
        [&] {
            const std::vector<u32> world = MapView();
            colours = Colours(world);
            changed = 0;
            for (size_t i = 0; i < world.size() && i < menu.size(); i++)
                changed += world[i] != menu[i];
            return colours > 2 * Colours(menu) && changed > menu.size() * 9 / 10;
        },
        [] {}, 60, 1))
        << "menu " << Colours(menu) << " colours; then " << colours << ", " << changed << " of "
        << menu.size() << " pixels changed";
    EXPECT_EQ(kill(pid, 0), 0) << "the game runs on";
}

TEST_F(XvfbGameTest, AMissionMakesSound) {
    // SDL's disk driver stands in for the sound device: it writes what is played to a file,
    // which it starts anew whenever the device is opened again (after each film).
    const std::string sound = home + "/sound.raw";
    StartGame({"--windowed"}, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + sound, "SDL_DISKAUDIODELAY=1"});
    ToMainScreen();
    ClickAt(server.Name(), window, 512, 446);
    ASSERT_TRUE(WaitFor([&] { return Colours(MapView()) > 40; }, [] {}, 60, 1));
    // The menu is silent; from the mission's start on the town works, and is heard (on a busy
    // machine the first sounds come late: the wait is long, and the test's time limit bounds it).
    struct stat st;
    const off_t start = stat(sound.c_str(), &st) == 0 ? st.st_size : 0;
    // The disk driver writes far faster than the sound plays: each look reads only what was
    // written since the last, so a look does not grow longer with the file.
    long done = long(start) & ~1L;
    u32 loud = 0;
    WaitFor(
        [&] {
            struct stat now;
            if (stat(sound.c_str(), &now) == 0 && now.st_size < done)
                done = 0; // the device was opened again: the file starts anew
            FILE *f = fopen(sound.c_str(), "rb");
            if (!f)
                return false;
            u8 buffer[1 << 16];
            size_t n;
            fseek(f, done, SEEK_SET);
            while (loud <= 1000 && (n = fread(buffer, 1, sizeof buffer, f) & ~size_t(1)) > 0) {
                for (size_t i = 0; i < n; i += 2)
                    loud += std::abs(s16(buffer[i] | buffer[i + 1] << 8)) > 1000;
                done += long(n);
                fseek(f, done, SEEK_SET);
            }
            fclose(f);
            return loud > 1000;
        },
        [] {}, 150, 1);
    EXPECT_GT(loud, 1000u) << "the mission's sound file holds only silence";
}

TEST_F(XvfbGameTest, QuitAndAClickOnTheSplashEndTheProgram) {
    StartGame();
    ToMainScreen();
    // Quit (240 x 33 at 392, 551), then clicks on the splash until the program has ended (it
    // waits 4 s before it takes one).
    ClickAt(server.Name(), window, 512, 567);
    int status = -1;
    for (int i = 0; i < 30 && status == -1; i++) {
        ClickAt(server.Name(), window, 512, 384);
        int s;
        if (waitpid(pid, &s, WNOHANG) == pid)
            status = WIFEXITED(s) ? WEXITSTATUS(s) : -2;
        else
            sleep(1);
    }
    pid = -1;
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(WaitForFile(home + "/.vrz/tarvolk-demo/setup.cfg", 0)) << "Quit saves the settings";
}

} // namespace

#endif
