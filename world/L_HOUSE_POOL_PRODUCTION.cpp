// The house pool's share of production: the animation counters and farm sounds of every
// logic tick.
#include "framework/QorvanApp.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_HOUSE_POOL.h"

const u8 L_HOUSE_POOL_PIGFARM_SOUNDS[8] = {15, 16, 15, 16, 17, 18, 20, 20};
const u8 L_HOUSE_POOL_STABLE_SOUNDS[8] = {65, 65, 66, 66, 67, 67, 68, 68};

namespace {

typedef L_HOUSE_DESCRIPTION_STRUCT HD;
const u8 NO_ACTION = 255;
const u8 STOREHOUSE = 11, STABLE = 12, PIG_FARM = 16;

u16 Frames(const HD &d, u8 action) {
    const u16 n = d.Animation[action].FrameCount;
    return n < X_ANIMATION::MAX_FRAMES ? n : X_ANIMATION::MAX_FRAMES;
}

// The action after one has played through: 0 and 3 lead into the loop 1, 2, 3; the loop
// ends where action 1 shows nothing (else it would turn for ever unseen); the closing
// action 4 ends the cycle's animation.
u8 NextAction(const HD &d, u8 action) {
    switch (action) {
    case 0:
    case 3:
        return 1;
    case 1:
        return Frames(d, 1) ? 2 : NO_ACTION;
    case 2:
        return 3;
    default:
        return NO_ACTION;
    }
}

// One tick of a producing house's action; the sound of the frame it shows.
void Animate(L_HOUSE &h) {
    u8 action = h.ModeU8(L_HOUSE::ANIM_ACTION);
    if (action == NO_ACTION)
        return;
    const HD &d = h.Definition();
    if (action > 4) {
        // Only a damaged save names another action.
        h.SetModeU8(L_HOUSE::ANIM_ACTION, NO_ACTION);
        return;
    }
    u16 counter = static_cast<u16>(h.ModeU16(L_HOUSE::ANIM_COUNTER) + 1);
    if (counter >= Frames(d, action)) {
        counter = 0;
        action = NextAction(d, action);
        h.SetModeU8(L_HOUSE::ANIM_ACTION, action);
    }
    h.SetModeU16(L_HOUSE::ANIM_COUNTER, counter);
    if (action == NO_ACTION || !Frames(d, action))
        return;
    const X_ANIMATION &a = d.Animation[action];
    const u8 sound = d.Sounds.CheckForValidFrame(a.Frame[counter % Frames(d, action)]);
    if (sound != X_SOUND_SET::NO_SOUND)
        GLOBAL_GAME_DATA.PlayPositionSample(sound, h.X, h.Y);
}

// The animals of a pig farm or a stable are heard now and then, the more the bigger they
// are. Every peer draws alike, whether the sound is heard or not.
void FarmSound(const L_HOUSE &h) {
    u32 grown = 0;
    for (u32 pen = 0; pen < 5; pen++) {
        const u8 growth = h.TypeU8(L_HOUSE::PENS + pen);
        grown += growth < 3 ? growth : 3;
    }
    if (!grown)
        return;
    const bool pigs = h.Type == PIG_FARM;
    const u32 r = QorvanApp::RandomValue((pigs ? 140 : 170) - grown);
    if (r <= 7)
        GLOBAL_GAME_DATA.PlayPositionSample(
            pigs ? L_HOUSE_POOL_PIGFARM_SOUNDS[r] : L_HOUSE_POOL_STABLE_SOUNDS[r], h.X, h.Y);
}

} // namespace

void L_HOUSE_POOL::WorkOnAllHouseAnimCounter() {
    for (u32 i = 0; Pool.Used && i <= Pool.HighestUsed; i++) {
        if (!Pool.IsValidIndex(i))
            continue;
        L_HOUSE *h = GetPtr(i);
        if (h->Type == STOREHOUSE)
            continue;
        if (h->Mode == 4)
            Animate(*h);
        if ((h->Type == PIG_FARM || h->Type == STABLE) && h->Mode >= 2)
            FarmSound(*h);
    }
}
