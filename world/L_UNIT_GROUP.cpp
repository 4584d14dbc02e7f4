#include "world/L_UNIT_GROUP.h"

const s32 L_UNIT_GROUP_DIRECTION_MATRIX[8][4] = {
    {1, 0, 0, 1},   {1, 1, -1, 1},   {0, 1, -1, 0}, {-1, 1, -1, -1},
    {-1, 0, 0, -1}, {-1, -1, 1, -1}, {0, -1, 1, 0}, {1, -1, 1, 1},
};

u32 L_UNIT_GROUP_InUse(const void *record) {
    return static_cast<const L_UNIT_GROUP *>(record)->SoldierClass != 0xFF;
}

void L_UNIT_GROUP_ClearUse(void *record) { static_cast<L_UNIT_GROUP *>(record)->SoldierClass = 0xFF; }

u32 L_UNIT_GROUP::SetNewCommand(u8, u32, u32, u32) { return 1; } // TODO(later)

u32 L_UNIT_GROUP::CommandSendTo(u8, u8, u8) { return 1; } // TODO(later)

u32 L_UNIT_GROUP::CommandAttack(u8, u8) { return 1; } // TODO(later)

u32 L_UNIT_GROUP::CommandStop() { return 1; } // TODO(later)

u32 L_UNIT_GROUP::CommandTurnRight() { return 1; } // TODO(later)

u32 L_UNIT_GROUP::CommandTurnLeft() { return 1; } // TODO(later)

u32 L_UNIT_GROUP::CommandHalve() { return 1; } // TODO(later)

u32 L_UNIT_GROUP::CommandBerserk() { return 1; } // TODO(later)

u32 L_UNIT_GROUP::CommandOrderFood() { return 1; } // TODO(later)

u32 L_UNIT_GROUP::CommandAddLine() { return 1; } // TODO(later)

u32 L_UNIT_GROUP::AddLine() { return 1; } // TODO(later)

u32 L_UNIT_GROUP::CommandSubLine() { return 1; } // TODO(later)

u32 L_UNIT_GROUP::SubLine() { return 1; } // TODO(later)

u32 L_UNIT_GROUP::CommandBind(u16) { return 0; } // TODO(later)

u32 L_UNIT_GROUP::Bind(u16) { return 0; } // TODO(later)

void L_UNIT_GROUP::Init(u16, u16) {} // TODO(later)

u32 L_UNIT_GROUP::AddUnit(u16) { return 0; } // TODO(later)

u32 L_UNIT_GROUP::RemoveUnit(u16) { return 0; } // TODO(later)

void L_UNIT_GROUP::CalculateNewGroupLeader() {} // TODO(later)

void L_UNIT_GROUP::CheckForValidLineAmount() {} // TODO(later)

void L_UNIT_GROUP::GetLeftUpperPositionFromLeader(s32 &, s32 &) const {} // TODO(later)

void L_UNIT_GROUP::GetPositionFromLeader(s32 &, s32 &) const {} // TODO(later)

u32 L_UNIT_GROUP::RecheckFormation() { return 1; } // TODO(later)

u32 L_UNIT_GROUP::WorkOnRotation() { return 0; } // TODO(later)

void L_UNIT_GROUP::StartTurnRight() {} // TODO(later)

void L_UNIT_GROUP::StartTurnLeft() {} // TODO(later)

void L_UNIT_GROUP::RotateToDirection(u8) {} // TODO(later)

void L_UNIT_GROUP::StartStopping() {} // TODO(later)

u32 L_UNIT_GROUP::StartSending(u8, u8) { return 0; } // TODO(later)

u32 L_UNIT_GROUP::SetAttackDestination(u8, u8) { return 0; } // TODO(later)

u32 L_UNIT_GROUP::HalveGroup() { return 0; } // TODO(later)

void L_UNIT_GROUP::EnableBattleMode() {} // TODO(later)

u32 L_UNIT_GROUP::WorkOnBattleMode() { return 0; } // TODO(later)

void L_UNIT_GROUP::StartBerserking() {} // TODO(later)

u32 L_UNIT_GROUP::WorkOnBerserking() { return 1; } // TODO(later)

u32 L_UNIT_GROUP::SearchForEnemies() { return 0; } // TODO(later)

u16 L_UNIT_GROUP::GetNearestUnit(u8, u8) const { return 0xFFFF; } // TODO(later)

u32 L_UNIT_GROUP::WorkOnUnitAttacking() { return 0; } // TODO(later)

u32 L_UNIT_GROUP::WorkOnHouseAttacking() { return 0; } // TODO(later)

void L_UNIT_GROUP::StartFoodOrdering() {} // TODO(later)

void L_UNIT_GROUP::WorkOnGroup() {} // TODO(later)

void L_UNIT_GROUP::SetParameter(u8, u16) {} // TODO(later)

void L_UNIT_GROUP::UnitKilled(u16) {} // TODO(later)

void L_UNIT_GROUP::UnitRemoved(u16) {} // TODO(later)

void L_UNIT_GROUP::HouseRemoved(u16) {} // TODO(later)

u32 L_UNIT_GROUP::GetNearestPositionForAIAttack(u8 &, u8 &) const { return 0; } // TODO(later)
