/*
 * Drives the application's main loop end to end through test hooks on a driven clock. `Script`
 * holds the static state the hooks read and write, because the hooks are plain function pointers
 * with nothing captured. `FrameLoop::SetUp` resets that state and installs the hooks before each
 * test, and `Run` calls `Init` and then the OS main loop. The tests then read the frame start
 * times, the clock's recorded pauses and the application's globals to check pacing, event polling,
 * start refusals, shut-down and zone lifetime.
 */
#include <string>
#include <vector>

#include "LinuxTestSupport.h"

namespace {

// What the test hooks see and do. The config hook opens a small window; each frame
// takes `work` ms of the driven clock and the Nth frame ends the application.
struct Script {
    static DrivenEnvironment *Clock;
    // `EndAfter` is the frame count whose frame asks to end the application, and `ExitCalls`
    // counts calls to the exit hook.
    static int Frames, EndAfter, ExitCalls;
    static u32 Work;
    static s32 Refresh;
    static std::vector<u32> FrameStarts;
    // One entry per frame: each queued key, positive for a press and negated for a release.
    static std::vector<std::vector<s32>> KeysAtFrame;

    // Called from the fixture's `SetUp` each test, so values a test sets afterwards (`Work`,
    // `Refresh`, `EndAfter`) override these defaults.
    static void Reset(DrivenEnvironment *clock) {
        Clock = clock;
        Frames = 0;
        EndAfter = 5;
        ExitCalls = 0;
        Work = 5;
        Refresh = 40;
        FrameStarts.clear();
        KeysAtFrame.clear();
    }
    static void Config() {
        QorvanGFX::SetScreenMode(320, 240, 8, 1);
        QorvanGFX::SetAppRefresh(Refresh);
        QorvanApp::SetExitFunction(Exit);
    }
    static bool Setup() {
        Clock->pauses.clear(); // from here on only the loop's waits count
        return true;
    }
    static void Frame() {
        FrameStarts.push_back(QorvanOS::Time());
        std::vector<s32> keys;
        for (QorEvent e = QorvanOS::GetQueuedKey(); e.type; e = QorvanOS::GetQueuedKey())
            keys.push_back(e.type == 1 ? e.value : -e.value);
        KeysAtFrame.push_back(keys);
        // Advancing the clock by `Work` ms stands for the frame's own work, so the loop's pacing
        // sees that much time already spent.
        Clock->now += Work;
        QorvanGFX::RedrawDisplay();
        if (++Frames == EndAfter)
            QorvanGFX::SetAppRefresh(QorvanGFX::FrameEndApplication);
    }
    static bool Exit() {
        ExitCalls++;
        return true;
    }
};
// Out-of-class definitions the static members need; `Reset` overwrites them before each test.
DrivenEnvironment *Script::Clock = nullptr;
int Script::Frames = 0, Script::EndAfter = 0, Script::ExitCalls = 0;
u32 Script::Work = 0;
s32 Script::Refresh = 0;
std::vector<u32> Script::FrameStarts;
std::vector<std::vector<s32>> Script::KeysAtFrame;

class FrameLoop : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        Script::Reset(&clock);
        QorvanApp::SetGameHooks(Script::Config, Script::Setup, Script::Frame);
    }
    void Run() {
        ASSERT_TRUE(QorvanApp::Init());
        QorvanApp::QorvanOSMain();
    }
    // Differences between successive frame start times, so N frames give N-1 gaps.
    static std::vector<u32> Gaps() {
        std::vector<u32> gaps;
        for (size_t i = 1; i < Script::FrameStarts.size(); i++)
            gaps.push_back(Script::FrameStarts[i] - Script::FrameStarts[i - 1]);
        return gaps;
    }
};

} // namespace

TEST_F(FrameLoop, PacedFramesEndThroughTheEndCode) {
    Run();
    EXPECT_EQ(Script::Frames, 5);
    // 950 / 40 = 23 ms a frame: 5 ms of work, then one sleep of 18 ms; the last frame ends
    // the application without a wait. Shut-down deactivates with 200 ms.
    EXPECT_EQ(Gaps(), (std::vector<u32>{23, 23, 23, 23}));
    EXPECT_EQ(clock.pauses, (std::vector<u32>{18, 18, 18, 18, 200}));
    EXPECT_EQ(QorvanApp::AppContinue, 0);
    EXPECT_EQ(QorvanApp::QorvanActive, 0);
    EXPECT_EQ(Script::ExitCalls, 1); // clean-up ran once
    EXPECT_EQ(QorvanApp::Zone, nullptr);
    EXPECT_EQ(QorvanGFX::Chunky, nullptr);
}

TEST_F(FrameLoop, OverrunningFramesFollowAtOnce) {
    Script::Work = 40;
    Run();
    // With 40 ms of work against a 23 ms frame, every frame overruns, so the next starts at once
    // and the only pause left is the 200 ms of shut-down.
    EXPECT_EQ(Gaps(), (std::vector<u32>{40, 40, 40, 40}));
    EXPECT_EQ(clock.pauses, (std::vector<u32>{200}));
}

TEST_F(FrameLoop, UnpacedFramesRunBackToBack) {
    Script::Refresh = QorvanGFX::FrameUnpaced;
    Script::EndAfter = 3;
    Run();
    // Unpaced frames never sleep, so each gap is just the 5 ms of work.
    EXPECT_EQ(Gaps(), (std::vector<u32>{5, 5}));
    EXPECT_EQ(clock.pauses, (std::vector<u32>{200}));
}

TEST_F(FrameLoop, AnUnhandledEventEndsThePollAndLetsAFrameRun) {
    Script::EndAfter = 3;
    ASSERT_TRUE(QorvanApp::Init());
    PushKey(SDL_KEYDOWN, SDLK_a, 'a');
    PushOther(SDL_JOYAXISMOTION); // ends the first poll: frame 1 sees only 'a'
    PushKey(SDL_KEYDOWN, SDLK_b, 'b');
    PushKey(SDL_KEYUP, SDLK_a);
    QorvanApp::QorvanOSMain();
    ASSERT_EQ(Script::KeysAtFrame.size(), 3u);
    // The press of `a` before the joystick event is the only key the first frame sees; the press
    // of `b` and the release of `a` (negated) wait for the second poll.
    EXPECT_EQ(Script::KeysAtFrame[0], (std::vector<s32>{37}));
    EXPECT_EQ(Script::KeysAtFrame[1], (std::vector<s32>{38, -37}));
    EXPECT_TRUE(Script::KeysAtFrame[2].empty());
}

TEST_F(FrameLoop, WindowCloseEndsAfterThePoll) {
    Script::EndAfter = 100;
    ASSERT_TRUE(QorvanApp::Init());
    PushOther(SDL_QUIT);
    QorvanApp::QorvanOSMain();
    // The quit event is seen during the first poll, so no frame runs, but clean-up still calls the
    // exit hook once.
    EXPECT_EQ(Script::Frames, 0);
    EXPECT_EQ(Script::ExitCalls, 1);
    EXPECT_EQ(QorvanApp::QorvanActive, 0);
}

TEST_F(FrameLoop, RefusingInstallHookLeavesNothingToUndo) {
    QorvanApp::SetGameHooks(
        [] {
            QorvanApp::SetExitFunction(Script::Exit);
            QorvanApp::SetInstallFunction([] { return false; });
        },
        Script::Setup, Script::Frame);
    // The install hook's refusal makes `Init` fail before the application becomes active, so there
    // is nothing for `ShutDown` to undo and the exit hook is never called.
    EXPECT_FALSE(QorvanApp::Init());
    EXPECT_EQ(QorvanApp::QorvanActive, 0);
    QorvanApp::ShutDown(); // does nothing
    EXPECT_EQ(Script::ExitCalls, 0);
    EXPECT_EQ(QorvanApp::RefusedStartStatus, 1);
    EXPECT_EQ(SDL_Init_OK, 1); // SDL is main's to release
}

TEST_F(FrameLoop, FailingSetupShutsDownAndCleansUp) {
    QorvanApp::SetGameHooks(
        Script::Config, [] { return false; }, Script::Frame);
    // When setup fails, `Init` itself shuts down and runs clean-up, so the exit hook has already
    // run and the chunky buffer is gone.
    EXPECT_FALSE(QorvanApp::Init());
    EXPECT_EQ(QorvanApp::QorvanActive, 0);
    EXPECT_EQ(Script::ExitCalls, 1);
    EXPECT_EQ(QorvanGFX::Chunky, nullptr);
    QorvanApp::ShutDown(); // twice is once
    EXPECT_EQ(Script::ExitCalls, 1);
}

TEST_F(FrameLoop, NoZonesWithoutACount) {
    QorvanApp::MaxZones = 0;
    Script::EndAfter = 1;
    Run();
    EXPECT_EQ(QorvanApp::Zone, nullptr);
    // A zone count of 0 allocates no zone table.
    EXPECT_EQ(QorvanApp::MaxZones, 0);
}

TEST_F(FrameLoop, ZonesLiveFromInitToCleanUp) {
    QorvanApp::MaxZones = 12;
    ASSERT_TRUE(QorvanApp::Init());
    ASSERT_NE(QorvanApp::Zone, nullptr);
    // With 12 zones, index 11 is the last entry, and a fresh table starts inactive.
    EXPECT_EQ(QorvanApp::Zone[11].Active, 0);
    QorvanApp::ShutDown();
    QorvanApp::QorvanCleanUp();
    EXPECT_EQ(QorvanApp::Zone, nullptr);
    EXPECT_EQ(QorvanApp::MaxZones, 0);
}
