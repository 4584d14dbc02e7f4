/*
 * Checks once per process which parts of the world around the unit work already behave, so
 * scenario tests can skip and say what is missing. Probe first runs one movement step on a zeroed
 * unit, then builds its own fixture world and tries walking, a house door, a job order,
 * construction, a stock, map changes, a marking, a search, the sound hook and a soldier's group,
 * one flag each. Ready caches that result, and Missing turns unset flags into readable names.
 * Ready must be called before a test builds its world.
 */
#include "UnitWorkSupport.h"

namespace unitwork {

namespace {

// Pairs a flag with its name; Missing finds the name by comparing member pointers.
struct PartnerName {
    bool Partners::*member;
    const char *name;
};
const PartnerName NAMES[] = {
    {&Partners::unitOps, "the unit's operations (L_UNIT)"},
    {&Partners::walking, "the unit pool's walking (L_UNIT_POOL)"},
    {&Partners::houseDoor, "the house's door (L_HOUSE)"},
    {&Partners::houses, "the house pool and construction (L_HOUSE_POOL, L_HOUSE)"},
    {&Partners::orders, "the order pool (L_ORDER_POOL)"},
    {&Partners::mapChanges, "the map changes (L_MAPMODIFY)"},
    {&Partners::markings, "the markings (L_MARKING_POOL)"},
    {&Partners::searches, "the map searches (L_MAPCHECK)"},
    {&Partners::stocks, "the stocks (L_STOCK_POOL)"},
    {&Partners::sounds, "the game object's positional sound (GLOBAL_GAME_DATA_STRUCT)"},
    {&Partners::groups, "the unit groups (L_UNIT_GROUP_POOL)"},
};

// Counts the calls that reach the Play2DObject hook; the sound check holds only when the one
// sample played arrives exactly once.
u32 soundsHeard = 0;
u32 HearSound(u16, s32, s32) {
    soundsHeard++;
    return 1;
}

Partners Probe() {
    Partners p;
    {
        L_UNIT u;
        memset(&u, 0, sizeof(u));
        u.Command = L_UNIT_COMMAND_WORKING;
        u.Mind = 3;
        u.ResetToNothing();
        u.Speed = 10;
        // With speed 10 and 256 left of the step, one WorkOnMoving should leave 246.
        u.StepRemaining = 256;
        u.WorkOnMoving();
        p.unitOps = u.Command == L_UNIT_COMMAND_WAITING && u.Mind == 255 && u.StepRemaining == 246;
    }
    // An existing map means a test's world already stands, so Probe stops with only the unit check
    // done.
    if (lpMAP) {
        ADD_FAILURE() << "unitwork::Ready() must be asked before the test builds its world";
        return p;
    }
    FixtureWorld w(Meadow(32, 26), 2);
    if (!w.Ok())
        return p;
    lpMAP->ClearUpAll(0);

    const u16 walker = lpUNITPOOL->AddUnit(0, 0, 2, 2);
    if (walker != NONE && U(walker)->Goto(5, 2, 1, 0)) {
        // A hundred unit passes for the walk from column 2 to column 5.
        for (u32 i = 0; i < 100; i++)
            lpUNITPOOL->WorkOnAllUnits();
        p.walking = U(walker)->X == 5 && U(walker)->Command == L_UNIT_COMMAND_WAITING;
    }

    const u16 hut = PutHouse(9, 8, 8);
    u8 x = H(hut)->X, y = H(hut)->Y, ex, ey, dx, dy;
    H(hut)->GetAbsDoorPosition(x, y);
    Entrance(9, 8, 8, ex, ey);
    Door(9, 8, 8, dx, dy);
    p.houseDoor = x == dx && y == dy && H(hut)->CheckDoorPosition(ex, ey);
    p.orders = lpORDERPOOL->CreateJobOrder(hut, 1) != NONE;

    const u16 site = lpHOUSEPOOL->AddHouse(16, 8, 9, 0);
    if (site != NONE) {
        H(site)->StartConstruction();
        p.houses = H(site)->Mode == 1 && lpHOUSEPOOL->AddFinishedHouse(24, 8, 9, 0) != NONE;
    }
    const u16 store = lpHOUSEPOOL->AddFinishedHouse(8, 18, 11, 0);
    p.stocks = store != NONE && H(store)->GetPtrToStock() != nullptr;

    lpMAPMODIFY->SetNewStreet(2, 22, 0);
    lpMAPMODIFY->SetBorder(0, L_MAPPOS_BORDER_FIELD, 4, 22);
    p.mapChanges = T(2, 22)->IsStreet() && T(4, 22)->GetBorderType() == L_MAPPOS_BORDER_FIELD;
    p.markings = lpMARKINGPOOL->AddMarking(0, 6, 22, L_MAPPOS_MARKING_STREET, 0) != NONE;
    bCoord found[4];
    p.searches = L_MAPCHECK_SearchForObject(L_MAPCHECK_SEARCH_WALK, 20, 20, found, 0) > 0;

    L_WORLD_HOOKS hooks = {};
    hooks.Play2DObject = HearSound;
    L_WORLD_SetHooks(&hooks);
    soundsHeard = 0;
    GLOBAL_GAME_DATA.PlayPositionSample(1, 12, 22);
    p.sounds = soundsHeard == 1;
    L_WORLD_SetHooks(nullptr);

    const u16 soldier = lpUNITPOOL->AddUnit(14, 0, 20, 2);
    p.groups = soldier != NONE && U(soldier)->GetPtrToGroup() != nullptr;
    return p;
}

} // namespace

// Joins with ", " the names of every wanted flag that is false, in the order given; empty when
// none is missing.
std::string Partners::Missing(std::initializer_list<bool Partners::*> wanted) const {
    std::string missing;
    for (bool Partners::*m : wanted)
        if (!(this->*m))
            for (const PartnerName &n : NAMES)
                if (n.member == m)
                    missing += (missing.empty() ? "" : ", ") + std::string(n.name);
    return missing;
}

const Partners &Ready() {
    // A function-local static, so Probe runs only on the first call and later calls get the same
    // result.
    static const Partners partners = Probe();
    return partners;
}

} // namespace unitwork
