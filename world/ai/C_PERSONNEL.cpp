#include "world/ai/C_PERSONNEL.h"

#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_ORDER_POOL.h"
#include "world/L_STATISTIC.h"
#include "world/ai/C_CENTRAL.h"
#include "world/ai/C_CENTRAL_BLOCK.h"
#include "world/ai/C_MILITARY.h"

namespace {

constexpr u8 NONE = 255;
constexpr u8 UNIT_SERF = 0;
constexpr u8 UNIT_CONSTRUCTOR = 9;
constexpr u8 UNIT_RECRUIT = 13;
constexpr u8 HOUSE_SCHOOL = 13;
constexpr u8 HOUSE_BARRACKS = 21;
constexpr u8 ORDER_OPEN = 1;

} // namespace

void C_PERSONNEL::Construct(u8 player) {
    Player = player;
    Wanted = NONE;
}

void C_PERSONNEL::Clear() {
    Wanted = NONE;
    Central = nullptr;
}

u32 C_PERSONNEL::WorkOnPersonnel(u16 constructorsWanted, u16 workerFactor) {
    if (!lpSTATISTIC || Player >= lpSTATISTIC->PlayerCount)
        return 0;
    const L_STATISTIC_STRUCT *s = lpSTATISTIC->GetPtr(Player);
    if (s->Houses[HOUSE_SCHOOL] == 0)
        return 0;

    if (Wanted == NONE) {
        Wanted = SearchJobOrder();
        if (Wanted == NONE) {
            // A worker factor of 0 (a script or a save may set one) means no serf rule.
            if (workerFactor != 0 && s->Units[UNIT_SERF] < u32(s->HousesAll) * 10 / workerFactor)
                Wanted = UNIT_SERF;
            else if (s->Units[UNIT_CONSTRUCTOR] < constructorsWanted)
                Wanted = UNIT_CONSTRUCTOR;
        }
        if (Wanted == NONE)
            return 0;
        if (lpCOMMANDPOOL)
            lpCOMMANDPOOL->AddNewCommand(Player, L_COMMAND_SCHOOL_JOB, Wanted, 0, 0, 0);
        return 1;
    }

    // A job was ordered: an idle school (the job is done, or never started for want of the
    // training ware) frees the planner to choose afresh next time.
    if (!lpHOUSEPOOL)
        return 1;
    const L_POOL &pool = lpHOUSEPOOL->Pool;
    for (u32 i = 0; pool.Used && i <= pool.HighestUsed; i++) {
        if (!pool.IsValidIndex(i))
            continue;
        const L_HOUSE *h = lpHOUSEPOOL->GetPtr(i);
        if (h->Type != HOUSE_SCHOOL || h->Player != Player)
            continue;
        if (h->Mode <= 1)
            return 0;
        if (h->TypeU8(L_HOUSE::SCHOOL_TRAINING) == 0)
            Wanted = NONE;
        return 1;
    }
    return 1;
}

u8 C_PERSONNEL::SearchJobOrder() const {
    if (!lpORDERPOOL)
        return NONE;
    // Recruits for the barracks only from the recruit start tick on and up to the number
    // the character wants; a planner without its computer player trains none.
    const C_CENTRAL *central = Central;
    const bool recruitsWanted = central && central->Military &&
                                central->Military->Recruits < central->Character.Recruits &&
                                GLOBAL_GAME_DATA.Tick >= central->Character.RecruitStartTick;
    const L_POOL &pool = lpORDERPOOL->Pool;
    u8 best = NONE;
    u16 bestAge = 0;
    bool found = false;
    for (u32 i = 0; pool.Used && i <= pool.HighestUsed; i++) {
        if (!pool.IsValidIndex(i))
            continue;
        const L_ORDER *o = lpORDERPOOL->GetPtr(i);
        if (o->Kind != L_ORDER_JOB || o->State != ORDER_OPEN || o->Player != Player)
            continue;
        if (o->Ware == UNIT_RECRUIT && !recruitsWanted && lpHOUSEPOOL) {
            const u16 destination = o->GetDestination();
            if (lpHOUSEPOOL->Pool.IsValidIndex(destination) &&
                lpHOUSEPOOL->GetPtr(destination)->Type == HOUSE_BARRACKS)
                continue;
        }
        // The oldest; the later one of equal age.
        if (!found || o->Age >= bestAge) {
            best = o->Ware;
            bestAge = o->Age;
            found = true;
        }
    }
    return best;
}

u32 C_PERSONNEL::Save(void *file) { return C_BLOCK_Write<C_PERSONNEL_STORED>(file, *this, nullptr); }

u32 C_PERSONNEL::Load(void *file) {
    return C_BLOCK_Read<C_PERSONNEL_STORED>(file, *this, nullptr, C_BLOCK_CheckPersonnel);
}
