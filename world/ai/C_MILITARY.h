// The computer player's army manager. It derives from its stored form C_MILITARY_STORED (the
// 1386 bytes of the save block); its owner (the computer player's C_CENTRAL, linked by it)
// lives only here, and the stored owner slot stays 0.
//
// It keeps a troop for each of the player's groups, a threat for each enemy group seen near
// the town, the town defence positions and the mission's attack plans. Every military step
// runs one of eight phases and then answers the threats. Like a human player it acts only
// through commands (L_COMMAND_POOL::AddNewCommand); it reads the world directly.
//
// Indices that come from a save (threat and troop indices, group words, defence count) are
// checked where they enter (the mission loader checks the script's own); a group named
// by a troop or a threat is checked again in the group pool before every use, since groups
// die and their records are taken again by others.
//
// One class, one source per concern:
//   C_MILITARY.cpp         records, the phase cycle, troops, threats, town defence, attacks
//   C_MILITARY_SUPPLY.cpp  weapons, training, food, joining groups and line formation
//   C_CENTRAL_SAVE.cpp     Save and Load, with the computer player's whole save block
#pragma once
#include <vector>

#include "framework/QorRect.h"
#include "world/ai/C_MILITARY_STORED.h"

class C_CENTRAL;
struct C_CENTRAL_CHARACTER_STRUCT;
struct L_UNIT_GROUP;
struct L_UNIT;

// How suitable an own group class is against an enemy class.
extern const u8 C_MILITARY_GROUP_TYPE_FACTORS[4][4];
// The weapon workshop (house type) that makes each military ware 16..26; 255 none.
extern const u8 C_MILITARY_WEAPON_WORKSHOP[11];
// The barracks' training rotation: per step up to three soldier types, tried in order; 255
// after the last.
extern const u8 C_MILITARY_TRAINING_ORDER[4][3];

class C_MILITARY : public C_MILITARY_STORED {
  public:
    static constexpr u32 TROUPS = 30;
    static constexpr u32 IRRATIONS = 10;
    static constexpr u32 DEFENSE_POSITIONS = 20;
    static constexpr u32 ATTACKS = 10;
    static constexpr u16 NONE = 0xFFFF;
    static constexpr u8 FIRST_WEAPON = 16; // military wares 16..26
    static constexpr u8 LAST_WEAPON = 26;

    // Troop states.
    enum : u8 { IDLE = 0, DEFENDING = 1, ATTACKING = 2, ANSWERING = 3 };

    C_CENTRAL *Central; // the owner, null none

    C_MILITARY();

    // --- records, phases, troops, threats, defence and attacks (C_MILITARY.cpp) ---
    void Construct(u8 player);
    void Clear();
    void Destruct();
    // The influence rectangle (every edge inside) := the 3 x 3 tiles around (x, y).
    void SetInfluenceStart(u8 x, u8 y);
    // The rectangle grows to hold (x, y): a house of the player was finished there.
    void CheckInfluenceRegion(u8 x, u8 y);
    // A mission's defence position (while fewer than 20): radius at least 12.
    void AddTownDefensePosition(u8 x, u8 y, u8 direction, u8 groupType, u16 radius, u32 available);
    // An enemy group seen near the town: its threat refreshed (importance + 1, new place) or
    // the first free threat taken; ignored when all ten are taken or the group is not one
    // of a hostile player.
    void AddNewIrration(u16 group, u8 x, u8 y);
    // The enemy group is gone: its threat freed, the troops answering it idle again.
    void CheckForLostIrration(u16 group);
    static lPoint GetCenterPosition(const lPoint &a, const lPoint &b);
    // One military step: the phase of the phase counter, then threat handling.
    void WorkOnMilitary();
    void UpdateTroups();
    void WorkOnAllIrrations();
    void WorkOnTownDefense();
    // The defence positions wanted (at most n, at most 20): their number written to list.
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
    // Orders amount weapons of the ware from the player's workshops: 1 sent, 0 when the ware
    // has no workshop, the player owns none, or the command buffer ran full.
    u32 OrderWeapons(u8 ware, u32 amount);
    // The wanted count of every weapon the soldier type needs (but ware 26) + amount.
    void OrderWeaponForUnit(u8 unitType, u32 amount);
    // A workshop of the player got amount more orders of the ware.
    void InformAboutOrdering(u8 ware, u32 amount);
    // A weapon workshop of the player is destroyed: what it still owed is no longer ordered.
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

  private:
    // The owner's character, the default one without an owner.
    const C_CENTRAL_CHARACTER_STRUCT &Character() const;
    // The group when it is in use and the player's; null else.
    L_UNIT_GROUP *OwnGroup(u16 group) const;
    // The group when it is in use, of a soldier class and of a player hostile to this one.
    L_UNIT_GROUP *HostileGroup(u16 group) const;
    // The group's leader when it is a live unit; null else.
    static L_UNIT *Leader(const L_UNIT_GROUP &group);
    // The player's groups in index order, as many as its group count.
    std::vector<u16> OwnGroups() const;
    // The troop holding the group, -1 none.
    s32 FindTroup(u16 group) const;
    // Frees the troop; one answering a threat first takes its units off that threat.
    void FreeTroup(C_MILITARY_TROUP_STRUCT &t);
    // The threat's units sent lowered by the troop's when it answers one.
    void ReleaseThreatUnits(const C_MILITARY_TROUP_STRUCT &t);
    // A threat's enemy units times the attack factor / 100: no more troops are sent beyond it.
    u32 ThreatLimit(const C_MILITARY_IRRATION_STRUCT &threat) const;
    // Sends the best idle troops (up to four) against threat i.
    void AnswerIrration(u32 i);
    u32 AddCommand(u8 kind, u32 p0, u32 p1 = 0, u32 p2 = 0, u32 p3 = 0) const;
};
