// The unit pool's work with orders and houses.
#include "world/L_UNIT_POOL.h"

void L_UNIT_POOL::UpdateOrders() {} // TODO(later)

void L_UNIT_POOL::AccessOrder(u8) {} // TODO(later)

void L_UNIT_POOL::InitHouseMoving(u16, u8, u8, u8, u8) {} // TODO(later)

void L_UNIT_POOL::EnterHouse(u16, u16) {} // TODO(later)

u32 L_UNIT_POOL::LeaveHouse(u16, u16) { return 0; } // TODO(later)

void L_UNIT_POOL::WorkOnEnterHouse(u16, L_UNIT *) {} // TODO(later)

void L_UNIT_POOL::WorkOnUnitWaitingInHouse(u16, L_UNIT *) {} // TODO(later)

void L_UNIT_POOL::AddUnitToHouse(u16, u16) {} // TODO(later)

void L_UNIT_POOL::RemoveUnitFromHouse(u16, u16, u16) {} // TODO(later)

void L_UNIT_POOL::AddUnitToStayInHouse(u16, u16) {} // TODO(later)

void L_UNIT_POOL::RemoveStayingUnitFromHouse(u16, u16) {} // TODO(later)

void L_UNIT_POOL::FinishUnitWalk(u16, L_UNIT *) {} // TODO(later)

void L_UNIT_POOL::WorkOnEatingUnit(u16, L_UNIT *) {} // TODO(later)

void L_UNIT_POOL::ResetWorkerForOrder(u8, u16) {} // TODO(later)

void L_UNIT_POOL::OrderRemoved(u16, u8) {} // TODO(later)

u32 L_UNIT_POOL::HouseRemoved(u16, u8, u8) { return 0; } // TODO(later)

void L_UNIT_POOL::SearchInhabitentOfHouseAndClearHome(u16) {} // TODO(later)

void L_UNIT_POOL::ResetAllUnitsEnteringHouse(u16) {} // TODO(later)

void L_UNIT_POOL::ResetAllUnitsGoingToInn(u16) {} // TODO(later)

void L_UNIT_POOL::ResetAllHouseConstructors(u16) {} // TODO(later)

u32 L_UNIT_POOL::SearchSoldierToBind(u16) { return 0; } // TODO(later)
