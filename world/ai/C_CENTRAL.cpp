// Central control: construction, the AI step with its pacing and house choice, threats and
// the mission keywords' setters.
#include "world/ai/C_CENTRAL.h"

#include <cstring>

#include "world/L_STATISTIC.h"
#include "world/ai/C_BUILDING.h"
#include "world/ai/C_ECONOMY.h"
#include "world/ai/C_MILITARY.h"
#include "world/ai/C_PERSONNEL.h"

// Countdown reloads 9, 7, 2: with one AI step every 10 logic ticks the builder works every
// 10th step, the school planner every 8th and the army every 3rd.
const C_CENTRAL_CHARACTER_STRUCT C_CENTRAL_DEFAULT_CHARACTER = {
    9,  // build countdown reload
    7,  // personnel countdown reload
    2,  // military countdown reload
    2,  // constructions under way at once
    2,  // build word
    15, // inn divisor
    10, // lookout tower divisor
    10, // storehouse divisor
    6,  // constructors wanted
    7,  // worker factor
    10, // recruits wanted
    0,  // recruit start tick
    50, // town defence share
    {9, 9, 6, 12},
    {3, 3, 3, 4},
    250, // attack factor
};

const u8 C_CENTRAL_FIRST_HOUSE_SEQUENCE[16] = {27, 13, 14, 14, 9, 9, 0, 8, 22, 7, 28, 8, 16, 8, 22, 7};

const u8 C_CENTRAL_NECESSARY_HOUSE_SEQUENCE[7] = {12, 21, 19, 20, 2, 10, 0};

const u8 C_CENTRAL_HOUSE_WARE_SUPPLEMENT[27] = {9,   14,  0,   4,   5,   3,   1,   15,  28,
                                                8,   7,   22,  25,  24,  16,  16,  255, 255,
                                                255, 255, 255, 255, 255, 255, 255, 255, 0};

namespace {

constexpr u8 HOUSE_STOREHOUSE = 11;
constexpr u8 HOUSE_LOOKOUT_TOWER = 17;
constexpr u8 HOUSE_INN = 27;
constexpr u32 CONSTRUCTION_IDLE = 255;
constexpr u32 WANTED_WARES = 5;

} // namespace

C_CENTRAL::C_CENTRAL()
    : C_CENTRAL_STORED(), BuildAllowed(1), Building(nullptr), Economy(nullptr), Personnel(nullptr),
      Military(nullptr), LoadedOk(0) {}

void C_CENTRAL::Construct(u8 player) {
    Destruct();
    Player = player;
    Character = C_CENTRAL_DEFAULT_CHARACTER;
    MakeParts();
}

void C_CENTRAL::Destruct() {
    delete Building;
    delete Economy;
    delete Personnel;
    delete Military;
    Building = nullptr;
    Economy = nullptr;
    Personnel = nullptr;
    Military = nullptr;
    memset(static_cast<C_CENTRAL_STORED *>(this), 0, sizeof(C_CENTRAL_STORED));
    BuildAllowed = 1;
    LoadedOk = 0;
}

void C_CENTRAL::MakeParts() {
    Building = new C_BUILDING();
    Building->Construct(Player);
    Economy = new C_ECONOMY();
    Economy->Construct(Player);
    Personnel = new C_PERSONNEL();
    Personnel->Construct(Player);
    Military = new C_MILITARY();
    Military->Construct(Player);
    LinkParts();
}

void C_CENTRAL::LinkParts() {
    if (Personnel)
        Personnel->Central = this;
    if (Military)
        Military->Central = this;
}

void C_CENTRAL::WorkOnAI() {
    if (!Building || !Economy || !Personnel || !Military)
        return;

    // Building: while forbidden the countdown only runs down (and wraps).
    if (BuildCountdown != 0 || !BuildAllowed) {
        BuildCountdown = static_cast<u16>(BuildCountdown - 1);
    } else {
        BuildCountdown = Character.BuildReload;
        WorkOnBuilding();
    }

    if (PersonnelCountdown == 0) {
        PersonnelCountdown = Character.PersonnelReload;
        Personnel->WorkOnPersonnel(Character.Constructors, Character.WorkerFactor);
    } else {
        PersonnelCountdown = static_cast<u16>(PersonnelCountdown - 1);
    }

    if (MilitaryCountdown == 0) {
        MilitaryCountdown = Character.MilitaryReload;
        Military->WorkOnMilitary();
    } else {
        MilitaryCountdown = static_cast<u16>(MilitaryCountdown - 1);
    }
}

u8 C_CENTRAL::WorkOnBuilding() {
    if (!Building || !Economy)
        return NO_HOUSE;
    u8 chosen = NO_HOUSE;
    if (Building->Construction.State != CONSTRUCTION_IDLE) {
        BusyCounter = BusyCounter >= BUSY_WRAP ? 0 : BusyCounter + 1;
    } else {
        BusyCounter = 0;
        if (Counted() && lpSTATISTIC->GetPtr(Player)->ConstructionsAll < Character.MaxConstructions)
            chosen = ChooseHouse();
    }
    Building->WorkOnHouseConstructions();
    return chosen;
}

u32 C_CENTRAL::Blocked(u8 type) const { return Building->Block[type] != 0 ? 1 : 0; }

u32 C_CENTRAL::ShareDue(u8 type, u16 divisor) const {
    // A divisor of 0 (a save or a script may hold one) means the type is never due.
    if (divisor == 0 || Blocked(type))
        return 0;
    const L_STATISTIC_STRUCT *s = lpSTATISTIC->GetPtr(Player);
    const s32 count = s->Houses[type];
    return count < (static_cast<s32>(s->HousesAll) - count) / divisor ? 1 : 0;
}

u32 C_CENTRAL::Counted() const { return lpSTATISTIC && Player < lpSTATISTIC->PlayerCount ? 1 : 0; }

u8 C_CENTRAL::ChooseHouse() {
    if (!Building || !Economy || !Counted())
        return NO_HOUSE;
    const L_STATISTIC_STRUCT *s = lpSTATISTIC->GetPtr(Player);

    // The first houses, in their order; a refused or blocked entry keeps its place.
    if (FirstSequence < FIRST_SEQUENCE_LENGTH) {
        const u8 type = C_CENTRAL_FIRST_HOUSE_SEQUENCE[FirstSequence];
        if (!Blocked(type) && Building->AddHouseToBuild(type)) {
            FirstSequence++;
            return type;
        }
    }
    // A first house the player has lost (or never got).
    for (u8 type : C_CENTRAL_FIRST_HOUSE_SEQUENCE)
        if (s->Houses[type] == 0 && !Blocked(type) && Building->AddHouseToBuild(type))
            return type;

    // From here on the builder's answer is not looked at.
    const struct {
        u8 type;
        u16 divisor;
    } shares[3] = {{HOUSE_INN, Character.InnDivisor},
                   {HOUSE_LOOKOUT_TOWER, Character.TowerDivisor},
                   {HOUSE_STOREHOUSE, Character.StorehouseDivisor}};
    for (const auto &share : shares)
        if (ShareDue(share.type, share.divisor))
            return Hand(share.type);

    u8 wanted[WANTED_WARES];
    Economy->SearchMostWantedResources(wanted, WANTED_WARES);
    for (u8 ware : wanted) {
        if (ware >= 27)
            continue;
        const u8 type = C_CENTRAL_HOUSE_WARE_SUPPLEMENT[ware];
        if (type != NO_HOUSE && !Blocked(type))
            return Hand(type);
    }

    for (u8 type : C_CENTRAL_NECESSARY_HOUSE_SEQUENCE)
        if (s->Houses[type] == 0 && !Blocked(type))
            return Hand(type);
    return NO_HOUSE;
}

u8 C_CENTRAL::Hand(u8 type) {
    Building->AddHouseToBuild(type);
    return type;
}

void C_CENTRAL::AddIrration(u16 group, u8 x, u8 y) {
    if (Military)
        Military->AddNewIrration(group, x, y);
}

void C_CENTRAL::CheckForLostIrration(u16 group) {
    if (Military)
        Military->CheckForLostIrration(group);
}

void C_CENTRAL::SetTownDefense(s32 percent) { Character.TownDefense = static_cast<u8>(percent); }

void C_CENTRAL::SetRecruits(s32 n) { Character.Recruits = static_cast<u16>(n); }

void C_CENTRAL::SetConstructors(s32 n) { Character.Constructors = static_cast<u16>(n); }

void C_CENTRAL::SetWorkerFactor(s32 n) { Character.WorkerFactor = static_cast<u16>(n); }

void C_CENTRAL::SetAttackFactor(s32 n) { Character.AttackFactor = static_cast<u8>(n); }

void C_CENTRAL::SetRecruitCount(s32 tick) { Character.RecruitStartTick = static_cast<u32>(tick); }

void C_CENTRAL::SetTroupParam(s32 groupType, s32 size, s32 perRow) {
    if (groupType < 0 || groupType > 3)
        return;
    Character.TroupSize[groupType] = static_cast<u8>(size);
    Character.TroupUnitsPerRow[groupType] = static_cast<u8>(perRow);
}
