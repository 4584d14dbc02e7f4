// A house's production and the special houses: school, barracks, inn and lookout tower.
//
// A working house in mode 3 decides on a cycle when its timer has run out
// (CheckForNewProduction, StartProduction), counts it down in mode 4 (WorkOnProducing) and
// ends it (FinishProduction). The outdoor producers send their worker out instead, the pens
// grow animals, the school turns its ware into a new unit, the inn feeds its guests and the
// lookout tower shoots; the barracks trains soldiers only on command.
#include <string>

#include "framework/QorvanApp.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_HOUSE.h"
#include "world/L_MAP.h"
#include "world/L_MAPCHECK.h"
#include "world/L_MAPMODIFY.h"
#include "world/L_MISSILE_POOL.h"
#include "world/L_STATISTIC.h"
#include "world/L_TALLY.h"
#include "world/L_UNIT_POOL.h"

const L_HOUSE_JOB_DEFINE L_HOUSE_JOB_DEFINES[5] = {
    {1, 1, 10, 160}, {2, 1, 10, 90}, {5, 10, 10, 80}, {3, 4, 10, 100}, {4, 4, 10, 120}};

const u8 L_HOUSE_LUMBERJACK_DIRECTIONS[4] = {6, 7, 0, 255};

const u8 L_HOUSE_WEAPON_NECESSITY[11][3][2] = {
    {{2, 1}, {255, 0}, {255, 0}},  // 16
    {{6, 1}, {5, 1}, {255, 0}},    // 17
    {{12, 1}, {255, 0}, {255, 0}}, // 18
    {{6, 1}, {5, 1}, {255, 0}},    // 19
    {{2, 2}, {255, 0}, {255, 0}},  // 20
    {{6, 1}, {5, 1}, {255, 0}},    // 21
    {{2, 2}, {255, 0}, {255, 0}},  // 22
    {{6, 1}, {5, 1}, {255, 0}},    // 23
    {{2, 2}, {255, 0}, {255, 0}},  // 24
    {{6, 1}, {5, 1}, {255, 0}},    // 25
    {{6, 1}, {2, 1}, {255, 0}},    // 26
};

const u8 L_HOUSE_WEAPON_UNIT_NECESSITY[10][4] = {
    {20, 255, 255, 255}, {20, 18, 16, 255},  {21, 19, 17, 255}, {24, 18, 255, 255}, {25, 19, 255, 255},
    {22, 18, 255, 255},  {23, 19, 255, 255}, {20, 18, 16, 26},  {21, 19, 17, 26},   {21, 19, 17, 26},
};

const u16 L_HOUSE_FOOD_AMOUNT[4] = {50, 100, 150, 0};

// Every person that is no soldier: soldiers come from the barracks, animals from nowhere.
u32 L_HOUSE_SchoolCanMake(u8 unitType) { return unitType < 14 ? 1 : 0; }

namespace {

typedef L_HOUSE_DESCRIPTION_STRUCT HD;
const u16 NONE = 0xFFFF;
const u8 NO_ACTION = 255;
const u8 CLOSING_ACTION = 4;

// House types with a role of their own.
const u8 SCHOOL = 13, TOWER = 17, BARRACKS = 21, INN = 27, STABLE = 12, PIG_FARM = 16, QUARRY = 14,
         LUMBERJACK = 9;
// Unit types: the tree worker, the field worker, the recruit.
const u8 TREE_WORKER = 1, FIELD_WORKER = 4, RECRUIT = 13;
const u8 SCHOOL_WARE = 7;
const u8 FIRST_MILITARY_WARE = 16, LAST_MILITARY_WARE = 26;
const u8 FIRST_SOLDIER = 14, LAST_SOLDIER = 23;
const u8 NO_FOOD = 4;
const u8 INN_SEATS = 6;
const u8 QUEUE_SLOTS = 5;
const u8 PEN_COUNT = 5, RIPE = 3;
// Inhabitants at or below this food go to eat.
const u8 HUNGRY = 39;
const u8 FULL = 250;
// A guest's course lasts while its animation counter is at most this.
const u16 COURSE_TICKS = 90;
// Sound objects.
const u16 SOUND_NEW_UNIT = 0x47, SOUND_TOWER_SHOT = 0x45;
const u8 TOWER_MISSILE = 13;
// End-screen counters of the local player.
// Map elements and walking actions of the outdoor workers.
const u8 ELEMENT_GRAIN = 59;
const u8 WALK_PLANTING = 9, WALK_FELLING = 10, WALK_TO_FIELD = 9, WALK_TO_VINEYARD = 11;

bool IsWeaponWorkshop(u8 type) { return type == 2 || type == 10 || type == 19 || type == 20; }
bool IsOutdoorProducer(u8 type) { return type == 8 || type == 9 || type == 14 || type == 28; }
bool IsMine(u8 type) { return type == 3 || type == 4 || type == 5; }

// The outdoor job an outdoor producer starts with.
u8 OutdoorJob(u8 type) {
    switch (type) {
    case 8:
        return 3;
    case 9:
        return 0;
    case 14:
        return 2;
    default:
        return 4;
    }
}

L_UNIT *Unit(u16 index) {
    return lpUNITPOOL && lpUNITPOOL->Pool.IsValidIndex(index) ? lpUNITPOOL->GetPtr(index) : nullptr;
}

bool IsLocal(u8 player) { return player == GLOBAL_GAME_DATA.LocalPlayer; }

// The recipe of a military ware: three (ware, amount) pairs; null for another ware.
const u8 (*Recipe(u8 ware))[2] {
    if (ware < FIRST_MILITARY_WARE || ware > LAST_MILITARY_WARE)
        return nullptr;
    return L_HOUSE_WEAPON_NECESSITY[ware - FIRST_MILITARY_WARE];
}

// 1 when the house's inputs hold a recipe (the amount of each ware in the ware's first slot).
bool RecipeMet(const L_HOUSE &h, const u8 (*recipe)[2]) {
    for (u32 p = 0; p < 3; p++)
        if (recipe[p][0] != L_HOUSE_NO_WARE && h.GetWareAmount(recipe[p][0]) < recipe[p][1])
            return false;
    return true;
}

// The first seat of the inn that the unit holds (0xFFFF: the first free seat); INN_SEATS
// when there is none.
u8 FindSeat(const L_HOUSE &h, u16 unit) {
    for (u8 g = 0; g < INN_SEATS; g++)
        if (h.TypeU16(L_HOUSE::INN_GUESTS + 2 * g) == unit)
            return g;
    return INN_SEATS;
}

// The food kind of an inn's ware; a ware that is no food is worth nothing.
u8 FoodKind(u8 ware) {
    switch (ware) {
    case 8:
        return 0;
    case 10:
        return 1;
    case 13:
        return 2;
    default:
        return 3;
    }
}

u8 Bounded(u32 v) { return static_cast<u8>(v > 255 ? 255 : v); }

// The frames of an animation that can be shown (at most the 30 it holds).
u16 FrameCount(const X_ANIMATION &a) {
    return a.FrameCount < X_ANIMATION::MAX_FRAMES ? a.FrameCount : X_ANIMATION::MAX_FRAMES;
}

// The inhabitant chain of a house, walked at most as many steps as the unit pool holds:
// visit(index, unit) for each; the next link is read before the visit, which may take the
// unit out of the chain. visit returns false to stop.
template <typename F> void ForEachInhabitant(const L_HOUSE &h, F visit) {
    if (!lpUNITPOOL)
        return;
    u16 at = h.ModeU16(L_HOUSE::FIRST_INHABITANT);
    for (u32 steps = 0; steps < lpUNITPOOL->Pool.Capacity; steps++) {
        L_UNIT *u = Unit(at);
        if (!u)
            return;
        const u16 next = u->CommandU16(L_UNIT::STAYING_NEXT);
        if (!visit(at, u))
            return;
        at = next;
    }
}

// An inhabitant goes out to eat: it leaves the chain and steps out as a visitor.
void SendOutToEat(L_HOUSE &h, u16 index, L_UNIT *u) {
    u->Mode = 1;
    u->SetMind(0, 250);
    u->Action = 255;
    u->WalkingAction = 255;
    lpUNITPOOL->RemoveStayingUnitFromHouse(h.Index, index);
}

} // namespace

// --- the cycle ---

u32 L_HOUSE::CheckForNewProduction() {
    if (Mode == 5)
        return 0;
    const HD &d = Definition();
    if (IsWeaponWorkshop(Type)) {
        u32 stored = 0;
        for (u32 s = 0; s < 4; s++)
            if (d.OutputWare[s] != L_HOUSE_NO_WARE)
                stored += ModeU8(OUTPUT_STOCK + s);
        if (stored > 4)
            return 0;
    } else if (Type == SCHOOL) {
        if (TypeU8(SCHOOL_TRAINING))
            return 0;
        bool queued = false;
        for (u32 q = 0; q < QUEUE_SLOTS; q++)
            queued = queued || TypeU8(SCHOOL_QUEUE + q) != 255;
        if (!queued)
            return 0;
    } else if (Type == BARRACKS) {
        return 0;
    } else {
        for (u32 s = 0; s < 4; s++)
            if (d.OutputWare[s] != L_HOUSE_NO_WARE && ModeU8(OUTPUT_STOCK + s) > 4)
                return 0;
    }
    if (d.WorkerType != 255 && SearchInhabitent(0) == NONE)
        return 0;

    if (IsWeaponWorkshop(Type)) {
        for (u32 s = 0; s < 4; s++) {
            const auto *recipe = Recipe(d.OutputWare[s]);
            if (recipe && TypeU8(WEAPON_ORDERS + s) && RecipeMet(*this, recipe))
                return 1;
        }
        return 0;
    }
    if (Type == TOWER && !SearchForEnemies())
        return 0;
    if (Type == INN)
        return 1;
    for (u32 s = 0; s < 4; s++)
        if (d.InputWare[s] != L_HOUSE_NO_WARE && ModeU8(INPUT_STOCK + s) == 0)
            return 0;
    return 1;
}

// The start every cycle shares: mode 4 for the production time, one ware of every input
// taken unless the type took its own, the first action.
static void CommonStart(L_HOUSE &h, bool takeInputs) {
    const HD &d = h.Definition();
    h.Mode = 4;
    h.SetModeU16(L_HOUSE::TIMER, d.ProductionTime);
    for (u32 s = 0; takeInputs && s < 4; s++) {
        const u8 stock = h.ModeU8(L_HOUSE::INPUT_STOCK + s);
        if (d.InputWare[s] != L_HOUSE_NO_WARE && stock)
            h.SetModeU8(L_HOUSE::INPUT_STOCK + s, static_cast<u8>(stock - 1));
    }
    h.SetProductionAnim(0);
}

// Every used output slot gets the definition's output amount.
static void AddOutputs(L_HOUSE &h) {
    const HD &d = h.Definition();
    for (u32 s = 0; s < 4; s++)
        if (d.OutputWare[s] != L_HOUSE_NO_WARE) {
            h.SetModeU8(L_HOUSE::OUTPUT_STOCK + s,
                        Bounded(h.ModeU8(L_HOUSE::OUTPUT_STOCK + s) + d.OutputAmount));
            L_TALLY_Produced(h.Player, d.OutputWare[s], d.OutputAmount);
        }
}

// A weapon workshop makes the next ordered weapon whose recipe its inputs hold, trying the
// slots in turn after the one it made last: 1 when it started.
static u32 StartWeapon(L_HOUSE &h) {
    const HD &d = h.Definition();
    const u32 last = h.TypeU8(L_HOUSE::WEAPON_LAST_SLOT);
    for (u32 k = 1; k <= 4; k++) {
        const u32 s = (last + k) % 4;
        const auto *recipe = Recipe(d.OutputWare[s]);
        const u8 orders = h.TypeU8(L_HOUSE::WEAPON_ORDERS + s);
        if (!recipe || orders == 0 || !RecipeMet(h, recipe))
            continue;
        // Each slot holding a recipe ware gives the amount, or what it holds when a second
        // slot of the same ware has less.
        for (u32 p = 0; p < 3; p++)
            for (u32 i = 0; i < 4 && recipe[p][0] != L_HOUSE_NO_WARE; i++) {
                if (d.InputWare[i] != recipe[p][0])
                    continue;
                const u8 stock = h.ModeU8(L_HOUSE::INPUT_STOCK + i);
                h.SetModeU8(L_HOUSE::INPUT_STOCK + i,
                            static_cast<u8>(stock > recipe[p][1] ? stock - recipe[p][1] : 0));
            }
        h.SetTypeU8(L_HOUSE::WEAPON_ORDERS + s, static_cast<u8>(orders - 1));
        h.SetTypeU8(L_HOUSE::WEAPON_LAST_SLOT, static_cast<u8>(s));
        CommonStart(h, false);
        return 1;
    }
    return 0;
}

// One pass over the inn's guests: courses end and follow, visits end, newcomers are seated.
static void ServeGuests(L_HOUSE &h) {
    const HD &d = h.Definition();
    ForEachInhabitant(h, [&](u16 index, L_UNIT *u) {
        const u8 seat = FindSeat(h, index);
        if (seat == INN_SEATS) {
            const u8 free = FindSeat(h, NONE);
            if (free == INN_SEATS || h.TypeU8(L_HOUSE::INN_GUEST_COUNT) >= INN_SEATS)
                return true;
            const u8 ware = h.GetNextFoodInHouse();
            if (ware == L_HOUSE_NO_WARE)
                return true;
            h.SetTypeU16(L_HOUSE::INN_GUESTS + 2 * free, index);
            h.SetTypeU8(L_HOUSE::INN_GUEST_COUNT, static_cast<u8>(h.TypeU8(L_HOUSE::INN_GUEST_COUNT) + 1));
            h.ClearFoodFlags(free);
            h.SetFoodType(free, FoodKind(ware));
            u->AnimCounter = 0;
            return true;
        }
        if (u->AnimCounter <= COURSE_TICKS)
            return true; // still eating
        const u8 kind = h.GetFoodType(seat);
        const u32 food = u->Food + (kind < NO_FOOD ? L_HOUSE_FOOD_AMOUNT[kind] : 0u);
        u->Food = static_cast<u8>(food > FULL ? FULL : food);
        h.SetFoodFlag(seat, kind);
        h.SetFoodType(seat, NO_FOOD);
        if (u->Food < FULL) {
            // The next course: the first food in stock not yet eaten in this visit.
            for (u32 s = 0; s < 4; s++) {
                const u8 ware = d.InputWare[s];
                const u8 stock = h.ModeU8(L_HOUSE::INPUT_STOCK + s);
                if (ware == L_HOUSE_NO_WARE || !stock || h.CheckFoodFlag(seat, FoodKind(ware)))
                    continue;
                h.SetModeU8(L_HOUSE::INPUT_STOCK + s, static_cast<u8>(stock - 1));
                h.SetFoodType(seat, FoodKind(ware));
                u->AnimCounter = 0;
                return true;
            }
        }
        // The visit ends: home, or idle without one.
        h.SetTypeU16(L_HOUSE::INN_GUESTS + 2 * seat, NONE);
        u->Mode = u->Home != NONE ? 2 : 0;
        u->Mind = 255;
        const u8 guests = h.TypeU8(L_HOUSE::INN_GUEST_COUNT);
        h.SetTypeU8(L_HOUSE::INN_GUEST_COUNT, static_cast<u8>(guests ? guests - 1 : 0));
        lpUNITPOOL->RemoveStayingUnitFromHouse(h.Index, index);
        return true;
    });
}

void L_HOUSE::StartProduction() {
    const HD &d = Definition();
    if (IsWeaponWorkshop(Type)) {
        StartWeapon(*this);
        return;
    }
    if (IsOutdoorProducer(Type)) {
        SetProductionAnim(NO_ACTION);
        StartOutdoorJob(OutdoorJob(Type));
        return;
    }
    switch (Type) {
    case STABLE:
    case PIG_FARM: {
        const u32 pen = QorvanApp::RandomValue(PEN_COUNT);
        const u8 growth = TypeU8(L_HOUSE::PENS + pen);
        if (growth >= RIPE) {
            // Harvested: the outputs at once, the feeding's wares kept.
            AddOutputs(*this);
            SetTypeU8(L_HOUSE::PENS + pen, 0);
            CommonStart(*this, false);
        } else {
            SetTypeU8(L_HOUSE::PENS + pen, static_cast<u8>(growth + 1));
            CommonStart(*this, true);
        }
        return;
    }
    case SCHOOL:
        for (u8 q = 0; q < QUEUE_SLOTS; q++) {
            const u8 type = TypeU8(SCHOOL_QUEUE + q);
            if (type == 255)
                continue;
            if (!SchoolStartTraining(type))
                return; // no training ware: the queue waits
            Mode = 4;
            SetModeU16(TIMER, d.ProductionTime);
            RemoveJobFromQueue(q);
            SetProductionAnim(0);
            return;
        }
        SetProductionAnim(0);
        return;
    case TOWER:
        if (!WorkOnAttacking()) {
            Mode = 3;
            return;
        }
        CommonStart(*this, true); // a shot costs one of each input; the production time reloads
        return;
    case INN:
        ServeGuests(*this);
        SetProductionAnim(NO_ACTION);
        return;
    default:
        CommonStart(*this, true);
        return;
    }
}

void L_HOUSE::WorkOnProducing() {
    if (IsOutdoorProducer(Type) && !ModeU8(WORKER_AT_HOME))
        return; // the worker is out on its job
    const u16 timer = ModeU16(TIMER);
    if (timer == 0) {
        FinishProduction();
        return;
    }
    SetModeU16(TIMER, static_cast<u16>(timer - 1));
    if (timer - 1 == 2)
        SetProductionAnim(CLOSING_ACTION);
}

// The school's trained unit comes out: a new unit on the entrance tile that moves in as an
// inhabitant of the school and leaves it at once as every inhabitant leaves a house, a
// visitor stepping out when its wait is over (nothing would ever send a unit with no home
// out of the inhabitant chain). Without room in the unit pool the ware comes back.
static void FinishTraining(L_HOUSE &h) {
    u8 x, y;
    h.GetAbsDoorPosition(x, y);
    if (y > 0)
        y--;
    const u16 unit = lpUNITPOOL ? lpUNITPOOL->AddUnit(h.TypeU8(L_HOUSE::SCHOOL_TYPE), h.Player, x, y) : NONE;
    if (unit == NONE) {
        h.AddResource(SCHOOL_WARE);
    } else {
        lpUNITPOOL->AddUnitToHouse(h.Index, unit, 0);
        lpUNITPOOL->RemoveStayingUnitFromHouse(h.Index, unit);
        GLOBAL_GAME_DATA.PlayPositionSample(SOUND_NEW_UNIT, h.X, h.Y);
        L_TALLY_Count(h.Player, L_TALLY_UNITS_PRODUCED);
    }
    h.Mode = 3;
    h.SetTypeU8(L_HOUSE::SCHOOL_TRAINING, 0);
}

void L_HOUSE::FinishProduction() {
    const HD &d = Definition();
    SetModeU16(TIMER, d.RestTime);
    if (IsWeaponWorkshop(Type)) {
        const u8 s = TypeU8(WEAPON_LAST_SLOT);
        if (s < 4 && d.OutputWare[s] != L_HOUSE_NO_WARE) {
            SetModeU8(OUTPUT_STOCK + s, Bounded(ModeU8(OUTPUT_STOCK + s) + d.OutputAmount));
            L_TALLY_Produced(Player, d.OutputWare[s], d.OutputAmount);
        }
        Mode = 3;
        L_TALLY_Count(Player, L_TALLY_WEAPONS_MADE);
        return;
    }
    if (IsMine(Type)) {
        // The ground under the mine gives one unit of its ore per cycle.
        static const struct {
            u8 kind;
            s32 dx, dy, w, h;
        } AREA[3] = {{2, -5, -4, 10, 8}, {1, -7, -10, 13, 14}, {0, -7, -10, 14, 14}};
        const auto &a = AREA[Type - 3];
        const u32 left = lpMAPMODIFY ? lpMAPMODIFY->ReduceResource(a.kind, X + a.dx, Y + a.dy, a.w, a.h) : 1;
        AddOutputs(*this);
        Mode = 3;
        SetModeU16(ANIM_COUNTER, 0);
        if (!left) {
            Mode = 5;
            if (IsLocal(Player))
                CreateNoResourceMessage();
        }
        return;
    }
    switch (Type) {
    case STABLE:
    case PIG_FARM:
        Mode = 3;
        SetModeU16(ANIM_COUNTER, 0);
        return;
    case SCHOOL:
        FinishTraining(*this);
        return;
    case 6:
    case INN:
        return;
    default:
        AddOutputs(*this);
        Mode = 3;
        SetModeU16(ANIM_COUNTER, 0);
        return;
    }
}

void L_HOUSE::SetProductionAnim(u8 action) {
    SetModeU16(ANIM_COUNTER, 0);
    SetModeU8(ANIM_ACTION, action);
    if (action > CLOSING_ACTION)
        return;
    const HD &d = Definition();
    const X_ANIMATION &a = d.Animation[action];
    if (!FrameCount(a))
        return;
    const u8 sound = d.Sounds.CheckForValidFrame(a.Frame[0]);
    if (sound != X_SOUND_SET::NO_SOUND)
        GLOBAL_GAME_DATA.PlayPositionSample(sound, X, Y);
}

// --- outdoor jobs ---

void L_HOUSE::StartOutdoorJob(u8 job) {
    if (job >= 5 || !lpUNITPOOL)
        return;
    const L_HOUSE_JOB_DEFINE &asked = L_HOUSE_JOB_DEFINES[job];
    const u16 countdown = TypeU16(JOB_COUNTDOWN);
    if (countdown) {
        SetTypeU16(JOB_COUNTDOWN, static_cast<u16>(countdown - 1));
        return;
    }
    const u16 worker = SearchInhabitent(0);
    if (worker == NONE) {
        SetTypeU16(JOB_COUNTDOWN, asked.RetryDelay);
        return;
    }
    u8 doorX, doorY;
    GetAbsDoorPosition(doorX, doorY);
    bCoord hits[32]; // the search writes up to its kind's limit + 1 (at most 21)
    u16 found = L_MAPCHECK_SearchForObject(asked.SearchKind, doorX, doorY, hits, Player);
    if (!found && Type == LUMBERJACK) {
        job = 1; // no tree to fell: plant one
        found = L_MAPCHECK_SearchForObject(L_HOUSE_JOB_DEFINES[job].SearchKind, doorX, doorY, hits, Player);
    }
    if (!found) {
        SetTypeU16(JOB_COUNTDOWN, asked.RetryDelay);
        if (Type == QUARRY) {
            Mode = 5;
            if (IsLocal(Player))
                CreateNoResourceMessage();
        }
        return;
    }
    bCoord t = hits[QorvanApp::RandomValue(found)];

    u8 direction = 0;
    if (job == 0) {
        // The feller stands beside its tree where it can, facing it.
        const u32 side = QorvanApp::RandomValue(4);
        const u8 d = L_HOUSE_LUMBERJACK_DIRECTIONS[side];
        u8 nx, ny;
        if (d <= 7 && L_UNIT_Neighbour(t.x, t.y, d, nx, ny) && (lpMAP->GetMapPos(nx, ny)->Flags & 1)) {
            t = bCoord{nx, ny};
            direction = static_cast<u8>(2 * side + 1);
        } else {
            direction = 7;
        }
    } else if (job == 3) {
        direction = 255;
    }

    L_UNIT *u = lpUNITPOOL->GetPtr(worker);
    u->SetTypeU32(L_UNIT::OUTDOOR_RESULT, 0);
    u->Mind = 255;
    u->SetTypeU8(L_UNIT::OUTDOOR_DIRECTION, direction);
    u->Action = 255;
    u8 walking = 255;
    if (u->Type == TREE_WORKER && job <= 1) {
        walking = job == 0 ? WALK_FELLING : WALK_PLANTING;
    } else if (u->Type == FIELD_WORKER) {
        const L_MAPPOS *tile = lpMAP->GetMapPos(t.x, t.y);
        if (tile->GetBorderType() == L_MAPPOS_BORDER_FIELD && tile->MapElement == ELEMENT_GRAIN)
            walking = WALK_TO_FIELD;
        else if (tile->GetBorderType() == L_MAPPOS_BORDER_VINEYARD)
            walking = WALK_TO_VINEYARD;
    }
    u->WalkingAction = walking;

    SetTypeU8(JOB_X, t.x);
    SetTypeU8(JOB_Y, t.y);
    SetModeU8(WORKER_AT_HOME, 0);
    Mode = 4;
    SetModeU16(TIMER, Definition().ProductionTime);
    // The worker found goes out (the first inhabitant may be another unit).
    lpUNITPOOL->RemoveStayingUnitFromHouse(Index, worker);
    u->Mode = 6;
}

void L_HOUSE::StartOutdoorHouseProduction() {
    SetModeU16(TIMER, Definition().ProductionTime);
    SetProductionAnim(0);
    SetModeU8(WORKER_AT_HOME, 1);
}

// --- inhabitants ---

u16 L_HOUSE::SearchInhabitent(u32 hungryOnly) const {
    u16 found = NONE;
    ForEachInhabitant(*this, [&](u16 index, const L_UNIT *u) {
        if (u->Home != Index || (hungryOnly && u->Food > HUNGRY))
            return true;
        found = index;
        return false;
    });
    return found;
}

u32 L_HOUSE::CheckForDinner() {
    if (Type == SCHOOL || Type == INN || !lpUNITPOOL)
        return 0;
    u32 sent = 0;
    for (u32 guard = 0; guard < lpUNITPOOL->Pool.Capacity; guard++) {
        const u16 index = SearchInhabitent(1);
        if (index == NONE)
            break;
        SendOutToEat(*this, index, lpUNITPOOL->GetPtr(index));
        if (Type == BARRACKS) {
            const u16 recruits = TypeU16(RECRUITS);
            SetTypeU16(RECRUITS, static_cast<u16>(recruits ? recruits - 1 : 0));
        }
        SetModeU8(WORKER_AT_HOME, 0);
        sent = 1;
    }
    return sent;
}

// --- school ---

u32 L_HOUSE::SchoolStartTraining(u8 unitType) {
    const HD &d = Definition();
    for (u32 s = 0; s < 4; s++) {
        if (d.InputWare[s] == L_HOUSE_NO_WARE)
            continue;
        const u8 stock = ModeU8(INPUT_STOCK + s);
        if (!stock)
            return 0;
        SetTypeU8(SCHOOL_TRAINING, 1);
        SetModeU8(INPUT_STOCK + s, static_cast<u8>(stock - 1));
        SetTypeU8(SCHOOL_TYPE, unitType);
        return 1;
    }
    return 0;
}

void L_HOUSE::SchoolAbortTraining() {
    if (Type != SCHOOL || !TypeU8(SCHOOL_TRAINING))
        return;
    AddResource(SCHOOL_WARE);
    Mode = 3;
    SetModeU16(ANIM_COUNTER, 0);
    SetTypeU8(SCHOOL_TRAINING, 0);
    SetModeU16(TIMER, Definition().RestTime);
}

u32 L_HOUSE::CanAddJobToQueue() const {
    if (Type != SCHOOL)
        return 0;
    for (u32 q = 0; q < QUEUE_SLOTS; q++)
        if (TypeU8(SCHOOL_QUEUE + q) == 255)
            return 1;
    return 0;
}

void L_HOUSE::AddJobToQueue(u8 unitType) {
    if (Type != SCHOOL || !L_HOUSE_SchoolCanMake(unitType))
        return;
    for (u32 q = 0; q < QUEUE_SLOTS; q++)
        if (TypeU8(SCHOOL_QUEUE + q) == 255) {
            SetTypeU8(SCHOOL_QUEUE + q, unitType);
            return;
        }
}

void L_HOUSE::RemoveJobFromQueue(u8 slot) {
    if (Type != SCHOOL || slot >= QUEUE_SLOTS || TypeU8(SCHOOL_QUEUE + slot) == 255)
        return;
    for (u32 q = slot; q + 1 < QUEUE_SLOTS; q++)
        SetTypeU8(SCHOOL_QUEUE + q, TypeU8(SCHOOL_QUEUE + q + 1));
    SetTypeU8(SCHOOL_QUEUE + QUEUE_SLOTS - 1, 255);
}

// --- barracks ---

u32 L_HOUSE::CanTrainUnit(u8 unitType) const {
    if (Type != BARRACKS || Mode < 2 || unitType < FIRST_SOLDIER || unitType > LAST_SOLDIER)
        return 0;
    for (u8 ware : L_HOUSE_WEAPON_UNIT_NECESSITY[unitType - FIRST_SOLDIER])
        if (ware != L_HOUSE_NO_WARE && TypeU8(BARRACKS_WARES + ware - FIRST_MILITARY_WARE) == 0)
            return 0;
    return TypeU16(RECRUITS) != 0 ? 1 : 0;
}

u32 L_HOUSE::TrainUnit(u8 unitType) {
    if (!CanTrainUnit(unitType) || !lpUNITPOOL)
        return 0;
    u16 recruit = NONE;
    ForEachInhabitant(*this, [&](u16 index, const L_UNIT *u) {
        if (u->Type != RECRUIT)
            return true;
        recruit = index;
        return false;
    });
    if (recruit == NONE)
        return 0;

    // The recruit becomes the soldier. Only when a group of its player takes it is it
    // trained: otherwise it stays the recruit it was and nothing is used up.
    L_UNIT *u = lpUNITPOOL->GetPtr(recruit);
    const L_UNIT before = *u;
    u->Type = unitType;
    for (u32 at : {45u, 46u, 49u, 50u, 51u, 52u, 53u})
        u->SetTypeU8(at, 0);
    u->SetTypeU16(L_UNIT::SOLDIER_GROUP, NONE); // the group writes its own index
    u->Home = NONE;
    u->Food = 150;
    if (!lpUNITPOOL->JoinAGroup(recruit)) {
        *u = before;
        return 0;
    }

    for (u8 ware : L_HOUSE_WEAPON_UNIT_NECESSITY[unitType - FIRST_SOLDIER])
        if (ware != L_HOUSE_NO_WARE)
            DecrementArmament(ware);
    if (lpSTATISTIC) {
        lpSTATISTIC->RemoveUnit(Player, RECRUIT);
        lpSTATISTIC->AddUnit(Player, unitType);
    }
    const u16 recruits = TypeU16(RECRUITS);
    SetTypeU16(RECRUITS, static_cast<u16>(recruits ? recruits - 1 : 0));
    L_TALLY_Count(Player, L_TALLY_SOLDIERS_TRAINED);
    lpUNITPOOL->RemoveStayingUnitFromHouse(Index, recruit);
    return 1;
}

void L_HOUSE::IncrementArmament(u8 ware) {
    if (Type != BARRACKS || ware < FIRST_MILITARY_WARE || ware > LAST_MILITARY_WARE)
        return;
    const u32 at = BARRACKS_WARES + ware - FIRST_MILITARY_WARE;
    if (TypeU8(at) < 255)
        SetTypeU8(at, static_cast<u8>(TypeU8(at) + 1));
}

u32 L_HOUSE::DecrementArmament(u8 ware) {
    if (Type != BARRACKS || ware < FIRST_MILITARY_WARE || ware > LAST_MILITARY_WARE)
        return 0;
    const u32 at = BARRACKS_WARES + ware - FIRST_MILITARY_WARE;
    if (!TypeU8(at))
        return 0;
    SetTypeU8(at, static_cast<u8>(TypeU8(at) - 1));
    return 1;
}

// --- inn ---

void L_HOUSE::SetFoodFlag(u8 seat, u8 kind) {
    if (seat < INN_SEATS && kind <= NO_FOOD)
        SetTypeU8(INN_MEALS + seat, static_cast<u8>(TypeU8(INN_MEALS + seat) | (1u << kind)));
}

u32 L_HOUSE::CheckFoodFlag(u8 seat, u8 kind) const {
    return seat < INN_SEATS && kind <= NO_FOOD && (TypeU8(INN_MEALS + seat) & (1u << kind)) ? 1 : 0;
}

void L_HOUSE::ClearFoodFlags(u8 seat) {
    if (seat < INN_SEATS)
        SetTypeU8(INN_MEALS + seat, static_cast<u8>(TypeU8(INN_MEALS + seat) & 0xE0));
}

void L_HOUSE::SetFoodType(u8 seat, u8 kind) {
    if (seat < INN_SEATS)
        SetTypeU8(INN_MEALS + seat, static_cast<u8>((TypeU8(INN_MEALS + seat) & 0x1F) |
                                                    ((kind < NO_FOOD ? kind : NO_FOOD) << 5)));
}

u8 L_HOUSE::GetFoodType(u8 seat) const {
    if (seat >= INN_SEATS)
        return NO_FOOD;
    const u8 kind = static_cast<u8>(TypeU8(INN_MEALS + seat) >> 5);
    return kind < NO_FOOD ? kind : NO_FOOD;
}

u8 L_HOUSE::GetNextFoodInHouse() {
    const HD &d = Definition();
    for (u32 s = 0; s < 4; s++) {
        const u8 stock = ModeU8(INPUT_STOCK + s);
        if (d.InputWare[s] == L_HOUSE_NO_WARE || !stock)
            continue;
        SetModeU8(INPUT_STOCK + s, static_cast<u8>(stock - 1));
        return d.InputWare[s];
    }
    return L_HOUSE_NO_WARE;
}

void L_HOUSE::SendOutNonEatingUnits() {
    ForEachInhabitant(*this, [&](u16 index, L_UNIT *u) {
        if (FindSeat(*this, index) == INN_SEATS && u->Food <= HUNGRY)
            SendOutToEat(*this, index, u);
        return true;
    });
}

// --- lookout tower ---

u32 L_HOUSE::SearchForEnemies() {
    u16 enemies[20];
    const u16 n = L_MAPCHECK_SearchEnemiesForArcher(X, Y, 8, enemies, 20, Player);
    for (u16 i = 0; i < n && i < 20; i++) {
        const L_UNIT *u = Unit(enemies[i]);
        if (u && u->CanAttackUnit(Player)) {
            SetTypeU16(TOWER_TARGET, enemies[i]);
            return 1;
        }
    }
    return 0;
}

u32 L_HOUSE::WorkOnAttacking() {
    const L_UNIT *target = Unit(TypeU16(TOWER_TARGET));
    if (!target || !target->CanAttackUnit(Player))
        return 0;
    if (lpMISSILEPOOL &&
        lpMISSILEPOOL->AddMissile(X, Y, target->X, target->Y, TOWER_MISSILE, Player) != L_MISSILE_POOL::NONE)
        GLOBAL_GAME_DATA.PlayPositionSample(SOUND_TOWER_SHOT, X, Y);
    return 1;
}

void L_HOUSE::TargetKilled(u16 unit) {
    if (Type != TOWER || TypeU16(TOWER_TARGET) != unit)
        return;
    SetTypeU16(TOWER_TARGET, NONE);
    if (Mode == 4)
        Mode = 3;
}

// --- the integrity check ---

std::string L_HOUSE::CheckProductionData() const {
    if (Mode < 2)
        return "";
    if (Type == INN) {
        u32 taken = 0;
        for (u8 g = 0; g < INN_SEATS; g++) {
            const u16 guest = TypeU16(INN_GUESTS + 2 * g);
            if (guest == NONE)
                continue;
            taken++;
            const L_UNIT *u = Unit(guest);
            if (!u || u->Command != L_UNIT_COMMAND_STAYING || u->CommandU16(L_UNIT::STAYING_HOUSE) != Index)
                return "seat " + std::to_string(g) + " holds unit " + std::to_string(guest) +
                       ", no guest here";
        }
        if (taken != TypeU8(INN_GUEST_COUNT))
            return "counts " + std::to_string(TypeU8(INN_GUEST_COUNT)) + " guests on " +
                   std::to_string(taken) + " seats";
    } else if (Type == TOWER) {
        const u16 target = TypeU16(TOWER_TARGET);
        if (target != NONE && !Unit(target))
            return "aims at unit " + std::to_string(target) + ", which is gone";
    }
    return "";
}
