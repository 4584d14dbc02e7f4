// The map's click target on the screen of kit mission 0: which tile and which unit or house
// lies under the pointer, with the terrain heights and the units' drawn places.
#include <gtest/gtest.h>

#include "GameScreen.h"
#include "base/BOB_RESOURCE.h"
#include "display/X_BOBDISPLAY.h"
#include "display/X_LAYOUT.h"
#include "display/X_MAPDISPLAY.h"
#include "display/X_MAPOVERVIEW.h"
#include "framework/QorvanOS.h"
#include "ui/G_MAP.h"
#include "ui/G_MAPOVERVIEW.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_POOL.h"

namespace {

// Each test runs twice, on a fresh GameScreen started on mission 0 with the parameter as Start's
// second argument; the instantiation names the false run "Low" and the true run "High".
class ClickTarget : public ::testing::TestWithParam<bool> {
  protected:
    GameScreen s;
    s32 camX = 0, camY = 0;
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(s.Start(0, GetParam(), why)) << why;
        // The view's top-left tile is read from the overview cursor, and every expected tile below
        // is counted from it.
        camX = lpMAPOVERVIEW->CursorX;
        camY = lpMAPOVERVIEW->CursorY;
        // The view is flattened with a margin of 2 tiles on the left and top, 2 on the right and 3
        // below, so that neighbouring heights cannot bend the tile shapes the flat-ground cases
        // count in plain 40-pixel steps.
        GameScreen::Flatten(camX - 2, camY - 2, camX + MAP_DISPLAY_WIDTH + 2, camY + MAP_DISPLAY_HEIGHT + 3);
    }
    // The tile under screen point (x, y), or (-1, -1) for none.
    std::pair<s32, s32> TileAt(s32 x, s32 y) {
        // The pointer is set through the OS layer's globals before the map is asked what lies
        // under it.
        QorvanOS::MouseX = static_cast<s16>(x);
        QorvanOS::MouseY = static_cast<s16>(y);
        u8 tx = 0, ty = 0;
        // A false return means no map position lies under the point; the helper reports that as
        // (-1, -1).
        if (!lpGMAP->GetMapPositionFromMouse(0, 0, tx, ty))
            return {-1, -1};
        return {tx, ty};
    }
    // The object under screen point p: "unit N", "house N" or "nothing".
    std::string ObjectAt(lPoint p) {
        QorvanOS::MouseX = static_cast<s16>(p.x);
        QorvanOS::MouseY = static_cast<s16>(p.y);
        u32 object = 0;
        u8 kind = 0;
        // Any kind other than OBJECT_UNIT is reported as a house, so a third kind would read as
        // "house N".
        if (!lpGMAP->GetObject(&p, object, kind))
            return "nothing";
        return (kind == G_MAP::OBJECT_UNIT ? "unit " : "house ") + std::to_string(object);
    }
    // A new serf of player 0 standing in the middle of the view, nobody on the tile west of it.
    u16 StandingUnit() {
        // The search keeps 4 tiles from the view's edges (3 on the right), so the unit and its
        // western neighbour stay in the view even when the unit is drawn a tile to the west.
        for (s32 y = camY + 4; y < camY + MAP_DISPLAY_HEIGHT - 4; y++)
            for (s32 x = camX + 4; x < camX + MAP_DISPLAY_WIDTH - 3; x++) {
                const L_MAPPOS *t = lpMAP->GetMapPos(x, y), *west = lpMAP->GetMapPos(x - 1, y);
                // Both the tile and its western neighbour must be free of units and buildings,
                // because the walking test draws the unit over the west tile.
                if ((t->Flags & 1) && t->Unit == 0xFFFF && !t->IsBuilding() && west->Unit == 0xFFFF &&
                    !west->IsBuilding())
                    return lpUNITPOOL->AddUnit(0, 0, static_cast<u8>(x), static_cast<u8>(y));
            }
        // NONE when no tile in the middle of the view qualifies; each caller asserts against it.
        return L_UNIT::NONE;
    }
};

TEST_P(ClickTarget, FlatGroundIsTheStraightDownTileAndOffTheMapNothing) {
    // The cases trace x/40 and y/40 from the view's corner. For example, 39 stays in camX while 40
    // moves to camX+1, and (85, 121) gives 85/40 = 2 and 121/40 = 3.
    const s32 left = MAPDISPLAY_X, top = MAPDISPLAY_Y;
    struct Case {
        s32 x, y, tx, ty;
    } cases[] = {
        {left, top, camX, camY},
        {left + 39, top + 39, camX, camY},
        {left + 40, top + 39, camX + 1, camY},
        {left + 85, top + 121, camX + 2, camY + 3},
        {left - 1, top + 50, -1, -1}, // left of the view
    };
    for (const Case &c : cases)
        EXPECT_EQ(TileAt(c.x, c.y), std::make_pair(c.tx, c.ty)) << c.x << "," << c.y;
    // This case is only checked when the view has a pixel row above it.
    if (top > 0) {
        EXPECT_EQ(TileAt(left + 10, top - 1), std::make_pair(-1, -1)) << "above the view";
    }

    // The view at the map's far corner: the last row and column are no positions.
    s.SetCamera(1000, 1000);
    // The camera was asked for a place beyond the map, so the cursor is read back rather than
    // assumed.
    const s32 cx = lpMAPOVERVIEW->CursorX, cy = lpMAPOVERVIEW->CursorY;
    const s32 lastRow = static_cast<s32>(lpMAP->height) - 1, lastColumn = static_cast<s32>(lpMAP->width) - 1;
    GameScreen::Flatten(cx, cy, lastColumn, lastRow);
    // Tile lastColumn-1 begins (lastColumn-1-cx)*40 pixels right of the view's edge; adding 5 puts
    // the point inside it.
    EXPECT_EQ(TileAt(left + (lastColumn - 1 - cx) * 40 + 5, top + (lastRow - 1 - cy) * 40 + 5),
              std::make_pair(lastColumn - 1, lastRow - 1));
    EXPECT_EQ(TileAt(left + (lastColumn - cx) * 40 + 5, top + 5), std::make_pair(-1, -1)) << "last column";
    EXPECT_EQ(TileAt(left + 5, top + (lastRow - cy) * 40 + 5), std::make_pair(-1, -1)) << "last row";
}

TEST_P(ClickTarget, ARaisedTileTakesTheClickAboveItsFlatBoundary) {
    const s32 tx = camX + 4, ty = camY + 5;
    // x is the middle of the view's fifth column, and boundary is the first pixel row of the sixth
    // row on flat ground.
    const s32 x = MAPDISPLAY_X + 4 * 40 + 20, boundary = MAPDISPLAY_Y + 5 * 40;
    // Its top corners 10 pixels up: the tile's shape reaches 10 pixels above the boundary.
    lpMAP->GetMapPos(tx, ty)->Height = 10;
    lpMAP->GetMapPos(tx + 1, ty)->Height = 10;
    EXPECT_EQ(TileAt(x, boundary - 11), std::make_pair(tx, ty - 1));
    EXPECT_EQ(TileAt(x, boundary - 10), std::make_pair(tx, ty));
    EXPECT_EQ(TileAt(x, boundary - 1), std::make_pair(tx, ty));
    // Its lower corners are flat: the tile below starts at its own boundary.
    EXPECT_EQ(TileAt(x, boundary + 40), std::make_pair(tx, ty + 1));
}

TEST_P(ClickTarget, AWalkingUnitIsHitWhereItIsDrawn) {
    const u16 index = StandingUnit();
    ASSERT_NE(index, L_UNIT::NONE);
    L_UNIT *unit = lpUNITPOOL->GetPtr(index);
    // A draw comes first, so that UnitPoint and the hit test see the unit where it was drawn.
    s.Draw();
    const lPoint standing = s.UnitPoint(index);
    EXPECT_EQ(ObjectAt(standing), "unit " + std::to_string(index));

    // Half way into its tile from the tile to the west: drawn 40 pixels to the left.
    unit->Command = L_UNIT_COMMAND_GOING;
    unit->SetCommandU16(L_UNIT::GO_WAYLIST, L_UNIT::NONE);
    // A step half done with an X offset of -80 is what the test expects to show as 40 pixels left
    // of the standing place.
    unit->StepRemaining = 128;
    unit->OffsetX = -80;
    unit->OffsetY = 0;
    unit->SwapFlag = 0;
    // A full redraw is forced so that the unit is drawn again at its walking place.
    lpMAPDISPLAY->FullRedraw = 1;
    s.Draw();
    const lPoint walking = s.UnitPoint(index);
    EXPECT_EQ(walking.x, standing.x - 40);
    EXPECT_EQ(ObjectAt(walking), "unit " + std::to_string(index));
    EXPECT_NE(ObjectAt(standing), "unit " + std::to_string(index)) << "nothing is drawn where its tile is";
    unit->StepRemaining = 0;
    unit->Command = L_UNIT_COMMAND_WAITING;
}

TEST_P(ClickTarget, UnitsInHousesAtDoorsAnimalsAndUndrawnOnesFallThroughToTheHouse) {
    // A building tile of the storehouse of player 0 in the view, and a unit put there.
    const L_HOUSE *store = lpHOUSEPOOL->GetPtr(0);
    // House 0 must be of type 11, the storehouse the cases expect to find.
    ASSERT_EQ(store->Type, 11);
    s32 bx = -1, by = -1;
    // Rows from 3 above the house up to its own row, and columns from 1 left to 2 right, are
    // searched for an empty building tile lying strictly right of and below the view's corner.
    for (s32 y = store->Y - 3; y <= store->Y && bx < 0; y++)
        for (s32 x = store->X - 1; x <= store->X + 2 && bx < 0; x++)
            if (x > camX && y > camY && lpMAP->GetMapPos(x, y)->IsBuilding() &&
                lpMAP->GetMapPos(x, y)->Unit == 0xFFFF) {
                bx = x;
                by = y;
            }
    ASSERT_GE(bx, 0);
    const u16 index = StandingUnit();
    ASSERT_NE(index, L_UNIT::NONE);
    s.Draw();
    L_UNIT *unit = lpUNITPOOL->GetPtr(index);
    // The unit's old tile is cleared before the move, so that the map lists it on one tile only.
    lpMAP->GetMapPos(unit->X, unit->Y)->Unit = 0xFFFF;
    unit->X = static_cast<u8>(bx);
    unit->Y = static_cast<u8>(by);
    lpMAP->GetMapPos(bx, by)->Unit = index;
    // LastSprite was set by the draw just before; 0xFFFF would mean it was never drawn.
    const u16 sprite = unit->LastSprite;
    ASSERT_NE(sprite, 0xFFFF);
    const lPoint p = s.UnitPoint(index);

    struct Case {
        const char *name;
        u8 type, command;
        u16 sprite;
        const char *found;
    } cases[] = {
        {"a person standing", unit->Type, L_UNIT_COMMAND_WAITING, sprite, "unit"},
        {"a person in the house", unit->Type, L_UNIT_COMMAND_IN_HOUSE, sprite, "house"},
        {"a person staying in the house", unit->Type, L_UNIT_COMMAND_STAYING, sprite, "house"},
        {"a person at the door", unit->Type, L_UNIT_COMMAND_HOUSE_DOOR, sprite, "house"},
        {"an animal", 24, L_UNIT_COMMAND_WAITING, sprite, "house"},
        {"a unit never drawn", unit->Type, L_UNIT_COMMAND_WAITING, 0xFFFF, "house"},
        {"a sprite the units lack", unit->Type, L_UNIT_COMMAND_WAITING, 65000, "house"},
    };
    const u8 type = unit->Type;
    // Every case tests the same point and changes only the type, command and sprite. Only the
    // standing person hits the unit, while the others fall through to house 0.
    for (const Case &c : cases) {
        unit->Type = c.type;
        unit->Command = c.command;
        unit->LastSprite = c.sprite;
        const std::string found = ObjectAt(p);
        EXPECT_EQ(found, std::string(c.found) + " " + (c.found[0] == 'u' ? std::to_string(index) : "0"))
            << c.name;
    }
    unit->Type = type;
    unit->Command = L_UNIT_COMMAND_WAITING;
}

TEST_P(ClickTarget, CutOffFollowsTheGivenHeightAndTheMinimapItsPanel) {
    const SYS_RECT full = lpGMAP->area;
    EXPECT_EQ(full.left, MAPDISPLAY_X);
    EXPECT_EQ(full.top, MAPDISPLAY_Y);
    EXPECT_EQ(full.right, MAPDISPLAY_X + MAP_DISPLAY_WIDTH * 40 - 1);
    EXPECT_EQ(full.bottom, MAPDISPLAY_Y + MAP_DISPLAY_HEIGHT * 40 - 1);
    // A cut-off of h rows ends the area at top + h - 1, 170 rows short of the full bottom here,
    // and leaves the right edge alone.
    lpGMAP->SetCutOff(1, static_cast<u16>(MAP_DISPLAY_HEIGHT * 40 - 170));
    EXPECT_EQ(lpGMAP->area.bottom, MAPDISPLAY_Y + MAP_DISPLAY_HEIGHT * 40 - 170 - 1);
    EXPECT_EQ(lpGMAP->area.right, full.right);
    EXPECT_EQ(lpGMAP->cutOff, 1u);
    // Turning the cut-off off brings back the full bottom.
    lpGMAP->SetCutOff(0, 0);
    EXPECT_EQ(lpGMAP->area.bottom, full.bottom);

    EXPECT_EQ(lpGMAPOVERVIEW->area.left, lpMAPOVERVIEW->Panel.left);
    EXPECT_EQ(lpGMAPOVERVIEW->area.bottom, lpMAPOVERVIEW->Panel.bottom);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ClickTarget, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "High" : "Low"; });

} // namespace
