// What the soldier tests share: soldiers, groups and houses written straight into the fixture
// world's pools, and the world's tick as far as missiles, units and groups take part in it.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MISSILE_POOL.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WORLD_CHECK.h"

inline L_UNIT *SoldierUnit(u16 index) { return lpUNITPOOL->GetPtr(index); }
inline L_UNIT_GROUP *SoldierGroup(u16 index) { return lpUNITGROUPPOOL->GetPtr(index); }

// A person of the type standing idle on (x, y), written into the unit pool as a new unit
// would be: full hit points, food 150, no group yet.
inline u16 PutSoldier(u8 type, u8 player, u8 x, u8 y, u8 direction = 0) {
    const u32 index = lpUNITPOOL->Pool.AddElement();
    EXPECT_NE(index, L_POOL::NONE);
    L_UNIT *u = SoldierUnit(static_cast<u16>(index));
    memset(u, 0, sizeof(L_UNIT));
    u->Type = type;
    u->Player = player;
    u->HitPoints = L_UNIT_DESCRIPTION[type].MaxHitPoints;
    u->X = x;
    u->Y = y;
    u->Direction = direction;
    u->TargetDirection = 255;
    u->LastSprite = 0xFFFF;
    u->Food = 150;
    u->Mind = 255;
    u->Home = 0xFFFF;
    u->Command = L_UNIT_COMMAND_WAITING;
    u->Action = 255;
    u->WalkingAction = 255;
    u->SetTypeU16(L_UNIT_GROUP_UNIT_GROUP, 0xFFFF);
    const u16 before = lpMAP->GetMapPos(x, y)->Unit;
    EXPECT_EQ(before, 0xFFFF) << "tile " << int(x) << "," << int(y) << " is taken";
    lpMAP->GetMapPos(x, y)->Unit = static_cast<u16>(index);
    return static_cast<u16>(index);
}

// A group record of the player and class holding the units in order, written as the group
// code keeps it (count, member list, group words, the player's group count), idle, with its
// leader elected for the width and direction given.
inline u16 PutGroup(u8 player, u8 soldierClass, const std::vector<u16> &members, u16 perLine = 1,
                    u8 direction = 0) {
    const u32 index = lpUNITGROUPPOOL->Pool.AddElement();
    EXPECT_NE(index, L_POOL::NONE);
    L_UNIT_GROUP *g = SoldierGroup(static_cast<u16>(index));
    memset(g, 0, sizeof(L_UNIT_GROUP));
    g->OwnIndex = static_cast<u16>(index);
    g->Player = player;
    g->SoldierClass = soldierClass;
    g->Direction = direction;
    g->TurnTarget = 255;
    g->Command = L_UNIT_GROUP_IDLE;
    g->NewCommand = L_UNIT_GROUP_IDLE;
    for (u16 &m : g->Members)
        m = 0xFFFF;
    for (u16 m : members)
        g->AddUnit(m);
    lpUNITGROUPPOOL->GroupCount[player]++;
    g->SetParameter(direction, perLine);
    g->NewCommand = L_UNIT_GROUP_IDLE; // formed as placed
    return static_cast<u16>(index);
}

// A block of soldiers of one type in the group's own formation around (x, y): count of them,
// perLine to a line, facing the direction.
inline u16 PutFormedGroup(u8 type, u8 soldierClass, u8 player, u8 x, u8 y, u32 count, u16 perLine,
                          u8 direction) {
    const s32 *m = L_UNIT_GROUP_DIRECTION_MATRIX[direction];
    std::vector<u16> members;
    const s32 half = perLine / 2;
    for (u32 k = 0; k < count; k++) {
        const s32 column = static_cast<s32>(k % perLine) - half, row = static_cast<s32>(k / perLine);
        members.push_back(PutSoldier(type, player, static_cast<u8>(x + column * m[0] + row * m[2]),
                                     static_cast<u8>(y + column * m[1] + row * m[3]), direction));
    }
    return PutGroup(player, soldierClass, members, perLine, direction);
}

// A house record of the type and player on (x, y) whose 3 x 3 tiles around it carry the
// building bit and its index (what the map's house search follows).
inline u16 PutHouse(u8 type, u8 player, u8 x, u8 y, u16 hitPoints) {
    const u32 index = lpHOUSEPOOL->Pool.AddElement();
    EXPECT_NE(index, L_POOL::NONE);
    L_HOUSE *h = lpHOUSEPOOL->GetPtr(index);
    memset(h, 0, sizeof(L_HOUSE));
    h->Type = type;
    h->Player = player;
    h->X = x;
    h->Y = y;
    h->HitPoints = hitPoints;
    h->Mode = 2;
    h->Index = static_cast<u16>(index);
    for (s32 dy = -1; dy <= 1; dy++)
        for (s32 dx = -1; dx <= 1; dx++) {
            L_MAPPOS *t = lpMAP->GetMapPos(x + dx, y + dy);
            t->SetBuilding(1);
            t->House = static_cast<u16>(index);
        }
    return static_cast<u16>(index);
}

// The world's integrity check as a test assertion.
inline ::testing::AssertionResult WorldIntact() {
    std::string why;
    if (L_WORLD_CheckIntegrity(&why))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << why;
}

// One logic tick in the game object's order as far as soldiers take part (tick + 1, the
// missiles, the units, the groups, the food counter when tick mod 100 is 20), then the
// world's integrity check; false and a test failure when it finds a fault.
inline bool SoldierTick() {
    GLOBAL_GAME_DATA.Tick++;
    lpMISSILEPOOL->WorkOnAllMissiles();
    lpUNITPOOL->WorkOnAllUnits();
    lpUNITGROUPPOOL->WorkOnGroups();
    if (GLOBAL_GAME_DATA.Tick % 100 == 20)
        lpUNITPOOL->UpdateFoodCounter();
    std::string why;
    if (L_WORLD_CheckIntegrity(&why))
        return true;
    ADD_FAILURE() << "tick " << GLOBAL_GAME_DATA.Tick << ": " << why;
    return false;
}
