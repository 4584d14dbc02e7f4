#include "world/ai/C_MILITARY_IRRATION_STRUCT.h"

void C_MILITARY_IRRATION_STRUCT::InitNew(u16, u8, u8) {} // TODO(later)

u32 C_MILITARY_IRRATION_STRUCT::CompareData(u16) const { return 0; } // TODO(later)

void C_MILITARY_IRRATION_STRUCT::IncrementImportance() {} // TODO(later)

u8 C_MILITARY_IRRATION_STRUCT::GetImportance() const { return 0; } // TODO(later)

lPoint C_MILITARY_IRRATION_STRUCT::GetPosition() const { return lPoint{0, 0}; } // TODO(later)

void C_MILITARY_IRRATION_STRUCT::SetNewPosition(u8, u8) {} // TODO(later)

void C_MILITARY_IRRATION_STRUCT::AddWorkingUnits(u16) {} // TODO(later)

void C_MILITARY_IRRATION_STRUCT::SubWorkingUnits(u16) {} // TODO(later)

u32 C_MILITARY_IRRATION_STRUCT::RemoveAttackingGroup(u16) { return 0; } // TODO(later)

u32 C_MILITARY_IRRATION_STRUCT::UpdatePosition() { return 1; } // TODO(later)
