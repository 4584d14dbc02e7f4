// The intro through the state machine, with a film player that only records: both logo films,
// Escape or the right button skipping the rest, Space only the current film, and a window
// closed during a film ending the program before any menu exists.
#include "GameFixture.h"

#include "framework/QorvanFile.h"
#include "game/MAIN_MOVIE.h"
#include "vrz/vrz_mpeg.h"

namespace {

class IntroTest : public GameFixture {};

TEST_F(IntroTest, PlaysTheLogoFilmsThenShowsTheMenu) {
    struct Case {
        const char *why;
        std::vector<int> answers;
        std::vector<std::string> played;
    } cases[] = {
        {"both films to their end", {}, {"pellwick", "vrz"}},
        {"Escape skips the rest", {VRZ_MPEG_ESCAPE}, {"pellwick"}},
        {"the right button skips the rest", {VRZ_MPEG_RIGHT_BUTTON}, {"pellwick"}},
        {"Space ends only the film", {VRZ_MPEG_SPACE}, {"pellwick", "vrz"}},
        {"a film that fails is passed", {VRZ_MPEG_FAILED}, {"pellwick", "vrz"}},
    };
    for (const Case &c : cases) {
        FakeFilms::played.clear();
        FakeFilms::answers = c.answers;
        LoopState = MAIN_STATE_INTRO;
        if (!QorvanApp::QorvanActive) {
            ASSERT_TRUE(Boot()) << c.why;
        }
        UpdateGame();
        EXPECT_EQ(FakeFilms::played, c.played) << c.why;
        EXPECT_EQ(LoopState, MAIN_STATE_MENU) << c.why;
        ASSERT_NE(lpMAINDESKTOP, nullptr) << c.why;
        EXPECT_EQ(lpMAINDESKTOP->Mode, 0) << c.why;
        EXPECT_EQ(TARVOLK_FPS, 56) << c.why;
        EndMenu();
    }
}

TEST_F(IntroTest, AFilmInADeepDataFolderIsFoundThere) {
    ASSERT_TRUE(Boot());
    const std::string saved = QorvanFile::ContentPath;
    const std::string deep = "/" + std::string(150, 'd') + "/" + std::string(150, 'e') + "/";
    QorvanFile::SetContentPath(deep.c_str());
    FakeFilms::paths.clear();
    TarvolkPlayMovie("vrz");
    QorvanFile::SetContentPath(saved.c_str());
    EXPECT_EQ(FakeFilms::paths, std::vector<std::string>{deep + "data/movies/vrz.mpg"});
}

TEST_F(IntroTest, AWindowClosedDuringAFilmEndsTheProgram) {
    ASSERT_TRUE(Boot());
    FakeFilms::closeWindow = true;
    Frame();
    EXPECT_EQ(FakeFilms::played, std::vector<std::string>{"pellwick"});
    EXPECT_EQ(QorvanApp::AppContinue, 0);
    EXPECT_EQ(LoopState, MAIN_STATE_INTRO);
    EXPECT_EQ(lpMAINDESKTOP, nullptr) << "no menu was built";
}

} // namespace
