#include "world/ai/C_PERSONNEL.h"

void C_PERSONNEL::Construct(u8) {} // TODO(later)

void C_PERSONNEL::Clear() {} // TODO(later)

void C_PERSONNEL::Destruct() {} // TODO(later)

u32 C_PERSONNEL::WorkOnPersonnel(u16, u16) { return 0; } // TODO(later)

u8 C_PERSONNEL::SearchJobOrder() { return 255; } // TODO(later)

u32 C_PERSONNEL::Save(void *) { return 0; } // TODO(later)

u32 C_PERSONNEL::Load(void *) { return 0; } // TODO(later)
