#include "world/ai/C_ECONOMY.h"

void C_ECONOMY::Construct(u8) {} // TODO(later)

void C_ECONOMY::SearchMostWantedResources(u8 *, u32) {} // TODO(later)

u32 C_ECONOMY::Save(void *) { return 0; } // TODO(later)

u32 C_ECONOMY::Load(void *) { return 0; } // TODO(later)
