// The unit pool (global lpUNITPOOL): every person and animal of the world, one L_UNIT
// record each, addressed by a u16 index (0xFFFF none); a tile's unit word holds the index
// of the unit standing on it, and a unit in a house stands on no tile. Once per logic tick
// WorkOnAllUnits gives every unit its turn.
//
// Saved as the pool image with every record's u16 and u32 fields little-endian.
//
// One class, one source per concern:
//   L_UNIT_POOL.cpp              the pool, the tick dispatcher, walking, waiting, dying, food
//   L_UNIT_POOL_WORK.cpp         orders, house doors, living in houses, the end of a walk
//   L_UNIT_POOL_CONSTRUCTOR.cpp  constructors and outdoor jobs (the working command)
//   L_UNIT_POOL_FIGHT.cpp        fighting units and houses, the berserk run
//   L_UNIT_POOL_ANIMAL.cpp       animals
//   L_UNIT_POOL_EVASION.cpp      evading, swapping, going around and chasing off
#pragma once
#include <string>

#include "world/L_POOL.h"
#include "world/L_UNIT.h"

struct L_HOUSE;
struct L_ORDER;

class L_UNIT_POOL {
  public:
    static constexpr u32 CAPACITY = 2000;
    static constexpr u16 NONE = 0xFFFF;

    L_POOL Pool;

    L_UNIT_POOL() {}
    ~L_UNIT_POOL() { Destruct(); }
    L_UNIT_POOL(const L_UNIT_POOL &) = delete;
    L_UNIT_POOL &operator=(const L_UNIT_POOL &) = delete;

    // --- the pool, dispatcher and walking (L_UNIT_POOL.cpp) ---
    // An empty pool of capacity records; 0 when it cannot be had.
    u32 Construct(u32 capacity = CAPACITY);
    void Destruct() { Pool.Destruct(); }
    // Does nothing.
    void Clear() {}
    // No check: the caller passes an index of the pool.
    L_UNIT *GetPtr(u32 index) const { return reinterpret_cast<L_UNIT *>(Pool.GetElementPtr(index)); }

    // A new unit on tile (x, y): its index, or 0xFFFF.
    u16 AddUnit(u8 type, u8 player, u8 x, u8 y);
    // A new soldier's group: a group of its own, or with the group pool full the first
    // group of its player and class that takes it. false: no group took it (a new unit and a
    // trained recruit are then not made).
    bool JoinAGroup(u16 index);
    // A new unit on the first free place near one of the player's storehouses, or 0xFFFF.
    u16 AddUnitNearByStock(u8 type, u8 player);
    // Takes a unit out without dying; index := 0xFFFF; 1.
    u32 RemoveUnit(u16 &index);
    // The end of a dead unit (every clean-up, then RemoveUnit): 1, or 0xFF for a free record.
    u32 KillUnit(u16 &index);
    // The per-tick dispatcher.
    void WorkOnAllUnits();
    // Starts one tile step: 1, or 0 when the tile ahead cannot be entered.
    u32 MoveUnitToDir(u16 index, u8 direction);
    // The handlers of commands 1 (going), 0 (waiting) and 9 (dying).
    void WorkOnGoingUnit(u16 index, L_UNIT *unit);
    void WorkOnWaitingUnit(u16 index, L_UNIT *unit);
    void WorkOnDyingUnit(u16 index, L_UNIT *unit);
    // Every 100 ticks: food - 1, hit points + 1 up to the maximum.
    void UpdateFoodCounter();
    // 1 when the record is in use, of the player and a soldier (types 14..23).
    u32 CheckForValidSoldier(u16 index, u8 player) const;
    // The pool image, records little-endian; 0 without a file or when a write fails.
    u32 Save(void *file);
    // Replaces the pool by the image in the file (the map must be loaded). An image that is
    // cut short or inconsistent, of another capacity, or whose records hold a type, player,
    // direction, action or index out of range, or stand off the map, is refused: 0 and the
    // pool unchanged. The map's unit words are left as they are: whether they agree with the
    // loaded units is the integrity check's, which a save game's loader runs on the whole.
    u32 Load(void *file);
    // Clears every tile's unit word that does not name a live unit standing on that tile
    // outside a house (a map from a file, or a map under a fresh pool, may carry stale ones).
    void ClearUnbackedTileWords();
    // The pool's bookkeeping; every tile's unit word names a live unit standing there
    // outside a house; every stepping unit is on its tile's word; every way list held by a
    // unit is live and held once, and every live list is held.
    bool CheckIntegrity(std::string *why) const;

    // --- orders and houses (L_UNIT_POOL_WORK.cpp) ---
    // Every tenth tick: AccessOrder for each active player below the player count.
    void UpdateOrders();
    // Job orders to idle units, ware orders to idle serfs.
    void AccessOrder(u8 player);
    // The step through a house door (the flag is not read).
    void InitHouseMoving(u16 index, u8 direction, u8 flag, u8 doorYOffset, u8 doorXOffset);
    // Into a finished house the unit steps from its door tile, unless the tile inside holds
    // another unit (the caller's unit stays where it is and tries again on its next turn); at
    // a building site it hands over its ware and is reset.
    void EnterHouse(u16 index, u16 house);
    // 1 when the unit could step out.
    u32 LeaveHouse(u16 index, u16 house);
    // The handlers of commands 3 (house door) and 10 (waiting in a house).
    void WorkOnEnterHouse(u16 index, L_UNIT *unit);
    void WorkOnUnitWaitingInHouse(u16 index, L_UNIT *unit);
    // The visitor chain (command 10) and the inhabitant chain (command 11) of a house. A
    // chain is walked at most as many steps as the pool holds, so a broken one cannot loop.
    // AddUnitToHouse makes the unit a waiting visitor; with visitor 0 (the school's new unit)
    // it joins the inhabitant chain instead, as AddUnitToStayInHouse.
    void AddUnitToHouse(u16 house, u16 index, u32 visitor = 1);
    void RemoveUnitFromHouse(u16 house, u16 index, u16 next);
    void AddUnitToStayInHouse(u16 house, u16 index);
    void RemoveStayingUnitFromHouse(u16 house, u16 index);
    // A unit stands on its destination.
    void FinishUnitWalk(u16 index, L_UNIT *unit);
    // Does nothing.
    void WorkOnEatingUnit(u16 index, L_UNIT *unit);
    // The first serf of the player holding the order drops it.
    void ResetWorkerForOrder(u8 player, u16 order);
    // The first serf of the player holding the order, not idle, drops it and its ware.
    void OrderRemoved(u16 order, u8 player);
    // A unit that was inside a removed house at (x, y) is put outside or removed (0).
    u32 HouseRemoved(u16 index, u8 x, u8 y);
    // Whoever stands on the body of a house whose construction has started (a constructor
    // that levelled it, a passer-by) steps off to the nearest free walkable tile round its
    // door: the body takes no walker from now on, and a unit left on it would stand walled in
    // for good. A walker searches its way again from there (reset when it has none), a
    // constructor at work is reset.
    void MoveUnitsOffHouse(u16 house);
    void SearchInhabitentOfHouseAndClearHome(u16 house);
    void ResetAllUnitsEnteringHouse(u16 house);
    void ResetAllUnitsGoingToInn(u16 house);
    void ResetAllHouseConstructors(u16 house);
    // A soldier stepping out of a house joins a group nearby: 1 joined.
    u32 SearchSoldierToBind(u16 index);

    // --- constructors and outdoor jobs (L_UNIT_POOL_CONSTRUCTOR.cpp) ---
    // An outdoor worker (mode 6) at the end of its walk.
    void FinishOutdoorJob(L_UNIT *unit, u16 index);
    // The handler of command 8 (working).
    void WorkOnWorkingUnit(u16 index, L_UNIT *unit);
    // A constructor arrived at its marking (mode 3).
    void StartConstructor(u16 index, L_UNIT *unit);
    // A constructor's work in modes 4 and 5.
    void WorkOnConstructor(u16 index, L_UNIT *unit);
    // Sends the constructor to build the house under construction (by index or by tile).
    void DirectConstruct(u16 index, u16 house);
    void DirectConstruct(u16 index, u8 x, u8 y);

  private:
    // Shared by the unit work (L_UNIT_POOL_WORK.cpp): the house or order an index names when
    // it is in use, else null; a going unit's way list freed; a unit reset with its way list
    // freed first.
    static L_HOUSE *WorkHouse(u16 house);
    static L_ORDER *WorkOrder(u16 order);
    static void FreeWay(L_UNIT *unit);
    static void ResetWorker(L_UNIT *unit);

  public:
    // --- fighting (L_UNIT_POOL_FIGHT.cpp) ---
    // The handlers of commands 6 (fighting a unit), 4 (attacking a house), 5 (berserk).
    void WorkOnAttackingUnit(u16 index, L_UNIT *unit);
    void WorkOnHouseAttackingUnit(u16 index, L_UNIT *unit);
    void WorkOnBerserkingUnit(u16 index, L_UNIT *unit);
    // The threshold of a melee blow: it hits when RandomValue(100) is below it. The attack,
    // with the bonus against soldier class 3, times 5 - r for a blow from behind (r the
    // target's direction less the attacker's, modulo 8, below 4), over the target's defence
    // (0 counts as 1).
    static u32 MeleeHitChance(const L_UNIT *attacker, const L_UNIT *target);

    // --- animals (L_UNIT_POOL_ANIMAL.cpp) ---
    // One decision of a standing animal with no target direction.
    void WorkOnAnimal(u16 index, L_UNIT *unit);

    // --- evasion (L_UNIT_POOL_EVASION.cpp); each move returns 1 when it moved a unit ---
    u32 StartAvoiding(u16 index, L_UNIT *unit, u32 enterEvasion);
    // The handler of walking state 2.
    u32 WorkOnAvoiding(L_UNIT *unit, u16 index);
    u32 ToGoAround(u16 index, L_UNIT *unit, u8 blockedDirection, u8 nextDirection);
    u32 TryToGoBeside(L_UNIT *unit, u16 index);
    u32 StartExchanging(u16 index, L_UNIT *unit, u8 direction);
    u32 TryToSearchUnitAndExchange(u16 index, L_UNIT *unit);
    u32 ChaseAway(u16 index);
    // The handlers of walking states 3 and 5.
    void WorkOnGoingAround(u16 index, L_UNIT *unit);
    void WorkOnGoingBeside(u16 index, L_UNIT *unit);

  private:
    // L_UNIT_POOL.cpp
    // Takes a unit out of everything that names it or that it holds: way list, orders,
    // group, a house's chain and an inn seat, fighters and groups aiming at it, a tower.
    void DetachUnit(u16 index, L_UNIT *unit);
    // Unlinks a unit from a house's chain of visitors (first at house offset 33, next at
    // unit offset 34) or inhabitants (35, 36), and frees its inn seat.
    void UnlinkFromHouse(u16 index, u16 house, u32 firstAt, u32 nextAt);
    // A dying constructor gives back its marking, order or unfinished house.
    void KillConstructor(L_UNIT *unit);
    // The marking kind of the street, field or vineyard a constructor works on and has not
    // made yet, L_MAPPOS_MARKING_NONE when he has none.
    static u8 UnmadeMarking(const L_UNIT *unit);
    // The walking states 0 and 1 of the going handler.
    void WalkOn(u16 index, L_UNIT *unit);
    void WaitInFront(u16 index, L_UNIT *unit);
    // An idle constructor's search for a marking or a house under construction: true when
    // it set out.
    bool LookForConstruction(u16 index, L_UNIT *unit);
    // A melee soldier attacks an enemy on a neighbouring tile (freeing its way list): true
    // when it did.
    bool AttackNeighbour(L_UNIT *unit);
    // L_UNIT_POOL_EVASION.cpp
    // ChaseAway below a given depth of pushing (a longer chain counts as failed).
    u32 ChaseAwayFrom(u16 index, u32 depth);
    // A swap in direction d when the unit there can be asked to; the walker's state is the
    // caller's.
    bool CanExchange(const L_UNIT *walker, u8 d, u16 &other) const;
    // Both units step at once, the walker in direction d, the other back towards it; the
    // other's walking state is mended. The checks are the caller's.
    void Exchange(u16 index, L_UNIT *unit, u8 d, u16 other);
    // A walker long blocked in front of its destination by a unit that waits or evades there
    // swaps places with it, and the unit pushed off looks for its way anew on its next turn.
    // Swapping only with units that face it, the walker could wait for ever: two units that
    // want to go on through a crowd trade the tile between them (a door, mostly) and the
    // crowd that needs it never gets in.
    u32 TakeOverDestination(u16 index, L_UNIT *unit, u8 d);
    // States 3 and 5: an enemy next to a melee soldier is attacked; otherwise the unit turns
    // to the direction it takes next: true once it faces it (next set).
    bool FacingOnAfterEvading(L_UNIT *unit, u8 &next);
    // One try of the evading side steps: step to a free tile, chase its unit off (and step
    // there when asked), or swap.
    u32 TrySideStep(u16 index, L_UNIT *unit, u8 d, bool stepAfterChase);
};

extern L_UNIT_POOL *lpUNITPOOL;
