#include "world/GLOBAL_PLAYER_IRRATION_STRUCT.h"

#include <cstdlib>

#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_MAP.h"
#include "world/L_WORLD_HOOKS.h"

GLOBAL_PLAYER_IRRATION_STRUCT GLOBAL_PLAYER_IRRATION = {};

const char GLOBAL_VARS_IRRATION_SPEECH_FILES[3][2][10] = {
    {"UNITS00", "UNITS01"}, {"TOWN00", "TOWN01"}, {"CITIZ00", "CITIZ01"}};

namespace {

// Within this distance of the view's middle the player sees the attack.
constexpr u32 SEEN_DISTANCE = 28;
// After an alarm, none for this many ticks.
constexpr u32 QUIET_TICKS = 300;

} // namespace

u32 GLOBAL_PLAYER_IRRATION_STRUCT::Distance(s32 x1, s32 y1, s32 x2, s32 y2) {
    const s32 d = std::abs(x1 - x2) + std::abs(y1 - y2);
    return static_cast<u32>(static_cast<double>(d) * 0.707106781186595);
}

void GLOBAL_PLAYER_IRRATION_STRUCT::Init() {
    X = 0;
    Y = 0;
    Tick = 0;
}

void GLOBAL_PLAYER_IRRATION_STRUCT::SetNewIrration(u8 kind, u8 x, u8 y) {
    const GLOBAL_GAME_DATA_STRUCT &game = GLOBAL_GAME_DATA;
    if (kind > 2 || (kind == 0 && game.TacticFlag) || game.Tick <= Tick)
        return;
    s32 vx, vy, vw, vh;
    L_HOOK_GetViewCursor(vx, vy, vw, vh);
    if (Distance(x, y, vx + vw / 2, vy + vh / 2) <= SEEN_DISTANCE)
        return;
    // The speech is the local player's only: the C library's generator, never the world's.
    if (!L_HOOK_Play2DFileFromDisk(GLOBAL_VARS_IRRATION_SPEECH_FILES[kind][rand() % 2]))
        return;
    X = x;
    Y = y;
    Tick = game.Tick + QUIET_TICKS;
}

u32 GLOBAL_PLAYER_IRRATION_STRUCT::JumpToIrration() {
    if ((X == 0 && Y == 0) || !lpMAP || !lpMAP->CheckValidPosition(X, Y))
        return 0;
    s32 vx, vy, vw, vh;
    L_HOOK_GetViewCursor(vx, vy, vw, vh);
    L_HOOK_SetViewCursor(X - vw / 2, Y - vh / 2);
    return 1;
}
