#include "ui/G_MULTI_WINDOW.h"

#include "world/L_UNIT.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"

G_MULTI_WINDOW *lpMULTIWINDOW = nullptr;

void G_MULTI_WINDOW::Construct(SYS_RECT &newArea, u8 newPlayer) {
    GUI_WINDOW::Construct(newArea, 2);
    player = newPlayer;
    SetNewMode(0, 0);
}

void G_MULTI_WINDOW::SetNewMode(u8 newPage, u32 object) {
    // TODO(later): the page's elements are built here.
    page = newPage;
    objectId = static_cast<u16>(object);
}

u16 G_MULTI_WINDOW::GetChoosedGroup() const { return GetCurrentUnitGroup(); }

u16 G_MULTI_WINDOW::GetCurrentUnitGroup() const {
    if (page < 3 || page > 8 || !lpUNITPOOL || !lpUNITPOOL->Pool.IsValidIndex(objectId))
        return 0xFFFF;
    const L_UNIT *unit = lpUNITPOOL->GetPtr(objectId);
    if (!unit->IsSoldier())
        return 0xFFFF;
    const u16 group = unit->TypeU16(L_UNIT::SOLDIER_GROUP);
    return lpUNITGROUPPOOL && lpUNITGROUPPOOL->Pool.IsValidIndex(group) ? group : 0xFFFF;
}

void G_MULTI_WINDOW::ResetConstruction() {
    // TODO(later): the construction selection goes back to the road.
}
