#include "world/L_ECONOMY.h"

void L_ECONOMY::ResetAll() {} // TODO(later)
