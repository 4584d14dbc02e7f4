/*
 * Creates, ranks and ends the orders of the order pool, and keeps the houses' ordered-ware and
 * ordered-goods counts in step with them. An order starts in a Create function, either in state 1
 * with a source or in state 4 waiting for one. SortWareOrders, SortJobOrders,
 * FindOrderToTransportFrom and CheckForPositionOrders pick orders to serve; all but
 * FindOrderToTransportFrom also raise the ages of the orders they rank. An order ends through
 * FinishOrder or through the repairs HouseRemoved, WorkerLost and UnitLost, which tell the unit
 * pool about orders a unit has already taken up. Save and Load move the records through the pool
 * image in file byte order.
 */
#include "world/L_ORDER_POOL.h"

#include <cstring>
#include <vector>

#include "framework/QorvanApp.h"
#include "world/EndianConvert.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_POOL.h"

L_ORDER_POOL *lpORDERPOOL = nullptr;

u32 L_ORDER_InUse(const void *record) { return static_cast<const L_ORDER *>(record)->Kind != 0xFF; }

void L_ORDER_ClearUse(void *record) { static_cast<L_ORDER *>(record)->Kind = 0xFF; }

namespace {

// 0xFFFF can never be below a pool's capacity, because MAX_CAPACITY is 0xFFFF. So House(NONE) and
// Unit(NONE) are null, and callers can pass a missing source straight in.
const u16 NONE = L_ORDER_POOL::NONE;

// The house an order names, null when the index is no house in use. Orders come from save
// games too, so every index is checked before a record is touched.
L_HOUSE *House(u16 index) {
    return lpHOUSEPOOL && lpHOUSEPOOL->Pool.IsValidIndex(index) ? lpHOUSEPOOL->GetPtr(index) : nullptr;
}

L_UNIT *Unit(u16 index) {
    return lpUNITPOOL && lpUNITPOOL->Pool.IsValidIndex(index) ? lpUNITPOOL->GetPtr(index) : nullptr;
}

// A food order matches a producer of any of these three wares; CheckForPositionOrders then puts
// the actual ware into the order.
bool IsFood(u8 ware) { return ware == 8 || ware == 10 || ware == 13; }

void TellUnitPool(u16 order, u8 player) {
    if (lpUNITPOOL)
        lpUNITPOOL->OrderRemoved(order, player);
}

// The fields of a record that must hold for anything to read it safely.
bool ValidOrder(const L_ORDER &o) {
    // Free records pass, so Load can check every slot of an image, free ones included.
    if (o.Kind == 0xFF)
        return true;
    // State 3 is never set by this code and is refused along with anything above 4. Players are
    // 0..7.
    if (o.Kind > L_ORDER_FOOD || o.State == 3 || o.State > 4 || o.Player >= 8)
        return false;
    // A job order's Ware is a unit type (0..34); every other kind holds a ware (0..26).
    return o.Kind == L_ORDER_JOB ? o.Ware < 35 : o.Ware < 27;
}

} // namespace

u32 L_ORDER_POOL::Construct(u32 capacity) {
    return Pool.Construct(capacity, sizeof(L_ORDER), L_ORDER_InUse, L_ORDER_ClearUse);
}

// Takes a record and marks it in use (a ware order until the caller says otherwise).
static L_ORDER *NewOrder(L_ORDER_POOL &pool, u16 &index) {
    // AddElement only picks the slot. The record stays free until Kind is set below, so nothing
    // may fail between here and the assignment of Kind.
    const u32 i = pool.Pool.AddElement();
    if (i == L_POOL::NONE) {
        index = NONE;
        return nullptr;
    }
    index = static_cast<u16>(i);
    L_ORDER *o = pool.GetPtr(i);
    // Starts from state 0 and age 0. Every caller sets its own state, and all but AddOrder set
    // their own age.
    memset(o, 0, sizeof(*o));
    o->Kind = L_ORDER_WARE;
    o->Source = NONE;
    return o;
}

u16 L_ORDER_POOL::AddOrder(u16 source, u16 destination) {
    const L_HOUSE *dest = House(destination);
    if (!dest) {
        // A destination that is no house in use gives no player to own the order; no record is
        // taken.
        QorvanApp::Abort();
        return NONE; // no player to give the order
    }
    u16 index;
    L_ORDER *o = NewOrder(*this, index);
    if (!o)
        return NONE;
    o->State = 1;
    o->Source = source;
    o->SetDestination(destination);
    // The order belongs to the destination's player, whatever the source is.
    o->Player = dest->Player;
    o->Age = 0;
    return index;
}

// An order to a house of the kind for the ware or unit type: index or 0xFFFF.
static u16 AddHouseOrder(L_ORDER_POOL &pool, u16 source, u16 destination, u8 kind, u8 ware) {
    const u16 index = pool.AddOrder(source, destination);
    if (index != NONE) {
        // AddOrder left the kind as a ware order; job orders get their kind here, after the record
        // exists.
        pool.GetPtr(index)->Kind = kind;
        pool.GetPtr(index)->Ware = ware;
    }
    return index;
}

u16 L_ORDER_POOL::CreateWareOrder(u16 source, u16 destination, u8 ware) {
    const u16 index = AddHouseOrder(*this, source, destination, L_ORDER_WARE, ware);
    if (index == NONE)
        return NONE;
    L_ORDER *o = GetPtr(index);
    // Non-null: AddOrder succeeded, so the destination was checked. The destination counts the
    // ware as on its way, and the source (if any) as promised.
    L_HOUSE *dest = House(destination);
    dest->IncOrderedWares(ware);
    if (L_HOUSE *src = House(source))
        src->IncOrderedGoods(ware);
    // Food for the inn outranks every ordinary delivery.
    if (dest->Type == 27)
        o->Age = 0xF000;
    return index;
}

u16 L_ORDER_POOL::CreateJobOrder(u16 house, u8 unitType) {
    const u16 index = AddHouseOrder(*this, NONE, house, L_ORDER_JOB, unitType);
    // Job orders start at 0xF000, ahead of any order starting at 0 or 20 until those have aged
    // that far.
    if (index != NONE)
        GetPtr(index)->Age = 0xF000;
    return index;
}

u16 L_ORDER_POOL::CreatePositionOrder(u8 x, u8 y, u8 player, u8 ware) {
    u16 index;
    L_ORDER *o = NewOrder(*this, index);
    if (!o)
        return NONE;
    // Nothing checks x, y or player here; CheckIntegrity reports an off-map tile later. State 4
    // means the order waits for CheckForPositionOrders to give it a source.
    o->State = 4;
    o->Destination[0] = x;
    o->Destination[1] = y;
    o->Player = player;
    o->Kind = L_ORDER_POSITION;
    o->Ware = ware;
    o->Age = 20;
    return index;
}

u16 L_ORDER_POOL::CreateFoodOrder(u16 unit) {
    const L_UNIT *u = Unit(unit);
    if (!u)
        return NONE;
    u16 index;
    L_ORDER *o = NewOrder(*this, index);
    if (!o)
        return NONE;
    o->State = 4;
    o->SetDestination(unit);
    o->Player = u->Player;
    o->Kind = L_ORDER_FOOD;
    // A placeholder food ware until a producer takes the order and writes its own ware.
    o->Ware = 10;
    o->Age = 0xF000;
    return index;
}

void L_ORDER_POOL::RemoveOrder(u16 &index) {
    // The houses' counts are left as they are; FinishOrder is the call that decrements a ware
    // order's destination.
    Pool.RemoveElement(index);
    index = NONE;
}

void L_ORDER_POOL::FinishOrder(u16 &index) {
    // An index that is not an order in use only resets the caller's variable.
    if (Pool.IsValidIndex(index)) {
        const L_ORDER *o = GetPtr(index);
        if (o->Kind == L_ORDER_WARE)
            if (L_HOUSE *dest = House(o->GetDestination()))
                dest->DecOrderedWares(o->Ware);
        Pool.RemoveElement(index);
    }
    index = NONE;
}

u32 L_ORDER_POOL::SortWareOrders(u32 n, u8 player, L_ORDER_SORT_ENTRY *list) {
    // Every entry starts empty, so a short pool leaves trailing 0xFFFF entries and the returned
    // count stops at the first of them.
    for (u32 k = 0; k < n; k++)
        list[k] = L_ORDER_SORT_ENTRY{NONE, 0, 0, 0};
    if (!Pool.Used)
        return 0;
    for (u32 i = 0; i <= Pool.HighestUsed; i++) {
        L_ORDER *o = GetPtr(i);
        if (o->Kind == 0xFF || o->Kind == L_ORDER_JOB || o->State != 1 || o->Player != player)
            continue;
        // Every open order of the player ages here, including those that do not make the list.
        o->Age = static_cast<u16>(o->Age + 1); // wraps at 65536
        u32 pos = 0;
        // The order goes after all entries of equal or higher age, so ties keep pool order.
        // Example, n = 3 with ages 9, 5, empty: a new order of age 5 takes position 2, and one of
        // age 7 takes position 1, pushing the 5 to position 2.
        while (pos < n && list[pos].Order != NONE && list[pos].Age >= o->Age)
            pos++;
        if (pos >= n)
            continue;
        // The shift drops the last entry when the list is full; that order stays open for the next
        // call.
        for (u32 k = n - 1; k > pos; k--)
            list[k] = list[k - 1];
        u8 x = 0, y = 0;
        // Orders without a source (position and food orders waiting in state 1 after a takeover
        // keep their source) get door 0, 0.
        if (const L_HOUSE *source = House(o->Source))
            source->GetAbsDoorPosition(x, y);
        list[pos] = L_ORDER_SORT_ENTRY{static_cast<u16>(i), o->Age, x, y};
    }
    u32 filled = 0;
    while (filled < n && list[filled].Order != NONE)
        filled++;
    return filled;
}

u32 L_ORDER_POOL::SortJobOrders(u8 player, const u16 available[35], u16 best[35]) {
    for (u32 t = 0; t < 35; t++)
        best[t] = NONE;
    if (!Pool.Used)
        return 1;
    for (u32 i = 0; i <= Pool.HighestUsed; i++) {
        L_ORDER *o = GetPtr(i);
        if (o->Kind != L_ORDER_JOB || o->State != 1 || o->Player != player || o->Ware >= 35 ||
            available[o->Ware] == NONE)
            continue;
        // The first open order for a type is held. A later one replaces it only with a strictly
        // higher age; otherwise the later one ages by one, so it gains on the held order at each
        // call.
        u16 &held = best[o->Ware];
        if (held == NONE || GetPtr(held)->Age < o->Age)
            held = static_cast<u16>(i);
        else
            o->Age = static_cast<u16>(o->Age + 1);
    }
    return 1;
}

u16 L_ORDER_POOL::FindOrderToTransportFrom(u16 house) {
    u16 choice = NONE;
    u32 value = 0;
    if (!Pool.Used)
        return NONE;
    for (u32 i = 0; i <= Pool.HighestUsed; i++) {
        const L_ORDER *o = GetPtr(i);
        if ((o->Kind != L_ORDER_WARE && o->Kind != L_ORDER_POSITION) || o->Source != house)
            continue;
        u32 key;
        if (o->State == 1)
            key = static_cast<u32>(o->Age) + 1;
        else if (o->State == 2)
            key = 0; // a carrier is on its way already: taken only when nothing else waits
        else
            continue;
        // A later order wins ties, and value keeps the chosen order's age rather than its key. So
        // a state-2 order (key 0) is chosen only while nothing with key above value has been seen.
        if (value <= key) {
            choice = static_cast<u16>(i);
            value = o->Age;
        }
    }
    return choice;
}

u32 L_ORDER_POOL::CheckForPositionOrders(u16 house, u8 ware) {
    L_HOUSE *h = House(house);
    if (!h || !Pool.Used)
        return 0;
    const bool food = IsFood(ware);
    u16 best = NONE;
    s32 bestScore = 0;
    for (u32 i = 0; i <= Pool.HighestUsed; i++) {
        L_ORDER *o = GetPtr(i);
        // Position and food orders of the house's own player only.
        if ((o->Kind != L_ORDER_POSITION && o->Kind != L_ORDER_FOOD) || o->Player != h->Player)
            continue;
        if (o->Kind == L_ORDER_FOOD ? !food : o->Ware != ware)
            continue;
        // A producer takes over an order that a storehouse serves, never the other way.
        const L_HOUSE *source = House(o->Source);
        const bool eligible =
            o->State == 4 || (o->State == 1 && h->Type != 11 && source && source->Type == 11);
        if (!eligible)
            continue;
        s32 tx, ty;
        if (o->Kind == L_ORDER_POSITION) {
            tx = o->GetX();
            ty = o->GetY();
        } else {
            const L_UNIT *fed = Unit(o->GetDestination());
            if (!fed)
                continue;
            tx = fed->X;
            ty = fed->Y;
        }
        // Nearer and older orders score lower. Example: distance 30 and age 12 score 18, while
        // distance 10 and age 40 go below zero and are clamped to 0. The lowest score wins, and
        // the first order wins ties.
        s32 score = static_cast<s32>(L_MAP_Distance(h->X, h->Y, tx, ty)) - o->Age;
        if (score < 0)
            score = 0;
        // Each eligible candidate ages, winner or not.
        o->Age = static_cast<u16>(o->Age + 1);
        if (best == NONE || score < bestScore) {
            best = static_cast<u16>(i);
            bestScore = score;
        }
    }
    if (best == NONE)
        return 0;
    L_ORDER *o = GetPtr(best);
    // An order taken over from its old source releases that house's promised goods before the new
    // source is counted.
    if (o->State == 1)
        if (L_HOUSE *old = House(o->Source))
            old->DecOrderedGoods(o->Ware);
    if (o->Kind == L_ORDER_FOOD)
        o->Ware = ware;
    h->IncOrderedGoods(ware);
    // The order is now open with this house as its source, ready for a carrier.
    o->State = 1;
    o->Source = house;
    return 1;
}

void L_ORDER_POOL::HouseRemoved(u16 order, u16 house) {
    if (order == NONE || house == NONE) {
        QorvanApp::Abort();
        return;
    }
    // The order may already have been finished by another repair.
    if (!Pool.IsValidIndex(order))
        return;
    L_ORDER *o = GetPtr(order);
    switch (o->Kind) {
    case L_ORDER_JOB:
        if (o->GetDestination() != house)
            return;
        // A job order in state 0 has a unit on its way, and the unit pool must drop it.
        if (o->State == 0)
            TellUnitPool(order, o->Player);
        FinishOrder(order);
        return;
    case L_ORDER_WARE:
        if (o->Source != house && o->GetDestination() != house)
            return;
        // The destination's count is released by FinishOrder. Here the source's promised goods are
        // released too, unless the source is the removed house itself.
        if (o->GetDestination() == house && o->Source != house)
            if (L_HOUSE *source = House(o->Source))
                source->DecOrderedGoods(o->Ware);
        // States 0 and 2 mean a serf holds the order; the unit pool is told before the record is
        // freed.
        if (o->State == 0 || o->State == 2)
            TellUnitPool(order, o->Player);
        FinishOrder(order);
        return;
    default:
        if (o->Source != house)
            return;
        if (o->State == 0 || o->State == 2)
            TellUnitPool(order, o->Player);
        // Position and food orders outlive their source: the tile or soldier still needs the ware.
        o->Source = NONE;
        o->State = 4; // waits for another house to give the ware
        return;
    }
}

void L_ORDER_POOL::WorkerLost(u16 order) {
    if (!Pool.IsValidIndex(order))
        return;
    L_ORDER *o = GetPtr(order);
    switch (o->Kind) {
    case L_ORDER_WARE:
        // Ware orders in other states go back to open, so another carrier can take them.
        if (o->State == 0) { // the ware is lost with its carrier
            FinishOrder(order);
            return;
        }
        o->State = 1;
        break;
    case L_ORDER_JOB:
        break;
    default:
        // A position or food order lost in transit waits again for a source (4). One whose carrier
        // was only on its way stays with its source, open (1).
        o->State = o->State == 0 ? 4 : 1;
        break;
    }
    // Every surviving order restarts from age 0, job orders included.
    o->Age = 0;
}

void L_ORDER_POOL::UnitLost(u16 unit) {
    if (!lpUNITPOOL || unit >= lpUNITPOOL->Pool.Capacity || !Pool.Used)
        return;
    // The record may be freed already; its player byte still names the owner.
    const u8 player = lpUNITPOOL->GetPtr(unit)->Player;
    // The bound is re-read on each pass, because FinishOrder can lower HighestUsed.
    for (u32 i = 0; i <= Pool.HighestUsed; i++) {
        L_ORDER *o = GetPtr(i);
        if (o->Kind != L_ORDER_FOOD || o->Player != player || o->GetDestination() != unit)
            continue;
        // Releases the goods promised by the producer that took the order, if it has a source.
        if (L_HOUSE *source = House(o->Source))
            source->DecOrderedGoods(o->Ware);
        if (o->State == 0 || o->State == 2)
            TellUnitPool(static_cast<u16>(i), player);
        u16 index = static_cast<u16>(i);
        FinishOrder(index);
    }
}

u32 L_ORDER_POOL::Save(void *file) {
    // The conversion is applied in place and undone after writing, so it must be its own inverse.
    // The live records are back in host order whatever the write returns.
    EndianConvert_Array(EndianConvert_L_ORDER, Pool.Records, Pool.Capacity);
    const u32 ok = Pool.WriteToFile(file);
    EndianConvert_Array(EndianConvert_L_ORDER, Pool.Records, Pool.Capacity);
    return ok;
}

u32 L_ORDER_POOL::Load(void *file) {
    L_POOL image;
    if (!Pool.ReadPoolImage(file, image))
        return 0;
    // Free slots are converted too; their Kind byte is a single byte, so 0xFF stays the free mark.
    EndianConvert_Array(EndianConvert_L_ORDER, image.Records, image.Capacity);
    for (u32 i = 0; i < image.Capacity; i++)
        if (!ValidOrder(*reinterpret_cast<const L_ORDER *>(image.GetElementPtr(i))))
            return 0;
    Pool.Swap(image);
    return 1;
}

bool L_ORDER_POOL::CheckIntegrity(std::string *why) const {
    std::string local;
    // Messages go to the caller's string, or to a local one when the caller passes null.
    std::string &w = why ? *why : local;
    if (!Pool.CheckIntegrity()) {
        w = "order pool: bookkeeping";
        return false;
    }
    // Only slots up to HighestUsed can hold orders; an empty pool checks none.
    const u32 n = Pool.Used ? Pool.HighestUsed + 1 : 0;
    for (u32 i = 0; i < n; i++) {
        const L_ORDER &o = *GetPtr(i);
        if (o.Kind == 0xFF)
            continue;
        const std::string at = "order " + std::to_string(i) + ": ";
        if (!ValidOrder(o)) {
            w = at + "kind, state, player or ware out of range";
            return false;
        }
        const u16 dest = o.GetDestination();
        if (o.Kind == L_ORDER_WARE || o.Kind == L_ORDER_JOB) {
            // Houses are checked only while the house pool exists, so the order pool can be tested
            // alone.
            const L_HOUSE *house = lpHOUSEPOOL ? House(dest) : nullptr;
            if (lpHOUSEPOOL && (!house || house->Player != o.Player)) {
                w = at + "destination is no house of its player";
                return false;
            }
        }
        if (o.Kind == L_ORDER_JOB && o.Source != NONE) {
            w = at + "a job order with a source";
            return false;
        }
        if (o.Kind != L_ORDER_JOB && o.Source != NONE && lpHOUSEPOOL) {
            const L_HOUSE *source = House(o.Source);
            if (!source || source->Player != o.Player) {
                w = at + "source is no house of its player";
                return false;
            }
        }
        if (o.Kind == L_ORDER_POSITION && lpMAP && !lpMAP->CheckValidPosition(o.GetX(), o.GetY())) {
            w = at + "position off the map";
            return false;
        }
        if (o.Kind == L_ORDER_FOOD && lpUNITPOOL) {
            const L_UNIT *fed = Unit(dest);
            if (!fed || fed->Player != o.Player) {
                w = at + "the unit to be fed is gone";
                return false;
            }
        }
    }
    // Carriers: a serf's order word names an order of its player that is being carried or
    // has its carrier, and no two serfs hold the same order.
    if (lpUNITPOOL && lpUNITPOOL->Pool.Used) {
        // One counter per order slot. It is used to catch two serfs holding one order and, below,
        // an order held by none.
        std::vector<u8> held(Pool.Capacity, 0);
        for (u32 i = 0; i <= lpUNITPOOL->Pool.HighestUsed; i++) {
            const L_UNIT *u = lpUNITPOOL->GetPtr(i);
            if (u->Type != 0)
                continue;
            // The serf keeps its order index as a u16 at offset 46 of its type data.
            const u16 order = u->TypeU16(46);
            if (order == NONE)
                continue;
            const std::string at = "serf " + std::to_string(i) + ": ";
            if (!Pool.IsValidIndex(order)) {
                w = at + "holds an order that is gone";
                return false;
            }
            const L_ORDER &o = *GetPtr(order);
            if (o.Kind == L_ORDER_JOB || o.Player != u->Player || (o.State != 0 && o.State != 2)) {
                w = at + "holds order " + std::to_string(order) + " that is not its to carry";
                return false;
            }
            // The index is valid here, so it is below Capacity and inside held.
            if (held[order]++) {
                w = at + "shares order " + std::to_string(order) + " with another serf";
                return false;
            }
        }
        // The other way round: an order on its way or with a carrier coming has its serf.
        for (u32 i = 0; i < n; i++) {
            const L_ORDER &o = *GetPtr(i);
            if (o.Kind != 0xFF && o.Kind != L_ORDER_JOB && (o.State == 0 || o.State == 2) && !held[i]) {
                w = "order " + std::to_string(i) + ": " + (o.State == 0 ? "in transit" : "taken") +
                    " with no serf to carry it";
                return false;
            }
        }
    }
    return true;
}
