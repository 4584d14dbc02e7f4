#include "world/ai/C_MILITARY.h"

#include <cstring>

const u8 C_MILITARY_GROUP_TYPE_FACTORS[4][4] = {
    {10, 50, 50, 5}, {1, 10, 50, 50}, {10, 10, 10, 2}, {50, 1, 50, 10}};

C_MILITARY::C_MILITARY() : Central(nullptr) {
    memset(static_cast<C_MILITARY_STORED *>(this), 0, sizeof(C_MILITARY_STORED));
}

void C_MILITARY::Construct(u8) {} // TODO(later)

void C_MILITARY::Clear() {} // TODO(later)

void C_MILITARY::Destruct() {} // TODO(later)

void C_MILITARY::SetInfluenceStart(u8, u8) {} // TODO(later)

void C_MILITARY::CheckInfluenceRegion(u8, u8) {} // TODO(later)

void C_MILITARY::AddTownDefensePosition(u8, u8, u8, u8, u16, u32) {} // TODO(later)

void C_MILITARY::AddNewIrration(u16, u8, u8) {} // TODO(later)

void C_MILITARY::CheckForLostIrration(u16) {} // TODO(later)

lPoint C_MILITARY::GetCenterPosition(const lPoint &, const lPoint &) { return lPoint{0, 0}; } // TODO(later)

void C_MILITARY::WorkOnMilitary() {} // TODO(later)

void C_MILITARY::UpdateTroups() {} // TODO(later)

void C_MILITARY::WorkOnAllIrrations() {} // TODO(later)

void C_MILITARY::WorkOnTownDefense() {} // TODO(later)

u32 C_MILITARY::GetTownDefensePositions(C_MILITARY_DEFENSE_POSITION_STRUCT *, u32) {
    return 0;
} // TODO(later)

void C_MILITARY::WorkOnAttacking() {} // TODO(later)

u8 C_MILITARY::GetNearestEnemy() { return 255; } // TODO(later)

u32 C_MILITARY::GetAttackDestination(u8, u8 &, u8 &, u32, u32, u16) { return 0; } // TODO(later)
