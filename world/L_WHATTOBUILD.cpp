#include "world/L_WHATTOBUILD.h"

// TODO(later): the flags come with the house definitions and buildability work; until
// then the tiles keep the flags they have.
void L_WHATTOBUILD_Update(SYS_RECT) {}
