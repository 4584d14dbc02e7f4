// The one-line input window driven through the toolkit's input pass: key frames injected
// through the OS layer on a driven clock, as the event pump delivers them. Typing needs a
// frame with the key down and one with it up, as a player's key does.
#include "UiTestSupport.h"
#include "ui/Z_MAIN_INPUT_WINDOW.h"
#include "ui/Z_MAIN_TEXT_VIEW.h"

#include <set>

namespace {
// Key indices of the editing keys.
constexpr u32 Return = 7, Backspace = 4, Escape = 13, Insert = 24, Delete = 25, Left = 19, Right = 21,
              Home = 18, End = 17;
constexpr u16 Command = 0x24;

class InputWindow : public GuiInput {
  protected:
    KitDisplay kit;
    UiDesktop desk;
    Z_MAIN_INPUT_WINDOW *input = nullptr;
    u8 shade[256], mark[256];

    void Open(u16 maximumLength, s32 width = 200) {
        for (int i = 0; i < 256; i++) {
            shade[i] = 200;
            mark[i] = 210;
        }
        input = new Z_MAIN_INPUT_WINDOW();
        input->Construct(G_WIDGET_LOOK_Rect(40, 50, width, 12), 2, maximumLength, Command, shade, mark);
        ASSERT_EQ(desk.AddWindow(input), 1u);
    }
    // A key pressed in one frame and let go in the next.
    void Key(u32 key) {
        Step(desk, InputFrame{0, 0, false, false, key});
        Step(desk, InputFrame{0, 0, false, false, 0});
    }
    // The key index that types c plain.
    static u32 KeyOf(char c) {
        for (const Z_MAIN_INPUT_WINDOW_KEYCODE &k : Z_MAIN_INPUT_WINDOW_KEYCODES)
            if (k.plain == c)
                return k.key;
        ADD_FAILURE() << "no key types " << c;
        return 0;
    }
    void Type(const std::string &s) {
        for (char c : s)
            Key(KeyOf(c));
    }
    std::string Text() const { return input->text ? input->text : "(null)"; }
};
} // namespace

TEST_F(InputWindow, KeyTableHoldsEveryKeyOnce) {
    std::set<u32> keys;
    for (const auto &k : Z_MAIN_INPUT_WINDOW_KEYCODES)
        EXPECT_TRUE(keys.insert(k.key).second) << (int)k.key;
    EXPECT_EQ(keys.size(), 48u);
    // The keys of the letters are those of the key table (OSK_A is index 37 .. OSK_Z 62).
    for (char c = 'a'; c <= 'z'; c++)
        EXPECT_EQ(KeyOf(c), 37u + (u32)(c - 'a')) << c;
    Open(10);
    // 48 character buttons and 9 editing buttons after the text field, off screen.
    u32 elements = 0;
    for (SYS_LIST_NODE *node = input->elements.first; node; node = node->next)
        elements++;
    EXPECT_EQ(elements, 1u + 48 + 9);
    EXPECT_EQ(input->elements.first->data, input->view);
}

TEST_F(InputWindow, TypingStopsAtTheBufferAndReplacesTheLastCharacter) {
    Open(23);
    Type("abcdefghijklmnopqrstu"); // 21 characters
    EXPECT_EQ(Text(), "abcdefghijklmnopqrstu");
    EXPECT_EQ(input->cursor, 21);
    Type("v");
    EXPECT_EQ(Text(), "abcdefghijklmnopqrstuv") << "22 characters fill a buffer of 23";
    EXPECT_EQ(input->cursor, 21) << "on the last character";
    Type("w");
    EXPECT_EQ(Text(), "abcdefghijklmnopqrstuw");
    Type("xyz");
    EXPECT_EQ(Text(), "abcdefghijklmnopqrstuz");
    EXPECT_EQ(input->cursor, 21);
    // End puts the cursor behind the last character; typing there changes nothing.
    Key(End);
    EXPECT_EQ(input->cursor, 22);
    Type("q");
    EXPECT_EQ(Text(), "abcdefghijklmnopqrstuz");
    EXPECT_EQ(input->cursor, 22);
    EXPECT_EQ(input->maximumLength, 23);
    // The field shows the text and the cursor.
    EXPECT_STREQ(input->view->text, input->text);
    EXPECT_EQ(input->view->cursor, 22);
    EXPECT_EQ(input->view->cursorShown, 1u);
}

TEST_F(InputWindow, EditingKeysAtBothEnds) {
    Open(23);
    Type("abc");
    const struct {
        u32 key;
        const char *text;
        u16 cursor;
    } steps[] = {
        {Right, "abc", 3},    // at the end: stays
        {Backspace, "ab", 2}, //
        {Home, "ab", 0},      //
        {Backspace, "ab", 0}, // at the start: nothing
        {Left, "ab", 0},      //
        {Delete, "b", 0},     //
        {Insert, "b", 0},     // nothing
        {End, "b", 1},        //
        {Delete, "b", 1},     // at the end: nothing
        {Left, "b", 0},       //
        {Right, "b", 1},      //
        {Backspace, "", 0},   //
        {Delete, "", 0},      //
        {Backspace, "", 0},   //
    };
    for (const auto &s : steps) {
        Key(s.key);
        EXPECT_EQ(Text(), s.text) << "key " << s.key;
        EXPECT_EQ(input->cursor, s.cursor) << "key " << s.key;
    }
    // Typing in the middle inserts.
    Type("ace");
    Key(Left);
    Key(Left);
    Type("b");
    EXPECT_EQ(Text(), "abce");
    EXPECT_EQ(input->cursor, 2);
    EXPECT_TRUE(desk.log.empty()) << desk.Log();
}

TEST_F(InputWindow, RefusedCharacters) {
    // 20 pixels: five characters of the code font (4 pixels each); a sixth is refused.
    Open(23, 20);
    Type("abcde");
    Type("f");
    EXPECT_EQ(Text(), "abcde");
    EXPECT_EQ(input->cursor, 5) << "the cursor did not move";
    Key(Backspace);
    Type(" ");
    EXPECT_EQ(Text(), "abcd ") << "a space is narrower";

    // A character without a glyph types nothing; a space types even without its width.
    delete desk.font.glyph[(u8)'q'];
    desk.font.glyph[(u8)'q'] = nullptr;
    desk.font.spaceWidth = 0;
    input->SetInputString(nullptr);
    Type("q q q");
    EXPECT_EQ(Text(), "  ");
    EXPECT_EQ(input->cursor, 2);
}

TEST_F(InputWindow, SetInputStringGrowsTheBufferAndPutsTheCursorFirst) {
    Open(23);
    Type("abc");
    const std::string thirty(30, 'x');
    input->SetInputString(thirty.c_str());
    EXPECT_EQ(input->maximumLength, 31);
    EXPECT_EQ(input->cursor, 0);
    EXPECT_EQ(Text(), thirty);
    EXPECT_STREQ(input->view->text, thirty.c_str());
    input->SetInputString("ab");
    EXPECT_EQ(input->maximumLength, 31) << "never shrinks";
    EXPECT_EQ(Text(), "ab");
    input->SetInputString(nullptr);
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(input->cursor, 0);
}

TEST_F(InputWindow, KeysQuickerThanTheFramesAllType) {
    Open(60, 400);
    const InputFrame none{0, 0, false, false, 0};
    // Ten keys pressed and let go between two frames, then a line typed two keys a frame;
    // each key is up again before the frame sees it.
    InputFrame ten = none;
    ten.taps = UiKeysOf("abcdefghij");
    std::vector<InputFrame> frames(12, none);
    frames[0] = ten;
    Run(desk, frames);
    EXPECT_EQ(Text(), "abcdefghij");
    input->SetInputString(nullptr);
    const std::vector<KeyTap> line = UiKeysOf("attack at dawn");
    frames.assign(line.size() + 2, none);
    for (size_t i = 0; i < line.size(); i++)
        frames[i / 2].taps.push_back(line[i]);
    Run(desk, frames);
    EXPECT_EQ(Text(), "attack at dawn");
    // Return pressed and let go within a frame reports the command once.
    InputFrame send = none;
    send.taps = {Return};
    EXPECT_EQ(Run(desk, {send, none, none}), "f1 36:7");
}

TEST_F(InputWindow, ShiftTypesCapitalsAndShiftedSymbols) {
    Open(60, 400);
    const InputFrame none{0, 0, false, false, 0};
    // Shift held around each capital and symbol, one key a frame and all in one frame.
    for (u32 perFrame : {1u, 20u}) {
        input->SetInputString(nullptr);
        const std::vector<KeyTap> keys = UiKeysOf("Alda ready? (#1)");
        std::vector<InputFrame> frames(keys.size() + 2, none);
        for (size_t i = 0; i < keys.size(); i++)
            frames[i / perFrame].taps.push_back(keys[i]);
        Run(desk, frames);
        EXPECT_EQ(Text(), "Alda ready? (#1)") << perFrame << " a frame";
    }
    // A Shift held over frames, as a player holds it.
    input->SetInputString(nullptr);
    const u32 shift = 108;
    InputFrame held = none, q = none;
    held.key = q.key = shift;
    q.taps = {KeyOf('q')};
    Run(desk, {held, q, held, none, none});
    EXPECT_EQ(Text(), "Q");
}

TEST_F(InputWindow, ReturnAndEscapeReportTheWindowsCommand) {
    Open(23);
    Type("hi");
    // Return reports when it is let go, Escape when it goes down.
    EXPECT_EQ(Run(desk, {{0, 0, false, false, Return}, {0, 0, false, false, 0}}), "f1 36:7");
    EXPECT_EQ(Run(desk, {{0, 0, false, false, Escape}, {0, 0, false, false, 0}}), "f0 36:7");
    EXPECT_EQ(Text(), "hi");
    // Other events of the window's buttons go up unchanged.
    EXPECT_EQ(input->AccessCommand(50000, 1, 0), 1u);
    EXPECT_EQ(desk.Log(), "50000:1");
    // The Shift and Alt columns by the parameter.
    desk.log.clear();
    input->AccessCommand(50000, 7, Z_MAIN_INPUT_WINDOW::PARAMETER_SHIFT);
    input->AccessCommand(50014, 7, Z_MAIN_INPUT_WINDOW::PARAMETER_SHIFT);
    input->AccessCommand(50014, 7, Z_MAIN_INPUT_WINDOW::PARAMETER_ALT);
    EXPECT_EQ(Text(), "hi!Qq");
    EXPECT_TRUE(desk.log.empty());
}

TEST_F(InputWindow, DrawsTheTextOverItsShadedField) {
    Open(23, 60);
    Type("ab");
    Screen screen(320, 200);
    desk.Draw(&screen.view);
    // The field: shaded, "ab" from its left edge, vertically centred, the cursor a space's
    // width after it.
    EXPECT_EQ(ReadCodeLines(screen), "40,53:ab");
    EXPECT_EQ(screen.At(41, 50), 200);
    EXPECT_EQ(screen.At(48, 50), 210);
    EXPECT_EQ(screen.At(49, 61), 210);
    EXPECT_EQ(screen.At(50, 50), 200);
    // The input window paints no background of its own beyond its field.
    EXPECT_EQ(screen.At(39, 50), UiDesktop::Background);
}

// Each edit keeps to the buffer, whatever the order of keys: a long random walk over the
// keys of a small buffer, under the sanitizers.
TEST_F(InputWindow, NoEditWritesPastTheBuffer) {
    Open(5, 400);
    const u32 keys[] = {Backspace, Delete, Left, Right, Home, End, KeyOf('a'), KeyOf('b'), KeyOf(' ')};
    u32 seed = 12345;
    for (int i = 0; i < 600; i++) {
        seed = seed * 1103515245 + 12345;
        Key(keys[(seed >> 16) % 9]);
        ASSERT_LE(strlen(input->text), 4u);
        ASSERT_LE(input->cursor, strlen(input->text));
    }
}
