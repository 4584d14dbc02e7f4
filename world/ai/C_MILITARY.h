// The computer player's army manager. It derives from its stored form C_MILITARY_STORED (the
// 1386 bytes of the save block); its owner (the computer player's C_CENTRAL, linked by it)
// lives only here, and the stored owner slot stays 0.
//
// One class, one source per concern:
//   C_MILITARY.cpp         records, the phase cycle, troops, threats, town defence, attacks
//   C_MILITARY_SUPPLY.cpp  weapons, training, food, joining groups and line formation
//   C_CENTRAL_SAVE.cpp     Save and Load, with the computer player's whole save block
#pragma once
#include "framework/QorRect.h"
#include "world/ai/C_MILITARY_STORED.h"

class C_CENTRAL;

// How suitable an own group class is against an enemy class.
extern const u8 C_MILITARY_GROUP_TYPE_FACTORS[4][4];

class C_MILITARY : public C_MILITARY_STORED {
  public:
    C_CENTRAL *Central; // the owner, null none

    C_MILITARY();

    // --- records, phases, troops, threats, defence and attacks (C_MILITARY.cpp) ---
    void Construct(u8 player);
    void Clear();
    void Destruct();
    void SetInfluenceStart(u8 x, u8 y);
    void CheckInfluenceRegion(u8 x, u8 y);
    void AddTownDefensePosition(u8 x, u8 y, u8 direction, u8 groupType, u16 radius, u32 available);
    void AddNewIrration(u16 group, u8 x, u8 y);
    void CheckForLostIrration(u16 group);
    static lPoint GetCenterPosition(const lPoint &a, const lPoint &b);
    // One military step: the phase of the phase counter, then threat handling.
    void WorkOnMilitary();
    void UpdateTroups();
    void WorkOnAllIrrations();
    void WorkOnTownDefense();
    // The defence positions wanted: their number written to list.
    u32 GetTownDefensePositions(C_MILITARY_DEFENSE_POSITION_STRUCT *list, u32 n);
    void WorkOnAttacking();
    // The nearest hostile player, 255 none.
    u8 GetNearestEnemy();
    // 1 with (x, y) the destination of an attack on the enemy.
    u32 GetAttackDestination(u8 enemy, u8 &x, u8 &y, u32 houses, u32 groups, u16 range);
    // The 1386 bytes, owner slot 0; 1 written.
    u32 Save(void *file);
    // 1, or 0 and nothing changed when the record is cut short or an index is out of range
    // (C_BLOCK_CheckMilitary). The owner stays as it is.
    u32 Load(void *file);

    // --- supply phases (C_MILITARY_SUPPLY.cpp) ---
    u32 OrderWeapons(u8 ware, u32 amount);
    void OrderWeaponForUnit(u8 unitType, u32 amount);
    void InformAboutOrdering(u8 ware, u32 amount);
    void InformAboutHouseRemoving(u16 house);
    // Phase 3: the weapon wishes of the first round.
    void WorkOnWeaponOrdering();
    // Phase 6: weapon orders to the workshops.
    void WorkOnWeaponOrders();
    // Phase 2.
    void CheckBarracksForUnitTraining();
    // Phase 4.
    void SearchHungryUnits();
    // Phase 5.
    void WorkOnGroupBinding();
    // Phase 7.
    void WorkOnGroupActions();
};
