// The in-game desktop on the screen of a kit mission, driven through the OS layer: what a
// click, a key or a hover zone does, the message buttons and the message window with its
// controls by kind, the chat of a network game, and a picture of it all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "GameScreen.h"
#include "UiTestSupport.h"
#include "base/GFX_FONT.h"
#include "base/SYS_MOUSE.h"
#include "base/gui/GUI_ELEMENT.h"
#include "base/gui/GUI_STYLE.h"
#include "base/gui/GUI_TEXT_VIEW.h"
#include "common/TestTmp.h"
#include "display/X_BOBDISPLAY.h"
#include "display/X_LAYOUT.h"
#include "display/X_MAPDISPLAY.h"
#include "display/X_MAPOVERVIEW.h"
#include "framework/QorvanOS.h"
#include "tools/headless/HeadlessGame.h"
#include "ui/GAME_HANDLER.h"
#include "ui/GGUI_DESKTOP.h"
#include "ui/G_MAP.h"
#include "ui/G_MESSAGE_ELEMENT.h"
#include "ui/G_MESSAGE_POOL.h"
#include "ui/G_MESSAGE_WINDOW.h"
#include "ui/G_MULTI_WINDOW.h"
#include "ui/G_SWITCH_BUTTON.h"
#include "ui/Z_MAIN_INPUT_WINDOW.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WORLD_CHECK.h"
#include "world/L_WORLD_HOOKS.h"

namespace {

typedef GGUI_DESKTOP D;
typedef GameScreen::Command Cmd;

// Key indices.
const u32 KEY_RETURN = 7, KEY_ESCAPE = 13, KEY_SPACE = 14, KEY_LEFT = 19, KEY_RIGHT = 21, KEY_DELETE = 25,
          KEY_A = 37, KEY_B = 38, KEY_F12 = 93;

class Desktop : public ::testing::TestWithParam<bool> {
  protected:
    GameScreen s;
    // A neutral place for the pointer: over the side panel, away from every edge.
    s32 restX = 100, restY = 300;

    void SetUp() override {
        std::string why;
        ASSERT_TRUE(s.Start(0, GetParam(), why)) << why;
        Settle();
    }
    void Settle() {
        s.Input({restX, restY});
        GameScreen::TakeCommands();
        s.sounds.clear();
        s.speech.clear();
    }
    // A left click at (x, y): over it, pressed, released.
    void Click(s32 x, s32 y) { s.Inputs({{x, y}, {x, y, true}, {x, y}}); }
    void Click(const GUI_ELEMENT *e) {
        const SYS_RECT r = e->GetScreenArea();
        Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // A key pressed and released with the pointer at rest.
    void Key(u32 key) { s.Inputs({{restX, restY}, {restX, restY, false, false, key}, {restX, restY}}); }
    // The message button's message, 0xFFFF none.
    static u16 Button(u32 i) { return lpDESKTOP->messageButtons[i]->message; }
    // The element of the message window with the command.
    static GUI_ELEMENT *WindowElement(u16 id) {
        if (!lpDESKTOP->messageWindow)
            return nullptr;
        for (SYS_LIST_NODE *n = lpDESKTOP->messageWindow->elements.first; n; n = n->next)
            if (static_cast<GUI_ELEMENT *>(n->data)->commandId == id)
                return static_cast<GUI_ELEMENT *>(n->data);
        return nullptr;
    }
    void OpenButton(u32 i) { Click(lpDESKTOP->messageButtons[i]); }
};

TEST_P(Desktop, AMapClickOnAFullMessageButtonNeverReachesTheHandler) {
    const SYS_RECT b = lpDESKTOP->messageButtons[0]->GetScreenArea();
    const s32 x = (b.left + b.right) / 2, y = (b.top + b.bottom) / 2;
    // The handler answers every click with a command or its refusal.
    lpGAME_HANDLER->InitMarkingMode(L_MAPPOS_MARKING_STREET, 0);
    Click(x, y);
    const bool reached = !GameScreen::TakeCommands().empty() || !s.sounds.empty();
    EXPECT_TRUE(reached) << "an empty message button lets the click through to the map";
    EXPECT_FALSE(lpDESKTOP->messageWindowOpen);

    lpMESSAGEPOOL->AddMessage("Your storehouse is full.", G_MESSAGE_POOL::KIND_HOUSE, 28, 38);
    lpDESKTOP->RefreshAllMessages();
    Settle();
    Click(x, y);
    EXPECT_TRUE(GameScreen::TakeCommands().empty());
    EXPECT_EQ(s.sounds, std::vector<u16>{30}) << "only the message window's sound";
    EXPECT_TRUE(lpDESKTOP->messageWindowOpen);
    EXPECT_EQ(lpDESKTOP->messageWindow->shownMessage, 0);
}

TEST_P(Desktop, MessageButtonsListTheOldestFirstAndTheNewestWaitForRoom) {
    const u32 buttons = GGUI_MAX_MESSAGE_BUTTONS;
    EXPECT_EQ(buttons, GetParam() ? 16u : 12u);
    for (u32 i = 0; i <= buttons; i++)
        lpMESSAGEPOOL->AddMessage(("message " + std::to_string(i)).c_str(), G_MESSAGE_POOL::KIND_GOAL);
    lpDESKTOP->RefreshAllMessages();
    for (u32 i = 0; i < buttons; i++)
        EXPECT_EQ(Button(i), i);
    const u16 newest = static_cast<u16>(buttons);

    // Delete the third through the window's button: the newest takes the last button.
    OpenButton(2);
    ASSERT_TRUE(lpDESKTOP->messageWindowOpen);
    Click(WindowElement(D::CMD_DELETE));
    EXPECT_FALSE(lpDESKTOP->messageWindowOpen);
    EXPECT_EQ(lpMESSAGEPOOL->GetText(2), nullptr);
    EXPECT_EQ(Button(2), 3);
    EXPECT_EQ(Button(buttons - 1), newest);
    EXPECT_EQ(s.sounds, (std::vector<u16>{30, 31}));

    // A message added now takes the freed slot 2, but with the next serial it lists last.
    lpMESSAGEPOOL->RemoveMessage(5);
    ASSERT_EQ(lpMESSAGEPOOL->AddMessage("later", G_MESSAGE_POOL::KIND_GOAL), 2);
    lpDESKTOP->RefreshAllMessages();
    EXPECT_EQ(Button(buttons - 1), 2);
    EXPECT_EQ(Button(buttons - 2), newest);
}

TEST_P(Desktop, TheWindowCutsTheMapOffAndShowsTheControlsOfItsKind) {
    const u16 noPlace = lpMESSAGEPOOL->AddMessage("A goal.", G_MESSAGE_POOL::KIND_GOAL);
    const u16 house = lpMESSAGEPOOL->AddMessage("No worker.", G_MESSAGE_POOL::KIND_HOUSE, 34, 38);
    const u16 chat = lpMESSAGEPOOL->AddMessage("Brun: hello", G_MESSAGE_POOL::KIND_RECEIVED);
    lpDESKTOP->RefreshAllMessages();
    const s32 cut = MAP_DISPLAY_HEIGHT * 40 - D::MESSAGE_WINDOW_HEIGHT;

    OpenButton(0);
    ASSERT_TRUE(lpDESKTOP->messageWindowOpen);
    G_MESSAGE_WINDOW *window = lpDESKTOP->messageWindow;
    EXPECT_EQ(window->area.left, MAPDISPLAY_X);
    EXPECT_EQ(window->area.top, SCREEN_HEIGHT - D::MESSAGE_WINDOW_HEIGHT);
    EXPECT_EQ(lpGMAP->cutOff, 1u);
    EXPECT_EQ(lpGMAP->area.bottom, MAPDISPLAY_Y + cut - 1);
    EXPECT_EQ(lpMAPDISPLAY->CutOff, 1u);
    EXPECT_EQ(lpMAPDISPLAY->CopiedRows, static_cast<u32>(cut));
    EXPECT_EQ(lpBOBDISPLAY->CutOff, 1u);
    EXPECT_EQ(lpBOBDISPLAY->CutOffHeight, static_cast<u32>(cut));
    // Goals and the like: go to (disabled without a place), delete, close.
    ASSERT_NE(WindowElement(D::CMD_GO_TO), nullptr);
    EXPECT_TRUE(WindowElement(D::CMD_GO_TO)->flags & GUI_ELEMENT::FLAG_DISABLED);
    EXPECT_NE(WindowElement(D::CMD_DELETE), nullptr);
    EXPECT_NE(WindowElement(D::CMD_CLOSE), nullptr);
    const s32 cx = lpMAPOVERVIEW->CursorX, cy = lpMAPOVERVIEW->CursorY;
    EXPECT_EQ(lpDESKTOP->AccessCommand(D::CMD_GO_TO, GUI_ELEMENT::EVENT_LEFT_CLICK, 0), 1u);
    EXPECT_EQ(lpMAPOVERVIEW->CursorX, cx) << "go-to without a place does nothing";
    EXPECT_EQ(lpMAPOVERVIEW->CursorY, cy);

    // Another message reuses the window; one with a place can be gone to.
    OpenButton(1);
    EXPECT_EQ(lpDESKTOP->messageWindow, window);
    EXPECT_EQ(window->shownMessage, house);
    EXPECT_FALSE(WindowElement(D::CMD_GO_TO)->flags & GUI_ELEMENT::FLAG_DISABLED);
    s.SetCamera(0, 0);
    Click(WindowElement(D::CMD_GO_TO));
    EXPECT_EQ(lpMAPOVERVIEW->CursorX, 34 - MAP_DISPLAY_WIDTH / 2);
    EXPECT_EQ(lpMAPOVERVIEW->CursorY, 38 - MAP_DISPLAY_HEIGHT / 2);
    EXPECT_TRUE(lpDESKTOP->messageWindowOpen);

    // A chat line: reply, delete, close; Escape closes it.
    OpenButton(2);
    EXPECT_EQ(window->shownMessage, chat);
    EXPECT_NE(WindowElement(D::CMD_REPLY), nullptr);
    EXPECT_EQ(WindowElement(D::CMD_GO_TO), nullptr);
    Key(KEY_ESCAPE);
    EXPECT_FALSE(lpDESKTOP->messageWindowOpen);
    EXPECT_EQ(lpDESKTOP->messageWindow, nullptr);
    EXPECT_EQ(lpGMAP->cutOff, 0u);
    EXPECT_EQ(lpMAPDISPLAY->CutOff, 0u);
    EXPECT_EQ(lpBOBDISPLAY->CutOff, 0u);
    EXPECT_NE(lpMESSAGEPOOL->GetText(chat), nullptr) << "closed, not deleted";

    // DELETE deletes.
    OpenButton(0);
    Key(KEY_DELETE);
    EXPECT_EQ(lpMESSAGEPOOL->GetText(noPlace), nullptr);
    EXPECT_FALSE(lpDESKTOP->messageWindowOpen);
}

TEST_P(Desktop, KeysTappedBetweenTheTicksReachTheMessageWindow) {
    // Frames of 25 ms as the game plays them, the desktop working only in those that run a
    // logic tick; each key is pressed and let go within one frame.
    const u16 goal = lpMESSAGEPOOL->AddMessage("A goal.", G_MESSAGE_POOL::KIND_GOAL);
    lpMESSAGEPOOL->AddMessage("No worker.", G_MESSAGE_POOL::KIND_HOUSE, 34, 38);
    lpDESKTOP->RefreshAllMessages();
    auto play = [&](u32 key) {
        GameScreen::Frame f{restX, restY};
        f.taps = {key};
        const u32 tick = GLOBAL_GAME_DATA.Tick;
        ASSERT_EQ(s.PlayFrame(f, 25), 0u);
        for (u32 i = 0; i < 40 && GLOBAL_GAME_DATA.Tick < tick + 2; i++)
            ASSERT_EQ(s.PlayFrame({restX, restY}, 25), 0u);
    };
    OpenButton(0);
    play(KEY_ESCAPE);
    EXPECT_FALSE(lpDESKTOP->messageWindowOpen) << "Escape closes";
    OpenButton(0);
    play(KEY_DELETE);
    EXPECT_EQ(lpMESSAGEPOOL->GetText(goal), nullptr) << "Delete deletes";
    EXPECT_FALSE(lpDESKTOP->messageWindowOpen);
}

TEST_P(Desktop, AWindowOnAMessageThatIsGoneStillCloses) {
    const u16 gone = lpMESSAGEPOOL->AddMessage("Soon deleted.", G_MESSAGE_POOL::KIND_GOAL);
    lpMESSAGEPOOL->RemoveMessage(gone);
    for (u16 message : {gone, G_MESSAGE_POOL::NONE}) {
        lpDESKTOP->EnableMessage(1, message);
        ASSERT_TRUE(lpDESKTOP->messageWindowOpen) << message;
        EXPECT_EQ(WindowElement(D::CMD_DELETE), nullptr) << message;
        EXPECT_EQ(WindowElement(D::CMD_GO_TO), nullptr) << message;
        ASSERT_NE(WindowElement(D::CMD_CLOSE), nullptr) << message;
        Key(KEY_ESCAPE);
        EXPECT_FALSE(lpDESKTOP->messageWindowOpen) << message;
        EXPECT_EQ(lpGMAP->cutOff, 0u) << message;
    }
}

TEST_P(Desktop, AClickBelowTheCutOffReachesTheWindowNotTheMap) {
    lpMESSAGEPOOL->AddMessage("A goal.", G_MESSAGE_POOL::KIND_GOAL);
    lpDESKTOP->RefreshAllMessages();
    OpenButton(0);
    lpGAME_HANDLER->InitMarkingMode(L_MAPPOS_MARKING_STREET, 0);
    Settle();
    const SYS_RECT w = lpDESKTOP->messageWindow->area;
    Click(w.left + 200, w.top + 20); // the window's paper, no control there
    EXPECT_TRUE(GameScreen::TakeCommands().empty());
    EXPECT_TRUE(s.sounds.empty());
    Click(w.left + 200, w.top - 30); // the map above it
    EXPECT_TRUE(!GameScreen::TakeCommands().empty() || !s.sounds.empty());
}

TEST_P(Desktop, F12PausesTheArrowsScrollAndTheEdgesToo) {
    Key(KEY_F12);
    EXPECT_EQ(s.pauses, 1u);
    EXPECT_EQ(GLOBAL_GAME_DATA.MapRedraw, 1);

    s.SetCamera(20, 20);
    QorvanOS::KeyPressDown(QorvanOS::OSKeyMap[KEY_LEFT]);
    QorvanOS::KeyPressDown(QorvanOS::OSKeyMap[KEY_RIGHT]);
    s.Input({restX, restY});
    EXPECT_EQ(lpMAPOVERVIEW->CursorX, 21) << "right wins over left";
    EXPECT_EQ(lpMAPOVERVIEW->CursorY, 20);
    s.scrolling = true;
    s.Input({restX, restY});
    EXPECT_EQ(lpMAPOVERVIEW->CursorX, 23) << "SCROLLING: two tiles a frame";
    QorvanOS::KeyPressUp(QorvanOS::OSKeyMap[KEY_LEFT]);
    QorvanOS::KeyPressUp(QorvanOS::OSKeyMap[KEY_RIGHT]);
    s.scrolling = false;

    // The top-left corner scrolls and shows its pointer; the rest of the screen takes the
    // default pointer back.
    s.Input({2, 2});
    EXPECT_EQ(lpMAPOVERVIEW->CursorX, 22);
    EXPECT_EQ(lpMAPOVERVIEW->CursorY, 19);
    EXPECT_EQ(lpMouse->pointer, lpMOUSE_BOB[5]);
    s.Inputs({{restX, restY}, {restX, restY}}); // the corner is left, then the rest is entered
    EXPECT_EQ(lpMouse->pointer, lpMOUSE_BOB[0]);
}

TEST_P(Desktop, ThePointerHeldAtAnEdgeOrCornerScrollsATileAFrame) {
    // The pointer pushed against an edge or a corner (the system pointer then rests on the
    // screen's last pixel) or held a few pixels in, from the middle of the screen or slid
    // along an edge into a corner: the view goes a tile a frame that way, under the zone's
    // pointer.
    const s32 W = SCREEN_WIDTH, H = SCREEN_HEIGHT, MX = W / 2 + 50, MY = H / 2;
    const struct {
        s32 fromX, fromY; // -1: from the rest place
        s32 x, y, dx, dy;
    } cases[] = {
        {-1, -1, W - 1, MY, 1, 0},       {-1, -1, W - 4, MY, 1, 0},    {-1, -1, W - 7, MY, 1, 0},
        {-1, -1, W - 13, MY, 1, 0},      {-1, -1, MX, H - 1, 0, 1},    {-1, -1, MX, H - 4, 0, 1},
        {-1, -1, MX, H - 7, 0, 1},       {-1, -1, MX, H - 13, 0, 1},   {-1, -1, 0, MY, -1, 0},
        {-1, -1, 3, MY, -1, 0},          {-1, -1, MX, 0, 0, -1},       {-1, -1, MX, 3, 0, -1},
        {-1, -1, 0, 0, -1, -1},          {-1, -1, W - 1, 0, 1, -1},    {-1, -1, 0, H - 1, -1, 1},
        {-1, -1, W - 1, H - 1, 1, 1},    {-1, -1, W - 4, H - 4, 1, 1}, {MX, 0, 0, 0, -1, -1},
        {0, MY, 0, 0, -1, -1},           {MX, 0, W - 1, 0, 1, -1},     {W - 1, MY, W - 1, 0, 1, -1},
        {0, MY, 0, H - 1, -1, 1},        {MX, H - 1, 0, H - 1, -1, 1}, {W - 1, MY, W - 1, H - 1, 1, 1},
        {MX, H - 1, W - 1, H - 1, 1, 1},
    };
    const s32 middleX = static_cast<s32>(lpMAP->width) / 2 - lpMAPOVERVIEW->CursorWidth / 2,
              middleY = static_cast<s32>(lpMAP->height) / 2 - lpMAPOVERVIEW->CursorHeight / 2;
    const s32 FRAMES = 5;
    for (const auto &c : cases) {
        Settle();
        Settle();
        if (c.fromX >= 0)
            s.Inputs({{c.fromX, c.fromY}, {c.fromX, c.fromY}});
        s.SetCamera(middleX, middleY);
        for (s32 i = 0; i < FRAMES; i++)
            s.Input({c.x, c.y});
        const std::string where = "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ") from (" +
                                  std::to_string(c.fromX) + ", " + std::to_string(c.fromY) + ")";
        EXPECT_EQ(lpMAPOVERVIEW->CursorX - middleX, FRAMES * c.dx) << where;
        EXPECT_EQ(lpMAPOVERVIEW->CursorY - middleY, FRAMES * c.dy) << where;
        u32 zone = 1;
        while (zone < 8 && (GGUI_DESKTOP_MOUSE_SCROLLING[zone][0] != c.dx ||
                            GGUI_DESKTOP_MOUSE_SCROLLING[zone][1] != c.dy))
            zone++;
        EXPECT_EQ(lpMouse->pointer, lpMOUSE_BOB[zone]) << where;
    }
}

TEST_P(Desktop, ADirectWalkEndsOnlyWhenBothButtonsAreUp) {
    u8 x = static_cast<u8>(lpMAPOVERVIEW->CursorX + MAP_DISPLAY_WIDTH / 2),
       y = static_cast<u8>(lpMAPOVERVIEW->CursorY + MAP_DISPLAY_HEIGHT / 2);
    ASSERT_TRUE(GameScreen::FreeTileNear(x, y));
    const u16 soldier = lpUNITPOOL->AddUnit(14, 0, x, y);
    ASSERT_NE(soldier, 0xFFFF);
    u8 tx = x, ty = static_cast<u8>(y - 2);
    ASSERT_TRUE(GameScreen::FreeTileNear(tx, ty));
    lpMULTIWINDOW->SetNewMode(G_MULTI_WINDOW::PAGE_UNIT, soldier);
    s.Draw();
    const lPoint p = s.PointOnTile(tx, ty);
    ASSERT_GE(p.x, 0);
    Settle();
    // A right press on the map starts the walk; the buttons then change hands.
    s.Inputs({{p.x, p.y}, {p.x, p.y, false, true}});
    ASSERT_EQ(lpGAME_HANDLER->DirectWalking, 1u);
    const u16 group = lpUNITPOOL->GetPtr(soldier)->TypeU16(L_UNIT::SOLDIER_GROUP);
    const struct { bool left, right; } held[] = {{true, true}, {true, false}, {false, true}};
    for (const auto &b : held) {
        s.Input({p.x, p.y, b.left, b.right});
        EXPECT_EQ(lpGAME_HANDLER->DirectWalking, 1u) << b.left << b.right;
        EXPECT_TRUE(GameScreen::TakeCommands().empty()) << b.left << b.right;
    }
    s.Inputs({{p.x, p.y}, {p.x, p.y}});
    EXPECT_EQ(lpGAME_HANDLER->DirectWalking, 0u);
    EXPECT_EQ(GameScreen::TakeCommands(),
              (std::vector<Cmd>{{0, L_COMMAND_GROUP_SEND, {group, tx, ty, 255}}}));
}

TEST_P(Desktop, ALeftClickOnTheMinimapMovesTheViewARightClickSendsTheGroup) {
    const SYS_RECT m = lpMAPOVERVIEW->Panel;
    Click(m.left + 60, m.top + 70);
    EXPECT_EQ(lpMAPOVERVIEW->CursorX, 60 - MAP_DISPLAY_WIDTH / 2);
    EXPECT_EQ(lpMAPOVERVIEW->CursorY, 70 - MAP_DISPLAY_HEIGHT / 2);
    // Without a unit page a right click there does nothing.
    s.Inputs({{m.left + 30, m.top + 40, false, true}, {m.left + 30, m.top + 40}});
    EXPECT_TRUE(GameScreen::TakeCommands().empty());
}

TEST_P(Desktop, APictureOfTheWindowOnAHouseMessageAfterGoTo) {
    const L_HOUSE *house = lpHOUSEPOOL->GetPtr(4);
    lpMESSAGEPOOL->AddMessage("A goal was reached.", G_MESSAGE_POOL::KIND_GOAL);
    lpMESSAGEPOOL->AddMessage("The quarry has no stone left.", G_MESSAGE_POOL::KIND_HOUSE, house->X,
                              house->Y);
    lpMESSAGEPOOL->AddMessage("A soldier must eat.", G_MESSAGE_POOL::KIND_UNIT, 30, 40);
    lpDESKTOP->RefreshAllMessages();
    s.SetCamera(60, 60);
    OpenButton(1);
    Click(WindowElement(D::CMD_GO_TO));
    EXPECT_EQ(lpMAPOVERVIEW->CursorX, house->X - MAP_DISPLAY_WIDTH / 2);
    EXPECT_EQ(lpMAPOVERVIEW->CursorY, house->Y - MAP_DISPLAY_HEIGHT / 2);
    s.Inputs({{restX, restY}, {restX, restY}}); // the help line follows a frame late
    s.Draw();
    s.Draw(); // the first frame repaints the screen's frame over the minimap
    const std::string path = TestTmpDir() + "/window.bmp";
    ASSERT_TRUE(s.SavePicture(path));
    if (const char *keep = getenv("TARVOLK_UI_PICTURE"))
        s.SavePicture(std::string(keep) + (GetParam() ? "-high.bmp" : "-low.bmp"));

    // The map stops above the window: the window's paper lies below the cut-off line, the
    // house stands in the middle of the view.
    const u8 paper = s.pixels[static_cast<size_t>(SCREEN_HEIGHT - 100) * SCREEN_WIDTH + MAPDISPLAY_X + 300];
    const u8 map = s.pixels[static_cast<size_t>(MAPDISPLAY_Y + 10) * SCREEN_WIDTH + MAPDISPLAY_X + 300];
    EXPECT_NE(paper, map);
    const lPoint centre = s.TileCentre(house->X, house->Y);
    EXPECT_EQ(centre.x, MAPDISPLAY_X + (MAP_DISPLAY_WIDTH / 2) * 40 + 20);
    EXPECT_EQ(centre.y, MAPDISPLAY_Y + (MAP_DISPLAY_HEIGHT / 2) * 40 + 20);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Desktop, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "High" : "Low"; });

// A network game of two seats: the write-a-message and alliance entries, the chat.
class NetworkDesktop : public Desktop {
  protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(s.StartNetwork(GetParam(), why)) << why;
        Settle();
    }
    // Typed in one frame, with the pointer at rest.
    void Type(const std::string &text) {
        GameScreen::Frame f{restX, restY};
        f.taps = UiKeysOf(text);
        s.Inputs({f, {restX, restY}, {restX, restY}, {restX, restY}, {restX, restY}});
    }
};

TEST_P(NetworkDesktop, TheChatTypedWithSpaceAndReturnIsSent) {
    // The alliance entry first, then the write-a-message entry on button 1, opened by Return.
    ASSERT_EQ(lpMESSAGEPOOL->GetPtr(Button(0))->Kind, G_MESSAGE_POOL::KIND_ALLIANCES);
    ASSERT_EQ(lpMESSAGEPOOL->GetPtr(Button(1))->Kind, G_MESSAGE_POOL::KIND_WRITE);
    Key(KEY_RETURN);
    ASSERT_TRUE(lpDESKTOP->messageWindowOpen);
    G_MESSAGE_WINDOW *window = lpDESKTOP->messageWindow;
    ASSERT_NE(window->chatInput, nullptr);
    EXPECT_EQ(lpDESKTOP->inputWindow, window->chatInput);
    const s32 m = GetParam() ? 50 : 40;
    EXPECT_EQ(window->chatInput->area.left, window->area.left + m);
    EXPECT_EQ(window->chatInput->area.top, window->area.top + 86);
    // One recipient switch, for the other seat, off.
    G_SWITCH_BUTTON *brun =
        static_cast<G_SWITCH_BUTTON *>(window->element[G_MESSAGE_WINDOW::ELEMENT_RECIPIENT + 1]);
    ASSERT_NE(brun, nullptr);
    EXPECT_EQ(window->element[G_MESSAGE_WINDOW::ELEMENT_RECIPIENT + 0], nullptr);
    EXPECT_EQ(brun->value, 0u);
    EXPECT_STREQ(brun->text, "Brun");
    Click(brun);
    EXPECT_EQ(brun->value, 1u);
    EXPECT_EQ(window->recipients[1], 1u);

    for (u32 key : {KEY_A, KEY_SPACE, KEY_B})
        Key(key);
    EXPECT_STREQ(window->GetInputText(), "a b");
    Key(KEY_RETURN);
    ASSERT_EQ(s.chat.size(), 1u);
    EXPECT_EQ(s.chat[0].text, "a b");
    EXPECT_EQ(s.chat[0].recipients, (std::vector<u32>{0, 1, 0, 0, 0, 0}));
    EXPECT_FALSE(lpDESKTOP->messageWindowOpen);
    EXPECT_EQ(lpDESKTOP->inputWindow, nullptr);

    // An empty line is not sent, but the window closes; the recipients start off again.
    Key(KEY_RETURN);
    ASSERT_TRUE(lpDESKTOP->messageWindowOpen);
    EXPECT_EQ(lpDESKTOP->messageWindow->recipients[1], 0u);
    Click(WindowElement(D::CMD_SEND));
    EXPECT_EQ(s.chat.size(), 1u);
    EXPECT_FALSE(lpDESKTOP->messageWindowOpen);
}

TEST_P(NetworkDesktop, AChatLineTypedQuickerThanTheFramesArrivesWhole) {
    // Every key is pressed and let go between two frames: Return, a line a key a frame, then
    // ten keys in one frame, then Return again.
    auto type = [&](std::vector<KeyTap> taps, u32 frames) {
        GameScreen::Frame f{restX, restY};
        f.taps = std::move(taps);
        s.Input(f);
        for (u32 i = 1; i < frames; i++)
            s.Input({restX, restY});
    };
    type({KEY_RETURN}, 2);
    ASSERT_TRUE(lpDESKTOP->messageWindowOpen) << "Return opens the chat line";
    G_MESSAGE_WINDOW *window = lpDESKTOP->messageWindow;
    ASSERT_NE(window->element[G_MESSAGE_WINDOW::ELEMENT_RECIPIENT + 1], nullptr);
    Click(window->element[G_MESSAGE_WINDOW::ELEMENT_RECIPIENT + 1]);
    for (const KeyTap &k : UiKeysOf("attack at dawn"))
        type({k}, 1);
    type(UiKeysOf(" abcdefghij"), 12);
    EXPECT_STREQ(window->GetInputText(), "attack at dawn abcdefghij");
    type({KEY_RETURN}, 2);
    ASSERT_EQ(s.chat.size(), 1u);
    EXPECT_EQ(s.chat[0].text, "attack at dawn abcdefghij");
    EXPECT_FALSE(lpDESKTOP->messageWindowOpen);
}

TEST_P(NetworkDesktop, AReplyTicksTheSenderAndALineForNobodyStaysWithANote) {
    // A line from Brun in slot 1, as the turn loop hands it over.
    ASSERT_NE(L_WORLD_Hooks.AddChatMessage, nullptr);
    const u16 line = L_WORLD_Hooks.AddChatMessage("Brun: ready?", 1);
    lpDESKTOP->RefreshAllMessages();
    u32 button = 0;
    while (button < GGUI_MAX_MESSAGE_BUTTONS && Button(button) != line)
        button++;
    ASSERT_LT(button, GGUI_MAX_MESSAGE_BUTTONS);
    OpenButton(button);
    ASSERT_NE(WindowElement(D::CMD_REPLY), nullptr);
    Click(WindowElement(D::CMD_REPLY));
    G_MESSAGE_WINDOW *window = lpDESKTOP->messageWindow;
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->chatInput, nullptr) << "the reply opens the chat line";
    G_SWITCH_BUTTON *brun =
        static_cast<G_SWITCH_BUTTON *>(window->element[G_MESSAGE_WINDOW::ELEMENT_RECIPIENT + 1]);
    ASSERT_NE(brun, nullptr);
    EXPECT_EQ(brun->value, 1u) << "the sender is ticked";
    Type("yes");
    Key(KEY_RETURN);
    ASSERT_EQ(s.chat.size(), 1u);
    EXPECT_EQ(s.chat[0].text, "yes");
    EXPECT_EQ(s.chat[0].recipients, (std::vector<u32>{0, 1, 0, 0, 0, 0}));
    EXPECT_FALSE(lpDESKTOP->messageWindowOpen);

    // Nobody ticked: nothing is sent, the line stays and the window says why.
    Key(KEY_RETURN);
    window = lpDESKTOP->messageWindow;
    ASSERT_NE(window, nullptr);
    Type("hello");
    s.sounds.clear();
    Key(KEY_RETURN);
    EXPECT_EQ(s.chat.size(), 1u);
    ASSERT_TRUE(lpDESKTOP->messageWindowOpen);
    EXPECT_EQ(lpDESKTOP->messageWindow, window);
    EXPECT_STREQ(window->GetInputText(), "hello");
    const GUI_TEXT_VIEW *note = static_cast<GUI_TEXT_VIEW *>(window->element[G_MESSAGE_WINDOW::ELEMENT_TEXT]);
    ASSERT_NE(note, nullptr);
    ASSERT_NE(note->text, nullptr);
    EXPECT_STREQ(note->text, "Tick the players who shall get your message.");
    EXPECT_EQ(s.sounds, std::vector<u16>{GAME_HANDLER::SOUND_REFUSED});
    Click(window->element[G_MESSAGE_WINDOW::ELEMENT_RECIPIENT + 1]);
    Click(WindowElement(D::CMD_SEND));
    ASSERT_EQ(s.chat.size(), 2u);
    EXPECT_EQ(s.chat[1].text, "hello");
    EXPECT_FALSE(lpDESKTOP->messageWindowOpen);
}

// A received chat line too long for one line goes on indented: only its first line, under
// its speaker's name, begins at the margin, so no padding of his words makes a later line
// read as another player's. A short line shows as it always did.
TEST_P(NetworkDesktop, AReceivedLineGoesOnIndentedAndNoLaterLineReadsAsAnothers) {
    ASSERT_NE(L_WORLD_Hooks.AddChatMessage, nullptr);
    auto open = [&](const std::string &text) -> const GUI_TEXT_VIEW * {
        const u16 m = L_WORLD_Hooks.AddChatMessage(text.c_str(), 1);
        lpDESKTOP->EnableMessage(1, m);
        return lpDESKTOP->messageWindow
                   ? static_cast<const GUI_TEXT_VIEW *>(
                         lpDESKTOP->messageWindow->element[G_MESSAGE_WINDOW::ELEMENT_TEXT])
                   : nullptr;
    };
    const GUI_TEXT_VIEW *view = open("Mallory: hi");
    ASSERT_NE(view, nullptr);
    std::vector<GUI_TEXT_LINE> lines = view->GetLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].x, 0);
    EXPECT_EQ(lines[0].text, "Mallory: hi");

    // Blanks after "ok" up to the end of the first line, so that unindented the next line
    // would begin with Brun's name.
    const GFX_FONT *font = view->GetStyle()->font;
    const u16 width = u16(view->area.right - view->area.left);
    const std::string forged = "Brun: I give up, start without me";
    std::string head = "Mallory: ok";
    while (head.size() < 400 && font->GetCharsToDraw(width, (head + forged).c_str()) != head.size())
        head += ' ';
    ASSERT_LT(head.size(), 400u);
    view = open(head + forged);
    ASSERT_NE(view, nullptr);
    lines = view->GetLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].x, 0);
    EXPECT_EQ(lines[0].text.compare(0, 11, "Mallory: ok"), 0);
    for (size_t i = 1; i < lines.size(); i++)
        EXPECT_GE(lines[i].x, 16) << '"' << lines[i].text << "\" begins at the margin";
}

// The note that nobody is ticked takes the text's place in the chat window, which keeps its
// layout: the note's view lies above the chat line and left of the buttons, so drawing it
// leaves the line, Send, Close and the switches as they were on screen, and it is whole in
// its view.
TEST_P(NetworkDesktop, TheChatWindowKeepsItsLayoutWhileItsNoteShows) {
    Key(KEY_RETURN);
    G_MESSAGE_WINDOW *window = lpDESKTOP->messageWindow;
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->chatInput, nullptr);
    Type("hello");
    ASSERT_STREQ(window->GetInputText(), "hello");
    struct Control {
        std::string name;
        SYS_RECT area;
    };
    auto controls = [&] {
        std::vector<Control> list{{"the chat line", window->chatInput->area}};
        for (SYS_LIST_NODE *n = window->elements.first; n; n = n->next) {
            const GUI_ELEMENT *e = static_cast<GUI_ELEMENT *>(n->data);
            if (e != window->element[G_MESSAGE_WINDOW::ELEMENT_TEXT])
                list.push_back({"control " + std::to_string(e->commandId), e->GetScreenArea()});
        }
        return list;
    };
    const std::vector<Control> before = controls();
    ASSERT_EQ(before.size(), 4u) << "the line, Send, Close and Brun's switch";
    s.Draw();
    const std::vector<u8> shown = s.pixels;

    Key(KEY_RETURN);
    const GUI_TEXT_VIEW *note = static_cast<GUI_TEXT_VIEW *>(window->element[G_MESSAGE_WINDOW::ELEMENT_TEXT]);
    ASSERT_NE(note, nullptr);
    ASSERT_STREQ(note->text, "Tick the players who shall get your message.");
    s.Draw();
    const std::vector<Control> after = controls();
    ASSERT_EQ(after.size(), before.size());
    const SYS_RECT view = note->GetScreenArea();
    for (size_t i = 0; i < before.size(); i++) {
        const SYS_RECT &a = before[i].area, &b = after[i].area;
        EXPECT_TRUE(a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom)
            << before[i].name << " moved or changed its size";
        EXPECT_EQ(GameScreen::Differing(shown, s.pixels, a), 0u) << before[i].name << " looks different";
        const bool apart =
            view.right <= a.left || a.right <= view.left || view.bottom <= a.top || a.bottom <= view.top;
        EXPECT_TRUE(apart) << "the note's view (" << view.left << ", " << view.top << ")-(" << view.right
                           << ", " << view.bottom << ") lies over " << before[i].name;
    }
    EXPECT_GT(GameScreen::Differing(shown, s.pixels, view), 0u) << "the note is drawn";
    EXPECT_STREQ(window->GetInputText(), "hello");
    // Whole in its view: every line fits its width, the last one stands above its foot.
    const GFX_FONT *font = note->GetStyle()->font;
    u32 lines = 0;
    for (const char *rest = note->text; *rest; lines++) {
        const u16 count = font->GetCharsToDraw(static_cast<u16>(view.right - view.left), rest);
        if (count == 0xFFFF) {
            lines++;
            break;
        }
        ASSERT_GT(count, 0u);
        rest += count;
    }
    EXPECT_LE(1 + static_cast<s32>((lines - 1) * font->GetLineFeed() + font->height), view.bottom - view.top)
        << lines << " lines";
}

TEST_P(NetworkDesktop, F12DoesNotPauseAndTheAllianceSwitchesCommandTheLocalPlayer) {
    Key(KEY_F12);
    EXPECT_EQ(s.pauses, 0u);

    GLOBAL_GAME_DATA.Player[1].Relation[0] = 1; // Brun is allied to us, we are hostile to him
    GLOBAL_GAME_DATA.Player[0].Relation[1] = 0;
    OpenButton(0);
    G_MESSAGE_WINDOW *window = lpDESKTOP->messageWindow;
    ASSERT_NE(window, nullptr);
    G_SWITCH_BUTTON *brun =
        static_cast<G_SWITCH_BUTTON *>(window->element[G_MESSAGE_WINDOW::ELEMENT_ALLIANCE + 1]);
    ASSERT_NE(brun, nullptr);
    EXPECT_EQ(brun->value, 0u);
    EXPECT_EQ(std::string(brun->text).rfind("'Brun' ", 0), 0u);
    const std::string allied = brun->text;
    Click(brun);
    EXPECT_EQ(GameScreen::TakeCommands(), (std::vector<Cmd>{{0, L_COMMAND_ALLIANCE, {1, 1, 0, 0}}}));
    // Carried out, the alliance changes only our side; the label tells his.
    GameScreen::Execute({{0, L_COMMAND_ALLIANCE, {1, 1, 0, 0}}});
    EXPECT_EQ(brun->value, 1u);
    EXPECT_EQ(std::string(brun->text), allied);
    GLOBAL_GAME_DATA.Player[1].Relation[0] = 0;
    lpDESKTOP->UpdatePlayerData();
    EXPECT_NE(std::string(brun->text), allied);
}

INSTANTIATE_TEST_SUITE_P(Layouts, NetworkDesktop, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "High" : "Low"; });

TEST(DesktopWorld, MissionZeroRunsTheSameWithTheWholeDesktopAndHeadless) {
    const u32 TICKS = 2000;
    std::string whole;
    {
        GameScreen s;
        std::string why;
        ASSERT_TRUE(s.Start(0, false, why)) << why;
        s.Input({100, 300});
        for (u32 t = 0; t < TICKS; t++) {
            ASSERT_EQ(s.PlayFrame(), 0u);
            std::string fault;
            ASSERT_TRUE(L_WORLD_CheckIntegrity(&fault)) << "tick " << GLOBAL_GAME_DATA.Tick << ": " << fault;
        }
        EXPECT_EQ(GLOBAL_GAME_DATA.Tick, TICKS);
        whole = L_WORLD_Hash();
    }
    HeadlessGame headless;
    std::string why;
    ASSERT_TRUE(headless.Start(GameScreen::DataFolder(), 0, why)) << why;
    for (u32 t = 0; t < TICKS; t++)
        ASSERT_EQ(headless.Tick(), 1u);
    EXPECT_EQ(headless.Hash(), whole);
}

} // namespace
