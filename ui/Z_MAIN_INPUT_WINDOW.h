// A one-line text input: a small window filled by a text field with a cursor, and
// invisible buttons off screen, one for each of the 48 typeable keys and nine editing
// keys, so that typing arrives through the toolkit's access-key events. A character key
// types when it goes down, from the Shift column when Shift is held; Return (on release)
// and Escape (when it goes down) report the window's own command upwards with event 7. The
// owner reads the text when it hears that command.
//
// The text lives in a buffer of maximum length bytes and holds at most maximum length - 1
// characters; no edit ever writes past it. A character the field's font cannot show, or
// one that would make the text wider than the window, is refused.
#pragma once
#include "base/gui/GUI_ELEMENT.h"
#include "base/gui/GUI_WINDOW.h"

class Z_MAIN_TEXT_VIEW;

// One typeable key: its key index and the characters it types plain, with Shift and with
// Alt. Entry i belongs to the character button with command 50000 + i.
struct Z_MAIN_INPUT_WINDOW_KEYCODE {
    u8 key;
    char plain;
    char shift;
    char alt;
};
extern const Z_MAIN_INPUT_WINDOW_KEYCODE Z_MAIN_INPUT_WINDOW_KEYCODES[48];

class Z_MAIN_INPUT_WINDOW : public GUI_WINDOW {
  public:
    static constexpr u16 FIRST_CHARACTER = 50000; // commands of the 48 character buttons
    static constexpr u16 CHARACTER_COUNT = 48;
    static constexpr u16 KEY_RETURN = 0xC3B4;
    static constexpr u16 KEY_BACKSPACE = 0xC3B5;
    static constexpr u16 KEY_ESCAPE = 0xC3B6;
    static constexpr u16 KEY_INSERT = 0xC3B7;
    static constexpr u16 KEY_DELETE = 0xC3B8;
    static constexpr u16 KEY_LEFT = 0xC3B9;
    static constexpr u16 KEY_RIGHT = 0xC3BA;
    static constexpr u16 KEY_HOME = 0xC3BB;
    static constexpr u16 KEY_END = 0xC3BC;
    // Parameter bits of an access key event that choose the Shift or the Alt column; the
    // toolkit sets the Shift bit for a key that went down with Shift held.
    static constexpr u32 PARAMETER_SHIFT = GUI_ELEMENT::PARAMETER_SHIFT;
    static constexpr u32 PARAMETER_ALT = 0x20000000;

    char *text;             // owned buffer of maximumLength bytes (at least one)
    u16 maximumLength;      // size of the buffer
    u16 cursor;             // character index, 0 .. maximumLength - 1
    Z_MAIN_TEXT_VIEW *view; // the text field over the whole window; the window owns it
    u16 command;            // reported upwards on Return or Escape

    Z_MAIN_INPUT_WINDOW();
    ~Z_MAIN_INPUT_WINDOW() override;

    // Text null, cursor 0, maximum length 0 (nothing owned is freed).
    void Clear();
    // The window over area in window style style, its text field in the same style with
    // the two tables, the key buttons and an empty text of maximumLength bytes.
    void Construct(SYS_RECT area, u8 style, u16 newMaximumLength, u16 newCommand, u8 *backgroundTable,
                   u8 *cursorTable);
    // Frees the text, then every element.
    void Destruct() override;

    // null empties the text; a text longer than the buffer holds grows the buffer (to its
    // length + 1). The cursor goes to the start.
    void SetInputString(const char *newText);

    // Inserts a character at the cursor (see the top of this file).
    void AddNewChar(char c);
    // Backspace, Delete, Left, Right, Home, End and Insert (nothing).
    void AccessSpecialCommands(u16 id);
    void MoveCursorForward();
    void MoveCursorBackward();
    // The field shows the text and the cursor.
    void UpdateStringView();

    // The view paints the whole window: no background of its own.
    void RedrawWindow(GFX_VIEW *) override {}
    // Access key events of its buttons; everything else goes up unchanged.
    u32 AccessCommand(u16 id, u16 event, u32 parameter) override;

  private:
    u16 TextLength() const;
};
