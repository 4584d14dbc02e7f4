// The house record (house pool element, 60 bytes; stored so in the house pool image of
// save games, byte order by EndianConvert_L_HOUSE). Type 0xFF marks a free record.
//
// Mode data (bytes 10..40):
//   modes 0, 1 (site, construction): u16 10 progress; u16 12 delay countdown; u32 14 the
//     construction picture's 32-bit slot, always 0 here and on disk (the picture itself is
//     kept by the house pool beside the record); u8 18 step; u8[2] 19 delivered;
//     u8[2] 21 ordered; u8[2] 23 stage
//   modes 2..5 (working): u8[4] 10 input stock; u8[4] 14 input ordered; u8[4] 18 output
//     stock; u8[4] 22 output promised; u16 26 animation counter; u8 28 action; u16 29 timer;
//     u16 31 reserved; u16 33 first visitor; u16 35 first inhabitant; u8 37 worker at home;
//     u8 38 deliveries accepted; u8 39 repair; u8 40 worker present
// Type data (bytes 41..59) by house type:
//   2, 10, 19, 20: u8[4] 41 orders per output; u8 45 last slot
//   8, 9, 14, 28: u8 41, 42 job target; u16 43 job countdown
//   11: u16 41 stock record;  12, 16: u8[5] 41 pens;  13: u8 41 training, u8 42 type,
//   u8[5] 43 queue;  17: u16 41 target unit;  21: u8[11] 41 military wares, u16 52 recruits;
//   27: u16[6] 41 guests, u8[6] 53 meals, u8 59 guest count
//
// Multi-byte fields inside the mode and type data are read and written only through the
// typed accessors below, by record offset (ModeU16(33) is the first visitor).
//
// The behaviour of one house is non-virtual members, by concern:
//   L_HOUSE.cpp             construction, wares, door, hit points and damage
//   L_HOUSE_PRODUCTION.cpp  production, school, barracks, inn and tower
#pragma once
#include <string>

#include "framework/QorStored.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_RECORD_FIELD.h"

struct L_STOCK;

QOR_STORED_BEGIN
struct L_HOUSE {
    u8 Type;   // house type 0..28; 0xFF marks the record free
    u8 Player; // 0..7
    u8 X;      // house position: centre of the 10 x 10 footprint square
    u8 Y;
    u16 HitPoints;
    u8 DamageStage; // 0..7
    u8 Mode;        // 0..5
    u16 Index;      // the record's own pool index
    u8 ModeData[31];
    u8 TypeData[19];

    static constexpr u32 MODE_DATA = 10; // record offset of ModeData
    static constexpr u32 TYPE_DATA = 41; // record offset of TypeData

    // Record offsets of the mode data in modes 0 and 1 ...
    static constexpr u32 PROGRESS = 10, DELAY = 12, PICTURE = 14, STEP = 18, DELIVERED = 19, ORDERED = 21,
                         STAGE = 23;
    // ... and in modes 2 to 5 (the u8[4] arrays are indexed by the definition's slot).
    static constexpr u32 INPUT_STOCK = 10, INPUT_ORDERED = 14, OUTPUT_STOCK = 18, OUTPUT_PROMISED = 22,
                         ANIM_COUNTER = 26, ANIM_ACTION = 28, TIMER = 29, RESERVED = 31, FIRST_VISITOR = 33,
                         FIRST_INHABITANT = 35, WORKER_AT_HOME = 37, DELIVERIES_ACCEPTED = 38, REPAIR = 39,
                         WORKER_PRESENT = 40;
    // Record offsets of the type data used by construction and the house pool.
    static constexpr u32 WEAPON_ORDERS = 41, WEAPON_LAST_SLOT = 45, JOB_X = 41, JOB_Y = 42,
                         JOB_COUNTDOWN = 43, STOCK = 41, PENS = 41, SCHOOL_TRAINING = 41, SCHOOL_TYPE = 42,
                         SCHOOL_QUEUE = 43, TOWER_TARGET = 41, BARRACKS_WARES = 41, RECRUITS = 52,
                         INN_GUESTS = 41, INN_MEALS = 53, INN_GUEST_COUNT = 59;
    static constexpr u8 NO_SLOT = 255;

    // The definition of the house's type (the type of a house in use is always below 29; a
    // free record, which nobody should ask, reads type 0's).
    const L_HOUSE_DESCRIPTION_STRUCT &Definition() const {
        return L_HOUSE_DESCRIPTION[Type < L_HOUSE_TYPES ? Type : 0];
    }
    // The slot 0..3 of the ware among the definition's inputs / outputs, 0..1 among the
    // construction wares; NO_SLOT when it is not there.
    u8 InputSlot(u8 ware) const;
    u8 OutputSlot(u8 ware) const;
    static u8 ConstructionSlot(u8 ware);

    // Typed access to the mode data (record offsets 10..40) and type data (41..59).
    u8 ModeU8(u32 at) const { return Mod<u8>(at); }
    u16 ModeU16(u32 at) const { return Mod<u16>(at); }
    u32 ModeU32(u32 at) const { return Mod<u32>(at); }
    void SetModeU8(u32 at, u8 v) { SetMod<u8>(at, v); }
    void SetModeU16(u32 at, u16 v) { SetMod<u16>(at, v); }
    void SetModeU32(u32 at, u32 v) { SetMod<u32>(at, v); }
    u8 TypeU8(u32 at) const { return Typ<u8>(at); }
    u16 TypeU16(u32 at) const { return Typ<u16>(at); }
    void SetTypeU8(u32 at, u8 v) { SetTyp<u8>(at, v); }
    void SetTypeU16(u32 at, u16 v) { SetTyp<u16>(at, v); }

    // --- construction, wares, door, hit points (L_HOUSE.cpp) ---
    // A constructor begins building the site (mode 0 to 1).
    void StartConstruction();
    // 1 when a constructor can work on the house now.
    u32 CheckConstructing();
    // One step of building (or repair): 1 while work goes on, 0 when done.
    u32 WorkOnConstruction();
    // Reveals one progress unit of the construction picture.
    void SetConstructionGrafix(u16 progress);
    void FinishConstruction();
    void InitMode(u8 mode);
    void InitSpecialHouseData();
    // 1 when the house took the ware.
    u32 AddResource(u8 ware);
    // 1 when a ware was taken out.
    u32 DecrementGoods(u8 ware);
    // A ware order to this house was created / finished.
    void IncOrderedWares(u8 ware);
    void DecOrderedWares(u8 ware);
    // An order took / gave back a ware of this house as its source.
    void IncOrderedGoods(u8 ware);
    void DecOrderedGoods(u8 ware);
    // The first output ware with more in stock than promised, or 255.
    u8 GetFirstWareToExport() const;
    u8 GetWareAmount(u8 ware) const;
    u8 GetOrderedWares(u8 ware) const;
    u8 GetOrderedGoods(u8 ware) const;
    u8 GetPlayerOrderedItemSlot(u8 ware) const;
    // The storehouse's stock record.
    L_STOCK *GetPtrToStock() const;
    // The door tile (entrance + (0, 1)).
    void GetAbsDoorPosition(u8 &x, u8 &y) const;
    // 1 when (x, y) is the entrance tile.
    u32 CheckDoorPosition(u8 x, u8 y) const;
    // 1 and the hit points lowered when amount < hit points; 0 and nothing changed else
    // (the caller then destroys the house).
    u32 DecrementHitPoints(u16 amount);
    // 8 - hit points x 8 / maximum, limited to 0..7.
    u8 GetDamageStage() const;
    void ToggleRepairFlag();
    // 1 when the player is hostile to the owner.
    u32 CanAttackHouse(u8 player) const;
    // Up to max walkable work-cell tiles as (x, y) byte pairs; their number.
    u32 GetPositionsForHouseAttack(u8 *list, u32 max) const;
    void CreateNoResourceMessage();
    void CreateNoInhabitentMessage();
    // The building cells of the footprint get the building bit, the owner and no element.
    void SetBuildingTiles() const;
    // A computer player is told that this house of its player is finished.
    void InformComputerPlayerFinished() const;

    // --- production and the special houses (L_HOUSE_PRODUCTION.cpp) ---
    // 1 when a production cycle can start now (output room, worker at home, inputs).
    u32 CheckForNewProduction();
    // Starts one cycle, or what the type does instead (outdoor job, pen, school, shot, guests).
    void StartProduction();
    // One house tick in mode 4.
    void WorkOnProducing();
    // Ends a cycle: timer := rest time, the outputs (or the new unit) and the next mode.
    void FinishProduction();
    // Animation counter 0 and the action (255 none); the sound of its first frame.
    void SetProductionAnim(u8 action);
    // Sends the worker out on outdoor job 0..4 (from mode 3).
    void StartOutdoorJob(u8 job);
    // An outdoor worker came home with a result.
    void StartOutdoorHouseProduction();
    // 1 when hungry inhabitants were sent out to eat.
    u32 CheckForDinner();
    // The first inhabitant whose home this is (and, when asked, whose food is 39 or less),
    // 0xFFFF none.
    u16 SearchInhabitent(u32 hungryOnly) const;
    // School: the training takes one ware of the first input slot (0 when it is empty);
    // aborting gives ware 7 back (only while training). The queue holds five unit types,
    // 255 empty; only the types a school makes are queued (L_HOUSE_SchoolCanMake).
    u32 SchoolStartTraining(u8 unitType);
    void SchoolAbortTraining();
    u32 CanAddJobToQueue() const;
    void AddJobToQueue(u8 unitType);
    void RemoveJobFromQueue(u8 slot);
    // Barracks: soldier types 14..23, military wares 16..26 (others do nothing). A soldier is
    // trained only when a group of its player takes it; refused, nothing is used up.
    u32 CanTrainUnit(u8 unitType) const;
    u32 TrainUnit(u8 unitType);
    void IncrementArmament(u8 ware);
    u32 DecrementArmament(u8 ware);
    // Inn: meal byte of seat 0..5: bits 0-4 the kinds 0..4 eaten in this visit, bits 5-7 the
    // kind eaten now (4 none; a larger value, from a save, reads as 4).
    void SetFoodFlag(u8 seat, u8 kind);
    u32 CheckFoodFlag(u8 seat, u8 kind) const;
    void ClearFoodFlags(u8 seat);
    void SetFoodType(u8 seat, u8 kind);
    u8 GetFoodType(u8 seat) const;
    // Takes one ware from the first input slot with stock; 255 none.
    u8 GetNextFoodInHouse();
    // Units without a seat and with food below 40 go to eat elsewhere.
    void SendOutNonEatingUnits();
    // Lookout tower: the first attackable enemy in range becomes the target (1); a shot at
    // it (1, 0 when it cannot be attacked); a target gone.
    u32 SearchForEnemies();
    u32 WorkOnAttacking();
    void TargetKilled(u16 unit);
    // The units the type data names: an inn's seats hold units staying in it and its guest
    // count is the seats taken; a tower's target is a unit in use. "" when they agree, else
    // what is wrong.
    std::string CheckProductionData() const;

  private:
    template <typename T> T Mod(u32 at) const {
        return L_RECORD_Get<T>(ModeData, at, MODE_DATA, sizeof(ModeData));
    }
    template <typename T> void SetMod(u32 at, T v) {
        L_RECORD_Put<T>(ModeData, at, MODE_DATA, sizeof(ModeData), v);
    }
    template <typename T> T Typ(u32 at) const {
        return L_RECORD_Get<T>(TypeData, at, TYPE_DATA, sizeof(TypeData));
    }
    template <typename T> void SetTyp(u32 at, T v) {
        L_RECORD_Put<T>(TypeData, at, TYPE_DATA, sizeof(TypeData), v);
    }
};
QOR_STORED_END
QOR_STORED_SIZE(L_HOUSE, 60);
QOR_STORED_OFFSET(L_HOUSE, HitPoints, 4);
QOR_STORED_OFFSET(L_HOUSE, Mode, 7);
QOR_STORED_OFFSET(L_HOUSE, Index, 8);
QOR_STORED_OFFSET(L_HOUSE, ModeData, 10);
QOR_STORED_OFFSET(L_HOUSE, TypeData, 41);

// The computer player that runs the player, null for a human player.
class C_CENTRAL;
C_CENTRAL *L_HOUSE_ComputerPlayerOf(u8 player);

// The house pool's slot callbacks: in use while the type is not 0xFF.
u32 L_HOUSE_InUse(const void *record);
void L_HOUSE_ClearUse(void *record);

// The five outdoor jobs: search kind, worker type (not read), retry delay in house ticks,
// work time in logic ticks (0 fell, 1 plant, 2 stone, 3 field, 4 vineyard).
struct L_HOUSE_JOB_DEFINE {
    u8 SearchKind;
    u8 WorkerType;
    u16 RetryDelay;
    u16 WorkTime;
};
extern const L_HOUSE_JOB_DEFINE L_HOUSE_JOB_DEFINES[5];
// Where the tree feller may stand beside its tree; 255 on the tree's own tile.
extern const u8 L_HOUSE_LUMBERJACK_DIRECTIONS[4];
// Per military ware 16..26: three (input ware, amount) pairs, ware 255 empty.
extern const u8 L_HOUSE_WEAPON_NECESSITY[11][3][2];
// Per soldier type 14..23: the military wares the barracks uses up to train it, 255 none.
extern const u8 L_HOUSE_WEAPON_UNIT_NECESSITY[10][4];
// Nourishment of food kinds 0..3 (ware 8 kind 0, ware 10 kind 1, ware 13 kind 2).
extern const u16 L_HOUSE_FOOD_AMOUNT[4];
// 1 when a school makes the unit type: every person that is no soldier (0..13).
u32 L_HOUSE_SchoolCanMake(u8 unitType);
