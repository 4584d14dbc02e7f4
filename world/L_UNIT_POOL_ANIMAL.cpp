// The unit pool's animals.
#include "world/L_UNIT_POOL.h"

void L_UNIT_POOL::WorkOnAnimal(u16, L_UNIT *) {} // TODO(later)
