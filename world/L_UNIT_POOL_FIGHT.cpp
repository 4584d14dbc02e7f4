// The unit pool's fighting: units, houses and the berserk run.
#include "framework/QorvanApp.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MISSILE_POOL.h"
#include "world/L_TALLY.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_GROUP.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WORLD_HOOKS.h"

// Sound ids for the melee draw frame, picked at random by index: RandomValue(51) for units
// fighting units, RandomValue(40) at houses.
const u16 TEMP_RANDOM_VALUES[51] = {33, 33, 33, 33, 33, 38, 38, 38, 38, 38, 42, 42, 42, 42, 39, 39, 39,
                                    40, 40, 40, 40, 56, 56, 41, 41, 50, 50, 50, 51, 51, 51, 53, 53, 52,
                                    52, 37, 37, 37, 46, 46, 34, 35, 36, 43, 44, 45, 47, 48, 49, 54, 55};

namespace {

constexpr u16 NONE = L_UNIT_POOL::NONE;
constexpr u8 ARCHER = 17, CROSSBOWMAN = 18;
constexpr u32 DRAW_FRAME = 4; // the melee blow is drawn back: its sound

bool Shoots(u8 type) { return type == ARCHER || type == CROSSBOWMAN; }

bool IsSoldierType(u8 type) { return type >= L_UNIT_TYPE_FIRST_SOLDIER && type < L_UNIT_TYPE_FIRST_ANIMAL; }

// Frames of the type's fighting action: the length of one cycle of blows or shots.
u32 CycleLength(u8 type) {
    // A type past the description table gives a cycle of 0. Both work methods then reset the unit
    // before any `% cycle` could divide by zero.
    return type < L_UNIT_TYPES
               ? L_UNIT_DESCRIPTION[type].Animation[L_UNIT_DESCRIPTION_STRUCT::ACTION_WORK][0].FrameCount
               : 0;
}

void Sound(u16 sound, const L_UNIT *at) { GLOBAL_GAME_DATA.PlayPositionSample(sound, at->X, at->Y); }

// The shot of a ranged soldier: a missile to (tx, ty) when it faces that way. 1 the missile
// flies; 0 none could be made; 2 the soldier turns first and shoots on the hit frame again.
u32 Shoot(L_UNIT *unit, u8 tx, u8 ty) {
    if (!lpMISSILEPOOL)
        return 0;
    // The missile is made first so its computed Direction can be compared with the way the soldier
    // faces.
    u16 missile = lpMISSILEPOOL->AddMissile(unit->X, unit->Y, tx, ty, unit->Type, unit->Player);
    if (missile == NONE)
        return 0;
    const u8 direction = lpMISSILEPOOL->GetPtr(missile)->Direction;
    if (direction == unit->Direction) {
        Sound(unit->Type == ARCHER ? 61 : 59, unit);
        return 1;
    }
    // The caller has already advanced AnimCounter past the hit frame. Stepping it back makes the
    // next tick land on the hit frame again, after the turn. The trial missile is removed, so only
    // one flies per shot.
    unit->AnimCounter--;
    unit->TurnToDir(direction);
    lpMISSILEPOOL->RemoveMissile(missile);
    return 2;
}

} // namespace

// Returns the attack-to-defence ratio; WorkOnAttackingUnit compares it with RandomValue(100) for
// each blow. Example: Attack 20, defence 4, r 1 gives 20 * 4 / 4 = 20.
u32 L_UNIT_POOL::MeleeHitChance(const L_UNIT *attacker, const L_UNIT *target) {
    const L_UNIT_DESCRIPTION_STRUCT &a = L_UNIT_DESCRIPTION[attacker->Type];
    u32 attack = a.Attack;
    // Targets whose GetSoldierType is 3 add the attacker's AttackBonus.
    if (target->GetSoldierType() == 3)
        attack += a.AttackBonus;
    // r is the target's facing relative to the attacker's, 0..7. Facings 4..7 leave the attack
    // unchanged; r 3 doubles it.
    const u32 r = (target->Direction - attacker->Direction + 8u) % 8u;
    if (r < 4)
        attack *= 5 - r; // from behind: five-fold straight at the back
    const u16 defence = L_UNIT_DESCRIPTION[target->Type].Defence;
    // A defence of 0 is taken as 1, so the division cannot fail.
    return attack / (defence ? defence : 1u);
}

// Called each tick. A pause counts down first; only then does the action frame advance.
void L_UNIT_POOL::WorkOnAttackingUnit(u16 index, L_UNIT *unit) {
    const u32 cycle = CycleLength(unit->Type);
    if (cycle == 0) {
        unit->ResetToNothing();
        return;
    }
    const u16 pause = unit->CommandU16(L_UNIT_GROUP_UNIT_PAUSE);
    if (pause != 0) {
        unit->SetCommandU16(L_UNIT_GROUP_UNIT_PAUSE, static_cast<u16>(pause - 1));
        // While pausing, when the count reaches 2, a unit whose leader word is 1 plays object 12
        // once in three draws.
        if (pause - 1 == 2 && unit->TypeU16(L_UNIT_GROUP_UNIT_LEADER) == 1 && QorvanApp::RandomValue(3) == 0)
            L_HOOK_Play2DObjectFromDisk(unit->Type, 12, unit->X, unit->Y);
        return;
    }
    // f is taken before the increment, so it is the frame of this tick.
    const u32 f = unit->AnimCounter % cycle;
    unit->AnimCounter++;
    const u16 t = unit->CommandU16(L_UNIT_GROUP_UNIT_TARGET);
    L_UNIT *target = Pool.IsValidIndex(t) ? GetPtr(t) : nullptr;
    const u16 group = unit->TypeU16(L_UNIT_GROUP_UNIT_GROUP);
    const u8 hitFrame = L_UNIT_DESCRIPTION[unit->Type].HitFrame;

    if (Shoots(unit->Type)) {
        if (f == hitFrame) {
            u32 shot = 0;
            if (target && target->CanAttackUnit(unit->Player)) {
                // Shots are only made from range 3 to 11 inclusive. Nearer, farther or an invalid
                // target ends the attack.
                const u32 d = L_UNIT_GROUP_RangeDistance(target->X - unit->X, target->Y - unit->Y);
                if (d >= 3 && d <= 11)
                    shot = Shoot(unit, target->X, target->Y);
            }
            if (shot == 0) {
                unit->ResetToNothing();
                return;
            }
            if (shot == 2)
                return;
            // The target's player is told of the attack, with 0 for a soldier target and 2 for any
            // other unit.
            GLOBAL_GAME_DATA.AddIrration(target->Player, group, unit->X, unit->Y,
                                         IsSoldierType(target->Type) ? 0 : 2);
        }
        // The shot sound plays on frame 14 for archers and 19 for crossbowmen.
        if (f == (unit->Type == ARCHER ? 14u : 19u))
            Sound(unit->Type == ARCHER ? 57 : 60, unit);
        // After the last frame the cycle restarts, following a pause of RandomValue(10) + 5 ticks.
        if (f == cycle - 1) {
            unit->AnimCounter = 0;
            unit->SetCommandU16(L_UNIT_GROUP_UNIT_PAUSE, static_cast<u16>(QorvanApp::RandomValue(10) + 5));
        }
        return;
    }

    // On the draw frame only the sound plays, and the tick ends.
    if (f == DRAW_FRAME) {
        Sound(TEMP_RANDOM_VALUES[QorvanApp::RandomValue(51)], unit);
        return;
    }
    if (f == hitFrame) {
        if (!target || !target->CanAttackUnit(unit->Player)) {
            unit->ResetToNothing();
            return;
        }
        // The blow lands on the tile the unit faces. A building there ends the attack.
        u8 fx = unit->X, fy = unit->Y;
        L_UNIT_GROUP_StepTile(unit->X, unit->Y, unit->Direction, fx, fy);
        if (lpMAP->GetMapPos(fx, fy)->IsBuilding()) {
            unit->ResetToNothing();
            return;
        }
        GLOBAL_GAME_DATA.AddIrration(target->Player, group, unit->X, unit->Y,
                                     IsSoldierType(target->Type) ? 0 : 2);
        if (QorvanApp::RandomValue(100) < MeleeHitChance(unit, target)) {
            // A hit takes one point. At 1 or fewer the target starts dying. The dying check keeps
            // a second attacker from counting the same death again.
            if (target->HitPoints >= 2) {
                target->HitPoints--;
            } else if (target->Command != L_UNIT_COMMAND_DYING) {
                L_TALLY_Count(target->Player, L_TALLY_UNITS_LOST);
                L_TALLY_Count(unit->Player, L_TALLY_UNITS_KILLED);
                target->StartDying();
            }
        }
        // A target no longer on the faced tile ends the attack, so the next blow is not struck at
        // empty ground.
        if (target->X != fx || target->Y != fy) {
            unit->ResetToNothing();
            return;
        }
    }
    // Melee units pause only RandomValue(4) ticks between cycles.
    if (f == cycle - 1) {
        unit->AnimCounter = 0;
        unit->SetCommandU16(L_UNIT_GROUP_UNIT_PAUSE, static_cast<u16>(QorvanApp::RandomValue(4)));
    }
    (void)index;
}

void L_UNIT_POOL::WorkOnHouseAttackingUnit(u16 index, L_UNIT *unit) {
    (void)index;
    const u32 cycle = CycleLength(unit->Type);
    const u16 h = unit->CommandU16(L_UNIT_GROUP_UNIT_TARGET);
    // A missing house pool, an invalid house index or a zero cycle resets the unit.
    if (cycle == 0 || !lpHOUSEPOOL || !lpHOUSEPOOL->Pool.IsValidIndex(h)) {
        unit->ResetToNothing();
        return;
    }
    L_HOUSE *house = lpHOUSEPOOL->GetPtr(h);
    const u16 group = unit->TypeU16(L_UNIT_GROUP_UNIT_GROUP);
    const u8 hitFrame = L_UNIT_DESCRIPTION[unit->Type].HitFrame;

    if (Shoots(unit->Type)) {
        // Only shooters pause here; melee units strike every cycle without a pause.
        const u16 pause = unit->CommandU16(L_UNIT_GROUP_UNIT_PAUSE);
        if (pause != 0) {
            unit->SetCommandU16(L_UNIT_GROUP_UNIT_PAUSE, static_cast<u16>(pause - 1));
            return;
        }
        const u32 f = unit->AnimCounter % cycle;
        unit->AnimCounter++;
        if (f != hitFrame)
            return;
        // The aim starts at the house's position and may be moved by its description. Anything
        // outside 0..255 gives no shot, and the unit resets.
        s32 tx = house->X, ty = house->Y;
        if (house->Type < L_HOUSE_TYPES)
            L_HOUSE_DESCRIPTION[house->Type].GetArcherRandomAttackPosition(tx, ty);
        u32 shot = 0;
        if (tx >= 0 && ty >= 0 && tx < 256 && ty < 256)
            shot = Shoot(unit, static_cast<u8>(tx), static_cast<u8>(ty));
        // A result of 2 does nothing now; the turn was made and the hit frame repeats next tick.
        if (shot == 0)
            unit->ResetToNothing();
        else if (shot == 1)
            GLOBAL_GAME_DATA.AddIrration(house->Player, group, unit->X, unit->Y, 1);
        return;
    }

    const u32 f = unit->AnimCounter % cycle;
    unit->AnimCounter++;
    if (f == DRAW_FRAME)
        Sound(TEMP_RANDOM_VALUES[QorvanApp::RandomValue(40)], unit);
    if (f != hitFrame)
        return;
    // Each melee hit is tallied. A zero result from DecrementHitPoints is taken as the house being
    // gone: the kill is tallied and the house destroyed.
    L_TALLY_Count(house->Player, L_TALLY_HOUSE_HITS);
    if (house->DecrementHitPoints(2)) {
        GLOBAL_GAME_DATA.AddIrration(house->Player, group, unit->X, unit->Y, 1);
        return;
    }
    L_TALLY_Count(unit->Player, L_TALLY_HOUSES_DESTROYED);
    L_TALLY_Count(house->Player, L_TALLY_HOUSES_LOST);
    lpHOUSEPOOL->DestroyHouse(h);
}

void L_UNIT_POOL::WorkOnBerserkingUnit(u16 index, L_UNIT *unit) {
    // Steps left in the berserk run. An enemy found on any step turns the run into an attack.
    const u16 steps = unit->CommandU16(L_UNIT_GROUP_UNIT_STEPS);
    if (steps != 0) {
        const u16 enemy = unit->CheckForEnemyUnits();
        if (enemy != NONE) {
            unit->AttackEnemy(enemy);
            return;
        }
        u8 nx, ny;
        // The next tile must exist, the step must be allowed, the tile's flag bit 1 must be set,
        // and no unit may stand there.
        if (L_UNIT_GROUP_StepTile(unit->X, unit->Y, unit->Direction, nx, ny) &&
            L_UNIT_GROUP_StepAllowed(unit->X, unit->Y, unit->Direction)) {
            const L_MAPPOS *ahead = lpMAP->GetMapPos(nx, ny);
            if ((ahead->Flags & 1) && ahead->Unit == NONE) {
                // The last step is walked, the others run with the berserk speed.
                unit->SetCommandU32(L_UNIT_GROUP_UNIT_BERSERK_FLAG, steps == 1 ? 0 : 1);
                unit->Action = steps == 1 ? 0 : 2;
                unit->WalkingAction = 255;
                MoveUnitToDir(index, unit->Direction);
                unit->WorkOnMoving();
                // Example: 3 steps run, run, then walk; the next tick finds 0 and resets.
                unit->SetCommandU16(L_UNIT_GROUP_UNIT_STEPS, static_cast<u16>(steps - 1));
                return;
            }
        }
    }
    // A blocked way or a finished run returns the unit to doing nothing.
    unit->ResetToNothing();
}
