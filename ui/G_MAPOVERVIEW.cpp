/*
 * Sets the minimap click target's area to the overview's panel rectangle at construction and again
 * on SetNewSize, empty without an overview.
 */
#include "ui/G_MAPOVERVIEW.h"

#include "display/X_MAPOVERVIEW.h"

G_MAPOVERVIEW *lpGMAPOVERVIEW = nullptr;

namespace {
SYS_RECT MinimapArea() { return lpMAPOVERVIEW ? lpMAPOVERVIEW->Panel : SYS_RECT{0, 0, 0, 0}; }
} // namespace

void G_MAPOVERVIEW::Construct(u16 id) {
    GUI_ELEMENT::Construct(MinimapArea(), id, 0, NoHelpText);
    flags |= FLAG_LEFT_FIRE | FLAG_KEY_FIRE;
}

void G_MAPOVERVIEW::SetNewSize() { area = MinimapArea(); }
