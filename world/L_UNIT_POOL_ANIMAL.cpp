// The unit pool's animals: they wander over the ground of their kind by themselves, keeping
// their course with probability one half and drifting to a near side otherwise.
#include "framework/QorvanApp.h"
#include "world/L_MAP.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_POOL.h"
#include "world/X_PATTERN_DESCRIPTION_STRUCT.h"

namespace {

// 1 when an animal of the kind on (x, y) may step in direction d.
bool MayStep(u8 kind, u8 x, u8 y, u8 d) {
    u8 nx, ny;
    if (!L_UNIT_Neighbour(x, y, d, nx, ny))
        return false;
    const L_MAPPOS *t = lpMAP->GetMapPos(nx, ny);
    if (t->Unit != L_UNIT_POOL::NONE)
        return false;
    const u8 terrain = X_PATTERN_DESCRIPTION[t->Pattern].TerrainKind;
    switch (kind) {
    case 1: // water birds and fish: water only, whatever the walk flags say
        return terrain == 5;
    case 2: // lowland game
    case 3: // mountain game
        if (!(t->Flags & 1) || !L_UNIT_DiagonalAllowed(x, y, d))
            return false;
        return kind == 2 ? (terrain == 0 || terrain == 2 || terrain == 3) : terrain == 1;
    default: // kind 0 and unknown kinds stand still
        return false;
    }
}

} // namespace

void L_UNIT_POOL::WorkOnAnimal(u16 index, L_UNIT *unit) {
    const u8 kind = L_UNIT_DESCRIPTION[unit->Type].AnimalKind;
    bool allowed[8];
    bool any = false;
    for (u8 d = 0; d < 8; d++) {
        allowed[d] = MayStep(kind, unit->X, unit->Y, d);
        any = any || allowed[d];
    }
    if (!any && (kind == 2 || kind == 3)) {
        // Boxed in by units or strange ground: the animal leaves the world.
        u16 gone = index;
        RemoveUnit(gone);
        return;
    }
    // Around the course, nearer sides first; a draw only for a direction it may take.
    const u8 course = unit->Direction & 7;
    u8 fallback = L_UNIT::NO_DIRECTION, chosen = L_UNIT::NO_DIRECTION;
    for (u8 k = 0; k <= 4 && chosen == L_UNIT::NO_DIRECTION; k++) {
        const u8 right = static_cast<u8>((course + k) & 7);
        if (allowed[right]) {
            if (fallback == L_UNIT::NO_DIRECTION)
                fallback = right;
            if (QorvanApp::RandomValue(2) != 0) {
                chosen = right;
                break;
            }
        }
        const u8 left = static_cast<u8>((course - k) & 7);
        if (allowed[left] && QorvanApp::RandomValue(2) != 0)
            chosen = left;
    }
    if (chosen == L_UNIT::NO_DIRECTION)
        chosen = fallback;
    if (chosen == L_UNIT::NO_DIRECTION)
        return;
    // A turn of more than one step is finished by the dispatcher, which then steps.
    if (unit->TurnToDir(chosen)) {
        MoveUnitToDir(index, chosen);
        unit->WorkOnMoving();
    }
}
