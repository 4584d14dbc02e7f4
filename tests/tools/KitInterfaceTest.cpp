// The kit's interface files (fonts, interface sprite sets, text libraries) written into a
// scratch folder and loaded back with the game's own readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/BOB_RESOURCE.h"
#include "base/GFX_FONT.h"
#include "base/TEXT_FORMAT.h"
#include "base/TEXT_LIB.h"
#include "common/TestFiles.h"
#include "common/TestTmp.h"
#include "display/X_LAYOUT.h"
#include "tools/mkdata/MkFonts.h"
#include "tools/mkdata/MkGui.h"
#include "tools/mkdata/MkPalettes.h"
#include "tools/mkdata/MkTexts.h"
#include "world/L_MAPCHECK.h"

namespace {
const char *const FontNames[10] = {"game",    "mini",  "outline", "grey", "metal",
                                   "antiqua", "maina", "mainb",   "won",  "briefing"};
const char *const Files[] = {
    "data/gfx/res/gui.rx",         "data/gfx/res/guih.rx",     "data/gfx/res/guimain.rx",
    "data/gfx/res/guimainh.rx",    "data/misc/text.eng",       "data/misc/setup.eng",
    "data/gfx/fonts/game.fnt",     "data/gfx/fonts/mini.fnt",  "data/gfx/fonts/outline.fnt",
    "data/gfx/fonts/grey.fnt",     "data/gfx/fonts/metal.fnt", "data/gfx/fonts/antiqua.fnt",
    "data/gfx/fonts/maina.fnt",    "data/gfx/fonts/mainb.fnt", "data/gfx/fonts/won.fnt",
    "data/gfx/fonts/briefing.fnt",
};

// The interface data is written once for the whole suite.
class KitInterface : public testing::Test {
  protected:
    static std::string dir;
    static void SetUpTestSuite() {
        dir = TestSuiteTmpDir("KitInterface");
        ASSERT_FALSE(dir.empty());
        ASSERT_TRUE(MkFonts_Write(dir.c_str()));
        ASSERT_TRUE(MkGui_Write(dir.c_str()));
        ASSERT_TRUE(MkTexts_Write(dir.c_str()));
    }
    static std::string Path(const char *relative) { return dir + "/" + relative; }
};
std::string KitInterface::dir;

// Every slot of the interface set that the game names.
std::vector<u32> NamedGuiSlots() {
    std::vector<u32> slots;
    auto range = [&](u32 from, u32 to) {
        for (u32 s = from; s <= to; s++)
            slots.push_back(s);
    };
    range(0, 8);     // pointers
    range(22, 32);   // unit page buttons
    range(34, 48);   // previous, next, toggles, disabled, train, group figures, stock block
    range(50, 58);   // enemy search masks
    range(103, 109); // marking edges
    range(115, 121);
    slots.push_back(131);
    range(140, 174); // unit icons
    slots.push_back(176);
    slots.push_back(179);
    range(250, 278); // house mini icons
    range(300, 328); // house icons
    for (u32 s : {334u, 335u, 336u, 339u})
        slots.push_back(s);
    range(350, 376); // ware icons
    range(401, 406);
    range(411, 419); // archer masks
    range(420, 435); // exploring circles
    range(438, 442);
    for (u32 s : {449u, 451u, 452u, 454u, 456u, 458u, 459u})
        slots.push_back(s);
    range(460, 462);
    range(464, 466);
    range(476, 481);
    range(490, 495);
    range(510, 518);
    range(520, 554);
    return slots;
}
} // namespace

TEST_F(KitInterface, InterfaceSetsHoldEveryNamedSlot) {
    const struct {
        const char *file;
        u16 width, height, mapX, panelTop;
    } sets[] = {{"data/gfx/res/gui.rx", 800, 600, 200, 200}, {"data/gfx/res/guih.rx", 1024, 768, 224, 368}};
    for (const auto &set : sets) {
        SCOPED_TRACE(set.file);
        BOB_RESOURCE res(Path(set.file).c_str());
        ASSERT_GT(res.slotCount, 554u);
        for (u32 slot : NamedGuiSlots()) {
            const GFX_BOB *bob = res.GetBob(slot);
            ASSERT_NE(bob, nullptr) << "slot " << slot;
            EXPECT_NE(bob->pixels, nullptr) << "slot " << slot;
        }
        // Sprites that cover screen areas have the layout's sizes.
        EXPECT_EQ(res.GetBob(403)->width, set.width);
        EXPECT_EQ(res.GetBob(403)->height, set.height);
        EXPECT_EQ(res.GetBob(402)->width, set.mapX);
        EXPECT_EQ(res.GetBob(404)->width, set.width - set.mapX);
        EXPECT_EQ(res.GetBob(404)->height, 170);
        EXPECT_EQ(res.GetBob(405)->height, 20);
        // Textured buttons show a part of their style's sprite, which must be two pixels
        // wider and higher than the button: the widest is 180 x 30, the tallest 55 x 40
        // (style sprite 401); the message window's are 100 x 24 (style sprite 404).
        EXPECT_GE(res.GetBob(401)->width, 182);
        EXPECT_GE(res.GetBob(401)->height, 42);
        EXPECT_GE(res.GetBob(404)->width, 102);
        EXPECT_GE(res.GetBob(404)->height, 26);
        // The frame leaves the map view transparent and covers the column left of it.
        EXPECT_EQ(res.GetBob(403)->GetColor(set.mapX + 100, 300), 0);
        EXPECT_NE(res.GetBob(403)->GetColor(5, set.height - 5), 0);
        // Portraits fill the unit page's 54 x 100 view from its top-left.
        EXPECT_LE(res.GetBob(520)->width, 54);
        EXPECT_LE(res.GetBob(520)->height, 100);
        EXPECT_EQ(res.GetBob(520)->hotX, 0);
        // Icons are drawn at their button's centre: their hot spot centres them.
        EXPECT_EQ(res.GetBob(300)->hotX, -(s32)(res.GetBob(300)->width / 2));
        // Exploring circle of radius r: (2r + 1) tiles square, its centre searched.
        for (u32 r = 1; r <= 16; r++) {
            const GFX_BOB *c = res.GetBob(419 + r);
            EXPECT_EQ(c->width, 2 * r + 1);
            EXPECT_EQ(c->height, 2 * r + 1);
            EXPECT_NE(c->GetColor((u16)r, (u16)r), 0);
            EXPECT_NE(c->GetColor((u16)r, 0), 0);
            if (r > 1) {
                EXPECT_EQ(c->GetColor(0, 0), 0); // round, not square
            }
        }
        // Masks of both searches: the around mask is square and marks its centre.
        for (u32 base : {50u, 411u}) {
            const GFX_BOB *around = res.GetBob(base + 8);
            EXPECT_EQ(around->width, around->height);
            EXPECT_NE(around->GetColor(around->width / 2, around->height / 2), 0);
            // North reaches furthest straight ahead: the mask's middle column is full.
            const GFX_BOB *north = res.GetBob(base);
            for (u16 y = 0; y < north->height; y++)
                EXPECT_NE(north->GetColor(north->width / 2, y), 0);
        }
        // Tile-edge sprites are long enough for a tile side lifted by the largest height step.
        EXPECT_GE(res.GetBob(477)->height, 140);
        EXPECT_EQ(res.GetBob(476)->height, 40);
    }
}

// The search masks and exploring circles decide what units do, so the world builds them
// itself; every interface set carries exactly the same shapes under their numbers.
TEST_F(KitInterface, EverySetCarriesTheWorldsMasks) {
    for (const char *file : {"data/gfx/res/gui.rx", "data/gfx/res/guih.rx"}) {
        SCOPED_TRACE(file);
        BOB_RESOURCE res(Path(file).c_str());
        ASSERT_GT(res.slotCount, 435u);
        for (u16 first : {50, 411, 420})
            for (u16 sprite = first; sprite < first + (first == 420 ? 16 : 9); sprite++) {
                const L_MAPCHECK_MASK *mask = L_MAPCHECK_GetMask(sprite);
                const GFX_BOB *bob = res.GetBob(sprite);
                ASSERT_NE(mask, nullptr) << sprite;
                ASSERT_NE(bob, nullptr) << sprite;
                ASSERT_EQ(bob->width, mask->Width) << sprite;
                ASSERT_EQ(bob->height, mask->Height) << sprite;
                for (u16 y = 0; y < bob->height; y++)
                    for (u16 x = 0; x < bob->width; x++)
                        ASSERT_EQ(bob->GetColor(x, y) != 0, mask->At(x, y) != 0)
                            << sprite << " at " << x << ", " << y;
            }
    }
}

TEST_F(KitInterface, EdgePointersReachTheirScrollZones) {
    // The software mouse keeps the position within: left = -hot x, top = -hot y,
    // right = W - width / 3 - hot x, bottom = H - height / 3 - hot y. Each screen-edge zone
    // shows pointer 1..8; the position must be able to stay inside the zone that shows it,
    // and an edge's pointer slid along the edge must reach the corners at its ends.
    for (const char *file : {"data/gfx/res/gui.rx", "data/gfx/res/guih.rx"}) {
        BOB_RESOURCE res(Path(file).c_str());
        const s32 W = file[16] == 'h' ? 1024 : 800, H = W == 1024 ? 768 : 600;
        const struct {
            s32 x, y, w, h;
        } zones[9] = {{0, 0, W, H},       {0, 5, 5, H - 23},       {W - 18, 5, 18, H - 20},
                      {5, 0, W - 23, 5},  {5, H - 18, W - 23, 18}, {0, 0, 5, 5},
                      {W - 18, 0, 18, 5}, {0, H - 18, 5, 18},      {W - 18, H - 18, 18, 18}};
        const u32 reached[9][3] = {{0}, {1, 5, 7}, {2, 6, 8}, {3, 5, 6}, {4, 7, 8}, {5}, {6}, {7}, {8}};
        for (u32 i = 0; i < 9; i++) {
            const GFX_BOB *p = res.GetBob(i);
            const s32 left = -p->hotX, top = -p->hotY;
            const s32 right = W - p->width / 3 - p->hotX, bottom = H - p->height / 3 - p->hotY;
            for (u32 k = 0; k < 3 && (k == 0 || reached[i][k]); k++) {
                const auto &z = zones[reached[i][k]];
                const s32 x0 = std::max(left, z.x), x1 = std::min(right, z.x + z.w - 1);
                const s32 y0 = std::max(top, z.y), y1 = std::min(bottom, z.y + z.h - 1);
                EXPECT_LE(x0, x1) << file << " pointer " << i << " in zone " << reached[i][k];
                EXPECT_LE(y0, y1) << file << " pointer " << i << " in zone " << reached[i][k];
            }
        }
        EXPECT_EQ(res.GetBob(0)->hotX, 0); // the arrow reaches the first column and row
        EXPECT_EQ(res.GetBob(0)->hotY, 0);
    }
}

TEST_F(KitInterface, MenuSetsHoldEverySlot) {
    const struct {
        const char *file;
        u16 width, height;
    } sets[] = {{"data/gfx/res/guimain.rx", 800, 600}, {"data/gfx/res/guimainh.rx", 1024, 768}};
    for (const auto &set : sets) {
        SCOPED_TRACE(set.file);
        BOB_RESOURCE res(Path(set.file).c_str());
        ASSERT_EQ(res.slotCount, MkGuiMainSlots);
        for (u32 slot = 0; slot < MkGuiMainSlots; slot++)
            ASSERT_NE(res.GetBob(slot), nullptr) << "slot " << slot;
        for (u32 background : {1u, 6u, 11u}) {
            EXPECT_EQ(res.GetBob(background)->width, set.width);
            EXPECT_EQ(res.GetBob(background)->height, set.height);
        }
        EXPECT_EQ(res.GetBob(14)->width, 360);
        EXPECT_EQ(res.GetBob(14)->height, 400);
        EXPECT_GE(res.GetBob(2)->width, 262); // wider than the widest menu button (260)
        // The textured buttons (up to 240 x 34) take their face from a patch of their style's
        // sprite: the menu's (2) and the won and lost screens' (8).
        for (u32 style : {2u, 8u}) {
            EXPECT_GE(res.GetBob(style)->width, 242) << "style sprite " << style;
            EXPECT_GE(res.GetBob(style)->height, 35) << "style sprite " << style;
        }
    }
}

TEST_F(KitInterface, TheBriefingsSpritesFitTheirPlacesOnTheCampaignMap) {
    // The briefing draws each at the top-left of its place, its hot spot added: the flags in
    // 30 x 30, the route's dots in 20 x 20, the scroll in 360 x 400 and the map under them all.
    const struct {
        const char *file;
        s32 width, height;
    } sets[] = {{"data/gfx/res/guimain.rx", 800, 600}, {"data/gfx/res/guimainh.rx", 1024, 768}};
    for (const auto &set : sets) {
        BOB_RESOURCE res(Path(set.file).c_str());
        const struct {
            u32 slot;
            s32 width, height;
        } places[] = {{9, 30, 30}, {10, 30, 30}, {15, 20, 20}, {14, 360, 400}, {11, set.width, set.height}};
        for (const auto &p : places) {
            SCOPED_TRACE(std::string(set.file) + " sprite " + std::to_string(p.slot));
            const GFX_BOB *b = res.GetBob(p.slot);
            ASSERT_NE(b, nullptr);
            EXPECT_GE(b->hotX, 0);
            EXPECT_GE(b->hotY, 0);
            EXPECT_LE(b->hotX + b->width, p.width);
            EXPECT_LE(b->hotY + b->height, p.height);
        }
        // The scroll and the map fill their places whole.
        EXPECT_EQ(res.GetBob(14)->width, 360);
        EXPECT_EQ(res.GetBob(14)->height, 400);
        EXPECT_EQ(res.GetBob(11)->width, set.width);
        EXPECT_EQ(res.GetBob(11)->height, set.height);
    }
}

TEST_F(KitInterface, TextLibrariesAnswerEveryNamedId) {
    TEXT_LIB game(Path("data/misc/text.eng").c_str());
    TEXT_LIB setup(Path("data/misc/setup.eng").c_str());
    auto has = [](const TEXT_LIB &lib, u32 id) {
        const char *s = lib.GetString((u16)id);
        return s && *s;
    };
    std::vector<u32> gameIds;
    for (u32 t = 0; t < 29; t++)
        gameIds.push_back(1 + t); // house names
    for (u32 w = 0; w < 27; w++)
        gameIds.push_back(40 + w); // ware names
    for (u32 u = 0; u < 35; u++)
        gameIds.push_back(70 + u); // unit names
    for (u32 u = 0; u < 14; u++)
        gameIds.push_back(100 + u); // descriptions of the units that have no buttons
    for (u32 id = 283; id < 283 + 22; id++)
        gameIds.push_back(id); // the 22 message texts of English
    for (u32 id : {160, 161, 162, 164, 165, 166, 167, 168, 170, 172, 173, 174, 175, 176, 177, 178, 179, 180,
                   181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 194, 195, 196, 197, 199, 200, 201,
                   202, 203, 204, 205, 206, 207, 209, 210, 211, 212, 213, 214, 215, 218, 219, 225, 227, 228,
                   229, 230, 231, 232, 233, 234, 235, 237, 238, 240, 241, 242, 243, 245, 246, 247, 248, 249,
                   250, 251, 252, 253, 254, 255, 256, 257, 258, 259, 260, 261, 262, 266, 267, 268, 269, 270,
                   271, 272, 273, 274, 275, 276, 277, 278, 279, 280, 281, 282, 479, 480, 481, 482})
        gameIds.push_back(id);
    for (u32 id = 500; id <= 510; id++)
        gameIds.push_back(id); // tutorial
    for (u32 id = 540; id <= 545; id++)
        gameIds.push_back(id); // music pieces
    for (u32 id : gameIds)
        EXPECT_TRUE(has(game, id)) << "game text " << id;

    std::vector<u32> setupIds = {3,  8,  9,  10, 11, 12, 13, 14, 16, 17, 18, 20, 21, 22, 23, 25,  27, 28, 29,
                                 30, 32, 33, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,  48, 49, 50,
                                 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 100, 150};
    for (u32 id = 180; id <= 200; id++)
        setupIds.push_back(id); // briefings of missions 1..20, and the credits entry
    for (u32 id : setupIds)
        EXPECT_TRUE(has(setup, id)) << "menu text " << id;

    // Entry 200 of both libraries answers with the credits built into the program.
    EXPECT_STREQ(game.GetString(200), TEXT_LIB::GetCredits());
    EXPECT_STREQ(setup.GetString(200), TEXT_LIB::GetCredits());
}

TEST_F(KitInterface, TextsUsedAsFormatsCarryExactlyTheirPlaceholders) {
    TEXT_LIB game(Path("data/misc/text.eng").c_str());
    TEXT_LIB setup(Path("data/misc/setup.eng").c_str());
    // The placeholders of every text the game formats; every other text has no '%' at all,
    // except the %% of a literal per-cent sign.
    struct Format {
        const TEXT_LIB *lib;
        u16 id;
        const char *placeholders;
    };
    const Format formats[] = {
        {&game, 205, "ddd"}, {&game, 206, "ddd"}, {&game, 302, "ss"}, {&game, 480, "s"},
        {&game, 483, "s"},   {&game, 484, "s"},
        {&setup, 36, "s"},   {&setup, 50, "d"},   {&setup, 51, "d"},  {&setup, 52, "d"},
    };
    auto placeholders = [](const char *s) {
        std::string out;
        for (const char *p = s; *p; p++) {
            if (*p != '%')
                continue;
            p++;
            if (*p == '%')
                continue;
            while (*p && strchr("0123456789.-", *p))
                p++;
            out += *p;
            if (!*p)
                break;
        }
        return out;
    };
    for (const TEXT_LIB *lib : {&game, &setup}) {
        for (u32 id = 0; id < lib->count; id++) {
            const char *s = lib->GetString((u16)id);
            if (!s || id == 200)
                continue;
            std::string want;
            for (const Format &f : formats)
                if (f.lib == lib && f.id == id)
                    want = f.placeholders;
            EXPECT_EQ(placeholders(s), want)
                << (lib == &game ? "game" : "menu") << " text " << id << ": " << s;
        }
    }
    // The lobby's formats take what their callers give them: a player's name, a number.
    EXPECT_EQ(TEXT_FORMAT::Accepts(setup.GetString(36), {TEXT_FORMAT::Text("Ann")}), 1u);
    EXPECT_EQ(TEXT_FORMAT::Accepts(setup.GetString(51), {TEXT_FORMAT::Number(3)}), 1u);
    EXPECT_EQ(TEXT_FORMAT::Accepts(setup.GetString(52), {TEXT_FORMAT::Number(6)}), 1u);
    EXPECT_EQ(TEXT_FORMAT::Accepts(game.GetString(480), {TEXT_FORMAT::Text("Ann")}), 1u);
    // The gamma names are shown whole only up to 14 characters.
    for (u16 id = 186; id <= 191; id++)
        EXPECT_LE(strlen(game.GetString(id)), 14u) << id;
}

TEST_F(KitInterface, TheBriefingsFitTheirScrollInTheBriefingFont) {
    // The briefing's text field on the scroll: 320 x 300, lines broken at '|' only.
    TEXT_LIB setup(Path("data/misc/setup.eng").c_str());
    GFX_FONT font(Path("data/gfx/fonts/briefing.fnt").c_str());
    ASSERT_GT(font.height, 6);
    for (u16 id = 180; id <= 199; id++) {
        SCOPED_TRACE(id);
        const char *text = setup.GetString(id);
        ASSERT_NE(text, nullptr);
        const std::string all = text;
        EXPECT_GT(all.size(), 40u);
        EXPECT_NE(all.find("||"), std::string::npos) << "a title, then the briefing";
        u32 lines = 0;
        for (size_t at = 0;; at = all.find('|', at) + 1) {
            lines++;
            EXPECT_LE(font.GetTextWidth(all.c_str() + at), 320) << all.substr(at, all.find('|', at) - at);
            if (all.find('|', at) == std::string::npos)
                break;
        }
        EXPECT_LE(lines * font.GetLineFeed(), 300u) << lines << " lines";
    }
}

TEST_F(KitInterface, FontsLoadAndPrintTheMenuTexts) {
    for (const char *name : FontNames) {
        SCOPED_TRACE(name);
        const std::string path = Path(("data/gfx/fonts/" + std::string(name) + ".fnt").c_str());
        GFX_FONT font(path.c_str());
        EXPECT_GT(font.height, 6);
        EXPECT_GT(font.spaceWidth, 1);
        for (int c = 33; c < 127; c++) {
            ASSERT_NE(font.glyph[c], nullptr) << "glyph " << c;
            EXPECT_EQ(font.glyph[c]->height, font.height);
        }
    }
    // Button labels fit their buttons in the fonts of their styles: the side panel's text
    // buttons are 180 wide (metal font), the message window's 100 (the large font).
    TEXT_LIB game(Path("data/misc/text.eng").c_str());
    GFX_FONT metal(Path("data/gfx/fonts/antiqua.fnt").c_str());
    GFX_FONT large(Path("data/gfx/fonts/outline.fnt").c_str());
    for (u16 id : {174, 175, 177, 178, 179, 180, 231, 271})
        EXPECT_LE(metal.GetTextWidth(game.GetString(id)), 180) << id;
    for (u16 id : {273, 275, 277, 279, 281})
        EXPECT_LE(large.GetTextWidth(game.GetString(id)), 100) << id;

    // "~Quit|Menu" printed with a generated font into a memory view with guard bytes.
    GFX_FONT font(Path("data/gfx/fonts/game.fnt").c_str());
    const u16 w = 80, h = 40, pitch = 88;
    std::vector<u8> block(64 + pitch * h + 64, 0xEE);
    u8 *pixels = block.data() + 64;
    for (u16 y = 0; y < h; y++)
        memset(pixels + y * pitch, 0, w);
    GFX_VIEW view{w, h, pitch, pixels};
    font.Print(&view, 2, 1, "~Quit|Menu", 5, 12, 0);
    auto colourIn = [&](s32 x0, s32 y0, s32 x1, s32 y1, u8 colour) {
        for (s32 y = y0; y < y1; y++)
            for (s32 x = x0; x < x1; x++)
                if (pixels[y * pitch + x] == colour)
                    return true;
        return false;
    };
    const s32 q = font.GetCharWidth('Q'), lf = font.GetLineFeed();
    EXPECT_TRUE(colourIn(2, 1, 2 + q, 1 + font.height, 12));                    // the Q highlighted
    EXPECT_FALSE(colourIn(2 + q, 1, w, 1 + font.height, 12));                   // only the Q
    EXPECT_TRUE(colourIn(2 + q, 1, w, 1 + font.height, 5));                     // "uit" in colour
    EXPECT_TRUE(colourIn(2, 1 + lf, 2 + font.GetTextWidth("Menu"), h, 5));      // "Menu" below
    EXPECT_FALSE(colourIn(2 + font.GetTextWidth("Menu") + 1, 1 + lf, w, h, 5)); // and only there
    for (size_t i = 0; i < block.size(); i++) {
        const s64 off = (s64)i - 64;
        if (off < 0 || off / pitch >= h || off % pitch >= w) {
            ASSERT_EQ(block[i], 0xEE) << "guard byte " << i;
        }
    }
}

// The credits built into the program scroll in a column 300 pixels wide, in the menu's
// font A: every line fits the column whole.
TEST_F(KitInterface, TheCreditsFitTheirColumnInTheMenuFont) {
    GFX_FONT fontA(Path("data/gfx/fonts/maina.fnt").c_str());
    ASSERT_GT(fontA.height, 0);
    TEXT_LIB menu(Path("data/misc/setup.eng").c_str()); // builds the credits
    const std::string credits = TEXT_LIB::GetCredits();
    ASSERT_FALSE(credits.empty());
    size_t lines = 0;
    for (size_t at = 0; at <= credits.size(); lines++) {
        const size_t end = std::min(credits.find('|', at), credits.size());
        const std::string line = credits.substr(at, end - at);
        EXPECT_LE(fontA.GetTextWidth(line.c_str()), 300) << line;
        at = end + 1;
    }
    EXPECT_GT(lines, 40u);
}

// The main menu's background (sprite 1) under the widgets that lie on it, in both layouts:
// the credits scroll in a column 300 wide from 20 below the top to 15 above the foot, which
// lies on the light field alone (none of its frame and none of the dark stone round it); and
// the dark brown lines of style 2, the version at (30, 23) and the notice centred 36 above
// the foot, stand on ground light enough to read them.
TEST_F(KitInterface, TheMenuBackgroundHoldsTheCreditsAndItsDarkLinesCanBeRead) {
    GFX_PALETTE setup;
    MkPalettes_Menu(setup, MK_MENU_SETUP);
    auto luminance = [&](u8 i) {
        const GFX_RGB &c = setup.entries[i];
        return 0.3 * c.red + 0.59 * c.green + 0.11 * c.blue;
    };
    const double ink = luminance(setup.FindBestColor(100, 70, 0)); // style 2's text colour
    GFX_FONT fontB(Path("data/gfx/fonts/mainb.fnt").c_str());
    TEXT_LIB menu(Path("data/misc/setup.eng").c_str());
    ASSERT_GT(fontB.height, 0);
    ASSERT_NE(menu.GetString(65), nullptr);
    for (u8 high : {0, 1}) {
        X_LAYOUT_SetResolution(high);
        SCOPED_TRACE(high ? "high resolution" : "low resolution");
        BOB_RESOURCE res(Path(high ? "data/gfx/res/guimainh.rx" : "data/gfx/res/guimain.rx").c_str());
        const GFX_BOB *back = res.GetBob(1);
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->width, SCREEN_WIDTH);
        ASSERT_EQ(back->height, SCREEN_HEIGHT);
        // The field's face: the colours of a square round the screen's middle.
        std::set<u8> face;
        for (s32 y = SCREEN_HEIGHT / 2 - 32; y < SCREEN_HEIGHT / 2 + 32; y++)
            for (s32 x = SCREEN_WIDTH / 2 - 32; x < SCREEN_WIDTH / 2 + 32; x++)
                face.insert(back->GetColor((u16)x, (u16)y));
        u32 outside = 0;
        for (s32 y = 20; y < SCREEN_HEIGHT - 15; y++)
            for (s32 x = Z_MAIN_X_START + 250; x < Z_MAIN_X_START + 550; x++)
                outside += !face.count(back->GetColor((u16)x, (u16)y));
        EXPECT_EQ(outside, 0u) << "pixels of the credits' column off the field";

        // The ground under the two lines' texts, as wide and high as their font prints them.
        const char *notice = menu.GetString(65);
        const s32 noticeWidth = fontB.GetTextWidth(notice);
        const struct {
            const char *what;
            s32 x, y, w, h;
        } lines[] = {{"version", 30, 23, fontB.GetTextWidth("V1.32Linux Demo eng"), fontB.height},
                     {"notice", (SCREEN_WIDTH - noticeWidth) / 2, SCREEN_HEIGHT - 36, noticeWidth, 22}};
        for (const auto &line : lines) {
            double darkest = 255;
            for (s32 y = line.y; y < line.y + line.h; y++)
                for (s32 x = line.x; x < line.x + line.w; x++)
                    darkest = std::min(darkest, luminance(back->GetColor((u16)x, (u16)y)));
            EXPECT_GE(darkest - ink, 70) << line.what;
        }
    }
    X_LAYOUT_SetResolution(1);
}

// The settings page's option buttons print "X" over the "O" of their label, every pixel in
// one colour, in the metal font: the X crosses the O's hole from side to side, so that the
// hole falls into four parts and the mark reads as a crossed ring.
TEST_F(KitInterface, TheOptionButtonsOnMarkIsACrossedRing) {
    GFX_FONT metal(Path("data/gfx/fonts/metal.fnt").c_str());
    ASSERT_GT(metal.height, 0);
    const u16 w = 24, h = (u16)(metal.height + 4);
    std::vector<u8> pixels((size_t)w * h, 0);
    GFX_VIEW view{w, h, w, pixels.data()};
    // The parts of the background that no path of side-by-side pixels joins to the edge.
    auto holes = [&]() {
        std::vector<u8> seen(pixels.size(), 0);
        auto fill = [&](s32 x0, s32 y0) {
            std::vector<std::pair<s32, s32>> todo{{x0, y0}};
            while (!todo.empty()) {
                const auto [x, y] = todo.back();
                todo.pop_back();
                if (x < 0 || y < 0 || x >= w || y >= h || seen[y * w + x] || pixels[y * w + x])
                    continue;
                seen[y * w + x] = 1;
                todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
            }
        };
        for (s32 x = 0; x < w; x++) {
            fill(x, 0);
            fill(x, h - 1);
        }
        for (s32 y = 0; y < h; y++) {
            fill(0, y);
            fill(w - 1, y);
        }
        u32 count = 0;
        for (s32 y = 0; y < h; y++)
            for (s32 x = 0; x < w; x++)
                if (!pixels[y * w + x] && !seen[y * w + x]) {
                    count++;
                    fill(x, y);
                }
        return count;
    };
    metal.Print(&view, 2, 2, "O", 5);
    ASSERT_EQ(holes(), 1u) << "the O is a ring";
    metal.Print(&view, 2, 2, "X", 5);
    EXPECT_EQ(holes(), 4u);
}

TEST_F(KitInterface, WritersAreDeterministic) {
    const std::string again = TestTmpDir();
    ASSERT_TRUE(MkFonts_Write(again.c_str()));
    ASSERT_TRUE(MkGui_Write(again.c_str()));
    ASSERT_TRUE(MkTexts_Write(again.c_str()));
    for (const char *file : Files) {
        const std::vector<u8> first = TestReadBytes(Path(file)), second = TestReadBytes(again + "/" + file);
        EXPECT_FALSE(first.empty()) << file;
        EXPECT_TRUE(first == second) << file << " differs between two runs";
    }
}

TEST(KitTexts, BuildRefusesDuplicateIdsAndOversizedLibraries) {
    TEXT_LIB lib;
    EXPECT_FALSE(MkTexts_Build({{3, "a"}, {3, "b"}}, lib));
    EXPECT_FALSE(MkTexts_Build({{0xFFFF, "a"}}, lib));
    std::string big(40000, 'x');
    EXPECT_FALSE(MkTexts_Build({{1, big.c_str()}, {2, big.c_str()}, {3, "c"}}, lib));
    ASSERT_TRUE(MkTexts_Build({{4, "four"}, {1, "one"}}, lib));
    EXPECT_EQ(lib.count, 5);
    EXPECT_STREQ(lib.GetString(1), "one");
    EXPECT_STREQ(lib.GetString(4), "four");
    EXPECT_EQ(lib.GetString(2), nullptr);
}
