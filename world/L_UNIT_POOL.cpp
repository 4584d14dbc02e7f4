#include "world/L_UNIT_POOL.h"

L_UNIT_POOL *lpUNITPOOL = nullptr;
