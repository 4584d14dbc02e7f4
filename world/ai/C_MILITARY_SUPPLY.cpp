// The army's supply phases: weapons, training, food, joining groups and line formation.
#include "world/ai/C_MILITARY.h"

u32 C_MILITARY::OrderWeapons(u8, u32) { return 0; } // TODO(later)

void C_MILITARY::OrderWeaponForUnit(u8, u32) {} // TODO(later)

void C_MILITARY::InformAboutOrdering(u8, u32) {} // TODO(later)

void C_MILITARY::InformAboutHouseRemoving(u16) {} // TODO(later)

void C_MILITARY::WorkOnWeaponOrdering() {} // TODO(later)

void C_MILITARY::WorkOnWeaponOrders() {} // TODO(later)

void C_MILITARY::CheckBarracksForUnitTraining() {} // TODO(later)

void C_MILITARY::SearchHungryUnits() {} // TODO(later)

void C_MILITARY::WorkOnGroupBinding() {} // TODO(later)

void C_MILITARY::WorkOnGroupActions() {} // TODO(later)
