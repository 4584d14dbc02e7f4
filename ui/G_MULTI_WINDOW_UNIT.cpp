// The unit pages of the side panel: a unit of the player (3) and the target pages of its
// group (4..8).
//
// The unit and its group come from save games: the page shows a unit only while its index
// names a unit of the panel's player in use, and a soldier's group buttons only work while
// its group word names a group of the player in use.
#include "base/gui/GUI_BOB_VIEW.h"
#include "base/gui/GUI_TEXT_VIEW.h"
#include "display/X_DISPLAY.h"
#include "ui/G_GAME_LINKS.h"
#include "ui/G_ICON_GROUP_BUTTON.h"
#include "ui/G_ICON_REMAP_BUTTON.h"
#include "ui/G_MISC.h"
#include "ui/G_MULTI_WINDOW.h"
#include "ui/G_REMAP_PERCENT_BAR.h"
#include "ui/G_TEXT_REMAP_BUTTON.h"
#include "ui/G_WIDGET_LOOK.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_GROUP.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"

namespace {

constexpr u8 STYLE_NAME = 4, STYLE_SMALL = 6, STYLE_TEXT = 7;
constexpr u32 KEY_ESCAPE = 13;
// Access keys (key indices) of the letters the soldier buttons use.
constexpr u32 KEY_A = 37, KEY_D = 40, KEY_H = 44, KEY_L = 48, KEY_S = 55, KEY_V = 58;
constexpr u8 LANGUAGE_ENGLISH = 0;
constexpr u8 RANGED = 2, MELEE = 0;

// One button of the soldier page: page element, id, sprite, help, the key in English and in
// the other languages, and its place.
struct SoldierButton {
    u32 element;
    u16 id, sprite, help;
    u32 english, other;
    s32 x, y, h;
};
constexpr s32 ROW1 = 215, ROW2 = 261, ROW3 = 307, ROW4 = 353;
constexpr u32 NO_KEY = GUI_ELEMENT::NoAccessKey;
constexpr SoldierButton SOLDIER_BUTTONS[11] = {
    {G_MULTI_WINDOW::PE_UNIT_WALK, G_MULTI_WINDOW::ID_UNIT_WALK, 26, 256, KEY_D, KEY_S, 8, ROW1, 40},
    {G_MULTI_WINDOW::PE_UNIT_STOP, G_MULTI_WINDOW::ID_UNIT_STOP, 25, 255, KEY_H, KEY_H, 68, ROW1, 40},
    {G_MULTI_WINDOW::PE_UNIT_ATTACK, G_MULTI_WINDOW::ID_UNIT_ATTACK, 24, 254, KEY_A, KEY_A, 128, ROW1, 40},
    {G_MULTI_WINDOW::PE_UNIT_TURN_LEFT, G_MULTI_WINDOW::ID_UNIT_TURN_LEFT, 22, 252, NO_KEY, NO_KEY, 8, ROW2,
     40},
    {G_MULTI_WINDOW::PE_UNIT_BERSERK, G_MULTI_WINDOW::ID_UNIT_BERSERK, 27, 260, NO_KEY, NO_KEY, 68, ROW2, 40},
    {G_MULTI_WINDOW::PE_UNIT_TURN_RIGHT, G_MULTI_WINDOW::ID_UNIT_TURN_RIGHT, 23, 253, NO_KEY, NO_KEY, 128,
     ROW2, 40},
    {G_MULTI_WINDOW::PE_UNIT_FEWER_LINES, G_MULTI_WINDOW::ID_UNIT_FEWER_LINES, 32, 262, NO_KEY, NO_KEY, 8,
     ROW3, 40},
    {G_MULTI_WINDOW::PE_UNIT_MORE_LINES, G_MULTI_WINDOW::ID_UNIT_MORE_LINES, 31, 261, NO_KEY, NO_KEY, 128,
     ROW3, 40},
    {G_MULTI_WINDOW::PE_UNIT_HALVE, G_MULTI_WINDOW::ID_UNIT_HALVE, 30, 258, KEY_S, KEY_L, 8, ROW4, 30},
    {G_MULTI_WINDOW::PE_UNIT_LINK, G_MULTI_WINDOW::ID_UNIT_LINK, 29, 257, KEY_L, KEY_V, 67, ROW4, 30},
    {G_MULTI_WINDOW::PE_UNIT_FOOD, G_MULTI_WINDOW::ID_UNIT_FOOD, 28, 259, NO_KEY, NO_KEY, 126, ROW4, 30},
};

// The prompts of the target pages 4..8.
constexpr u16 TARGET_TEXTS[5] = {268, 269, 267, 266, 270};

u8 *PlayerRemap(u8 player) { return lpDISPLAY && player < 8 ? lpDISPLAY->PlayerRemap[player] : nullptr; }

// The shown unit when the index names a unit of the player in use, else null.
const L_UNIT *ShownUnit(u16 index, u8 player) {
    if (!lpUNITPOOL || !lpUNITPOOL->Pool.IsValidIndex(index))
        return nullptr;
    const L_UNIT *unit = lpUNITPOOL->GetPtr(index);
    return unit->Player == player ? unit : nullptr;
}

// The soldier's group when its word names a group of the player in use, else null.
const L_UNIT_GROUP *GroupOf(const L_UNIT &unit, u8 player) {
    if (!unit.IsSoldier() || !lpUNITGROUPPOOL)
        return nullptr;
    const u16 group = unit.TypeU16(L_UNIT::SOLDIER_GROUP);
    return lpUNITGROUPPOOL->CheckForValidGroup(group, player) ? lpUNITGROUPPOOL->GetPtr(group) : nullptr;
}

} // namespace

void G_MULTI_WINDOW::InitUnitElements() {
    watchA = 0xFFFFFFFF; // the first poll refreshes
    const L_UNIT *unit = ShownUnit(objectId, player);
    if (!unit)
        return; // the first poll goes back to page 0
    const u8 k = unit->Type;

    auto *name = new GUI_TEXT_VIEW();
    name->Construct(G_WIDGET_LOOK_Rect(9, 62, 180, 30), G_MISC_GetUnitName(k), STYLE_NAME,
                    GUI_TEXT_VIEW::ALIGN_CENTRED);
    Add(name, PE_UNIT_NAME);
    auto *portrait = new GUI_BOB_VIEW();
    portrait->Construct(G_WIDGET_LOOK_Rect(9, 92, 54, 100), G_MISC_GetLargeUnitIcon(k),
                        PlayerRemap(unit->Player), 0);
    Add(portrait, PE_UNIT_PORTRAIT);
    auto *label = new GUI_TEXT_VIEW();
    label->Construct(G_WIDGET_LOOK_Rect(73, 92, 116, 15), G_MISC_GetString(251), STYLE_SMALL,
                     GUI_TEXT_VIEW::ALIGN_CENTRED);
    Add(label);
    auto *food = new G_REMAP_PERCENT_BAR();
    food->Construct(G_WIDGET_LOOK_Rect(73, 109, 116, 15), 250, unit->Food, G_REMAP_PERCENT_BAR::MODE_NO_TEXT,
                    1);
    Add(food, PE_FOOD);

    if (page == PAGE_UNIT && unit->IsSoldier()) {
        const bool english = G_LINK_Language() == LANGUAGE_ENGLISH;
        for (const SoldierButton &b : SOLDIER_BUTTONS) {
            auto *button = new G_ICON_REMAP_BUTTON();
            button->Construct(G_WIDGET_LOOK_Rect(b.x, b.y, 54, b.h), b.id, G_MISC_GetIconBob(b.sprite), 0,
                              b.help, english ? b.english : b.other);
            Add(button, static_cast<s32>(b.element));
        }
        auto *group = new G_ICON_GROUP_BUTTON();
        group->Construct(G_WIDGET_LOOK_Rect(68, ROW3, 54, 40), 42);
        Add(group, PE_GROUP_ICON);
    } else if (page == PAGE_UNIT) {
        // Animals never reach the page (the map's click target passes them by), so the
        // descriptions of the persons are the only ones read here.
        auto *description = new GUI_TEXT_VIEW();
        description->Construct(G_WIDGET_LOOK_Rect(9, 200, 180, 200),
                               G_MISC_GetString(static_cast<u16>(100 + k)), STYLE_SMALL,
                               GUI_TEXT_VIEW::ALIGN_TOP);
        Add(description);
    } else {
        auto *prompt = new GUI_TEXT_VIEW();
        prompt->Construct(G_WIDGET_LOOK_Rect(9, 200, 180, 60),
                          G_MISC_GetString(TARGET_TEXTS[page - PAGE_WALK]), STYLE_NAME,
                          GUI_TEXT_VIEW::ALIGN_CENTRED);
        Add(prompt);
        auto *cancel = new G_TEXT_REMAP_BUTTON();
        cancel->Construct(G_WIDGET_LOOK_Rect(9, 290, 180, 30), ID_UNIT_CANCEL_TARGET, G_MISC_GetString(271),
                          STYLE_TEXT, 271, KEY_ESCAPE);
        Add(cancel, PE_CANCEL);
    }
    UpdateUnitData();
}

void G_MULTI_WINDOW::UpdateUnitData() {
    const L_UNIT *unit = ShownUnit(objectId, player);
    // Gone, dying, or gone through a door: nothing left to command.
    if (!unit || unit->Command == L_UNIT_COMMAND_HOUSE_DOOR || unit->Command == L_UNIT_COMMAND_DYING ||
        unit->Command == L_UNIT_COMMAND_IN_HOUSE || unit->Command == L_UNIT_COMMAND_STAYING) {
        SetNewMode(PAGE_MAIN, 0);
        return;
    }
    const bool soldierPage = page == PAGE_UNIT && unit->IsSoldier();
    const L_UNIT_GROUP *group = soldierPage ? GroupOf(*unit, player) : nullptr;
    u32 w = static_cast<u32>(unit->Food) + unit->Command + unit->Mode;
    if (group)
        w += CalcCheckSum(reinterpret_cast<const u8 *>(group), sizeof *group);
    if (w == watchA)
        return;
    watchA = w;
    if (auto *food = Element<G_REMAP_PERCENT_BAR>(PE_FOOD))
        food->SetValue(unit->Food);
    if (!soldierPage)
        return;

    // A melee group that fights or storms is beyond orders until it is done; a ranged
    // group always listens. Without a group there is nobody to order.
    const bool free = group && (group->SoldierClass == RANGED || (group->Command != L_UNIT_GROUP_BERSERK &&
                                                                  group->Command != L_UNIT_GROUP_BATTLE));
    for (const SoldierButton &b : SOLDIER_BUTTONS) {
        auto *button = Element<G_ICON_REMAP_BUTTON>(b.element);
        if (!button)
            continue;
        bool on = free;
        if (b.id == ID_UNIT_BERSERK)
            on = free && group->SoldierClass == MELEE;
        else if (b.id == ID_UNIT_HALVE)
            on = free && group->Count > 1;
        button->Enable(on ? 1 : 0);
    }
    if (auto *icon = Element<G_ICON_GROUP_BUTTON>(PE_GROUP_ICON)) {
        icon->SetNewAmount(group ? group->Count : 0);
        icon->SetNewLines(group ? group->UnitsPerLine : 1);
    }
}
