// The interface resources: the numbering of the look-ups, their answers outside a game,
// the display's tables, and the frame lines of sprites.
#include "UiTestSupport.h"

TEST(GMisc, LookUpsFollowTheNumbering) {
    UiResources res({{1, "Woodcutter"}, {40, "Logs"}, {70, "Serf"}, {600, "Far"}});
    for (u32 slot : {0u, 140u, 141u, 250u, 300u, 350u, 351u, 520u, 402u})
        res.Add(slot, 2, 2, (u8)(slot % 200 + 10));
    EXPECT_EQ(G_MISC_GetWareIcon(0), res.gui.GetBob(350));
    EXPECT_EQ(G_MISC_GetWareIcon(1), res.gui.GetBob(351));
    EXPECT_EQ(G_MISC_GetUnitIcon(0), res.gui.GetBob(140));
    EXPECT_EQ(G_MISC_GetUnitIcon(1), res.gui.GetBob(141));
    EXPECT_EQ(G_MISC_GetLargeUnitIcon(0), res.gui.GetBob(520));
    EXPECT_EQ(G_MISC_GetHouseIcon(0), res.gui.GetBob(300));
    EXPECT_EQ(G_MISC_GetHouseMiniIcon(0), res.gui.GetBob(250));
    EXPECT_EQ(G_MISC_GetIconBob(402), res.gui.GetBob(402));
    EXPECT_EQ(G_MISC_GetIconBob(0), res.gui.GetBob(0));
    EXPECT_EQ(G_MISC_GetGuiResource(), &res.gui);
    // Past the set, or an empty slot: no sprite.
    EXPECT_EQ(G_MISC_GetIconBob(401), nullptr);
    EXPECT_EQ(G_MISC_GetIconBob(60000), nullptr);
    EXPECT_STREQ(G_MISC_GetHouseName(0), "Woodcutter");
    EXPECT_STREQ(G_MISC_GetWareName(0), "Logs");
    EXPECT_STREQ(G_MISC_GetUnitName(0), "Serf");
    EXPECT_STREQ(G_MISC_GetString(600), "Far");
    EXPECT_EQ(G_MISC_GetString(2), nullptr);
    EXPECT_EQ(G_MISC_GetString(60000), nullptr);
}

TEST(GMisc, OutsideAGameEveryLookUpAnswersNull) {
    BOB_RESOURCE *gui = lpGUIBOBRESOURCE;
    TEXT_LIB *texts = lpNAME_LIBRARY;
    X_DISPLAY *display = lpDISPLAY;
    lpGUIBOBRESOURCE = nullptr;
    lpNAME_LIBRARY = nullptr;
    lpDISPLAY = nullptr;
    EXPECT_EQ(G_MISC_GetIconBob(0), nullptr);
    EXPECT_EQ(G_MISC_GetString(1), nullptr);
    EXPECT_EQ(G_MISC_GetRemapTable(4), nullptr);
    EXPECT_EQ(G_MISC_GetGuiRemapTable(0), nullptr);
    EXPECT_EQ(G_MISC_GetPalette(), nullptr);
    lpGUIBOBRESOURCE = gui;
    lpNAME_LIBRARY = texts;
    lpDISPLAY = display;
}

TEST(GMisc, RemapTablesAreRowsOfTheLightTable) {
    KitDisplay kit;
    EXPECT_EQ(G_MISC_GetRemapTable(0), kit.light.data());
    EXPECT_EQ(G_MISC_GetRemapTable(32), kit.light.data() + 32 * 256);
    // The table has 33 rows: nothing lies beyond them.
    EXPECT_EQ(G_MISC_GetRemapTable(33), nullptr);
    EXPECT_EQ(G_MISC_GetRemapTable(255), nullptr);
    const u16 rows[5] = {4, 20, 7, 18, 30};
    for (u8 i = 0; i < 5; i++)
        EXPECT_EQ(G_MISC_GetGuiRemapTable(i), G_MISC_GetRemapTable(rows[i])) << (int)i;
    EXPECT_EQ(G_MISC_GetGuiRemapTable(5), nullptr);
    EXPECT_EQ(G_MISC_GetPalette(), &kit.palette);
    // Row 16 is level ground: it leaves every colour as it is; row 4 darkens.
    for (u32 c = 1; c < 255; c++)
        ASSERT_EQ(G_MISC_GetRemapTable(16)[c], c);
}

// Middle sprites of width 4 (colour 7) and end sprites of width 3 (colour 9), one row high.
TEST(GMisc, FrameLinesPutTheEndsAndAsManyMiddlesAsFitPlusOne) {
    GFX_BOB middle, end;
    UiSolidSprite(middle, 4, 1, 7);
    UiSolidSprite(end, 3, 1, 9);
    const struct {
        u16 width;
        const char *row; // the line drawn, '.' untouched, 'm' middle, 'e' end
    } cases[] = {
        {14, "eeemmmmmmmmeee"}, // (14 - 6) / 4 + 1 = 3 middles, the third under the end
        {9, "eeemmmeee"},       // narrower than two ends and a middle: still one middle
        {6, "eeeeee"},          // (6 - 6) / 4 + 1 = 1, hidden under the end sprite
        {4, "eeee"},            // (4 - 6) / 4 + 1 = 1 (rounded towards zero)
        {2, "ee"},              // (2 - 6) / 4 + 1 = 0: only the ends
    };
    for (const auto &c : cases) {
        Screen screen(c.width, 3);
        G_MISC_DrawHorLine(&screen.view, 1, &middle, &end);
        std::string row;
        for (s32 x = 0; x < c.width; x++)
            row += screen.At(x, 1) == 7 ? 'm' : screen.At(x, 1) == 9 ? 'e' : '.';
        EXPECT_EQ(row, c.row) << c.width;
        EXPECT_EQ(screen.Count(0), 2u * c.width) << "rows 0 and 2 untouched";
    }
}

TEST(GMisc, VerticalFrameLinesRunDownTheView) {
    GFX_BOB middle, end;
    UiSolidSprite(middle, 1, 4, 7);
    UiSolidSprite(end, 1, 3, 9);
    Screen screen(3, 14);
    G_MISC_DrawVerLine(&screen.view, 2, &middle, &end);
    std::string column;
    for (s32 y = 0; y < 14; y++)
        column += screen.At(2, y) == 7 ? 'm' : screen.At(2, y) == 9 ? 'e' : '.';
    EXPECT_EQ(column, "eeemmmmmmmmeee");
    // Null sprites are left out.
    Screen empty(3, 14);
    G_MISC_DrawVerLine(&empty.view, 2, nullptr, nullptr);
    G_MISC_DrawHorLine(&empty.view, 2, nullptr, &end);
    EXPECT_EQ(empty.Count(0), 3u * 14 - 6);
}
