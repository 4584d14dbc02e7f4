// A computer player's central control: its character, three countdowns that pace its
// activities, and its four parts (builder, economy, personnel, army), which it owns. The
// game object holds one per computer player (GLOBAL_GAME_DATA_STRUCT::GetCentral) and
// calls WorkOnAI on each tick with tick mod 10 = 3, never in network games. It acts on the
// world only through commands, like a human player, and reads the world directly.
//
// Save block (1544 bytes): builder 106, economy 1, personnel 2, army 1386, then player,
// character, first-sequence index, busy counter and the three countdowns. The build-allowed
// flag is not in the block.
#pragma once
#include "framework/QorTypes.h"
#include "world/ai/C_CENTRAL_CHARACTER_STRUCT.h"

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

class C_CENTRAL {
  public:
    static constexpr u32 SAVE_BLOCK_SIZE = 1544;

    u8 Player;
    C_CENTRAL_CHARACTER_STRUCT Character;
    u8 FirstSequence; // 0..16
    u32 BusyCounter;
    u16 BuildCountdown;
    u16 PersonnelCountdown;
    u16 MilitaryCountdown;
    u32 BuildAllowed;
    C_BUILDING *Building;
    C_ECONOMY *Economy;
    C_PERSONNEL *Personnel;
    C_MILITARY *Military;

    // Everything cleared, no parts.
    C_CENTRAL();
    // Reads a computer player from a save block (the parts, then the own fields); Loaded()
    // tells whether the block was accepted.
    explicit C_CENTRAL(void *file);
    ~C_CENTRAL() { Destruct(); }
    C_CENTRAL(const C_CENTRAL &) = delete;
    C_CENTRAL &operator=(const C_CENTRAL &) = delete;

    // A computer player for the player with the default character and new parts.
    void Construct(u8 player);
    // Frees the four parts and clears the object.
    void Destruct();
    // One step of the computer player.
    void WorkOnAI();
    // An enemy group seen near the town / gone.
    void AddIrration(u16 group, u8 x, u8 y);
    void CheckForLostIrration(u16 group);
    // The whole save block; 1 written.
    u32 Save(void *file);
    // The own fields of the block (from its offset 1495); 1.
    u32 Load(void *file);
    // 1 when the constructor from a file read a valid block.
    u32 Loaded() const { return LoadedOk; }
    // The save block's bytes (little-endian) into the world hash.
    void AddToHash(QorMD5 &md5) const;

  private:
    u32 LoadedOk;
};
