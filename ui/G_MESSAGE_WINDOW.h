// The message window over the bottom of the map view: one message of the message pool with
// the controls its kind needs. Goals, house and unit messages can be gone to (when they
// have a place), deleted and closed; a received chat line can be answered (the desktop
// opens the write-a-message entry) or deleted; the write-a-message entry of a network game
// holds the chat input, a switch per other player that chooses who gets the line, and a
// send button; the alliance entry holds a switch per other player that makes the local
// player allied or hostile towards him.
//
// The desktop creates the window when it shows a message and deletes it when it closes,
// so the line being typed and the chosen recipients go with it. The recipients start off
// each time, or with the sender of the line answered ticked; a line with none chosen is not
// sent (the desktop leaves it in the window with a note).
//
// Commands it takes itself: 0x1E + slot (a recipient switch), 0x25 + player (an alliance
// switch: command 28 for the local player). Every other command goes up to the desktop.
#pragma once
#include "base/gui/GUI_WINDOW.h"

class GUI_ELEMENT;
class Z_MAIN_INPUT_WINDOW;

class G_MESSAGE_WINDOW : public GUI_WINDOW {
  public:
    static constexpr u32 ELEMENTS = 19;
    static constexpr u32 SLOTS = 6;
    // Element slots: the text, the go-to button, six recipient and six alliance switches.
    static constexpr u32 ELEMENT_TEXT = 0;
    static constexpr u32 ELEMENT_GO_TO = 1;
    static constexpr u32 ELEMENT_RECIPIENT = 2; // + slot
    static constexpr u32 ELEMENT_ALLIANCE = 8;  // + player
    // Commands.
    static constexpr u16 CMD_RECIPIENT = 0x1E; // + slot
    static constexpr u16 CMD_ALLIANCE = 0x25;  // + player
    // The chat line's length in characters.
    static constexpr u16 CHAT_LENGTH = 199;

    u32 background;   // 1: the next RedrawWindow paints the background sprite
    u16 shownMessage; // pool index, 0xFFFF none
    GUI_ELEMENT *element[ELEMENTS];
    Z_MAIN_INPUT_WINDOW *chatInput; // the chat line of the write-a-message entry, else null
    u32 recipients[SLOTS];          // send the chat line to that player slot

    G_MESSAGE_WINDOW();
    ~G_MESSAGE_WINDOW() override;

    // Background 0, no message, no elements and no chat input (the recipients stay).
    void Clear();
    // The window over area (screen coordinates) in a window style; the recipients off.
    void Construct(SYS_RECT area, u8 style);
    void Destruct() override;
    void TotalRedraw() override;

    // Rebuilds the window for a message of the message pool.
    void SetNewMessage(u16 index);
    // The switches show the recipients, or the alliances of the players.
    void UpdatePlayerData();
    // The chat line being typed; null without a chat input.
    const char *GetInputText() const;
    void RemoveInputText();
    // 1 when the chat line goes to somebody: a player of a recipient switch is chosen.
    u32 HasRecipient() const;
    // The chat line goes to a player slot too, when it has a recipient switch (a reply).
    void AddRecipient(u8 slot);
    // The message's text gives way to a note.
    void ShowNote(const char *note);

    void RedrawWindow(GFX_VIEW *view) override;
    void RefreshRegion(GFX_VIEW *view, SYS_RECT &rect, u8 style) override;
    void UpdateWindow() override {}
    u32 AccessCommand(u16 id, u16 event, u32 parameter) override;

  private:
    const GFX_BOB *Background() const;
};
