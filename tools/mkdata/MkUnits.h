// The kit's unit types: data/defines/unit.dat and the pictures it names in
// data/gfx/res/units.rx.
//
// units.rx: the sprites of the 35 types follow one another from 0 (each type's walking
// poses, its work or fighting, dying, eating and the actions of its trade, in every
// direction); then the group flags of the soldiers and the missiles of the shooting types;
//   6200..6226   the ware a serf carries (ware w: 6200 + w)
//   6250..6305   the thought bubbles, 6250 + 8 x mind + frame
// Actions a type does not use show it standing (and the group flag of a non-soldier shows
// nothing), so every animation has frames.
#pragma once
#include "base/BOB_RESOURCE.h"
#include "framework/QorTypes.h"

constexpr u32 MK_UNIT_SPRITE_SLOTS = 6306;
constexpr u16 MK_UNIT_CARRIED_WARE = 6200;
constexpr u16 MK_UNIT_THOUGHT = 6250;

// Fills L_UNIT_GENERAL_DESCRIPTION and L_UNIT_DESCRIPTION with the kit's units.
void MkUnits_FillTables();
// Draws every sprite the tables name into a resource of MK_UNIT_SPRITE_SLOTS slots.
bool MkUnits_BuildSprites(BOB_RESOURCE &resource);
// Writes data/defines/unit.dat (checked by MkDefinitionCheck first) and units.rx.
bool MkUnits_Write(const char *dataFolder);
