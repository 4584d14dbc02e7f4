// Helpers of the army tests: a fixture world with a computer player's army (its owner
// carrying a known character), soldier groups filled straight into the group pool, and the
// commands the army queued.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "WorldFill.h"
#include "common/FixtureWorld.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_STATISTIC.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WORLD_CHECK.h"
#include "world/ai/C_CENTRAL.h"
#include "world/ai/C_MILITARY.h"

namespace military_test {

// An open meadow of w x h tiles.
inline std::vector<std::string> Meadow(u32 w, u32 h) {
    return std::vector<std::string>(h, std::string(w, '.'));
}

// A soldier type of each class 0..3 (17 shoots).
constexpr u8 CLASS_TYPE[4] = {14, 19, 17, 21};

// The world with player 0 run by a computer player whose army is under test; every player
// hostile to every other. The computer player is registered with the game object, so the
// world's callbacks (finished houses, weapon orders) reach the army.
struct ArmyWorld {
    FixtureWorld world;
    C_CENTRAL *central;
    C_MILITARY &army;

    explicit ArmyWorld(u32 w = 60, u32 h = 50, u8 players = 3)
        : world(Meadow(w, h), players), central(NewCentral()), army(*central->Military) {
        GLOBAL_GAME_DATA.Player[0].Computer = 1;
        GLOBAL_GAME_DATA.ComputerPlayer[0] = central;
        lpCOMMANDPOOL->Clear();
    }
    ~ArmyWorld() {
        // Whatever a test did to the army and its groups, the world still holds together.
        std::string why;
        EXPECT_TRUE(!world.Ok() || L_WORLD_CheckIntegrity(&why)) << why;
        GLOBAL_GAME_DATA.ComputerPlayer[0] = nullptr;
        delete central;
    }
    ArmyWorld(const ArmyWorld &) = delete;
    // Player 0's computer player with the default character (town defence 50 %, troop sizes
    // 9, 9, 6, 12, units per row 3, 3, 3, 4, attack factor 250).
    static C_CENTRAL *NewCentral() {
        C_CENTRAL *c = new C_CENTRAL;
        c->Construct(0);
        return c;
    }
    ArmyWorld &operator=(const ArmyWorld &) = delete;
};

// A group of count soldiers of the class, in a line eastwards from the leader at (x, y),
// facing the direction; all waiting, the group idle. Its index.
inline u16 MakeGroup(u8 player, u8 soldierClass, u8 x, u8 y, u32 count, u8 direction = 4) {
    const u32 index = lpUNITGROUPPOOL->Pool.AddElement();
    L_UNIT_GROUP *g = lpUNITGROUPPOOL->GetPtr(index);
    memset(g, 0, sizeof(*g));
    g->Player = player;
    g->SoldierClass = soldierClass;
    g->Direction = direction;
    g->TurnTarget = 255;
    g->UnitsPerLine = static_cast<u16>(count);
    g->Count = static_cast<u16>(count);
    for (u16 &m : g->Members)
        m = 0xFFFF;
    for (u32 k = 0; k < count; k++) {
        const u16 u = FillUnit(static_cast<u8>(x + k), y, CLASS_TYPE[soldierClass], player);
        L_UNIT *unit = lpUNITPOOL->GetPtr(u);
        unit->Food = 150;
        unit->Direction = direction;
        unit->SetTypeU16(L_UNIT::SOLDIER_LEADER, k == 0);
        unit->SetTypeU16(L_UNIT::SOLDIER_GROUP, static_cast<u16>(index));
        g->Members[k] = u;
    }
    g->Leader = g->Members[0];
    g->Command = L_UNIT_GROUP_IDLE;
    g->NewCommand = L_UNIT_GROUP_IDLE;
    g->AnchorX = x;
    g->AnchorY = y;
    g->OwnIndex = static_cast<u16>(index);
    lpUNITGROUPPOOL->GroupCount[player]++;
    return static_cast<u16>(index);
}

inline L_UNIT_GROUP *Group(u16 index) { return lpUNITGROUPPOOL->GetPtr(index); }

// The group and its soldiers taken out of the world (as when the last of them died).
inline void KillGroup(u16 index) {
    L_UNIT_GROUP *g = Group(index);
    for (u32 k = 0; k < g->Count; k++) {
        const L_UNIT *u = lpUNITPOOL->GetPtr(g->Members[k]);
        lpMAP->GetMapPos(u->X, u->Y)->Unit = 0xFFFF;
        lpUNITPOOL->Pool.RemoveElement(g->Members[k]);
    }
    lpUNITGROUPPOOL->GroupCount[g->Player]--;
    lpUNITGROUPPOOL->Pool.RemoveElement(index);
}

// The commands queued since the last call (the queue is emptied).
inline std::vector<L_COMMAND_POOL_COMMANDO> TakeCommands() {
    std::vector<L_COMMAND_POOL_COMMANDO> out(lpCOMMANDPOOL->Main, lpCOMMANDPOOL->Main + lpCOMMANDPOOL->Count);
    lpCOMMANDPOOL->Count = 0;
    return out;
}

using Strings = std::vector<std::string>;

// A command written as "kind p0 p1 p2 p3", for comparing lists of them.
inline std::string Cmd(u32 kind, u32 p0, u32 p1 = 0, u32 p2 = 0, u32 p3 = 0) {
    return std::to_string(kind) + " " + std::to_string(p0) + " " + std::to_string(p1) + " " +
           std::to_string(p2) + " " + std::to_string(p3);
}
inline std::string Text(const L_COMMAND_POOL_COMMANDO &c) {
    return Cmd(c.Kind, c.Param[0], c.Param[1], c.Param[2], c.Param[3]);
}
inline std::vector<std::string> Texts(const std::vector<L_COMMAND_POOL_COMMANDO> &commands) {
    std::vector<std::string> out;
    for (const L_COMMAND_POOL_COMMANDO &c : commands)
        out.push_back(Text(c));
    return out;
}

// Fills the command buffer so that every further command is refused.
inline void FillCommandBuffer() {
    while (lpCOMMANDPOOL->AddNewCommand(0, 0, 0, 0, 0, 0)) {
    }
}

} // namespace military_test
