// The unit pages of the side panel: a unit of the player (3) and the target pages of its
// group (4..8).
#include "ui/G_MULTI_WINDOW.h"

// TODO(later): the unit page's name, portrait, food bar and group buttons, or the target
// page's prompt and cancel button.
void G_MULTI_WINDOW::InitUnitElements() {}

// TODO(later): the polling of the unit pages (back to page 0 when the unit is gone or went
// inside, refreshed when its watch value moves).
void G_MULTI_WINDOW::UpdateUnitData() {}
