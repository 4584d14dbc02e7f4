// The kit's drawing of the world's figures: wares, people and animals, shared by the house
// sprites (ware piles), the unit sprites and the carried wares. Everything is drawn in the
// kit's palette indices (MkPaletteIndex.h); people wear the player colour ramp, which the
// player remap tables turn into each player's colour.
//
// Directions are the world's: 0 north (away from the viewer), 2 east, 4 south (towards the
// viewer), 6 west; the odd ones between. A person is drawn with its feet on (x, y).
#pragma once
#include "tools/mkdata/MkCanvas.h"

namespace MkArt {

// A ware, about 12 x 9 pixels, centred on (cx, cy).
void Ware(MkCanvas &c, s32 cx, s32 cy, u8 ware);

enum Item : u8 {
    ITEM_NONE,
    ITEM_AXE,
    ITEM_HAMMER,
    ITEM_PICK,
    ITEM_SCYTHE,
    ITEM_SWORD,
    ITEM_BOW,
    ITEM_CROSSBOW,
    ITEM_LANCE,
    ITEM_PIKE,
    ITEM_SAW,
    ITEM_SHOVEL,
    ITEM_KNIFE,
    ITEM_PADDLE, // the baker's peel
    ITEM_CROOK,  // the herder's staff
    ITEM_SAPLING,
    ITEM_STONE,
    ITEM_SHEAF,
    ITEM_GRAPES,
    ITEM_LOG,
};

enum Headwear : u8 { HEAD_BARE, HEAD_CAP, HEAD_HOOD, HEAD_HAT, HEAD_HELMET, HEAD_PLUMED };

struct PersonLook {
    Headwear head;
    u8 headColour;
    u8 trim;   // belt and sleeves: tells the trades apart
    Item tool; // held while working and fighting
    bool shield;
    u8 shieldColour;
    bool armour; // a grey chest over the tunic
    bool mounted;
};

enum Pose : u8 {
    POSE_WALK,  // phase 0..3: stand, stride, pass, stride
    POSE_WORK,  // phase 0..3: tool raised, raising, striking, struck
    POSE_DIG,   // phase 0..3: tool to the ground and back
    POSE_KNEEL, // phase 0..3: kneeling, tapping
    POSE_DIE,   // phase 0..2: sinking, falling, lying
    POSE_EAT,   // phase 0..1: sitting, hand to the mouth
    POSE_CARRY, // as walking, the item held up in front
};

// A person with its feet on (x, y), about 14 x 32 pixels (a rider 40 x 40).
void Person(MkCanvas &c, s32 x, s32 y, u8 dir, Pose pose, u32 phase, const PersonLook &look,
            Item carried = ITEM_NONE);

enum AnimalShape : u8 {
    ANIMAL_DEER,
    ANIMAL_BOAR,
    ANIMAL_WOLF,
    ANIMAL_HARE,
    ANIMAL_FOX,
    ANIMAL_BEAR,
    ANIMAL_DUCK,
    ANIMAL_SWAN,
    ANIMAL_FISH,
    ANIMAL_STAG,
    ANIMAL_CROW,
    ANIMAL_PIG,
    ANIMAL_HORSE,
};

// An animal standing on (x, y); pose POSE_WALK (phase 0..3), POSE_WORK (grazing or
// pecking, 0..3) or POSE_DIE (0..2). size scales pigs and horses of the pens (1..3).
void Animal(MkCanvas &c, s32 x, s32 y, u8 dir, AnimalShape shape, Pose pose, u32 phase, u32 size = 3);

} // namespace MkArt
