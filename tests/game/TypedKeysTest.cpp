// Keys typed into the menu's text lines, as the program gets them (SDL's events, then the
// menu's frames): '-' and '+' typed into the lobby's chat or the player's name are text, and
// change neither the game's speed nor show its bars; on a screen without a text line they
// are still the speed keys.
#include "LobbyFixture.h"

namespace {

class TypedKeys : public LobbyFixture {
  protected:
    // One key down and up, Shift held around it for a shifted character, each event followed
    // by menu frames.
    void Tap(SDLKey sym, char typed, bool shift = false) {
        auto event = [&](Uint8 type, SDLKey key, Uint16 unicode) {
            PushKey(type, key, unicode);
            for (int i = 0; i < 64 && QorvanOS::OSUpdate(); i++) {
            }
            Frames(3);
        };
        if (shift)
            event(SDL_KEYDOWN, SDLK_LSHIFT, 0);
        event(SDL_KEYDOWN, sym, Uint16(typed));
        event(SDL_KEYUP, sym, 0);
        if (shift)
            event(SDL_KEYUP, SDLK_LSHIFT, 0);
    }
    // '-' and '+' typed at the speed of 40: the speed stays, no bars show.
    void TypeMinusAndPlus(const char *where) {
        Speed(40);
        Tap(SDLK_MINUS, '-');
        EXPECT_EQ(TARVOLK_FPS, 40) << "- in " << where;
        Tap(SDLK_EQUALS, '+', true);
        EXPECT_EQ(TARVOLK_FPS, 40) << "+ in " << where;
        EXPECT_EQ(SpeedOverlay, 0) << where;
    }
    // The speed set and its bars gone.
    static void Speed(u16 fps) {
        SetGameSpeed(fps);
        SpeedOverlay = 0;
    }
};

TEST_F(TypedKeys, MinusAndPlusTypedIntoATextLineAreTextNotTheGameSpeed) {
    GLOBAL_GAME_DATA.GameMode = GLOBAL_GAME_MODE_MISSION;
    LobbyPlayer &host = Add("hana");
    ASSERT_TRUE(Until([&] { return InMode(host, 0); }));
    ASSERT_EQ(host.menu->Input, nullptr) << "the main screen has no text line";
    Speed(40);
    Tap(SDLK_MINUS, '-');
    EXPECT_EQ(TARVOLK_FPS, 38) << "- slows the game down";
    EXPECT_EQ(SpeedOverlay, 1) << "and shows the bars";
    Tap(SDLK_EQUALS, '+', true);
    EXPECT_EQ(TARVOLK_FPS, 40) << "+ speeds it up";

    // The player's name.
    Command(host, Z_MAIN_CMD_PLAYER_NAME);
    ASSERT_TRUE(Until([&] { return InMode(host, 13); }));
    ASSERT_NE(host.menu->Input, nullptr);
    host.menu->Input->SetInputString(nullptr);
    TypeMinusAndPlus("the name");
    EXPECT_STREQ(host.menu->Input->text, "-+");

    // The lobby's chat.
    Host(host);
    ASSERT_NE(host.menu->Input, nullptr);
    EXPECT_EQ(host.menu->Input->command, Z_MAIN_CMD_CHAT);
    TypeMinusAndPlus("the chat");
    EXPECT_STREQ(host.menu->Input->text, "-+");
}

} // namespace
