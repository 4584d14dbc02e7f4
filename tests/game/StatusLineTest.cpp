// The status line of the network screens (the session's error texts, the reason a screen was
// left) in both layouts: the whole text inside its room, the room inside the menu's light
// field and clear of the screen's other widgets.
#include "GameFixture.h"

#include <algorithm>
#include <cstring>

#include "base/GFX_FONT.h"
#include "base/gui/GUI_STYLE.h"
#include "game/Z_MAIN_DESKTOP_LOBBY.h"
#include "game/Z_MAIN_STATUS_VIEW.h"
#include "game/net/SYS_NET_DPLAY.h"

namespace {

// The menu in the low or the high resolution.
class StatusLineTest : public GameFixture, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        BootToMenu(GetParam());
    }
    // The frame as drawn.
    static std::vector<u8> Screen() {
        std::vector<u8> pixels(size_t(SCREEN_WIDTH) * SCREEN_HEIGHT);
        const u8 *image = QorvanGFX::ChunkyAddress(0);
        for (s32 y = 0; y < SCREEN_HEIGHT; y++)
            memcpy(&pixels[size_t(y) * SCREEN_WIDTH], image + size_t(y) * QorvanGFX::ChunkyWidth(0),
                   SCREEN_WIDTH);
        return pixels;
    }
    static bool Inside(const SYS_RECT &a, const SYS_RECT &room) {
        return a.left >= room.left && a.top >= room.top && a.right <= room.right && a.bottom <= room.bottom;
    }
    static bool Apart(const SYS_RECT &a, const SYS_RECT &b) {
        return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
    }
    static std::string Text(const SYS_RECT &r) {
        return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) +
               ", " + std::to_string(r.bottom) + ")";
    }
};

// On every network screen the session's error texts and the menu's own, and on the screens
// where the reasons of a refused name or save are shown texts of 120 characters (words, and
// a path too long for a line): each glyph the text prints lies in the status line's room,
// every line of it is shown, and the room lies in the light field of the menu's background
// (inside its bevelled border) clear of the screen's widgets. The lobby, which shows only the
// session's texts, has two lines beside its buttons in the low layout; the transfer, which
// shows the host's save refused, three lines between its progress and its cancel button.
TEST_P(StatusLineTest, AStatusTextStandsWholeInsideItsRoom) {
    std::vector<std::string> texts;
    for (const SYS_NET_DPLAY_ERROR *e = SYS_NET_DPLAY_ERROR_LIST; e->Text[0] != '@'; e++)
        texts.push_back(e->Text);
    texts.push_back("DPlay-Error: Unknown Error.");
    texts.push_back("ERROR:Cannot create session!");
    texts.push_back(Z_MAIN_WHY_HOST_LEFT);
    texts.push_back("gamem009.sav is no saved game of a size that can be sent.");
    const std::vector<std::string> longTexts = {
        "DPlay-Error: The name is refused: a player name holds at most 24 letters and no colon or bar. "
        "Choose "
        "another one please.",
        "gamem009.sav refused: /home/a-player-with-a-long-name/.vrz/tarvolk-demo/saves/gamem009.sav ends "
        "before "
        "its last section."};
    for (const std::string &text : longTexts)
        ASSERT_EQ(text.size(), 120u);

    Z_MAIN_DESKTOP &menu = *lpMAINDESKTOP;
    const GFX_FONT *font = menu.GetStyle(2)->font;
    ASSERT_NE(font, nullptr);
    // The kit's background: a light field from 8 below the top to 6 above the foot, an eighth
    // of the width in from each side, in a border 3 pixels wide.
    SYS_RECT field;
    field.Assign(SCREEN_WIDTH / 8 + 3, 8 + 3, SCREEN_WIDTH - SCREEN_WIDTH / 4 - 6, SCREEN_HEIGHT - 14 - 6);
    for (u8 mode : {13, 14, 15, 16, 17, 18}) {
        menu.RequestedMode = mode;
        Frame();
        Frame();
        ASSERT_EQ(menu.Mode, mode);
        Z_MAIN_TEXT_VIEW *status = menu.StatusLine;
        ASSERT_NE(status, nullptr) << "mode " << int(mode);
        const SYS_RECT room = status->GetScreenArea();
        const std::string where = "mode " + std::to_string(mode) + ", room " + Text(room);
        EXPECT_TRUE(Inside(room, field)) << where << " runs out of the field " << Text(field);
        for (SYS_LIST_NODE *n = menu.root->elements.first; n; n = n->next) {
            const GUI_ELEMENT *e = static_cast<GUI_ELEMENT *>(n->data);
            if (e != status) {
                EXPECT_TRUE(Apart(room, e->GetScreenArea()))
                    << where << " lies over " << Text(e->GetScreenArea());
            }
        }
        for (SYS_LIST_NODE *n = menu.root->windows.first; n; n = n->next)
            EXPECT_TRUE(Apart(room, static_cast<GUI_WINDOW *>(n->data)->area)) << where;

        std::vector<std::string> shownTexts = texts;
        if (mode != 18 && (mode != 17 || GetParam()))
            shownTexts.insert(shownTexts.end(), longTexts.begin(), longTexts.end());
        for (const std::string &text : shownTexts) {
            status->SetText(" ");
            Frame();
            const std::vector<u8> blank = Screen();
            status->SetText(text.c_str());
            Frame();
            const std::vector<u8> shown = Screen();
            u32 printed = 0, outside = 0;
            for (s32 y = 0; y < SCREEN_HEIGHT; y++)
                for (s32 x = 0; x < SCREEN_WIDTH; x++)
                    if (blank[size_t(y) * SCREEN_WIDTH + x] != shown[size_t(y) * SCREEN_WIDTH + x]) {
                        printed++;
                        outside += x < room.left || x >= room.right || y < room.top || y >= room.bottom;
                    }
            EXPECT_GT(printed, 0u) << where << ": " << text;
            EXPECT_EQ(outside, 0u) << where << ": " << text;
            // Every line shown: the room holds all the lines the text is broken into, and
            // together they hold every character of the text.
            const std::vector<std::string> lines =
                Z_MAIN_STATUS_VIEW::Lines(*font, text.c_str(), room.right - room.left);
            EXPECT_LE(s32(font->height) + s32(lines.size() - 1) * font->GetLineFeed(), room.bottom - room.top)
                << where << ": " << lines.size() << " lines of " << text;
            std::string joined, plain;
            for (const std::string &line : lines) {
                EXPECT_LE(font->GetTextWidth(line.c_str()), room.right - room.left) << where << ": " << line;
                joined += line;
            }
            for (char c : text)
                if (c != ' ')
                    plain += c;
            joined.erase(std::remove(joined.begin(), joined.end(), ' '), joined.end());
            EXPECT_EQ(joined, plain) << where;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, StatusLineTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "High" : "Low"; });

} // namespace
