#include "world/L_GLOBALS.h"

#include <cstdio>
#include <string>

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

u32 L_GLOBALS_InitGameData() {
    u32 ok = 1;
    lpMAPCURSOR = new L_MAPCURSOR;
    lpMAPCURSOR->Construct(1, 1);
    lpMAPCURSOR->SetPosition(10, 10);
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
    QorvanApp::Randomize(666);
    lpSTATISTIC = new L_STATISTIC;
    ok &= lpSTATISTIC->Construct(8);
    lpCOMMANDPOOL = new L_COMMAND_POOL;
    lpCOMMANDPOOL->Construct();
    lpUNITGROUPPOOL = new L_UNIT_GROUP_POOL;
    ok &= lpUNITGROUPPOOL->Construct(L_UNIT_GROUP_POOL::CAPACITY);
    lpMISSILEPOOL = new L_MISSILE_POOL;
    ok &= lpMISSILEPOOL->Construct(L_MISSILE_POOL::CAPACITY);
    // The pools are empty: whatever unit or house the map's tiles name is a leftover.
    L_WORLD_ClearUnbackedTileWords();
    return ok;
}

void L_GLOBALS_DeleteGameData() {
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
    if (lpMAPCURSOR)
        lpMAPCURSOR->Destruct();
    delete lpMAPCURSOR;
    lpMAPCURSOR = nullptr;
    delete lpMAP;
    L_GLOBALS_ClearGameData();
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

// TODO(later): the save-game loader checks the whole file before anything of the running
// world changes; this reads the parts in order and stops at the first one refused.
u32 L_GLOBALS_LoadAll(void *file) {
    if (!file || !WorldComplete() || !lpMAP->Load(file))
        return 0;
    QorvanApp::Randomize(666);
    L_READER reader(file);
    for (u32 i = 0; i < 3; i++)
        reader.WordLSB();
    if (reader.Error())
        return 0;
    if (!lpUNITPOOL->Load(file) || !lpWAYLISTPOOL->Load(file) || !lpORDERPOOL->Load(file) ||
        !lpSTOCKPOOL->Load(file) || !lpCOMMANDPOOL->Load(file) || !lpMARKINGPOOL->Load(file) ||
        !lpUNITGROUPPOOL->Load(file) || !lpMISSILEPOOL->Load(file) || !lpHOUSEPOOL->Load(file) ||
        !lpSTATISTIC->Load(file))
        return 0;
    lpMAPCURSOR->SetNewMap();
    lpMAPCURSOR->SetPosition(10, 10);
    lpCURSOR->Construct(lpMAP->width, lpMAP->height, 0, 0);
    // A save's map is outside input: tile words that no loaded record backs go.
    L_WORLD_ClearUnbackedTileWords();
    return 1;
}
