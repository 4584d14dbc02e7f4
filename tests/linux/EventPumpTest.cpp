/*
 * Tests the Linux event pump by pushing SDL events onto the dummy driver's queue, draining them
 * with QorvanOS::OSUpdate and reading back what reached the press, key, mouse and text queues.
 * Each queued event is turned into a string of the form "type:value@x,yqqualifiers", so a test
 * compares a whole sequence at once. The cases cover key and mouse translation, focus changes, the
 * 50-entry queue limit, polls that stop early, quit requests and the Alt+Return, Ctrl+G and Ctrl+Z
 * window keys.
 */
#include <functional>
#include <string>
#include <vector>

#include "LinuxTestSupport.h"

namespace {

// The pump on an open 320 x 240 window of SDL's dummy driver.
class EventPump : public AppFixture {
  protected:
    // The 320 x 240 mode set by this hook is the render area that mouse motion is clamped to,
    // which is why the first test expects MouseX 319 and MouseY 239.
    void SetUp() override {
        AppFixture::SetUp();
        QorvanApp::SetGameHooks([] { QorvanGFX::SetScreenMode(320, 240, 8, 1); }, nullptr, nullptr);
        ASSERT_TRUE(QorvanApp::Init());
    }
    // OSUpdate returns false when a poll ends, either on an empty queue or on an unhandled event
    // kind, so one call may leave events behind. Looping until it returns false takes everything
    // up to the first such stop.
    static void Drain() {
        while (QorvanOS::OSUpdate()) {
        }
    }
    // Reads until Read returns an event of type 0, which marks the queue as empty. For example, a
    // key down of 'a' reads as "1:37@0,0q0".
    static std::vector<std::string> Queue(MessageBuf &q) {
        std::vector<std::string> out;
        for (QorEvent e = q.Read(); e.type; e = q.Read())
            out.push_back(std::to_string(e.type) + ":" + std::to_string(e.value) + "@" + std::to_string(e.x) +
                          "," + std::to_string(e.y) + "q" + std::to_string(e.qualifiers));
        return out;
    }
};

// One scenario: a label, the SDL events to push, and the expected key queue, mouse queue and typed
// text.
struct PumpCase {
    const char *what;
    std::function<void()> push;
    std::vector<std::string> keys, mouse;
    std::string text;
};

} // namespace

TEST_F(EventPump, InjectedEventsReachTheQueues) {
    const std::vector<PumpCase> cases = {
        {"key down: key and text", [] { PushKey(SDL_KEYDOWN, SDLK_a, 'a'); }, {"1:37@0,0q0"}, {}, "a"},
        {"key up after down",
         [] {
             PushKey(SDL_KEYDOWN, SDLK_b, 'b');
             PushKey(SDL_KEYUP, SDLK_b);
         },
         {"1:38@0,0q0", "2:38@0,0q0"},
         {},
         "b"},
        {"key up without down", [] { PushKey(SDL_KEYUP, SDLK_c); }, {}, {}, ""},
        {"grave key types its character",
         [] { PushKey(SDL_KEYDOWN, SDLK_BACKQUOTE, '`'); },
         {"1:120@0,0q0"},
         {},
         "`"},
        {"shifted key",
         [] {
             PushKey(SDL_KEYDOWN, SDLK_LSHIFT);
             PushKey(SDL_KEYDOWN, SDLK_d, 'D');
         },
         {"1:108@0,0q0", "1:40@0,0q1"},
         {},
         std::string("\0D", 2)},
        {"key without a row", [] { PushKey(SDL_KEYDOWN, SDLK_RALT); }, {}, {}, std::string("\0", 1)},
        {"motion and buttons in SDL order 1 3 2 4 5",
         [] {
             PushMotion(100, 50);
             for (Uint8 b : {1, 3, 2, 4, 5, 6})
                 PushButton(SDL_MOUSEBUTTONDOWN, b);
             PushButton(SDL_MOUSEBUTTONUP, 3);
         },
         {},
         {"1:0@100,50q0", "1:1@100,50q0", "1:2@100,50q0", "1:3@100,50q0", "1:4@100,50q0", "2:1@100,50q0"},
         ""},
        {"motion is kept inside the render area", [] { PushMotion(500, 400); }, {}, {}, ""},
        {"focus gained and lost; mouse focus alone is ignored",
         [] {
             // Four focus events yield only two mouse entries, "8:0" and "4:0"; the event that
             // changes mouse focus alone leaves no entry.
             for (auto [gain, state] : {std::pair<int, int>{1, SDL_APPINPUTFOCUS},
                                        {0, SDL_APPACTIVE},
                                        {1, SDL_APPMOUSEFOCUS},
                                        {1, SDL_APPINPUTFOCUS | SDL_APPACTIVE}}) {
                 SDL_Event e;
                 SDL_memset(&e, 0, sizeof(e));
                 e.type = SDL_ACTIVEEVENT;
                 e.active.gain = static_cast<Uint8>(gain);
                 e.active.state = static_cast<Uint8>(state);
                 SDL_PushEvent(&e);
             }
         },
         {},
         {"8:0@0,0q0", "4:0@0,0q0"},
         ""},
    };
    // Each case first drains and checks all four queues. The press queue must equal exactly the
    // key-down entries (those starting "1:") of the expected key list.
    for (const PumpCase &c : cases) {
        QorvanOS reset;
        (void)reset;
        c.push();
        Drain();
        // Every key down is also a press for the toolkit, kept after the key went up.
        std::vector<std::string> downs;
        for (const std::string &k : c.keys)
            if (k.rfind("1:", 0) == 0)
                downs.push_back(k);
        EXPECT_EQ(Queue(QorvanOS::PressQueue), downs) << c.what;
        EXPECT_EQ(Queue(QorvanOS::KeyQueue), c.keys) << c.what;
        EXPECT_EQ(Queue(QorvanOS::MouseQueue), c.mouse) << c.what;
        std::string text;
        for (QorEvent e = QorvanOS::TextQueue.Read(); e.type; e = QorvanOS::TextQueue.Read())
            text += static_cast<char>(e.value);
        EXPECT_EQ(text, c.text) << c.what;
    }
    // The last motion was to 500,400, which was clamped to the bottom-right pixel of the 320 x 240
    // area.
    EXPECT_EQ(QorvanOS::MouseX, 319);
    EXPECT_EQ(QorvanOS::MouseY, 239);
}

// Sixty key downs leave 50 entries each in the key and text queues, so the ten pushed last are the
// ones lost.
TEST_F(EventPump, QueueOverflowDropsTheNewest) {
    for (int i = 0; i < 60; i++)
        PushKey(SDL_KEYDOWN, SDLK_e, 'e');
    Drain();
    EXPECT_EQ(Queue(QorvanOS::KeyQueue).size(), 50u);
    EXPECT_EQ(Queue(QorvanOS::TextQueue).size(), 50u);
}

TEST_F(EventPump, PollEndsEarlyOnUnhandledKinds) {
    PushKey(SDL_KEYDOWN, SDLK_a, 'a');
    PushOther(SDL_VIDEOEXPOSE);
    PushKey(SDL_KEYDOWN, SDLK_b, 'b');
    EXPECT_FALSE(QorvanOS::OSUpdate()); // took 'a', stopped at the expose event
    EXPECT_EQ(Queue(QorvanOS::KeyQueue).size(), 1u);
    EXPECT_TRUE(QorvanOS::OSUpdate());  // 'b'
    EXPECT_FALSE(QorvanOS::OSUpdate()); // empty
    EXPECT_EQ(Queue(QorvanOS::KeyQueue).size(), 1u);
}

// The quit request sets AppContinue to 0, yet the key pushed after it still reaches the queue, and
// the frame buffer stays allocated.
TEST_F(EventPump, QuitRequestEndsTheLoopButLeavesTheFrameItsBuffers) {
    PushOther(SDL_QUIT);
    PushKey(SDL_KEYDOWN, SDLK_a, 'a'); // polling goes on after the quit
    Drain();
    EXPECT_EQ(QorvanApp::AppContinue, 0);
    EXPECT_EQ(Queue(QorvanOS::KeyQueue).size(), 1u);
    EXPECT_NE(QorvanGFX::ChunkyAddress(0), nullptr); // the loop shuts down, not the pump
}

TEST_F(EventPump, WindowHotKeys) {
    // Alt+Return toggles full screen unless the screen is locked; the key is queued anyway.
    PushKey(SDL_KEYDOWN, SDLK_RETURN, 13, KMOD_LALT);
    Drain();
    // The first Alt+Return switches to mode 2 while the render width stays 320; the second, with
    // right Alt, switches back to mode 1.
    EXPECT_EQ(QorvanGFX::DisplayMode, 2);
    EXPECT_EQ(QorvanGFX::RenderWidth, 320);
    PushKey(SDL_KEYDOWN, SDLK_RETURN, 13, KMOD_RALT);
    Drain();
    EXPECT_EQ(QorvanGFX::DisplayMode, 1);
    QorvanGFX::ScreenLocked = 1;
    PushKey(SDL_KEYDOWN, SDLK_RETURN, 13, KMOD_LALT);
    Drain();
    EXPECT_EQ(QorvanGFX::DisplayMode, 1);
    EXPECT_EQ(Queue(QorvanOS::KeyQueue).size(), 3u);

    // Ctrl+G and Ctrl+Z still work while locked (the dummy driver can neither grab nor
    // iconify; the X test sees the grab); their keys are queued like any other.
    PushKey(SDL_KEYDOWN, SDLK_g, 7, KMOD_LCTRL);
    PushKey(SDL_KEYDOWN, SDLK_z, 26, KMOD_LCTRL); // iconify: nothing to see on the dummy driver
    Drain();
    EXPECT_EQ(Queue(QorvanOS::KeyQueue).size(), 2u);
}
