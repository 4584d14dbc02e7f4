// What the world display reads of a running game besides the map (lpMAP), the unit pool
// (lpUNITPOOL) and the map cursor (lpMAPCURSOR): the game object, the house and missile
// records, the interface sprites, and the few answers that the simulation and the in-game
// interface give. The game fills X_DISPLAY_WORLD when it builds a game and empties it when
// it tears the game down; tests fill it with their own fixtures.
//
// Every field may be null: the display then draws without it (no houses, no missiles, no
// interface sprites, no cursor), uses player 0 as the local player and tick 0, and keeps
// the default player colours.
#pragma once
#include "framework/QorTypes.h"

struct GLOBAL_GAME_DATA_STRUCT;
class L_POOL;
class BOB_RESOURCE;
class GFX_BOB;

struct X_DISPLAY_SOURCE {
    GLOBAL_GAME_DATA_STRUCT *Game; // tick, local player, remap colours, minimap colours
    L_POOL *Houses;                // the house pool's records (L_HOUSE, type 0xFF free)
    L_POOL *Missiles;              // the missile pool's records (L_MISSILE, kind 0xFF free)
    BOB_RESOURCE *Gui;             // the interface sprites (gui.rx): markings, fences, cursors

    // The construction picture that the house pool keeps beside a house in mode 1.
    GFX_BOB *(*ConstructionPicture)(u16 house);
    // The unit group chosen on the side panel, 0xFFFF none.
    u16 (*ChosenGroup)();
    // 1 while the map handler places markings: the marking kind and, for a house site, the
    // house type; 0 otherwise.
    u32 (*MarkingMode)(u8 &kind, u8 &houseType);
    // The marking pool's verdict on a marking of the kind at (x, y).
    u32 (*CanMark)(u8 player, u8 kind, u8 x, u8 y, u8 houseType);
    // The house-site check: 1 when the site is allowed; result (may be null) receives the
    // 10 x 10 verdict per footprint cell.
    u32 (*CanBuildHouseMarking)(u8 x, u8 y, u8 houseType, u8 player, u8 *result);

    u8 LocalPlayer() const;
    u32 Tick() const;
};

extern X_DISPLAY_SOURCE X_DISPLAY_WORLD;
