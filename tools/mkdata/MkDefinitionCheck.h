// The kit's rules for definition files: what makes a houses.dat or unit.dat playable, beyond
// what the game itself refuses on loading. The kit checks every definition file it writes
// and refuses to write one that breaks a rule.
//
// houses.dat, for every house type:
//   - what the game refuses (size, frame counts above 30, hit points, damage overlays, worker
//     and ware numbers, more than six wares a step; L_HOUSE_DESCRIPTION_CheckRecord);
//   - the footprint has building, levelling, work and clearance cells; the entrance is a
//     building cell and the door below it lies in the grid, outside the body, on a cell whose
//     map element is checked when the site is placed (flag 16), so that it stays walkable;
//   - the storehouse (type 11) has entrance offset (0, 0) and no building cell west of its
//     entrance, where the streets that a mission lays for it run;
//   - the stored counts of work and building cells match the grid;
//   - at least one construction ware; each step's work at least 2 and at least its wares;
//     maximum hit points exactly 50 per construction ware (what building gathers);
//   - production and rest times not 0;
//   - the worker is a person (type below 24) or none; houses whose work the world ties to a
//     worker name that worker (lumberjack 1, quarry 10, fields and vineyards 4, barracks 13);
//   - every animation that plays or is always drawn (production 0..4, overlays 5..7, damage
//     11..18, the 30 pen animals) has frames, and no frame of it is empty; the further
//     overlays 8..10 are a list (nothing after an empty one).
// unit.dat, for every unit type:
//   - what the game refuses (size, speed or defence 0, any animation without frames or with
//     more than 30; L_UNIT_DESCRIPTION_CheckRecord);
//   - every direction of an action has the same frame count;
//   - the hit frame lies within the fighting action;
//   - walking, fighting and dying show a sprite on every frame, and so does every carried
//     ware; a person has hit points.
#pragma once
#include <string>
#include <vector>

#include "framework/QorTypes.h"

// true for a valid file; false with one line per broken rule in errors.
bool MkDefinitionCheck_Houses(const std::vector<u8> &file, std::string &errors);
bool MkDefinitionCheck_Units(const std::vector<u8> &file, std::string &errors);
// The same for a file on disk (false when it cannot be read).
bool MkDefinitionCheck_HousesFile(const char *path, std::string &errors);
bool MkDefinitionCheck_UnitsFile(const char *path, std::string &errors);
