// The names of the game's house types, wares and unit types, as the English text library
// gives them (house t is text 1 + t, ware w text 40 + w, unit u text 70 + u). They follow
// the roles that the simulation fixes for some numbers (mines, workshops, food, soldiers);
// every writer that draws or defines these things takes its names from here.
#pragma once
#include "framework/QorTypes.h"

namespace MkNames {
constexpr u32 HouseTypes = 29;
constexpr u32 Wares = 27;
constexpr u32 UnitTypes = 35;

const char *House(u32 type);
const char *Ware(u32 ware);
const char *Unit(u32 type);
// One or two letters that label the type's icons.
const char *HouseMark(u32 type);
const char *WareMark(u32 ware);
const char *UnitMark(u32 type);
// The short description shown on a unit's page (text 100 + type).
const char *UnitDescription(u32 type);
} // namespace MkNames
