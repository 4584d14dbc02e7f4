// The unit pool's evasion: walkers that meet other units.
#include "world/L_UNIT_POOL.h"

u32 L_UNIT_POOL::StartAvoiding(u16, L_UNIT *, u32) { return 0; } // TODO(later)

u32 L_UNIT_POOL::WorkOnAvoiding(L_UNIT *, u16) { return 0; } // TODO(later)

u32 L_UNIT_POOL::ToGoAround(u16, L_UNIT *, u8, u8) { return 0; } // TODO(later)

u32 L_UNIT_POOL::TryToGoBeside(L_UNIT *, u16) { return 0; } // TODO(later)

u32 L_UNIT_POOL::StartExchanging(u16, L_UNIT *, u8) { return 0; } // TODO(later)

u32 L_UNIT_POOL::TryToSearchUnitAndExchange(u16, L_UNIT *) { return 0; } // TODO(later)

u32 L_UNIT_POOL::ChaseAway(u16) { return 0; } // TODO(later)

void L_UNIT_POOL::WorkOnGoingAround(u16, L_UNIT *) {} // TODO(later)

void L_UNIT_POOL::WorkOnGoingBeside(u16, L_UNIT *) {} // TODO(later)
