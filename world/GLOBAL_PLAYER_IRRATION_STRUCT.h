// The local player's attack alarm (global GLOBAL_PLAYER_IRRATION; never saved, cleared for
// every new or loaded game). It is the local player's only: nothing of the world depends
// on it, and its speech choice draws from the C library's generator.
#pragma once
#include "framework/QorTypes.h"

struct GLOBAL_PLAYER_IRRATION_STRUCT {
    u8 X; // place of the last alarm; (0, 0) none
    u8 Y;
    u32 Tick; // no new alarm sounds before this logic tick

    // Clears all fields.
    void Init();
    // An attack on the local player of kind 0 (soldiers), 1 (a house) or 2 (other units) at
    // (x, y): sounds the alarm when the place is far from the view and the last alarm is old.
    void SetNewIrration(u8 kind, u8 x, u8 y);
    // Puts the view on the last alarm's place: 1, or 0 without a valid place.
    u32 JumpToIrration();
    // The tile distance trunc((|dx| + |dy|) x 0.707106781186595), in double on every machine.
    static u32 Distance(s32 x1, s32 y1, s32 x2, s32 y2);
};

// The two speech files of each alarm kind (soldiers, a house, other units).
extern const char GLOBAL_VARS_IRRATION_SPEECH_FILES[3][2][10];

extern GLOBAL_PLAYER_IRRATION_STRUCT GLOBAL_PLAYER_IRRATION;
