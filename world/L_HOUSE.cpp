#include "world/L_HOUSE.h"

u32 L_HOUSE_InUse(const void *record) { return static_cast<const L_HOUSE *>(record)->Type != 0xFF; }

void L_HOUSE_ClearUse(void *record) { static_cast<L_HOUSE *>(record)->Type = 0xFF; }

void L_HOUSE::StartConstruction() {} // TODO(later)

u32 L_HOUSE::CheckConstructing() { return 0; } // TODO(later)

u32 L_HOUSE::WorkOnConstruction() { return 0; } // TODO(later)

void L_HOUSE::SetConstructionGrafix(u16) {} // TODO(later)

void L_HOUSE::FinishConstruction() {} // TODO(later)

void L_HOUSE::InitMode(u8) {} // TODO(later)

void L_HOUSE::InitSpecialHouseData() {} // TODO(later)

u32 L_HOUSE::AddResource(u8) { return 0; } // TODO(later)

u32 L_HOUSE::DecrementGoods(u8) { return 0; } // TODO(later)

void L_HOUSE::IncOrderedWares(u8) {} // TODO(later)

void L_HOUSE::DecOrderedWares(u8) {} // TODO(later)

void L_HOUSE::IncOrderedGoods(u8) {} // TODO(later)

void L_HOUSE::DecOrderedGoods(u8) {} // TODO(later)

u8 L_HOUSE::GetFirstWareToExport() const { return 255; } // TODO(later)

u8 L_HOUSE::GetWareAmount(u8) const { return 0; } // TODO(later)

u8 L_HOUSE::GetOrderedWares(u8) const { return 0; } // TODO(later)

u8 L_HOUSE::GetOrderedGoods(u8) const { return 0; } // TODO(later)

u8 L_HOUSE::GetPlayerOrderedItemSlot(u8) const { return 0; } // TODO(later)

L_STOCK *L_HOUSE::GetPtrToStock() const { return nullptr; } // TODO(later)

void L_HOUSE::GetAbsDoorPosition(u8 &, u8 &) const {} // TODO(later)

u32 L_HOUSE::CheckDoorPosition(u8, u8) const { return 0; } // TODO(later)

u32 L_HOUSE::DecrementHitPoints(u16) { return 0; } // TODO(later)

void L_HOUSE::ToggleRepairFlag() {} // TODO(later)

u32 L_HOUSE::CanAttackHouse(u8) const { return 0; } // TODO(later)

u32 L_HOUSE::GetPositionsForHouseAttack(u8 *, u32) const { return 0; } // TODO(later)

void L_HOUSE::CreateNoResourceMessage() {} // TODO(later)

void L_HOUSE::CreateNoInhabitentMessage() {} // TODO(later)
