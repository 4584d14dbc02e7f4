// The layout-independent sprites of the interface set: pointers, buttons, icons, map marks
// and the masks that the simulation reads as tile areas. Simple drawn shapes in the kit's
// palette indices (MkPaletteIndex.h); icons carry the short mark of their type.
#include <string>

#include "tools/mkdata/MkCanvas.h"
#include "tools/mkdata/MkFontMaker.h"
#include "tools/mkdata/MkGui.h"
#include "tools/mkdata/MkNames.h"
#include "tools/mkdata/MkPaletteIndex.h"
#include "world/L_MAPCHECK.h"

using namespace MkPal;

namespace {
enum Hot { HOT_TOP_LEFT, HOT_CENTRE };

struct Sink {
    BOB_RESOURCE &resource;
    bool ok = true;

    void Add(u32 slot, const MkCanvas &c, Hot hot) {
        const s32 hx = hot == HOT_CENTRE ? -(s32)(c.Width() / 2) : 0;
        const s32 hy = hot == HOT_CENTRE ? -(s32)(c.Height() / 2) : 0;
        AddAt(slot, c, hx, hy);
    }
    void AddAt(u32 slot, const MkCanvas &c, s32 hx, s32 hy) { ok &= MkGui_Store(resource, slot, c, hx, hy); }
};

// An arrow pointing north, centred on (0, 0), about 20 pixels long.
const std::vector<s32> Arrow = {0, -10, 8, -2, 3, -2, 3, 9, -3, 9, -3, -2, -8, -2};

// A house: body and roof, centred on (cx, cy), w x h.
void DrawHouse(MkCanvas &c, s32 cx, s32 cy, s32 w, s32 h, u8 wall, u8 roof) {
    const s32 left = cx - w / 2, top = cy - h / 2;
    const s32 roofHeight = h * 2 / 5;
    c.Bar(left + w / 8, top + roofHeight, w - 2 * (w / 8), h - roofHeight, wall);
    c.Polygon({left, top + roofHeight + 1, cx, top, left + w, top + roofHeight + 1}, roof);
    c.Bar(cx - w / 10, top + h - h / 4, w / 5 > 0 ? w / 5 : 1, h / 4, Wood(2));
}

// A standing person, centred on cx, from top to top + h; the tunic in the player ramp so
// that the player remap tables colour it.
void DrawPerson(MkCanvas &c, s32 cx, s32 top, s32 h, u8 trim) {
    const s32 head = h / 7 > 1 ? h / 7 : 1;
    c.Disk(cx, top + head, head, head, Skin(2));
    const s32 shoulders = top + 2 * head + 1, hips = top + h * 5 / 8;
    c.Polygon({cx - h / 5, hips, cx - h / 7, shoulders, cx + h / 7, shoulders, cx + h / 5, hips}, Player(4));
    c.Bar(cx - h / 7, hips, h / 7, top + h - hips, Grey(5));
    c.Bar(cx + 1, hips, h / 7, top + h - hips, Grey(5));
    c.Bar(cx - h / 5, hips - 1, 2 * (h / 5) + 1, 1, trim);
}

// An animal seen from the side: body, head and legs.
void DrawAnimal(MkCanvas &c, s32 cx, s32 cy, s32 w, u8 colour) {
    const s32 h = w / 2;
    c.Disk(cx, cy, w / 3, h / 3, colour);
    c.Disk(cx + w / 3, cy - h / 4, w / 7 + 1, w / 7 + 1, colour);
    for (s32 i = -1; i <= 1; i += 2) {
        c.Bar(cx + i * w / 5, cy + h / 4, 1 + w / 16, h / 2, colour);
    }
}

const u8 TypeColours[8] = {Red(5), Blue(5), Green(5), Gold(5), Wood(8), Grey(9), Red(2), Green(2)};

bool MakeFonts(GFX_FONT &small, GFX_FONT &label) {
    std::string error;
    const MkFontMaker::Style s = {"DejaVuSansCondensed-Bold.ttf", 8, MkFontMaker::LOOK_FLAT, White, 0, 0, 0};
    const MkFontMaker::Style l = {"DejaVuSans-Bold.ttf", 10, MkFontMaker::LOOK_FLAT, White, 0, 0, 0};
    if (MkFontMaker::Make(s, small, error) && MkFontMaker::Make(l, label, error))
        return true;
    fprintf(stderr, "mkdata: icon font: %s\n", error.c_str());
    return false;
}

// A short mark in white with a black ring, centred at (cx, cy).
void Mark(MkCanvas &c, const GFX_FONT &font, s32 cx, s32 cy, const char *text) {
    MkCanvas ink(c.Width(), c.Height());
    ink.Text(font, cx, cy, text, White);
    ink.Outline(Black);
    for (s32 y = 0; y < c.Height(); y++)
        for (s32 x = 0; x < c.Width(); x++)
            if (ink.At(x, y))
                c.Put(x, y, ink.At(x, y));
}

void Pointers(Sink &out) {
    // The arrow's tip is its hot spot, at the sprite's top-left pixel, so that the pointer
    // reaches the screen's first row and column.
    MkCanvas arrow(16, 24);
    MkGui_DrawArrow(arrow, White);
    out.AddAt(0, arrow, 0, 0);
    // Scrolling pointers 1..8: left, right, up, down, up-left, up-right, down-left,
    // down-right. The software mouse keeps a pointer's position no nearer to the screen's
    // left and top than minus its hot spot, and lets its sprite out by two thirds at the
    // right and bottom. Each hot spot lets the position reach the last pixel the arrow
    // points to, and come within 4 pixels of the left and top: a pointer slid along an edge
    // reaches the 5-pixel corners at its ends.
    const u32 turns[9] = {0, 6, 2, 0, 4, 7, 1, 5, 3};
    const s32 hot[9][2] = {{0, 0}, {0, -4}, {-7, -4}, {-4, 0}, {-4, -7}, {0, 0}, {-7, 0}, {0, -7}, {-7, -7}};
    for (u32 i = 1; i <= 8; i++) {
        MkCanvas c(25, 25);
        c.TurnedPolygon(Arrow, 12, 12, turns[i], Gold(6));
        c.Outline(Black);
        out.AddAt(i, c, hot[i][0], hot[i][1]);
    }
    // Direct walking: 510 + direction (clockwise from north), 518 none chosen yet.
    for (u32 d = 0; d < 8; d++) {
        MkCanvas c(25, 25);
        c.TurnedPolygon(Arrow, 12, 12, d, Green(6));
        c.Outline(Black);
        out.Add(510 + d, c, HOT_CENTRE);
    }
    MkCanvas none(25, 25);
    none.Disk(12, 12, 6, 6, Green(6));
    none.Disk(12, 12, 3, 3, Green(2));
    none.Outline(Black);
    out.Add(518, none, HOT_CENTRE);

    // Map pointers: the hot spot near the top-left, so that they reach the map's first rows.
    MkCanvas house(25, 25);
    DrawHouse(house, 12, 12, 18, 18, Wood(10), Red(5));
    house.Outline(Black);
    out.AddAt(451, house, -4, -4);
    MkCanvas unit(25, 25);
    DrawPerson(unit, 12, 2, 21, Gold(6));
    unit.Outline(Black);
    out.AddAt(452, unit, -4, -4);
    MkCanvas walk(25, 25);
    walk.TurnedPolygon(Arrow, 12, 12, 1, Green(6));
    walk.Ring(12, 12, 11, Green(3));
    walk.Outline(Black);
    out.AddAt(454, walk, -4, -4);
    MkCanvas attack(25, 25);
    attack.Line(4, 20, 20, 4, Grey(13), 2);
    attack.Line(4, 4, 20, 20, Grey(13), 2);
    attack.Line(3, 15, 9, 21, Red(4), 2);
    attack.Line(15, 21, 21, 15, Red(4), 2);
    attack.Outline(Black);
    out.AddAt(456, attack, -4, -4);
    MkCanvas cannot(25, 25);
    cannot.Disk(12, 12, 10, 10, Red(5));
    cannot.Disk(12, 12, 7, 7, Transparent);
    cannot.Line(6, 18, 18, 6, Red(5), 3);
    cannot.Outline(Black);
    out.AddAt(458, cannot, -4, -4);
    for (u32 k = 0; k < 2; k++) {
        MkCanvas chain(25, 25);
        const u8 colour = k ? Grey(9) : Blue(6);
        chain.Disk(8, 12, 6, 4, colour);
        chain.Disk(8, 12, 4, 2, Transparent);
        chain.Disk(16, 12, 6, 4, colour);
        chain.Disk(16, 12, 4, 2, Transparent);
        chain.Outline(Black);
        out.AddAt(k ? 449 : 459, chain, -4, -4);
    }
}

// The unit page's command buttons and the house page's toggles, 24 x 24 and centred.
void Buttons(Sink &out, const GFX_FONT &label) {
    struct Symbol {
        u32 slot;
        const char *mark;
        u8 colour;
    };
    const Symbol marks[] = {{27, "!!", Red(6)}, {40, "?", Grey(11)}, {41, "+", Green(6)}};
    for (const Symbol &s : marks) {
        MkCanvas c(24, 24);
        c.Disk(11, 11, 10, 10, s.colour);
        c.Disk(11, 11, 8, 8, (u8)(s.colour - 2));
        Mark(c, label, 12, 12, s.mark);
        out.Add(s.slot, c, HOT_CENTRE);
    }
    // Stop: a red octagon with a white bar.
    MkCanvas stop(24, 24);
    stop.Polygon({7, 1, 16, 1, 22, 7, 22, 16, 16, 22, 7, 22, 1, 16, 1, 7}, Red(5));
    stop.Bar(5, 10, 13, 4, White);
    stop.Outline(Black);
    out.Add(25, stop, HOT_CENTRE);
    // Food: a loaf.
    MkCanvas food(24, 24);
    food.Disk(11, 13, 10, 7, Gold(4));
    for (s32 i = 0; i < 3; i++)
        food.Line(6 + 5 * i, 9, 8 + 5 * i, 16, Gold(1));
    food.Outline(Black);
    out.Add(28, food, HOT_CENTRE);
    // Halve: a block split in two.
    MkCanvas halve(24, 24);
    for (s32 y = 0; y < 3; y++)
        for (s32 x = 0; x < 4; x++)
            halve.Bar(2 + x * 5 + (x >= 2 ? 2 : 0), 6 + y * 5, 3, 3, Player(5));
    halve.Outline(Black);
    out.Add(30, halve, HOT_CENTRE);
    // Turn left and right, walk, previous and next: arrows.
    const struct {
        u32 slot, turn;
        u8 colour;
    } arrows[] = {{22, 6, Blue(6)}, {23, 2, Blue(6)}, {26, 0, Green(6)}, {34, 6, Gold(6)}, {35, 2, Gold(6)}};
    for (const auto &a : arrows) {
        MkCanvas c(24, 24);
        c.TurnedPolygon(Arrow, 12, 12, a.turn, a.colour);
        c.Outline(Black);
        out.Add(a.slot, c, HOT_CENTRE);
    }
    // Attack: crossed swords.
    MkCanvas swords(24, 24);
    swords.Line(3, 20, 20, 3, Grey(13), 2);
    swords.Line(3, 3, 20, 20, Grey(13), 2);
    swords.Outline(Black);
    out.Add(24, swords, HOT_CENTRE);
    // Link: two rings.
    MkCanvas link(24, 24);
    link.Ring(8, 12, 6, Blue(6));
    link.Ring(15, 12, 6, Blue(6));
    link.Outline(Black);
    out.Add(29, link, HOT_CENTRE);
    // More and fewer soldiers per line: dots in a wide or a narrow block.
    for (u32 k = 0; k < 2; k++) {
        MkCanvas c(24, 24);
        const s32 cols = k ? 3 : 5, rows = k ? 5 : 3;
        for (s32 y = 0; y < rows; y++)
            for (s32 x = 0; x < cols; x++)
                c.Bar(12 - cols * 2 + x * 4, 12 - rows * 2 + y * 4, 3, 3, Player(5));
        c.Outline(Black);
        out.Add(k ? 32 : 31, c, HOT_CENTRE);
    }
    // Deliveries accepted (36) and refused (37), repairing (38) and not (39).
    for (u32 k = 0; k < 4; k++) {
        MkCanvas c(24, 24);
        if (k < 2) {
            c.Bar(4, 8, 16, 12, Wood(9));
            c.Frame(4, 8, 16, 12, Wood(3));
            if (k == 0)
                c.Line(7, 13, 11, 17, Green(6), 2), c.Line(11, 17, 18, 5, Green(6), 2);
            else
                c.Line(6, 6, 18, 20, Red(5), 2), c.Line(18, 6, 6, 20, Red(5), 2);
        } else {
            const u8 metal = k == 2 ? Grey(12) : Grey(6);
            c.Line(6, 18, 15, 9, Wood(8), 3);
            c.Bar(12, 4, 9, 6, metal);
        }
        c.Outline(Black);
        out.Add(36 + k, c, HOT_CENTRE);
    }
    // Group figures, from large (few rows) to tiny (many rows).
    const s32 sizes[6] = {12, 10, 9, 7, 6, 4};
    for (u32 i = 0; i < 6; i++) {
        const s32 h = sizes[i], w = h * 3 / 4 > 2 ? h * 3 / 4 : 3;
        MkCanvas c((u16)w, (u16)h);
        c.Disk(w / 2, h / 5, h / 6, h / 6, Skin(2));
        c.Bar(0, h / 3 + 1, w, h - h / 3 - 1, Player(5));
        out.Add(42 + i, c, HOT_CENTRE);
    }
    // Stock block mark: a no-entry sign, drawn from its top-left.
    MkCanvas block(10, 10);
    block.Disk(4, 4, 4, 4, Red(5));
    block.Bar(2, 4, 5, 2, White);
    out.Add(48, block, HOT_TOP_LEFT);
    // Slider knob: wide enough for the two digits that a slider prints on it.
    MkCanvas knob(22, 20, Gold(4));
    knob.Bevel(0, 0, 22, 20, Gold(7), Gold(1), 2);
    out.Add(131, knob, HOT_CENTRE);
    // Unit mode marks: going to eat (a loaf), going home (a house).
    MkCanvas eat(9, 9);
    eat.Disk(4, 5, 4, 3, Gold(5));
    out.Add(176, eat, HOT_TOP_LEFT);
    MkCanvas home(9, 9);
    DrawHouse(home, 4, 4, 9, 9, Wood(10), Red(5));
    out.Add(179, home, HOT_TOP_LEFT);
}

void TypeIcons(Sink &out, const GFX_FONT &small, const GFX_FONT &label) {
    // The icons of people are narrow: the statistics page puts a two-digit count beside
    // them in a tile 32 pixels wide inside.
    for (u32 u = 0; u < MkNames::UnitTypes; u++) {
        const bool person = u < 24;
        const s32 w = person ? 14 : 24;
        MkCanvas c((u16)w, 26);
        if (person)
            DrawPerson(c, w / 2, 1, 23, u >= 14 ? Grey(12) : Wood(9));
        else
            DrawAnimal(c, w / 2, 12, 20, Wood(6 + u % 5));
        c.Outline(Black);
        Mark(c, small, w / 2, 20, MkNames::UnitMark(u));
        out.Add(140 + u, c, HOT_CENTRE);

        // The large portrait, drawn from its top-left into a 54 x 100 view.
        MkCanvas p(54, 100);
        if (u < 24) {
            DrawPerson(p, 27, 6, 88, u >= 14 ? Grey(12) : Wood(9));
            if (u >= 14)
                p.Line(44, 20, 44, 90, Grey(13), 2);
        } else {
            DrawAnimal(p, 27, 55, 48, Wood(6 + u % 5));
        }
        p.Outline(Black);
        Mark(p, label, 27, 92, MkNames::UnitMark(u));
        out.Add(520 + u, p, HOT_TOP_LEFT);
    }
    for (u32 h = 0; h < MkNames::HouseTypes; h++) {
        const u8 roof = TypeColours[h % 8];
        MkCanvas mini(12, 12);
        DrawHouse(mini, 6, 6, 12, 12, Wood(11), roof);
        out.Add(250 + h, mini, HOT_CENTRE);
        // As for people, with room for a two-digit count beside it in a 40-pixel tile.
        MkCanvas icon(22, 24);
        DrawHouse(icon, 11, 12, 20, 20, Wood(11), roof);
        icon.Outline(Black);
        Mark(icon, label, 11, 16, MkNames::HouseMark(h));
        out.Add(300 + h, icon, HOT_CENTRE);
    }
    for (u32 w = 0; w < MkNames::Wares; w++) {
        MkCanvas c(18, 18);
        const u8 colour = w >= 16 ? Grey(11) : TypeColours[w % 8];
        if (w >= 16)
            c.Polygon({3, 2, 15, 2, 15, 10, 9, 16, 3, 10}, colour); // military: a shield
        else if (w % 3 == 0)
            c.Disk(8, 8, 7, 7, colour);
        else if (w % 3 == 1)
            c.Bar(2, 3, 14, 12, colour);
        else
            c.Polygon({9, 1, 17, 9, 9, 17, 1, 9}, colour);
        c.Outline(Black);
        Mark(c, small, 9, 9, MkNames::WareMark(w));
        out.Add(350 + w, c, HOT_CENTRE);
    }
}

void PanelIcons(Sink &out) {
    // Construction tools.
    MkCanvas road(26, 26);
    for (s32 i = 0; i < 6; i++)
        road.Bar(2 + 4 * i, 20 - 3 * i, 5, 4, Grey(8 + i % 3));
    road.Outline(Black);
    out.Add(334, road, HOT_CENTRE);
    MkCanvas vine(26, 26);
    vine.Line(13, 2, 13, 8, Green(3), 2);
    for (s32 y = 0; y < 3; y++)
        for (s32 x = 0; x <= 2 - y; x++)
            vine.Disk(8 + 5 * x + 2 * y, 10 + 5 * y, 2, 2, Red(2));
    vine.Outline(Black);
    out.Add(335, vine, HOT_CENTRE);
    MkCanvas field(26, 26);
    for (s32 i = 0; i < 5; i++)
        field.Bar(2, 3 + 4 * i, 22, 2, Gold(5));
    field.Outline(Wood(5));
    out.Add(336, field, HOT_CENTRE);
    MkCanvas demolish(26, 26);
    DrawHouse(demolish, 13, 13, 22, 22, Wood(10), Grey(8));
    demolish.Line(3, 3, 22, 22, Red(5), 3);
    demolish.Line(22, 3, 3, 22, Red(5), 3);
    demolish.Outline(Black);
    out.Add(339, demolish, HOT_CENTRE);

    // Main buttons: build, economy, statistics, menu, cancel.
    MkCanvas build(30, 26);
    DrawHouse(build, 15, 13, 24, 22, Wood(11), Red(5));
    build.Outline(Black);
    out.Add(438, build, HOT_CENTRE);
    MkCanvas economy(30, 26);
    economy.Line(15, 3, 15, 20, Wood(5), 2);
    economy.Line(4, 7, 26, 7, Wood(5), 2);
    economy.Disk(6, 15, 5, 3, Gold(6));
    economy.Disk(24, 15, 5, 3, Gold(6));
    economy.Bar(9, 21, 12, 3, Wood(5));
    economy.Outline(Black);
    out.Add(439, economy, HOT_CENTRE);
    MkCanvas stats(30, 26);
    const s32 bars[4] = {8, 16, 12, 20};
    for (s32 i = 0; i < 4; i++)
        stats.Bar(4 + 6 * i, 23 - bars[i], 5, bars[i], i % 2 ? Blue(6) : Green(6));
    stats.Outline(Black);
    out.Add(440, stats, HOT_CENTRE);
    MkCanvas menu(30, 26, 0);
    menu.Bar(5, 3, 20, 20, Paper(3));
    for (s32 i = 0; i < 4; i++)
        menu.Bar(8, 7 + 4 * i, 14, 2, Wood(3));
    menu.Outline(Black);
    out.Add(441, menu, HOT_CENTRE);
    MkCanvas cancel(30, 26);
    cancel.TurnedPolygon(Arrow, 15, 13, 6, Red(5));
    cancel.Outline(Black);
    out.Add(442, cancel, HOT_CENTRE);

    // Message buttons by kind: a rolled paper with a seal.
    const u8 seals[6] = {Gold(6), Red(5), Gold(3), Blue(5), Green(5), Grey(10)};
    for (u32 k = 0; k < 6; k++) {
        MkCanvas c(30, 48);
        c.Bar(4, 6, 22, 36, Paper(2));
        c.Bar(2, 4, 26, 4, Paper(1));
        c.Bar(2, 40, 26, 4, Paper(1));
        for (s32 i = 0; i < 4; i++)
            c.Bar(8, 12 + 5 * i, 14, 1, Wood(4));
        c.Disk(15, 36, 5, 5, seals[k]);
        c.Outline(Black);
        out.Add(490 + k, c, HOT_TOP_LEFT);
    }
}

// Edges drawn along tile sides: horizontal ones are drawn transposed (a column per source
// row), so both kinds are narrow sprites; long enough for the steepest tile side.
void MapEdges(Sink &out) {
    const u8 markings[7] = {White, Wood(10), Gold(6), Green(5), Red(4), Blue(5), Green(3)};
    for (u32 k = 0; k < 7; k++) {
        for (u32 vertical = 0; vertical < 2; vertical++) {
            const u16 length = vertical ? 140 : 40;
            MkCanvas c(3, length);
            for (s32 y = 0; y < length; y++)
                if (y % 8 < 5)
                    c.Bar(0, y, 3, 1, markings[k]);
            if (vertical)
                out.AddAt(115 + k, c, -1, 0);
            else
                out.AddAt(103 + k, c, 0, -1);
        }
    }
    const u8 fences[3] = {Wood(9), Red(3), Gold(4)};
    for (u32 n = 0; n < 3; n++) {
        for (u32 vertical = 0; vertical < 2; vertical++) {
            const u16 length = vertical ? 140 : 40;
            MkCanvas c(3, length);
            c.Bar(1, 0, 1, length, fences[n]);
            for (s32 y = 0; y < length; y += 10)
                c.Bar(0, y, 3, 3, Wood(3));
            if (vertical)
                out.AddAt(464 + n, c, -1, 0);
            else
                out.AddAt(460 + n, c, 0, -1);
        }
    }
    // The map cursor's tile outline.
    MkCanvas top(2, 40, White), side(2, 140, White);
    out.AddAt(476, top, 0, 0);
    out.AddAt(477, side, 0, 0);
    // Site marks at a tile's centre: failing tile, failing mine tile, site fits, site fails.
    const u8 crosses[2] = {Red(5), Gold(5)};
    for (u32 k = 0; k < 2; k++) {
        MkCanvas c(13, 13);
        c.Line(1, 1, 11, 11, crosses[k], 2);
        c.Line(11, 1, 1, 11, crosses[k], 2);
        c.Outline(Black);
        out.Add(478 + k, c, HOT_CENTRE);
    }
    const u8 dots[2] = {Green(6), Red(5)};
    for (u32 k = 0; k < 2; k++) {
        MkCanvas c(13, 13);
        c.Disk(6, 6, 5, 5, dots[k]);
        c.Disk(6, 6, 2, 2, White);
        c.Outline(Black);
        out.Add(480 + k, c, HOT_CENTRE);
    }
}

// Masks: one pixel per tile, non-zero = searched. The shapes are the world's own
// (L_MAPCHECK_GetMask), which the simulation uses whatever interface set is loaded; the
// sprites carry them under the same numbers in every interface set.
void Masks(Sink &out) {
    auto add = [&](u16 first, u16 count) {
        for (u16 sprite = first; sprite < first + count; sprite++) {
            const L_MAPCHECK_MASK *m = L_MAPCHECK_GetMask(sprite);
            MkCanvas c(m->Width, m->Height);
            for (u32 y = 0; y < m->Height; y++)
                for (u32 x = 0; x < m->Width; x++)
                    if (m->At(x, y))
                        c.Put(static_cast<s32>(x), static_cast<s32>(y), 1);
            out.Add(sprite, c, HOT_TOP_LEFT);
        }
    };
    add(50, 9);   // enemy search by direction, 8 around
    add(411, 9);  // archer search
    add(420, 16); // exploring circles of radius 1..16
}
} // namespace

bool MkGui_BuildIcons(BOB_RESOURCE &resource) {
    GFX_FONT small, label;
    if (!MakeFonts(small, label))
        return false;
    Sink out{resource};
    Pointers(out);
    Buttons(out, label);
    TypeIcons(out, small, label);
    PanelIcons(out);
    MapEdges(out);
    Masks(out);
    return out.ok;
}
