/*
 * Loads a mission script through a hook, unscrambles it and runs its keywords to set up players,
 * map, houses, units, groups, goals and computer opponents. A keyword is a '!' followed by a
 * label, which CheckToken turns into an id, and then its numbers, which are read into Arg.
 * AccessOnFile first makes sure every SET_MAP map can be read, then runs the script once through
 * Execute, which hands AI keywords to ExecuteAI and goals to ExecuteGoal. The reader state set by
 * ResetReader carries over from keyword to keyword: CurrentPlayer is the owner of the player
 * keywords, LastHouse and LastGroup are targets for the damage and group keywords, Attack is the
 * plan being built, and IfDepth and IfTrue track the IF/ENDIF nesting.
 */
#include "world/L_MISSION.h"

#include <cstring>

#include "base/PARSER.h"
#include "framework/QorvanApp.h"
#include "framework/QorvanMemory.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_CURSOR.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MAPCHECK.h"
#include "world/L_MAPMODIFY.h"
#include "world/L_NET_SESSION.h"
#include "world/L_STATISTIC.h"
#include "world/L_STOCK_POOL.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_GROUP.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WORLD_HOOKS.h"
#include "world/ai/C_BUILDING.h"
#include "world/ai/C_CENTRAL.h"
#include "world/ai/C_MILITARY.h"

// Ids do not follow list order (SET_CURR_PLAYER 2 comes before SET_MAX_PLAYER 1). CheckToken stops
// at the entry whose id is L_MISSION_END, so that entry must stay after every keyword.
const L_MISSION_TOKEN L_MISSION_TOKEN_LIST[65] = {
    {0, "SET_HUMAN_PLAYER"},
    {2, "SET_CURR_PLAYER"},
    {1, "SET_MAX_PLAYER"},
    {3, "SET_AI_PLAYER"},
    {4, "SET_MAP_COLOR"},
    {5, "SET_NEW_REMAP"},
    {6, "SET_TACTIC"},
    {7, "SET_STOCK"},
    {8, "SET_HOUSE"},
    {9, "SET_HOUSE_DAMAGE"},
    {10, "SET_FIELD"},
    {11, "SET_WINEFIELD"},
    {12, "SET_STREET"},
    {13, "SET_UNIT"},
    {14, "SET_UNIT_BY_STOCK"},
    {15, "SET_GROUP"},
    {16, "SET_GROUP_FOOD"},
    {17, "SEND_GROUP"},
    {18, "ATTACK_POSITION"},
    {19, "RELEASE_ALL_HOUSES"},
    {20, "RELEASE_HOUSE"},
    {21, "BLOCK_HOUSE"},
    {22, "SET_MAP"},
    {23, "CLEAR_UP"},
    {24, "CENTER_SCREEN"},
    {25, "ADD_WARE"},
    {26, "ADD_WARE_TO_SECOND"},
    {27, "ADD_WARE_TO_ALL"},
    {28, "ADD_WEAPON"},
    {29, "SET_AI_START_POSITION"},
    {30, "SET_AI_DEFENSE"},
    {31, "SET_AI_NO_BUILD"},
    {32, "SET_AI_CHARACTER"},
    {33, "TOWN_DEFENSE"},
    {34, "RECRUTS"},
    {35, "CONSTRUCTORS"},
    {36, "WORKER_FACTOR"},
    {37, "ATTACK_FACTOR"},
    {38, "TROUP_PARAM"},
    {39, "RECRUT_COUNT"},
    {40, "SET_AI_ATTACK"},
    {41, "TARGET"},
    {42, "TYPE"},
    {43, "TOTAL_AMOUNT"},
    {44, "TROUP_AMOUNT"},
    {45, "REMOVE"},
    {46, "MISC"},
    {47, "RANGE"},
    {48, "COUNTER"},
    {49, "POSITION"},
    {50, "COPY_AI_ATTACK"},
    {51, "ADD_ATTACK_MAIN_POS"},
    {52, "ADD_ATTACK_SUB_POS"},
    {53, "ENABLE_PLAYER"},
    {54, "ADD_GOAL"},
    {55, "ADD_LOST_GOAL"},
    {56, "SET_MULTIPLAYER"},
    {57, "DISTRIBUTE_MULTIPLAYER_POSITIONS"},
    {58, "SET_ALLIANCE"},
    {59, "MEDIUM_WARES"},
    {60, "MANY_WARES"},
    {61, "VALID_PLAYER"},
    {62, "IF"},
    {63, "ENDIF"},
    {64, "end"},
};

// Each byte is XORed with one key byte, so the same call both scrambles and unscrambles.
void L_MISSION_Scramble(u8 *bytes, u32 n) {
    for (u32 i = 0; i < n; i++)
        bytes[i] ^= L_MISSION_SCRAMBLE_KEY;
}

namespace {

constexpr u32 LABEL_SIZE = sizeof(L_MISSION_TOKEN::Name);
constexpr u32 NAME_SIZE = 256;
constexpr u8 FIELD_BORDER = 1, VINEYARD_BORDER = 2;
constexpr u8 VINEYARD_PATTERN = 55;
constexpr u8 STOREHOUSE = 11, BARRACKS = 21;
// Soldier types are 14..23 for groups. From type 25 on, SET_UNIT places a unit on any valid tile
// without needing a free one.
constexpr u8 FIRST_SOLDIER = 14, LAST_SOLDIER = 23, FIRST_ANIMAL_PLACED_ANYWHERE = 25;
constexpr u8 FIRST_MILITARY_WARE = 16;
constexpr u32 MAX_GROUP = 80; // members of a group
constexpr u8 GROUP_FOOD = 250;
constexpr u8 WHOLE_MAP = 255;

// The bounds are s64 so that limits such as 0xFFFF and L_UNIT_TYPES - 1 compare without narrowing;
// both ends are inclusive.
bool InRange(s32 v, s64 low, s64 high) { return v >= low && v <= high; }

// A tile position of the map.
bool Valid(s32 x, s32 y) { return lpMAP && lpMAP->tiles && lpMAP->CheckValidLongPosition(x, y); }

// Walkable and no unit on it.
bool FreeTile(s32 x, s32 y) {
    // Free means flag bit 0 is set and no unit index is stored (0xFFFF).
    if (!Valid(x, y))
        return false;
    const L_MAPPOS *t = lpMAP->GetMapPos(x, y);
    return (t->Flags & 1) && t->Unit == 0xFFFF;
}

// There is no range check; every caller passes a player below 8.
GLOBAL_PLAYER_DATA_STRUCT &Record(u8 player) { return GLOBAL_GAME_DATA.Player[player]; }

u16 GroupOf(u16 unit) { return lpUNITPOOL->GetPtr(unit)->TypeU16(L_UNIT::SOLDIER_GROUP); }

bool GroupInUse(u16 group) {
    return lpUNITGROUPPOOL && group != 0xFFFF && lpUNITGROUPPOOL->Pool.IsValidIndex(group);
}

// The stepping cursor walks to a free tile: the first free neighbour of where it stands, else
// one step to its first reachable neighbour and again from there, for at most as many steps
// as the map has tiles (a walled-in corner would otherwise be walked for ever).
bool WalkToFreeTile(u8 &x, u8 &y) {
    // The step count is capped at the number of tiles, for example 4096 on a 64 x 64 map.
    const u32 limit = lpMAP->width * lpMAP->height;
    for (u32 step = 0; step < limit; step++) {
        // Each neighbour is probed and the cursor moved back, so only a free tile is kept.
        for (u8 d = 0; d < 8; d++) {
            if (!lpCURSOR->Move(d))
                continue;
            if (FreeTile(lpCURSOR->x, lpCURSOR->y)) {
                x = lpCURSOR->x;
                y = lpCURSOR->y;
                return true;
            }
            lpCURSOR->MoveBack(d);
        }
        // With no free neighbour, the cursor steps to the first direction it can move in and
        // searches again from there. A cursor that can move nowhere gives up.
        u8 d = 0;
        while (d < 8 && !lpCURSOR->Move(d))
            d++;
        if (d == 8)
            return false;
    }
    return false;
}

} // namespace

// This runs at the start of every script, so state from an earlier mission never leaks in.
void L_MISSION::ResetReader() {
    CurrentPlayer = 0;
    LastHouse = NONE;
    LastGroup = NONE;
    // The plan being built starts cleared, with the default range.
    memset(&Attack, 0, sizeof Attack);
    Attack.Range = ATTACK_RANGE;
    // 0xFF marks a seat with no position until DISTRIBUTE_MULTIPLAYER_POSITIONS fills it.
    memset(MultiplayerPosition, 0xFF, sizeof MultiplayerPosition);
    Multiplayer = 0;
    IfDepth = 0;
    IfTrue = 0;
    memset(Arg, 0, sizeof Arg);
}

// Any non-zero flag only clears and returns 0, without reading a script.
u32 L_MISSION::Construct(const char *name, u32 flag) {
    Clear();
    return flag == 0 ? AccessOnFile(name) : 0;
}

// An unknown label also yields L_MISSION_END, which AccessOnFile skips as a keyword beyond
// VALID_PLAYER.
u16 L_MISSION::CheckToken(const char *label) const {
    for (const L_MISSION_TOKEN &t : L_MISSION_TOKEN_LIST) {
        if (t.Id == L_MISSION_END)
            break;
        if (!strcmp(t.Name, label))
            return t.Id;
    }
    return L_MISSION_END;
}

// The caller owns the returned block and frees it with QorvanMemory::FreeMemory.
u8 *L_MISSION::LoadScript(const char *name, u32 &size) {
    u8 *script = name ? L_HOOK_LoadMission(name, size) : nullptr;
    if (!script)
        return nullptr;
    // The block may be larger than the text; only the text is unscrambled and read.
    const u32 block = QorvanMemory::MemorySize(script);
    // A size larger than the block is cut to the block size, so unscrambling and parsing never run
    // past the allocation.
    if (size > block)
        size = block;
    L_MISSION_Scramble(script, size);
    return script;
}

void L_MISSION::ReadArgs(PARSER &parser, u32 n) {
    // At most eight numbers are read. ReadNum's result is not checked, so Arg[i] holds whatever
    // ReadNum left in it.
    for (u32 i = 0; i < n && i < 8; i++)
        parser.ReadNum(Arg[i]);
}

// Only the first SET_MAX_PLAYER counts, clamped to 1..8 (12 gives 8, 0 gives 1). The result is
// 0xFFFF without a script, without the keyword or without its number.
u16 L_MISSION::GetMaxPlayer(const char *name) {
    u32 size = 0;
    u8 *script = LoadScript(name, size);
    if (!script)
        return 0xFFFF;
    PARSER parser;
    parser.Construct(reinterpret_cast<char *>(script), size);
    u16 result = 0xFFFF;
    char label[LABEL_SIZE];
    while (parser.NextChar('!') && parser.ReadLabel(label, sizeof label)) {
        s32 n = 0;
        if (CheckToken(label) != L_MISSION_SET_MAX_PLAYER)
            continue;
        if (parser.ReadNum(n))
            result = static_cast<u16>(n < 1 ? 1 : n > 8 ? 8 : n);
        break;
    }
    QorvanMemory::FreeMemory(script);
    return result;
}

u32 L_MISSION::CheckMaps(PARSER &parser, std::string &bad) {
    char label[LABEL_SIZE], name[NAME_SIZE];
    while (parser.NextChar('!') && parser.ReadLabel(label, sizeof label)) {
        if (CheckToken(label) != L_MISSION_SET_MAP)
            continue;
        // A name must leave room for its terminator with one byte to spare, so the 256-byte buffer
        // takes names of up to 254 characters.
        if (!parser.ReadFilename(name, sizeof name) || strlen(name) + 1 >= sizeof name) {
            bad = "a map name that is missing or too long";
            return 0;
        }
        // A map counts as readable when constructing it yields tiles; this local copy is only for
        // the check.
        L_MAP map(name);
        if (!map.tiles) {
            bad = std::string("the map ") + name + ", which cannot be read";
            return 0;
        }
    }
    return 1;
}

// The same buffer is parsed twice, the parser being rebuilt for the pass that executes.
u32 L_MISSION::AccessOnFile(const char *name) {
    ResetReader();
    LastError.clear();
    u32 size = 0;
    u8 *script = LoadScript(name, size);
    if (!script) {
        LastError = std::string("mission ") + (name ? name : "(none)") + " not found";
        return 0;
    }
    PARSER parser;
    // Every map first: a script whose map cannot be had changes nothing.
    std::string bad;
    parser.Construct(reinterpret_cast<char *>(script), size);
    if (!CheckMaps(parser, bad)) {
        LastError = std::string("mission ") + name + " names " + bad;
        QorvanMemory::FreeMemory(script);
        return 0;
    }

    parser.Construct(reinterpret_cast<char *>(script), size);
    char label[LABEL_SIZE];
    u32 ok = 1;
    // Execute returns 0 only for a SET_MAP whose map fails to load, which stops the run.
    while (ok && parser.NextChar('!') && parser.ReadLabel(label, sizeof label)) {
        const u16 id = CheckToken(label);
        if (id == L_MISSION_IF) {
            // Inside a shut block a nested IF only deepens the nesting, so its ENDIF matches it
            // and not the outer one.
            if (IfTrue != IfDepth) {
                IfDepth++;
                continue;
            }
            IfDepth++;
            IfTrue++;
            char condition[LABEL_SIZE];
            // The block opens only when the condition holds. For example, IF VALID_PLAYER with no
            // current player gives IfTrue 0 against IfDepth 1, and the body is skipped until
            // ENDIF.
            const u16 c = parser.ReadLabel(condition, sizeof condition) ? CheckToken(condition)
                                                                        : static_cast<u16>(L_MISSION_END);
            // Only a condition can open a block; anything else keeps the block shut.
            if (c >= L_MISSION_MEDIUM_WARES && c <= L_MISSION_VALID_PLAYER)
                Execute(c, parser);
            else
                IfTrue--;
            continue;
        }
        // Trace of IF(true) IF(false) x ENDIF y ENDIF: depth/open go 1/1, then 2/1 and x is
        // skipped; ENDIF gives 1/1, so y runs; the last ENDIF gives 0/0.
        if (id == L_MISSION_ENDIF) {
            // An ENDIF without its IF changes nothing.
            if (IfDepth == 0)
                continue;
            if (IfTrue == IfDepth)
                IfTrue--;
            IfDepth--;
            continue;
        }
        // Keywords run only while every enclosing IF is open. Ids past VALID_PLAYER (IF, ENDIF,
        // end and unknown labels) never reach Execute.
        if (IfTrue < IfDepth || id > L_MISSION_VALID_PLAYER)
            continue;
        ok = Execute(id, parser);
    }

    // The computer players' armies take their first look around. In a network game every
    // peer runs the script, and what they would order there every peer would send again.
    if (ok && GLOBAL_GAME_DATA.GameMode != GLOBAL_GAME_MODE_NETWORK)
        for (u8 p = 0; p < 8; p++) {
            C_CENTRAL *central = GLOBAL_GAME_DATA.GetCentral(p);
            if (Record(p).Active && Record(p).Computer && central && central->Military)
                for (u32 i = 0; i < 3; i++)
                    central->Military->WorkOnMilitary();
        }
    // Player colours are updated only after a script that ran through.
    if (ok)
        L_HOOK_UpdatePlayerColors();
    else
        LastError = std::string("mission ") + name + ": its map could not be built";
    QorvanMemory::FreeMemory(script);
    return ok;
}

// Current() is the player the keywords act on, and player is false when no valid player is
// current. The return is 1 except when SET_MAP fails to load its map.
u32 L_MISSION::Execute(u16 id, PARSER &parser) {
    GLOBAL_GAME_DATA_STRUCT &game = GLOBAL_GAME_DATA;
    const u8 c = Current();
    const bool player = c < 8;
    s32 *a = Arg;
    switch (id) {
    case L_MISSION_SET_HUMAN_PLAYER:
        // In a multiplayer script the local player comes from DISTRIBUTE_MULTIPLAYER_POSITIONS
        // instead.
        if (Multiplayer)
            break;
        ReadArgs(parser, 1);
        if (InRange(a[0], 0, 7))
            game.SetThisPlayer(static_cast<u8>(a[0]));
        break;
    case L_MISSION_SET_MAX_PLAYER:
        ReadArgs(parser, 1);
        // The count is clamped: 0 gives 1 and 9 gives 8.
        game.SetPlayerAmount(static_cast<u8>(a[0] < 1 ? 1 : a[0] > 8 ? 8 : a[0]));
        break;
    case L_MISSION_SET_CURR_PLAYER:
        ReadArgs(parser, 1);
        // A player no record holds is nobody: the player keywords after it are skipped
        // rather than given to whoever was current before.
        if (!InRange(a[0], 0, 7)) {
            CurrentPlayer = NONE;
            break;
        }
        if (!Multiplayer) {
            CurrentPlayer = static_cast<u16>(a[0]);
            break;
        }
        // A script written for positions: the seat that holds the position, none without.
        CurrentPlayer = NONE;
        // For example, position 3 drawn for seat 1 makes SET_CURR_PLAYER 3 act on player 1.
        for (u8 s = 0; s < 6; s++)
            if (MultiplayerPosition[s] == a[0]) {
                CurrentPlayer = s;
                break;
            }
        break;
    case L_MISSION_SET_AI_PLAYER:
        if (!player)
            break;
        Record(c).Computer = 1;
        Record(c).Active = 1;
        // A player's C_CENTRAL is created and constructed once; a second SET_AI_PLAYER keeps the
        // existing one.
        if (!game.ComputerPlayer[c]) {
            game.ComputerPlayer[c] = new C_CENTRAL;
            game.ComputerPlayer[c]->Construct(c);
        }
        if (lpMAP)
            lpMAP->ClearUpAll(c);
        break;
    case L_MISSION_SET_MAP_COLOR:
        ReadArgs(parser, 1);
        if (player && InRange(a[0], 0, 255))
            game.PlayerMapColor[c] = static_cast<u8>(a[0]);
        break;
    case L_MISSION_SET_NEW_REMAP: {
        ReadArgs(parser, 8);
        // All eight remap entries must be 0..255; otherwise none is changed.
        bool all = player;
        for (u32 i = 0; i < 8; i++)
            all = all && InRange(a[i], 0, 255);
        if (all)
            for (u32 i = 0; i < 8; i++)
                game.PlayerRemap[c][i] = static_cast<u8>(a[i]);
        break;
    }
    case L_MISSION_SET_TACTIC:
        game.TacticFlag = 1;
        break;
    case L_MISSION_SET_STOCK: {
        ReadArgs(parser, 2);
        const s32 x = a[0], y = a[1];
        // The four street tiles lie between the two corners checked here, (x,y) and (x-2,y+1).
        if (!player || !lpMAPMODIFY || !lpHOUSEPOOL || !Valid(x, y) || !Valid(x - 2, y + 1))
            break;
        const u8 bx = static_cast<u8>(x), by = static_cast<u8>(y);
        lpMAPMODIFY->SetNewStreet(static_cast<u8>(x - 2), static_cast<u8>(y + 1), c);
        lpMAPMODIFY->SetNewStreet(static_cast<u8>(x - 1), static_cast<u8>(y + 1), c);
        lpMAPMODIFY->SetNewStreet(bx, static_cast<u8>(y + 1), c);
        lpMAPMODIFY->SetNewStreet(static_cast<u8>(x - 1), by, c);
        // Only a human player's start is set here; computer players get theirs from
        // SET_AI_START_POSITION.
        if (!Record(c).Computer) {
            Record(c).StartX = bx;
            Record(c).StartY = by;
        }
        const L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[STOREHOUSE];
        const s32 ex = x + d.EntranceX, ey = y + d.EntranceY;
        // Buildability is tested at the storehouse entrance. When it fails, the streets stay laid
        // but no house is added.
        if (!Valid(ex, ey) || !L_MAPCHECK_CanBuildHouseMarking(static_cast<u8>(ex), static_cast<u8>(ey),
                                                               STOREHOUSE, c, nullptr))
            break;
        const u16 house = lpHOUSEPOOL->AddFinishedHouse(bx, by, STOREHOUSE, c);
        // Only a house that was added becomes the target of SET_HOUSE_DAMAGE.
        if (house != NONE)
            LastHouse = house;
        break;
    }
    case L_MISSION_SET_HOUSE: {
        ReadArgs(parser, 3);
        const s32 x = a[1], y = a[2];
        if (!player || !lpHOUSEPOOL || !InRange(a[0], 0, L_HOUSE_TYPES - 1) || !Valid(x, y))
            break;
        const u8 type = static_cast<u8>(a[0]);
        const L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[type];
        const s32 ex = x + d.EntranceX, ey = y + d.EntranceY;
        if (!Valid(ex, ey) ||
            !L_MAPCHECK_CanBuildHouseMarking(static_cast<u8>(ex), static_cast<u8>(ey), type, c, nullptr))
            break;
        const u16 house = lpHOUSEPOOL->AddFinishedHouse(static_cast<u8>(x), static_cast<u8>(y), type, c);
        if (house != NONE)
            LastHouse = house;
        break;
    }
    case L_MISSION_SET_HOUSE_DAMAGE:
        ReadArgs(parser, 1);
        // The damage applies to the last house placed. After it is destroyed LastHouse is NONE, so
        // later damage keywords do nothing.
        if (!InRange(a[0], 0, 0xFFFF) || LastHouse == NONE || !lpHOUSEPOOL ||
            !lpHOUSEPOOL->Pool.IsValidIndex(LastHouse))
            break;
        if (!lpHOUSEPOOL->GetPtr(LastHouse)->DecrementHitPoints(static_cast<u16>(a[0]))) {
            lpHOUSEPOOL->DestroyHouse(LastHouse);
            LastHouse = NONE;
        }
        break;
    case L_MISSION_SET_FIELD:
        ReadArgs(parser, 2);
        if (player && lpMAPMODIFY && Valid(a[0], a[1]))
            lpMAPMODIFY->SetBorder(c, FIELD_BORDER, static_cast<u8>(a[0]), static_cast<u8>(a[1]));
        break;
    case L_MISSION_SET_WINEFIELD:
        ReadArgs(parser, 2);
        if (!player || !lpMAPMODIFY || !Valid(a[0], a[1]))
            break;
        // The vineyard texture and direction are set before its border is drawn.
        lpMAP->SetTexture(a[0], a[1], 0, VINEYARD_PATTERN);
        lpMAP->GetMapPos(a[0], a[1])->SetTextureDirection(0);
        lpMAPMODIFY->SetBorder(c, VINEYARD_BORDER, static_cast<u8>(a[0]), static_cast<u8>(a[1]));
        break;
    case L_MISSION_SET_STREET:
        ReadArgs(parser, 2);
        if (player && lpMAPMODIFY && Valid(a[0], a[1]))
            lpMAPMODIFY->SetNewStreet(static_cast<u8>(a[0]), static_cast<u8>(a[1]), c);
        break;
    case L_MISSION_SET_UNIT:
        ReadArgs(parser, 3);
        if (!player || !lpUNITPOOL || !InRange(a[0], 0, L_UNIT_TYPES - 1) || !Valid(a[1], a[2]))
            break;
        // A unit below the first type placed anywhere needs a free, walkable tile.
        if (a[0] >= FIRST_ANIMAL_PLACED_ANYWHERE || FreeTile(a[1], a[2]))
            lpUNITPOOL->AddUnit(static_cast<u8>(a[0]), c, static_cast<u8>(a[1]), static_cast<u8>(a[2]));
        break;
    case L_MISSION_SET_UNIT_BY_STOCK:
        ReadArgs(parser, 1);
        if (player && lpUNITPOOL && InRange(a[0], 0, L_UNIT_TYPES - 1))
            lpUNITPOOL->AddUnitNearByStock(static_cast<u8>(a[0]), c);
        break;
    case L_MISSION_SET_GROUP:
        ReadArgs(parser, 6);
        if (!player || !InRange(a[0], FIRST_SOLDIER, LAST_SOLDIER) || !Valid(a[1], a[2]) ||
            !InRange(a[3], 0, 255) || !InRange(a[4], 1, MAX_GROUP) || !InRange(a[5], 1, MAX_GROUP))
            break;
        // A group that could not be started leaves LastGroup at NONE, and the group keywords after
        // it do nothing.
        LastGroup = SetGroup(static_cast<u8>(a[0]), c, static_cast<u8>(a[1]), static_cast<u8>(a[2]),
                             static_cast<u8>(a[3]), static_cast<u16>(a[4]), static_cast<u16>(a[5]));
        break;
    case L_MISSION_SET_GROUP_FOOD:
        if (GroupInUse(LastGroup))
            SetGroupFood(LastGroup);
        break;
    case L_MISSION_SEND_GROUP:
        ReadArgs(parser, 3);
        // The third number must be 0..7 or 255.
        if (GroupInUse(LastGroup) && Valid(a[0], a[1]) && (InRange(a[2], 0, 7) || a[2] == 255))
            lpUNITGROUPPOOL->GetPtr(LastGroup)->CommandSendTo(static_cast<u8>(a[0]), static_cast<u8>(a[1]),
                                                              static_cast<u8>(a[2]));
        break;
    case L_MISSION_ATTACK_POSITION:
        ReadArgs(parser, 2);
        if (GroupInUse(LastGroup) && Valid(a[0], a[1]))
            lpUNITGROUPPOOL->GetPtr(LastGroup)->CommandAttack(static_cast<u8>(a[0]), static_cast<u8>(a[1]));
        break;
    case L_MISSION_RELEASE_ALL_HOUSES:
        if (player && lpSTATISTIC && c < lpSTATISTIC->PlayerCount) {
            L_STATISTIC_STRUCT *s = lpSTATISTIC->GetPtr(c);
            memset(s->HouseReleased, 1, sizeof s->HouseReleased);
            memset(s->UnitReleased, 1, sizeof s->UnitReleased);
        }
        break;
    case L_MISSION_RELEASE_HOUSE:
    case L_MISSION_BLOCK_HOUSE:
        ReadArgs(parser, 1);
        if (player && lpSTATISTIC && c < lpSTATISTIC->PlayerCount && InRange(a[0], 0, L_HOUSE_TYPES - 1)) {
            L_STATISTIC_STRUCT *s = lpSTATISTIC->GetPtr(c);
            (id == L_MISSION_RELEASE_HOUSE ? s->HouseReleased : s->HouseBlocked)[a[0]] = 1;
        }
        break;
    case L_MISSION_SET_MAP: {
        char name[NAME_SIZE];
        if (!parser.ReadFilename(name, sizeof name))
            break;
        // Every map of the script was read before it ran; one that fails now leaves no world
        // to go on with.
        return game.LoadNewMap(name);
    }
    case L_MISSION_CLEAR_UP:
        ReadArgs(parser, 3);
        if (!player || !lpMAP)
            break;
        // Radius 255 clears the whole map; 0..254 clears a circle around the tile.
        if (a[2] == WHOLE_MAP)
            lpMAP->ClearUpAll(c);
        else if (lpMAPMODIFY && Valid(a[0], a[1]) && InRange(a[2], 0, 254))
            lpMAPMODIFY->CreateCircle(static_cast<u8>(a[0]), static_cast<u8>(a[1]), static_cast<u8>(a[2]), c);
        break;
    case L_MISSION_CENTER_SCREEN:
        ReadArgs(parser, 2);
        // The view's top-left is placed so the tile lands in the middle. For example, a 20 x 14
        // view on tile (50,40) starts at (40,33).
        if (player && c == game.LocalPlayer && Valid(a[0], a[1])) {
            s32 x, y, w, h;
            L_HOOK_GetViewCursor(x, y, w, h);
            L_HOOK_SetViewCursor(a[0] - w / 2, a[1] - h / 2);
        }
        break;
    case L_MISSION_ADD_WARE:
    case L_MISSION_ADD_WARE_TO_SECOND:
    case L_MISSION_ADD_WARE_TO_ALL:
        ReadArgs(parser, 2);
        // Ware 0..26 and amount 0..65535. TO_ALL gives the ware to every active player whoever is
        // current; the last argument is 1, or 2 for ADD_WARE_TO_SECOND.
        if (!lpSTOCKPOOL || !InRange(a[0], 0, 26) || !InRange(a[1], 0, 0xFFFF))
            break;
        if (id == L_MISSION_ADD_WARE_TO_ALL) {
            for (u8 p = 0; p < 8; p++)
                if (Record(p).Active)
                    lpSTOCKPOOL->AddWareToStock(p, static_cast<u8>(a[0]), static_cast<u32>(a[1]), 1);
        } else if (player) {
            lpSTOCKPOOL->AddWareToStock(c, static_cast<u8>(a[0]), static_cast<u32>(a[1]),
                                        id == L_MISSION_ADD_WARE ? 1 : 2);
        }
        break;
    case L_MISSION_ADD_WEAPON:
        ReadArgs(parser, 2);
        if (player && InRange(a[0], 0, 26) && InRange(a[1], 0, 0xFFFF))
            AddWeapon(c, static_cast<u8>(a[0]), static_cast<u32>(a[1]));
        break;
    case L_MISSION_ENABLE_PLAYER:
        // In multiplayer, DistributePositions activates the seats instead.
        if (Multiplayer)
            break;
        ReadArgs(parser, 1);
        if (InRange(a[0], 0, 7))
            Record(static_cast<u8>(a[0])).Active = 1;
        break;
    case L_MISSION_ADD_GOAL:
    case L_MISSION_ADD_LOST_GOAL:
        ExecuteGoal(id, parser);
        break;
    case L_MISSION_SET_MULTIPLAYER:
        Multiplayer = 1;
        break;
    case L_MISSION_DISTRIBUTE_MULTIPLAYER_POSITIONS:
        DistributePositions();
        break;
    case L_MISSION_SET_ALLIANCE:
        ReadArgs(parser, 2);
        // A player's own entry stays 1.
        if (player && InRange(a[0], 0, 7) && a[0] != c)
            Record(c).Relation[a[0]] = a[1] != 0 ? 1 : 0;
        break;
    case L_MISSION_MEDIUM_WARES:
    case L_MISSION_MANY_WARES:
    case L_MISSION_VALID_PLAYER: {
        // Without a lobby its defaults hold: ware option 1.
        const u8 wares = lpNETSESSION ? lpNETSESSION->GetWareOption() : 1;
        bool holds = true;
        if (id == L_MISSION_VALID_PLAYER)
            holds = CurrentPlayer < game.PlayerCount;
        else if (id == L_MISSION_MEDIUM_WARES)
            holds = wares != 0;
        else
            holds = wares > 1;
        // The IF handler raised IfTrue before running the condition; a false condition lowers it
        // again and so shuts the block.
        if (!holds)
            IfTrue--;
        break;
    }
    default:
        // Every other id, sub-keywords included, goes to ExecuteAI.
        ExecuteAI(id, parser);
        break;
    }
    return 1;
}

void L_MISSION::ExecuteAI(u16 id, PARSER &parser) {
    const u8 c = Current();
    C_CENTRAL *central = c < 8 ? GLOBAL_GAME_DATA.GetCentral(c) : nullptr;
    const bool computer = c < 8 && Record(c).Computer;
    // Only a computer player's army takes attack plans and positions.
    C_MILITARY *army = computer && central ? central->Military : nullptr;
    s32 *a = Arg;
    char sub[LABEL_SIZE];
    switch (id) {
    case L_MISSION_SET_AI_START_POSITION:
        ReadArgs(parser, 2);
        if (!computer || !Valid(a[0], a[1]))
            break;
        Record(c).StartX = static_cast<u8>(a[0]);
        Record(c).StartY = static_cast<u8>(a[1]);
        if (central && central->Building) {
            central->Building->StartX = static_cast<u8>(a[0]);
            central->Building->StartY = static_cast<u8>(a[1]);
        }
        if (central && central->Military)
            central->Military->SetInfluenceStart(static_cast<u8>(a[0]), static_cast<u8>(a[1]));
        break;
    case L_MISSION_SET_AI_DEFENSE:
        ReadArgs(parser, 6);
        if (!central || !central->Military || !Valid(a[0], a[1]) || !InRange(a[2], 0, 255) ||
            !InRange(a[3], 0, 255) || !InRange(a[4], 0, 0xFFFF))
            break;
        // A direction above 7 becomes 0, and a fourth value above 3 becomes 0.
        central->Military->AddTownDefensePosition(
            static_cast<u8>(a[0]), static_cast<u8>(a[1]), static_cast<u8>(a[2] > 7 ? 0 : a[2]),
            static_cast<u8>(a[3] > 3 ? 0 : a[3]), static_cast<u16>(a[4]), a[5] != 0 ? 1 : 0);
        break;
    case L_MISSION_SET_AI_NO_BUILD:
        if (central)
            central->BuildAllowed = 0;
        break;
    case L_MISSION_SET_AI_CHARACTER: {
        if (!parser.ReadLabel(sub, sizeof sub))
            break;
        const u16 field = CheckToken(sub);
        // Without a central the numbers are still read and then dropped, so parsing stays in step.
        C_CENTRAL_CHARACTER_STRUCT *ch = central ? &central->Character : nullptr;
        switch (field) {
        case L_MISSION_TOWN_DEFENSE:
            ReadArgs(parser, 1);
            if (ch && InRange(a[0], 0, 255))
                ch->TownDefense = static_cast<u8>(a[0]);
            break;
        case L_MISSION_RECRUTS:
        case L_MISSION_CONSTRUCTORS:
        case L_MISSION_WORKER_FACTOR:
            ReadArgs(parser, 1);
            if (ch && InRange(a[0], 0, 0xFFFF))
                (field == L_MISSION_RECRUTS        ? ch->Recruits
                 : field == L_MISSION_CONSTRUCTORS ? ch->Constructors
                                                   : ch->WorkerFactor) = static_cast<u16>(a[0]);
            break;
        case L_MISSION_ATTACK_FACTOR:
            ReadArgs(parser, 1);
            if (ch && InRange(a[0], 0, 255))
                ch->AttackFactor = static_cast<u16>(a[0]);
            break;
        case L_MISSION_TROUP_PARAM:
            ReadArgs(parser, 3);
            if (ch && InRange(a[0], 0, 3) && InRange(a[1], 0, 255) && InRange(a[2], 0, 255)) {
                ch->TroupSize[a[0]] = static_cast<u8>(a[1]);
                ch->TroupUnitsPerRow[a[0]] = static_cast<u8>(a[2]);
            }
            break;
        case L_MISSION_RECRUT_COUNT:
            ReadArgs(parser, 1);
            if (ch && a[0] >= 0)
                ch->RecruitStartTick = static_cast<u32>(a[0]);
            break;
        default:
            break;
        }
        break;
    }
    case L_MISSION_SET_AI_ATTACK: {
        if (!parser.ReadLabel(sub, sizeof sub))
            break;
        switch (CheckToken(sub)) {
        case L_MISSION_TYPE:
            ReadArgs(parser, 1);
            if (InRange(a[0], 0, 255))
                Attack.Type = static_cast<u8>(a[0]);
            break;
        case L_MISSION_COUNTER:
            ReadArgs(parser, 1);
            if (a[0] >= 0)
                Attack.StartTick = static_cast<u32>(a[0]);
            break;
        case L_MISSION_POSITION:
            ReadArgs(parser, 2);
            // A position is kept only when TARGET 3 was given first in the script.
            if (Attack.Target == 3 && InRange(a[0], 0, 255) && InRange(a[1], 0, 255)) {
                Attack.X = static_cast<u8>(a[0]);
                Attack.Y = static_cast<u8>(a[1]);
            }
            break;
        case L_MISSION_TROUP_AMOUNT:
            ReadArgs(parser, 2);
            if (InRange(a[0], 0, 3) && InRange(a[1], 0, 255))
                Attack.TroopsWanted[a[0]] = static_cast<u8>(a[1]);
            break;
        case L_MISSION_TOTAL_AMOUNT:
            ReadArgs(parser, 1);
            if (a[0] >= 0)
                Attack.TotalAmount = static_cast<u32>(a[0]);
            break;
        case L_MISSION_TARGET:
            ReadArgs(parser, 1);
            if (InRange(a[0], 0, 255))
                Attack.Target = static_cast<u8>(a[0]);
            break;
        case L_MISSION_RANGE:
            ReadArgs(parser, 1);
            if (InRange(a[0], 0, 0xFFFF))
                Attack.Range = static_cast<u16>(a[0]);
            break;
        default: // REMOVE and MISC set nothing
            break;
        }
        break;
    }
    case L_MISSION_COPY_AI_ATTACK:
        ReadArgs(parser, 1);
        // The plan being built is kept: the next copy starts from it.
        if (army && InRange(a[0], 0, 9))
            army->Attack[a[0]] = Attack;
        break;
    case L_MISSION_ADD_ATTACK_MAIN_POS:
        ReadArgs(parser, 3);
        if (army && InRange(a[0], 0, 14) && InRange(a[1], 0, 255) && InRange(a[2], 0, 255)) {
            army->AttackMainPos[a[0]][0] = static_cast<u8>(a[1]);
            army->AttackMainPos[a[0]][1] = static_cast<u8>(a[2]);
        }
        break;
    case L_MISSION_ADD_ATTACK_SUB_POS:
        ReadArgs(parser, 4);
        if (army && InRange(a[0], 0, 14) && InRange(a[1], 0, 9) && InRange(a[2], 0, 255) &&
            InRange(a[3], 0, 255)) {
            army->AttackSubPos[a[0]][a[1]][0] = static_cast<u8>(a[2]);
            army->AttackSubPos[a[0]][a[1]][1] = static_cast<u8>(a[3]);
        }
        break;
    default: // the sub-keywords on their own
        break;
    }
}

void L_MISSION::ExecuteGoal(u16 id, PARSER &parser) {
    const u8 c = Current();
    s32 *a = Arg;
    ReadArgs(parser, 3);
    GLOBAL_PLAYER_MISSION_STRUCT goal;
    goal.Clear();
    // Goal type 0..4 and text id 0..65535; a goal needs a current player.
    bool ok = c < 8 && InRange(a[0], 0, 4) && InRange(a[2], 0, 0xFFFF);
    goal.Type = static_cast<u8>(a[0]);
    goal.MustDo = a[1] != 0 ? 1 : 0;
    goal.IsDefeat = id == L_MISSION_ADD_LOST_GOAL ? 1 : 0;
    goal.Player = c;
    goal.TextId = static_cast<u16>(a[2]);
    // The parameters by type; read even for a goal already refused, so the text stays in step.
    switch (a[0]) {
    case GLOBAL_GOAL_STATISTIC:
        // The statistic word and the amount it must reach.
        ReadArgs(parser, 2);
        ok = ok && InRange(a[0], 0, GLOBAL_PLAYER_MISSION_STRUCT::STATISTIC_WORDS - 1) &&
             InRange(a[1], 0, 255);
        goal.Param[0] = static_cast<u8>(a[0]);
        goal.Param[1] = static_cast<u8>(a[1]);
        break;
    case GLOBAL_GOAL_TUTORIAL:
        goal.Param[0] = 0;
        goal.Param[1] = GLOBAL_PLAYER_MISSION_STRUCT::NO_WAIT;
        break;
    case GLOBAL_GOAL_TIME:
        ReadArgs(parser, 1);
        ok = ok && a[0] >= 0;
        // The four bytes of the s32 go into Param in host byte order.
        memcpy(goal.Param, &a[0], 4);
        break;
    case GLOBAL_GOAL_TOWN:
    case GLOBAL_GOAL_ARMY:
        ReadArgs(parser, 1);
        ok = ok && InRange(a[0], 0, 7);
        goal.Param[0] = static_cast<u8>(a[0]);
        break;
    default:
        break;
    }
    if (ok)
        Record(c).AddNewMissionGoal(goal);
}

void L_MISSION::DistributePositions() {
    GLOBAL_GAME_DATA_STRUCT &game = GLOBAL_GAME_DATA;
    L_NET_SESSION *lobby = lpNETSESSION;
    // Without a connection own is 0 and no seat is made local.
    const u32 own = game.Connection ? game.Connection->GetOwnId() : 0;
    for (u8 s = 0; s < L_NET_SESSION::SLOTS; s++) {
        // An empty slot, or no lobby at all, leaves the seat without a position.
        if (!lobby || !lobby->GetSlotUsed(s)) {
            MultiplayerPosition[s] = 0xFF;
            continue;
        }
        // With random positions off, seat s takes position s.
        MultiplayerPosition[s] = lobby->GetRandomPositions() ? lobby->GetSlotPosition(s) : s;
        Record(s).Active = 1;
        if (game.Connection && lobby->GetSlotUserId(s) == own)
            game.SetThisPlayer(s);
    }
}

// Only the player's first barracks receives the weapons. The result is 1 when one exists, even
// when the ware is outside 16..26 and nothing is added.
u32 L_MISSION::AddWeapon(u8 player, u8 ware, u32 amount) {
    if (!lpHOUSEPOOL || player > 7)
        return 0;
    for (u32 i = 0; i < lpHOUSEPOOL->Pool.Capacity; i++) {
        if (!lpHOUSEPOOL->Pool.IsValidIndex(i))
            continue;
        L_HOUSE *h = lpHOUSEPOOL->GetPtr(i);
        if (h->Type != BARRACKS || h->Player != player)
            continue;
        if (ware >= FIRST_MILITARY_WARE && ware <= 26) {
            const u32 at = L_HOUSE::BARRACKS_WARES + ware - FIRST_MILITARY_WARE;
            const u32 sum = h->TypeU8(at) + amount;
            // The stock saturates at 255: 250 plus 10 gives 255.
            h->SetTypeU8(at, static_cast<u8>(sum > 255 ? 255 : sum));
        }
        return 1;
    }
    return 0;
}

void L_MISSION::SetGroupFood(u16 group) {
    if (!GroupInUse(group) || !lpUNITPOOL)
        return;
    const L_UNIT_GROUP *g = lpUNITGROUPPOOL->GetPtr(group);
    // Members are visited up to the count and at most 80, and only those still in the unit pool
    // are fed.
    for (u32 i = 0; i < g->Count && i < MAX_GROUP; i++)
        if (lpUNITPOOL->Pool.IsValidIndex(g->Members[i]))
            lpUNITPOOL->GetPtr(g->Members[i])->Food = GROUP_FOOD;
}

u16 L_MISSION::SetGroup(u8 unitType, u8 player, u8 x, u8 y, u8 direction, u16 unitsPerLine, u16 count) {
    if (direction >= 8)
        direction = 0;
    // Each row of the matrix gives a step along a line (cdx, cdy) and a step from line to line
    // (rdx, rdy).
    const s32 *m = L_UNIT_GROUP_DIRECTION_MATRIX[direction];
    const s32 cdx = m[0], cdy = m[1], rdx = m[2], rdy = m[3];
    // One portion of food for the whole group.
    const u8 food = static_cast<u8>(QorvanApp::RandomValue(150) + 104);
    // This guards the modulo and division below against a zero line length.
    if (unitsPerLine == 0)
        unitsPerLine = 1;
    // The line is centred on the given tile. For example, 5 units per line with cdx 1 put the
    // leader at x - 2.
    const s32 x0 = x - (unitsPerLine / 2) * cdx, y0 = y - (unitsPerLine / 2) * cdy;
    if (unitType < FIRST_SOLDIER || unitType > LAST_SOLDIER || !lpUNITPOOL || !lpUNITGROUPPOOL || !lpCURSOR ||
        !FreeTile(x0, y0))
        return NONE;
    // The group is taken from the leader, which gets one when it is added to the unit pool.
    const u16 leader = lpUNITPOOL->AddUnit(unitType, player, static_cast<u8>(x0), static_cast<u8>(y0));
    if (leader == NONE)
        return NONE;
    lpUNITPOOL->GetPtr(leader)->Food = food;
    const u16 group = GroupOf(leader);
    if (!GroupInUse(group))
        return NONE;

    for (u32 k = 1; k < count; k++) {
        // Unit k sits in column k % perLine and row k / perLine. For example, k = 7 with 5 per
        // line gives column 2, row 1.
        const s32 column = static_cast<s32>(k % unitsPerLine), row = static_cast<s32>(k / unitsPerLine);
        const s32 px = x0 + column * cdx + row * rdx, py = y0 + column * cdy + row * rdy;
        u8 tx = 0, ty = 0;
        if (FreeTile(px, py)) {
            tx = static_cast<u8>(px);
            ty = static_cast<u8>(py);
        } else {
            // Taken or off the map: free ground near the place, or near where the cursor
            // last stood.
            if (Valid(px, py))
                lpCURSOR->SetPosition(static_cast<u8>(px), static_cast<u8>(py));
            // When no free tile can be reached, the group stops growing with the units placed so
            // far.
            if (!WalkToFreeTile(tx, ty))
                break;
        }
        const u16 unit = lpUNITPOOL->AddUnit(unitType, player, tx, ty);
        if (unit == NONE)
            break; // the unit pool is full
        L_UNIT *u = lpUNITPOOL->GetPtr(unit);
        u->Food = food;
        u->Direction = direction;
        // The soldier leaves the group it was given on arrival for the leader's.
        u16 own = GroupOf(unit);
        if (own == group)
            continue;
        // The soldier's arrival group loses it; an emptied group is removed, and a remaining one
        // has its lines and leader worked out again.
        if (GroupInUse(own)) {
            L_UNIT_GROUP *g = lpUNITGROUPPOOL->GetPtr(own);
            g->RemoveUnit(unit);
            if (g->Count == 0) {
                lpUNITGROUPPOOL->RemoveGroup(own);
            } else {
                // A full group pool put it into a group that goes on without it.
                g->CheckForValidLineAmount();
                g->CalculateNewGroupLeader();
            }
        }
        // A soldier the group cannot take is removed again, and no more are placed.
        if (!lpUNITGROUPPOOL->GetPtr(group)->AddUnit(unit)) {
            u16 gone = unit;
            lpUNITPOOL->RemoveUnit(gone);
            break;
        }
    }
    L_UNIT_GROUP *g = lpUNITGROUPPOOL->GetPtr(group);
    // Formation and a stop command are set once, after all members have joined.
    g->SetParameter(direction, unitsPerLine);
    g->CommandStop();
    return group;
}
