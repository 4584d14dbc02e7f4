// The four economy pages (10..13) and the statistics page (14) of the side panel.
#include "base/gui/GUI_BOB_VIEW.h"
#include "base/gui/GUI_TEXT_VIEW.h"
#include "display/X_DISPLAY.h"
#include "ui/G_ICON_REMAP_BUTTON.h"
#include "ui/G_ICON_WARE_VIEW.h"
#include "ui/G_MISC.h"
#include "ui/G_MULTI_WINDOW.h"
#include "ui/G_PANEL_LINKS.h"
#include "ui/G_SLIDE_CONTROL.h"
#include "ui/G_WIDGET_LOOK.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_STATISTIC.h"
#include "world/L_WORLD_HOOKS.h"

// Each row of a page holds the house and ware sprites and the name text used to build one slider,
// plus the HouseType and Ware that pick the economy value it shows and sets. Page p reads only its
// first G_MULTI_WINDOW_ECONOMY_ENTRIES[p] rows, and the rows left out are zero.
const G_MULTI_WINDOW_ECONOMY_DEFINE G_MULTI_WINDOW_ECONOMY_DEFINES[4][6] = {
    {{3, 302, 356, 6, 2}, {11, 310, 356, 6, 10}},
    {{2, 301, 355, 5, 1}, {16, 315, 355, 5, 15}, {3, 302, 355, 5, 2}, {11, 310, 355, 5, 10}},
    {{21, 320, 352, 2, 20}, {20, 319, 352, 2, 19}},
    {{23, 322, 359, 9, 22}, {17, 316, 359, 9, 16}, {13, 312, 359, 9, 12}},
};
// This is the row count of each page in G_MULTI_WINDOW_ECONOMY_DEFINES. Building and refreshing
// the sliders loop up to it, and SetNewEconomyValue turns away a slider index at or above it.
const u8 G_MULTI_WINDOW_ECONOMY_ENTRIES[4] = {2, 4, 2, 3};

// Each cell of the house-count grid carries a house Type and the Column and Row its view goes in.
// AddStatisticElements puts the view at x = 9 + 44 * Column, y = 44 + 32 * Row, so column 2, row 8
// lands at (97, 300).
const G_MULTI_WINDOW_STATISTIC_DEFINE G_MULTI_WINDOW_STATISTIC_HOUSE_DEFINES[21] = {
    {14, 0, 0}, {9, 0, 1},  {8, 0, 2},  {28, 1, 2}, {22, 0, 3}, {7, 1, 3}, {16, 0, 4},
    {12, 1, 4}, {24, 0, 5}, {25, 1, 5}, {15, 0, 6}, {1, 1, 6},  {2, 0, 7}, {10, 1, 7},
    {0, 0, 8},  {19, 1, 8}, {20, 2, 8}, {3, 0, 9},  {4, 1, 9},  {5, 2, 9}, {21, 0, 10},
};
// In the unit cells, Column is subtracted from x 189 rather than scaled. A value of 34 puts the
// 34-wide view at x 155, so its right edge sits at 189.
const G_MULTI_WINDOW_STATISTIC_DEFINE G_MULTI_WINDOW_STATISTIC_UNIT_DEFINES[13] = {
    {10, 34, 0}, {1, 34, 1}, {4, 34, 2}, {6, 34, 3},    {3, 34, 4},  {7, 34, 5},  {12, 34, 6},
    {11, 34, 7}, {5, 34, 8}, {2, 34, 9}, {13, 132, 10}, {0, 34, 10}, {9, 70, 10},
};

namespace {

// The economy tabs: the ware of each page and its help and info texts.
struct EconomyTab {
    u8 ware;
    u8 help, info; // eL_GAME_TEXT
};
// Tab i belongs to page PAGE_ECONOMY + i. Its ware gives both the tab icon and the large icon on
// that page.
constexpr EconomyTab TABS[4] = {{6, L_GAME_TEXT_ECONOMY_IRON_HELP, L_GAME_TEXT_ECONOMY_IRON_INFO},
                                {5, L_GAME_TEXT_ECONOMY_COAL_HELP, L_GAME_TEXT_ECONOMY_COAL_INFO},
                                {2, L_GAME_TEXT_ECONOMY_BOARD_HELP, L_GAME_TEXT_ECONOMY_BOARD_INFO},
                                {9, L_GAME_TEXT_ECONOMY_GRAIN_HELP, L_GAME_TEXT_ECONOMY_GRAIN_INFO}};
// This equals the width of G_MULTI_WINDOW_ECONOMY_DEFINES, which is the most rows any page can
// have. All of these slots are cleared on every rebuild.
constexpr u8 SLIDERS = 6;
// This sprite stands in for a house or unit type that is not yet released.
constexpr u16 NOT_RELEASED_SPRITE = 40;
constexpr u8 STYLE_NAME = 4, STYLE_SMALL = 6;

// Only the four pages from PAGE_ECONOMY on get sliders, tabs and the ware header.
bool EconomyPage(u8 page) {
    return page >= G_MULTI_WINDOW::PAGE_ECONOMY && page < G_MULTI_WINDOW::PAGE_ECONOMY + 4;
}

} // namespace

// ---- Economy ----

void G_MULTI_WINDOW::AddEconomyElements() {
    // The slider slots are cleared on every page, including pages that are not economy pages. Rows
    // the current page does not build therefore read as null in the later lookups.
    for (u32 i = 0; i < SLIDERS; i++)
        pageElements[PE_SLIDER + i] = nullptr;
    if (!EconomyPage(page))
        return;
    const u32 p = page - PAGE_ECONOMY;

    // All four tabs are built on every economy page, at x 9, 49, 89 and 129. A click reports
    // ID_ECONOMY + i to name the tab.
    for (u32 i = 0; i < 4; i++) {
        auto *tab = new G_ICON_REMAP_BUTTON();
        tab->Construct(G_WIDGET_LOOK_Rect(9 + 40 * static_cast<s32>(i), 60, 30, 30),
                       static_cast<u16>(ID_ECONOMY + i), G_MISC_GetWareIcon(TABS[i].ware), 0,
                       G_LINK_GameTextId(TABS[i].help), GUI_ELEMENT::NoAccessKey);
        Add(tab, static_cast<s32>(PE_ECONOMY_TAB + i));
    }
    auto *icon = new GUI_BOB_VIEW();
    icon->Construct(G_WIDGET_LOOK_Rect(9, 115, 24, 24), G_MISC_GetWareIcon(TABS[p].ware), nullptr,
                    GUI_BOB_VIEW::MODE_CENTRED);
    Add(icon, PE_WARE_ICON);
    auto *info = new GUI_TEXT_VIEW();
    info->Construct(G_WIDGET_LOOK_Rect(33, 115, 156, 24), G_MISC_GetString(G_LINK_GameTextId(TABS[p].info)),
                    STYLE_NAME, GUI_TEXT_VIEW::ALIGN_CENTRED);
    Add(info, PE_WARE_INFO);

    // Rows are stacked 55 apart from y 174, so the fourth row of the coal page starts at 174 + 3 *
    // 55 = 339.
    for (u32 i = 0; i < G_MULTI_WINDOW_ECONOMY_ENTRIES[p]; i++) {
        const G_MULTI_WINDOW_ECONOMY_DEFINE &e = G_MULTI_WINDOW_ECONOMY_DEFINES[p][i];
        auto *slider = new G_SLIDE_CONTROL();
        slider->Construct(G_WIDGET_LOOK_Rect(9, 174 + 55 * static_cast<s32>(i), 180, 40),
                          static_cast<u16>(ID_ECONOMY_VALUE + i), G_MISC_GetIconBob(e.HouseSprite),
                          G_MISC_GetIconBob(e.WareSprite), G_MISC_GetString(e.NameText), STYLE_SMALL);
        slider->SetMaxAmount(5);
        // The help text is the house type plus one, the same offset the statistics page uses for
        // house texts.
        slider->helpText = static_cast<u16>(e.HouseType + 1);
        Add(slider, static_cast<s32>(PE_SLIDER + i));
    }
    // The sliders are filled with the player's current values as soon as they are built.
    RecalcEconomyElements();
}

void G_MULTI_WINDOW::RecalcEconomyElements() {
    // Only players 0..7 are read from GLOBAL_GAME_DATA.Player. For any other player the sliders
    // keep what they showed.
    if (!EconomyPage(page) || player >= 8)
        return;
    const u32 p = page - PAGE_ECONOMY;
    const L_ECONOMY &economy = GLOBAL_GAME_DATA.Player[player].Economy;
    for (u32 i = 0; i < G_MULTI_WINDOW_ECONOMY_ENTRIES[p]; i++) {
        const G_MULTI_WINDOW_ECONOMY_DEFINE &e = G_MULTI_WINDOW_ECONOMY_DEFINES[p][i];
        // A row whose slider is missing is skipped instead of dereferenced.
        if (auto *slider = Element<G_SLIDE_CONTROL>(PE_SLIDER + i))
            slider->SetAmount(economy.Value[e.HouseType][e.Ware]);
    }
}

void G_MULTI_WINDOW::SetNewEconomyValue(u8 economyPage, u8 i) {
    // The page and the row are both checked against the tables before either is used as an index.
    if (!EconomyPage(economyPage) || i >= G_MULTI_WINDOW_ECONOMY_ENTRIES[economyPage - PAGE_ECONOMY])
        return;
    // The amount sent is whatever the slider holds at this moment.
    const auto *slider = Element<G_SLIDE_CONTROL>(PE_SLIDER + i);
    if (!slider)
        return;
    const G_MULTI_WINDOW_ECONOMY_DEFINE &e = G_MULTI_WINDOW_ECONOMY_DEFINES[economyPage - PAGE_ECONOMY][i];
    // The table changes when the command runs, on every machine alike.
    Command(L_COMMAND_ECONOMY, e.HouseType, e.Ware, slider->amount);
}

// ---- Statistics ----

void G_MULTI_WINDOW::AddStatisticElements() {
    // The 21 house views start with no sprite and no count. UpdateStatisticElements fills them in
    // right after they are built.
    for (u32 i = 0; i < 21; i++) {
        const G_MULTI_WINDOW_STATISTIC_DEFINE &d = G_MULTI_WINDOW_STATISTIC_HOUSE_DEFINES[i];
        auto *view = new G_ICON_WARE_VIEW();
        view->Construct(G_WIDGET_LOOK_Rect(9 + 44 * d.Column, 44 + 32 * d.Row, 42, 30), nullptr, 0, 0,
                        G_ICON_WARE_VIEW::LAYOUT_COUNT_RIGHT, 0);
        Add(view, static_cast<s32>(PE_STAT_HOUSE + i));
    }
    for (u32 i = 0; i < 13; i++) {
        const G_MULTI_WINDOW_STATISTIC_DEFINE &d = G_MULTI_WINDOW_STATISTIC_UNIT_DEFINES[i];
        auto *view = new G_ICON_WARE_VIEW();
        view->Construct(G_WIDGET_LOOK_Rect(189 - d.Column, 44 + 32 * d.Row, 34, 30), nullptr, 0, 0,
                        G_ICON_WARE_VIEW::LAYOUT_COUNT_RIGHT, 0);
        Add(view, static_cast<s32>(PE_STAT_UNIT + i));
    }
    // This fills the views at once, so they never show empty on first display.
    UpdateStatisticElements();
}

void G_MULTI_WINDOW::UpdateStatisticElements() {
    // With no statistics object, or a player beyond its PlayerCount, every view stays as it was.
    if (!lpSTATISTIC || player >= lpSTATISTIC->PlayerCount)
        return;
    const L_STATISTIC_STRUCT *s = lpSTATISTIC->GetPtr(player);
    for (u32 i = 0; i < 21; i++) {
        auto *view = Element<G_ICON_WARE_VIEW>(PE_STAT_HOUSE + i);
        const u8 type = static_cast<u8>(G_MULTI_WINDOW_STATISTIC_HOUSE_DEFINES[i].Type);
        if (!view)
            continue;
        // A type not yet released is greyed out whatever its count says.
        if (s->HouseReleased[type]) {
            // Only a released type has its count updated.
            view->SetAmount(s->Houses[type]);
            view->SetBob(G_MISC_GetHouseIcon(type));
            view->SetNewText(static_cast<u16>(type + 1));
        } else {
            // An unreleased type gets no SetAmount call, so its view keeps the amount it had
            // before.
            view->SetBob(G_MISC_GetIconBob(NOT_RELEASED_SPRITE));
            view->SetNewText(248);
        }
        view->Redraw();
    }
    // Unit icons use the player's colours only for players 0..7 while a display exists. Otherwise
    // the remap is null.
    u8 *remap = lpDISPLAY && player < 8 ? lpDISPLAY->PlayerRemap[player] : nullptr;
    for (u32 i = 0; i < 13; i++) {
        auto *view = Element<G_ICON_WARE_VIEW>(PE_STAT_UNIT + i);
        const u8 type = static_cast<u8>(G_MULTI_WINDOW_STATISTIC_UNIT_DEFINES[i].Type);
        if (!view)
            continue;
        if (s->UnitReleased[type]) {
            view->SetAmount(s->Units[type]);
            view->SetBob(G_MISC_GetUnitIcon(type));
            view->SetRemap(remap);
            // Unit help texts start at 70, the same offset UnitHelpOf uses on the house page.
            view->SetNewText(static_cast<u16>(type + 70));
        } else {
            view->SetBob(G_MISC_GetIconBob(NOT_RELEASED_SPRITE));
            // The remap is cleared so the placeholder sprite is drawn without player colours.
            view->SetRemap(nullptr);
            view->SetNewText(272);
        }
        view->Redraw();
    }
}
