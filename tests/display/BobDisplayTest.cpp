// The sprite display on a small level map with solid one-colour sprites: what covers what,
// the second pass of north-east walkers, construction piles, stocks, flags, thought bubbles,
// the cursors, and bytes that reach past their tables.
#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "display/X_BOBDISPLAY.h"
#include "world/L_MAPCURSOR.h"

namespace {

constexpr s32 COLUMNS = 10, ROWS = 6;

class BobDisplay : public DisplayWorld {
  protected:
    X_BOBDISPLAY bob;
    BOB_RESOURCE gui;
    L_MAPCURSOR cursor;
    L_MAPCURSOR *savedCursor = nullptr;
    SYS_RECT view{0, 0, COLUMNS, ROWS};
    TestScreen screen{COLUMNS * 40, ROWS * 40};

    void SetUp() override {
        DisplayWorld::SetUp();
        bob.Construct(view); // no files here: empty resources, replaced below
        for (BOB_RESOURCE **r : {&bob.Trees, &bob.Units, &bob.Houses}) {
            delete *r;
            *r = new BOB_RESOURCE();
            (*r)->Construct(7000);
        }
        gui.Construct(600);
        X_DISPLAY_WORLD.Gui = &gui;
        savedCursor = lpMAPCURSOR;
        lpMAPCURSOR = &cursor;
    }
    void TearDown() override {
        lpMAPCURSOR = savedCursor;
        DisplayWorld::TearDown();
    }

    // Every direction of an action of a unit type shows one sprite.
    void UnitAction(u8 type, u32 action, u16 sprite, s32 x = 0, s32 y = 0) {
        for (u32 d = 0; d < 8; d++)
            L_UNIT_DESCRIPTION[type].Animation[action][d] = TestAnimation({sprite}, x, y);
    }
    // A unit sprite: w x h in one colour, its hot spot centred on the bottom.
    void UnitSprite(u16 slot, u16 w, u16 h, u8 colour) {
        TestAddSprite(*bob.Units, slot, w, h, colour, -w / 2, -h);
    }
    void Draw(u32 x = 0, u32 y = 0) {
        std::fill(screen.pixels.begin(), screen.pixels.end(), 0);
        bob.Draw(&screen.view, x, y);
    }
};

TEST_F(BobDisplay, NearerRowsCoverFartherOnes) {
    UnitAction(1, 0, 1);
    UnitAction(2, 0, 2);
    UnitSprite(1, 20, 60, 30);
    UnitSprite(2, 20, 60, 31);
    // Created front unit first: the order of the pool must not matter.
    AddUnit(2, 0, 5, 4);
    AddUnit(1, 0, 5, 3);
    Draw();
    // Unit (5, 3) stands at y = 3 x 40 + 20 and reaches up 60 pixels (rows 80..139); unit
    // (5, 4) 40 lower (rows 120..179): the nearer one shows where they overlap.
    EXPECT_EQ(screen.At(5 * 40 + 20, 130), 31);
    EXPECT_EQ(screen.At(5 * 40 + 20, 100), 30);
}

TEST_F(BobDisplay, AUnitSteppingNorthEastIsDrawnAgainOverItsLeftNeighbour) {
    UnitAction(1, 0, 1);
    UnitAction(2, 0, 2);
    UnitSprite(1, 40, 30, 30);
    UnitSprite(2, 40, 30, 31);
    for (u8 direction : {1, 2}) {
        units.Pool.Destruct();
        ASSERT_EQ(units.Pool.Construct(64, sizeof(L_UNIT), TestUnitInUse, TestUnitClear), 1u);
        MakeMap(24, 24);
        L_UNIT *walker = AddUnit(1, 0, 6, 3);
        walker->Direction = direction;
        walker->StepRemaining = 128;
        walker->OffsetX = -40;
        walker->OffsetY = direction == 1 ? 40 : 0;
        AddUnit(2, 0, 5, 3); // its left neighbour, standing
        Draw();
        // Half a step back towards the start: columns 220..259 (rows 130..159 for the
        // north-east walker, 110..139 for the east walker); the neighbour covers columns
        // 200..239, rows 110..139.
        const u8 overlap = screen.At(5 * 40 + 30, 3 * 40 + 15);
        EXPECT_EQ(overlap, direction == 1 ? 30 : 31) << "direction " << int(direction);
    }
}

TEST_F(BobDisplay, AConstructionSiteShowsItsPictureAndOnePilePerWareWithSurplus) {
    for (u32 n = 0; n < 6; n++) {
        TestAddSprite(*bob.Houses, 259 + n, 2, 2, static_cast<u8>(60 + n));
        TestAddSprite(*bob.Houses, 266 + n, 2, 2, static_cast<u8>(70 + n));
        L_HOUSE_DESCRIPTION[4].WarePosition[0][n][0] = static_cast<s32>(4 * n);
        L_HOUSE_DESCRIPTION[4].WarePosition[0][n][1] = 7;
        L_HOUSE_DESCRIPTION[4].WarePosition[1][n][0] = static_cast<s32>(4 * n);
        L_HOUSE_DESCRIPTION[4].WarePosition[1][n][1] = 12;
    }
    L_HOUSE *site = AddHouse(4, 0, 5, 3, 1);
    // The house pool keeps the site's construction picture beside it.
    GFX_BOB *picture = new GFX_BOB;
    std::vector<u8> p(8 * 4, 90);
    picture->Construct(8, 4, p.data());
    housePool.SetPicture(site->Index, picture);
    site->ModeData[9] = 5;  // delivered boards
    site->ModeData[13] = 2; // boards used: 3 lie at the site
    site->ModeData[10] = 1; // one stone delivered and used
    site->ModeData[14] = 1;
    Draw();
    const s32 x = 5 * 40, y = 3 * 40;
    EXPECT_EQ(screen.At(x + 1, y + 1), 90);
    EXPECT_EQ(screen.At(x + 8, y + 7), 62); // houses sprite 261 at pile position 2
    u32 piles = 0;
    for (u8 c = 60; c < 76; c++)
        piles += screen.Count(c);
    EXPECT_EQ(piles, 4u);
}

TEST_F(BobDisplay, StocksPensGuestsWorkAndDamageOfAFinishedHouse) {
    L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[1];
    d.Sprite = 300;
    TestAddSprite(*bob.Houses, 300, 40, 40, 20);
    d.InputWare[0] = 5;
    for (u32 n = 0; n < 5; n++) {
        d.InputPile[0][n] = static_cast<u16>(310 + n);
        TestAddSprite(*bob.Houses, 310 + n, 1, 1, static_cast<u8>(40 + n), static_cast<s32>(n), 0);
    }
    d.Animation[L_HOUSE_DESCRIPTION_STRUCT::ANIM_EXTRA] = TestAnimation({320}, 10, 0);
    d.Animation[L_HOUSE_DESCRIPTION_STRUCT::ANIM_EXTRA + 2] =
        TestAnimation({321}, 12, 0); // after a gap: not drawn
    d.Animation[L_HOUSE_DESCRIPTION_STRUCT::ANIM_DAMAGE] = TestAnimation({322}, 14, 0);
    d.Animation[L_HOUSE_DESCRIPTION_STRUCT::ANIM_DAMAGE + 1] = TestAnimation({323}, 16, 0);
    d.Animation[L_HOUSE_DESCRIPTION_STRUCT::ANIM_DAMAGE + 2] = TestAnimation({324}, 18, 0);
    d.Animation[2] = TestAnimation({325}, 20, 0); // production action 2
    for (u16 s = 320; s <= 325; s++)
        TestAddSprite(*bob.Houses, s, 1, 1, static_cast<u8>(s - 300 + 100));
    L_HOUSE_DESCRIPTION[11] = d; // a storehouse with the same pictures

    L_HOUSE *house = AddHouse(1, 0, 2, 2, 4);
    house->ModeData[0] = 9; // input stock: more than the five piles
    house->ModeData[18] = 2;
    house->DamageStage = 2;
    L_HOUSE *store = AddHouse(11, 0, 6, 2, 4);
    store->ModeData[0] = 2;
    Draw();
    const s32 y = 2 * 40;
    EXPECT_EQ(screen.At(2 * 40 + 4, y), 44);   // pile of min(9, 5) wares
    EXPECT_EQ(screen.At(2 * 40 + 10, y), 120); // first further animation
    EXPECT_EQ(screen.At(2 * 40 + 12, y), 20);  // the one after a gap is not drawn
    EXPECT_EQ(screen.At(2 * 40 + 14, y), 122); // damage stage 2: two damage animations
    EXPECT_EQ(screen.At(2 * 40 + 16, y), 123);
    EXPECT_EQ(screen.At(2 * 40 + 18, y), 20);
    EXPECT_EQ(screen.At(2 * 40 + 20, y), 125);               // working: the production action
    EXPECT_EQ(screen.Count(41, 6 * 40, 0, 7 * 40, 240), 0u); // the storehouse shows no stock
    EXPECT_EQ(screen.At(6 * 40 + 10, y), 120);

    // An inn seats its guests with their eating animation.
    L_HOUSE *inn = AddHouse(27, 0, 4, 4, 3);
    for (u32 seat = 0; seat < 6; seat++) {
        inn->TypeData[2 * seat] = 0xFF;
        inn->TypeData[2 * seat + 1] = 0xFF;
    }
    L_UNIT *guest = AddUnit(3, 0, 20, 20);
    map.GetMapPos(20, 20)->Unit = 0xFFFF; // inside the house, on no tile
    const u16 guestIndex = static_cast<u16>(guest - units.GetPtr(0));
    inn->TypeData[2 * 2] = static_cast<u8>(guestIndex);
    inn->TypeData[2 * 2 + 1] = static_cast<u8>(guestIndex >> 8);
    inn->TypeData[12 + 2] = 1 << 5; // eating kind 1: direction 2
    L_UNIT_DESCRIPTION[3].Animation[7][2] = TestAnimation({400});
    TestAddSprite(*bob.Units, 400, 1, 1, 33);
    Draw();
    EXPECT_EQ(screen.At(4 * 40 + 21, 4 * 40 + 2), 33); // seat 2 at (21, 2)
}

TEST_F(BobDisplay, UnexploredTilesAreLeftOutOfEveryPass) {
    UnitAction(1, 0, 1);
    UnitSprite(1, 10, 10, 30);
    AddUnit(1, 0, 4, 2);
    L_HOUSE_DESCRIPTION[1].Sprite = 300;
    TestAddSprite(*bob.Houses, 300, 10, 10, 20);
    AddHouse(1, 0, 6, 2, 3);
    X_MAPELEMENTS[7].Animation = TestAnimation({5});
    TestAddSprite(*bob.Trees, 5, 10, 10, 25);
    map.GetMapPos(2, 2)->MapElement = 7;
    map.GetMapPos(3, 3)->SetMarking(0, L_MAPPOS_MARKING_STREET);
    TestAddSprite(gui, 104, 1, 40, 12);
    Draw();
    for (u8 c : {30, 20, 25, 12})
        EXPECT_GT(screen.Count(c), 0u) << int(c);
    for (u32 i = 0; i < map.width * map.height; i++)
        map.tiles[i].Reconnaissance = 0xFF & ~1; // every player but the local one
    Draw();
    EXPECT_EQ(screen.Count(0), screen.pixels.size());
}

TEST_F(BobDisplay, AUnitOneColumnRightOfTheViewIsStillDrawnAtTheMapsEdge) {
    MakeMap(14, 12); // the view's last column 11 is the map's last but one tile column
    UnitAction(1, 0, 1);
    UnitSprite(1, 60, 10, 30);
    AddUnit(1, 0, 12, 3);
    Draw(2, 0);
    // Tile 12 is 10 columns right of the camera: its sprite starts at 10 x 40 + 20 - 30.
    EXPECT_EQ(screen.Count(30, 390, 0, 400, 240), 10u * 10);
}

TEST_F(BobDisplay, LeadersCarryTheGroupFlagBlinkingForTheChosenGroup) {
    u8 player[256], blink[2][256];
    for (u32 i = 0; i < 256; i++)
        player[i] = blink[0][i] = blink[1][i] = static_cast<u8>(i);
    player[24] = 50;
    blink[0][24] = 100;
    blink[1][24] = 101;
    bob.PlayerRemap[0] = player;
    bob.AlternateRemap[0][0] = blink[0];
    bob.AlternateRemap[0][1] = blink[1];
    UnitAction(14, 0, 1);
    UnitSprite(1, 10, 10, 60);
    UnitAction(14, 8, 2, 0, -5); // the flag, 5 pixels up, over the body's top
    UnitSprite(2, 4, 10, 24);
    L_UNIT *leader = AddUnit(14, 0, 3, 2);
    leader->TypeData[0] = 1; // leader flag
    leader->TypeData[2] = 3; // group 3
    static u16 chosen;
    X_DISPLAY_WORLD.ChosenGroup = [] { return chosen; };
    struct Case {
        u16 chosen;
        u32 tick;
        u8 direction;
        u8 top, overlap; // colour above the body, colour where flag and body overlap
    };
    const Case cases[] = {{4, 0, 0, 50, 50}, {3, 0, 0, 100, 100}, {3, 1, 0, 101, 101}, {3, 1, 4, 101, 60}};
    for (const Case &c : cases) {
        chosen = c.chosen;
        game.Tick = c.tick;
        leader->Direction = c.direction;
        Draw();
        const s32 x = 3 * 40 + 20, y = 2 * 40 + 20;
        EXPECT_EQ(screen.At(x, y - 13), c.top) << c.chosen << " " << c.tick << " " << int(c.direction);
        EXPECT_EQ(screen.At(x, y - 7), c.overlap) << c.chosen << " " << c.tick << " " << int(c.direction);
    }
    // Only the leader: the others of the group carry nothing.
    leader->TypeData[0] = 0;
    Draw();
    EXPECT_EQ(screen.Count(24) + screen.Count(50) + screen.Count(100) + screen.Count(101), 0u);
}

TEST_F(BobDisplay, BodiesOverlaysThoughtsAndTheLastSpriteDrawn) {
    // A serf carrying ware 3 shows it through the general carrying animation; another type
    // with the overlay flag shows its overlay action; a thought floats 60 pixels up.
    UnitAction(0, 0, 1);
    UnitSprite(1, 10, 10, 60);
    L_UNIT_DESCRIPTION[0].OverlayFlag = 1;
    L_UNIT_DESCRIPTION[0].OverlayAction = 0xFF;
    for (u32 d = 0; d < 8; d++)
        L_UNIT_GENERAL_DESCRIPTION.Animation[3][d] = TestAnimation({3}, 0, -12);
    UnitSprite(3, 4, 4, 33);
    L_UNIT *serf = AddUnit(0, 0, 2, 2);
    serf->TypeData[0] = 3;
    serf->Mind = 2;
    serf->MindTimer = 13; // frame 5 of the bubble
    UnitSprite(6250 + 8 * 2 + 5, 6, 6, 70);

    UnitAction(5, 0, 4);
    UnitSprite(4, 10, 10, 61);
    UnitAction(5, 11, 5, 0, -12);
    UnitSprite(5, 4, 4, 34);
    L_UNIT_DESCRIPTION[5].OverlayFlag = 1;
    L_UNIT_DESCRIPTION[5].OverlayAction = 11;
    L_UNIT *worker = AddUnit(5, 0, 5, 2);
    // A working unit shows its action; no action byte means action 1.
    UnitAction(6, 1, 6);
    UnitSprite(6, 10, 10, 62);
    L_UNIT *smith = AddUnit(6, 0, 8, 2);
    smith->Command = L_UNIT_COMMAND_WORKING;

    Draw();
    EXPECT_EQ(screen.At(2 * 40 + 20, 2 * 40 + 20 - 14), 33);
    EXPECT_EQ(screen.At(2 * 40 + 20, 2 * 40 + 20 - 62), 70);
    EXPECT_EQ(screen.At(5 * 40 + 20, 2 * 40 + 20 - 14), 34);
    EXPECT_EQ(screen.At(8 * 40 + 20, 2 * 40 + 20 - 5), 62);
    EXPECT_EQ(serf->LastSprite, 1);
    EXPECT_EQ(worker->LastSprite, 4);
    EXPECT_EQ(smith->LastSprite, 6);

    // Commands above 9 (inside a house) draw nothing; a dying unit shows action 3 only.
    serf->Command = L_UNIT_COMMAND_STAYING;
    UnitAction(6, 3, 7);
    UnitSprite(7, 10, 10, 63);
    smith->Command = L_UNIT_COMMAND_DYING;
    smith->Mind = 1;
    Draw();
    EXPECT_EQ(screen.Count(60) + screen.Count(33) + screen.Count(70), 0u);
    EXPECT_EQ(screen.At(8 * 40 + 20, 2 * 40 + 20 - 5), 63);
}

TEST_F(BobDisplay, TheFieldCursorShowsTheOutlineOrOnlyTheRefusal) {
    cursor.x = 4;
    cursor.y = 3;
    TestAddSprite(gui, 476, 1, 40, 11); // horizontal edge, stored transposed
    TestAddSprite(gui, 477, 1, 40, 12); // vertical edge
    TestAddSprite(gui, 478, 6, 6, 13, -3, -3);
    X_DISPLAY_WORLD.MarkingMode = [](u8 &kind, u8 &type) {
        kind = L_MAPPOS_MARKING_FIELD;
        type = 0;
        return 1u;
    };
    // The marking pool's verdict: a field needs ground for fields.
    map.GetMapPos(4, 3)->Flags = 0;
    Draw();
    EXPECT_GT(screen.Count(13), 0u);
    EXPECT_EQ(screen.Count(11) + screen.Count(12), 0u);
    map.GetMapPos(4, 3)->Flags = 8;
    Draw();
    EXPECT_EQ(screen.Count(13), 0u);
    EXPECT_EQ(screen.At(4 * 40 + 20, 3 * 40 + 39), 11); // bottom edge one pixel higher
    EXPECT_EQ(screen.At(4 * 40 + 38, 3 * 40 + 20), 12); // right edge at 38
    EXPECT_EQ(screen.At(4 * 40, 3 * 40 + 20), 12);
}

TEST_F(BobDisplay, TheHouseCursorMarksEachFootprintCellByItsVerdict) {
    cursor.x = 7;
    cursor.y = 4;
    TestAddSprite(gui, 476, 1, 40, 11); // the field outline of a body cell that fits
    TestAddSprite(gui, 477, 1, 40, 12);
    for (u16 s = 478; s <= 481; s++)
        TestAddSprite(gui, s, 2, 2, static_cast<u8>(s - 400), -1, -1);
    X_DISPLAY_WORLD.MarkingMode = [](u8 &kind, u8 &type) {
        kind = L_MAPPOS_MARKING_HOUSE;
        type = 6;
        return 1u;
    };
    // The world's site check judges each cell: cell (col, row) is tile (1 + col, row - 3).
    L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[6];
    d.EntranceX = 1;
    d.EntranceY = 2;
    d.Footprint[4][2] = L_HOUSE_DESCRIPTION_STRUCT::CELL_CLEARANCE; // tile (3, 1)
    d.Footprint[5][4] = L_HOUSE_DESCRIPTION_STRUCT::CELL_BUILDING;  // tile (5, 2)
    d.Footprint[6][3] = L_HOUSE_DESCRIPTION_STRUCT::CELL_BUILDING;  // tile (4, 3)
    d.Footprint[7][6] = L_HOUSE_DESCRIPTION_STRUCT::CELL_BUILDING;  // tile (7, 4), the cursor's
    map.GetMapPos(3, 1)->SetBuilding(1);                            // a house in the clearance: refused
    map.GetMapPos(5, 2)->Flags = 0;                                 // not flat enough: refused
    map.GetMapPos(4, 3)->Flags = 2;                                 // fits: the field outline
    map.GetMapPos(7, 4)->Flags = 2;                                 // the cursor's own cell fits
    Draw();
    EXPECT_EQ(screen.At(3 * 40 + 20, 1 * 40 + 20), 78);
    EXPECT_EQ(screen.At(5 * 40 + 20, 2 * 40 + 20), 78);
    EXPECT_EQ(screen.At(4 * 40 + 20, 3 * 40 + 39), 11);
    EXPECT_EQ(screen.At(7 * 40 + 20, 4 * 40 + 20), 80);
    EXPECT_EQ(screen.Count(78) + screen.Count(80), 3u * 4);
    map.GetMapPos(7, 4)->Flags = 0; // ... and now it does not
    Draw();
    EXPECT_EQ(screen.At(7 * 40 + 20, 4 * 40 + 20), 81);
    EXPECT_EQ(screen.Count(80), 0u);
}

TEST_F(BobDisplay, BytesBeyondTheirTablesDrawNothingOrTheLastFrame) {
    // A map element without frames, a unit type beyond the table, a missile whose phase
    // runs past its flight's frames.
    map.GetMapPos(2, 2)->MapElement = 9; // no frames
    map.GetMapPos(3, 2)->MapElement = 254;
    L_UNIT *odd = AddUnit(1, 0, 4, 2);
    odd->Type = 40;
    UnitAction(17, 2, 8);
    L_UNIT_DESCRIPTION[17].Animation[2][3] = TestAnimation({8, 9});
    UnitSprite(8, 2, 2, 40);
    UnitSprite(9, 2, 2, 41);
    const u32 index = missiles.AddElement();
    L_MISSILE *m = reinterpret_cast<L_MISSILE *>(missiles.GetElementPtr(index));
    memset(m, 0, sizeof *m);
    m->Kind = 17;
    m->Direction = 3;
    m->Phase = 4;
    m->X = 7 * 40 + 20;
    m->Y = 3 * 40;
    Draw(1, 1);
    EXPECT_EQ(screen.At(6 * 40 + 20, 2 * 40 - 1), 41);
    EXPECT_EQ(screen.Count(40), 0u);
    EXPECT_EQ(screen.Count(0) + screen.Count(41), screen.pixels.size());
}

TEST_F(BobDisplay, MarkingsCrossTheirTileAndHouseSitesShowOutlineAndIcon) {
    TestAddSprite(gui, 103 + 1, 1, 40, 11); // street marking, horizontal (stored transposed)
    TestAddSprite(gui, 103 + 2, 1, 40, 12); // house site, horizontal
    TestAddSprite(gui, 115 + 2, 1, 40, 13); // house site, vertical
    TestAddSprite(gui, 250 + 7, 4, 4, 14);  // mini icon of house type 7
    TestAddSprite(gui, 459 + 1, 1, 40, 15); // field fence, horizontal
    map.GetMapPos(2, 2)->SetMarking(0, L_MAPPOS_MARKING_STREET);
    map.GetMapPos(3, 2)->SetMarking(1, L_MAPPOS_MARKING_STREET); // another player's: not shown
    for (s32 x = 5; x <= 6; x++) {
        map.GetMapPos(x, 2)->SetMarking(0, L_MAPPOS_MARKING_HOUSE);
        map.GetMapPos(x, 2)->HouseSiteType = 0xFF;
    }
    map.GetMapPos(6, 2)->HouseSiteType = 7;
    map.GetMapPos(8, 4)->Border = 0x10 | L_MAPPOS_BORDER_FIELD; // fence on the north side
    Draw();
    // The street marking's two diagonals cross in the tile's middle.
    EXPECT_EQ(screen.At(2 * 40 + 20, 2 * 40 + 20), 11);
    EXPECT_EQ(screen.At(2 * 40 + 5, 2 * 40 + 5), 11);
    EXPECT_EQ(screen.At(2 * 40 + 5, 2 * 40 + 35), 11);
    EXPECT_EQ(screen.Count(11, 3 * 40, 0, 4 * 40, 240), 0u);
    // The site's outline leaves out the side between its two tiles.
    EXPECT_EQ(screen.At(5 * 40 + 20, 2 * 40), 12);
    EXPECT_EQ(screen.At(5 * 40, 2 * 40 + 20), 13);
    EXPECT_EQ(screen.Count(13, 5 * 40 + 30, 2 * 40 + 5, 6 * 40 + 10, 2 * 40 + 35), 0u);
    EXPECT_EQ(screen.At(6 * 40 + 26, 2 * 40 + 20), 14);
    EXPECT_EQ(screen.Count(14), 16u);
    EXPECT_EQ(screen.At(8 * 40 + 20, 4 * 40), 15);
}

TEST_F(BobDisplay, MapsSmallerThanTheViewAreDrawnWithinTheirTiles) {
    MakeMap(5, 4); // tiles 0..3 x 0..2 under a view of 10 x 6
    UnitAction(1, 0, 1);
    UnitSprite(1, 10, 10, 30);
    AddUnit(1, 0, 3, 2);
    map.GetMapPos(3, 1)->SetMarking(0, L_MAPPOS_MARKING_HOUSE);
    TestAddSprite(gui, 105, 1, 40, 12);
    Draw(0, 0);
    EXPECT_EQ(screen.At(3 * 40 + 20, 2 * 40 + 15), 30);
    EXPECT_GT(screen.Count(12), 0u);
    Draw(3, 2); // a camera past the drawable tiles draws what is left of them
    EXPECT_EQ(screen.At(20, 15), 30);
}

} // namespace
