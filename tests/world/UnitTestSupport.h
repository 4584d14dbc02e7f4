// What the unit tests share: the world's tick as far as units take part in it, with the
// integrity check after every tick, and units put where a test wants them.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_MAP.h"
#include "world/L_STATISTIC.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WORLD_CHECK.h"

// One logic tick of the units (the game object's order: tick + 1, the units, the food
// counter when tick mod 100 is 20), then the world's integrity check; false and a test
// failure when the check finds a fault.
inline bool UnitTick() {
    GLOBAL_GAME_DATA.Tick++;
    lpUNITPOOL->WorkOnAllUnits();
    if (GLOBAL_GAME_DATA.Tick % 100 == 20)
        lpUNITPOOL->UpdateFoodCounter();
    std::string why;
    if (L_WORLD_CheckIntegrity(&why))
        return true;
    ADD_FAILURE() << "tick " << GLOBAL_GAME_DATA.Tick << ": " << why;
    return false;
}

// n ticks; stops at the first fault.
inline bool UnitTicks(u32 n) {
    for (u32 i = 0; i < n; i++)
        if (!UnitTick())
            return false;
    return true;
}

inline L_UNIT *U(u16 index) { return lpUNITPOOL->GetPtr(index); }

// A person of the type on (x, y), facing the direction; its index (0xFFFF: a test failure).
inline u16 PutPerson(u8 type, u8 x, u8 y, u8 player = 0, u8 direction = 5) {
    // Soldiers get a group from the group pool; a test soldier is made from a worker so that
    // it needs none.
    const bool soldier = type >= L_UNIT_TYPE_FIRST_SOLDIER && type < L_UNIT_TYPE_FIRST_ANIMAL;
    const u16 index = lpUNITPOOL->AddUnit(soldier ? 1 : type, player, x, y);
    EXPECT_NE(index, L_UNIT_POOL::NONE) << "no unit at " << int(x) << "," << int(y);
    if (index == L_UNIT_POOL::NONE)
        return index;
    L_UNIT *u = U(index);
    if (soldier) {
        if (lpSTATISTIC) {
            lpSTATISTIC->RemoveUnit(player, 1);
            lpSTATISTIC->AddUnit(player, type);
        }
        u->ChangeType(type);
        u->SetTypeU16(L_UNIT::SOLDIER_LEADER, 0);
        u->SetTypeU16(L_UNIT::SOLDIER_GROUP, L_UNIT_POOL::NONE);
        u->SetTypeU32(L_UNIT::SOLDIER_FOOD_PENDING, 0);
    }
    u->Direction = direction;
    return index;
}

// Sends a unit to (x, y) over any walkable tile; false when no way was found.
inline bool Send(u16 index, u8 x, u8 y) { return U(index)->Goto(x, y, 1, 0) == 1; }

// The unit's tile word check: it stands on (x, y) and the tile names it.
inline bool StandsOn(u16 index, u8 x, u8 y) {
    return U(index)->X == x && U(index)->Y == y && lpMAP->GetMapPos(x, y)->Unit == index;
}
