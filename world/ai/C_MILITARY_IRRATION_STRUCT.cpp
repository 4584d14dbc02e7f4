/*
 * Holds one threat record: InitNew takes the enemy group with its member count at that moment,
 * later reports raise its importance and move its position, and the own units sent against it are
 * counted up and down with clamps at 0xFFFF and 0. A group value of 0xFFFF marks the record free;
 * RemoveAttackingGroup sets it, and CompareData never matches a free record.
 */
#include "world/ai/C_MILITARY_IRRATION_STRUCT.h"

#include "world/L_UNIT_GROUP_POOL.h"

void C_MILITARY_IRRATION_STRUCT::InitNew(u16 group, u8 x, u8 y) {
    Group = group;
    // The army checks the group before it reports it; a missing pool counts no members.
    Units = lpUNITGROUPPOOL && lpUNITGROUPPOOL->Pool.IsValidIndex(group)
                ? lpUNITGROUPPOOL->GetPtr(group)->Count
                : 0;
    X = x;
    Y = y;
    UnitsSent = 0;
    Importance = 0;
}

u32 C_MILITARY_IRRATION_STRUCT::CompareData(u16 group) const { return Group != 0xFFFF && Group == group; }

void C_MILITARY_IRRATION_STRUCT::IncrementImportance() {
    if (Importance < 255)
        Importance++;
}

u8 C_MILITARY_IRRATION_STRUCT::GetImportance() const { return Importance; }

lPoint C_MILITARY_IRRATION_STRUCT::GetPosition() const { return lPoint{X, Y}; }

void C_MILITARY_IRRATION_STRUCT::SetNewPosition(u8 x, u8 y) {
    X = x;
    Y = y;
}

// The sum is formed in 32 bits first: 65530 sent plus 10 gives 65540, stored as 65535.
void C_MILITARY_IRRATION_STRUCT::AddWorkingUnits(u16 units) {
    const u32 sum = static_cast<u32>(UnitsSent) + units;
    UnitsSent = static_cast<u16>(sum > 0xFFFF ? 0xFFFF : sum);
}

void C_MILITARY_IRRATION_STRUCT::SubWorkingUnits(u16 units) {
    UnitsSent = static_cast<u16>(UnitsSent > units ? UnitsSent - units : 0);
}

u32 C_MILITARY_IRRATION_STRUCT::RemoveAttackingGroup(u16 group) {
    if (!CompareData(group))
        return 0;
    Group = 0xFFFF;
    return 1;
}

u32 C_MILITARY_IRRATION_STRUCT::UpdatePosition() { return 1; }
