// The side panel on the left of the in-game screen (global lpMULTIWINDOW): one window that
// shows one page at a time (a house, a unit, the construction menu, the economy and
// statistics pages, the game menu). The map mouse handler and the world switch its pages;
// the sprite display marks the group it shows.
//
// TODO(later): the pages, their elements and their command dispatch; until then the panel
// keeps its page and object and answers the group questions from them.
#pragma once
#include "base/gui/GUI_WINDOW.h"

class G_MULTI_WINDOW : public GUI_WINDOW {
  public:
    u8 player;    // whose houses and units the panel shows, in whose name it commands
    u8 page;      // 0..19: 1 house, 2 demolish, 3 unit, 4..8 unit target pages, 9 construction
    u16 objectId; // pages 1..9: the house, unit or construction selection shown

    G_MULTI_WINDOW() : player(0), page(0), objectId(0) {}

    void Construct(SYS_RECT &newArea, u8 newPlayer);
    void SetNewPlayer(u8 newPlayer) { player = newPlayer; }
    // Switches to a page for an object.
    void SetNewMode(u8 newPage, u32 object);
    // On the unit pages (3..8) the group of the unit shown when it is a soldier in a group,
    // else 0xFFFF: the sprite display marks it.
    u16 GetChoosedGroup() const;
    // The same; the map handler sends that group with a click on the minimap.
    u16 GetCurrentUnitGroup() const;
    // The construction menu's selection back to the road.
    void ResetConstruction();
};

extern G_MULTI_WINDOW *lpMULTIWINDOW;
