// The definition of one unit type (7898 bytes; byte order by
// EndianConvert_L_UNIT_DESCRIPTION_STRUCT). The simulation never changes it.
//
// "data/defines/unit.dat", little-endian, no header: the general part
// (L_UNIT_GENERAL_DESCRIPTION_STRUCT, 15120 bytes: the serfs' carrying animations), then the
// 35 type records in type order; 15120 + 35 x 7898 = 291550 bytes exactly.
//
// Unit types: 0 serf, 1 tree worker, 2, 3, 5..8, 11, 12 workers inside their house, 4 field
// and vineyard worker, 9 constructor, 10 stonecutter, 13 recruit, 14..23 soldiers, 24..34
// animals. A "person" is a type below 24.
#pragma once
#include "framework/QorStored.h"
#include "world/L_UNIT_GENERAL_DESCRIPTION_STRUCT.h"
#include "world/X_ANIMATION.h"
#include "world/X_SOUND_SET.h"

constexpr u32 L_UNIT_TYPES = 35;
constexpr u32 L_UNIT_ACTIONS = 14;
constexpr u32 L_UNIT_DIRECTIONS = 8;
constexpr u8 L_UNIT_TYPE_SERF = 0;
constexpr u8 L_UNIT_TYPE_CONSTRUCTOR = 9;
constexpr u8 L_UNIT_TYPE_RECRUIT = 13;
constexpr u8 L_UNIT_TYPE_FIRST_SOLDIER = 14;
constexpr u8 L_UNIT_TYPE_FIRST_ANIMAL = 24;

QOR_STORED_BEGIN
struct L_UNIT_DESCRIPTION_STRUCT {
    // Rows of the animation table: 0 walking, 1 fighting and working, 2 the berserk run (the
    // missile of a shooting type), 3 dying, 4..13 further work and walking actions.
    static constexpr u32 ACTION_WALK = 0, ACTION_WORK = 1, ACTION_RUN = 2, ACTION_DYING = 3;

    u16 MaxHitPoints;
    u16 Attack;
    u16 AttackBonus;              // against soldier class 3
    u16 OverlayFlag;              // non-zero: the world display draws an overlay over the walking
                                  // body (a serf's carried ware; others action OverlayAction)
    u16 Defence;                  // divides the attacker's chance; never 0
    u16 Speed;                    // step units per tick (256 a tile); never 0
    u16 BerserkBonus;             // speed bonus while berserk
    u16 Sight;                    // tiles revealed around the unit
    u8 AnimalKind;                // 2 and 3: the animal belongs to player 6, others to player 7
    u8 HitFrame;                  // frame of the fighting action on which a blow or shot lands
    u32 OverlayAction;            // byte 18 (the low byte): the action drawn as the overlay, 0xFF
                                  // action 8; the other three bytes are carried, not read
    X_ANIMATION Animation[14][8]; // action a, direction d; every direction of an action has
                                  // the same frame count
    X_SOUND_SET Sounds;
};
QOR_STORED_END
QOR_STORED_SIZE(L_UNIT_DESCRIPTION_STRUCT, 7898);
QOR_STORED_OFFSET(L_UNIT_DESCRIPTION_STRUCT, Defence, 8);
QOR_STORED_OFFSET(L_UNIT_DESCRIPTION_STRUCT, Speed, 10);
QOR_STORED_OFFSET(L_UNIT_DESCRIPTION_STRUCT, AnimalKind, 16);
QOR_STORED_OFFSET(L_UNIT_DESCRIPTION_STRUCT, OverlayFlag, 6);
QOR_STORED_OFFSET(L_UNIT_DESCRIPTION_STRUCT, OverlayAction, 18);
QOR_STORED_OFFSET(L_UNIT_DESCRIPTION_STRUCT, Animation, 22);
QOR_STORED_OFFSET(L_UNIT_DESCRIPTION_STRUCT, Sounds, 7862);

constexpr u32 L_UNIT_DESCRIPTION_FILE_SIZE =
    sizeof(L_UNIT_GENERAL_DESCRIPTION_STRUCT) + L_UNIT_TYPES * sizeof(L_UNIT_DESCRIPTION_STRUCT); // 291550

extern L_UNIT_GENERAL_DESCRIPTION_STRUCT L_UNIT_GENERAL_DESCRIPTION;
extern L_UNIT_DESCRIPTION_STRUCT L_UNIT_DESCRIPTION[L_UNIT_TYPES];

// Reads the general part and the 35 type records from an open file, converting each to
// host order. The file is refused whole (0, the tables as they were, the reason in
// L_UNIT_DESCRIPTION_Error and on stderr) when it is not exactly 291550 bytes from the
// current position, when a type's speed or defence is 0, or when any animation has no
// frames or more than 30 (frame counts divide the animation counters). 1 on success.
u32 L_UNIT_DESCRIPTION_LOAD(void *file);
// Writes the tables in the same layout; 1, or 0 without a file or when a write fails.
u32 L_UNIT_DESCRIPTION_SAVE(void *file);
// Why the last load refused its file; "" after a successful one.
const char *L_UNIT_DESCRIPTION_Error();
// Checks one type record for what the game cannot live with: 1, or 0 with the reason.
u32 L_UNIT_DESCRIPTION_CheckRecord(const L_UNIT_DESCRIPTION_STRUCT &d, char *why, u32 whySize);
// Every animation of the static tables fresh, every other field 0.
void L_UNIT_DESCRIPTION_RESET();
