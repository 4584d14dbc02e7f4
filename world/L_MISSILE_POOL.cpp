/*
 * Keeps the missiles in flight in a fixed-size record pool, and builds the arc table that gives
 * them their lift. AddMissile turns two tiles into pixel start and offset, step count and
 * direction, then takes the first step at once. WorkOnAllMissiles strikes and frees each missile
 * that has flown all its steps, and moves the rest one step through L_MISSILE::WorkOnMissile.
 * Impact hits a house or a unit on the target tile and updates the tallies. Save and Load move the
 * pool image in little-endian order; Load accepts an image only when every record passes
 * ValidMissile.
 */
#include "world/L_MISSILE_POOL.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "framework/QorvanApp.h"
#include "world/EndianConvert.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_TALLY.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_POOL.h"

// Set by whoever owns the pool; Impact and the mission code reach the other pools through globals
// like this one.
L_MISSILE_POOL *lpMISSILEPOOL = nullptr;
// Filled by BuildArcTable and read by WorkOnMissile at index (step * 511) / steps, so the index
// runs from about 0 to 511 over the flight.
s32 L_MISSILE_SQUAREROOTS[512];

namespace {

constexpr u16 NONE = L_MISSILE_POOL::NONE;
constexpr u8 HOUSE_SHOT = 13; // the kind of a defending house's shot
constexpr u16 SOUND_INCOMING = 58;

// A missile record's fields within what the flight and the strike may follow.
bool ValidMissile(const L_MISSILE &m) {
    // A free record is accepted as it stands, so RemoveMissile's zeroed record with kind 0xFF
    // passes.
    if (m.Kind == 0xFF)
        return true; // free: nothing of it is read
    // Steps > 0 keeps the division in WorkOnMissile defined, and Step <= Steps keeps its table
    // index within 0..511.
    return m.Kind < L_UNIT_TYPES && m.Player < 8 && m.Steps > 0 && m.Step <= m.Steps && m.Direction < 8 &&
           m.Phase < 5;
}

} // namespace

// The table is symmetric, so lift rises to the middle of the flight and falls again. For example,
// entry 0 = trunc(1 * 102.4) = 102, entry 255 = trunc(16 * 102.4) = 1638, and the mirror gives
// entry 256 = 1638 and entry 511 = 102.
void L_MISSILE_POOL::BuildArcTable() {
    for (s32 i = 0; i < 256; i++) {
        L_MISSILE_SQUAREROOTS[i] =
            static_cast<s32>(std::trunc(std::sqrt(static_cast<double>(i + 1)) * 102.4));
        L_MISSILE_SQUAREROOTS[511 - i] = L_MISSILE_SQUAREROOTS[i];
    }
}

// The table is built before the pool so that a missile added straight after construction already
// has its arc.
u32 L_MISSILE_POOL::Construct(u32 capacity) {
    BuildArcTable();
    return Pool.Construct(capacity, sizeof(L_MISSILE), L_MISSILE_InUse, L_MISSILE_ClearUse);
}

// Pixel positions are 40 per tile with +20 for the tile centre. For example, (2,3) to (8,3) on
// flat ground gives startX 100 and deltaX 240. Ground is trunc(240 * 0.7071) = 169, steps is 169 /
// 26 = 6, and the direction is 90 -> (90 + 22) / 45 = 2.
u16 L_MISSILE_POOL::AddMissile(u8 fromX, u8 fromY, u8 toX, u8 toY, u8 kind, u8 player) {
    // The tiles are checked before a slot is taken: a refused missile leaves no record.
    if (!lpMAP || !lpMAP->CheckValidLongPosition(fromX, fromY) || !lpMAP->CheckValidPosition(toX, toY) ||
        kind >= L_UNIT_TYPES)
        return NONE;
    const L_MAPPOS *from = lpMAP->GetMapPos(fromX, fromY);
    const L_MAPPOS *to = lpMAP->GetMapPos(toX, toY);
    const s32 startX = 40 * fromX + 20;
    s32 startY = 40 * fromY - from->Height + static_cast<s8>(from->YCenter);
    if (kind == HOUSE_SHOT)
        startY -= 50; // from the top of the tower
    const s32 deltaX = (40 * toX + 20) - startX;
    const s32 deltaY = (40 * toY - to->Height + static_cast<s8>(to->YCenter)) - startY;
    // The pixel distance is the sum of |dx| and |dy| times 1/sqrt(2), truncated.
    const u16 ground = static_cast<u16>(static_cast<u32>(
        std::trunc(static_cast<double>(std::abs(deltaX) + std::abs(deltaY)) * 0.707106781186595)));
    // Under 26 the flight has no step, for example a target on the start tile at the same height;
    // such a missile is refused before any slot is taken.
    const u16 steps = static_cast<u16>(ground / 26);
    if (steps == 0)
        return NONE;

    const u32 index = Pool.AddElement();
    if (index == L_POOL::NONE)
        return NONE;
    L_MISSILE *m = GetPtr(index);
    // Every field not set below starts at zero, Phase included.
    memset(m, 0, sizeof(*m));
    m->Player = player;
    m->Kind = kind;
    m->TargetX = toX;
    m->TargetY = toY;
    m->StartX = startX;
    m->StartY = startY;
    m->DeltaX = deltaX;
    m->DeltaY = deltaY;
    m->Step = 0;
    m->Steps = steps;
    // Screen y grows southward: due north is -90 degrees of atan2, turned to 0.
    s32 angle;
    if (deltaY == 0) {
        angle = deltaX >= 0 ? 90 : 270;
    } else {
        // Radians times 1000 / pi * 0.18 is radians times 180 / pi, i.e. degrees. Straight up
        // gives atan2(-40, 0) = -90 degrees, which becomes 0 and therefore direction 0.
        const double a = std::atan2(static_cast<double>(deltaY), static_cast<double>(deltaX)) * 1000.0 /
                         3.1415926535 * 0.18;
        angle = static_cast<s32>(std::trunc(a)) + 90;
    }
    // This folds negative angles into 0..359. For example, dx = dy = -1 gives -135 + 90 = -45,
    // which becomes 315, and (315 + 22) / 45 = 7.
    angle = ((angle % 360) + 360) % 360;
    // Adding 22 centres each of the eight 45-degree sectors on its compass point, so 0..22 and
    // 338..359 both give direction 0.
    m->Direction = static_cast<u8>(((angle + 22) % 360) / 45);
    // The first step is taken at once, so a new missile returns with Step 1. A one-step missile
    // has therefore arrived already and strikes on the next WorkOnAllMissiles.
    m->WorkOnMissile();
    return static_cast<u16>(index);
}

// The record is left zeroed with kind 0xFF, the free state that ValidMissile and L_MISSILE_InUse
// expect. The caller's index is set to NONE even when it named no missile.
void L_MISSILE_POOL::RemoveMissile(u16 &index) {
    if (Pool.IsValidIndex(index)) {
        Pool.RemoveElement(index);
        L_MISSILE *m = GetPtr(index);
        memset(m, 0, sizeof(*m));
        m->Kind = 0xFF;
    }
    index = NONE;
}

void L_MISSILE_POOL::Impact(const L_MISSILE &m) {
    if (!lpMAP || !lpMAP->CheckValidPosition(m.TargetX, m.TargetY))
        return;
    const L_MAPPOS *tile = lpMAP->GetMapPos(m.TargetX, m.TargetY);
    // A building tile is struck as a house when the search finds one. Without a valid house, the
    // strike falls through to whatever unit stands on the tile.
    if (tile->IsBuilding()) {
        const u16 house = lpMAP->SearchForNextBuilding(m.TargetX, m.TargetY);
        if (lpHOUSEPOOL && lpHOUSEPOOL->Pool.IsValidIndex(house)) {
            L_HOUSE *h = lpHOUSEPOOL->GetPtr(house);
            L_TALLY_Count(h->Player, L_TALLY_HOUSE_HITS);
            // A false return means the house has lost its last hit point. The player is tallied
            // the loss, the shooter is tallied the destruction, and the house is destroyed.
            if (!h->DecrementHitPoints(1)) {
                L_TALLY_Count(h->Player, L_TALLY_HOUSES_LOST);
                L_TALLY_Count(m.Player, L_TALLY_HOUSES_DESTROYED);
                lpHOUSEPOOL->DestroyHouse(house);
            }
            // A hit house ends the strike even when it survives, so a unit on the same tile is
            // untouched.
            return;
        }
    }
    const u16 index = tile->Unit;
    if (!lpUNITPOOL || !lpUNITPOOL->Pool.IsValidIndex(index))
        return;
    L_UNIT *target = lpUNITPOOL->GetPtr(index);
    if (target->Type >= L_UNIT_TYPE_FIRST_ANIMAL)
        return; // animals are never hit
    // A tower's shot kills outright, with no chance roll and no hit points counted down.
    bool kill = m.Kind == HOUSE_SHOT;
    if (!kill) {
        const u16 defence = L_UNIT_DESCRIPTION[target->Type].Defence;
        // Chance is attack divided by defence in whole numbers, with a defence of 0 taken as 1.
        // For example, attack 30 against defence 2 gives 15, and the shot hits when
        // RandomValue(60) comes out below 15.
        const u32 chance = L_UNIT_DESCRIPTION[m.Kind].Attack / (defence ? defence : 1u);
        if (QorvanApp::RandomValue(60) >= chance)
            return;
        // A hit costs one hit point; only a target down to its last point dies.
        if (target->HitPoints >= 2) {
            target->HitPoints--;
            return;
        }
        kill = true;
    }
    // A unit already dying is neither tallied again nor told to die again.
    if (target->Command == L_UNIT_COMMAND_DYING)
        return;
    L_TALLY_Count(target->Player, L_TALLY_UNITS_LOST);
    L_TALLY_Count(m.Player, L_TALLY_UNITS_KILLED);
    target->StartDying();
}

void L_MISSILE_POOL::WorkOnAllMissiles() {
    if (Pool.Used == 0)
        return;
    // Missiles shot during the work (a tower's) wait for the next tick.
    const u32 last = Pool.HighestUsed;
    for (u32 i = 0; i <= last && i < Pool.Capacity; i++) {
        if (!Pool.IsValidIndex(i))
            continue;
        L_MISSILE *m = GetPtr(i);
        // A missile that reached its last step on the previous tick strikes now and frees its
        // slot.
        if (m->Step >= m->Steps) {
            Impact(*m);
            u16 index = static_cast<u16>(i);
            RemoveMissile(index);
            continue;
        }
        // The incoming sound plays once, when five steps remain before this step is flown.
        if (m->Steps - m->Step == 5)
            GLOBAL_GAME_DATA.PlayPositionSample(SOUND_INCOMING, m->TargetX, m->TargetY);
        m->WorkOnMissile();
    }
}

u32 L_MISSILE_POOL::Save(void *file) {
    if (!file)
        return 0;
    // The records are turned to file order in place, written, and turned back by the second
    // conversion, so the host records are restored whatever the write returned.
    EndianConvert_Array(EndianConvert_L_MISSILE, Pool.Records, Pool.Capacity);
    const u32 ok = Pool.WriteToFile(file);
    EndianConvert_Array(EndianConvert_L_MISSILE, Pool.Records, Pool.Capacity);
    return ok;
}

u32 L_MISSILE_POOL::Load(void *file) {
    L_POOL loaded;
    // The image is read into a temporary pool, so a refused image leaves the live pool as it was.
    if (!Pool.ReadPoolImage(file, loaded))
        return 0;
    EndianConvert_Array(EndianConvert_L_MISSILE, loaded.Records, loaded.Capacity);
    // Free records are checked too; ValidMissile lets them through only by their kind.
    for (u32 i = 0; i < loaded.Capacity; i++)
        if (!ValidMissile(*reinterpret_cast<const L_MISSILE *>(loaded.GetElementPtr(i))))
            return 0;
    // The loaded records replace the live pool only after every record has passed.
    Pool.Swap(loaded);
    BuildArcTable();
    return 1;
}

bool L_MISSILE_POOL::CheckIntegrity(std::string *why) const {
    // The pool's own bookkeeping is checked first, then each record in all slots, free ones
    // included.
    if (!Pool.CheckIntegrity()) {
        if (why)
            *why = "missile pool: bookkeeping";
        return false;
    }
    for (u32 i = 0; i < Pool.Capacity; i++)
        if (!ValidMissile(*GetPtr(i))) {
            if (why)
                *why = "missile pool: missile " + std::to_string(i) + " out of its ranges";
            return false;
        }
    return true;
}
