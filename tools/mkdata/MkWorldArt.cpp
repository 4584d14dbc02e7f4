/*
 * Draws the kit's world pictures onto an MkCanvas: the 27 wares, people with their heads, tools
 * and horses, and the animals; MkUnits calls Ware, Person and Animal for each sprite it hands out.
 * Person and Animal take a foot point, a direction 0..7 (0 up the screen, then clockwise, as in
 * MkUnits' DX/DY), a pose and a phase masked to 0..3. Facing and FacesViewer choose between a side
 * view and a front or back view, and every drawing follows a painter's order (far parts first,
 * near parts over them), so reordering calls changes what covers what. Person draws Horse under a
 * mounted rider and DrawItem for tools and carried things.
 */
#include "tools/mkdata/MkWorldArt.h"

#include "tools/mkdata/MkPaletteIndex.h"

using namespace MkPal;

namespace MkArt {

namespace {

// Horizontal facing: +1 towards east, -1 towards west, 0 straight at or away from the viewer.
s32 Facing(u8 dir) {
    // Masking first lets any u8 stand for a direction: 10 becomes 2, which faces east (+1).
    dir &= 7;
    if (dir >= 1 && dir <= 3)
        return 1;
    if (dir >= 5)
        return -1;
    return 0;
}
// True for directions 3, 4 and 5, the ones whose screen step goes down the screen; direction 0 is
// the back view and 2 and 6 are pure side views.
bool FacesViewer(u8 dir) { return (dir & 7) >= 3 && (dir & 7) <= 5; }

// Entry p (0..3) of a four-step cycle.
s32 Cycle(s32 a, s32 b, s32 c, s32 d, u32 p) {
    // The phase is masked, so phase 5 reads entry 1; with (0, 3, 0, -3) phases 0 and 2 are the
    // neutral pose and 1 and 3 the two opposite extremes.
    const s32 v[4] = {a, b, c, d};
    return v[p & 3];
}

// A line two pixels wide, used for legs and arms.
void Bar2(MkCanvas &c, s32 x1, s32 y1, s32 x2, s32 y2, u8 colour) { c.Line(x1, y1, x2, y2, colour, 2); }

} // namespace

// Draws ware number w centred on (cx, cy), keeping to about seven pixels either way so it fits the
// 16 by 14 canvas MkUnits centres at (8, 7); the thought bubbles reuse wares 10, 2 and 1. Any
// number above 25 falls to the default and draws a saddle.
void Ware(MkCanvas &c, s32 cx, s32 cy, u8 ware) {
    switch (ware) {
    case 0: // logs
        c.Bar(cx - 5, cy - 3, 10, 3, Wood(5));
        c.Bar(cx - 4, cy, 10, 3, Wood(4));
        c.Disk(cx + 5, cy - 2, 1, 1, Wood(11));
        c.Disk(cx + 6, cy + 1, 1, 1, Wood(11));
        break;
    case 1: // stone
        c.Polygon({cx - 5, cy + 3, cx - 4, cy - 3, cx + 3, cy - 4, cx + 5, cy + 3}, Grey(10));
        c.Bar(cx - 4, cy + 1, 9, 2, Grey(7));
        break;
    case 2: // boards
        for (s32 i = 0; i < 3; i++) {
            c.Bar(cx - 6, cy - 3 + i * 2, 12, 2, Wood(11 - i));
            c.Put(cx - 6, cy - 3 + i * 2, Wood(6));
        }
        break;
    case 3: // iron ore
    case 4: // gold ore
    case 5: // coal
        // The three ores and coal share two lumps; coal is darker and gets no specks, gold ore
        // gets gold specks and iron ore red ones.
        c.Disk(cx - 2, cy, 3, 3, ware == 5 ? Grey(1) : Grey(5));
        c.Disk(cx + 3, cy + 1, 3, 2, ware == 5 ? Grey(2) : Grey(6));
        if (ware != 5) {
            const u8 speck = ware == 4 ? Gold(6) : Red(4);
            c.Put(cx - 3, cy - 1, speck);
            c.Put(cx + 3, cy, speck);
            c.Put(cx, cy + 2, speck);
        }
        break;
    case 6: // iron
    case 7: // gold
        c.Polygon({cx - 6, cy + 3, cx - 4, cy - 2, cx + 4, cy - 2, cx + 6, cy + 3},
                  ware == 6 ? Grey(9) : Gold(5));
        c.Bar(cx - 3, cy - 2, 7, 1, ware == 6 ? Grey(13) : Gold(7));
        break;
    case 8: // wine
        c.Disk(cx, cy, 4, 5, Wood(6));
        c.Bar(cx - 4, cy - 3, 9, 1, Grey(6));
        c.Bar(cx - 4, cy + 3, 9, 1, Grey(6));
        break;
    case 9: // grain
        // Stalks at i = -3, -1, 1, 3: their feet are at cx + i / 2 (-1, 0, 0, 1 with integer
        // division) and their tops spread to cx + i, so the bundle fans upwards.
        for (s32 i = -3; i <= 3; i += 2)
            c.Line(cx + i / 2, cy + 4, cx + i, cy - 4, Gold(5));
        c.Bar(cx - 2, cy + 1, 5, 1, Wood(4));
        break;
    case 10: // bread
        c.Disk(cx, cy, 6, 3, Wood(10));
        c.Line(cx - 3, cy - 1, cx + 3, cy - 1, Wood(13));
        break;
    case 11: // flour
        c.Disk(cx, cy + 1, 4, 4, Paper(3));
        c.Bar(cx - 1, cy - 4, 3, 2, Paper(1));
        break;
    case 12: // leather
        c.Polygon({cx - 6, cy - 3, cx + 5, cy - 4, cx + 6, cy + 3, cx - 5, cy + 4}, Wood(6));
        c.Line(cx - 4, cy, cx + 4, cy, Wood(4));
        break;
    case 13: // sausages
        // Three sausages, at cx - 4, cx and cx + 4.
        for (s32 i = -4; i <= 4; i += 4)
            c.Disk(cx + i, cy, 2, 2, Red(3));
        break;
    case 14: // pig
        c.Disk(cx, cy, 5, 3, Red(6));
        c.Disk(cx + 5, cy - 1, 2, 2, Red(7));
        c.Bar(cx - 3, cy + 3, 1, 2, Red(5));
        c.Bar(cx + 2, cy + 3, 1, 2, Red(5));
        break;
    case 15: // hides
        c.Polygon(
            {cx - 6, cy - 2, cx - 2, cy - 4, cx + 3, cy - 3, cx + 6, cy + 1, cx + 2, cy + 4, cx - 4, cy + 3},
            Wood(8));
        break;
    case 16: // wooden shield
    case 17: // iron shield
        c.Disk(cx, cy, 5, 5, ware == 16 ? Wood(3) : Grey(6));
        c.Disk(cx, cy, 4, 4, ware == 16 ? Wood(8) : Grey(11));
        c.Put(cx, cy, Grey(3));
        break;
    case 18: // leather armour
    case 19: // mail armour
        c.Polygon({cx - 5, cy - 4, cx + 5, cy - 4, cx + 4, cy + 4, cx - 4, cy + 4},
                  ware == 18 ? Wood(6) : Grey(9));
        // Colour 0 is the value MkUnits' Planner treats as undrawn when it crops a sprite, so this
        // bar at the top centre leaves a gap in the armour.
        c.Bar(cx - 1, cy - 4, 3, 2, 0);
        if (ware == 19)
            for (s32 i = -3; i <= 3; i += 2)
                c.Put(cx + i, cy + 1, Grey(13));
        break;
    case 20: // axe
        c.Line(cx - 5, cy + 4, cx + 3, cy - 4, Wood(5));
        c.Polygon({cx + 1, cy - 5, cx + 6, cy - 3, cx + 4, cy + 1}, Grey(11));
        break;
    case 21: // sword
        c.Line(cx - 5, cy + 4, cx + 5, cy - 4, Grey(13));
        c.Line(cx - 5, cy, cx - 1, cy + 4, Gold(4));
        break;
    case 22: // lance
    case 23: // pike
        c.Line(cx - 6, cy + 4, cx + 5, cy - 3, Wood(6));
        c.Polygon({cx + 4, cy - 5, cx + 7, cy - 5, cx + 6, cy - 1}, Grey(12));
        if (ware == 23)
            c.Line(cx + 2, cy - 4, cx + 5, cy, Grey(10));
        break;
    case 24: // bow
        c.Line(cx - 3, cy - 5, cx + 2, cy, Wood(7));
        c.Line(cx + 2, cy, cx - 3, cy + 5, Wood(7));
        c.Line(cx - 3, cy - 5, cx - 3, cy + 5, Paper(3));
        break;
    case 25: // crossbow
        c.Line(cx - 5, cy, cx + 5, cy, Wood(5), 2);
        c.Line(cx + 3, cy - 4, cx + 3, cy + 4, Wood(8));
        break;
    default: // saddle
        c.Polygon(
            {cx - 6, cy - 1, cx - 3, cy - 3, cx + 3, cy - 3, cx + 6, cy - 1, cx + 4, cy + 3, cx - 4, cy + 3},
            Wood(4));
        c.Bar(cx - 1, cy + 3, 2, 3, Grey(8));
        break;
    }
}

namespace {

// Draws a tool held at (hx, hy) whose shaft runs along (vx, vy) to (ex, ey). (px, py) turns the
// vector a quarter and shortens it to a third, giving the side a blade or head sticks out on: the
// walking vector (1, -11) gives (3, 0), a head three pixels across the top of an upright shaft.
// With a zero vector (carried things) the end is the hand and px, py are 0.
void DrawItem(MkCanvas &c, s32 hx, s32 hy, s32 vx, s32 vy, Item item) {
    const s32 ex = hx + vx, ey = hy + vy;
    // A point across the tool near its end, for blades and heads.
    const s32 px = -vy / 3, py = vx / 3;
    switch (item) {
    case ITEM_NONE:
        break;
    case ITEM_AXE:
        c.Line(hx, hy, ex, ey, Wood(5));
        c.Polygon({ex, ey, ex + px, ey + py, ex - vx / 4 + px, ey - vy / 4 + py}, Grey(11));
        break;
    case ITEM_HAMMER:
        c.Line(hx, hy, ex, ey, Wood(5));
        c.Line(ex - px / 2, ey - py / 2, ex + px / 2, ey + py / 2, Grey(7), 2);
        break;
    case ITEM_PICK:
        c.Line(hx, hy, ex, ey, Wood(5));
        c.Line(ex - px, ey - py, ex + px, ey + py, Grey(9));
        break;
    case ITEM_SCYTHE:
        c.Line(hx, hy, ex, ey, Wood(6));
        c.Line(ex, ey, ex + px * 2, ey + py * 2, Grey(12));
        break;
    case ITEM_SWORD:
        c.Line(hx, hy, ex, ey, Grey(13));
        c.Line(hx - px / 2, hy - py / 2, hx + px / 2, hy + py / 2, Gold(4));
        break;
    case ITEM_BOW:
        c.Line(hx + px, hy + py, ex, ey, Wood(7));
        c.Line(hx + px, hy + py, hx - vx / 2, hy - vy / 2, Wood(7));
        c.Line(ex, ey, hx - vx / 2, hy - vy / 2, Paper(3));
        break;
    case ITEM_CROSSBOW:
        c.Line(hx, hy, ex, ey, Wood(5), 2);
        c.Line(ex - px, ey - py, ex + px, ey + py, Wood(8));
        break;
    case ITEM_LANCE:
    case ITEM_PIKE:
        // Lances and pikes run half a shaft behind the hand and half beyond the end, twice as long
        // as other tools.
        c.Line(hx - vx / 2, hy - vy / 2, ex + vx / 2, ey + vy / 2, Wood(6));
        c.Disk(ex + vx / 2, ey + vy / 2, 1, 1, Grey(12));
        if (item == ITEM_PIKE)
            c.Line(ex + vx / 3, ey + vy / 3, ex + vx / 3 + px, ey + vy / 3 + py, Grey(10));
        break;
    case ITEM_SAW:
        c.Line(hx, hy, ex, ey, Grey(11), 2);
        c.Put(hx, hy, Wood(5));
        break;
    case ITEM_SHOVEL:
        c.Line(hx, hy, ex, ey, Wood(5));
        c.Disk(ex, ey, 2, 2, Grey(9));
        break;
    case ITEM_KNIFE:
        // The knife is only half the vector long.
        c.Line(hx, hy, hx + vx / 2, hy + vy / 2, Grey(12));
        break;
    case ITEM_PADDLE:
        c.Line(hx, hy, ex, ey, Wood(9));
        c.Disk(ex, ey, 2, 2, Wood(10));
        break;
    case ITEM_CROOK:
        // The crook starts a third of a shaft behind the hand and ends in a ring beside its tip.
        c.Line(hx - vx / 3, hy - vy / 3, ex, ey, Wood(6));
        c.Ring(ex + px / 2, ey + py / 2, 2, Wood(6));
        break;
    // From here on the items ignore the vector and sit just above the hand.
    case ITEM_SAPLING:
        c.Line(hx, hy, hx, hy - 6, Wood(4));
        c.Disk(hx, hy - 7, 3, 3, Green(5));
        break;
    case ITEM_STONE:
        c.Disk(hx, hy - 2, 3, 3, Grey(10));
        c.Put(hx - 1, hy - 3, Grey(13));
        break;
    case ITEM_SHEAF:
        for (s32 i = -2; i <= 2; i += 2)
            c.Line(hx, hy, hx + i, hy - 7, Gold(5));
        break;
    case ITEM_GRAPES:
        c.Disk(hx - 1, hy - 3, 2, 2, Blue(1));
        c.Disk(hx + 1, hy - 2, 2, 2, Red(1));
        break;
    case ITEM_LOG:
        c.Bar(hx - 5, hy - 4, 11, 3, Wood(5));
        break;
    }
}

// The face disk is drawn first and then covered: wholly by hair in the back view (direction 0),
// with two eyes in the front view (4), and in side views with a nose pixel three pixels forward
// plus either an eye (directions 2, 3, 5, 6) or hair over the near half (1 and 7, turned away).
// The headgear goes on last.
void Head(MkCanvas &c, s32 hx, s32 hy, u8 dir, const PersonLook &look) {
    const s32 s = Facing(dir);
    c.Disk(hx, hy, 3, 3, Skin(2));
    if (!FacesViewer(dir) && s == 0)
        c.Disk(hx, hy, 3, 3, Wood(2)); // the back of the head
    else if (s == 0) {
        c.Put(hx - 1, hy - 1, Black);
        c.Put(hx + 1, hy - 1, Black);
    } else {
        c.Put(hx + 3 * s, hy, Skin(1));
        if (FacesViewer(dir) || (dir & 7) == 2 || (dir & 7) == 6)
            c.Put(hx + s, hy - 1, Black);
        else
            c.Disk(hx - s, hy, 2, 2, Wood(2)); // turned away: mostly hair
    }
    switch (look.head) {
    case HEAD_BARE:
        c.Bar(hx - 2, hy - 3, 5, 1, Wood(2));
        break;
    case HEAD_CAP:
        c.Bar(hx - 3, hy - 4, 7, 2, look.headColour);
        // In side views the cap gets a peak on the facing side; the -1 for west keeps the
        // two-pixel peak just as far out as the east one.
        if (s)
            c.Bar(hx + 3 * s - (s < 0 ? 1 : 0), hy - 3, 2, 1, look.headColour);
        break;
    case HEAD_HOOD:
        c.Polygon({hx - 4, hy + 1, hx - 3, hy - 4, hx, hy - 5, hx + 3, hy - 4, hx + 4, hy + 1, hx + 3, hy - 2,
                   hx - 3, hy - 2},
                  look.headColour);
        break;
    case HEAD_HAT:
        c.Bar(hx - 5, hy - 3, 11, 1, look.headColour);
        c.Bar(hx - 2, hy - 6, 5, 3, look.headColour);
        break;
    case HEAD_HELMET:
    case HEAD_PLUMED:
        c.Polygon({hx - 4, hy - 1, hx - 3, hy - 4, hx, hy - 5, hx + 3, hy - 4, hx + 4, hy - 1},
                  look.headColour);
        if (look.head == HEAD_PLUMED)
            c.Line(hx, hy - 5, hx - 2 * (s ? s : 1), hy - 9, Red(5), 2);
        break;
    }
}

// (x, y) is where the hooves stand. Walking swings the legs by 0, 3, 0, -3 through the phases,
// near and far pairs in opposite directions. In front and back views the horse is two legs and a
// round body, with a head only when facing the viewer and a tail when going away; in side views
// the head and neck point towards s and the tail away.
void Horse(MkCanvas &c, s32 x, s32 y, u8 dir, u32 phase, bool walking) {
    const s32 s = Facing(dir);
    const u8 coat = Wood(6), dark = Wood(3);
    const s32 swing = walking ? Cycle(0, 3, 0, -3, phase & 3) : 0;
    if (s == 0) {
        c.Line(x - 3, y - 8, x - 3 - swing / 2, y, dark, 2);
        c.Line(x + 3, y - 8, x + 3 + swing / 2, y, dark, 2);
        c.Disk(x, y - 12, 5, 6, coat);
        if (FacesViewer(dir)) {
            c.Disk(x, y - 19, 3, 4, coat);
            c.Put(x - 1, y - 20, Black);
            c.Put(x + 1, y - 20, Black);
        } else {
            c.Line(x, y - 8, x, y - 3, dark, 2);
        }
        return;
    }
    c.Line(x - 7 * s, y - 9, x - 7 * s - swing, y, dark, 2);
    c.Line(x + 7 * s, y - 9, x + 7 * s + swing, y, dark, 2);
    c.Disk(x, y - 12, 11, 5, coat);
    c.Line(x - 4 * s, y - 9, x - 4 * s + swing, y, coat, 2);
    c.Line(x + 5 * s, y - 9, x + 5 * s - swing, y, coat, 2);
    c.Polygon({x + 8 * s, y - 15, x + 12 * s, y - 24, x + 16 * s, y - 21, x + 11 * s, y - 12}, coat);
    c.Put(x + 13 * s, y - 22, Black);
    c.Line(x - 11 * s, y - 14, x - 14 * s, y - 6, dark, 2);
}

} // namespace

// (x, y) is the point between the feet; MkUnits passes (24, 44) on a 48 by 48 canvas. The order is
// horse, legs, far shield, torso, a tool held behind, arm, head, a tool held in front, carried
// thing, food, near shield.
void Person(MkCanvas &c, s32 x, s32 y, u8 dir, Pose pose, u32 phase, const PersonLook &look, Item carried) {
    dir &= 7;
    const s32 s = Facing(dir);
    // Front and back views have no facing, so hs picks the right-hand side for arms, tools and the
    // dying fall.
    const s32 hs = s ? s : 1; // the side the tool is held on in front and back views
    phase &= 3;
    const u8 tunic = Player(4), tunicDark = Player(2), legs = Grey(4);

    // The horse goes down first so the rider covers it, and it strides only in the walking and
    // carrying poses. Lifting y by 12 puts the rider's feet on its back; a dying rider skips this
    // and falls on the ground.
    if (look.mounted && pose != POSE_DIE) {
        Horse(c, x, y, dir, phase, pose == POSE_WALK || pose == POSE_CARRY);
        y -= 12; // the rider sits on the horse's back
    }

    // MkUnits plays phases 0..2 of dying; a phase of 3 is clamped to the lying pose. A mounted
    // rider's horse stands six pixels behind the fall at ground level.
    if (pose == POSE_DIE) {
        const u32 p = phase > 2 ? 2 : phase;
        if (look.mounted)
            Horse(c, x - 6 * hs, y, dir, 0, false);
        if (p == 0) { // sinking to the knees
            Bar2(c, x - 2, y - 5, x - 2 + 4 * hs, y, legs);
            c.Polygon({x - 4, y - 5, x - 3, y - 15, x + 3, y - 15, x + 4, y - 5}, tunic);
            Bar2(c, x + 2 * hs, y - 14, x + 5 * hs, y - 6, Skin(2));
            Head(c, x + hs, y - 19, dir, look);
        } else if (p == 1) { // falling
            Bar2(c, x, y - 6, x - 4 * hs, y, legs);
            c.Line(x, y - 6, x + 6 * hs, y - 13, tunic, 5);
            Head(c, x + 9 * hs, y - 15, dir, look);
        } else { // lying
            Bar2(c, x - 3 * hs, y - 2, x - 11 * hs, y - 1, legs);
            c.Line(x - 3 * hs, y - 3, x + 6 * hs, y - 3, tunic, 5);
            c.Line(x + 1 * hs, y - 1, x + 5 * hs, y + 1, Skin(2), 2);
            c.Disk(x + 10 * hs, y - 3, 3, 3, Skin(2));
            // Only a helmet or plumed helmet shows, as a disk rolled off beyond the head.
            if (look.head == HEAD_HELMET || look.head == HEAD_PLUMED)
                c.Disk(x + 14 * hs, y - 1, 2, 2, look.headColour);
        }
        return;
    }

    // Body height: sitting and kneeling bring it down.
    s32 lower = 0;
    // Kneeling lowers the body by 5 and sitting to eat by 7; a rider stays upright whatever the
    // pose.
    if (pose == POSE_KNEEL)
        lower = 5;
    if (pose == POSE_EAT)
        lower = 7;
    if (look.mounted)
        lower = 0;
    // Standing with feet at y = 44 gives hip 33, shoulder 23 and head 19; eating lowers them all
    // by 7.
    const s32 hipY = y - 11 + lower, shoulderY = y - 21 + lower, headY = y - 25 + lower;

    // Legs.
    if (look.mounted) {
        // A rider shows one leg hanging seven pixels down the horse's flank.
        Bar2(c, x + (s ? 0 : -3), hipY, x + (s ? 2 * s : -4), hipY + 7, legs);
    } else if (pose == POSE_EAT) {
        if (s)
            Bar2(c, x, hipY, x + 6 * s, hipY + 1, legs);
        else {
            Bar2(c, x - 2, hipY, x - 2, y - 2, legs);
            Bar2(c, x + 2, hipY, x + 2, y - 2, legs);
        }
    } else if (pose == POSE_KNEEL) {
        Bar2(c, x - 1, hipY, x - 1 - 3 * hs, y, legs);
        Bar2(c, x + 1, hipY, x + 4 * hs, hipY + 3, legs);
        Bar2(c, x + 4 * hs, hipY + 3, x + 4 * hs, y, legs);
    } else {
        // Walking strides by 0, 3, 0, -3 through the phases; any other standing pose keeps the
        // feet one pixel apart. In side views the far leg is the darker grey, mirrored against the
        // near one.
        const s32 stride = (pose == POSE_WALK || pose == POSE_CARRY) ? Cycle(0, 3, 0, -3, phase) : 1;
        if (s) {
            Bar2(c, x, hipY, x + stride * s, y, legs);
            Bar2(c, x, hipY, x - stride * s, y, Grey(3));
        } else {
            // In front and back views the legs do not spread; instead the left foot lifts two
            // pixels in phase 1 and the right in phase 3.
            const s32 liftL = (pose == POSE_WALK || pose == POSE_CARRY) && phase == 1 ? 2 : 0;
            const s32 liftR = (pose == POSE_WALK || pose == POSE_CARRY) && phase == 3 ? 2 : 0;
            Bar2(c, x - 2, hipY, x - 2, y - liftL, legs);
            Bar2(c, x + 2, hipY, x + 2, y - liftR, legs);
        }
    }

    // The shield on the far side is behind the body.
    if (look.shield && s && !FacesViewer(dir))
        c.Disk(x + 3 * s, hipY - 4, 4, 4, look.shieldColour);

    // Torso.
    const s32 half = s ? 3 : 4;
    // The torso is a trapezoid three pixels either side of x in side views and four in front and
    // back views, one pixel wider at the hip.
    c.Polygon({x - half - 1, hipY + 1, x - half, shoulderY, x + half, shoulderY, x + half + 1, hipY + 1},
              tunic);
    c.Line(x - half - 1, hipY + 1, x + half + 1, hipY + 1, tunicDark);
    if (look.armour)
        c.Bar(x - half, shoulderY + 1, 2 * half + 1, 6, Grey(9));
    // A belt in the trim colour just above the hip line.
    c.Bar(x - half - 1, hipY - 1, 2 * half + 3, 1, look.trim);

    // The hand, by pose and phase.
    s32 hx = x + hs * 2, hy = hipY;
    // Unless the pose sets them, the hand rests at the hip and a tool points ten pixels up.
    s32 vx = 0, vy = -10; // the tool from the hand
    switch (pose) {
    case POSE_WALK:
    case POSE_CARRY: {
        // The arm swings against the legs (0, -3, 0, 3 against 0, 3, 0, -3); in front and back
        // views the hand stays five pixels right of the body.
        const s32 swing = Cycle(0, -3, 0, 3, phase);
        hx = x + (s ? swing * s : 5);
        hy = hipY + 1;
        vx = hs;
        vy = -11;
        // Carrying lifts the hand to the shoulder, four pixels forward, so the carried thing drawn
        // above it rides at head height.
        if (pose == POSE_CARRY) {
            hx = x + 4 * hs;
            hy = shoulderY + 2;
        }
        break;
    }
    case POSE_WORK: {
        // Hand and tool offsets per phase, mirrored by hs: from raised behind the head (tool
        // pointing back) to struck low in front. MkUnits' melee cycle plays phases 0, 0, 1, 1, 2,
        // 3.
        const s32 hand[4][2] = {{2, -8}, {5, -5}, {8, 3}, {6, 12}};
        const s32 tool[4][2] = {{-3, -8}, {4, -7}, {8, 2}, {6, 6}};
        hx = x + hand[phase][0] * hs;
        hy = shoulderY + hand[phase][1];
        vx = tool[phase][0] * hs;
        vy = tool[phase][1];
        break;
    }
    case POSE_DIG: {
        // The hand goes down with the stroke; at phase 2, the lowest, the tool is also longest (8
        // rather than 6).
        const s32 hand[4][2] = {{4, 2}, {6, 10}, {7, 16}, {6, 12}};
        hx = x + hand[phase][0] * hs;
        hy = shoulderY + hand[phase][1];
        vx = 2 * hs;
        vy = phase == 2 ? 8 : 6;
        break;
    }
    case POSE_KNEEL:
        // Kneeling alternates between two hand positions, even phases high with the tool up, odd
        // phases low and forward.
        hx = x + (phase % 2 ? 7 : 5) * hs;
        hy = hipY + (phase % 2 ? 6 : 2);
        vx = 3 * hs;
        vy = phase % 2 ? 2 : -3;
        break;
    case POSE_EAT:
        // Phase 0 rests the hand at the hip; the other phases raise it to the mouth. The zero
        // vector keeps any tool from showing.
        hx = x + (phase ? 2 : 3) * hs;
        hy = phase ? headY + 2 : hipY - 2;
        vx = 0;
        vy = 0;
        break;
    default:
        break;
    }
    // The tool shows at work, digging and kneeling; when walking only for looks whose tool lies
    // from ITEM_SWORD to ITEM_PIKE in the Item enum, and never when carrying or eating.
    const bool holdsTool = pose == POSE_WORK || pose == POSE_DIG || pose == POSE_KNEEL ||
                           ((pose == POSE_WALK) && look.tool >= ITEM_SWORD && look.tool <= ITEM_PIKE);
    // In the back view the tool is drawn before the arm and head so the body covers it.
    const bool toolBehind = !FacesViewer(dir) && s == 0;
    if (holdsTool && toolBehind)
        DrawItem(c, hx, hy, vx, vy, look.tool);
    // The arm starts at the body's centre in side views and three pixels to the hand's side in
    // front and back views.
    Bar2(c, x + (s ? 0 : 3 * hs), shoulderY + 1, hx, hy, Skin(2));
    // In side views the head sits one pixel towards the facing side.
    Head(c, x + (s ? s : 0), headY, dir, look);
    if (holdsTool && !toolBehind)
        DrawItem(c, hx, hy, vx, vy, look.tool);
    if (carried != ITEM_NONE)
        DrawItem(c, hx, hy - 1, 0, 0, carried);
    // Food shows in the hand while it is at the mouth.
    if (pose == POSE_EAT && phase)
        c.Disk(hx, hy, 1, 1, Wood(10));
    // The near shield is drawn last, over the body, in the front views (3, 4, 5) and the back view
    // (0); the far-side views drew it behind the torso above. In the back view only its boss
    // pixel, five pixels left of the body, is drawn.
    if (look.shield && (FacesViewer(dir) || s == 0)) {
        const s32 sx = s ? x + 2 * s : x - 5;
        if (FacesViewer(dir) || s)
            c.Disk(sx, hipY - 4, 4, 4, look.shieldColour);
        c.Put(sx, hipY - 4, Grey(12));
    }
}

// (x, y) is the ground point under the animal. A horse of size 3 or more uses the full Horse
// unless dying; smaller horses and pigs grow with size through the shape table below.
void Animal(MkCanvas &c, s32 x, s32 y, u8 dir, AnimalShape shape, Pose pose, u32 phase, u32 size) {
    dir &= 7;
    const s32 s = Facing(dir), hs = s ? s : 1;
    phase &= 3;
    if (shape == ANIMAL_HORSE && pose != POSE_DIE && size >= 3) {
        Horse(c, x, y, dir, phase, pose == POSE_WALK);
        return;
    }
    struct Look {
        s32 rx, ry, legs; // body radii and leg length
        u8 body, dark;
    };
    // Shapes without their own case keep this default look.
    Look l = {7, 4, 5, Wood(7), Wood(4)};
    switch (shape) {
    case ANIMAL_DEER:
    case ANIMAL_STAG:
        l = {8, 4, 8, Wood(8), Wood(5)};
        break;
    case ANIMAL_BOAR:
        l = {8, 5, 4, Grey(4), Grey(2)};
        break;
    case ANIMAL_WOLF:
        l = {8, 4, 6, Grey(8), Grey(5)};
        break;
    case ANIMAL_HARE:
        l = {4, 3, 3, Wood(9), Wood(6)};
        break;
    case ANIMAL_FOX:
        l = {7, 3, 4, Red(4), Red(2)};
        break;
    case ANIMAL_BEAR:
        l = {10, 7, 5, Wood(3), Wood(1)};
        break;
    case ANIMAL_PIG:
        // A pig of size 1 gets radii 7 and 4 and legs of 2; size 2 gets 9, 5 and 3.
        l = {5 + 2 * (s32)size, 3 + (s32)size, 2 + (s32)size / 2, Red(6), Red(4)};
        break;
    case ANIMAL_HORSE: // a foal and a yearling; the grown horse is drawn above
        l = {5 + 2 * (s32)size, 2 + (s32)size, 4 + 2 * (s32)size, Wood(6), Wood(3)};
        break;
    default:
        break;
    }

    // Birds, fish and the crow have their own drawings and return before the four-legged body.
    if (shape == ANIMAL_DUCK || shape == ANIMAL_SWAN || shape == ANIMAL_FISH || shape == ANIMAL_CROW) {
        const u8 body = shape == ANIMAL_DUCK   ? Wood(7)
                        : shape == ANIMAL_SWAN ? White
                        : shape == ANIMAL_FISH ? Blue(6)
                                               : Grey(1);
        if (pose == POSE_DIE) {
            // Dying sinks the body by one pixel a phase (clamped at 2) and flattens it from 3 to 2
            // pixels high.
            const s32 tilt = static_cast<s32>(phase > 2 ? 2 : phase);
            c.Disk(x, y - 3 + tilt, 5, 3 - tilt / 2, body);
            c.Line(x - 3, y - 1, x + 3, y - 1, Grey(3));
            return;
        }
        const s32 bob = pose == POSE_WALK ? Cycle(0, 1, 0, -1, phase) : 0;
        if (shape == ANIMAL_FISH) {
            // At work a fish leaps 0, 4, 6 and 3 pixels through the phases, and its tail triangle
            // trails it behind the facing side.
            const s32 jump = pose == POSE_WORK ? Cycle(0, 4, 6, 3, phase) : 0;
            c.Disk(x, y - 3 - jump, s ? 5 : 2, 2, body);
            c.Polygon({x - 5 * hs, y - 3 - jump, x - 8 * hs, y - 6 - jump + bob, x - 8 * hs, y - jump + bob},
                      body);
            c.Put(x + 3 * hs, y - 4 - jump, Black);
            return;
        }
        if (shape == ANIMAL_CROW) {
            // Walking crows hop two pixels on phases 1 and 3; at work phase 2 the head pecks three
            // pixels down.
            const s32 hop = pose == POSE_WALK && (phase == 1 || phase == 3) ? 2 : 0;
            c.Disk(x, y - 4 - hop, 3, 2, body);
            c.Disk(x + 3 * s, y - 6 - hop - (pose == POSE_WORK && phase == 2 ? -3 : 0), 2, 2, body);
            c.Put(x + 5 * hs, y - 6 - hop, Gold(4));
            c.Line(x - 1, y - 2 - hop, x - 1, y - hop, Grey(5));
            return;
        }
        // Water birds float: a body with a neck.
        const s32 neck = shape == ANIMAL_SWAN ? 8 : 4;
        // At work phases 1 and 2 the neck is lowered by its full length, dipping the head to the
        // body's level.
        const s32 dip = pose == POSE_WORK && (phase == 1 || phase == 2) ? neck : 0;
        c.Disk(x, y - 3 + bob, s ? 6 : 3, 3, body);
        c.Line(x + 3 * s, y - 4 + bob, x + 4 * s, y - 4 - neck + dip + bob, body, 2);
        c.Disk(x + 4 * s, y - 5 - neck + dip + bob, 2, 2, shape == ANIMAL_DUCK ? Green(3) : body);
        c.Put(x + 6 * hs, y - 5 - neck + dip + bob, Gold(5));
        return;
    }

    // The body centre sits legs plus ry above the ground so the legs reach it: a deer (legs 8, ry
    // 4) has it at y - 12.
    const s32 bodyY = y - l.legs - l.ry;
    if (pose == POSE_DIE) {
        const s32 p = static_cast<s32>(phase > 2 ? 2 : phase);
        // The body drops half a leg's length a phase, a deer 0, 4 and 8 pixels; lying (phase 2) it
        // sinks a further ry / 2, flattens by one pixel and the legs stick out.
        const s32 drop = (l.legs * p) / 2;
        c.Disk(x, bodyY + drop + (p == 2 ? l.ry / 2 : 0), l.rx, p == 2 ? l.ry - 1 : l.ry, l.body);
        if (p == 2) {
            c.Line(x - 3, y - 2, x - 6, y - 5, l.dark);
            c.Line(x + 2, y - 2, x + 5, y - 5, l.dark);
        } else {
            c.Line(x - l.rx / 2, bodyY + drop + l.ry, x - l.rx / 2 - p * 2, y, l.dark, 2);
            c.Line(x + l.rx / 2, bodyY + drop + l.ry, x + l.rx / 2 + p * 2, y, l.dark, 2);
        }
        c.Disk(x + (l.rx + 1) * hs, bodyY + drop + l.ry / 2 + p * 2, 2, 2, l.body);
        return;
    }
    const s32 swing = pose == POSE_WALK ? Cycle(0, 2, 0, -2, phase) : 0;
    const bool grazing = pose == POSE_WORK && (phase == 1 || phase == 2);
    // Front and back views: legs either side of a narrow body, one lifted two pixels by the sign
    // of the swing. Facing the viewer the head sits on top, or down at the body's bottom while
    // grazing; going away a tail shows instead. A stag gets antlers in both.
    if (s == 0) {
        const s32 w = l.rx / 2 + 1;
        c.Line(x - w / 2 - 1, bodyY, x - w / 2 - 1, y - (swing > 0 ? 2 : 0), l.dark, 2);
        c.Line(x + w / 2 + 1, bodyY, x + w / 2 + 1, y - (swing < 0 ? 2 : 0), l.dark, 2);
        c.Disk(x, bodyY, w, l.ry + 1, l.body);
        if (FacesViewer(dir)) {
            c.Disk(x, bodyY + (grazing ? l.ry : -l.ry + 1), 3, 3, l.body);
            c.Put(x - 1, bodyY + (grazing ? l.ry : -l.ry), Black);
            c.Put(x + 1, bodyY + (grazing ? l.ry : -l.ry), Black);
        } else {
            c.Line(x, bodyY, x, bodyY + l.ry + 2, l.dark);
        }
        if (shape == ANIMAL_STAG)
            for (s32 side = -1; side <= 1; side += 2)
                c.Line(x + side * 2, bodyY - l.ry - 1, x + side * 5, bodyY - l.ry - 7, Wood(10));
        return;
    }
    // Side view: far legs, body, near legs, head.
    c.Line(x - l.rx / 2 * s, bodyY, x - l.rx / 2 * s - swing * s, y, l.dark, 2);
    c.Line(x + l.rx / 2 * s, bodyY, x + l.rx / 2 * s + swing * s, y, l.dark, 2);
    c.Disk(x, bodyY, l.rx, l.ry, l.body);
    c.Line(x - (l.rx / 2 - 1) * s, bodyY, x - (l.rx / 2 - 1) * s + swing * s, y, l.body, 2);
    c.Line(x + (l.rx / 2 + 1) * s, bodyY, x + (l.rx / 2 + 1) * s - swing * s, y, l.body, 2);
    // Grazing lowers the head to three pixels above the ground; otherwise it sits at the top of
    // the body.
    const s32 headX = x + (l.rx + 2) * s, headY = grazing ? y - 3 : bodyY - l.ry;
    c.Line(x + (l.rx - 2) * s, bodyY - 1, headX, headY, l.body, 3);
    c.Disk(headX, headY, shape == ANIMAL_HARE ? 2 : 3, 2, l.body);
    c.Put(headX + s, headY - 1, Black);
    // Per-species marks on the side view: ears, tails, antlers, tusk or snout.
    switch (shape) {
    case ANIMAL_HARE:
        c.Line(headX, headY - 2, headX - s, headY - 7, l.body, 2);
        break;
    case ANIMAL_FOX:
        c.Line(x - l.rx * s, bodyY, x - (l.rx + 6) * s, bodyY + 1, l.body, 3);
        c.Put(x - (l.rx + 6) * s, bodyY + 1, White);
        break;
    case ANIMAL_STAG:
        c.Line(headX, headY - 2, headX - 2 * s, headY - 9, Wood(10));
        c.Line(headX - s, headY - 6, headX + 2 * s, headY - 8, Wood(10));
        break;
    case ANIMAL_BOAR:
        c.Put(headX + 2 * s, headY + 1, White);
        break;
    case ANIMAL_PIG:
        c.Disk(headX + 2 * s, headY, 1, 1, Red(7));
        c.Put(x - l.rx * s, bodyY - 1, Red(7));
        break;
    case ANIMAL_WOLF:
        c.Line(x - l.rx * s, bodyY, x - (l.rx + 4) * s, bodyY + 3, l.body, 2);
        c.Put(headX, headY - 3, l.dark);
        break;
    default:
        break;
    }
}

} // namespace MkArt
