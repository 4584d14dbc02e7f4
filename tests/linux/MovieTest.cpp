#include <cstdlib>
#include <string>

#include "LinuxTestSupport.h"
#include "common/TestTmp.h"
#include "framework/QorvanFile.h"
#include "framework/linux/LinuxMovie.h"

namespace {

// The MPEG path plays content files on the dummy driver's surface. The clips are
// made by the ffmpeg tool for each test.
class Movie : public AppFixture {
  protected:
    std::string dir;
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_EQ(system("ffmpeg -version >/dev/null 2>&1"), 0) << "the clips are made with ffmpeg";
        dir = TestTmpDir();
        QorvanFile::SetContentPath((dir + "/").c_str());
        QorvanApp::SetGameHooks([] { QorvanGFX::SetScreenMode(160, 120, 8, 1); }, nullptr, nullptr);
        ASSERT_TRUE(QorvanApp::Init());
    }
    void TearDown() override {
        QorvanFile::SetContentPath("");
        AppFixture::TearDown();
    }
    bool Make(const std::string &name, const std::string &input) {
        std::string cmd =
            "timeout 60 ffmpeg -nostdin -loglevel error -y " + input + " -f mpeg '" + dir + "/" + name + "'";
        return system(cmd.c_str()) == 0;
    }
};

} // namespace

TEST_F(Movie, PlaysAClipToItsEnd) {
    // smpeg takes a clip much shorter than this for a broken stream.
    ASSERT_TRUE(Make("clip.mpg", "-f lavfi -i testsrc=size=160x120:rate=25 -t 0.6 -c:v mpeg1video"));
    EXPECT_TRUE(SMPEGPlayMovie("clip.mpg", QorvanGFX::screen, false));
}

TEST_F(Movie, EscapeStopsIt) {
    // The clip runs longer than the test may (ctest ends it after 120 s): played to its end
    // it would fail the test.
    ASSERT_TRUE(Make("long.mpg", "-f lavfi -i color=c=blue:size=160x120:rate=25 -t 150 -c:v mpeg1video"));
    PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    EXPECT_TRUE(SMPEGPlayMovie("long.mpg", QorvanGFX::screen, false));
}

TEST_F(Movie, RefusesWhatItCannotShow) {
    EXPECT_FALSE(SMPEGPlayMovie("missing.mpg", QorvanGFX::screen, false));
    ASSERT_TRUE(Make("sound.mpg", "-f lavfi -i sine=frequency=440:duration=0.3 -c:a mp2"));
    EXPECT_FALSE(SMPEGPlayMovie("sound.mpg", QorvanGFX::screen, false)); // no video stream
    FILE *f = fopen((dir + "/junk.mpg").c_str(), "wb");
    fputs("not a movie at all", f);
    fclose(f);
    EXPECT_FALSE(SMPEGPlayMovie("junk.mpg", QorvanGFX::screen, false));
    EXPECT_FALSE(SMPEGPlayMovie("clip.mpg", nullptr, false));
}
