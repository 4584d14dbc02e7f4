/*
 * Builds the map and global game state that a test fixture describes, and tears them down in the
 * destructor. The constructor checks the text and arguments first and sets owner only once they
 * pass, so a refused fixture, including one made while another world exists, leaves the globals
 * alone. After that it fills the kit's tables and builds a map one tile larger each way. It draws
 * each character's pattern, street or tree and the heights, then sets up the game data for the
 * given number of players.
 */
#include "common/FixtureWorld.h"

#include <cstring>

#include "tools/mkdata/MkDefines.h"
#include "tools/mkdata/MkHouses.h"
#include "tools/mkdata/MkUnits.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_GLOBALS.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_MAP.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_GENERAL_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_POOL.h"
#include "world/X_MAPELEMENT_STRUCT.h"
#include "world/X_PATTERN_DESCRIPTION_STRUCT.h"

namespace {

// The first pattern the kit gives the terrain.
u8 FirstPattern(MkTerrain terrain) {
    // Scans patterns in index order and returns 0 when none has the terrain.
    for (u32 p = 0; p < X_PATTERN_COUNT; p++)
        if (MkDefines_PatternTerrain(static_cast<u8>(p)) == terrain)
            return static_cast<u8>(p);
    return 0;
}

} // namespace

u8 FixtureWorld::PatternOf(char c) {
    switch (c) {
    case 'f':
        return FirstPattern(MK_TERRAIN_FOREST);
    case 'h':
        return FirstPattern(MK_TERRAIN_HEATH);
    case 'p':
        return FirstPattern(MK_TERRAIN_STEPPE);
    case 'm':
        return FirstPattern(MK_TERRAIN_MOUNTAIN_MEADOW);
    case 'w':
        return FirstPattern(MK_TERRAIN_WATER);
    case '#':
        return FirstPattern(MK_TERRAIN_CLIFF);
    case 's':
        return FirstPattern(MK_TERRAIN_STONE);
    // Any other character, including '.', '=' and 'T', draws the first meadow pattern; the
    // constructor adds the street or tree on top.
    default:
        return FirstPattern(MK_TERRAIN_MEADOW);
    }
}

FixtureWorld::FixtureWorld(const std::vector<std::string> &rows, u8 players,
                           const std::vector<std::string> &heights, u8 heightStep)
    : width(rows.empty() ? 0 : static_cast<u32>(rows[0].size())), height(static_cast<u32>(rows.size())) {
    if (lpMAP || lpUNITPOOL) {
        error = "a world exists already";
        return;
    }
    // The +1 accounts for the map's extra column and row, so a text of MAX_SIZE - 1 columns is the
    // widest taken.
    if (width == 0 || width + 1 > L_MAP::MAX_SIZE || height + 1 > L_MAP::MAX_SIZE) {
        error = "map text empty or too large";
        return;
    }
    for (const std::string &row : rows)
        if (row.size() != width) {
            error = "map rows of different lengths";
            return;
        }
    if (!heights.empty() && heights.size() != height) {
        error = "height rows do not match the map";
        return;
    }
    if (players == 0 || players > 8) {
        error = "players must be 1..8";
        return;
    }

    // From here on a failure still returns with owner set, so the destructor tears down whatever
    // was built.
    owner = true;
    MkDefines_FillTables();
    MkHouses_FillTables();
    MkUnits_FillTables();
    L_UNIT_GENERAL_CREATE_SINUS_TABLE();

    lpMAP = new L_MAP;
    if (!lpMAP->Construct(width + 1, height + 1, 0)) {
        error = "map not built";
        return;
    }
    const u8 tree = MkDefines_MatureTree(0);
    for (u32 y = 0; y < height; y++)
        for (u32 x = 0; x < width; x++) {
            const char c = rows[y][x];
            L_MAPPOS *t = lpMAP->GetMapPos(static_cast<s32>(x), static_cast<s32>(y));
            t->Pattern = PatternOf(c);
            if (c == '=') {
                t->SetStreet(1, 0);
                t->Owner = 0;
            } else if (c == 'T') {
                t->MapElement = tree;
            }
            if (!heights.empty()) {
                // Height rows are checked tile by tile during the fill, so a bad digit stops the
                // fill partway with the error set.
                if (heights[y].size() != width || heights[y][x] < '0' || heights[y][x] > '9') {
                    error = "height rows must be digits of the map's size";
                    return;
                }
                // A digit times heightStep: '3' with step 4 gives height 12; the product is cast
                // to u8.
                t->Height = static_cast<u8>((heights[y][x] - '0') * heightStep);
            }
        }
    lpMAP->UpdateAll();
    lpMAP->ClearChangedWords();

    if (!L_GLOBALS_InitGameData()) {
        error = "world objects not built";
        return;
    }

    GLOBAL_GAME_DATA_STRUCT &g = GLOBAL_GAME_DATA;
    memset(&g.Stored(), 0, sizeof(GLOBAL_GAME_DATA_STORED));
    g.PlayerCount = players;
    g.LocalPlayer = 0;
    for (u32 p = 0; p < 8; p++) {
        GLOBAL_PLAYER_DATA_STRUCT &r = g.Player[p];
        r.Active = p < players;
        for (u32 o = 0; o < 8; o++)
            r.Relation[o] = (o == p);
        for (GLOBAL_PLAYER_MISSION_STRUCT &goal : r.Goal)
            goal.Type = 0xFF;
        r.Economy.ResetAll();
    }
}

FixtureWorld::~FixtureWorld() {
    if (!owner)
        return;
    L_GLOBALS_DestructAll();
    memset(&GLOBAL_GAME_DATA.Stored(), 0, sizeof(GLOBAL_GAME_DATA_STORED));
    L_HOUSE_DESCRIPTION_RESET();
    L_UNIT_DESCRIPTION_RESET();
    X_MAPELEMENT_RESET();
    memset(X_PATTERN_DESCRIPTION, 0, sizeof(X_PATTERN_DESCRIPTION));
}

// The bounds are the map's own size, which includes the extra corner column and row, so
// Tile(Width(), y) still answers.
L_MAPPOS *FixtureWorld::Tile(u8 x, u8 y) const {
    return lpMAP && x < lpMAP->width && y < lpMAP->height ? lpMAP->GetMapPos(x, y) : nullptr;
}
