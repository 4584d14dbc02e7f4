#include <cstring>
#include <string>
#include <vector>

#include "GfxTestSupport.h"
#include "framework/QorvanOS.h"

namespace {

// A fresh input state on a driven clock, with a 640 x 480 render area.
class Input : public DrivenClockTest {
  protected:
    void SetUp() override {
        DrivenClockTest::SetUp();
        QorvanOS reset; // the constructor clears keys, queues and buttons
        (void)reset;
        QorvanOS::MouseButtonCount = 1;
        QorvanOS::MouseX = QorvanOS::MouseY = 0;
        QorvanOS::TimeCheckReset = 0;
        QorvanGFX::RenderWidth = 640;
        QorvanGFX::RenderHeight = 480;
        QorvanGFX::WindowWidth = 640;
        QorvanGFX::WindowHeight = 480;
    }
    void TearDown() override {
        QorvanOS reset;
        (void)reset;
        QorvanOS::SetCommandLineArgs(0, nullptr);
        DrivenClockTest::TearDown();
    }
};

} // namespace

TEST_F(Input, KeyQueueHoldsFiftyAndDropsTheRest) {
    for (int i = 0; i < 51; i++) {
        clock.now++;
        QorvanOS::KeyPressDown(97); // auto-repeated downs are queued too
    }
    // The fifty-first was lost; reading one makes room again, in order.
    QorvanOS::KeyPressDown(98);
    QorEvent first = QorvanOS::GetQueuedKey();
    EXPECT_EQ(first.type, 1);
    EXPECT_EQ(first.value, 37);
    QorvanOS::KeyPressDown(99);
    int count = 1;
    QorEvent last;
    for (QorEvent e = QorvanOS::GetQueuedKey(); e.type; e = QorvanOS::GetQueuedKey()) {
        last = e;
        count++;
    }
    EXPECT_EQ(count, 51);      // 50 in the ring plus the one that went in after the read
    EXPECT_EQ(last.value, 39); // 'c', after the wrap of the ring
    EXPECT_EQ(QorvanOS::GetQueuedKey().type, 0);
    EXPECT_EQ(QorvanOS::PeekQueuedKey().type, 0);
}

TEST_F(Input, KeyTranslateTakesTheLastRow) {
    struct Case {
        u32 code, index;
    } cases[] = {
        {304, 108},                        // left shift: row 8 has the same code and never receives it
        {306, 110},                        // left control over row 9
        {303, 109}, {305, 111}, {92, 125}, // backslash over the grave row
        {96, 120},                         // the grave key has its own code so it can be typed
        {0, 105},                          // code 0 arrives as the last zero row
        {307, 127},                        // right Alt has no row
        {27, 13},   {97, 37},   {122, 62}, {293, 93}, {319, 65}, {271, 78}, {5000, 127},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QorvanOS::KeyTranslate(c.code), c.index) << "code " << c.code;
    EXPECT_FALSE(QorvanOS::KeyState(126));
    EXPECT_FALSE(QorvanOS::KeyState(0xFFFFFFFFu));
}

TEST_F(Input, QualifiersFollowHeldKeys) {
    struct Case {
        std::vector<u32> held;
        s16 qualifiers;
    } cases[] = {{{}, 0}, {{304}, 1}, {{303}, 1}, {{305}, 4}, {{306}, 4}, {{304, 305}, 5}};
    for (const Case &c : cases) {
        QorvanOS::InitKeyStates();
        QorvanOS::InitKeyQueue();
        for (u32 k : c.held)
            QorvanOS::KeyPressDown(k);
        EXPECT_EQ(QorvanOS::GetQualifiers(), c.qualifiers);
        QorvanOS::InitKeyQueue();
        QorvanOS::KeyPressDown(97);
        EXPECT_EQ(QorvanOS::GetQueuedKey().qualifiers, c.qualifiers);
    }
}

TEST_F(Input, ReleaseCarriesDurationAndNeedsAPress) {
    // A key held when focus came back: its release is not news.
    QorvanOS::KeyPressUp(97);
    EXPECT_EQ(QorvanOS::GetQueuedKey().type, 0);

    clock.now = 5000;
    QorvanOS::KeyPressDown(97);
    EXPECT_TRUE(QorvanOS::KeyState(37));
    clock.now = 5040;
    QorvanOS::KeyPressDown(97); // a repeat keeps the first down time
    clock.now = 5123;
    QorvanOS::KeyPressUp(97);
    EXPECT_FALSE(QorvanOS::KeyState(37));
    QorvanOS::GetQueuedKey();
    QorvanOS::GetQueuedKey();
    QorEvent up = QorvanOS::GetQueuedKey();
    EXPECT_EQ(up.type, 2);
    EXPECT_EQ(up.duration, 123);
    // A key that goes down at time 0 is still held.
    clock.now = 0;
    QorvanOS::KeyPressDown(98);
    EXPECT_TRUE(QorvanOS::KeyState(38));
    clock.now = 7;
    QorvanOS::KeyPressUp(98);
    EXPECT_FALSE(QorvanOS::KeyState(38));
    QorvanOS::InitKeyQueue();
    // Unknown codes do nothing at all.
    QorvanOS::KeyPressDown(307);
    EXPECT_EQ(QorvanOS::GetQueuedKey().type, 0);
}

TEST_F(Input, MouseStateLatchesAPressOnce) {
    QorvanOS::MousePressDown(0);
    QorvanOS::MousePressUp(0);
    EXPECT_TRUE(QorvanOS::MouseState(0, false));  // pressed and released before the query
    EXPECT_FALSE(QorvanOS::MouseState(0, false)); // reported once

    QorvanOS::MousePressDown(1);
    EXPECT_TRUE(QorvanOS::MouseState(1, false)); // clears the latch
    EXPECT_TRUE(QorvanOS::MouseState(1, false)); // still held
    EXPECT_TRUE(QorvanOS::MouseState(1, true));  // held; forgets the down state
    EXPECT_FALSE(QorvanOS::MouseState(1, false));
    EXPECT_FALSE(QorvanOS::MouseState(5, false));

    EXPECT_EQ(QorvanOS::MouseButtons(), 2);
    QorvanOS::MousePressDown(4);
    EXPECT_EQ(QorvanOS::MouseButtons(), 5);
}

TEST_F(Input, MouseEventsCarryPositionAndDuration) {
    QorvanOS::UpdateMouse(100, 50, 0, false);
    clock.now = 2000;
    QorvanOS::MousePressDown(2);
    clock.now = 2250;
    QorvanOS::MousePressUp(2);
    QorvanOS::MousePressUp(2); // not down any more: not queued
    QorEvent down = QorvanOS::GetQueuedMouse();
    QorEvent up = QorvanOS::GetQueuedMouse();
    EXPECT_EQ(down.type, 1);
    EXPECT_EQ(down.x, 100);
    EXPECT_EQ(down.y, 50);
    EXPECT_EQ(up.type, 2);
    EXPECT_EQ(up.value, 2);
    EXPECT_EQ(up.duration, 250);
    EXPECT_EQ(QorvanOS::GetQueuedMouse().type, 0);

    QorvanOS::SetFocusChange(4);
    QorvanOS::AddQueuedMouse(1, 7, 8);
    EXPECT_EQ(QorvanOS::GetQueuedMouse().type, 4);
    QorEvent synthetic = QorvanOS::GetQueuedMouse();
    EXPECT_EQ(synthetic.x, 7);
    QorEvent syntheticUp = QorvanOS::GetQueuedMouse();
    EXPECT_EQ(syntheticUp.type, 2);
    EXPECT_EQ(syntheticUp.duration, 1);
}

TEST_F(Input, UpdateMouseClampsScalesAndSmooths) {
    QorvanOS::UpdateMouse(700, -5, 0, false);
    EXPECT_EQ(QorvanOS::MouseX, 639);
    EXPECT_EQ(QorvanOS::MouseY, 0);
    QorvanOS::UpdateMouse(-10, 20, 1, false); // relative
    EXPECT_EQ(QorvanOS::MouseX, 629);
    EXPECT_EQ(QorvanOS::MouseY, 20);
    EXPECT_EQ(QorvanOS::MouseSpeedX, -10);
    QorvanOS::UpdateMouse(29, 40, 0, true); // halfway from 629,20
    EXPECT_EQ(QorvanOS::MouseX, 329);
    EXPECT_EQ(QorvanOS::MouseY, 30);
    EXPECT_EQ(QorvanOS::MouseSpeedX, -300);
    // A window twice the render size reports window pixels.
    QorvanGFX::WindowWidth = 1280;
    QorvanGFX::WindowHeight = 960;
    QorvanOS::UpdateMouse(1001, 501, 0, false);
    EXPECT_EQ(QorvanOS::MouseX, 500);
    EXPECT_EQ(QorvanOS::MouseY, 250);
}

TEST_F(Input, TextInputEditsFromTheTextQueue) {
    char text[8] = "";
    for (u8 c : std::string("abx"))
        QorvanOS::AddTextKey(c);
    QorvanOS::AddTextKey(8); // backspace
    QorvanOS::AddTextKey(9); // other control characters are ignored
    QorvanOS::AddTextKey('c');
    EXPECT_TRUE(QorvanOS::TextInput(text, 4));
    EXPECT_STREQ(text, "abc");
    for (u8 c : std::string("defg"))
        QorvanOS::AddTextKey(c); // only one fits
    EXPECT_TRUE(QorvanOS::TextInput(text, 4));
    EXPECT_STREQ(text, "abcd");
    QorvanOS::AddTextKey(13);
    EXPECT_FALSE(QorvanOS::TextInput(text, 4));
    char empty[2] = "";
    QorvanOS::AddTextKey(8);
    EXPECT_TRUE(QorvanOS::TextInput(empty, 1));
    EXPECT_STREQ(empty, "");
    EXPECT_EQ(QorvanOS::GetTextKey(), 0);
}

TEST_F(Input, CommandLineMatchesWholeArgumentsWithoutCase) {
    EXPECT_FALSE(QorvanOS::HasCommandLine("--fullscreen"));
    char a0[] = "tarvolk", a1[] = "--FullScreen", a2[] = "-wx";
    char *argv[] = {a0, a1, a2, nullptr};
    QorvanOS::SetCommandLineArgs(3, argv);
    EXPECT_EQ(QorvanOS::CommandLineArgs, 2);
    EXPECT_TRUE(QorvanOS::HasCommandLine("--fullscreen"));
    EXPECT_FALSE(QorvanOS::HasCommandLine("-w"));
    EXPECT_FALSE(QorvanOS::HasCommandLine("tarvolk")); // the program name is not an option
}

TEST_F(Input, TitlesKeepTheirLimits) {
    QorvanOS::SetAppTitle("Title", "Name");
    std::string title(249, 't'), name(49, 'n');
    QorvanOS::SetAppTitle(title.c_str(), name.c_str());
    EXPECT_EQ(std::string(QorvanOS::AppTitle), title);
    EXPECT_EQ(std::string(QorvanOS::AppName), name);
    QorvanOS::SetAppTitle(std::string(250, 'x').c_str(), std::string(50, 'y').c_str());
    EXPECT_EQ(std::string(QorvanOS::AppTitle), title);
    EXPECT_EQ(std::string(QorvanOS::AppName), name);
}

TEST_F(Input, TimeCountsFromStartAndLongSleepsAreIgnored) {
    clock.now = 10000;
    QorvanOS::TimeCheckReset = 9000;
    EXPECT_EQ(QorvanOS::Time(), 1000u);
    EXPECT_EQ(QorvanOS::SecTime(), 1u);
    QorvanOS::Pause(300000);
    QorvanOS::RelaxThread(0);
    EXPECT_TRUE(clock.pauses.empty());
    QorvanOS::Pause(299999);
    QorvanOS::RelaxThread(3, "label");
    EXPECT_EQ(clock.pauses, (std::vector<u32>{299999, 3}));
}

TEST_F(Input, NoThreadStartsAndLocksWaitForTheirMutex) {
    QorvanOS::MutexLock(); // before MutexInit: nothing counted
    EXPECT_EQ(clock.MutexDepth, 0u);
    EXPECT_FALSE(QorvanOS::ThreadStart(0, nullptr, "main")); // only ids 1..4
    EXPECT_FALSE(QorvanOS::ThreadStart(1, nullptr, "worker"));
    EXPECT_EQ(QorvanOS::Thread[1].InUse, 0);
    EXPECT_EQ(QorvanOS::Thread[1].KeepRunning, 0);
    // ThreadStart initialised the mutex on its way.
    QorvanOS::MutexLock();
    EXPECT_EQ(clock.MutexDepth, 1u);
    QorvanOS::MutexUnLock();
    EXPECT_EQ(clock.MutexDepth, 0u);
    clock.MutexInitialised = 0;
}
