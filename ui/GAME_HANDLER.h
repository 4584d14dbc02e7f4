// The map mouse handler (global lpGAME_HANDLER, one per game): turns the mouse buttons over
// the map view into the local player's commands. It holds the map mode (normal selection,
// marking, or choosing a target for a unit group), shows with the pointer what a click
// would do, and only ever adds commands to the command pool; the world is changed by
// their execution.
//
// The in-game desktop drives it: every frame the pointer is over the map it calls
// AccessMouseButtons with the button states, or AccessGoing while a direct walk is chosen
// by moving the mouse, and FinishGoing once both buttons are up. The side panel sets the
// modes.
//
// Commands (player = the local player; the group is the mode unit's soldier group):
//   29 (x, y, marking type, house type)  a marking placed
//   30 (x, y, marking type, house type)  a marking removed
//    7 (group, x, y, direction or 255)    a walk
//    8 (group, x, y, 0)                  an attack on the tile's unit or house
//    4 (group, target group, 0, 0)       two groups linked
// A refused action plays sound object 29 and keeps the mode.
#pragma once
#include "framework/QorTypes.h"

class GFX_BOB;

class GAME_HANDLER {
  public:
    // Map modes.
    static constexpr u8 MODE_NORMAL = 0;
    static constexpr u8 MODE_MARKING = 1;
    static constexpr u8 MODE_WALK = 3;
    static constexpr u8 MODE_ATTACK = 4;
    static constexpr u8 MODE_LINK = 7;

    static constexpr u8 NO_DIRECTION = 255;
    // Mouse movement, in pixels along an axis, that chooses a direction in a direct walk.
    static constexpr s32 GOING_STEP = 12;
    static constexpr u16 SOUND_REFUSED = 29;

    // Pointer sprites of the interface resource.
    static constexpr u16 POINTER_OWN_HOUSE = 451;
    static constexpr u16 POINTER_OWN_UNIT = 452;
    static constexpr u16 POINTER_WALK = 454;
    static constexpr u16 POINTER_ATTACK = 456;
    static constexpr u16 POINTER_NOT_HERE = 458;
    static constexpr u16 POINTER_LINK = 459;
    static constexpr u16 POINTER_NO_LINK = 449;
    static constexpr u16 POINTER_GOING = 510; // + direction
    static constexpr u16 POINTER_GOING_NONE = 518;

    u8 Mode;      // MODE_*
    u32 LastLeft; // button states at the previous AccessMouseButtons
    u32 LastRight;
    u32 DirectWalking; // 1 while a direction is chosen by moving the mouse
    GFX_BOB *Pointer;  // the pointer sprite last set
    u8 MarkingType;    // marking mode: 0 removes markings, 2 places a house site, else that kind
    u8 HouseType;      // marking mode: the house type of a house site
    u16 Unit;          // target modes and direct walking: the unit whose group is commanded
    u8 Direction;      // direct walking: 0..7 clockwise from north, 255 none
    s32 MoveX, MoveY;  // direct walking: mouse movement gathered, pixels

    GAME_HANDLER() { Clear(); }

    // All fields 0.
    void Clear();
    void Construct() { Clear(); }
    // A game that ends (or is loaded) during a direct walk leaves the mouse unlocked.
    void Destruct();

    void InitMarkingMode(u8 type, u8 house);
    void InitUnitMode(u8 mode, u16 unit);
    void ResetMode();
    // Sets the pointer on the software mouse when it differs from the last one set.
    void SetMouseBob(GFX_BOB *bob);
    // The default pointer.
    void SetModeMouseBob();

    // One frame of map input: 1 when a left press selected one of the player's units or
    // houses or hit nothing, else 0.
    u32 AccessMouseButtons(u32 left, u32 right);
    void StartGoing();
    void AccessGoing();
    void FinishGoing();
    // Sends the side panel's group to tile (x, y): attacks what is under the pointer, walks
    // there at once from the minimap, or starts a direct walk from the map. Always 1.
    u32 CheckForDirectSend(u8 x, u8 y, u32 fromOverview);

    // The direction chosen by a movement of the given signs (-1, 0, 1), 255 for none.
    static u8 DirectionFromSigns(s32 sx, s32 sy);

  private:
    // The mode's unit's group when the unit is still one of the local player's soldiers in
    // a group in use, else 0xFFFF.
    u16 ModeGroup() const;
    void TargetClick(u32 &result);
    void MarkingClick();
    void UpdatePointer();
    void Refuse();
};

extern GAME_HANDLER *lpGAME_HANDLER;
// The default pointer and the eight scrolling pointers: sprites 0..8 of the interface
// resource, set when a game's interface is built.
extern GFX_BOB *lpMOUSE_BOB[9];
