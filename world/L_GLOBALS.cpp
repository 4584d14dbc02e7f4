#include "world/L_GLOBALS.h"

#include "framework/QorvanApp.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_CURSOR.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MAPCURSOR.h"
#include "world/L_MAPMODIFY.h"
#include "world/L_MARKING_POOL.h"
#include "world/L_MISSILE_POOL.h"
#include "world/L_ORDER_POOL.h"
#include "world/L_STATISTIC.h"
#include "world/L_STOCK_POOL.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WAYLIST_POOL.h"
#include "world/L_WORLD_CHECK.h"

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

// TODO(later): the map by name, the definition loaders with their error text, the sine
// table, and the house sprites the construction pictures are cut from
// (L_HOUSE_POOL_LoadSprites("data/gfx/res/houses.rx"); headless runs load them too).
u32 L_GLOBALS_InitAll(const char *) { return 0; }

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

u32 L_GLOBALS_SaveAll(void *) { return 0; } // TODO(later)

// TODO(later): after the last pool is loaded, L_WORLD_ClearUnbackedTileWords() (a save's map
// is outside input).
u32 L_GLOBALS_LoadAll(void *) { return 0; }
