// The in-game screen of a kit mission, built as the game's start builds it, for the
// interface tests: the game object builds the world and, through the interface's hooks,
// the display, the interface resources, the desktop, the map handler and the message pool;
// then the side panel, the minimap and map click targets, the Space button and the nine
// screen-edge zones are added, the mission script runs and the side panel opens its first
// page. A frame is drawn as the play state draws it, into a screen in memory.
//
// Input goes through the OS layer on a driven clock: a frame sets the pointer, the buttons
// and the key held, pumps them into the software mouse and the last released key, and lets
// the desktop work (without a logic tick). Sounds, speech and the chat lines sent to the
// network are recorded; everything else is the real game.
//
// One screen at a time; Stop (or the destructor) tears the game down and puts back the
// OS object, the hooks, the content folder and the layout.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "base/GFX_VIEW.h"
#include "base/SYS_RECT.h"
#include "common/OsInput.h"
#include "framework/QorRect.h"
#include "framework/QorTypes.h"

class SYS_MOUSE;

class GameScreen {
  public:
    // One frame of input.
    struct Frame {
        s32 x, y;
        bool left = false, right = false;
        u32 key = 0; // key index held in this frame, 0 none
        // The left button also went down and up again since the last frame: a click quicker
        // than a frame (a touchpad's tap).
        bool tap = false;
        // Keys pressed and let go since the last frame, in this order (a quick typist's).
        std::vector<KeyTap> taps = {};
    };
    struct Speech {
        u8 unitType, kind;
        bool operator==(const Speech &o) const { return unitType == o.unitType && kind == o.kind; }
    };
    struct Chat {
        std::string text;
        std::vector<u32> recipients; // six flags
    };

    // What the game did.
    std::vector<u16> sounds;    // sound objects played without position
    std::vector<Speech> speech; // unit speech
    std::vector<Chat> chat;     // chat lines sent to the network
    u32 pauses = 0;             // the pause flag set
    bool scrolling = false;     // the SCROLLING setting

    // The screen, SCREEN_WIDTH x SCREEN_HEIGHT pixels, and its palette (the display's).
    std::vector<u8> pixels;
    GFX_VIEW view{};

    // The kit's data folder the screens play on ("" when it could not be written).
    static const std::string &DataFolder();

    GameScreen();
    ~GameScreen();
    GameScreen(const GameScreen &) = delete;
    GameScreen &operator=(const GameScreen &) = delete;

    // Kit mission N (data/mission/missionN.dat) in the chosen layout: false, with why, when
    // the game could not be built.
    bool Start(u32 mission, bool highResolution, std::string &why);
    // A network game of two seats on the kit's first network map, this peer in slot 0 and
    // its host; the other seat is named "Brun", this one "Alda".
    bool StartNetwork(bool highResolution, std::string &why);
    void Stop();
    bool Running() const { return running; }

    // One frame of input and the desktop's work (no logic tick); the desktop's result.
    u32 Input(const Frame &frame);
    // The input the next frames of play see, handed to the OS layer as the event pump would,
    // without a frame.
    void Hold(const Frame &frame);
    // Frames of input, each a Frame.
    void Inputs(const std::vector<Frame> &frames);
    // One logic tick of the world (as the game's frame runs it).
    u32 Tick();
    // One frame of the game as the play state runs it (drawing, input, a logic tick, the
    // desktop's work); the frame's result (0 the game goes on).
    u32 PlayFrame();
    // One frame of the game ms after the last one, with its input: the logic tick and the
    // desktop's work only when the tick is due, as in the play state.
    u32 PlayFrame(const Frame &frame, u32 ms);
    // Draws a frame as the play state does; forced, the minimap and the sprites are drawn
    // whatever the game's redraw flags say (a test that changed the world wants to see it at
    // once).
    void Draw(bool force = true);
    // Writes the screen as an 8-bit BMP.
    bool SavePicture(const std::string &path) const;

    // The screen point at the middle of tile (x, y) as the view shows it now (flat ground:
    // the tile's raised corners are not taken into account).
    lPoint TileCentre(u8 x, u8 y) const;
    // The view's top-left tile.
    void SetCamera(s32 x, s32 y);
    // A screen point that the map's click target takes for tile (x, y): the tile's middle
    // as the camera puts it on flat ground, moved up until the tile's raised corners are
    // under it; (-1, -1) when none is.
    lPoint PointOnTile(u8 x, u8 y) const;
    // The screen point nearest to near where a click on the map finds the object (a unit or
    // a house, kind as G_MAP::GetObject's), within 60 pixels; (-1, -1) when none is.
    lPoint PointOnObject(u32 object, u8 kind, lPoint near) const;

    // A walkable tile with nobody on it and no building, in rings around (x, y): true with
    // (x, y) moved there.
    static bool FreeTileNear(u8 &x, u8 &y);
    // Every tile of the rectangle [x0, x1] x [y0, y1] lowered to height 0, so that the view
    // shows it flat at its straight-down place.
    static void Flatten(s32 x0, s32 y0, s32 x1, s32 y1);
    // The finished or unfinished house of the type at (x, y) of player 0, 0xFFFF none.
    static u16 HouseAt(u8 x, u8 y, u8 type);
    // Pixels that differ inside the rectangle (cut to the screen) between two screens.
    static u32 Differing(const std::vector<u8> &a, const std::vector<u8> &b, const SYS_RECT &r);
    // The middle of a unit's sprite as the sprite display last drew it (the unit must have
    // been drawn).
    lPoint UnitPoint(u16 unit) const;

    // A command as the command pool holds it.
    struct Command {
        u8 player, kind;
        u32 p[4];
        bool operator==(const Command &o) const {
            return player == o.player && kind == o.kind && p[0] == o.p[0] && p[1] == o.p[1] &&
                   p[2] == o.p[2] && p[3] == o.p[3];
        }
    };
    // The commands queued since the last call, taken out of the queue.
    static std::vector<Command> TakeCommands();
    // Carries out commands at once, as the next tick would.
    static void Execute(const std::vector<Command> &commands);

  private:
    bool running = false;
    std::string savedContent;
    u8 savedLayout = 1;
    void *savedOS = nullptr;
    void *clock = nullptr;
    SYS_MOUSE *mouse = nullptr;
    SYS_MOUSE *savedMouse = nullptr;
    OsInput held;
    u32 lastReleased = 0;
    void *lobby = nullptr;
    void *savedLobby = nullptr;

    bool Prepare(bool highResolution, std::string &why);
    bool BuildScreen(const char *script, std::string &why);
    // The frame's input into the OS layer, as the event pump hands it over.
    void Feed(const Frame &frame);
    void Pump();

    static GameScreen *current;
};
