#include "world/L_UNIT.h"

u32 L_UNIT_InUse(const void *record) { return static_cast<const L_UNIT *>(record)->Type != 0xFF; }

void L_UNIT_ClearUse(void *record) { static_cast<L_UNIT *>(record)->Type = 0xFF; }

void L_UNIT::ResetHitPoints() {} // TODO(later)

void L_UNIT::WorkOnMoving() {} // TODO(later)

void L_UNIT::InitCommandData() {} // TODO(later)

void L_UNIT::InitMiscData() {} // TODO(later)

u32 L_UNIT::Goto(u8, u8, u32, u32) { return 0; } // TODO(later)

u32 L_UNIT::GotoHouse(u16) { return 0; } // TODO(later)

u32 L_UNIT::GotoHouseDirectly(u16) { return 0; } // TODO(later)

void L_UNIT::InitWaiting(u8, u8) {} // TODO(later)

u32 L_UNIT::WorkOnRotation() { return 1; } // TODO(later)

u32 L_UNIT::TurnToDir(u8) { return 1; } // TODO(later)

u32 L_UNIT::StartConstructing(u8, u8, u8) { return 0; } // TODO(later)

u32 L_UNIT::StartStreetConstructing(u8, u8) { return 0; } // TODO(later)

void L_UNIT::ChangeType(u8) {} // TODO(later)

void L_UNIT::WorkOnOrder(u16) {} // TODO(later)

u32 L_UNIT::CanBeChased() const { return 0; } // TODO(later)

void L_UNIT::ResetToNothing() {} // TODO(later)

void L_UNIT::ReleaseStreetOrder() {} // TODO(later)

void L_UNIT::StartEating(u8) {} // TODO(later)

u32 L_UNIT::CheckForDirectOrdering() { return 0; } // TODO(later)

u32 L_UNIT::TryToGoEating() { return 0; } // TODO(later)

u32 L_UNIT::SendBackToHome() { return 0; } // TODO(later)

u32 L_UNIT::SendBackToHomeDirectly() { return 0; } // TODO(later)

u32 L_UNIT::TryToSendToOrderer() { return 0; } // TODO(later)

void L_UNIT::WorkOnMind() {} // TODO(later)

L_UNIT_GROUP *L_UNIT::GetPtrToGroup() const { return nullptr; } // TODO(later)

u8 L_UNIT::GetSoldierType() const { return 255; } // TODO(later)

u32 L_UNIT::SearchNextFreePosition(u8 &, u8 &) const { return 0; } // TODO(later)

u32 L_UNIT::SearchNewWayToDestination() { return 0; } // TODO(later)

u32 L_UNIT::CanAttackUnit(u8) const { return 0; } // TODO(later)

u16 L_UNIT::CheckForEnemyUnits() const { return 0xFFFF; } // TODO(later)

u32 L_UNIT::AttackEnemy(u16) { return 0; } // TODO(later)

u32 L_UNIT::AttackHouse(u16, u8) { return 0; } // TODO(later)

u32 L_UNIT::AttackHouse(u16) { return 0; } // TODO(later)

void L_UNIT::StartDying() {} // TODO(later)
