#include "world/L_MISSILE.h"

#include "world/L_MISSILE_POOL.h"

u32 L_MISSILE_InUse(const void *record) { return static_cast<const L_MISSILE *>(record)->Kind != 0xFF; }

void L_MISSILE_ClearUse(void *record) { static_cast<L_MISSILE *>(record)->Kind = 0xFF; }

void L_MISSILE::WorkOnMissile() {
    if (Steps == 0 || Step >= Steps)
        return; // a missile that has arrived flies no further
    Step++;
    const s32 step = Step, steps = Steps;
    X = DeltaX * step / steps + StartX;
    // The lift: the arc table spread over the flight, scaled by its length.
    const s32 lift = (steps * L_MISSILE_SQUAREROOTS[(step * 511) / steps]) >> 8;
    Y = DeltaY * step / steps + StartY - lift;
    Phase = static_cast<u8>((step * 5) / (steps + 1));
}
