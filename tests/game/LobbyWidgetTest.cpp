// The lobby's table as peers send it, and the menu's chat view and list box in a desktop of
// memory: a table taken whole or refused, the newest chat lines kept, the list box's keys,
// lines and scroll buttons, and a list box over a font without height.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/GFX_FONT.h"
#include "base/gui/GUI_FRAME_COLOR_VIEW.h"
#include "framework/QorvanEndian.h"
#include "game/Z_MAIN_CHAT_VIEW.h"
#include "game/Z_MAIN_DESKTOP.h"
#include "game/Z_MAIN_LISTBOX_WINDOW.h"
#include "game/net/Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT.h"
#include "ui/Z_MAIN_TEXT_VIEW.h"

namespace {

// Tests the lobby table's wire form and two menu widgets in one memory desktop. The table half
// builds a table, writes it with Z_MAIN_WriteMultiplayerTable and feeds byte-altered copies to
// Z_MAIN_ReadMultiplayerTable, which either takes them or refuses them. The widget half shares one
// fixture: SetUp points the global lpMAINDESKTOP at the fixture's desktop, installs its remap
// tables and defines style 1, and TearDown undoes this in reverse. Chat views and list boxes are
// then driven through AddText, AccessCommand and Draw, and checked through their fields and the
// pixel buffer.
typedef Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT TABLE;

// Assign takes x, y, width and height: Rect(20, 30, 100, 40) shades pixels 20..119 across and
// 30..69 down in the chat test.
SYS_RECT Rect(s32 x, s32 y, s32 w, s32 h) {
    SYS_RECT r;
    r.Assign(x, y, w, h);
    return r;
}

// An honest table: the host in slot 0, Ann in slot 2, map 0 of six seats.
TABLE HonestTable() {
    TABLE t;
    // Zeroing the whole struct first leaves padding and unset fields at zero, so two written
    // images can be compared byte for byte.
    memset(&t, 0, sizeof t);
    for (u32 s = 0; s < TABLE::SLOTS; s++) {
        t.Player[s].Slot = u8(s);
        t.Player[s].Open = 1;
        t.SetName(s, "Open");
    }
    t.Player[0].Used = t.Player[0].Host = 1;
    t.Player[0].UserId = 3;
    t.SetName(0, "Hana");
    t.Player[2].Used = 1;
    // Four distinct bytes make the stored byte order visible in the written image.
    t.Player[2].UserId = 0x01020304;
    t.SetName(2, "Ann");
    t.Player[2].Position = 4;
    t.Map = 0;
    t.WareOption = 2;
    t.RandomPositions = 1;
    t.MaxPlayers = 6;
    return t;
}

// The buffer is sized by the struct, and the writer fills it in place.
std::vector<u8> Bytes(const TABLE &t) {
    std::vector<u8> b(sizeof t);
    Z_MAIN_WriteMultiplayerTable(t, b.data());
    return b;
}

TEST(LobbyTable, ATableFromAPeerIsTakenWholeOrNotAtAll) {
    const std::vector<u8> honest = Bytes(HonestTable());
    // The offsets used here imply the layout: 66-byte player records with the name at 8 and UserId
    // at 53, then Map at 399, ware option 400, random positions 401 and max players 402, so 403
    // bytes hold the table. Slot 2's id starts at 2 * 66 + 53 = 185, least significant byte first.
    EXPECT_EQ(QorvanEndian::GetLongLSB(honest.data() + 2 * 66 + 53), 0x01020304u) << "little-endian";
    EXPECT_EQ(honest[400], 2);

    TABLE read;
    // The reader returns 1 when it takes a table and 0 when it refuses one.
    ASSERT_EQ(Z_MAIN_ReadMultiplayerTable(honest.data(), 403, read), 1u);
    EXPECT_EQ(Bytes(read), honest) << "an honest table comes through unchanged";

    // Each case changes one byte of the honest image. Ware options up to 2 pass and 3 fails,
    // random positions must stay 0 or 1, six players pass and seven fail, and any map byte passes.
    const struct {
        const char *what;
        size_t offset;
        u8 value;
        bool taken;
    } cases[] = {
        {"ware option 2", 400, 2, true},
        {"ware option 3", 400, 3, false},
        {"ware option 9", 400, 9, false},
        {"random positions 2", 401, 2, false},
        {"six players", 402, 6, true},
        {"seven players", 402, 7, false},
        {"map 0xFF (any map number)", 399, 0xFF, true},
    };
    for (const auto &c : cases) {
        std::vector<u8> b = honest;
        b[c.offset] = c.value;
        TABLE t = HonestTable();
        // Map 77 is a sentinel: a refused read must leave the target exactly as it was.
        t.Map = 77;
        EXPECT_EQ(Z_MAIN_ReadMultiplayerTable(b.data(), 403, t), c.taken ? 1u : 0u) << c.what;
        if (!c.taken) {
            EXPECT_EQ(u32(t.Map), 77u) << c.what << ": a refused table changes nothing";
        }
    }
    // A buffer one byte short of 403 is refused, and so is a null buffer.
    EXPECT_EQ(Z_MAIN_ReadMultiplayerTable(honest.data(), 402, read), 0u);
    EXPECT_EQ(Z_MAIN_ReadMultiplayerTable(nullptr, 403, read), 0u);

    // Names without their end keep 24 characters: bytes 24..43 of every name are zeroed.
    std::vector<u8> unterminated = honest;
    for (u32 s = 0; s < TABLE::SLOTS; s++)
        memset(unterminated.data() + s * 66 + 8, 'X', 44);
    ASSERT_EQ(Z_MAIN_ReadMultiplayerTable(unterminated.data(), 403, read), 1u);
    for (const auto &p : read.Player)
        EXPECT_EQ(std::string(p.Name), std::string(24, 'X'));
}

TEST(LobbyTable, SlotsByUserAndNames) {
    TABLE t = HonestTable();
    // The lookup matches only used slots, so id 0, which the memset leaves in every free slot,
    // finds nothing.
    EXPECT_EQ(t.GetPlayerFromID(0x01020304), 2);
    EXPECT_EQ(t.GetPlayerFromID(3), 0);
    EXPECT_EQ(t.GetPlayerFromID(0), TABLE::NO_SLOT) << "user 0 is nobody, though free slots hold it";
    t.Player[2].Used = 0;
    EXPECT_EQ(t.GetPlayerFromID(0x01020304), TABLE::NO_SLOT) << "a free slot is held by nobody";
    EXPECT_EQ(t.UsedSlots(), 1u);

    const std::string longName(40, 'n');
    // Filling the name with 'z' first shows that SetName zeroes old bytes past the 24 it keeps,
    // not just the next one.
    memset(t.Player[1].Name, 'z', sizeof t.Player[1].Name);
    t.SetName(1, longName.c_str());
    EXPECT_EQ(std::string(t.Player[1].Name), std::string(24, 'n'));
    for (u32 i = 24; i < 44; i++)
        EXPECT_EQ(t.Player[1].Name[i], 0) << "every byte after the name is zero";
}

// A menu desktop in memory with style 1 over a font of the given height (a line advance of
// height * 4 / 3) and remap table 0 shading every pixel to SHADE.
class LobbyWidgetTest : public ::testing::Test {
  protected:
    // Three distinct palette indices let a pixel tell the shaded ground, glyph ink and the hover
    // frame apart.
    static constexpr u8 SHADE = 77, INK = 250, FRAME = 99;
    Z_MAIN_DESKTOP desk;
    GFX_FONT font;
    u8 tables[5][256];
    std::vector<u8> pixels = std::vector<u8>(400 * 300, 0);
    // The view is made over no buffer and is given the fixture's pixels in SetUp.
    GFX_VIEW view{400, 300, 400, nullptr};

    void SetUp() override {
        view.pixels = pixels.data();
        // Table 0 sends every index to SHADE and the other four keep each index unchanged, so only
        // drawing through table 0 shades.
        for (u32 v = 0; v < 256; v++)
            for (u32 t = 0; t < 5; t++)
                tables[t][v] = t == 0 ? SHADE : u8(v);
        lpMAINDESKTOP = &desk;
        desk.GUI_DESKTOP::Construct({0, 0, 400, 300});
        for (u32 t = 0; t < 5; t++)
            desk.Remap[t] = tables[t];
        // Height 12 gives a line advance of 12 * 4 / 3 = 16 pixels, so a 64-pixel box shows 4
        // lines.
        SetFont(12);
    }
    void TearDown() override {
        for (u8 *&t : desk.Remap)
            t = nullptr;
        desk.GUI_DESKTOP::Destruct();
        lpMAINDESKTOP = nullptr;
    }
    void SetFont(u16 height) {
        // The old font is destroyed first, so a test can call this again, as the zero-height test
        // does.
        font.Destruct();
        font.Construct(height, 0, 2);
        GFX_BOB glyph;
        const u8 ink[4] = {INK, INK, INK, INK};
        glyph.Construct(2, 2, ink);
        // Only lowercase letters and digits get a glyph, a 2x2 square of INK.
        for (char c : std::string("abcdefghijklmnopqrstuvwxyz0123456789"))
            font.AddCharBob(u8(c), &glyph);
        GUI_STYLE style;
        style.Clear();
        style.font = &font;
        style.printMode = 1;
        style.hoverText = FRAME;
        desk.DefineStyle(1, &style);
    }
    // A box of ten elements "e0".."e9" (ids 100 + i) over four lines (64 pixels of 16).
    Z_MAIN_LISTBOX_WINDOW *Box(u32 elements = 10) {
        auto *box = new Z_MAIN_LISTBOX_WINDOW();
        // The box shades through table 0.
        box->Construct(Rect(10, 10, 120, 64), 0x45, 1, tables[0]);
        EXPECT_EQ(desk.AddWindow(box), 1u);
        for (u32 i = 0; i < elements; i++)
            box->AddNewListElement(u16(100 + i), ("e" + std::to_string(i)).c_str());
        box->UpdateWindow(); // the first update: line buttons and the selection frame
        return box;
    }
};

TEST_F(LobbyWidgetTest, TheChatKeepsItsNewestLines) {
    Z_MAIN_CHAT_VIEW chat;
    chat.Construct({0, 0, 200, 100}, 1, 16);
    // Null and empty texts are ignored, so the text stays null.
    chat.AddText(nullptr);
    chat.AddText("");
    EXPECT_EQ(chat.text, nullptr);
    for (int i = 1; i <= 17; i++)
        chat.AddText(("line " + std::to_string(i)).c_str());
    std::string expected = "line 2";
    for (int i = 3; i <= 17; i++)
        expected += "|line " + std::to_string(i);
    EXPECT_EQ(std::string(chat.text), expected) << "the newest 16 of 17";

    // A line that holds '|' counts as the lines it makes.
    chat.AddText("a|b|c");
    EXPECT_EQ(std::string(chat.text).substr(0, 7), "line 5|");
    Z_MAIN_CHAT_VIEW one;
    // A limit of 0 lines is raised to 1, so only the last line of "y|z" survives.
    one.Construct({0, 0, 10, 10}, 1, 0);
    EXPECT_EQ(one.maximumLines, 1);
    one.AddText("x");
    one.AddText("y|z");
    EXPECT_STREQ(one.text, "z");
    one.ClearText();
    EXPECT_EQ(one.text, nullptr);
}

TEST_F(LobbyWidgetTest, TheChatShadesItsAreaAndPrintsAtTwoThree) {
    auto *chat = new Z_MAIN_CHAT_VIEW();
    chat->Construct(Rect(20, 30, 100, 40), 1, 16);
    ASSERT_EQ(desk.AddElement(chat), 1u);
    chat->AddText("ab");
    chat->Draw(&view);
    auto at = [&](s32 x, s32 y) { return pixels[size_t(y) * 400 + x]; };
    EXPECT_EQ(at(20, 30), SHADE);
    EXPECT_EQ(at(119, 69), SHADE);
    EXPECT_EQ(at(120, 70), 0) << "nothing outside";
    // The first glyph's ink lands at (22, 33), 2 right of and 3 below the area's corner, while
    // (21, 33) stays shaded.
    EXPECT_EQ(at(22, 33), INK) << "the first glyph at (2, 3)";
    EXPECT_EQ(at(21, 33), SHADE);
}

TEST_F(LobbyWidgetTest, TheListBoxFollowsItsKeysLinesAndScrollButtons) {
    Z_MAIN_LISTBOX_WINDOW *box = Box();
    EXPECT_EQ(box->linesShown, 4);
    ASSERT_NE(box->selection, nullptr);
    std::vector<std::pair<u16, u16>> reports; // (command, current) when the current changed
    // The wrapper records a report only when the current element moves. It moves nine times: four
    // Downs, two Page Downs, the line click, one Page Up and one Up.
    auto command = [&](u16 id) {
        const u16 before = box->current;
        EXPECT_EQ(box->AccessCommand(id, GUI_ELEMENT::EVENT_LEFT_CLICK, 0), 1u);
        if (box->current != before)
            reports.push_back({id, box->current});
    };
    for (int i = 0; i < 3; i++)
        command(Z_MAIN_LISTBOX_WINDOW::CMD_DOWN);
    EXPECT_EQ(box->current, 3);
    EXPECT_EQ(box->firstShown, 0);
    // Down from element 3 makes first shown 1; Page Down then first shown 5 and current 5;
    // a click on line 2 then chooses element 7.
    command(Z_MAIN_LISTBOX_WINDOW::CMD_DOWN);
    EXPECT_EQ(box->current, 4);
    EXPECT_EQ(box->firstShown, 1);
    // Page Down moves firstShown by linesShown, from 1 to 5, and puts current on the new first
    // line.
    command(Z_MAIN_LISTBOX_WINDOW::CMD_PAGE_DOWN);
    EXPECT_EQ(box->firstShown, 5);
    EXPECT_EQ(box->current, 5);
    command(Z_MAIN_LISTBOX_WINDOW::CMD_LINE + 2);
    EXPECT_EQ(box->current, 7);
    EXPECT_EQ(box->GetCurrentElementNumber(), 107);
    EXPECT_STREQ(box->view->text, "e5|e6|e7|e8");
    // The frame sits at line index 2 times the 16-pixel advance, in box coordinates.
    EXPECT_EQ(box->selection->area.top, 2 * 16) << "the frame on the third line";

    // At the ends nothing changes.
    command(Z_MAIN_LISTBOX_WINDOW::CMD_PAGE_DOWN);
    EXPECT_EQ(box->firstShown, 9) << "five plus four is below ten";
    EXPECT_EQ(box->current, 9);
    command(Z_MAIN_LISTBOX_WINDOW::CMD_PAGE_DOWN);
    command(Z_MAIN_LISTBOX_WINDOW::CMD_SCROLL_DOWN);
    command(Z_MAIN_LISTBOX_WINDOW::CMD_DOWN);
    EXPECT_EQ(box->firstShown, 9);
    EXPECT_EQ(box->current, 9);
    command(Z_MAIN_LISTBOX_WINDOW::CMD_LINE + 1);
    EXPECT_EQ(box->current, 9) << "a line below the last element chooses nothing";
    // Scrolling shows 8..11, which still holds current 9, so current stays put.
    command(Z_MAIN_LISTBOX_WINDOW::CMD_SCROLL_UP);
    EXPECT_EQ(box->firstShown, 8);
    EXPECT_EQ(box->current, 9) << "still in view";
    // Page Up moves firstShown from 8 to 4, and current is clamped to 4 + 4 - 1 = 7.
    command(Z_MAIN_LISTBOX_WINDOW::CMD_PAGE_UP);
    EXPECT_EQ(box->firstShown, 4);
    EXPECT_EQ(box->current, 7) << "pulled to the last line shown";
    command(Z_MAIN_LISTBOX_WINDOW::CMD_UP);
    EXPECT_EQ(box->current, 6);
    EXPECT_EQ(box->firstShown, 4);
    EXPECT_EQ(reports.size(), 9u);

    box->RemoveAllElements();
    EXPECT_EQ(box->GetCurrentElementNumber(), Z_MAIN_LISTBOX_WINDOW::NONE);
    EXPECT_EQ(box->view->text, nullptr);
    // On an empty box, selecting an element leaves the current element number at NONE.
    box->SetCurrentElement(3);
    EXPECT_EQ(box->GetCurrentElementNumber(), Z_MAIN_LISTBOX_WINDOW::NONE);
    // Events other than clicks and keys, and commands not its own, go up unchanged.
    EXPECT_EQ(box->AccessCommand(Z_MAIN_LISTBOX_WINDOW::CMD_DOWN, GUI_ELEMENT::EVENT_RIGHT_CLICK, 0), 0u);
    // An element with a null label is refused.
    EXPECT_EQ(box->AddNewListElement(1, nullptr), 0u);
}

TEST_F(LobbyWidgetTest, AListBoxOverAFontWithoutHeightShowsNoLines) {
    SetFont(0);
    Z_MAIN_LISTBOX_WINDOW *box = Box(3);
    // A zero line advance leaves no whole line in the box.
    EXPECT_EQ(box->linesShown, 0);
    // With no lines shown, the test asks only that each command, a text update and a full desktop
    // draw return, and that current stays within the three elements.
    for (u16 id : {Z_MAIN_LISTBOX_WINDOW::CMD_DOWN, Z_MAIN_LISTBOX_WINDOW::CMD_UP,
                   Z_MAIN_LISTBOX_WINDOW::CMD_PAGE_DOWN, Z_MAIN_LISTBOX_WINDOW::CMD_PAGE_UP,
                   Z_MAIN_LISTBOX_WINDOW::CMD_SCROLL_DOWN, Z_MAIN_LISTBOX_WINDOW::CMD_SCROLL_UP,
                   u16(Z_MAIN_LISTBOX_WINDOW::CMD_LINE)})
        box->AccessCommand(id, GUI_ELEMENT::EVENT_ACCESS_KEY, 0);
    box->UpdateTextView();
    desk.Draw(&view);
    EXPECT_LE(box->current, 2);
}

} // namespace
