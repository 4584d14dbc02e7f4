// The root of the interface during a game (global lpDESKTOP, one per game): the in-game look
// (eight element styles and six window styles), the help line, the message buttons stacked
// up from the bottom-left corner of the map view, and the message window over the bottom
// of the map. Every command of the in-game screen ends in its AccessCommand: map and
// minimap clicks go on to the map mouse handler, the screen-edge zones scroll the view, the
// message buttons open their messages. The game's frame calls Work once per logic tick.
//
// The game's start adds the side panel, the map and minimap click targets, the Space button
// (command 6) and the nine screen-edge zones (0x12 the rest of the screen, 0x13..0x1A the
// edges and corners) to it.
//
// Commands (event 1 left click, 3 right click, 5 hover inside a zone, 6 leaving it, 7 key):
//   1 minimap, 2 map, 6 Space (the last attack alarm), 0x12..0x1A zones,
//   0x1B quit, 0x1C delete, 0x1D and 0x24 send, 0x2B close, 0x2C go to, 0x2E reply,
//   0x2F + i message button i.
#pragma once
#include "base/gui/GUI_DESKTOP.h"
#include "base/gui/GUI_STYLE.h"
#include "base/gui/GUI_WINDOW_STYLE.h"

class GUI_TEXT_VIEW;
class G_DESKTOP_HELP_VIEW;
class G_MESSAGE_ELEMENT;
class G_MESSAGE_WINDOW;

// The in-game look, filled by Construct.
extern GUI_STYLE GAME_GUI_STYLES[8];
extern GUI_WINDOW_STYLE GAME_GUI_WIN_STYLES[6];
// The view's step for each screen-edge zone (0x12..0x1A): dx, dy in tiles.
extern const s32 GGUI_DESKTOP_MOUSE_SCROLLING[9][2];

class GGUI_DESKTOP : public GUI_DESKTOP {
  public:
    static constexpr u32 MAX_BUTTONS = 16;
    // Commands.
    static constexpr u16 CMD_MINIMAP = 1;
    static constexpr u16 CMD_MAP = 2;
    static constexpr u16 CMD_SPACE = 6;
    static constexpr u16 CMD_ZONE_CENTRE = 0x12; // 0x13..0x1A: the edges and corners
    static constexpr u16 CMD_ZONE_LAST = 0x1A;
    static constexpr u16 CMD_QUIT = 0x1B;
    static constexpr u16 CMD_DELETE = 0x1C;
    static constexpr u16 CMD_SEND = 0x1D;
    static constexpr u16 CMD_SEND_RETURN = 0x24;
    static constexpr u16 CMD_CLOSE = 0x2B;
    static constexpr u16 CMD_GO_TO = 0x2C;
    static constexpr u16 CMD_REPLY = 0x2E;
    static constexpr u16 CMD_MESSAGE_BUTTON = 0x2F; // + button
    // The message window: its height above the screen's bottom edge.
    static constexpr s32 MESSAGE_WINDOW_HEIGHT = 170;
    // Key indices.
    static constexpr u32 KEY_RETURN = 7;
    static constexpr u32 KEY_LEFT = 19;
    static constexpr u32 KEY_UP = 20;
    static constexpr u32 KEY_RIGHT = 21;
    static constexpr u32 KEY_DOWN = 22;
    static constexpr u32 KEY_F12 = 93;

    u32 quit;                 // the player chose to leave; Work answers 0 from then on
    u32 fullRepaint;          // the next Draw repaints the whole frame
    u32 minimapRepaint;       // the next Draw repaints the minimap's panel
    GUI_TEXT_VIEW *debugLine; // DebugPrint's line; not touched by Clear
    G_DESKTOP_HELP_VIEW *helpLine;
    u16 shownHelp; // the text id given to the help line, 0xFFFF none yet
    u32 messageWindowOpen;
    G_MESSAGE_WINDOW *messageWindow;
    G_MESSAGE_ELEMENT *messageButtons[MAX_BUTTONS]; // the first GGUI_MAX_MESSAGE_BUTTONS in use

    GGUI_DESKTOP();
    ~GGUI_DESKTOP() override;

    void Clear();
    void Construct(SYS_RECT area);
    // Clear only; the owner then runs GUI_DESKTOP::Destruct, which frees the tree.
    void Destruct();

    void Draw(GFX_VIEW *view) override;
    u32 AccessCommand(u16 id, u16 event, u32 parameter) override;
    void TotalRedraw() override;
    // Repaints the screen's frame inside rect (screen coordinates).
    void RefreshRegion(GFX_VIEW *view, SYS_RECT &rect) override;

    // One frame of the desktop: the help line, F12, the arrow keys and the toolkit's input
    // pass. 0 once the player chose to quit.
    u32 Work();
    // Opens the message window on a message of the message pool (on), or closes it.
    void EnableMessage(u32 on, u16 message);
    // The message buttons refilled from the message pool, oldest first.
    void RefreshAllMessages();
    // What lies over the map view, drawn after the world: the paper edge of the message
    // window, the message buttons holding a message and the help line.
    void RedrawAllOverlays(GFX_VIEW *view);
    void RedrawAllMessages(GFX_VIEW *view);
    // An alliance changed for the local player: the open message window follows.
    void UpdatePlayerData();
    // A line of text on the desktop (nothing of the game uses it).
    void DebugPrint(const char *text);

  private:
    // A message button holding a message is under the pointer or held.
    bool MessageButtonTouched() const;
    void Scroll(s32 dx, s32 dy);
};

extern GGUI_DESKTOP *lpDESKTOP;
