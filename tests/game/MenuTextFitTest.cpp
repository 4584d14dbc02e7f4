// The main menu's screens with the kit's texts and fonts, in both layouts: every text that a
// text view or a text button shows in its fixed box fits the box (main screen, load list, won
// and lost screens, the campaign's briefings, the network screens, the lobby and the saved
// game's transfer). The views whose text changes are tried with each text they may show.
#include "GameFixture.h"

#include "common/TextFit.h"
#include "game/Z_MAIN_TEXT_PAPER_BUTTON.h"
#include "ui/Z_MAIN_TEXT_VIEW.h"

namespace {

class MenuTextFit : public GameFixture, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        BootToMenu(GetParam());
    }

    // A text of the view as it draws it: after its 2 pixels in style 1, its single line
    // centred in its height unless it is put at the top.
    static void ExpectFits(const Z_MAIN_TEXT_VIEW &view, const char *text, const std::string &where) {
        const GUI_STYLE *look = view.GetStyle();
        ASSERT_TRUE(look && look->font) << where;
        const SYS_RECT a = view.GetScreenArea();
        const s32 w = a.right - a.left, h = a.bottom - a.top, inset = view.style == 1 ? 2 : 0;
        const s32 top =
            view.alignment == Z_MAIN_TEXT_VIEW::ALIGN_TOP_LEFT ? 0 : (h - s32(look->font->height)) / 2;
        const std::string fault = TextFitFault(text, *look->font, w - inset, top + inset, h);
        if (!fault.empty())
            ADD_FAILURE() << where << ": " << fault;
    }
    // A button's text is centred.
    static void ExpectFits(const GUI_ELEMENT &button, const char *text, const std::string &where) {
        const GUI_STYLE *look = button.GetStyle();
        ASSERT_TRUE(look && look->font) << where;
        const SYS_RECT a = button.GetScreenArea();
        const s32 w = a.right - a.left, h = a.bottom - a.top;
        const std::string fault = TextFitFault(text, *look->font, w, (h - s32(look->font->height)) / 2, h);
        if (!fault.empty())
            ADD_FAILURE() << where << ": " << fault;
    }
    // Every text of the screen's text views and buttons, in its windows too; how many.
    static u32 ExpectScreenFits(const GUI_WINDOW &window, const std::string &where) {
        u32 texts = 0;
        for (SYS_LIST_NODE *n = window.elements.first; n; n = n->next) {
            const GUI_ELEMENT *e = static_cast<GUI_ELEMENT *>(n->data);
            if (const auto *view = dynamic_cast<const Z_MAIN_TEXT_VIEW *>(e);
                view && view->text && *view->text) {
                ExpectFits(*view, view->text, where);
                texts++;
            } else if (const auto *button = dynamic_cast<const Z_MAIN_TEXT_BUTTON *>(e);
                       button && button->text) {
                ExpectFits(*button, button->text, where);
                texts++;
            } else if (const auto *paper = dynamic_cast<const Z_MAIN_TEXT_PAPER_BUTTON *>(e);
                       paper && paper->text) {
                ExpectFits(*paper, paper->text, where);
                texts++;
            }
        }
        for (SYS_LIST_NODE *n = window.windows.first; n; n = n->next)
            texts += ExpectScreenFits(*static_cast<GUI_WINDOW *>(n->data), where);
        return texts;
    }
    static Z_MAIN_DESKTOP &Screen(u8 mode) {
        Z_MAIN_DESKTOP &menu = *lpMAINDESKTOP;
        menu.SetNewMode(mode);
        return menu;
    }
    static std::string Text(u16 id) {
        const char *text = lpMAINDESKTOP->Text(id);
        EXPECT_NE(text, nullptr) << "menu text " << id;
        return text ? text : "";
    }
    static std::string Printed(u16 id, int value) {
        char line[128];
        snprintf(line, sizeof line, Text(id).c_str(), value);
        return line;
    }
};

TEST_P(MenuTextFit, EveryTextOfTheMenusScreensFitsItsBox) {
    const struct {
        const char *name;
        u8 mode;
        u32 parameter;
    } screens[] = {
        {"main screen", 0, 0},  {"load list", 2, 0},
        {"won", 7, 0},          {"lost", 8, 0},
        {"player name", 13, 0}, {"connection", 14, 0},
        {"join", 15, 0},        {"create", 16, 0},
        {"lobby", 17, 0},       {"saved game's transfer", 18, 0},
    };
    for (const auto &s : screens) {
        lpMAINDESKTOP->Parameter = s.parameter;
        EXPECT_GT(ExpectScreenFits(*Screen(s.mode).root, s.name), 0u) << s.name;
    }
    for (u32 m = 1; m <= Z_MAIN_CAMPAIGN_MISSIONS; m++) {
        lpMAINDESKTOP->Parameter = m;
        ExpectScreenFits(*Screen(9).root, "briefing of mission " + std::to_string(m));
    }

    // The lobby's views whose text the table and the host's choices change.
    Z_MAIN_DESKTOP &lobby = Screen(17);
    const struct {
        const char *name;
        Z_MAIN_TEXT_VIEW *view;
        std::vector<std::string> texts;
    } choices[] = {
        {"wares", lobby.OptionLevelView, {Text(43), Text(44), Text(45)}},
        {"positions", lobby.RandomPositionsView, {Text(46), Text(47)}},
        {"map", lobby.MapTitle, {Text(100), Text(101), Printed(51, 999), Text(53)}},
        {"details", lobby.MapDetails, {Text(150), Text(151), Printed(52, 6)}},
    };
    for (const auto &c : choices) {
        ASSERT_NE(c.view, nullptr) << c.name;
        for (const std::string &text : c.texts)
            ExpectFits(*c.view, text.c_str(), std::string("lobby ") + c.name);
    }
    for (Z_MAIN_TEXT_BUTTON *seat : lobby.SlotButton) {
        ASSERT_NE(seat, nullptr);
        for (u16 id : {32, 33})
            ExpectFits(*seat, Text(id).c_str(), "lobby seat");
    }
    Z_MAIN_DESKTOP &transfer = Screen(18);
    ASSERT_NE(transfer.ProgressView, nullptr);
    ExpectFits(*transfer.ProgressView, Printed(50, 100).c_str(), "transfer progress");
}

INSTANTIATE_TEST_SUITE_P(Layouts, MenuTextFit, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "High" : "Low");
                         });

} // namespace
