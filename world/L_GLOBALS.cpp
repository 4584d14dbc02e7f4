#include "world/L_GLOBALS.h"

#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "framework/QorvanApp.h"
#include "framework/QorvanFile.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_CURSOR.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MAPCURSOR.h"
#include "world/L_MAPMODIFY.h"
#include "world/L_MARKING_POOL.h"
#include "world/L_MISSILE_POOL.h"
#include "world/L_ORDER_POOL.h"
#include "world/L_READER.h"
#include "world/L_STATISTIC.h"
#include "world/L_STOCK_POOL.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_GENERAL_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WAYLIST_POOL.h"
#include "world/L_WORLD_CHECK.h"

namespace {

// The size of a world built without a map file.
constexpr u32 DEFAULT_MAP_SIZE = 96;
// The three words between the map and the pools of a save game.
constexpr u16 SECTION_WORD = 10;

std::string LastError;

void Report(const std::string &text) {
    if (!LastError.empty())
        LastError += "; ";
    LastError += text;
    fprintf(stderr, "%s\n", text.c_str());
}

u32 WriteSectionWords(void *file) {
    const u8 words[6] = {SECTION_WORD, 0, SECTION_WORD, 0, SECTION_WORD, 0};
    return QorvanFile::FileWrite(file, words, sizeof words) == s32(sizeof words) ? 1 : 0;
}

} // namespace

void L_GLOBALS_ClearGameData() {
    lpMAP = nullptr;
    lpUNITPOOL = nullptr;
    lpHOUSEPOOL = nullptr;
    lpWAYLISTPOOL = nullptr;
    lpORDERPOOL = nullptr;
    lpSTOCKPOOL = nullptr;
    lpMARKINGPOOL = nullptr;
    lpCURSOR = nullptr;
    lpMAPMODIFY = nullptr;
    lpSTATISTIC = nullptr;
    lpCOMMANDPOOL = nullptr;
    lpUNITGROUPPOOL = nullptr;
    lpMISSILEPOOL = nullptr;
}

void L_GLOBALS_ClearAll() {
    lpMAPCURSOR = nullptr;
    L_GLOBALS_ClearGameData();
}

u32 L_GLOBALS_InitAll(const char *name) {
    LastError.clear();
    // Whatever world still exists goes first, so nothing of it leaks.
    L_GLOBALS_DeleteGameData();
    u32 ok = 1;
    lpMAP = name ? new L_MAP(name) : new L_MAP;
    if (name && !lpMAP->tiles) {
        Report(std::string("map ") + name + " could not be read");
        ok = 0;
    }
    if (!lpMAP->tiles && !lpMAP->Construct(DEFAULT_MAP_SIZE, DEFAULT_MAP_SIZE, 0)) {
        Report("no memory for the map");
        return 0;
    }
    if (!L_GLOBALS_InitGameData()) {
        Report("no memory for the world");
        return 0;
    }
    L_GLOBALS_LoadDefinitions("data/defines/unit.dat", L_UNIT_DESCRIPTION_LOAD, L_UNIT_DESCRIPTION_Error);
    L_GLOBALS_LoadDefinitions("data/defines/houses.dat", L_HOUSE_DESCRIPTION_LOAD, L_HOUSE_DESCRIPTION_Error);
    L_UNIT_GENERAL_CREATE_SINUS_TABLE();
    // The construction pictures are cut from the house sprites; headless runs need them too.
    L_HOUSE_POOL_LoadSprites("data/gfx/res/houses.rx");
    return ok;
}

const char *L_GLOBALS_Error() { return LastError.c_str(); }

u32 L_GLOBALS_LoadDefinitions(const char *path, u32 (*load)(void *file), const char *(*error)()) {
    void *file = QorvanFile::FileOpen(path, QORFILE_READ);
    if (!file)
        return 0;
    const u32 ok = load(file);
    QorvanFile::FileClose(file);
    if (!ok)
        Report(std::string(path) + " refused" + (error ? std::string(": ") + error() : std::string()));
    return ok ? 1 : 0;
}

namespace {

// Every world object but the map cursor, over the existing map (lpMAP), in the fixed order;
// the world globals must be null. 0 when an object could not be had (what was made stays).
u32 ConstructWorldObjects() {
    u32 ok = 1;
    lpUNITPOOL = new L_UNIT_POOL;
    ok &= lpUNITPOOL->Construct(L_UNIT_POOL::CAPACITY);
    lpHOUSEPOOL = new L_HOUSE_POOL;
    ok &= lpHOUSEPOOL->Construct(L_HOUSE_POOL::CAPACITY);
    lpWAYLISTPOOL = new L_WAYLIST_POOL;
    ok &= lpWAYLISTPOOL->Construct(L_WAYLIST_POOL::CAPACITY);
    lpORDERPOOL = new L_ORDER_POOL;
    ok &= lpORDERPOOL->Construct(L_ORDER_POOL::CAPACITY);
    lpSTOCKPOOL = new L_STOCK_POOL;
    ok &= lpSTOCKPOOL->Construct(L_STOCK_POOL::CAPACITY);
    lpMARKINGPOOL = new L_MARKING_POOL;
    ok &= lpMARKINGPOOL->Construct(L_MARKING_POOL::CAPACITY);
    lpCURSOR = new L_CURSOR;
    lpCURSOR->Construct(lpMAP ? lpMAP->width : 0, lpMAP ? lpMAP->height : 0, 0, 0);
    lpMAPMODIFY = new L_MAPMODIFY;
    lpSTATISTIC = new L_STATISTIC;
    ok &= lpSTATISTIC->Construct(8);
    lpCOMMANDPOOL = new L_COMMAND_POOL;
    lpCOMMANDPOOL->Construct();
    lpUNITGROUPPOOL = new L_UNIT_GROUP_POOL;
    ok &= lpUNITGROUPPOOL->Construct(L_UNIT_GROUP_POOL::CAPACITY);
    lpMISSILEPOOL = new L_MISSILE_POOL;
    ok &= lpMISSILEPOOL->Construct(L_MISSILE_POOL::CAPACITY);
    return ok;
}

// Deletes every world object but the map cursor and sets their globals to null.
void DeleteWorldObjects() {
    delete lpUNITPOOL;
    delete lpWAYLISTPOOL;
    delete lpHOUSEPOOL;
    delete lpSTOCKPOOL;
    delete lpORDERPOOL;
    delete lpCOMMANDPOOL;
    delete lpMARKINGPOOL;
    delete lpCURSOR;
    delete lpMAPMODIFY;
    delete lpSTATISTIC;
    delete lpUNITGROUPPOOL;
    delete lpMISSILEPOOL;
    delete lpMAP;
    L_MAPCURSOR *mapCursor = lpMAPCURSOR;
    L_GLOBALS_ClearGameData();
    lpMAPCURSOR = mapCursor;
}

} // namespace

u32 L_GLOBALS_InitGameData() {
    lpMAPCURSOR = new L_MAPCURSOR;
    lpMAPCURSOR->Construct(1, 1);
    lpMAPCURSOR->SetPosition(10, 10);
    const u32 ok = ConstructWorldObjects();
    QorvanApp::Randomize(666);
    // The pools are empty: whatever unit or house the map's tiles name is a leftover.
    L_WORLD_ClearUnbackedTileWords();
    return ok;
}

void L_GLOBALS_DeleteGameData() {
    DeleteWorldObjects();
    if (lpMAPCURSOR)
        lpMAPCURSOR->Destruct();
    delete lpMAPCURSOR;
    lpMAPCURSOR = nullptr;
}

void L_GLOBALS_DestructAll() {
    L_GLOBALS_DeleteGameData();
    L_GLOBALS_ClearAll();
}

namespace {

bool WorldComplete() {
    return lpMAP && lpMAPCURSOR && lpUNITPOOL && lpWAYLISTPOOL && lpORDERPOOL && lpSTOCKPOOL &&
           lpCOMMANDPOOL && lpMARKINGPOOL && lpUNITGROUPPOOL && lpMISSILEPOOL && lpHOUSEPOOL && lpSTATISTIC &&
           lpCURSOR;
}

} // namespace

u32 L_GLOBALS_SaveAll(void *file) {
    if (!file || !WorldComplete())
        return 0;
    // Every part is written even after a failed one, so the file keeps its layout.
    u32 ok = lpMAP->WriteToFile(file);
    ok &= WriteSectionWords(file);
    ok &= lpUNITPOOL->Save(file);
    ok &= lpWAYLISTPOOL->Save(file);
    ok &= lpORDERPOOL->Save(file);
    ok &= lpSTOCKPOOL->Save(file);
    ok &= lpCOMMANDPOOL->Save(file);
    ok &= lpMARKINGPOOL->Save(file);
    ok &= lpUNITGROUPPOOL->Save(file);
    ok &= lpMISSILEPOOL->Save(file);
    ok &= lpHOUSEPOOL->WriteToFile(file);
    ok &= lpSTATISTIC->WriteToFile(file);
    return ok ? 1 : 0;
}

void L_GLOBALS_SwapWorld(L_GLOBALS_WORLD &world) {
    std::swap(lpMAP, world.Map);
    std::swap(lpUNITPOOL, world.UnitPool);
    std::swap(lpHOUSEPOOL, world.HousePool);
    std::swap(lpWAYLISTPOOL, world.WaylistPool);
    std::swap(lpORDERPOOL, world.OrderPool);
    std::swap(lpSTOCKPOOL, world.StockPool);
    std::swap(lpMARKINGPOOL, world.MarkingPool);
    std::swap(lpCURSOR, world.Cursor);
    std::swap(lpMAPMODIFY, world.MapModify);
    std::swap(lpSTATISTIC, world.Statistic);
    std::swap(lpCOMMANDPOOL, world.CommandPool);
    std::swap(lpUNITGROUPPOOL, world.UnitGroupPool);
    std::swap(lpMISSILEPOOL, world.MissilePool);
}

void L_GLOBALS_DeleteWorld(L_GLOBALS_WORLD &world) {
    L_GLOBALS_SwapWorld(world);
    DeleteWorldObjects();
    L_GLOBALS_SwapWorld(world);
}

namespace {

// Reads the world section into the world under the globals, which are null: the map, the
// objects built over it, then the pools in their order. true, or false with why set.
bool ReadWorld(void *file, std::string &why) {
    lpMAP = new L_MAP;
    if (!lpMAP->Load(file)) {
        why = "the map";
        return false;
    }
    if (!ConstructWorldObjects()) {
        why = "no memory for the world";
        return false;
    }
    L_READER reader(file);
    for (u32 i = 0; i < 3; i++)
        reader.WordLSB();
    if (reader.Error()) {
        why = "the three words after the map";
        return false;
    }
    const struct Part {
        const char *name;
        std::function<u32()> load;
    } parts[] = {
        {"the units", [file] { return lpUNITPOOL->Load(file); }},
        {"the way lists", [file] { return lpWAYLISTPOOL->Load(file); }},
        {"the orders", [file] { return lpORDERPOOL->Load(file); }},
        {"the stocks", [file] { return lpSTOCKPOOL->Load(file); }},
        {"the commands", [file] { return lpCOMMANDPOOL->Load(file); }},
        {"the markings", [file] { return lpMARKINGPOOL->Load(file); }},
        {"the unit groups", [file] { return lpUNITGROUPPOOL->Load(file); }},
        {"the missiles", [file] { return lpMISSILEPOOL->Load(file); }},
        {"the houses", [file] { return lpHOUSEPOOL->Load(file); }},
        {"the statistics", [file] { return lpSTATISTIC->Load(file); }},
    };
    // The statistics take their player count from the file: a save keeps the world's eight,
    // whose records every player's goals and computer player read.
    const u8 statisticPlayers = lpSTATISTIC->PlayerCount;
    for (const Part &part : parts)
        if (!part.load()) {
            why = part.name;
            return false;
        }
    if (lpSTATISTIC->PlayerCount != statisticPlayers) {
        why = "the statistics of " + std::to_string(lpSTATISTIC->PlayerCount) + " players";
        return false;
    }
    return true;
}

} // namespace

u32 L_GLOBALS_ReadAll(void *file, L_GLOBALS_WORLD &world, std::string *why) {
    std::string local;
    std::string &w = why ? *why : local;
    w.clear();
    if (!file) {
        w = "no file";
        return 0;
    }
    // The running world steps aside while the new one is read under the globals, where the
    // pools' loaders look for the map and each other.
    L_GLOBALS_WORLD running;
    L_GLOBALS_SwapWorld(running);
    const bool ok = ReadWorld(file, w);
    L_GLOBALS_SwapWorld(world);
    L_GLOBALS_SwapWorld(running);
    if (ok)
        return 1;
    L_GLOBALS_DeleteWorld(world);
    return 0;
}

void L_GLOBALS_StartLoadedWorld() {
    QorvanApp::Randomize(666);
    if (lpMAPCURSOR) {
        lpMAPCURSOR->SetNewMap();
        lpMAPCURSOR->SetPosition(10, 10);
    }
    if (lpCURSOR && lpMAP)
        lpCURSOR->Construct(lpMAP->width, lpMAP->height, 0, 0);
}

u32 L_GLOBALS_LoadAll(void *file, std::string *why) {
    std::string local;
    std::string &w = why ? *why : local;
    L_GLOBALS_WORLD loaded;
    if (!L_GLOBALS_ReadAll(file, loaded, &w))
        return 0;
    L_GLOBALS_SwapWorld(loaded);
    if (!L_WORLD_CheckIntegrity(&w)) {
        L_GLOBALS_SwapWorld(loaded);
        L_GLOBALS_DeleteWorld(loaded);
        return 0;
    }
    // loaded now holds the world that ran before.
    L_GLOBALS_DeleteWorld(loaded);
    L_GLOBALS_StartLoadedWorld();
    return 1;
}
