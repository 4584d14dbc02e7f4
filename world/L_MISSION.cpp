#include "world/L_MISSION.h"

// TODO(later): the keywords (every entry the end mark until then).
const L_MISSION_TOKEN L_MISSION_TOKEN_LIST[65] = {{L_MISSION_END, "end"}};

u32 L_MISSION::Construct(const char *, u32) { // TODO(later)
    Clear();
    return 0;
}

u32 L_MISSION::AccessOnFile(const char *) { return 0; } // TODO(later)

u16 L_MISSION::GetMaxPlayer(const char *) { return 0xFFFF; } // TODO(later)

u16 L_MISSION::CheckToken(const char *) const { return L_MISSION_END; } // TODO(later)

u32 L_MISSION::AddWeapon(u8, u8, u32) { return 0; } // TODO(later)

void L_MISSION::SetGroupFood(u16) {} // TODO(later)

u16 L_MISSION::SetGroup(u8, u8, u8, u8, u8, u16, u16) { return 0xFFFF; } // TODO(later)
