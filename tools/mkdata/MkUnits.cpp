#include "tools/mkdata/MkUnits.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/mkdata/MkAnim.h"
#include "tools/mkdata/MkCanvas.h"
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkDefinitionCheck.h"
#include "tools/mkdata/MkOutput.h"
#include "tools/mkdata/MkPaletteIndex.h"
#include "tools/mkdata/MkSaveCall.h"
#include "tools/mkdata/MkWorldArt.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"

using namespace MkPal;
using namespace MkArt;

namespace {

struct UnitSpec {
    u16 hitPoints, attack, bonus, defence, speed, berserk, sight;
    u8 animalKind; // animals: 0 stays, 1 water, 2 lowland, 3 mountain meadow
    bool animal;
    AnimalShape shape;
    PersonLook look;
};

const u8 NOC = 0; // no colour
// Persons: hit points, attack, bonus against riders, defence, speed (step units a tick, 256
// a tile), berserk bonus, sight. Soldiers hit with a chance of attack / defence percent.
// Walking: a person crosses a tile in ten ticks (28), riders in seven.
// Fighting: a soldier strikes once in a cycle of six frames and a pause of up to three ticks
// and hits every second blow from the front, so two equal soldiers of four to six hit points
// have decided their duel in some 40 to 80 ticks, four to seven seconds. A blow from behind
// counts up to five-fold, spears have the better of riders. Bows and crossbows shoot every
// 25 to 30 ticks from 3 to 11 tiles and hit two or three shots in four (attack / defence out
// of 60): ten archers fell a soldier every two seconds or so. A tower's shot kills outright.
const UnitSpec SPECS[35] = {
    {8,
     20,
     0,
     2,
     28,
     0,
     4,
     0,
     false,
     ANIMAL_DEER,
     {HEAD_CAP, Wood(7), Wood(3), ITEM_NONE, false, NOC, false, false}},
    {8,
     20,
     0,
     2,
     28,
     0,
     4,
     0,
     false,
     ANIMAL_DEER,
     {HEAD_CAP, Green(2), Green(4), ITEM_AXE, false, NOC, false, false}},
    {8,
     20,
     0,
     2,
     28,
     0,
     4,
     0,
     false,
     ANIMAL_DEER,
     {HEAD_BARE, NOC, Grey(3), ITEM_HAMMER, false, NOC, false, false}},
    {8,
     20,
     0,
     2,
     28,
     0,
     4,
     0,
     false,
     ANIMAL_DEER,
     {HEAD_CAP, Wood(2), Gold(3), ITEM_PICK, false, NOC, false, false}},
    {8,
     20,
     0,
     2,
     28,
     0,
     4,
     0,
     false,
     ANIMAL_DEER,
     {HEAD_HAT, Gold(4), Gold(2), ITEM_SCYTHE, false, NOC, false, false}},
    {8,
     20,
     0,
     2,
     28,
     0,
     4,
     0,
     false,
     ANIMAL_DEER,
     {HEAD_CAP, Paper(3), Paper(3), ITEM_SHOVEL, false, NOC, false, false}},
    {8,
     20,
     0,
     2,
     28,
     0,
     4,
     0,
     false,
     ANIMAL_DEER,
     {HEAD_HAT, White, Paper(3), ITEM_PADDLE, false, NOC, false, false}},
    {8,
     20,
     0,
     2,
     28,
     0,
     4,
     0,
     false,
     ANIMAL_DEER,
     {HEAD_BARE, NOC, Red(2), ITEM_KNIFE, false, NOC, false, false}},
    {8,
     20,
     0,
     2,
     28,
     0,
     4,
     0,
     false,
     ANIMAL_DEER,
     {HEAD_CAP, Wood(9), Wood(6), ITEM_SAW, false, NOC, false, false}},
    {8,
     20,
     0,
     2,
     28,
     0,
     4,
     0,
     false,
     ANIMAL_DEER,
     {HEAD_HAT, Wood(5), Gold(5), ITEM_HAMMER, false, NOC, false, false}},
    {8,
     20,
     0,
     2,
     28,
     0,
     4,
     0,
     false,
     ANIMAL_DEER,
     {HEAD_CAP, Grey(9), Grey(7), ITEM_PICK, false, NOC, false, false}},
    {8,
     20,
     0,
     2,
     28,
     0,
     4,
     0,
     false,
     ANIMAL_DEER,
     {HEAD_HOOD, Grey(4), Red(4), ITEM_SHOVEL, false, NOC, false, false}},
    {8,
     20,
     0,
     2,
     28,
     0,
     4,
     0,
     false,
     ANIMAL_DEER,
     {HEAD_HAT, Green(3), Wood(5), ITEM_CROOK, false, NOC, false, false}},
    {10,
     40,
     0,
     2,
     28,
     0,
     5,
     0,
     false,
     ANIMAL_DEER,
     {HEAD_BARE, NOC, Grey(8), ITEM_NONE, false, NOC, false, false}},
    // Soldiers 14..23.
    {4,
     100,
     0,
     2,
     28,
     10,
     6,
     0,
     false,
     ANIMAL_DEER,
     {HEAD_CAP, Wood(4), Wood(2), ITEM_AXE, false, NOC, false, false}},
    {5,
     110,
     0,
     2,
     28,
     10,
     6,
     0,
     false,
     ANIMAL_DEER,
     {HEAD_HELMET, Grey(10), Wood(2), ITEM_AXE, true, Wood(8), false, false}},
    {6,
     120,
     0,
     2,
     26,
     10,
     6,
     0,
     false,
     ANIMAL_DEER,
     {HEAD_HELMET, Grey(11), Grey(6), ITEM_SWORD, true, Grey(11), true, false}},
    {3,
     72,
     0,
     2,
     28,
     10,
     8,
     0,
     false,
     ANIMAL_DEER,
     {HEAD_HOOD, Green(3), Green(1), ITEM_BOW, false, NOC, false, false}},
    {4,
     90,
     0,
     2,
     26,
     10,
     8,
     0,
     false,
     ANIMAL_DEER,
     {HEAD_HELMET, Grey(9), Grey(5), ITEM_CROSSBOW, false, NOC, true, false}},
    {5,
     100,
     100,
     2,
     28,
     10,
     6,
     0,
     false,
     ANIMAL_DEER,
     {HEAD_HELMET, Grey(10), Wood(4), ITEM_LANCE, false, NOC, false, false}},
    {6,
     110,
     120,
     2,
     26,
     10,
     6,
     0,
     false,
     ANIMAL_DEER,
     {HEAD_HELMET, Grey(11), Grey(6), ITEM_PIKE, false, NOC, true, false}},
    {6,
     110,
     0,
     3,
     40,
     12,
     8,
     0,
     false,
     ANIMAL_DEER,
     {HEAD_CAP, Player(6), Wood(3), ITEM_AXE, false, NOC, false, true}},
    {8,
     130,
     0,
     3,
     36,
     12,
     7,
     0,
     false,
     ANIMAL_DEER,
     {HEAD_PLUMED, Grey(12), Gold(4), ITEM_SWORD, true, Grey(11), true, true}},
    {6,
     120,
     0,
     2,
     28,
     10,
     7,
     0,
     false,
     ANIMAL_DEER,
     {HEAD_PLUMED, Gold(5), Gold(3), ITEM_SWORD, true, Gold(4), true, false}},
    // Animals 24..34: they start with 4 hit points whatever the table says.
    {4, 30, 0, 6, 32, 0, 0, 2, true, ANIMAL_DEER, {}},
    {4, 40, 0, 8, 24, 0, 0, 2, true, ANIMAL_BOAR, {}},
    {4, 40, 0, 6, 30, 0, 0, 3, true, ANIMAL_WOLF, {}},
    {4, 10, 0, 4, 36, 0, 0, 2, true, ANIMAL_HARE, {}},
    {4, 20, 0, 5, 30, 0, 0, 2, true, ANIMAL_FOX, {}},
    {4, 60, 0, 10, 20, 0, 0, 3, true, ANIMAL_BEAR, {}},
    {4, 5, 0, 3, 16, 0, 0, 1, true, ANIMAL_DUCK, {}},
    {4, 5, 0, 3, 14, 0, 0, 1, true, ANIMAL_SWAN, {}},
    {4, 5, 0, 3, 18, 0, 0, 1, true, ANIMAL_FISH, {}},
    {4, 30, 0, 6, 30, 0, 0, 3, true, ANIMAL_STAG, {}},
    {4, 5, 0, 3, 40, 0, 0, 0, true, ANIMAL_CROW, {}},
};

// The frame a unit standing idle shows, by direction (the world display's table); the
// walking cycle of each direction is turned so that this frame is the standing pose.
const u8 WAITING_FRAME[8] = {3, 2, 2, 1, 6, 7, 6, 6};

bool IsSoldier(u32 t) { return t >= 14 && t <= 23; }
bool Shoots(u32 t) { return t == 13 || t == 17 || t == 18; }
// The frame of the fighting action on which a blow or a shot lands: after the melee blow is
// drawn back (frame 4); the bow looses in the middle of its 16 frames, the crossbow in the
// middle of its 20 (their reloading sounds fall on frames 14 and 19).
u8 FightingHitFrame(u32 t) {
    if (t == 17)
        return 8;
    if (t == 18)
        return 10;
    return IsSoldier(t) ? 5 : 2;
}

// Screen steps of the eight directions.
const s32 DX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
const s32 DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// Hands out sprite numbers in order and, when drawing, draws each one as it is handed out.
struct Planner {
    BOB_RESOURCE *resource; // null: only the numbers
    bool ok = true;
    u16 next = 0;

    u16 Sprite(u16 w, u16 h, s32 hotX, s32 hotY, const std::function<void(MkCanvas &)> &draw) {
        return SpriteAt(next++, w, h, hotX, hotY, draw);
    }
    u16 SpriteAt(u16 slot, u16 w, u16 h, s32 hotX, s32 hotY, const std::function<void(MkCanvas &)> &draw) {
        if (!resource)
            return slot;
        MkCanvas c(w, h);
        draw(c);
        // Only the drawn part is kept; the hot spot moves with the corner.
        s32 x0 = w, y0 = h, x1 = -1, y1 = -1;
        for (s32 y = 0; y < h; y++)
            for (s32 x = 0; x < w; x++)
                if (c.At(x, y)) {
                    x0 = x < x0 ? x : x0;
                    y0 = y < y0 ? y : y0;
                    x1 = x > x1 ? x : x1;
                    y1 = y > y1 ? y : y1;
                }
        if (x1 < 0)
            x0 = y0 = x1 = y1 = 0;
        std::vector<u8> pixels;
        for (s32 y = y0; y <= y1; y++)
            for (s32 x = x0; x <= x1; x++)
                pixels.push_back(c.At(x, y));
        GFX_BOB bob;
        bob.Construct(static_cast<u16>(x1 - x0 + 1), static_cast<u16>(y1 - y0 + 1), pixels.data());
        bob.hotX = hotX + x0;
        bob.hotY = hotY + y0;
        if (!bob.pixels || !resource->AddBob(slot, &bob)) {
            fprintf(stderr, "mkdata: unit sprite %u cannot be stored\n", slot);
            ok = false;
        }
        return slot;
    }
};

// A person's canvas: feet at (24, 44), drawn 8 pixels below the tile centre it stands on.
const u16 PW = 48, PH = 48;
const s32 FOOT_X = 24, FOOT_Y = 44, HOT_X = -FOOT_X, HOT_Y = 8 - FOOT_Y;

void PlanType(Planner &p, u32 t, L_UNIT_DESCRIPTION_STRUCT &d) {
    const UnitSpec &s = SPECS[t];
    d.MaxHitPoints = s.hitPoints;
    d.Attack = s.attack;
    d.AttackBonus = s.bonus;
    d.Defence = s.defence;
    d.Speed = s.speed;
    d.BerserkBonus = s.berserk;
    d.Sight = s.sight;
    d.AnimalKind = s.animalKind;
    d.HitFrame = FightingHitFrame(t);
    d.Sounds.Init();
    // The world display draws the ware a serf carries over its walking body; no other type
    // has an overlay (its overlay action stays "none", which the display reads as action 8).
    d.OverlayFlag = t == L_UNIT_TYPE_SERF ? 1 : 0;
    d.OverlayAction = 0xFF;

    auto draw = [&](u8 dir, Pose pose, u32 phase, Item carried) {
        return p.Sprite(PW, PH, HOT_X, HOT_Y, [&, dir, pose, phase, carried](MkCanvas &c) {
            if (s.animal)
                Animal(c, FOOT_X, FOOT_Y, dir, s.shape, pose, phase);
            else
                Person(c, FOOT_X, FOOT_Y, dir, pose, phase, s.look, carried);
        });
    };
    u16 stand[8];
    // Walking, and a walking variant with something carried: eight frames of four poses.
    auto walking = [&](u32 action, Pose pose, Item carried) {
        for (u8 dir = 0; dir < 8; dir++) {
            u16 poses[4];
            for (u32 ph = 0; ph < 4; ph++)
                poses[ph] = draw(dir, pose, ph, carried);
            if (action == 0)
                stand[dir] = poses[0];
            std::vector<u16> frames;
            for (u32 k = 0; k < 8; k++)
                frames.push_back(poses[(k + 8 - WAITING_FRAME[dir]) % 4]);
            d.Animation[action][dir] = MkAnim(frames);
        }
    };
    auto cycle = [&](u32 action, Pose pose, u32 phases, u32 repeat) {
        for (u8 dir = 0; dir < 8; dir++) {
            std::vector<u16> frames;
            for (u32 ph = 0; ph < phases; ph++) {
                const u16 sprite = draw(dir, pose, ph, ITEM_NONE);
                for (u32 r = 0; r < repeat; r++)
                    frames.push_back(sprite);
            }
            d.Animation[action][dir] = MkAnim(frames);
        }
    };
    // A melee cycle of six frames: raised, swung back (frame 4, its sound) and struck (5).
    auto fighting = [&]() {
        for (u8 dir = 0; dir < 8; dir++) {
            u16 pose[4];
            for (u32 ph = 0; ph < 4; ph++)
                pose[ph] = draw(dir, POSE_WORK, ph, ITEM_NONE);
            d.Animation[1][dir] = MkAnim({pose[0], pose[0], pose[1], pose[1], pose[2], pose[3]});
        }
    };

    walking(0, POSE_WALK, ITEM_NONE);
    if (IsSoldier(t) && Shoots(t))
        cycle(1, POSE_WORK, 4, t == 17 ? 4 : 5); // drawing, aiming, loosing and reloading
    else if (IsSoldier(t))
        fighting();
    else
        cycle(1, POSE_WORK, 4, 1);
    cycle(3, POSE_DIE, 3, 4);
    // Everything else shows the unit standing unless its trade fills it below.
    for (u32 a = 2; a < L_UNIT_ACTIONS; a++)
        if (a != 3)
            for (u8 dir = 0; dir < 8; dir++)
                d.Animation[a][dir] = MkAnim({stand[dir]});
    if (s.animal)
        return;
    cycle(7, POSE_EAT, 2, 2);
    switch (t) {
    case 1: // the tree worker walks to plant with a sapling, and back from felling with a log
        walking(9, POSE_CARRY, ITEM_SAPLING);
        walking(10, POSE_CARRY, ITEM_LOG);
        break;
    case 4: // fields: hoeing; back with a sheaf, or grapes from the vineyard
        cycle(4, POSE_DIG, 4, 1);
        walking(9, POSE_CARRY, ITEM_SHEAF);
        for (u8 dir = 0; dir < 8; dir++)
            d.Animation[10][dir] = d.Animation[9][dir];
        walking(11, POSE_CARRY, ITEM_GRAPES);
        for (u8 dir = 0; dir < 8; dir++)
            d.Animation[12][dir] = d.Animation[0][dir];
        break;
    case 9: // the constructor levels and digs (4) and lays streets on its knees (5)
        cycle(4, POSE_DIG, 4, 1);
        cycle(5, POSE_KNEEL, 4, 1);
        break;
    case 10: // back from the rock with a stone
        walking(9, POSE_CARRY, ITEM_STONE);
        break;
    default:
        break;
    }
    // Soldiers storm with their walking poses, quicker.
    if (IsSoldier(t) && !Shoots(t))
        for (u8 dir = 0; dir < 8; dir++) {
            const X_ANIMATION &w = d.Animation[0][dir];
            d.Animation[2][dir] = MkAnim({w.Frame[1], w.Frame[3], w.Frame[5], w.Frame[7]});
        }
}

void PlanMissiles(Planner &p, L_UNIT_DESCRIPTION_STRUCT *types) {
    // An arrow or a bolt pointing along its direction, rising, level and falling over the
    // five phases of its flight; the tower's stone is a ball.
    for (u32 t : {17u, 18u}) {
        for (u8 dir = 0; dir < 8; dir++) {
            u16 tilt[3];
            for (s32 k = 0; k < 3; k++)
                tilt[k] = p.Sprite(20, 20, -10, -10, [&, dir, k, t](MkCanvas &c) {
                    const s32 len = t == 17 ? 8 : 6;
                    const s32 lift = (1 - k) * 3 * (DX[dir] != 0 ? 1 : 0);
                    const s32 x1 = 10 - DX[dir] * len, y1 = 10 - DY[dir] * len + lift;
                    const s32 x2 = 10 + DX[dir] * len, y2 = 10 + DY[dir] * len - lift;
                    c.Line(x1, y1, x2, y2, t == 17 ? Wood(7) : Wood(4), t == 17 ? 1 : 2);
                    c.Disk(x2, y2, 1, 1, Grey(12));
                    c.Put(x1, y1, t == 17 ? White : Grey(6));
                });
            types[t].Animation[2][dir] = MkAnim({tilt[0], tilt[0], tilt[1], tilt[2], tilt[2]});
        }
    }
    const u16 stone = p.Sprite(10, 10, -5, -5, [](MkCanvas &c) {
        c.Disk(5, 5, 3, 3, Grey(9));
        c.Put(4, 4, Grey(13));
    });
    for (u8 dir = 0; dir < 8; dir++)
        types[13].Animation[2][dir] = MkAnim({stone, stone, stone, stone, stone});
}

void PlanFlags(Planner &p, L_UNIT_DESCRIPTION_STRUCT *types) {
    // The group flag a soldier carries on its back: a pennant on a pole, waving.
    u16 flag[8][2];
    for (u8 dir = 0; dir < 8; dir++)
        for (s32 f = 0; f < 2; f++)
            flag[dir][f] = p.Sprite(16, 24, -2, -24, [dir, f](MkCanvas &c) {
                const s32 side = DX[dir] > 0 ? -1 : 1; // the cloth blows behind the walker
                const s32 pole = side > 0 ? 1 : 14;
                c.Line(pole, 0, pole, 23, Wood(3));
                c.Polygon({pole, 1, pole + side * 12, 3 + f * 2, pole, 9}, Player(5));
                c.Line(pole, 5, pole + side * 8, 5 + f, Player(2));
            });
    for (u32 t = 0; t < L_UNIT_TYPES; t++)
        for (u8 dir = 0; dir < 8; dir++)
            types[t].Animation[8][dir] = IsSoldier(t)
                                             ? MkAnim({flag[dir][0], flag[dir][1]}, -6 * DX[dir], -22)
                                             : MkAnim({X_ANIMATION::NO_FRAME});
}

void PlanGeneral(Planner &p) {
    // The ware a serf carries sits on its head (on the shoulder when seen from the side).
    for (u8 w = 0; w < 27; w++) {
        const u16 sprite = p.SpriteAt(static_cast<u16>(MK_UNIT_CARRIED_WARE + w), 16, 14, -8, -7,
                                      [w](MkCanvas &c) { MkArt::Ware(c, 8, 7, w); });
        for (u8 dir = 0; dir < 8; dir++)
            L_UNIT_GENERAL_DESCRIPTION.Animation[w][dir] = MkAnim({sprite}, -2 * DX[dir], -22);
    }
}

void PlanThoughts(Planner &p) {
    for (u32 mind = 0; mind < 7; mind++)
        for (u32 f = 0; f < 8; f++)
            p.SpriteAt(static_cast<u16>(MK_UNIT_THOUGHT + 8 * mind + f), 24, 22, -12, -22,
                       [mind, f](MkCanvas &c) {
                           const s32 bob = (f % 4 == 1) ? -1 : (f % 4 == 3) ? 1 : 0;
                           c.Disk(12, 9 + bob, 10, 8, White);
                           c.Disk(7, 19, 2, 2, White);
                           c.Disk(4, 21, 1, 1, White);
                           const s32 cy = 9 + bob;
                           switch (mind) {
                           case 0: // hunger: a loaf of bread
                               MkArt::Ware(c, 12, cy, 10);
                               break;
                           case 1: // going home
                               c.Polygon({6, cy, 12, cy - 6, 18, cy}, Red(3));
                               c.Bar(8, cy, 8, 5, Paper(1));
                               break;
                           case 2: // building
                               c.Line(8, cy + 4, 15, cy - 3, Wood(5), 2);
                               c.Bar(13, cy - 5, 5, 3, Grey(7));
                               break;
                           case 3: // waiting for boards
                               MkArt::Ware(c, 12, cy, 2);
                               break;
                           case 4: // waiting for stone
                               MkArt::Ware(c, 12, cy, 1);
                               break;
                           case 5: // starving
                               c.Disk(12, cy, 5, 5, Grey(12));
                               c.Put(10, cy - 1, Black);
                               c.Put(14, cy - 1, Black);
                               c.Line(10, cy + 3, 14, cy + 3, Black);
                               break;
                           default: // idle
                               for (s32 i = 0; i < 2; i++) {
                                   const s32 x = 7 + 6 * i, y = cy - 3 + 3 * i - static_cast<s32>(f % 2);
                                   c.Line(x, y, x + 4, y, Blue(2));
                                   c.Line(x + 4, y, x, y + 4, Blue(2));
                                   c.Line(x, y + 4, x + 4, y + 4, Blue(2));
                               }
                               break;
                           }
                       });
}

void Plan(Planner &p) {
    L_UNIT_DESCRIPTION_RESET();
    for (u32 t = 0; t < L_UNIT_TYPES; t++)
        PlanType(p, t, L_UNIT_DESCRIPTION[t]);
    PlanMissiles(p, L_UNIT_DESCRIPTION);
    PlanFlags(p, L_UNIT_DESCRIPTION);
    if (p.next > MK_UNIT_CARRIED_WARE) {
        fprintf(stderr, "mkdata: %u unit sprites do not fit below %u\n", p.next, MK_UNIT_CARRIED_WARE);
        p.ok = false;
    }
    PlanGeneral(p);
    PlanThoughts(p);
}

} // namespace

void MkUnits_FillTables() {
    Planner p{nullptr};
    Plan(p);
}

bool MkUnits_BuildSprites(BOB_RESOURCE &resource) {
    resource.Construct(MK_UNIT_SPRITE_SLOTS);
    if (resource.slotCount != MK_UNIT_SPRITE_SLOTS)
        return false;
    Planner p{&resource};
    Plan(p);
    return p.ok;
}

bool MkUnits_Write(const char *dataFolder) {
    BOB_RESOURCE resource;
    if (!MkUnits_BuildSprites(resource)) // fills the tables as it draws
        return false;
    const char *defines = "data/defines/unit.dat";
    if (!MkOutput::Write(dataFolder, defines, MkSave(L_UNIT_DESCRIPTION_SAVE)))
        return false;
    std::string errors;
    if (!MkDefinitionCheck_UnitsFile(MkOutput::Path(dataFolder, defines).c_str(), errors)) {
        fprintf(stderr, "mkdata: %s breaks the definition rules:\n%s", defines, errors.c_str());
        return false;
    }
    return MkOutput::Write(dataFolder, "data/gfx/res/units.rx", resource);
}

MKDATA_WRITER(units, 410, MkUnits_Write);
