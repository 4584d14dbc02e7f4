// The army's supply phases: weapons, training, food, joining groups and line formation.
#include <vector>

#include "framework/QorvanApp.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_STATISTIC.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"
#include "world/ai/C_CENTRAL.h"
#include "world/ai/C_MILITARY.h"

// Indexed by ware minus FIRST_WEAPON; the 255 of ware 26 makes OrderWeapons return 0 for it.
const u8 C_MILITARY_WEAPON_WORKSHOP[11] = {20, 10, 20, 10, 19, 2, 19, 2, 19, 2, 255};

// The row is picked by TrainingRotation, and CheckBarracksForUnitTraining stops a row at its first
// 255, so only the first row offers three types.
const u8 C_MILITARY_TRAINING_ORDER[4][3] = {{16, 15, 14}, {20, 19, 255}, {18, 17, 255}, {22, 21, 255}};

namespace {

// The weapon wishes of the first round: soldier type and amount, in this order.
const u16 WEAPON_WISHES[8][2] = {{17, 300}, {18, 300}, {15, 200}, {16, 400},
                                 {19, 200}, {20, 400}, {21, 200}, {22, 800}};

constexpr u8 BARRACKS = 21;

// value + add, stopping at 0xFFFF.
u16 AddSaturating(u16 value, u32 add) {
    // The sum is formed in 32 bits before the clamp: 65500 plus 100 gives 65600, stored as 65535.
    const u32 sum = value + add;
    return static_cast<u16>(sum >= 0xFFFF ? 0xFFFF : sum);
}

bool IsWeapon(u8 ware) { return ware >= C_MILITARY::FIRST_WEAPON && ware <= C_MILITARY::LAST_WEAPON; }

// The player's houses of the type in mode 2 or above (finished), in index order.
std::vector<u16> WorkingHouses(u8 player, u8 type) {
    std::vector<u16> houses;
    if (!lpHOUSEPOOL || lpHOUSEPOOL->Pool.Used == 0)
        return houses;
    // HighestUsed is inclusive, and freed slots below it are skipped by the index check.
    for (u32 h = 0; h <= lpHOUSEPOOL->Pool.HighestUsed; h++) {
        if (!lpHOUSEPOOL->Pool.IsValidIndex(h))
            continue;
        const L_HOUSE *house = lpHOUSEPOOL->GetPtr(h);
        if (house->Player == player && house->Type == type && house->Mode >= 2)
            houses.push_back(static_cast<u16>(h));
    }
    return houses;
}

// The player's count of finished houses of the type; 0 without statistics.
u32 FinishedHouses(u8 player, u8 type) {
    // A missing statistic or an out-of-range player or type counts as none owned, which makes the
    // callers stop early.
    if (!lpSTATISTIC || player >= lpSTATISTIC->PlayerCount || type >= 29)
        return 0;
    return lpSTATISTIC->GetPtr(player)->Houses[type];
}

} // namespace

// ---------------------------------------------------------------- weapons

u32 C_MILITARY::OrderWeapons(u8 ware, u32 amount) {
    if (!IsWeapon(ware))
        return 0;
    const u8 type = C_MILITARY_WEAPON_WORKSHOP[ware - FIRST_WEAPON];
    if (type == 255)
        return 0;
    const u32 owned = FinishedHouses(Player, type);
    if (owned == 0)
        return 0;
    u8 slot = 0; // a ware the workshop does not make orders its first output
    for (u8 s = 0; s < 4; s++)
        if (L_HOUSE_DESCRIPTION[type].OutputWare[s] == ware) {
            slot = s;
            break;
        }
    // The amount is spread over the owned houses: 25 over 2 gives 12 each, sent as one
    // order-up-ten command; 5 over 2 gives 2 single orders each; 1 over 3 gives 1 to each of the
    // three, since the amount is used whole when the houses outnumber it.
    const u32 per = owned <= amount ? amount / owned : amount;

    // The loop visits the houses found in the pool, whose number can differ from the statistic
    // count used for the share; commands already sent stay sent when a later one fails.
    for (u16 house : WorkingHouses(Player, type)) {
        if (per >= 10) {
            if (!AddCommand(L_COMMAND_WARE_ORDER_UP_TEN, house, slot))
                return 0;
            continue;
        }
        for (u32 k = 0; k < per; k++)
            if (!AddCommand(L_COMMAND_WARE_ORDER_UP, house, slot))
                return 0;
    }
    return 1;
}

void C_MILITARY::OrderWeaponForUnit(u8 unitType, u32 amount) {
    if (unitType < 14 || unitType > 23)
        return;
    // The necessity row is chosen by unitType minus 14, which the check above keeps within 0..9;
    // ware 26 is not added here.
    for (u8 ware : L_HOUSE_WEAPON_UNIT_NECESSITY[unitType - 14]) {
        if (!IsWeapon(ware) || ware == LAST_WEAPON)
            continue;
        WeaponsWanted[ware - FIRST_WEAPON] = AddSaturating(WeaponsWanted[ware - FIRST_WEAPON], amount);
    }
}

void C_MILITARY::InformAboutOrdering(u8 ware, u32 amount) {
    if (!IsWeapon(ware))
        return;
    WeaponsOrdered[ware - FIRST_WEAPON] = AddSaturating(WeaponsOrdered[ware - FIRST_WEAPON], amount);
}

void C_MILITARY::InformAboutHouseRemoving(u16 house) {
    if (!lpHOUSEPOOL || !lpHOUSEPOOL->Pool.IsValidIndex(house))
        return;
    const L_HOUSE &h = *lpHOUSEPOOL->GetPtr(house);
    // Only finished houses of the four types that appear in C_MILITARY_WEAPON_WORKSHOP are
    // handled.
    if (h.Player != Player || h.Mode < 2 || (h.Type != 2 && h.Type != 10 && h.Type != 19 && h.Type != 20))
        return;
    const L_HOUSE_DESCRIPTION_STRUCT &d = h.Definition();
    for (u32 slot = 0; slot < 4; slot++) {
        const u8 ware = d.OutputWare[slot];
        if (!IsWeapon(ware))
            continue;
        // What the workshop still owes per output slot is its pending orders plus its output
        // stock; the ordered count drops by it, clamped at 0.
        const u32 owed = h.TypeU8(L_HOUSE::WEAPON_ORDERS + slot) + h.ModeU8(L_HOUSE::OUTPUT_STOCK + slot);
        const u16 ordered = WeaponsOrdered[ware - FIRST_WEAPON];
        WeaponsOrdered[ware - FIRST_WEAPON] = static_cast<u16>(ordered > owed ? ordered - owed : 0);
    }
}

void C_MILITARY::WorkOnWeaponOrdering() {
    // The first round of phases only (and again once the counter has wrapped).
    if (PhaseCounter > 7)
        return;
    for (const u16 *wish : WEAPON_WISHES)
        OrderWeaponForUnit(static_cast<u8>(wish[0]), wish[1]);
}

void C_MILITARY::WorkOnWeaponOrders() {
    // Starting at a random ware spreads the orders: with r 4 the wares are tried at indices 4..10,
    // then 0..3. The first failed order ends the step, leaving the rest for a later one.
    const u32 r = QorvanApp::RandomValue(11);
    for (u32 k = 0; k < 11; k++) {
        const u32 w = (k + r) % 11;
        if (WeaponsOrdered[w] >= WeaponsWanted[w])
            continue;
        if (!OrderWeapons(static_cast<u8>(FIRST_WEAPON + w), WeaponsWanted[w] - WeaponsOrdered[w]))
            return;
    }
}

// ---------------------------------------------------------------- training

void C_MILITARY::CheckBarracksForUnitTraining() {
    const u32 owned = FinishedHouses(Player, BARRACKS);
    if (owned == 0)
        return;
    // Recruits is counted afresh each call but keeps its old value when no barracks is owned,
    // since the early return comes first.
    Recruits = 0;
    u32 seen = 0;
    for (u16 index : WorkingHouses(Player, BARRACKS)) {
        // No more barracks are handled than the statistic counts as owned.
        if (seen++ >= owned)
            break;
        const L_HOUSE &barracks = *lpHOUSEPOOL->GetPtr(index);
        Recruits = AddSaturating(Recruits, barracks.TypeU16(L_HOUSE::RECRUITS));
        TrainingRotation = static_cast<u16>((TrainingRotation + 1) % 4);
        // The first type the barracks can train now, else the last of the step: the command
        // executor refuses that one, and the rotation has moved on for next time.
        const u8 *types = C_MILITARY_TRAINING_ORDER[TrainingRotation];
        u8 type = 255;
        for (u32 k = 0; k < 3 && types[k] != 255; k++) {
            type = types[k];
            if (barracks.CanTrainUnit(type))
                break;
        }
        // A refused command steps the rotation back, so the same row is tried first at the next
        // call: rotation 0 moves to 1, then back to 0.
        if (!AddCommand(L_COMMAND_TRAIN_UNIT, index, type))
            TrainingRotation = static_cast<u16>(TrainingRotation == 0 ? 3 : TrainingRotation - 1);
    }
}

// ---------------------------------------------------------------- food, joining, lines

void C_MILITARY::SearchHungryUnits() {
    for (u16 index : OwnGroups()) {
        const L_UNIT_GROUP &g = *lpUNITGROUPPOOL->GetPtr(index);
        if (g.Command == L_UNIT_GROUP_BATTLE)
            continue;
        // At most 80 members are read, and the break sends at most one food command per group each
        // step.
        for (u32 m = 0; m < g.Count && m < 80; m++) {
            const u16 member = g.Members[m];
            if (!lpUNITPOOL || !lpUNITPOOL->Pool.IsValidIndex(member))
                continue;
            const L_UNIT &u = *lpUNITPOOL->GetPtr(member);
            if (u.Command < L_UNIT_COMMAND_BERSERK && u.Food < 40 &&
                u.TypeU32(L_UNIT::SOLDIER_FOOD_PENDING) == 0) {
                AddCommand(L_COMMAND_GROUP_FOOD, member);
                break;
            }
        }
    }
}

void C_MILITARY::WorkOnGroupBinding() {
    if (!Central || Player >= 8 || !lpUNITGROUPPOOL || lpUNITGROUPPOOL->GroupCount[Player] < 2)
        return;
    const std::vector<u16> groups = OwnGroups();
    // Per class the first small group that is not fighting.
    u16 single[4] = {NONE, NONE, NONE, NONE};
    for (u16 index : groups) {
        const L_UNIT_GROUP &g = *lpUNITGROUPPOOL->GetPtr(index);
        if (g.Command != L_UNIT_GROUP_BATTLE && g.Count < 2 && single[g.SoldierClass] == NONE)
            single[g.SoldierClass] = index;
    }
    u32 left = 0;
    for (u16 s : single)
        left += s != NONE;
    for (u16 index : groups) {
        if (left == 0)
            return;
        const L_UNIT_GROUP &g = *lpUNITGROUPPOOL->GetPtr(index);
        const u8 c = g.SoldierClass;
        // Each small group joins the first other group of its class that is still below the
        // character's troop size; it is then taken off single, and left ends the scan once every
        // class found has been served.
        if (single[c] == NONE || single[c] == index || g.Count >= Character().TroupSize[c])
            continue;
        AddCommand(L_COMMAND_GROUP_BIND, single[c], index);
        single[c] = NONE;
        left--;
    }
}

void C_MILITARY::WorkOnGroupActions() {
    for (u16 index : OwnGroups()) {
        const L_UNIT_GROUP &g = *lpUNITGROUPPOOL->GetPtr(index);
        if (g.Command == L_UNIT_GROUP_BATTLE || g.Command == L_UNIT_GROUP_ATTACKING_HOUSE)
            continue;
        const u8 perRow = Character().TroupUnitsPerRow[g.SoldierClass];
        // A group with fewer units per line than the character wants gets one line command per
        // step once it has enough members: 5 per row, 4 per line and 7 members sends it.
        if (g.UnitsPerLine < perRow && g.Count >= perRow)
            AddCommand(L_COMMAND_GROUP_ADD_LINE, index);
    }
}
