// Records written straight into the fixture world's pools, for tests of the parts that read
// units and houses while the pools' own operations are built elsewhere; and a world
// section's save and load through a scratch file.
#pragma once
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/TestFiles.h"
#include "framework/QorvanFile.h"
#include "world/GLOBAL_PLAYER_MISSION_STRUCT.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_POOL.h"

// A must-do time goal that never comes: a game whose player keeps it goes on.
inline GLOBAL_PLAYER_MISSION_STRUCT UnendingGoal() {
    GLOBAL_PLAYER_MISSION_STRUCT goal;
    goal.Clear();
    goal.Type = GLOBAL_GOAL_TIME;
    goal.MustDo = 1;
    memset(goal.Param, 0xFF, 4);
    return goal;
}

// A unit standing on (x, y), waiting; its index.
inline u16 FillUnit(u8 x, u8 y, u8 type, u8 player) {
    const u32 index = lpUNITPOOL->Pool.AddElement();
    L_UNIT *u = lpUNITPOOL->GetPtr(index);
    memset(u, 0, sizeof(L_UNIT));
    u->Type = type;
    u->Player = player;
    u->HitPoints = 20;
    u->X = x;
    u->Y = y;
    u->LastSprite = 0xFFFF;
    u->Home = 0xFFFF;
    u->Mind = 255;
    if (type == 0) { // a serf carries nothing and holds no order
        u->SetTypeU8(45, 255);
        u->SetTypeU16(46, 0xFFFF);
    }
    if (type >= 14 && type <= 23) // a soldier no group has taken yet
        u->SetTypeU16(L_UNIT::SOLDIER_GROUP, 0xFFFF);
    lpMAP->GetMapPos(x, y)->Unit = static_cast<u16>(index);
    return static_cast<u16>(index);
}

// A house record at (x, y) in a mode, with that mode's empty data; its position tile names it, as the house
// pool's check wants, and its other tiles are left as they are. Its index.
inline u16 FillHouse(u8 x, u8 y, u8 type, u8 player, u8 mode) {
    const u32 index = lpHOUSEPOOL->Pool.AddElement();
    L_HOUSE *h = lpHOUSEPOOL->GetPtr(index);
    memset(h, 0, sizeof(L_HOUSE));
    h->Type = type;
    h->Player = player;
    h->X = x;
    h->Y = y;
    h->Index = static_cast<u16>(index);
    h->InitMode(mode); // empty chains and slots in the working modes
    lpMAP->GetMapPos(x, y)->House = static_cast<u16>(index);
    return static_cast<u16>(index);
}

// The tiles of the footprint cells of a house site whose entrance is (x, y) whose flags pass
// the test, row by row.
template <typename Test> std::vector<std::pair<int, int>> SiteCells(u8 type, u8 x, u8 y, Test test) {
    std::vector<std::pair<int, int>> cells;
    const L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[type];
    for (u32 row = 0; row < 10; row++)
        for (u32 col = 0; col < 10; col++)
            if (test(d.Footprint[row][col])) {
                s32 tx, ty;
                d.GetCellPosition(x, y, col, row, tx, ty);
                cells.push_back({tx, ty});
            }
    return cells;
}

// A body cell of the site other than its entrance.
inline std::pair<int, int> OtherBodyCell(u8 type, u8 x, u8 y) {
    for (const auto &c :
         SiteCells(type, x, y, [](u8 f) { return f & L_HOUSE_DESCRIPTION_STRUCT::CELL_BUILDING; }))
        if (c != std::make_pair(int(x), int(y)))
            return c;
    return {x, y};
}

// What save wrote into a scratch file, or nothing when it did not return 1.
template <typename Save> std::vector<u8> SavedBytes(const std::string &path, Save save) {
    void *f = QorvanFile::FileOpen(path.c_str(), QORFILE_WRITE);
    const u32 ok = f ? save(f) : 0;
    QorvanFile::FileClose(f);
    return ok == 1 ? TestReadBytes(path) : std::vector<u8>();
}

// load's result on the bytes, fed through a scratch file.
template <typename Load> u32 LoadedFrom(const std::string &path, const std::vector<u8> &bytes, Load load) {
    FILE *out = fopen(path.c_str(), "wb");
    if (!out)
        return 0;
    if (!bytes.empty())
        fwrite(bytes.data(), 1, bytes.size(), out);
    fclose(out);
    void *f = QorvanFile::FileOpen(path.c_str(), QORFILE_READ);
    const u32 result = f ? load(f) : 0;
    QorvanFile::FileClose(f);
    return result;
}
