// The house pages of the side panel: a house of the player (1) and the demolish
// confirmation (2).
#include "ui/G_MULTI_WINDOW.h"

// TODO(later): the house page's elements, built from the house's record and definition.
void G_MULTI_WINDOW::InitHouseElements() {}

// TODO(later): the house page's counters, buttons and views from the house's record.
void G_MULTI_WINDOW::UpdateHouseElements() {}

// TODO(later): the polling of the house pages (back to page 0 when the house is gone or
// changed hands, rebuilt when it is finished, refreshed when its watch value moves).
void G_MULTI_WINDOW::UpdateHouseData() {}

// TODO(later): the school's queue, progress and the unit types around the selection.
void G_MULTI_WINDOW::UpdateSchoolData() {}

// TODO(later): the barracks' wares, recruits and the soldier types around the selection.
void G_MULTI_WINDOW::UpdateBarrackData() {}
