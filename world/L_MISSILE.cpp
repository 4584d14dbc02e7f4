#include "world/L_MISSILE.h"

u32 L_MISSILE_InUse(const void *record) { return static_cast<const L_MISSILE *>(record)->Kind != 0xFF; }

void L_MISSILE_ClearUse(void *record) { static_cast<L_MISSILE *>(record)->Kind = 0xFF; }

void L_MISSILE::WorkOnMissile() {} // TODO(later)
