// The input pass: which events elements report for sequences of input frames, and that
// removing anything from inside a command handler is safe (run under ASan).
#include <memory>

#include "GuiTestSupport.h"
#include "base/gui/GUI_VIRTUAL_BUTTON.h"

namespace {
typedef GUI_ELEMENT E;

const s16 InX = 20, InY = 20;     // inside the element at (10, 10)-(50, 30)
const s16 OutX = 300, OutY = 300; // outside everything
const u32 KeyS = 55;              // key index of S

InputFrame In(bool l = false, bool r = false) { return InputFrame{InX, InY, l, r, 0}; }
InputFrame Out(bool l = false, bool r = false) { return InputFrame{OutX, OutY, l, r, 0}; }
InputFrame OutKey(u32 key) { return InputFrame{OutX, OutY, false, false, key}; }
InputFrame At(s16 x, s16 y, bool l = false) { return InputFrame{x, y, l, false, 0}; }

GUI_VIRTUAL_BUTTON *Button(s32 x, s32 y, s32 w, s32 h, u16 id, u16 flags = 0, u32 key = E::NoAccessKey,
                           u16 help = E::NoHelpText) {
    GUI_VIRTUAL_BUTTON *b = new GUI_VIRTUAL_BUTTON();
    SYS_RECT r;
    r.Assign(x, y, w, h);
    b->Construct(r, id, key);
    b->flags |= flags;
    b->helpText = help;
    return b;
}

// A window whose per-frame hook a test can arm for one frame.
class HookWindow : public GUI_WINDOW {
  public:
    std::function<void()> once;
    void UpdateWindow() override {
        if (!once)
            return;
        std::function<void()> action = std::move(once); // the action may delete this window
        once = nullptr;
        action();
    }
};

HookWindow *Window(s32 x, s32 y, s32 w, s32 h) {
    HookWindow *win = new HookWindow();
    SYS_RECT r;
    r.Assign(x, y, w, h);
    win->Construct(r, 0);
    return win;
}

// Records where the pointer was while it held the drag capture.
class SliderElement : public GUI_ELEMENT {
  public:
    std::vector<std::pair<s32, s32>> informed;
    u32 InformAboutPosition(s32 x, s32 y) override {
        informed.push_back({x, y});
        return 1;
    }
};

class GuiInputPass : public GuiInput {
  protected:
    RecordingDesktop desktop;
    void SetUp() override {
        GuiInput::SetUp();
        desktop.Construct(SYS_RECT{0, 0, 640, 480});
    }
};
} // namespace

TEST_F(GuiInputPass, ScenarioTable) {
    struct Scenario {
        const char *name;
        u16 flags;
        u32 key;
        std::vector<InputFrame> frames;
        const char *expected;
    } scenarios[] = {
        {"click", 0, E::NoAccessKey, {In(), In(true), In(true), In()}, "f3 5:1"},
        {"press inside, release outside", 0, E::NoAccessKey, {In(true), Out(true), Out(), In()}, ""},
        {"right click", 0, E::NoAccessKey, {In(false, true), In(false, true), In()}, "f2 5:3"},
        {"right press inside, release outside",
         0,
         E::NoAccessKey,
         {In(false, true), Out(false, true), Out()},
         ""},
        {"hover repeat, then one leave",
         E::FLAG_HOVER_REPEAT,
         E::NoAccessKey,
         {Out(), In(), In(), In(), Out(), Out()},
         "f1 5:5 f2 5:5 f3 5:5 f4 5:6"},
        {"access key on release", 0, KeyS, {OutKey(KeyS), OutKey(KeyS), Out(), Out()}, "f2 5:7"},
        {"access key on press", E::FLAG_KEY_FIRE, KeyS, {OutKey(KeyS), OutKey(KeyS), Out(), Out()}, "f0 5:7"},
        {"passive", E::FLAG_PASSIVE, KeyS, {In(true), In(), In(false, true), In(), OutKey(KeyS), Out()}, ""},
        {"disabled",
         E::FLAG_DISABLED,
         KeyS,
         {In(true), In(), In(false, true), In(), OutKey(KeyS), Out()},
         ""},
        // Fire on press reports every frame the button is held.
        {"left fire on press",
         E::FLAG_LEFT_FIRE,
         E::NoAccessKey,
         {In(true), In(true), In(true), In()},
         "f0 5:1 f1 5:1 f2 5:1"},
        {"right fire on press",
         E::FLAG_RIGHT_FIRE,
         E::NoAccessKey,
         {In(false, true), In(false, true), In(false, true), In()},
         "f0 5:3 f1 5:3 f2 5:3"},
        {"drag capture: release anywhere",
         E::FLAG_LEFT_FIRE | E::FLAG_DRAG_CAPTURE,
         E::NoAccessKey,
         {In(true), Out(true), Out(true), Out(), Out()},
         "f3 5:1"},
    };
    for (const Scenario &s : scenarios) {
        GuiInput::TearDown();
        GuiInput::SetUp();
        heldLeft = heldRight = false;
        heldKey = 0;
        RecordingDesktop d;
        d.Construct(SYS_RECT{0, 0, 640, 480});
        d.AddElement(Button(10, 10, 40, 20, 5, s.flags, s.key));
        EXPECT_EQ(Run(d, s.frames), s.expected) << s.name;
        EXPECT_EQ(d.captured, nullptr) << s.name;
    }
}

TEST_F(GuiInputPass, DragCaptureFollowsThePointerAndBlocksOtherElements) {
    SliderElement *slider = new SliderElement();
    SYS_RECT r{10, 10, 50, 30};
    slider->Construct(r, 4, 0, E::NoHelpText);
    slider->flags |= E::FLAG_LEFT_FIRE | E::FLAG_DRAG_CAPTURE;
    HookWindow *panel = Window(200, 200, 200, 200);
    desktop.AddWindow(panel);
    panel->AddElement(Button(100, 100, 40, 40, 9, E::FLAG_HOVER_REPEAT)); // under (300, 300)
    desktop.AddElement(slider);

    EXPECT_EQ(Run(desktop, {In(true), Out(true), At(30, 5, true), At(30, 5)}), "f3 4:1");
    EXPECT_EQ(slider->informed, (std::vector<std::pair<s32, s32>>{{300, 300}, {30, 5}}));
    EXPECT_EQ(desktop.captured, nullptr);
    EXPECT_EQ(slider->flags & (E::FLAG_LEFT_HELD | E::FLAG_RIGHT_HELD), 0);
    // Without the capture the zone under the pointer hears it again.
    EXPECT_EQ(Run(desktop, {Out()}), "f0 9:5");
}

TEST_F(GuiInputPass, OverlappingElementsTheFirstTakesThePress) {
    GUI_VIRTUAL_BUTTON *a = Button(10, 10, 40, 20, 1);
    GUI_VIRTUAL_BUTTON *b = Button(30, 20, 40, 20, 2);
    desktop.AddElement(a);
    desktop.AddElement(b);
    // Even when the first one's handler lets the pass go on, the press stays its own.
    desktop.onCommand = [](u16, u16) -> u32 { return 0; };
    EXPECT_EQ(Run(desktop, {At(40, 25), At(40, 25, true), At(40, 25, true), At(40, 25)}), "f3 1:1");
    // Outside the first, the second gets it.
    EXPECT_EQ(Run(desktop, {At(60, 35, true), At(60, 35)}), "f1 2:1");
}

TEST_F(GuiInputPass, HelpTextOfTheLastElementUnderThePointer) {
    desktop.AddElement(Button(10, 10, 40, 20, 1, 0, E::NoAccessKey, 100));
    desktop.AddElement(Button(30, 20, 40, 20, 2, 0, E::NoAccessKey, 200));
    desktop.AddElement(Button(100, 100, 20, 20, 3, E::FLAG_PASSIVE, E::NoAccessKey, 300));
    desktop.AddElement(Button(130, 100, 20, 20, 4, E::FLAG_DISABLED, E::NoAccessKey, 400));
    desktop.AddElement(Button(160, 100, 20, 20, 5)); // no help text of its own
    struct Case {
        s16 x, y;
        u16 help;
    } cases[] = {{15, 15, 100},   {40, 25, 200},      {110, 110, 300},
                 {140, 110, 400}, {170, 110, 0xFFFF}, {400, 400, 0xFFFF}};
    for (const Case &c : cases) {
        Step(desktop, At(c.x, c.y));
        EXPECT_EQ(desktop.helpText, c.help) << c.x << "," << c.y;
    }
    EXPECT_EQ(desktop.log.size(), 0u);
}

TEST_F(GuiInputPass, ChildWindowsAfterTheElementsFromLastToFirst) {
    HookWindow *first = Window(0, 0, 200, 200);
    HookWindow *second = Window(0, 0, 200, 200);
    desktop.AddWindow(first);
    desktop.AddWindow(second);
    first->AddElement(Button(10, 10, 40, 20, 1, E::FLAG_HOVER_REPEAT));
    second->AddElement(Button(10, 10, 40, 20, 2, E::FLAG_HOVER_REPEAT));
    desktop.AddElement(Button(10, 10, 40, 20, 3, E::FLAG_HOVER_REPEAT));
    desktop.onCommand = [](u16, u16) -> u32 { return 0; };
    EXPECT_EQ(Run(desktop, {In()}), "f0 3:5 f0 2:5 f0 1:5");
    desktop.onCommand = nullptr; // consumed: the pass ends at the first
    EXPECT_EQ(Run(desktop, {In()}), "f0 3:5");
}

TEST_F(GuiInputPass, LeavingAZoneDoesNotEndThePassOfTheClickThatLeftIt) {
    // The game's map: a hover-repeat zone whose handler takes its leave; beside it a panel
    // with a button. The pointer leaves the zone for the button and clicks within one frame.
    desktop.AddElement(Button(300, 0, 340, 480, 3, E::FLAG_HOVER_REPEAT));
    HookWindow *panel = Window(0, 0, 200, 200);
    desktop.AddWindow(panel);
    panel->AddElement(Button(10, 10, 40, 20, 2));
    desktop.onCommand = [](u16, u16 event) -> u32 { return event == E::EVENT_LEAVE ? 1 : 0; };
    InputFrame tap = In();
    tap.tap = true;
    EXPECT_EQ(Run(desktop, {Out(), tap, In()}), "f0 3:5 f1 3:6 f2 2:1");
    // A handler that removes something on the leave still ends the pass there.
    desktop.onCommand = [&](u16, u16 event) -> u32 {
        if (event == E::EVENT_LEAVE)
            panel->RemoveAllElements();
        return 0;
    };
    panel->AddElement(Button(10, 10, 40, 20, 4, E::FLAG_HOVER_REPEAT));
    EXPECT_EQ(Run(desktop, {Out(), In()}), "f0 3:5 f1 3:6");
}

TEST_F(GuiInputPass, KeysTappedBetweenPassesEachReachTheirElementOnceInOrder) {
    const u32 KeyA = 37, KeyB = 38, KeyReturn = 7, KeyZ = 62; // no element answers Z
    desktop.AddElement(Button(0, 0, 1, 1, 1, E::FLAG_KEY_FIRE, KeyA));
    desktop.AddElement(Button(0, 0, 1, 1, 2, E::FLAG_KEY_FIRE, KeyB));
    desktop.AddElement(Button(0, 0, 1, 1, 3, 0, KeyReturn)); // reports when let go
    // Every key pressed and let go before the first pass: one press a pass, in the order
    // typed; the second A is a second press; Z costs no pass.
    InputFrame typed = Out();
    typed.taps = {KeyB, KeyZ, KeyA, KeyA, KeyReturn};
    EXPECT_EQ(Run(desktop, {typed, Out(), Out(), Out(), Out(), Out()}), "f0 2:7 f1 1:7 f2 1:7 f4 3:7");
    // A key held over passes still reports once.
    EXPECT_EQ(Run(desktop, {OutKey(KeyA), OutKey(KeyA), OutKey(KeyReturn), OutKey(KeyReturn), Out()}),
              "f0 1:7 f4 3:7");
    // Shift held as a key went down is told with the key; on release there is nothing to tell.
    typed.taps = {KeyTap(KeyA, true), KeyB, KeyTap(KeyReturn, true)};
    EXPECT_EQ(Run(desktop, {typed, Out(), Out(), Out()}), "f0 1:7+shift f1 2:7 f3 3:7");
}

TEST_F(GuiInputPass, AKeyPressWaitsForThePassThatReachesItsElement) {
    // A hover zone of the root that takes every pass while the pointer is over it, and a
    // window whose button answers S: S typed meanwhile is kept, not lost.
    desktop.AddElement(Button(0, 0, 100, 100, 3, E::FLAG_HOVER_REPEAT));
    HookWindow *panel = Window(200, 200, 100, 100);
    desktop.AddWindow(panel);
    panel->AddElement(Button(0, 0, 1, 1, 2, E::FLAG_KEY_FIRE, KeyS));
    InputFrame typed = At(50, 50);
    typed.taps = {KeyS};
    EXPECT_EQ(Run(desktop, {typed, At(50, 50), Out(), Out()}), "f0 3:5 f1 3:5 f2 3:6 f2 2:7");
    // Without an element that answers it, a press is gone at the next pass.
    panel->RemoveAllElements();
    typed = Out();
    typed.taps = {KeyS};
    Run(desktop, {typed});
    panel->AddElement(Button(0, 0, 1, 1, 2, E::FLAG_KEY_FIRE, KeyS));
    EXPECT_EQ(Run(desktop, {Out(), Out()}), "");
    // Nor does a press made before the screen was built reach it.
    OsInput::Tap(KeyS);
    RecordingDesktop next;
    next.Construct(SYS_RECT{0, 0, 640, 480});
    next.AddElement(Button(0, 0, 1, 1, 2, E::FLAG_KEY_FIRE, KeyS));
    EXPECT_EQ(Run(next, {Out(), Out()}), "");
}

TEST_F(GuiInputPass, AZoneOfTheRootDoesNotKeepAPressFromTheWindowsOverIt) {
    HookWindow *panel = Window(0, 0, 200, 200);
    desktop.AddWindow(panel);
    panel->AddElement(Button(10, 10, 40, 20, 2));
    desktop.AddElement(Button(0, 0, 640, 480, 3, E::FLAG_HOVER_REPEAT)); // the whole screen
    desktop.onCommand = [](u16, u16) -> u32 { return 0; };
    EXPECT_EQ(Run(desktop, {In(true), In()}), "f0 3:5 f1 3:1 f1 3:5 f1 2:1");
}

TEST_F(GuiInputPass, WhileTextIsTypedTheInputWindowTakesItsKeysFirst) {
    const u32 Space = 14, Escape = 13;
    HookWindow *chat = Window(0, 300, 200, 100); // a window holding the input line
    HookWindow *input = Window(0, 300, 200, 30);
    HookWindow *panel = Window(300, 0, 100, 100); // a window beside it
    desktop.AddWindow(panel);
    desktop.AddWindow(chat);
    chat->AddWindow(input);
    desktop.AddElement(Button(0, 0, 0, 0, 6, 0, Space));
    panel->AddElement(Button(0, 0, 0, 0, 7, 0, KeyS));
    chat->AddElement(Button(0, 0, 0, 0, 8, 0, Escape));
    desktop.onCommand = [](u16, u16) -> u32 { return 0; };
    const std::vector<InputFrame> space = {OutKey(Space), OutKey(Space), Out()},
                                  s = {OutKey(KeyS), OutKey(KeyS), Out()}, escape = {OutKey(Escape), Out()};
    // Without a line being typed the hot keys are the screen's.
    EXPECT_EQ(Run(desktop, space), "f2 6:7");
    EXPECT_EQ(Run(desktop, s), "f2 7:7");
    for (u32 key : {Space, KeyS, Escape})
        input->AddElement(Button(2000, 2000, 10, 10, static_cast<u16>(50 + key), E::FLAG_KEY_FIRE, key));
    desktop.inputWindow = input;
    EXPECT_EQ(Run(desktop, space), "f0 64:7");
    EXPECT_EQ(Run(desktop, s), "f0 105:7");
    // The window that holds the input keeps its own key.
    EXPECT_EQ(Run(desktop, escape), "f1 8:7");
}

TEST_F(GuiInputPass, RemovalFromInsideAHandler) {
    // Each handler removes something while the pass stands on it and lets the pass go on;
    // afterwards a click on a fresh button must arrive as usual.
    struct Case {
        const char *name;
        std::function<void(RecordingDesktop &, HookWindow *panel, GUI_ELEMENT *clicked)> remove;
    } cases[] = {
        {"the element itself",
         [](RecordingDesktop &, HookWindow *p, GUI_ELEMENT *e) { p->RemoveElement(e); }},
        {"every element of its window, rebuilt at once",
         [](RecordingDesktop &, HookWindow *p, GUI_ELEMENT *) {
             p->RemoveAllElements();
             p->AddElement(Button(10, 10, 40, 20, 7));
         }},
        {"its own window", [](RecordingDesktop &d, HookWindow *p, GUI_ELEMENT *) { d.RemoveWindow(p); }},
        {"every window",
         [](RecordingDesktop &d, HookWindow *, GUI_ELEMENT *) { d.root->RemoveAllWindows(); }},
        {"the whole desktop", [](RecordingDesktop &d, HookWindow *, GUI_ELEMENT *) { d.Destruct(); }},
    };
    for (const Case &c : cases) {
        RecordingDesktop d;
        d.Construct(SYS_RECT{0, 0, 640, 480});
        HookWindow *panel = Window(0, 0, 300, 300);
        d.AddWindow(panel);
        GUI_ELEMENT *clicked = Button(10, 10, 40, 20, 1, E::FLAG_HOVER_REPEAT);
        panel->AddElement(clicked);
        panel->AddElement(Button(10, 10, 40, 20, 2, E::FLAG_HOVER_REPEAT)); // after it, same place
        d.inputWindow = panel;
        d.focus = panel;
        bool removed = false;
        d.onCommand = [&](u16 id, u16 event) -> u32 {
            if (id == 1 && event == 1 && !removed) {
                removed = true;
                c.remove(d, panel, clicked);
            }
            return 0;
        };
        EXPECT_EQ(Step(d, In(true)), 0u) << c.name;
        EXPECT_EQ(Step(d, In()), 1u) << c.name; // the handler changed the tree: the pass stopped
        EXPECT_TRUE(removed) << c.name;
        EXPECT_EQ(d.log.back(), "1:1") << c.name; // element 2 was not touched after it
        if (c.name == std::string("its own window") || c.name == std::string("every window")) {
            EXPECT_EQ(d.inputWindow, nullptr) << c.name;
            EXPECT_EQ(d.focus, nullptr) << c.name;
        }
        if (!d.root)
            d.Construct(SYS_RECT{0, 0, 640, 480});
        d.AddElement(Button(400, 400, 20, 20, 8));
        d.log.clear();
        d.onCommand = nullptr;
        Step(d, At(405, 405, true));
        Step(d, At(405, 405));
        // (A surviving element 2 reports leaving its place first.)
        EXPECT_EQ(d.log.back(), "8:1") << c.name;
        for (const std::string &entry : d.log)
            EXPECT_NE(entry.substr(0, 2), "1:") << c.name;
    }
}

TEST_F(GuiInputPass, EveryRemovalPathDropsTheCapture) {
    // The slider sits in a window below a panel whose per-frame hook runs before the
    // slider's window has its turn, so the removal happens in the middle of the pass.
    struct Case {
        const char *name;
        std::function<void(RecordingDesktop &, HookWindow *panel, GUI_WINDOW *inner, GUI_ELEMENT *slider)>
            remove;
    } cases[] = {
        {"RemoveElement",
         [](RecordingDesktop &, HookWindow *, GUI_WINDOW *w, GUI_ELEMENT *s) { w->RemoveElement(s); }},
        {"RemoveAllElements",
         [](RecordingDesktop &, HookWindow *, GUI_WINDOW *w, GUI_ELEMENT *) { w->RemoveAllElements(); }},
        {"RemoveWindow",
         [](RecordingDesktop &, HookWindow *p, GUI_WINDOW *w, GUI_ELEMENT *) { p->RemoveWindow(w); }},
        {"RemoveAllWindows",
         [](RecordingDesktop &, HookWindow *p, GUI_WINDOW *, GUI_ELEMENT *) { p->RemoveAllWindows(); }},
        {"the panel itself",
         [](RecordingDesktop &d, HookWindow *p, GUI_WINDOW *, GUI_ELEMENT *) { d.RemoveWindow(p); }},
        {"desktop RemoveAllWindows",
         [](RecordingDesktop &d, HookWindow *, GUI_WINDOW *, GUI_ELEMENT *) { d.RemoveAllWindows(); }},
    };
    for (const Case &c : cases) {
        RecordingDesktop d;
        d.Construct(SYS_RECT{0, 0, 640, 480});
        HookWindow *panel = Window(0, 0, 640, 480);
        HookWindow *inner = Window(0, 0, 300, 300);
        d.AddWindow(panel);
        panel->AddWindow(inner);
        GUI_VIRTUAL_BUTTON *slider = Button(10, 10, 40, 20, 4, E::FLAG_LEFT_FIRE | E::FLAG_DRAG_CAPTURE);
        inner->AddElement(slider);
        Step(d, In(true));
        ASSERT_EQ(d.captured, slider) << c.name;
        panel->once = [&]() { c.remove(d, panel, inner, slider); };
        Step(d, Out(true));
        EXPECT_EQ(d.captured, nullptr) << c.name;
        Step(d, Out());
        if (!d.root)
            d.Construct(SYS_RECT{0, 0, 640, 480});
        d.AddElement(Button(400, 400, 20, 20, 8));
        Step(d, At(405, 405, true));
        Step(d, At(405, 405));
        EXPECT_EQ(d.Log(), "8:1") << c.name; // and never a click of the removed slider
    }
}

TEST_F(GuiInputPass, RemovingTheFocusOrInputWindowLeavesNone) {
    HookWindow *a = Window(0, 0, 100, 100);
    HookWindow *b = Window(0, 0, 100, 100);
    desktop.AddWindow(a);
    desktop.AddWindow(b);
    EXPECT_EQ(desktop.focus, desktop.root);
    desktop.focus = a;
    desktop.inputWindow = b;
    desktop.RemoveWindow(a);
    EXPECT_EQ(desktop.focus, nullptr); // no window takes the focus over
    EXPECT_EQ(desktop.inputWindow, b);
    desktop.root->RemoveAllWindows();
    EXPECT_EQ(desktop.inputWindow, nullptr);
}

TEST_F(GuiInputPass, RedrawAgainDrawsInTwoFrames) {
    struct Counting : GUI_ELEMENT {
        int draws = 0;
        void Draw(GFX_VIEW *) override { draws++; }
    };
    Counting *e = new Counting();
    e->Construct(SYS_RECT{0, 0, 10, 10}, 1, 0, E::NoHelpText);
    desktop.AddElement(e);
    Screen screen(64, 64);
    desktop.Draw(&screen.view);
    EXPECT_EQ(e->draws, 1);
    desktop.Draw(&screen.view);
    EXPECT_EQ(e->draws, 1);
    e->flags |= E::FLAG_REDRAW | E::FLAG_REDRAW_AGAIN;
    for (int i = 0; i < 3; i++)
        desktop.Draw(&screen.view);
    EXPECT_EQ(e->draws, 3);
}

TEST_F(GuiInputPass, DesktopStylesAndRefusals) {
    GUI_STYLE style;
    style.Clear();
    style.text = 42;
    EXPECT_EQ(desktop.DefineStyle(19, &style), 1u);
    EXPECT_EQ(desktop.GetStyle(19)->text, 42);
    style.text = 43;
    EXPECT_EQ(desktop.DefineStyle(20, &style), 0u);
    EXPECT_EQ(desktop.GetStyle(20), nullptr);
    GUI_WINDOW_STYLE win;
    win.Clear();
    win.background = 9;
    EXPECT_EQ(desktop.DefineWinStyle(9, &win), 1u);
    EXPECT_EQ(desktop.DefineWinStyle(10, &win), 0u);
    EXPECT_EQ(desktop.GetWinStyle(10), nullptr);
    for (u8 i = 0; i < 20; i++)
        EXPECT_NE(desktop.GetStyle(i)->text, 43) << (int)i;
    // An element finds its style through its window chain.
    GUI_VIRTUAL_BUTTON *b = Button(0, 0, 1, 1, 1);
    b->style = 19;
    EXPECT_EQ(b->GetStyle(), nullptr);
    HookWindow *w = Window(0, 0, 10, 10);
    desktop.AddWindow(w);
    w->AddElement(b);
    EXPECT_EQ(b->GetStyle(), desktop.GetStyle(19));
    EXPECT_EQ(w->GetWinStyle(9)->background, 9);

    EXPECT_EQ(desktop.AddElement(nullptr), 0u);
    EXPECT_EQ(desktop.AddWindow(nullptr), 0u);
    // A desktop without a root window refuses and the caller keeps what it offered.
    RecordingDesktop bare;
    std::unique_ptr<GUI_VIRTUAL_BUTTON> orphan(Button(0, 0, 1, 1, 1));
    std::unique_ptr<HookWindow> lone(Window(0, 0, 1, 1));
    EXPECT_EQ(bare.AddElement(orphan.get()), 0u);
    EXPECT_EQ(bare.AddWindow(lone.get()), 0u);
    EXPECT_EQ(bare.Update(&mouse), 0u);
}

TEST(GuiDesktop, DeletedThroughTheBaseRunsTheGameDesktopsDestructor) {
    static int destroyed = 0;
    struct GameDesktop : GUI_DESKTOP {
        ~GameDesktop() override { destroyed++; }
    };
    GUI_DESKTOP *d = new GameDesktop();
    d->Construct(SYS_RECT{0, 0, 10, 10});
    d->AddElement(new GUI_VIRTUAL_BUTTON());
    delete d;
    EXPECT_EQ(destroyed, 1);
}

TEST(GuiElement, ConstructNormalisesAndEnableMarksChanges) {
    GUI_VIRTUAL_BUTTON b;
    SYS_RECT r{50, 40, 10, 30}; // right and bottom given left of and above the corner
    b.Construct(r, 3, 126);
    EXPECT_EQ(b.area.left, 50);
    EXPECT_EQ(b.area.top, 40);
    EXPECT_EQ(b.area.right, 90);
    EXPECT_EQ(b.area.bottom, 50);
    EXPECT_EQ(b.flags, E::FLAG_REDRAW);
    u32 key = 126;
    EXPECT_EQ(b.AccessKey(key), 0u); // 126 is no key
    b.accessKey = 55;
    key = 55;
    EXPECT_EQ(b.AccessKey(key), 1u);

    GUI_WINDOW w;
    w.Construct(SYS_RECT{100, 50, 400, 300}, 0);
    GUI_VIRTUAL_BUTTON *e = new GUI_VIRTUAL_BUTTON();
    e->Construct(r, 3, 126);
    w.AddElement(e);
    e->flags = 0;
    w.Enable(1); // no change: nothing to draw
    EXPECT_EQ(e->flags, 0);
    w.Enable(0);
    EXPECT_EQ(e->flags, E::FLAG_DISABLED | E::FLAG_REDRAW);
    lPoint corner{150 + 40, 90 + 10}; // the far corner of the screen area counts as inside
    EXPECT_EQ(e->PointIn(&corner), 1u);
    corner.x++;
    EXPECT_EQ(e->PointIn(&corner), 0u);
}
