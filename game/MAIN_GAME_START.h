// The objects that live for the whole run (the mouse pointer and the sound pool, after the
// settings file), the links from the world and the display to the game, and the start of a
// game for the menu's choice: the game object's data, the in-game interface around the map,
// then the mission script or the saved game.
//
// A game that cannot start (the game object's set-up, a missing or refused mission script,
// a refused save) is removed again whole; MAIN_InitializeGame then gives false and
// Z_MAIN_NOTICE says why.
#pragma once
#include <string>

#include "framework/QorTypes.h"

class SYS_NET_DPLAY;

// The mouse, the settings and the sound pool with its hearing range and links; the world's
// hooks and its missions-archive opener. true.
bool MAIN_InitGlobalObjects();
// The music ended, the sound pool freed. The mouse stays.
void MAIN_RemoveGlobalObjects();
// mode 0: mission `parameter`; 1: save slot (its low 16 bits); 2: a network game over the
// session (taken over by the game, also when the start fails). true when the game runs.
bool MAIN_InitializeGame(u8 mode, u32 parameter, SYS_NET_DPLAY *session = nullptr);
// The parts of a game's start after the game object's set-up, each on its own for the
// interface's test screens. The interface around the map in the in-game desktop: the side
// panel, the minimap and map click targets, the Space button (command 6) and the nine
// screen-edge zones; the map lit, the minimap drawn, the landscape redrawn in full.
void MAIN_AddGameInterface();
// A mission script run into the game; false with why when it is missing or refused.
bool MAIN_RunMissionScript(const char *path, std::string &why);
// The side panel shows the local player and opens its first page.
void MAIN_OpenSidePanel();
// The game's end: the game object removes everything the start built.
void MAIN_DestroyGame();
// The program ends (its window closed) while a game may run, which it does not end: in a
// network game what this player has said and done goes out to the others first
// (SYS_NET_TRANSPORT::ProgramEnds). The framework's exit hook; true.
bool MAIN_ProgramEnds();
// The world's hooks as the game fills them (sound, settings, speed, input, drawing, the
// missions archive, the game's end), and the interface's links up into the game flow and
// the side panel's (MAIN_InstallPanelLinks).
void MAIN_InstallWorldHooks();
