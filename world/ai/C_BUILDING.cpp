#include "world/ai/C_BUILDING.h"

#include <cstring>

#include "world/L_COMMAND_POOL.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAPPOS.h"
#include "world/ai/C_CONNECT.h"

namespace {

const u8 STOREHOUSE = 11;
// What a type whose placement failed keeps in its block word: it is never tried again.
const u16 BLOCKED = 70;
const u8 STEPS = 32, UPKEEP_STEP = 15, ROADS_STEP = 30;

// Every used output slot of the house is empty.
bool OutputsEmpty(const L_HOUSE *h) {
    const L_HOUSE_DESCRIPTION_STRUCT &d = h->Definition();
    for (u32 s = 0; s < 4; s++)
        if (d.OutputWare[s] != L_HOUSE_NO_WARE && h->ModeU8(L_HOUSE::OUTPUT_STOCK + s) != 0)
            return false;
    return true;
}

} // namespace

void C_BUILDING::Construct(u8 player) {
    memset(this, 0, sizeof(*this));
    Player = player;
    StepCounter = 0;
    RoadRecheck = 0;
    Construction.State = C_CONSTRUCTION_IDLE;
}

u32 C_BUILDING::AddHouseToBuild(u8 houseType) {
    if (Construction.State != C_CONSTRUCTION_IDLE || houseType >= L_HOUSE_TYPES)
        return 0;
    Construction.InitNew(Player, houseType, StartX, StartY);
    return 1;
}

void C_BUILDING::WorkOnHouseConstructions() {
    StepCounter = static_cast<u8>((StepCounter + 1) % STEPS);
    RoadWork = 0;
    if (Construction.State != C_CONSTRUCTION_IDLE) {
        switch (Construction.WorkOnConstruction()) {
        case C_CONSTRUCTION_DONE:
            Construction.State = C_CONSTRUCTION_IDLE;
            break;
        case C_CONSTRUCTION_GIVE_UP:
            // Never lowered again: a type that failed once is not built again by this player.
            if (Construction.HouseType < L_HOUSE_TYPES)
                Block[Construction.HouseType] = BLOCKED;
            Construction.State = C_CONSTRUCTION_IDLE;
            break;
        case C_CONSTRUCTION_ROAD_WORK:
            RoadWork = 1;
            break;
        default:
            break;
        }
    }
    if (StepCounter == UPKEEP_STEP) {
        RecheckAllHouses();
    } else if (StepCounter == ROADS_STEP && !RoadWork) {
        // Not in a step that marked streets of its own: their results are still to be counted.
        u16 index = RoadRecheck;
        C_CONNECT_RecheckConnections(Player, index);
        RoadRecheck = index;
    }
}

void C_BUILDING::SetMarkingResult(u8 markingType, u8 dx, u8 dy, u32 success, u16 marking) {
    if (Construction.State == C_CONSTRUCTION_IDLE)
        return;
    if (markingType == L_MAPPOS_MARKING_STREET && success)
        Construction.IncrementStreetMarkings();
    else if (markingType == L_MAPPOS_MARKING_STREET)
        Construction.StreetMarkingRefused(dx, dy);
    else if (markingType == L_MAPPOS_MARKING_HOUSE)
        Construction.SetHouseMarkingResult(success, marking);
}

void C_BUILDING::HouseAdjusting(u16 house) {
    if (Construction.State != C_CONSTRUCTION_IDLE)
        Construction.Adjusting(house);
}

void C_BUILDING::HouseIsFinished() {
    // Any finished house of the player ends the construction under way, whichever house it
    // is: with up to two sites at once the builder moves on to the next house as soon as one
    // of them stands, and the site it leaves behind is finished by the constructors alone.
    // This is what keeps the computer player's pace.
    if (Construction.State != C_CONSTRUCTION_IDLE)
        Construction.Acknowledge();
}

void C_BUILDING::HouseIsRemoved(u8, u8, u8, u32) {
    // Any lost site or construction of the player, not only this one's, sends the house under
    // way back to its search from the first area: the computer player rebuilds before it
    // spreads further.
    if (Construction.State != C_CONSTRUCTION_IDLE)
        Construction.InitNew(Player, Construction.HouseType, Construction.StartX, Construction.StartY);
}

void C_BUILDING::RecheckAllHouses() {
    if (!lpHOUSEPOOL || !lpCOMMANDPOOL || !lpHOUSEPOOL->Pool.Used)
        return;
    for (u32 i = 0; i <= lpHOUSEPOOL->Pool.HighestUsed; i++) {
        if (!lpHOUSEPOOL->Pool.IsValidIndex(i))
            continue;
        const L_HOUSE *h = lpHOUSEPOOL->GetPtr(i);
        if (h->Player != Player || h->Mode < 2)
            continue;
        if (!h->ModeU8(L_HOUSE::REPAIR))
            lpCOMMANDPOOL->AddNewCommand(Player, L_COMMAND_REPAIR, i, 0, 0, 0);
        // An exhausted mine or quarry with nothing left to carry away is pulled down.
        if (h->Type != STOREHOUSE && h->Mode == 5 && OutputsEmpty(h))
            lpCOMMANDPOOL->AddNewCommand(Player, L_COMMAND_DESTROY_HOUSE, i, 0, 0, 0);
    }
}
