#include <gtest/gtest.h>

#include <vector>

#include "GuardedView.h"
#include "base/SYS_MOUSE.h"
#include "framework/QorvanOS.h"

namespace {
// A pointer sprite: every pixel drawn (value 200 + row), hot spot as given.
void MakePointer(GFX_BOB &b, u16 w, u16 h, s32 hx, s32 hy, u8 base = 200) {
    std::vector<u8> px((size_t)w * h);
    for (u32 i = 0; i < px.size(); i++)
        px[i] = (u8)(base + i / w % 40);
    b.Construct(w, h, px.data());
    b.hotX = hx;
    b.hotY = hy;
}

SYS_RECT Rect(s32 l, s32 t, s32 r, s32 b) { return SYS_RECT{l, t, r, b}; }

// A background with a pattern that no pointer pixel uses.
void Paint(GuardedView &g) {
    for (s32 y = 0; y < g.view.height; y++)
        for (s32 x = 0; x < g.view.width; x++)
            g.view.pixels[y * g.view.pitch + x] = (u8)(1 + (x * 3 + y * 5) % 150);
}

std::vector<u8> Snapshot(const GuardedView &g) { return g.block; }
} // namespace

TEST(SysMouse, LimitsTable) {
    struct Case {
        SYS_RECT limits; // first, so that the packed rectangle stays aligned
        u16 w, h;
        s32 hx, hy;
        bool pointer;
    } cases[] = {
        {Rect(0, 0, 1014, 758), 30, 30, 0, 0, true},
        {Rect(15, 15, 1029, 773), 30, 30, -15, -15, true},
        {Rect(4, 2, 1018, 765), 31, 17, -4, -2, true}, // integer thirds: 10 and 5
        {Rect(0, 0, 1024, 768), 0, 0, 0, 0, false},    // without a pointer: the area
    };
    for (const Case &c : cases) {
        GFX_BOB p;
        MakePointer(p, c.w, c.h, c.hx, c.hy);
        SYS_RECT area = Rect(0, 0, 1024, 768);
        SYS_MOUSE m;
        m.Construct(c.pointer ? &p : nullptr, &area);
        EXPECT_EQ(m.limits.left, c.limits.left) << c.w;
        EXPECT_EQ(m.limits.top, c.limits.top) << c.w;
        EXPECT_EQ(m.limits.right, c.limits.right) << c.w;
        EXPECT_EQ(m.limits.bottom, c.limits.bottom) << c.w;
        // Construct puts the mouse at the area's corner + 1, clamped.
        EXPECT_EQ(m.x, c.limits.left > 1 ? c.limits.left : 1);
        m.SetPosition(-100, 5000);
        EXPECT_EQ(m.x, c.limits.left);
        EXPECT_EQ(m.y, c.limits.bottom);
        m.SetPosition(5000, -100);
        EXPECT_EQ(m.x, c.limits.right);
        EXPECT_EQ(m.y, c.limits.top);
        EXPECT_EQ(m.saveBuffer != nullptr, c.pointer);
        EXPECT_EQ(m.acceleration, 100);
    }
}

TEST(SysMouse, FlagsSettersAndInput) {
    SYS_RECT area = Rect(0, 0, 640, 480);
    SYS_MOUSE m;
    m.Construct(nullptr, &area);
    EXPECT_EQ(m.x, 1);
    EXPECT_EQ(m.y, 1);
    EXPECT_EQ(m.pointer, nullptr);
    EXPECT_EQ(m.saveBuffer, nullptr);

    m.SetMouseBob(nullptr); // ignored
    EXPECT_EQ(m.pointer, nullptr);
    EXPECT_EQ(m.saveBuffer, nullptr);

    m.SetAcceleration(40);
    EXPECT_EQ(m.acceleration, 15);
    m.SetAcceleration(-3);
    EXPECT_EQ(m.acceleration, 0);
    m.SetAcceleration(7);
    EXPECT_EQ(m.acceleration, 7);
    m.Lock();
    EXPECT_EQ(m.locked, 1u);
    m.Hide(1);
    EXPECT_EQ(m.hidden, 1u);

    QorvanOS::MouseX = 900; // beyond the area: clamped
    QorvanOS::MouseY = 17;
    QorvanOS::MouseSpeedX = -4;
    QorvanOS::MouseSpeedY = 6;
    QorvanOS::MouseButtonState[0] = 1;
    QorvanOS::MouseButtonState[1] = 0;
    EXPECT_EQ(m.Changed(), 0u);
    m.Update();
    EXPECT_EQ(m.x, 640);
    EXPECT_EQ(m.y, 17);
    EXPECT_EQ(m.moveX, -4);
    EXPECT_EQ(m.moveY, 6);
    EXPECT_EQ(m.left, 1u);
    EXPECT_EQ(m.right, 0u);
    EXPECT_EQ(QorvanOS::MouseButtonState[0], 1); // reading does not clear
    EXPECT_EQ(m.Changed(), 1u);
    EXPECT_EQ(m.Changed(), 0u);
    QorvanOS::MouseButtonState[0] = 0;
    QorvanOS::MouseX = QorvanOS::MouseY = 0;
    QorvanOS::MouseSpeedX = QorvanOS::MouseSpeedY = 0;

    // The first pointer brings a save buffer of its size and hot spot and new limits.
    GFX_BOB p;
    MakePointer(p, 12, 9, -1, -2);
    m.SetMouseBob(&p);
    ASSERT_NE(m.saveBuffer, nullptr);
    EXPECT_EQ(m.saveBuffer->width, 12);
    EXPECT_EQ(m.saveBuffer->hotY, -2);
    EXPECT_EQ(m.limits.right, 640 - 4 + 1);
    EXPECT_EQ(m.pointerChanged, 0u);
}

// The mouse is read every frame, its buttons by an input pass that may come frames later: a
// press stays down until a pass has read it, however short it was, and a button held through
// a pass is up at the first frame after its release.
TEST(SysMouse, APressStaysDownUntilAPassHasReadIt) {
    struct Frame {
        const char *events; // before the frame's Update: d the button goes down, u up
        bool pass;          // an input pass reads the buttons after the Update
        u32 down;           // the button's state after the Update
    };
    struct Case {
        const char *name;
        std::vector<Frame> frames;
    } cases[] = {
        {"a tap between two frames", {{"du", false, 1}, {"", false, 1}, {"", true, 1}, {"", false, 0}}},
        {"a tap read at once", {{"du", true, 1}, {"", false, 0}}},
        {"released before the pass", {{"d", false, 1}, {"u", false, 1}, {"", true, 1}, {"", true, 0}}},
        {"held through a pass", {{"d", true, 1}, {"", false, 1}, {"u", false, 0}, {"", true, 0}}},
        {"two taps, one pass between", {{"du", true, 1}, {"du", false, 1}, {"", true, 1}, {"", false, 0}}},
        {"pressed again while held",
         {{"d", true, 1}, {"ud", false, 1}, {"u", false, 1}, {"", true, 1}, {"", false, 0}}},
    };
    SYS_RECT area = Rect(0, 0, 640, 480);
    for (u8 button = 0; button < 2; button++)
        for (const Case &c : cases) {
            SYS_MOUSE m;
            m.Construct(nullptr, &area);
            for (size_t i = 0; i < c.frames.size(); i++) {
                for (const char *e = c.frames[i].events; *e; e++)
                    *e == 'd' ? QorvanOS::MousePressDown(button) : QorvanOS::MousePressUp(button);
                m.Update();
                EXPECT_EQ(button ? m.right : m.left, c.frames[i].down) << c.name << ", frame " << i;
                EXPECT_EQ(button ? m.left : m.right, 0u) << c.name << ", the other button";
                if (c.frames[i].pass)
                    m.TakePresses();
            }
            QorvanOS::MousePressUp(button);
            QorvanOS::MouseState(button, false);
        }
}

// Moving frames with no scene redraw: after the last restore the view must be exactly the
// background again, whatever the pointer did (moved off the edges, changed size, was
// released and given back).
TEST(SysMouse, PointerCycleLeavesNoTrail) {
    GuardedView g(120, 90, 0, 7);
    Paint(g);
    const std::vector<u8> background = Snapshot(g);

    GFX_BOB small, large, other;
    MakePointer(small, 10, 14, 0, 0);
    MakePointer(large, 25, 21, -12, -10, 160);
    MakePointer(other, 7, 7, -3, -3, 180);
    BOB_RESOURCE res;
    res.Construct(2);
    res.AddBob(0, &other);

    SYS_RECT area = Rect(0, 0, 120, 90);
    SYS_MOUSE m;
    m.Construct(&small, &area);
    const struct {
        s32 x, y;
    } path[] = {{5, 5},    {40, 30}, {119, 89}, {-50, 10}, {60, -40},
                {100, 80}, {3, 70},  {70, 3},   {50, 50},  {51, 52}};
    u32 frame = 0;
    for (u32 loop = 0; loop < 3; loop++) {
        for (const auto &at : path) {
            m.RestoreBob(&g.view);
            ASSERT_EQ(Snapshot(g), background) << "trail before frame " << frame << "\n" << g.Dump();
            // Changes between frames, as the interface makes them after the pointer is drawn.
            m.SetPosition(at.x, at.y);
            m.SaveBob(&g.view);
            m.Display(&g.view);
            if (frame == 3)
                m.SetMouseBob(&large); // after display, before the next restore
            if (frame == 6)
                m.SetMouseBob(&small);
            if (frame == 9)
                m.SetMouseBob(res.GetBob(0));
            if (frame == 12)
                m.ReleaseResource(&res); // the resource is about to be freed
            if (frame == 15)
                m.SetMouseBob(&large);
            if (frame == 18)
                m.ReleaseBob(&small); // not the pointer: nothing happens
            frame++;
            ASSERT_TRUE(g.GuardsIntact());
        }
    }
    EXPECT_EQ(m.pointer, &large);
    m.RestoreBob(&g.view);
    EXPECT_EQ(Snapshot(g), background);

    // A pointer replaced between the restore and the save (while the scene is drawn) is
    // saved at its new size, so it leaves nothing behind either.
    m.RestoreBob(&g.view);
    m.SetMouseBob(&small);
    m.SetPosition(30, 30);
    m.SaveBob(&g.view);
    m.Display(&g.view);
    m.SetMouseBob(&large);
    m.RestoreBob(&g.view);
    m.SetMouseBob(&small);
    m.SaveBob(&g.view);
    m.Display(&g.view);
    m.RestoreBob(&g.view);
    EXPECT_EQ(Snapshot(g), background);
}

TEST(SysMouse, ReplacedPointerRestoresOldSizeThenSavesNewSize) {
    GuardedView g(60, 60, 0, 3);
    Paint(g);
    const std::vector<u8> background = Snapshot(g);
    GFX_BOB small, large;
    MakePointer(small, 4, 4, 0, 0);
    MakePointer(large, 20, 20, 0, 0, 150);
    SYS_RECT area = Rect(0, 0, 60, 60);
    SYS_MOUSE m;
    m.Construct(&small, &area);
    m.SetPosition(10, 10);
    m.RestoreBob(&g.view); // nothing saved yet: a blank buffer is not put back
    EXPECT_EQ(Snapshot(g), background);
    m.SaveBob(&g.view);
    m.Display(&g.view);
    m.SetMouseBob(&large);
    EXPECT_EQ(m.pointerChanged, 1u);
    EXPECT_EQ(m.saveBuffer->width, 4); // kept until the restore
    m.RestoreBob(&g.view);
    EXPECT_EQ(Snapshot(g), background);
    EXPECT_EQ(m.saveBuffer->width, 20);
    EXPECT_EQ(m.pointerChanged, 0u);
    m.SaveBob(&g.view);
    EXPECT_EQ(m.saveBuffer->GetColor(19, 19), g.At(29, 29));

    // Hidden: saved but not drawn.
    m.Hide(1);
    m.Display(&g.view);
    EXPECT_EQ(Snapshot(g), background);
    m.Destruct();
    EXPECT_EQ(m.saveBuffer, nullptr);
}

// A pointer sprite comes from a resource file, so its hot spot can be anything a 32-bit field
// holds. The limits and the saved position must not overflow, and the cycle still leaves the
// background as it was.
TEST(SysMouse, ExtremeHotSpotsNeitherOverflowNorLeaveATrail) {
    GuardedView g(40, 30, 0, 3);
    Paint(g);
    const std::vector<u8> background = Snapshot(g);
    const s32 extremes[][2] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MAX}};
    for (const auto &hot : extremes) {
        GFX_BOB p;
        MakePointer(p, 9, 9, hot[0], hot[1]);
        SYS_RECT area = Rect(-5, -5, 40, 30);
        SYS_MOUSE m;
        m.Construct(&p, &area);
        EXPECT_LE(m.limits.left, m.limits.right);
        for (s32 at : {INT32_MIN, -3, 0, 20, INT32_MAX}) {
            m.RestoreBob(&g.view);
            ASSERT_EQ(Snapshot(g), background) << hot[0] << " " << at;
            m.SetPosition(at, at);
            m.SaveBob(&g.view);
            m.Display(&g.view);
        }
        m.RestoreBob(&g.view);
        EXPECT_EQ(Snapshot(g), background);
        EXPECT_TRUE(g.GuardsIntact());
    }
}
