// Shared pieces of the toolkit tests: input injected through the OS layer on a driven
// clock, a desktop that records every event it hears, small in-test fonts and a screen
// in memory.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/GFX_FONT.h"
#include "base/SYS_MOUSE.h"
#include "base/gui/GUI_DESKTOP.h"
#include "base/gui/GUI_ELEMENT.h"
#include "base/gui/GUI_WINDOW.h"
#include "common/DrivenClock.h"
#include "common/OsInput.h"
#include "framework/OSGeneric.h"
#include "framework/QorvanOS.h"

// A desktop that logs "id:event" for every event that reaches it ("id:event+shift" for an
// access key with the Shift bit). A test may act on an event (remove things, as the game's
// handlers do) and choose the result.
class RecordingDesktop : public GUI_DESKTOP {
  public:
    std::vector<std::string> log;
    std::function<u32(u16 id, u16 event)> onCommand; // the result; 1 without a handler
    u32 AccessCommand(u16 id, u16 event, u32 parameter) override {
        log.push_back(std::to_string(id) + ":" + std::to_string(event) +
                      (parameter == GUI_ELEMENT::PARAMETER_SHIFT ? "+shift"
                       : parameter                               ? "+" + std::to_string(parameter)
                                                                 : ""));
        return onCommand ? onCommand(id, event) : 1;
    }
    std::string Log() const {
        std::string s;
        for (const std::string &entry : log)
            s += (s.empty() ? "" : " ") + entry;
        return s;
    }
};

// One frame of input: the pointer, the two buttons and the access key held (key index).
struct InputFrame {
    s16 x, y;
    bool left, right;
    u32 key;          // key index held down in this frame; 0 = none
    bool tap = false; // the left button also went down and up again since the last frame
    // Keys pressed and let go since the last frame, in this order.
    std::vector<KeyTap> taps = {};
};

// The OS layer's input state on a driven clock, and the software mouse over 640 x 480.
class GuiInput : public ::testing::Test {
  protected:
    DrivenClockOver<OSGeneric> clock{1000};
    OSGeneric *savedOS = nullptr;
    SYS_MOUSE mouse;
    bool heldLeft = false, heldRight = false;
    u32 heldKey = 0;

    void SetUp() override {
        savedOS = QorvanOS::OS;
        QorvanOS::OS = &clock;
        QorvanOS reset; // keys, queues and buttons cleared
        (void)reset;
        QorvanOS::MouseX = QorvanOS::MouseY = 0;
        SYS_RECT area{0, 0, 640, 480};
        mouse.Construct(nullptr, &area);
    }
    void TearDown() override {
        QorvanOS reset;
        (void)reset;
        QorvanOS::OS = savedOS;
    }

    // Presses and releases through the OS layer as the event pump would, then the
    // mouse's frame update and the desktop's input pass.
    u32 Step(GUI_DESKTOP &desktop, const InputFrame &f) {
        clock.now += 20;
        OsInput held{heldLeft, heldRight, heldKey};
        for (const KeyTap &k : f.taps)
            OsInput::Tap(k);
        if (f.tap && !heldLeft)
            held.Frame(f.x, f.y, true, heldRight, heldKey);
        held.Frame(f.x, f.y, f.left, f.right, f.key);
        heldLeft = f.left;
        heldRight = f.right;
        heldKey = f.key;
        mouse.Update();
        return desktop.Update(&mouse);
    }
    // Steps through frames, logging "f<n>" before the events of frame n that follow it.
    std::string Run(RecordingDesktop &desktop, const std::vector<InputFrame> &frames) {
        std::string s;
        for (size_t i = 0; i < frames.size(); i++) {
            desktop.log.clear();
            Step(desktop, frames[i]);
            for (const std::string &entry : desktop.log)
                s += (s.empty() ? "" : " ") + ("f" + std::to_string(i) + " ") + entry;
        }
        return s;
    }
};

// A screen in memory.
struct Screen {
    std::vector<u8> pixels;
    GFX_VIEW view;
    Screen(u16 w, u16 h, u8 fill = 0) : pixels((size_t)w * h, fill) {
        view = GFX_VIEW{w, h, w, pixels.data()};
    }
    u8 At(s32 x, s32 y) const { return pixels[(size_t)y * view.pitch + x]; }
    void Fill(u8 c) { std::fill(pixels.begin(), pixels.end(), c); }
    // The bounding box of the pixels that differ from c; (0, 0, 0, 0) when none do.
    SYS_RECT Box(u8 c) const {
        SYS_RECT r{view.width, view.height, -1, -1};
        for (s32 y = 0; y < view.height; y++)
            for (s32 x = 0; x < view.width; x++)
                if (At(x, y) != c) {
                    r.left = std::min(r.left, x);
                    r.top = std::min(r.top, y);
                    r.right = std::max(r.right, x + 1);
                    r.bottom = std::max(r.bottom, y + 1);
                }
        return r.right < 0 ? SYS_RECT{0, 0, 0, 0} : r;
    }
    u32 Count(u8 c) const { return (u32)std::count(pixels.begin(), pixels.end(), c); }
};

// A font whose glyph for every printable byte is a solid 3 x 5 block in the colour of
// that byte, so that a printed line can be read back from the screen. Height 5 (line
// feed 6), spacing 1 (4 pixels a character), space 2.
inline void MakeCodeFont(GFX_FONT &font) {
    font.Construct(5, 1, 2);
    for (u32 c = 33; c < 127; c++) {
        if (c == '|' || c == '~')
            continue;
        std::vector<u8> px(15, (u8)c);
        GFX_BOB g;
        g.Construct(3, 5, px.data());
        font.AddCharBob((u8)c, &g);
    }
}

// A readable 3 x 5 font for the demo pictures: capitals, digits and a little punctuation
// in colour ink (small letters look like capitals). Height 5, spacing 1, space 3.
void MakeTinyFont(GFX_FONT &font, u8 ink);

// Lines printed with the code font, read back top to bottom as "x,y:text".
std::string ReadCodeLines(const Screen &screen);
