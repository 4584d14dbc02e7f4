// The mission briefing on the campaign map, in the whole game on SDL's dummy drivers with the
// kit's menu sets in both layouts: the flags, the route, the scroll with its text and start
// button, the spoken briefing that the start stops, the missions the tables do not know, and
// the paper button's idle and hovered looks drawn into the screen in memory.
#include "GameFixture.h"
#include "framework/AudioTestSupport.h"

#include <set>

#include "base/gui/GUI_BOB_VIEW.h"
#include "base/gui/GUI_STYLE.h"
#include "base/gui/GUI_WINDOW.h"
#include "framework/QorvanAudio.h"
#include "game/Z_MAIN_TEXT_PAPER_BUTTON.h"
#include "ui/Z_MAIN_TEXT_VIEW.h"

namespace {

// The speech the sound pool asked the archive for.
std::vector<std::string> speechAsked;
u8 *RecordSpeech(char *name) {
    speechAsked.push_back(name);
    return TarvolkLoadSpeech(name);
}

struct BobView {
    SYS_RECT area;
    const GFX_BOB *bob;
};

// The briefing in the low (800 x 600, which the dummy driver gets) or the high resolution
// (a desktop of 1024 x 768 made known before the start), with sound on a device that records
// what it is asked to play.
class BriefingTest : public GameFixture, public ::testing::WithParamInterface<bool> {
  protected:
    FakeSoundSystem device;
    SoundSystem *savedDevice = nullptr;

    void SetUp() override {
        GameFixture::SetUp();
        savedDevice = QorvanAudio::OSAudio;
        QorvanAudio::OSAudio = &device;
        BootToMenu(GetParam());
        if (HasFatalFailure())
            return;
        speechAsked.clear();
        X_SOUND_POOL::LoadSpeech = RecordSpeech;
    }
    void TearDown() override {
        GameFixture::TearDown();
        QorvanAudio::OSAudio = savedDevice;
    }
    bool High() const { return GetParam(); }

    // The briefing of mission m, opened as the retry after a lost mission m opens it.
    Z_MAIN_DESKTOP &Briefing(u8 m) {
        Z_MAIN_DESKTOP &menu = *lpMAINDESKTOP;
        if (menu.Mode != 0) {
            menu.AccessCommand(Z_MAIN_CMD_BACK, GUI_ELEMENT::EVENT_LEFT_CLICK, 0);
            Frame();
        }
        GLOBAL_GAME_DATA.MissionNumber = m;
        EXPECT_EQ(menu.AccessCommand(Z_MAIN_CMD_RETRY, GUI_ELEMENT::EVENT_LEFT_CLICK, 0), 1u);
        GLOBAL_GAME_DATA.MissionNumber = 0;
        Frame();
        EXPECT_EQ(menu.Mode, 9);
        EXPECT_EQ(menu.Parameter, m);
        return menu;
    }
    template <class T> static std::vector<T *> Elements() {
        std::vector<T *> found;
        for (SYS_LIST_NODE *n = lpMAINDESKTOP->root->elements.first; n; n = n->next)
            if (auto *e = dynamic_cast<T *>(static_cast<GUI_ELEMENT *>(n->data)))
                found.push_back(e);
        return found;
    }
    static std::vector<BobView> Bobs() {
        std::vector<BobView> bobs;
        for (GUI_BOB_VIEW *v : Elements<GUI_BOB_VIEW>()) {
            EXPECT_EQ(v->mode, GUI_BOB_VIEW::MODE_NO_REPAINT);
            EXPECT_EQ(v->remap, nullptr);
            bobs.push_back({v->area, v->bob});
        }
        return bobs;
    }
    static SYS_RECT Rect(s32 x, s32 y, s32 w, s32 h) {
        SYS_RECT r;
        r.Assign(x, y, w, h);
        return r;
    }
    static bool Same(const SYS_RECT &a, const SYS_RECT &b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    // A point of the tables on this screen.
    s32 X(s32 x) const { return High() ? x : x * 800 / 1024; }
    s32 Y(s32 y) const { return High() ? y : y * 600 / 768; }
    // The flags, route dots and scroll of mission m's briefing as the player sees them.
    void ExpectMap(u8 m, u32 reached, u32 dots, s32 scrollX, s32 scrollY) {
        Z_MAIN_DESKTOP &menu = *lpMAINDESKTOP;
        const std::vector<BobView> bobs = Bobs();
        ASSERT_EQ(bobs.size(), 20u + dots + 1u) << "mission " << int(m);
        for (u32 i = 0; i < 20; i++) {
            const Z_MAIN_MAP_POINT &f = Z_MAIN_MISSION_FLAG_POSITIONS[i];
            EXPECT_TRUE(Same(bobs[i].area, Rect(X(f.x), Y(f.y), 30, 30))) << "flag " << i + 1;
            EXPECT_EQ(bobs[i].bob, menu.Sprite(i < reached ? 10 : 9)) << "flag " << i + 1;
        }
        for (u32 d = 0; d < dots; d++) {
            const Z_MAIN_MAP_POINT &p = Z_MAIN_MISSION_EDGE_POSITIONS[m - 1][d];
            EXPECT_TRUE(Same(bobs[20 + d].area, Rect(X(p.x), Y(p.y), 20, 20))) << "dot " << d;
            EXPECT_EQ(bobs[20 + d].bob, menu.Sprite(15));
        }
        EXPECT_TRUE(Same(bobs.back().area, Rect(scrollX, scrollY, 360, 400)));
        EXPECT_EQ(bobs.back().bob, menu.Sprite(14));
        EXPECT_EQ(menu.ScrollX, scrollX);
        EXPECT_EQ(menu.ScrollY, scrollY);
        // The text and the start button sit on the scroll.
        const std::vector<Z_MAIN_TEXT_VIEW *> texts = Elements<Z_MAIN_TEXT_VIEW>();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_TRUE(Same(texts[0]->area, Rect(scrollX + 20, scrollY + 63, 320, 300)));
        EXPECT_EQ(texts[0]->style, 4);
        EXPECT_EQ(texts[0]->alignment, Z_MAIN_TEXT_VIEW::ALIGN_TOP_LEFT);
        EXPECT_EQ(texts[0]->background, 0u);
        const char *briefing = m >= 1 && m <= 20 ? menu.Text(u16(179 + m)) : "";
        ASSERT_NE(briefing, nullptr) << "the kit briefs mission " << int(m);
        EXPECT_STREQ(texts[0]->text, briefing);
        const std::vector<Z_MAIN_TEXT_PAPER_BUTTON *> buttons = Elements<Z_MAIN_TEXT_PAPER_BUTTON>();
        ASSERT_EQ(buttons.size(), 1u);
        EXPECT_TRUE(Same(buttons[0]->area, Rect(scrollX + 260, scrollY + 360, 90, 30)));
        EXPECT_EQ(buttons[0]->commandId, Z_MAIN_CMD_BRIEFING_START);
        EXPECT_EQ(buttons[0]->style, 4);
        EXPECT_EQ(buttons[0]->accessKey, 0u);
        EXPECT_STREQ(buttons[0]->text, menu.Text(12));
    }
    // The scroll at the bottom right of this screen.
    s32 RightX() const { return High() ? 664 : 440; }
    s32 BottomY() const { return High() ? 368 : 200; }
};

TEST_P(BriefingTest, TheCampaignMapShowsTheMissionsReachedTheRouteAndTheScroll) {
    Briefing(1);
    ExpectMap(1, 1, 5, RightX(), BottomY());
    if (!High()) {
        const std::vector<BobView> bobs = Bobs();
        EXPECT_EQ(bobs[0].area.left, 139);
        EXPECT_EQ(bobs[0].area.top, 533);
    }
    // The mode's look: the map's palette file, pointer, paper buttons and briefing font.
    Z_MAIN_DESKTOP &menu = *lpMAINDESKTOP;
    EXPECT_EQ(menu.BackgroundSprite(), 11u);
    EXPECT_EQ(lpMouse->pointer, menu.Sprite(12));
    EXPECT_EQ(menu.GetStyle(0)->sprite, menu.Sprite(13));
    EXPECT_EQ(menu.GetStyle(0)->font, menu.BriefingFont);

    struct Case {
        u8 mission;
        u32 dots;
        bool topLeft;
    } cases[] = {{2, 8, false}, {11, 2, false}, {12, 5, true}, {16, 9, true}, {20, 3, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mission));
        Briefing(c.mission);
        ExpectMap(c.mission, c.mission, c.dots, c.topLeft ? 0 : RightX(), c.topLeft ? 0 : BottomY());
    }
}

TEST_P(BriefingTest, MissionsOutsideTheCampaignShowItAllReachedWithoutRoute) {
    for (u8 m : {21, 98}) {
        SCOPED_TRACE(int(m));
        Briefing(m);
        ExpectMap(m, 20, 0, RightX(), BottomY());
        // The screen is drawn whole: nothing of the tables is read past their ends.
        Frame();
        EXPECT_EQ(lpMAINDESKTOP->Mode, 9);
    }
    // Start leaves with that mission.
    Z_MAIN_DESKTOP &menu = *lpMAINDESKTOP;
    EXPECT_EQ(menu.AccessCommand(Z_MAIN_CMD_BRIEFING_START, GUI_ELEMENT::EVENT_LEFT_CLICK, 0), 1u);
    EXPECT_EQ(menu.KeepRunning, 0u);
    EXPECT_EQ(menu.ChosenGameMode, 0);
    EXPECT_EQ(menu.Parameter, 98u);
}

TEST_P(BriefingTest, TheSpokenBriefingPlaysUntilTheStartButton) {
    auto playing = [] {
        u32 slots = 0;
        for (u32 slot = 0; slot < X_SOUND_POOL::SLOTS; slot++)
            slots += QorvanAudio::SoundStatus(slot) != 0;
        return slots;
    };
    ASSERT_NE(lpSOUND_POOL, nullptr);
    EXPECT_EQ(playing(), 0u);
    // Opened by the start-up's menu command, as a click: 0x16 + 3.
    Z_MAIN_DESKTOP &menu = *lpMAINDESKTOP;
    EXPECT_EQ(menu.AccessCommand(0x19, GUI_ELEMENT::EVENT_LEFT_CLICK, 0), 1u);
    Frame();
    ASSERT_EQ(menu.Mode, 9);
    EXPECT_EQ(speechAsked, std::vector<std::string>{"briefings/miss03.wav"});
    EXPECT_EQ(playing(), 1u) << "the kit's spoken briefing plays";
    EXPECT_EQ(device.Plays, 1);
    EXPECT_GT(device.Decoded.size(), 11025u / 2) << "half a second of speech at least";
    // A click on Start (the middle of the button) stops it and leaves with mission 3.
    const SYS_RECT start = Elements<Z_MAIN_TEXT_PAPER_BUTTON>().at(0)->area;
    Click((start.left + start.right) / 2, (start.top + start.bottom) / 2);
    EXPECT_EQ(playing(), 0u);
    EXPECT_GT(device.Stops, 0);
    EXPECT_EQ(lpSOUND_POOL->Playing, 0u);
    ASSERT_TRUE(FramesUntil([] { return LoopState == MAIN_STATE_PLAYING; }, 10));
    EXPECT_EQ(GLOBAL_GAME_DATA.MissionNumber, 3);
}

TEST_P(BriefingTest, ThePaperButtonWritesOnThePaperAndTurnsBoldUnderThePointer) {
    Z_MAIN_DESKTOP &menu = Briefing(3);
    Frame();
    Z_MAIN_TEXT_PAPER_BUTTON *start = Elements<Z_MAIN_TEXT_PAPER_BUTTON>().at(0);
    GFX_VIEW screen;
    screen.width = SCREEN_WIDTH;
    screen.height = SCREEN_HEIGHT;
    screen.pitch = QorvanGFX::RenderWidth;
    screen.pixels = QorvanGFX::ChunkyAddress(0);
    ASSERT_NE(screen.pixels, nullptr);
    SYS_RECT area = start->GetScreenArea();
    auto look = [&] {
        std::vector<u8> pixels;
        for (s32 y = area.top; y < area.bottom; y++)
            for (s32 x = area.left; x < area.right; x++)
                pixels.push_back(screen.pixels[y * screen.pitch + x]);
        return pixels;
    };
    // The paper alone, as the menu's background repaints it.
    menu.RefreshRegion(&screen, area);
    const std::vector<u8> paper = look();
    // The ink: the pixels that differ from the paper, and their colours.
    auto ink = [&](u16 flags, std::set<u8> &colours) {
        start->flags = u16((start->flags & ~(GUI_ELEMENT::FLAG_HOVER | GUI_ELEMENT::FLAG_LEFT_HELD)) | flags);
        start->Draw(&screen);
        const std::vector<u8> drawn = look();
        u32 n = 0;
        colours.clear();
        for (size_t i = 0; i < drawn.size(); i++)
            if (drawn[i] != paper[i]) {
                n++;
                colours.insert(drawn[i]);
            }
        return n;
    };
    std::set<u8> idleColours, hoverColours, pressedColours;
    const u32 idle = ink(0, idleColours);
    const u32 hovered = ink(GUI_ELEMENT::FLAG_HOVER, hoverColours);
    const u32 pressed = ink(GUI_ELEMENT::FLAG_LEFT_HELD, pressedColours);
    EXPECT_GT(idle, 20u) << "the idle text is written";
    EXPECT_EQ(idleColours.count(223), 0u) << "idle, the glyphs keep their own colours";
    EXPECT_EQ(hoverColours, std::set<u8>{223});
    EXPECT_GT(hovered, idle) << "hovered, the text is printed twice a pixel apart: bold";
    EXPECT_EQ(pressed, hovered);
    EXPECT_EQ(pressedColours, hoverColours);
    // Back to idle: the paper under it is repainted first, so the bold goes again.
    EXPECT_EQ(ink(0, idleColours), idle);
}

INSTANTIATE_TEST_SUITE_P(Layouts, BriefingTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "High" : "Low");
                         });

} // namespace
