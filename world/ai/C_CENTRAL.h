// A computer player's central control: its character, three countdowns that pace its
// activities, and its four parts (builder, economy, personnel, army), which it owns. The
// game object holds one per computer player (GLOBAL_GAME_DATA_STRUCT::GetCentral) and
// calls WorkOnAI on each tick with tick mod 10 = 3, never in network games. It acts on the
// world only through commands, like a human player, and reads the world directly.
//
// It derives from its stored form C_CENTRAL_STORED (player, character, first-sequence
// index, busy counter, countdowns); the build-allowed flag and the parts live only here.
//
// Save block (1544 bytes, C_CENTRAL_BLOCK.h): builder 106, economy 1, personnel 2, army
// 1386, then the stored form (49). The build-allowed flag travels in the character's build
// word (0 when building is forbidden), so a mission's "no building" survives a save.
//
// One class, one source per concern:
//   C_CENTRAL.cpp       construction, the AI step with its pacing and house choice, threats,
//                       the mission keywords' setters
//   C_CENTRAL_SAVE.cpp  the save block, its checks and the world hash
#pragma once
#include <string>

#include "world/ai/C_CENTRAL_STORED.h"

struct C_BUILDING;
class C_ECONOMY;
class C_PERSONNEL;
class C_MILITARY;
class QorMD5;

// The default character.
extern const C_CENTRAL_CHARACTER_STRUCT C_CENTRAL_DEFAULT_CHARACTER;
// The houses built first, in this order.
extern const u8 C_CENTRAL_FIRST_HOUSE_SEQUENCE[16];
// The houses built whenever the player has none of them.
extern const u8 C_CENTRAL_NECESSARY_HOUSE_SEQUENCE[7];
// Ware -> the house type that makes it, 255 none.
extern const u8 C_CENTRAL_HOUSE_WARE_SUPPLEMENT[27];

class C_CENTRAL : public C_CENTRAL_STORED {
  public:
    static constexpr u32 SAVE_BLOCK_SIZE = 1544;
    static constexpr u8 FIRST_SEQUENCE_LENGTH = 16;
    static constexpr u32 BUSY_WRAP = 149; // the busy counter goes from here back to 0
    static constexpr u8 NO_HOUSE = 255;

    u32 BuildAllowed; // 1 at construction; 0 after the mission's SET_AI_NO_BUILD
    C_BUILDING *Building;
    C_ECONOMY *Economy;
    C_PERSONNEL *Personnel;
    C_MILITARY *Military;

    // Everything cleared, no parts.
    C_CENTRAL();
    // Reads a computer player from a save block (the parts in block order, then the own
    // fields) and links personnel and army back to it; Loaded() tells whether every record
    // of the block was there and passed its checks.
    explicit C_CENTRAL(void *file);
    ~C_CENTRAL() { Destruct(); }
    C_CENTRAL(const C_CENTRAL &) = delete;
    C_CENTRAL &operator=(const C_CENTRAL &) = delete;

    // A computer player for the player with the default character and new parts.
    void Construct(u8 player);
    // Frees the four parts and clears the object as Construct does.
    void Destruct();
    // One step of the computer player.
    void WorkOnAI();
    // A build step (its countdown ran out and building is allowed): unless the builder is
    // busy or enough sites are under way, a house type is chosen and handed to the builder;
    // then the builder works. The type handed over, NO_HOUSE none.
    u8 WorkOnBuilding();
    // The house type to build next by the rules of a build step, handed to the builder;
    // NO_HOUSE none.
    u8 ChooseHouse();
    // An enemy group seen near the town / gone (handed to the army's threat records).
    void AddIrration(u16 group, u8 x, u8 y);
    void CheckForLostIrration(u16 group);

    // The mission keywords' setters (SET_AI_CHARACTER's sub-keywords and SET_AI_NO_BUILD).
    // Each takes the script's number and keeps what its field holds.
    void SetTownDefense(s32 percent); // TOWN_DEFENSE: low 8 bits
    void SetRecruits(s32 n);          // RECRUTS: low 16 bits
    void SetConstructors(s32 n);      // CONSTRUCTORS: low 16 bits
    void SetWorkerFactor(s32 n);      // WORKER_FACTOR: low 16 bits (0: no serf rule)
    void SetAttackFactor(s32 n);      // ATTACK_FACTOR: low 8 bits
    void SetRecruitCount(s32 tick);   // RECRUT_COUNT: the recruit start tick, 32 bits
    // TROUP_PARAM: group size and units per row of group type 0..3; other types ignored.
    void SetTroupParam(s32 groupType, s32 size, s32 perRow);
    // SET_AI_NO_BUILD.
    void ForbidBuilding() { BuildAllowed = 0; }

    // --- the save block (C_CENTRAL_SAVE.cpp) ---
    // The whole save block; 1 when all of it was written.
    u32 Save(void *file);
    // The own fields of the block (from its offset 1495): 1, or 0 and nothing changed when
    // they are cut short or refused. The build-allowed flag is set from the build word.
    u32 Load(void *file);
    // 1 when the constructor from a file read a valid block.
    u32 Loaded() const { return LoadedOk; }
    // The save block's bytes (little-endian), as Save writes them.
    void GetBlock(u8 block[SAVE_BLOCK_SIZE]) const;
    // The save block into the world hash.
    void AddToHash(QorMD5 &md5) const;
    // The four parts are there and every record passes the checks of a loaded block.
    bool CheckIntegrity(std::string *why) const;

  private:
    u32 LoadedOk;

    // The parts, new and constructed for the player, linked back to this object.
    void MakeParts();
    void LinkParts();
    // 1 when the statistics count the player.
    u32 Counted() const;
    // Hands a type to the builder without looking at its answer; the type.
    u8 Hand(u8 type);
    // 1 when the builder has given up the type for good.
    u32 Blocked(u8 type) const;
    // 1 when a house of type t is due by its share: count < (finished - count) / divisor.
    u32 ShareDue(u8 type, u16 divisor) const;
};
