// The network error box, opened directly and through the world's handler and the game's hook,
// answered with keys and clicks while it runs its frames: its box and its message drawn, the
// keys and clicks that close it.
#include "LobbyFixture.h"

#include "base/GFX_BOB.h"
#include "framework/QorvanGFX.h"
#include "game/GLOBAL_NETWORK_EXCEPTION_BOX.h"
#include "game/net/SYS_NET_SESSION_TABLE.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_NET_SESSION.h"

namespace {

constexpr GFX_COLOR BOX = 23, MESSAGE = 41;

GUI_STYLE &BoxStyle() {
    static GUI_STYLE style;
    return style;
}

class NetworkErrorBox : public LobbyFixture {
  protected:
    GFX_FONT font;
    const GUI_STYLE *(*gameStyle)() = nullptr;
    u32 frames = 0;
    // Key events pushed at the given frames of the box (SDL key, down or up).
    struct Press {
        u32 frame;
        SDLKey key;
        Uint8 type;
    };
    std::vector<Press> presses;

    void SetUp() override {
        LobbyFixture::SetUp();
        // Every character a solid block, so that a printed message shows as its colour.
        font.Construct(8, 0, 3);
        for (u32 c = 33; c < 127; c++) {
            std::vector<u8> px(4 * 8, 1);
            GFX_BOB glyph;
            glyph.Construct(4, 8, px.data());
            font.AddCharBob(u8(c), &glyph);
        }
        BoxStyle().Clear();
        BoxStyle().font = &font;
        BoxStyle().disabledDark = BOX;
        BoxStyle().frameLight = MESSAGE;
        gameStyle = GLOBAL_NETWORK_EXCEPTION_STYLE;
        GLOBAL_NETWORK_EXCEPTION_STYLE = [] { return static_cast<const GUI_STYLE *>(&BoxStyle()); };
        lobbyClock.onPause = [this] {
            frames++;
            for (const Press &p : presses)
                if (p.frame == frames)
                    PushKey(p.type, p.key);
        };
    }
    void TearDown() override {
        // The game's own look again, for the tests that show the box in a game after these.
        GLOBAL_NETWORK_EXCEPTION_STYLE = gameStyle;
        LobbyFixture::TearDown();
    }
    u8 Pixel(s32 x, s32 y) { return QorvanGFX::ChunkyAddress(0)[y * QorvanGFX::RenderWidth + x]; }
};

TEST_F(NetworkErrorBox, SpaceClosesItAndF1ClosesOnlyTheThirdKind) {
    const struct {
        u8 kind;
        SDLKey key;
        u32 result;
        u32 frames; // when it closes
    } cases[] = {
        {1, SDLK_F1, 1, 8}, // F1 does nothing here: Space at frame 8 closes it
        {0, SDLK_F1, 1, 8},
        {2, SDLK_F1, 0, 3},
        {2, SDLK_SPACE, 1, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.kind));
        frames = 0;
        presses = {{3, c.key, SDL_KEYDOWN}, {5, c.key, SDL_KEYUP}, {8, SDLK_SPACE, SDL_KEYDOWN}};
        memset(QorvanGFX::ChunkyAddress(0), 0, size_t(QorvanGFX::RenderWidth) * QorvanGFX::RenderHeight);
        EXPECT_EQ(GLOBAL_NETWORK_EXCEPTION_BOX("Bob has left the game.", c.kind), c.result);
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(Pixel(NETWORK_BOX_X, NETWORK_BOX_Y), BOX) << "drawn every frame";
        EXPECT_EQ(Pixel(NETWORK_BOX_X + NETWORK_BOX_W - 1, NETWORK_BOX_Y + NETWORK_BOX_H - 1), BOX);
        EXPECT_EQ(Pixel(NETWORK_BOX_X - 1, NETWORK_BOX_Y), 0);
        // The message in its colour on the box, its first letter 2 pixels in and 20 down.
        EXPECT_EQ(Pixel(NETWORK_BOX_X + 1, NETWORK_BOX_Y + 20), BOX);
        EXPECT_EQ(Pixel(NETWORK_BOX_X + 2, NETWORK_BOX_Y + 20), MESSAGE);
        EXPECT_EQ(Pixel(NETWORK_BOX_X + 5, NETWORK_BOX_Y + 27), MESSAGE);
        // Every key up again before the next box.
        PushKey(SDL_KEYUP, SDLK_SPACE);
        PushKey(SDL_KEYUP, SDLK_F1);
        for (int i = 0; i < 8 && QorvanOS::OSUpdate(); i++) {
        }
    }
}

TEST_F(NetworkErrorBox, AKeyLetGoWithinAFrameAnswersItAndStaysItsOwn) {
    for (const auto &c : {std::pair<u8, SDLKey>{0, SDLK_SPACE}, {2, SDLK_F1}}) {
        SCOPED_TRACE(int(c.first));
        frames = 0;
        // A Space held from frame 40 on would end a box that missed the key.
        presses = {{3, c.second, SDL_KEYDOWN}, {3, c.second, SDL_KEYUP}, {40, SDLK_SPACE, SDL_KEYDOWN}};
        EXPECT_EQ(GLOBAL_NETWORK_EXCEPTION_BOX("Bob has left the game.", c.first),
                  c.second == SDLK_F1 ? 0u : 1u);
        EXPECT_EQ(frames, 3u);
        EXPECT_EQ(QorvanOS::GetQueuedPress().type, 0) << "no press left over for the game's screen";
    }
}

// What a player tries first answers the box as Space does: Return or Escape let go, a left
// click on the box. Other keys, the right button and a click beside the box (or one that
// leaves it, or comes onto it, before it is let go) leave it up until Space at frame 8. Whatever answered it
// is the box's own: no key, press or click is left for the screen after it.
TEST_F(NetworkErrorBox, ReturnEscapeAndALeftClickOnItCloseItAsSpaceDoes) {
    const s32 onX = NETWORK_BOX_X + 200, onY = NETWORK_BOX_Y + 30;
    struct Case {
        const char *what;
        u8 kind;
        SDLKey key;   // pressed at frame 3 and let go at frame 5 (SDLK_UNKNOWN: none)
        Uint8 button; // pressed at frame 3 and let go at frame 5 (0: none)
        s32 x, y;     // where the pointer is from frame 2 on
        s32 leaveX;   // where it goes at frame 4 (-1: it stays)
        u32 frames;   // when the box closes
    } cases[] = {
        {"Return", 1, SDLK_RETURN, 0, onX, onY, -1, 5},
        {"Escape", 1, SDLK_ESCAPE, 0, onX, onY, -1, 5},
        {"Return, third kind", 2, SDLK_RETURN, 0, onX, onY, -1, 5},
        {"Escape, first kind", 0, SDLK_ESCAPE, 0, onX, onY, -1, 5},
        {"left click on it", 1, SDLK_UNKNOWN, SDL_BUTTON_LEFT, onX, onY, -1, 5},
        {"left click on its corner", 1, SDLK_UNKNOWN, SDL_BUTTON_LEFT, NETWORK_BOX_X, NETWORK_BOX_Y, -1, 5},
        {"left click beside it", 1, SDLK_UNKNOWN, SDL_BUTTON_LEFT, NETWORK_BOX_X - 1, onY, -1, 8},
        {"left click below it", 1, SDLK_UNKNOWN, SDL_BUTTON_LEFT, onX, NETWORK_BOX_Y + NETWORK_BOX_H, -1, 8},
        {"pressed on it, let go beside it", 1, SDLK_UNKNOWN, SDL_BUTTON_LEFT, onX, onY, 100, 8},
        {"pressed beside it, let go on it", 1, SDLK_UNKNOWN, SDL_BUTTON_LEFT, NETWORK_BOX_X - 1, onY, onX, 8},
        {"right click on it", 1, SDLK_UNKNOWN, SDL_BUTTON_RIGHT, onX, onY, -1, 8},
        {"a letter", 1, SDLK_a, 0, onX, onY, -1, 8},
        {"Tab", 1, SDLK_TAB, 0, onX, onY, -1, 8},
        {"Delete", 1, SDLK_DELETE, 0, onX, onY, -1, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        frames = 0;
        presses = {{8, SDLK_SPACE, SDL_KEYDOWN}};
        lobbyClock.onPause = [this, &c] {
            frames++;
            if (frames == 2)
                PushMotion(Uint16(c.x), Uint16(c.y));
            if (frames == 4 && c.leaveX >= 0)
                PushMotion(Uint16(c.leaveX), Uint16(c.y));
            if (frames == 3 || frames == 5) {
                if (c.key != SDLK_UNKNOWN)
                    PushKey(frames == 3 ? SDL_KEYDOWN : SDL_KEYUP, c.key);
                if (c.button)
                    PushButton(frames == 3 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, c.button);
            }
            for (const Press &p : presses)
                if (p.frame == frames)
                    PushKey(p.type, p.key);
        };
        EXPECT_EQ(GLOBAL_NETWORK_EXCEPTION_BOX("Bob has left the game.", c.kind), 1u);
        EXPECT_EQ(frames, c.frames);
        // The screen after the box finds nothing of what answered it.
        EXPECT_EQ(MAIN_GetAccessKey(), 0u);
        EXPECT_EQ(QorvanOS::GetQueuedPress().type, 0);
        EXPECT_FALSE(QorvanOS::MouseState(0, false)) << "a press of the left button left over";
        PushKey(SDL_KEYUP, SDLK_SPACE);
        for (int i = 0; i < 8 && QorvanOS::OSUpdate(); i++) {
        }
        for (int i = 0; i < 4; i++) {
            MAIN_UpdateInput();
            const u32 key = MAIN_GetAccessKey();
            EXPECT_TRUE(key == 0 || key == 14) << "key index " << key << " reached the next screen";
        }
    }
    lobbyClock.onPause = nullptr;
}

TEST_F(NetworkErrorBox, TheWorldsHandlerNamesTheSeatOfTheUserWhoLeft) {
    // The game installed its box as the world's hook at start-up.
    ASSERT_EQ(L_WORLD_Hooks.NetworkErrorBox, &GLOBAL_NETWORK_EXCEPTION_BOX);
    L_NET_SESSION *before = lpNETSESSION;
    lpNETSESSION = &Z_MAIN_SESSION_TABLE;
    memset(&Z_MAIN_MULTIPLAYER_DATA, 0, sizeof Z_MAIN_MULTIPLAYER_DATA);
    Z_MAIN_MULTIPLAYER_DATA.Player[2].UserId = 77;
    Z_MAIN_MULTIPLAYER_DATA.SetName(2, "Bob");
    presses = {{2, SDLK_SPACE, SDL_KEYDOWN}};
    L_NET_MESSAGE left{L_NET_MESSAGE_USER_LEFT, 77, nullptr, 0};
    EXPECT_EQ(GLOBAL_NETWORK_EXCEPTION_HANDLER(0, &left), 1u);
    EXPECT_EQ(frames, 2u) << "the box ran until Space";
    // A user no seat knows: no box at all.
    frames = 0;
    L_NET_MESSAGE stranger{L_NET_MESSAGE_USER_LEFT, 78, nullptr, 0};
    EXPECT_EQ(GLOBAL_NETWORK_EXCEPTION_HANDLER(0, &stranger), 1u);
    EXPECT_EQ(frames, 0u);
    lpNETSESSION = before;
    PushKey(SDL_KEYUP, SDLK_SPACE);
}

TEST_F(NetworkErrorBox, AClosedWindowClosesIt) {
    lobbyClock.onPause = [this] {
        if (++frames == 4)
            PushOther(SDL_QUIT);
    };
    EXPECT_EQ(GLOBAL_NETWORK_EXCEPTION_BOX("The network game cannot go on.", 2), 1u);
    EXPECT_EQ(frames, 4u);
    EXPECT_EQ(QorvanApp::AppContinue, 0);
    QorvanApp::AppContinue = 1;
}

} // namespace
