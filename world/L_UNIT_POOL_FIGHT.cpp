// The unit pool's fighting: units, houses and the berserk run.
#include "world/L_UNIT_POOL.h"

void L_UNIT_POOL::WorkOnAttackingUnit(u16, L_UNIT *) {} // TODO(later)

void L_UNIT_POOL::WorkOnHouseAttackingUnit(u16, L_UNIT *) {} // TODO(later)

void L_UNIT_POOL::WorkOnBerserkingUnit(u16, L_UNIT *) {} // TODO(later)
