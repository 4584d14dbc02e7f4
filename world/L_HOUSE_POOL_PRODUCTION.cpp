// The house pool's share of production: the animation counters and farm sounds of every
// logic tick.
#include "world/L_HOUSE_POOL.h"

void L_HOUSE_POOL::WorkOnAllHouseAnimCounter() {} // TODO(later)
