// What the unit-work tests share: houses and units written straight into the fixture
// world's pools, and one world tick with the integrity check after it.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/FixtureWorld.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MAPCHECK.h"
#include "world/L_MAPMODIFY.h"
#include "world/L_MARKING_POOL.h"
#include "world/L_MISSILE_POOL.h"
#include "world/L_ORDER_POOL.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WORLD_CHECK.h"
#include "world/L_WORLD_HOOKS.h"

namespace unitwork {

const u16 NONE = 0xFFFF;

// A meadow with room for a few houses; row 0 and column 0 are the map's edge.
inline std::vector<std::string> Meadow(u32 width = 24, u32 height = 20) {
    return std::vector<std::string>(height, std::string(width, '.'));
}

inline L_UNIT *U(u16 index) { return lpUNITPOOL->GetPtr(index); }
inline L_HOUSE *H(u16 index) { return lpHOUSEPOOL->GetPtr(index); }
inline L_MAPPOS *T(s32 x, s32 y) { return lpMAP->GetMapPos(x, y); }
inline const L_HOUSE_DESCRIPTION_STRUCT &Def(u8 houseType) { return L_HOUSE_DESCRIPTION[houseType]; }

// The entrance and the door of a house of the type at (x, y).
inline void Entrance(u8 type, u8 x, u8 y, u8 &ex, u8 &ey) {
    ex = static_cast<u8>(x + Def(type).EntranceX);
    ey = static_cast<u8>(y + Def(type).EntranceY);
}
inline void Door(u8 type, u8 x, u8 y, u8 &dx, u8 &dy) {
    Entrance(type, x, y, dx, dy);
    dy++;
}

// A house written into the pool: its body cells carry the building bit and the player, its
// position's tile names it; in a working mode (2 and above) both chains are empty and it
// takes deliveries.
inline u16 PutHouse(u8 type, u8 x, u8 y, u8 mode = 3, u8 player = 0) {
    const u32 index = lpHOUSEPOOL->Pool.AddElement();
    EXPECT_NE(index, 0xFFFFFFFFu);
    L_HOUSE *h = lpHOUSEPOOL->GetPtr(index);
    memset(h, 0, sizeof(L_HOUSE));
    h->Type = type;
    h->Player = player;
    h->X = x;
    h->Y = y;
    h->Mode = mode;
    h->Index = static_cast<u16>(index);
    h->HitPoints = Def(type).MaxHitPoints;
    if (mode >= 2) {
        h->SetModeU8(28, 255);
        h->SetModeU16(33, NONE);
        h->SetModeU16(35, NONE);
        h->SetModeU8(38, 1);
    }
    if (mode >= 1)
        for (u32 row = 0; row < 10; row++)
            for (u32 col = 0; col < 10; col++)
                if (Def(type).Footprint[row][col] & L_HOUSE_DESCRIPTION_STRUCT::CELL_BUILDING) {
                    L_MAPPOS *t = T(x - 5 + static_cast<s32>(col), y - 5 + static_cast<s32>(row));
                    t->SetBuilding(1);
                    t->Owner = player;
                }
    T(x, y)->House = static_cast<u16>(index);
    lpMAP->UpdateAll();
    return static_cast<u16>(index);
}

// A person written into the pool on (x, y), waiting, facing north; its tile names it.
inline u16 PutUnit(u8 type, u8 x, u8 y, u8 player = 0) {
    const u32 index = lpUNITPOOL->Pool.AddElement();
    EXPECT_NE(index, 0xFFFFFFFFu);
    L_UNIT *u = lpUNITPOOL->GetPtr(index);
    memset(u, 0, sizeof(L_UNIT));
    u->Type = type;
    u->HitPoints = L_UNIT_DESCRIPTION[type].MaxHitPoints;
    u->Player = player;
    u->X = x;
    u->Y = y;
    u->Direction = 0;
    u->TargetDirection = 255;
    u->LastSprite = 0xFFFF;
    u->Food = 150;
    u->Mind = 255;
    u->Home = NONE;
    u->Action = 255;
    u->WalkingAction = 255;
    if (type == 0) {
        u->SetTypeU8(45, 255);
        u->SetTypeU16(46, NONE);
    } else if (type == 9) {
        u->SetTypeU16(47, NONE);
    } else if (type == 1 || type == 4 || type == 10) {
        u->SetTypeU8(51, 255);
    }
    if (T(x, y)->Unit == NONE)
        T(x, y)->Unit = static_cast<u16>(index);
    return static_cast<u16>(index);
}

// A unit that stands on its destination at the end of a walk (going, no way list).
inline void Arrived(u16 index, u8 mode) {
    L_UNIT *u = U(index);
    u->Command = L_UNIT_COMMAND_GOING;
    u->SetCommandU8(34, u->X);
    u->SetCommandU8(35, u->Y);
    u->SetCommandU16(36, NONE);
    u->SetCommandU8(38, 0);
    u->Mode = mode;
}

// The units of a house's chain (visitors: first at house offset 33, next at unit offset 34;
// inhabitants: 35 and 36), at most as many as the pool holds.
inline std::vector<u16> Chain(u16 house, bool inhabitants) {
    std::vector<u16> units;
    u16 at = H(house)->ModeU16(inhabitants ? 35 : 33);
    while (at != NONE && units.size() < lpUNITPOOL->Pool.Capacity) {
        units.push_back(at);
        at = U(at)->CommandU16(inhabitants ? 36 : 34);
    }
    return units;
}

// One logic tick of the world in the game object's order (missiles, units, groups, the
// houses' animations; by tick mod 10 the houses, the orders and the growth; the food
// counter), without commands, computer players and goals; then the integrity check. false,
// and a test failure, when the check finds a fault.
inline bool WorldTick() {
    GLOBAL_GAME_DATA_STRUCT &g = GLOBAL_GAME_DATA;
    g.Tick++;
    lpMAP->ClearChangedWords();
    lpMISSILEPOOL->WorkOnAllMissiles();
    lpUNITPOOL->WorkOnAllUnits();
    lpUNITGROUPPOOL->WorkOnGroups();
    lpHOUSEPOOL->WorkOnAllHouseAnimCounter();
    switch (g.Tick % 10) {
    case 0:
        lpHOUSEPOOL->WorkOnAllHouses();
        break;
    case 5:
        lpUNITPOOL->UpdateOrders();
        break;
    case 8:
        lpMAPMODIFY->CheckForGrowing(g.Tick / 10);
        break;
    default:
        break;
    }
    if (g.Tick % 100 == 20)
        lpUNITPOOL->UpdateFoodCounter();
    std::string why;
    if (L_WORLD_CheckIntegrity(&why))
        return true;
    ADD_FAILURE() << "tick " << g.Tick << ": " << why;
    return false;
}

// n ticks; false at the first fault.
inline bool WorldTicks(u32 n) {
    for (u32 i = 0; i < n; i++)
        if (!WorldTick())
            return false;
    return true;
}

// Ticks until done() holds (true) or limit ticks have passed or a fault was found (false).
template <typename F> bool TickUntil(u32 limit, F done) {
    for (u32 i = 0; i < limit; i++) {
        if (done())
            return true;
        if (!WorldTick())
            return false;
    }
    return done();
}

} // namespace unitwork
