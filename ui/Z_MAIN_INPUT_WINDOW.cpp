/*
 * Turns access-key events of invisible buttons into edits of a fixed text buffer. Construct adds
 * the text field, 48 character buttons whose commands FIRST_CHARACTER + i match entry i of the key
 * table, nine editing buttons, and finally the buffer. AccessCommand sends character ids to
 * AddNewChar and editing ids to AccessSpecialCommands, and turns Return and Escape into the
 * window's own command. Every edit ends in UpdateStringView, which copies the text and cursor into
 * the field; the field then redraws.
 */
#include "ui/Z_MAIN_INPUT_WINDOW.h"

#include <cstring>
#include <new>
#include <string>

#include "base/GFX_FONT.h"
#include "base/gui/GUI_STYLE.h"
#include "base/gui/GUI_VIRTUAL_BUTTON.h"
#include "ui/Z_MAIN_TEXT_VIEW.h"

// Key indices of the keyboard table: digits, punctuation, letters in keyboard rows, space.
const Z_MAIN_INPUT_WINDOW_KEYCODE Z_MAIN_INPUT_WINDOW_KEYCODES[48] = {
    {28, '1', '!', '1'},     {29, '2', '@', '2'},  {30, '3', '#', '3'},  {31, '4', '$', '4'},
    {32, '5', '%', '5'},     {33, '6', '^', '6'},  {34, '7', '&', '7'},  {35, '8', '*', '8'},
    {36, '9', '(', '9'},     {27, '0', ')', '0'},  {114, '-', '_', '-'}, {115, '=', '+', '='},
    {125, '\\', '\\', '\\'}, {123, '/', '?', '/'}, {53, 'q', 'Q', 'q'},  {59, 'w', 'W', 'w'},
    {41, 'e', 'E', 'e'},     {54, 'r', 'R', 'r'},  {56, 't', 'T', 't'},  {61, 'y', 'Y', 'y'},
    {57, 'u', 'U', 'u'},     {45, 'i', 'I', 'i'},  {51, 'o', 'O', 'o'},  {52, 'p', 'P', 'p'},
    {37, 'a', 'A', 'a'},     {55, 's', 'S', 's'},  {40, 'd', 'D', 'd'},  {42, 'f', 'F', 'f'},
    {43, 'g', 'G', 'g'},     {44, 'h', 'H', 'h'},  {46, 'j', 'J', 'j'},  {47, 'k', 'K', 'k'},
    {48, 'l', 'L', 'l'},     {62, 'z', 'Z', 'z'},  {60, 'x', 'X', 'x'},  {39, 'c', 'C', 'c'},
    {58, 'v', 'V', 'v'},     {38, 'b', 'B', 'b'},  {50, 'n', 'N', 'n'},  {49, 'm', 'M', 'm'},
    {121, ',', '<', ','},    {122, '.', '>', '.'}, {118, ';', ':', ';'}, {119, '`', '`', '`'},
    {116, '[', '{', '['},    {117, ']', '}', ']'}, {120, '`', '`', '`'}, {14, ' ', ' ', ' '},
};

namespace {
// The editing buttons in the order they are added, with their key indices.
struct EditingKey {
    u16 command;
    u8 key;
};
// Each entry gives the command a button reports and the key index it is built with.
const EditingKey EditingKeys[9] = {
    {Z_MAIN_INPUT_WINDOW::KEY_RETURN, 7},  {Z_MAIN_INPUT_WINDOW::KEY_BACKSPACE, 4},
    {Z_MAIN_INPUT_WINDOW::KEY_ESCAPE, 13}, {Z_MAIN_INPUT_WINDOW::KEY_INSERT, 24},
    {Z_MAIN_INPUT_WINDOW::KEY_DELETE, 25}, {Z_MAIN_INPUT_WINDOW::KEY_RIGHT, 21},
    {Z_MAIN_INPUT_WINDOW::KEY_LEFT, 19},   {Z_MAIN_INPUT_WINDOW::KEY_HOME, 18},
    {Z_MAIN_INPUT_WINDOW::KEY_END, 17},
};

// A key fires when it goes down, like a click on press of either button.
constexpr u16 FireOnPress =
    GUI_ELEMENT::FLAG_LEFT_FIRE | GUI_ELEMENT::FLAG_RIGHT_FIRE | GUI_ELEMENT::FLAG_KEY_FIRE;

// A zero-filled buffer of size bytes (at least one, so that it always holds a text).
char *NewBuffer(u32 size) {
    if (size == 0)
        size = 1;
    // nothrow yields null on failure, which each caller checks. The () zero-fills the buffer, so
    // it starts as an empty, terminated text.
    return new (std::nothrow) char[size]();
}
} // namespace

Z_MAIN_INPUT_WINDOW::Z_MAIN_INPUT_WINDOW() : view(nullptr), command(0) { Clear(); }

Z_MAIN_INPUT_WINDOW::~Z_MAIN_INPUT_WINDOW() { Z_MAIN_INPUT_WINDOW::Destruct(); }

void Z_MAIN_INPUT_WINDOW::Clear() {
    text = nullptr;
    cursor = 0;
    maximumLength = 0;
}

void Z_MAIN_INPUT_WINDOW::Construct(SYS_RECT newArea, u8 newStyle, u16 newMaximumLength, u16 newCommand,
                                    u8 *backgroundTable, u8 *cursorTable) {
    // Destruct first, so reconstructing frees the old text and elements.
    Destruct();
    GUI_WINDOW::Construct(newArea, newStyle);
    Clear();

    // Without the field the window still edits its text; UpdateStringView then does nothing.
    view = new (std::nothrow) Z_MAIN_TEXT_VIEW();
    if (view) {
        SYS_RECT whole;
        // The field covers the whole window, in window coordinates.
        whole.Assign(0, 0, newArea.right - newArea.left, newArea.bottom - newArea.top);
        // A background of 1 makes the field shade its area through backgroundTable, which is set
        // just below.
        view->Construct(whole, "", newStyle, 1, Z_MAIN_TEXT_VIEW::ALIGN_LEFT);
        view->backgroundTable = backgroundTable;
        view->cursorTable = cursorTable;
        AddElement(view);
    }
    maximumLength = newMaximumLength;
    command = newCommand;

    SYS_RECT offScreen;
    // Placed far outside any window, the buttons are never seen or clicked and serve only their
    // access keys.
    offScreen.Assign(2000, 2000, 10, 10);
    for (u16 i = 0; i < CHARACTER_COUNT; i++) {
        GUI_VIRTUAL_BUTTON *button = new (std::nothrow) GUI_VIRTUAL_BUTTON();
        if (!button)
            continue;
        // Command FIRST_CHARACTER + i belongs to table entry i; AccessCommand relies on this to
        // find the characters.
        button->Construct(offScreen, (u16)(FIRST_CHARACTER + i), Z_MAIN_INPUT_WINDOW_KEYCODES[i].key);
        button->flags |= FireOnPress;
        AddElement(button);
    }
    for (const EditingKey &k : EditingKeys) {
        GUI_VIRTUAL_BUTTON *button = new (std::nothrow) GUI_VIRTUAL_BUTTON();
        if (!button)
            continue;
        button->Construct(offScreen, k.command, k.key);
        if (k.command != KEY_RETURN) // Return sends when it is let go
            button->flags |= FireOnPress;
        AddElement(button);
    }
    // A maximum length of 0 still gets one byte, and AddNewChar then refuses every character
    // because maximumLength < 2.
    text = NewBuffer(maximumLength);
}

void Z_MAIN_INPUT_WINDOW::Destruct() {
    delete[] text;
    Clear();
    view = nullptr; // freed with the elements
    GUI_WINDOW::Destruct();
}

u16 Z_MAIN_INPUT_WINDOW::TextLength() const { return text ? (u16)strlen(text) : 0; }

void Z_MAIN_INPUT_WINDOW::SetInputString(const char *newText) {
    size_t length = newText ? strlen(newText) : 0;
    // Keeps length + 1 within the 16-bit maximum length.
    if (length > 0xFFFE)
        length = 0xFFFE; // the buffer's size is 16 bits
    // Example: a maximum of 10 and a 15-character text raise it to 16; a shorter text keeps the
    // buffer size. The raise persists for later edits.
    if (length + 1 > maximumLength)
        maximumLength = (u16)(length + 1);
    char *buffer = NewBuffer(maximumLength);
    // When allocation fails the old text stays, but the cursor is still reset.
    if (buffer) {
        if (length)
            memcpy(buffer, newText, length);
        delete[] text;
        text = buffer;
    }
    cursor = 0;
    UpdateStringView();
}

void Z_MAIN_INPUT_WINDOW::AddNewChar(char c) {
    const GUI_STYLE *look = view ? view->GetStyle() : nullptr;
    const GFX_FONT *font = look ? look->font : nullptr;
    // A space passes even without a font; any other character needs a glyph of non-zero width.
    if (c != ' ' && (!font || font->GetCharWidth((u8)c) == 0))
        return;
    if (!text || cursor >= maximumLength || maximumLength < 2) {
        // A refused character still refreshes the field.
        UpdateStringView();
        return;
    }
    char *buffer = NewBuffer(maximumLength);
    if (!buffer)
        return;
    // The old text with c at the cursor; what passes the last character's place is
    // dropped, so a full text loses its last character.
    const u32 length = TextLength();
    std::string grown(text, length);
    grown.insert(cursor < length ? cursor : length, 1, c);
    // Example: maximum 5 (4 characters), text "abcd", cursor 1, 'x' gives "axbcd", cut to "axbc".
    if (grown.size() > maximumLength - 1u)
        grown.resize(maximumLength - 1u);
    memcpy(buffer, grown.data(), grown.size());

    // The width limit is the window's own width. An over-wide result is discarded and the old text
    // kept.
    const s32 windowWidth = area.right >= area.left ? area.right - area.left : area.left - area.right;
    if (font && (s32)font->GetTextWidth(buffer) > windowWidth) {
        delete[] buffer;
        return;
    }
    delete[] text;
    text = buffer;
    // The cursor steps past the new character, within MoveCursorForward's limits.
    MoveCursorForward();
    UpdateStringView();
}

void Z_MAIN_INPUT_WINDOW::AccessSpecialCommands(u16 id) {
    if (!text)
        return;
    const u16 length = TextLength();
    switch (id) {
    case KEY_BACKSPACE:
        if (cursor > 0 && cursor <= length) {
            // length - cursor + 1 bytes include the terminator. Example: "abc" with the cursor at
            // 2 becomes "ac" with the cursor at 1.
            memmove(text + cursor - 1, text + cursor, (size_t)length - cursor + 1);
            cursor--;
        }
        break;
    case KEY_DELETE:
        if (cursor < maximumLength && cursor < length)
            memmove(text + cursor, text + cursor + 1, (size_t)length - cursor);
        break;
    case KEY_LEFT:
        MoveCursorBackward();
        break;
    case KEY_RIGHT:
        MoveCursorForward();
        break;
    case KEY_HOME:
        cursor = 0;
        break;
    case KEY_END:
        // End goes just past the last character.
        cursor = length;
        break;
    default: // Insert
        break;
    }
    UpdateStringView();
}

void Z_MAIN_INPUT_WINDOW::MoveCursorForward() {
    // The s32 casts make the bound negative for maximumLength below 2, so the cursor never moves
    // then. Example: maximum 5 stops Right at 3 even after a 4-character text, where End reaches
    // 4.
    if ((s32)cursor < (s32)maximumLength - 2 && cursor < TextLength())
        cursor++;
}

void Z_MAIN_INPUT_WINDOW::MoveCursorBackward() {
    if (cursor > 0)
        cursor--;
}

void Z_MAIN_INPUT_WINDOW::UpdateStringView() {
    if (!view)
        return;
    view->SetText(text);
    view->SetCursor(cursor);
}

u32 Z_MAIN_INPUT_WINDOW::AccessCommand(u16 id, u16 event, u32 parameter) {
    if (event != GUI_ELEMENT::EVENT_ACCESS_KEY)
        return GUI_WINDOW::AccessCommand(id, event, parameter);
    if (id >= FIRST_CHARACTER && id < FIRST_CHARACTER + CHARACTER_COUNT) {
        const Z_MAIN_INPUT_WINDOW_KEYCODE &k = Z_MAIN_INPUT_WINDOW_KEYCODES[id - FIRST_CHARACTER];
        // Shift wins when both the Shift and Alt bits are set.
        AddNewChar(parameter & PARAMETER_SHIFT ? k.shift : parameter & PARAMETER_ALT ? k.alt : k.plain);
        return 1;
    }
    switch (id) {
    case KEY_RETURN:
    case KEY_ESCAPE:
        // Both keys report the window's command with the key's parameter, not their own ids, so
        // the owner sees a single command.
        GUI_WINDOW::AccessCommand(command, GUI_ELEMENT::EVENT_ACCESS_KEY, parameter);
        return 1;
    case KEY_BACKSPACE:
    case KEY_INSERT:
    case KEY_DELETE:
    case KEY_LEFT:
    case KEY_RIGHT:
    case KEY_HOME:
    case KEY_END:
        AccessSpecialCommands(id);
        return 1;
    default:
        return GUI_WINDOW::AccessCommand(id, event, parameter);
    }
}
