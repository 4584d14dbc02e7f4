// The unit pool's constructors and outdoor jobs: the working command and the arrival that
// starts it.
#include "world/L_UNIT_POOL.h"

void L_UNIT_POOL::FinishOutdoorJob(L_UNIT *, u16) {} // TODO(later)

void L_UNIT_POOL::WorkOnWorkingUnit(u16, L_UNIT *) {} // TODO(later)

void L_UNIT_POOL::StartConstructor(u16, L_UNIT *) {} // TODO(later)

void L_UNIT_POOL::WorkOnConstructor(u16, L_UNIT *) {} // TODO(later)

void L_UNIT_POOL::DirectConstruct(u16, u16) {} // TODO(later)

void L_UNIT_POOL::DirectConstruct(u16, u8, u8) {} // TODO(later)
