// A small world for the display tests: a map, a unit pool, a house pool, a missile pool and
// a marking pool installed as the world's globals, and the game object cleared, all put back
// afterwards; tiny colour tables, texture pages and sprites built in memory.
#pragma once
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "base/BOB_RESOURCE.h"
#include "base/GFX_BOB.h"
#include "base/GFX_VIEW.h"
#include "display/X_DISPLAY_SOURCE.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MARKING_POOL.h"
#include "world/L_MISSILE.h"
#include "world/L_MISSILE_POOL.h"
#include "world/L_POOL.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_GENERAL_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_POOL.h"
#include "world/X_MAPELEMENT_STRUCT.h"
#include "world/X_PATTERN.h"

// A unit record counts as in use unless its Type is 0xFF, and clearing a record writes 0xFF there.
// SetUp hands this pair to the unit pool, so a unit added with type 0xFF would count as free.
inline u32 TestUnitInUse(const void *r) { return static_cast<const L_UNIT *>(r)->Type != 0xFF; }
inline void TestUnitClear(void *r) { static_cast<L_UNIT *>(r)->Type = 0xFF; }

// A pixel buffer with a view over it.
struct TestScreen {
    std::vector<u8> pixels;
    GFX_VIEW view;
    // The pitch equals the width, so rows are packed with no padding and At reads pixels[y * width
    // + x].
    TestScreen(u16 w, u16 h, u8 fill = 0) : pixels(static_cast<size_t>(w) * h, fill) {
        view.width = w;
        view.height = h;
        view.pitch = w;
        view.pixels = pixels.data();
    }
    u8 At(s32 x, s32 y) const { return pixels[static_cast<size_t>(y) * view.pitch + x]; }
    // Pixels of a colour inside [x0, x1) x [y0, y1).
    u32 Count(u8 colour, s32 x0 = 0, s32 y0 = 0, s32 x1 = -1, s32 y1 = -1) const {
        // A negative right or bottom edge stands for the view's full width or height, so Count(c)
        // alone counts the whole screen.
        if (x1 < 0)
            x1 = view.width;
        if (y1 < 0)
            y1 = view.height;
        u32 n = 0;
        for (s32 y = y0; y < y1; y++)
            for (s32 x = x0; x < x1; x++)
                n += At(x, y) == colour;
        return n;
    }
};

// A solid sprite of one colour with the given hot spot, stored in a slot.
inline void TestAddSprite(BOB_RESOURCE &r, u32 slot, u16 w, u16 h, u8 colour, s32 hotX = 0, s32 hotY = 0) {
    GFX_BOB b;
    // Every pixel of the sprite holds the same colour, so any drawn pixel of it can be counted
    // with TestScreen::Count.
    std::vector<u8> p(static_cast<size_t>(w) * h, colour);
    b.Construct(w, h, p.data());
    b.hotX = hotX;
    b.hotY = hotY;
    // A failing ASSERT here returns only from this helper, not from the calling test, which then
    // goes on without the sprite.
    ASSERT_EQ(r.AddBob(slot, &b), 1u) << slot;
}

inline X_ANIMATION TestAnimation(std::initializer_list<u16> frames, s32 x = 0, s32 y = 0) {
    X_ANIMATION a;
    u16 n = 0;
    // Frames are stored in list order, and FrameCount becomes the number of frames listed.
    for (u16 f : frames)
        a.Frame[n++] = f;
    a.FrameCount = n;
    a.XOffset = x;
    a.YOffset = y;
    return a;
}

class DisplayWorld : public ::testing::Test {
  protected:
    L_MAP map;
    L_UNIT_POOL units;
    L_HOUSE_POOL housePool;
    L_MISSILE_POOL missilePool;
    L_MARKING_POOL markings;
    // These references name the pools' inner L_POOL and the global game object, so tests can use
    // them directly.
    L_POOL &houses = housePool.Pool;
    L_POOL &missiles = missilePool.Pool;
    GLOBAL_GAME_DATA_STRUCT &game = GLOBAL_GAME_DATA;
    // The previous globals are kept here by SetUp and put back by TearDown, so other tests see the
    // world they had before.
    L_MAP *savedMap = nullptr;
    L_UNIT_POOL *savedUnits = nullptr;
    L_HOUSE_POOL *savedHouses = nullptr;
    L_MISSILE_POOL *savedMissiles = nullptr;
    L_MARKING_POOL *savedMarkings = nullptr;
    std::vector<u8> savedGame;
    X_DISPLAY_SOURCE savedSource{};

    // A level map, every tile explored by every player, light 16.
    void MakeMap(u32 w, u32 h) {
        ASSERT_EQ(map.Construct(w, h, 0), 1u);
        for (u32 i = 0; i < w * h; i++) {
            // 0xFF sets every player's exploration bit on the tile.
            map.tiles[i].Reconnaissance = 0xFF;
            map.tiles[i].Light = 16;
            map.tiles[i].Texture = 0;
        }
    }

    void SetUp() override {
        X_PATTERN().CalculateTextureCoordinates();
        savedMap = lpMAP;
        savedUnits = lpUNITPOOL;
        savedHouses = lpHOUSEPOOL;
        savedMissiles = lpMISSILEPOOL;
        savedMarkings = lpMARKINGPOOL;
        savedSource = X_DISPLAY_WORLD;
        savedGame.resize(sizeof(GLOBAL_GAME_DATA_STORED));
        // Only the stored part of the game object is saved byte for byte; the rest of
        // GLOBAL_GAME_DATA is not saved or put back.
        memcpy(savedGame.data(), &game.Stored(), savedGame.size());
        MakeMap(24, 24);
        // The globals are pointed at the fixture's own members, which live until the fixture is
        // destroyed after TearDown.
        lpMAP = &map;
        ASSERT_EQ(units.Pool.Construct(64, sizeof(L_UNIT), TestUnitInUse, TestUnitClear), 1u);
        ASSERT_EQ(housePool.Construct(16), 1u);
        ASSERT_EQ(missilePool.Construct(16), 1u);
        ASSERT_EQ(markings.Construct(16), 1u);
        lpUNITPOOL = &units;
        lpHOUSEPOOL = &housePool;
        lpMISSILEPOOL = &missilePool;
        lpMARKINGPOOL = &markings;
        // The stored game data is zeroed first; the loop after it then writes 0xFF into each of
        // the 8 players' first remap byte and map colour, which marks those entries unset.
        memset(&game.Stored(), 0, sizeof(GLOBAL_GAME_DATA_STORED));
        for (u32 p = 0; p < 8; p++) {
            game.PlayerRemap[p][0] = 0xFF;
            game.PlayerMapColor[p] = 0xFF;
        }
        X_DISPLAY_WORLD = X_DISPLAY_SOURCE{};
        L_UNIT_DESCRIPTION_RESET();
        L_HOUSE_DESCRIPTION_RESET();
        X_MAPELEMENT_RESET();
        L_UNIT_GENERAL_CREATE_SINUS_TABLE();
    }
    void TearDown() override {
        // The saved pointers are put back before the fixture's pools are destroyed, so no global
        // is left pointing at them.
        lpMAP = savedMap;
        lpUNITPOOL = savedUnits;
        lpHOUSEPOOL = savedHouses;
        lpMISSILEPOOL = savedMissiles;
        lpMARKINGPOOL = savedMarkings;
        memcpy(&game.Stored(), savedGame.data(), savedGame.size());
        X_DISPLAY_WORLD = savedSource;
        L_UNIT_DESCRIPTION_RESET();
        L_HOUSE_DESCRIPTION_RESET();
        X_MAPELEMENT_RESET();
    }

    // A person of the type standing idle on (x, y).
    L_UNIT *AddUnit(u8 type, u8 player, u8 x, u8 y) {
        const u32 index = units.Pool.AddElement();
        L_UNIT *u = units.GetPtr(index);
        // The record is zeroed first, then each field that needs a marker gets 0xFF or 0xFFFF.
        memset(u, 0, sizeof *u);
        u->Type = type;
        u->Player = player;
        u->X = x;
        u->Y = y;
        u->Direction = 4;
        u->TargetDirection = 0xFF;
        u->LastSprite = 0xFFFF;
        u->Mind = 0xFF;
        u->Action = 0xFF;
        u->WalkingAction = 0xFF;
        u->TypeData[0] = 0xFF;
        // The tile keeps the pool index of its unit, so the index must fit in 16 bits; the 64-slot
        // pool keeps it well below that.
        map.GetMapPos(x, y)->Unit = static_cast<u16>(index);
        return u;
    }
    L_HOUSE *AddHouse(u8 type, u8 player, u8 x, u8 y, u8 mode) {
        const u32 index = houses.AddElement();
        // The house pool gives raw element pointers, which are cast to L_HOUSE here.
        L_HOUSE *h = reinterpret_cast<L_HOUSE *>(houses.GetElementPtr(index));
        memset(h, 0, sizeof *h);
        h->Type = type;
        h->Player = player;
        h->X = x;
        h->Y = y;
        h->Mode = mode;
        h->Index = static_cast<u16>(index);
        h->ModeData[18] = 0xFF; // no production action
        map.GetMapPos(x, y)->House = static_cast<u16>(index);
        return h;
    }
};
