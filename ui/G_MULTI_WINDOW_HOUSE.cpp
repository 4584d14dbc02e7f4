// The house pages of the side panel: a house of the player (1) and the demolish
// confirmation (2).
//
// The house record and the game object's selections come from save games: the page shows a
// house only while its index names a house of the panel's player in use, reads a
// storehouse's stock only through the house's checked stock link, and keeps the school and
// barracks selections inside their lists.
#include <cstdio>

#include "base/gui/GUI_BOB_VIEW.h"
#include "base/gui/GUI_TEXT_VIEW.h"
#include "display/X_DISPLAY.h"
#include "ui/G_ICON_REMAP_BUTTON.h"
#include "ui/G_ICON_SHADOW_BUTTON.h"
#include "ui/G_ICON_WARE_VIEW.h"
#include "ui/G_MISC.h"
#include "ui/G_MULTI_WINDOW.h"
#include "ui/G_REMAP_PERCENT_BAR.h"
#include "ui/G_TEXT_REMAP_BUTTON.h"
#include "ui/G_WIDGET_LOOK.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_STOCK.h"

namespace {

// These are the house types that get their own layout on the house page.
enum : u8 { STOREHOUSE = 11, SCHOOL = 13, BARRACKS = 21 };
// The barracks can train unit types 14 through 22, which is nine types. Unit type 13 is shown as
// the recruit count.
constexpr u8 FIRST_SOLDIER = 14, LAST_SOLDIER = 22, RECRUIT = 13;
// The military wares are 16 through 26. Subtracting FIRST_MILITARY_WARE gives the row in the
// weapon recipe table and the slot offset from PE_ARMAMENT.
constexpr u8 FIRST_MILITARY_WARE = 16, MILITARY_WARES = 11;
// School selections run from 0 to 12 and index G_MULTI_WINDOW_SCHOOL_UNIT_PERIOD.
constexpr u16 LAST_SCHOOL_SELECTION = 12;
// Only unit types below this have an icon or a help text on the school page.
constexpr u8 UNIT_TYPES = 35;
// This marks an empty slot in the house descriptions and in the weapon recipes.
constexpr u8 NONE = 0xFF;
constexpr u8 STYLE_NAME = 4, STYLE_SMALL = 6, STYLE_TEXT = 7, STYLE_LINE = 3;
constexpr u32 KEY_ESCAPE = 13;
constexpr s32 ROW = 25; // rows of the ware lists, top to top

// The houses whose output the player orders piece by piece: the weapon workshops.
bool WeaponWorkshop(u8 type) { return type == 2 || type == 10 || type == 19 || type == 20; }

// Finished: the house works (mode above site and construction).
bool Finished(const L_HOUSE &h) { return h.Mode > 1; }

// A byte of the mode or type data by record offset.
u8 Byte(const L_HOUSE &h, u32 at) { return at < L_HOUSE::TYPE_DATA ? h.ModeU8(at) : h.TypeU8(at); }

// The watch value's checksum over record bytes [from, from + n) of the stored form.
u32 Sum(const L_HOUSE &h, u32 from, u32 n) {
    // The offset names a place in the record. Below TYPE_DATA the bytes come from ModeData,
    // counted from MODE_DATA; from TYPE_DATA on they come from TypeData. The whole range is read
    // from the one block its start falls in.
    const u8 *bytes = from < L_HOUSE::TYPE_DATA ? h.ModeData + (from - L_HOUSE::MODE_DATA)
                                                : h.TypeData + (from - L_HOUSE::TYPE_DATA);
    return G_MULTI_WINDOW::CalcCheckSum(bytes, n);
}

u8 *PlayerRemap(u8 player) { return lpDISPLAY && player < 8 ? lpDISPLAY->PlayerRemap[player] : nullptr; }

// A unit type of a record (a school's queue or training) as a sprite and a help text: none
// for an empty entry or a type that does not exist.
GFX_BOB *UnitIconOf(u8 type) { return type < UNIT_TYPES ? G_MISC_GetUnitIcon(type) : nullptr; }
// Unit help texts sit at 70 + type. An empty or unknown entry gets 0.
u16 UnitHelpOf(u8 type) { return type < UNIT_TYPES ? static_cast<u16>(type + 70) : 0; }

// These helpers only allocate and construct a widget. The caller passes the result to Add.
GUI_TEXT_VIEW *TextView(s32 x, s32 y, s32 w, s32 h, const char *text, u8 style, u8 alignment) {
    auto *view = new GUI_TEXT_VIEW();
    view->Construct(G_WIDGET_LOOK_Rect(x, y, w, h), text, style, alignment);
    return view;
}

GUI_BOB_VIEW *BobView(s32 x, s32 y, s32 w, s32 h, GFX_BOB *sprite, const u8 *remap, u8 mode) {
    auto *view = new GUI_BOB_VIEW();
    view->Construct(G_WIDGET_LOOK_Rect(x, y, w, h), sprite, remap, mode);
    return view;
}

G_ICON_REMAP_BUTTON *IconButton(s32 x, s32 y, s32 w, s32 h, u16 id, GFX_BOB *sprite, u16 help) {
    auto *button = new G_ICON_REMAP_BUTTON();
    button->Construct(G_WIDGET_LOOK_Rect(x, y, w, h), id, sprite, 0, help, GUI_ELEMENT::NoAccessKey);
    return button;
}

G_TEXT_REMAP_BUTTON *TextButton(s32 x, s32 y, s32 w, s32 h, u16 id, const char *text, u16 help, u32 key) {
    auto *button = new G_TEXT_REMAP_BUTTON();
    button->Construct(G_WIDGET_LOOK_Rect(x, y, w, h), id, text, STYLE_TEXT, help, key);
    return button;
}

G_ICON_WARE_VIEW *WareView(s32 x, s32 y, s32 w, s32 h, u8 ware, u8 layout) {
    auto *view = new G_ICON_WARE_VIEW();
    // A ware's help text is 40 + ware, the same offset the storehouse buttons use.
    view->Construct(G_WIDGET_LOOK_Rect(x, y, w, h), G_MISC_GetWareIcon(ware), 0, static_cast<u16>(ware + 40),
                    layout, 0);
    return view;
}

} // namespace

// ---- Building the pages ----

void G_MULTI_WINDOW::InitHouseElements() {
    // The first poll refreshes what was built; it rebuilds only when the house finishes.
    watchB = 0;
    // If the house is gone or belongs to someone else, nothing is built.
    if (!lpHOUSEPOOL || !lpHOUSEPOOL->CheckForValidHouse(objectId, player))
        return; // the first poll goes back to page 0
    const L_HOUSE &h = *lpHOUSEPOOL->GetPtr(objectId);
    const u8 t = h.Type;
    const L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[t];
    const bool hasWorker = d.WorkerType != NONE;
    // watchA records whether the page was built for a finished house. UpdateHouseData rebuilds the
    // page when this stops matching.
    watchA = Finished(h) ? 1 : 0;

    // The demolish page shows the house and worker icons 30 further left than the house page, and
    // shows no buttons for the house itself.
    if (page == PAGE_DEMOLISH) {
        Add(BobView(39, 82, 30, 30, G_MISC_GetHouseIcon(t), nullptr, GUI_BOB_VIEW::MODE_CENTRED),
            PE_HOUSE_ICON);
        if (hasWorker)
            Add(BobView(69, 82, 30, 30, G_MISC_GetUnitIcon(d.WorkerType), PlayerRemap(player),
                        GUI_BOB_VIEW::MODE_CENTRED),
                PE_WORKER);
        Add(TextView(9, 46, 180, 30, G_MISC_GetHouseName(t), STYLE_NAME, GUI_TEXT_VIEW::ALIGN_CENTRED),
            PE_HOUSE_NAME);
        // This text is added without an index because nothing looks it up later.
        Add(TextView(9, 140, 180, 80, G_MISC_GetString(232), STYLE_SMALL, GUI_TEXT_VIEW::ALIGN_CENTRED));
        Add(TextButton(9, 230, 180, 30, ID_DEMOLISH_YES, G_MISC_GetString(231), 233,
                       GUI_ELEMENT::NoAccessKey));
        // Cancel is also bound to KEY_ESCAPE, so that key leaves the confirmation.
        Add(TextButton(9, 265, 180, 30, ID_CANCEL, G_MISC_GetString(271), 271, KEY_ESCAPE), PE_CANCEL);
        // UpdateHouseElements acts only on PAGE_HOUSE, so on this page it returns without changing
        // anything.
        UpdateHouseElements();
        return;
    }

    Add(BobView(69, 82, 30, 30, G_MISC_GetHouseIcon(t), nullptr, GUI_BOB_VIEW::MODE_CENTRED), PE_HOUSE_ICON);
    if (hasWorker) {
        GUI_BOB_VIEW *worker = Add(BobView(99, 82, 30, 30, G_MISC_GetUnitIcon(d.WorkerType),
                                           PlayerRemap(player), GUI_BOB_VIEW::MODE_CENTRED),
                                   PE_WORKER);
        // The worker icon gets the same unit help text offset of 70 as the school queue.
        if (worker)
            worker->helpText = static_cast<u16>(d.WorkerType + 70);
    }
    Add(TextView(129, 82, 55, 15, G_MISC_GetString(228), 1, GUI_TEXT_VIEW::ALIGN_CENTRED));
    auto *bar = new G_REMAP_PERCENT_BAR();
    // The bar is scaled to the type's MaxHitPoints and starts at the house's current HitPoints. It
    // is drawn as a fraction.
    bar->Construct(G_WIDGET_LOOK_Rect(129, 97, 55, 15), d.MaxHitPoints, h.HitPoints,
                   G_REMAP_PERCENT_BAR::MODE_FRACTION, 1);
    Add(bar, PE_HIT_POINTS);
    Add(TextView(9, 46, 180, 30, G_MISC_GetHouseName(t), STYLE_NAME, GUI_TEXT_VIEW::ALIGN_CENTRED),
        PE_HOUSE_NAME);

    // A house that is not finished gets only its icons, hit points, name and one text, and none of
    // the controls below.
    if (!Finished(h)) {
        Add(TextView(9, 200, 180, 80, G_MISC_GetString(230), STYLE_SMALL, GUI_TEXT_VIEW::ALIGN_CENTRED));
        UpdateHouseElements();
        return;
    }

    // Both buttons start with sprite 36. UpdateHouseElements then sets the sprite that matches
    // each flag.
    Add(IconButton(9, 82, 30, 30, ID_HOUSE_DELIVERIES, G_MISC_GetIconBob(36), 246), PE_DELIVERIES);
    Add(IconButton(39, 82, 30, 30, ID_HOUSE_REPAIR, G_MISC_GetIconBob(36), 247), PE_REPAIR);

    if (t == STOREHOUSE) {
        for (u8 w = 0; w < L_STOCK::WARES; w++) {
            auto *button = new G_ICON_SHADOW_BUTTON();
            // The store shows five wares per row, 36 apart across and 43 down. Ware 7, for
            // example, sits at (81, 174).
            button->Construct(G_WIDGET_LOOK_Rect(9 + 36 * (w % 5), 131 + 43 * (w / 5), 33, 37),
                              static_cast<u16>(ID_STORE_WARE + w), G_MISC_GetWareIcon(w),
                              static_cast<u16>(40 + w), nullptr, GUI_ELEMENT::NoAccessKey);
            button->style = 3;
            Add(button, static_cast<s32>(PE_STORE_WARE + w));
        }
    } else if (t == BARRACKS) {
        const u8 chosen = GLOBAL_GAME_DATA.BarracksPage;
        // The saved BarracksPage is clamped into 14..22, so 0 becomes 14 and 30 becomes 22.
        selection = chosen < FIRST_SOLDIER ? FIRST_SOLDIER : chosen > LAST_SOLDIER ? LAST_SOLDIER : chosen;
        // The eleven armament views run six to a row. Ware slot 7 lands at x 39, y 164.
        for (u8 i = 0; i < MILITARY_WARES; i++)
            Add(WareView(9 + 30 * (i % 6), 123 + 41 * (i / 6), 28, 38,
                         static_cast<u8>(FIRST_MILITARY_WARE + i), G_ICON_WARE_VIEW::LAYOUT_COUNT_BELOW),
                static_cast<s32>(PE_ARMAMENT + i));
        auto *recruits = new G_ICON_WARE_VIEW();
        recruits->Construct(G_WIDGET_LOOK_Rect(159, 164, 28, 38), G_MISC_GetUnitIcon(RECRUIT), 0,
                            GUI_ELEMENT::NoHelpText, G_ICON_WARE_VIEW::LAYOUT_COUNT_BELOW, 0);
        recruits->SetRemap(PlayerRemap(player));
        Add(recruits, PE_RECRUITS);
        Add(TextView(9, 207, 180, 30, nullptr, STYLE_NAME, GUI_TEXT_VIEW::ALIGN_CENTRED), PE_CHOICE_NAME);
        // The three portraits show the previous, current and next choice. Only the middle one is
        // drawn in the player's colours.
        const u8 *remaps[3] = {G_MISC_GetGuiRemapTable(0), PlayerRemap(player), G_MISC_GetGuiRemapTable(0)};
        for (u32 i = 0; i < 3; i++)
            Add(BobView(9 + 60 * static_cast<s32>(i), 242, 54, 100, nullptr, remaps[i], 0),
                static_cast<s32>(PE_CHOICE_ICON + i));
        Add(IconButton(9, 352, 55, 40, ID_BARRACKS_PREVIOUS, G_MISC_GetIconBob(34), 237), PE_PREVIOUS);
        Add(IconButton(71, 352, 55, 40, ID_BARRACKS_TRAIN, G_MISC_GetIconBob(41), 240), PE_CHOICE_ACTION);
        Add(IconButton(133, 352, 55, 40, ID_BARRACKS_NEXT, G_MISC_GetIconBob(35), 238), PE_NEXT);
        UpdateBarrackData();
    } else {
        s32 y = 120;
        // The input list is shown only if the first input slot is used. Empty slots take no row,
        // but each view keeps index PE_INPUT + i, so its refresh reads INPUT_STOCK + i of the same
        // slot.
        if (d.InputWare[0] != NONE) {
            Add(TextView(9, y, 180, 22, G_MISC_GetString(227), STYLE_SMALL, GUI_TEXT_VIEW::ALIGN_CENTRED));
            y += ROW;
            for (u32 i = 0; i < 4; i++) {
                if (d.InputWare[i] == NONE)
                    continue;
                Add(WareView(9, y, 180, 22, d.InputWare[i], G_ICON_WARE_VIEW::LAYOUT_LABEL_ROW),
                    static_cast<s32>(PE_INPUT + i));
                y += ROW;
            }
        }
        if (d.OutputWare[0] != NONE) {
            const char *produces = G_MISC_GetString(229);
            char line[160];
            // This builds a line like "text(*n):" from the output amount. A missing string becomes
            // empty, and snprintf cuts the line off at 159 characters.
            snprintf(line, sizeof line, "%s(*%d):", produces ? produces : "", d.OutputAmount);
            Add(TextView(9, y, 180, 22, line, STYLE_SMALL, GUI_TEXT_VIEW::ALIGN_CENTRED));
            y += ROW;
            // Each output of a weapon workshop gets a row of minus button, order count, plus
            // button and ware view. ID_ORDER_LESS + i and ID_ORDER_MORE + i tell which slot was
            // clicked.
            if (WeaponWorkshop(t)) {
                for (u32 i = 0; i < 4; i++) {
                    if (d.OutputWare[i] == NONE)
                        continue;
                    Add(TextButton(9, y, 20, 22, static_cast<u16>(ID_ORDER_LESS + i), "-", 234,
                                   GUI_ELEMENT::NoAccessKey));
                    Add(TextView(29, y, 26, 22, nullptr, STYLE_SMALL, GUI_TEXT_VIEW::ALIGN_CENTRED),
                        static_cast<s32>(PE_ORDER_COUNT + i));
                    Add(TextButton(55, y, 20, 22, static_cast<u16>(ID_ORDER_MORE + i), "+", 235,
                                   GUI_ELEMENT::NoAccessKey));
                    Add(WareView(77, y, 108, 22, d.OutputWare[i], G_ICON_WARE_VIEW::LAYOUT_LABEL_ROW),
                        static_cast<s32>(PE_OUTPUT + i));
                    y += ROW;
                }
                // What each weapon is made from, one sprite per piece it takes.
                Add(TextView(9, y, 180, 22, G_MISC_GetString(245), STYLE_SMALL,
                             GUI_TEXT_VIEW::ALIGN_CENTRED));
                y += ROW;
                for (u32 i = 0; i < 4; i++) {
                    const u8 ware = d.OutputWare[i];
                    // The recipes exist for the military wares only.
                    if (ware < FIRST_MILITARY_WARE || ware >= FIRST_MILITARY_WARE + MILITARY_WARES)
                        continue;
                    Add(TextView(9, y, 130, 20, G_MISC_GetWareName(ware), STYLE_LINE,
                                 GUI_TEXT_VIEW::ALIGN_LEFT));
                    // Recipe sprites are placed right to left, 22 apart from x 169. An input
                    // taking two pieces followed by one taking a single piece gives x 169, 147 and
                    // 125.
                    s32 x = 169;
                    for (u32 k = 0; k < 3; k++) {
                        const u8 input = L_HOUSE_WEAPON_NECESSITY[ware - FIRST_MILITARY_WARE][k][0];
                        const u8 amount = L_HOUSE_WEAPON_NECESSITY[ware - FIRST_MILITARY_WARE][k][1];
                        if (input == NONE)
                            continue;
                        for (u32 n = 0; n < amount; n++, x -= 22)
                            Add(BobView(x, y, 22, 22, G_MISC_GetWareIcon(input), nullptr,
                                        GUI_BOB_VIEW::MODE_CENTRED));
                    }
                    // Recipe lines are 23 apart rather than ROW.
                    y += 23;
                }
            } else {
                for (u32 i = 0; i < 4; i++) {
                    if (d.OutputWare[i] == NONE)
                        continue;
                    Add(WareView(9, y, 180, 22, d.OutputWare[i], G_ICON_WARE_VIEW::LAYOUT_LABEL_ROW),
                        static_cast<s32>(PE_OUTPUT + i));
                    y += ROW;
                }
            }
        }
        if (t == SCHOOL) {
            const u8 chosen = GLOBAL_GAME_DATA.SchoolPage;
            // The saved SchoolPage is capped at 12. Unsigned values cannot fall below the first
            // selection.
            selection = chosen > LAST_SCHOOL_SELECTION ? LAST_SCHOOL_SELECTION : chosen;
            auto *training = IconButton(9, 168, 30, 30, ID_SCHOOL_TRAIN, nullptr, GUI_ELEMENT::NoHelpText);
            training->SetRemap(PlayerRemap(player));
            Add(training, PE_TRAINING);
            auto *progress = new G_REMAP_PERCENT_BAR();
            // The range of 15 matches the 15 - TIMER value that UpdateSchoolData sets.
            progress->Construct(G_WIDGET_LOOK_Rect(43, 173, 140, 20), 15, 0,
                                G_REMAP_PERCENT_BAR::MODE_NO_TEXT, 0);
            Add(progress, PE_PROGRESS);
            // Five queue buttons sit 36 apart. UpdateSchoolData gives each one the unit in the
            // matching SCHOOL_QUEUE slot.
            for (u32 i = 0; i < 5; i++) {
                auto *queue = new G_ICON_SHADOW_BUTTON();
                queue->Construct(G_WIDGET_LOOK_Rect(9 + 36 * static_cast<s32>(i), 201, 32, 32),
                                 static_cast<u16>(ID_SCHOOL_QUEUE + i), nullptr, GUI_ELEMENT::NoHelpText,
                                 PlayerRemap(player), GUI_ELEMENT::NoAccessKey);
                Add(queue, static_cast<s32>(PE_QUEUE + i));
            }
            // Named at once by UpdateSchoolData.
            Add(TextView(9, 235, 180, 20, "nix", STYLE_NAME, GUI_TEXT_VIEW::ALIGN_CENTRED), PE_CHOICE_NAME);
            const u8 *remaps[3] = {G_MISC_GetGuiRemapTable(0), PlayerRemap(player),
                                   G_MISC_GetGuiRemapTable(0)};
            for (u32 i = 0; i < 3; i++)
                Add(BobView(9 + 60 * static_cast<s32>(i), 257, 54, 80, nullptr, remaps[i], 0),
                    static_cast<s32>(PE_CHOICE_ICON + i));
            Add(IconButton(9, 347, 55, 40, ID_SCHOOL_PREVIOUS, G_MISC_GetIconBob(34), 242), PE_PREVIOUS);
            Add(IconButton(71, 347, 55, 40, ID_SCHOOL_ADD, G_MISC_GetIconBob(41), 243), PE_CHOICE_ACTION);
            Add(IconButton(133, 347, 55, 40, ID_SCHOOL_NEXT, G_MISC_GetIconBob(35), 241), PE_NEXT);
            UpdateSchoolData();
        }
    }
    UpdateHouseElements();
}

// ---- Keeping them current ----

void G_MULTI_WINDOW::UpdateHouseElements() {
    // Only the house page is refreshed, and only while the house is still the player's.
    if (page != PAGE_HOUSE || !lpHOUSEPOOL || !lpHOUSEPOOL->CheckForValidHouse(objectId, player))
        return;
    const L_HOUSE &h = *lpHOUSEPOOL->GetPtr(objectId);
    const u8 t = h.Type;
    const L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[t];

    if (auto *bar = Element<G_REMAP_PERCENT_BAR>(PE_HIT_POINTS))
        bar->SetValue(h.HitPoints);
    // For an unfinished house only the hit points are kept current.
    if (!Finished(h))
        return;

    if (auto *deliveries = Element<G_ICON_REMAP_BUTTON>(PE_DELIVERIES)) {
        // A house with no inputs has nothing to accept, so its deliveries button is disabled.
        if (d.InputWare[0] == NONE) {
            deliveries->Enable(0);
        } else {
            deliveries->Enable(1);
            deliveries->SetNewBob(G_MISC_GetIconBob(h.ModeU8(L_HOUSE::DELIVERIES_ACCEPTED) ? 36 : 37));
        }
    }
    if (auto *repair = Element<G_ICON_REMAP_BUTTON>(PE_REPAIR))
        repair->SetNewBob(G_MISC_GetIconBob(h.ModeU8(L_HOUSE::REPAIR) ? 38 : 39));
    if (auto *worker = Element<GUI_BOB_VIEW>(PE_WORKER)) {
        // The barracks' recruits live in it: its worker is always there.
        const bool present = t == BARRACKS || h.ModeU8(L_HOUSE::WORKER_PRESENT) != 0;
        worker->SetRemap(present ? PlayerRemap(player) : G_MISC_GetGuiRemapTable(0));
    }

    if (WeaponWorkshop(t)) {
        for (u32 i = 0; i < 4; i++)
            if (auto *count = Element<GUI_TEXT_VIEW>(PE_ORDER_COUNT + i)) {
                char text[8];
                // Eight bytes hold any u8 count, up to "255".
                snprintf(text, sizeof text, "%d", h.TypeU8(L_HOUSE::WEAPON_ORDERS + i));
                count->SetText(text);
            }
    } else if (t == STOREHOUSE) {
        // If the storehouse has no stock link, its ware buttons are left as they were.
        if (const L_STOCK *stock = h.GetPtrToStock())
            for (u32 w = 0; w < L_STOCK::WARES; w++)
                if (auto *button = Element<G_ICON_SHADOW_BUTTON>(PE_STORE_WARE + w)) {
                    button->SetAmount(stock->Amount[w]);
                    // A ware whose out-order lacks the ACCEPTS bit is shown as blocked.
                    button->SetStockBlock((stock->OutOrder[w] & L_STOCK::ACCEPTS) ? 0 : 1);
                }
    } else if (t == SCHOOL) {
        UpdateSchoolData();
    } else if (t == BARRACKS) {
        UpdateBarrackData();
    }
    // The storehouse and barracks have no input or output rows. Every other finished house, the
    // school included, refreshes the slots it built.
    if (t != STOREHOUSE && t != BARRACKS)
        for (u32 i = 0; i < 4; i++) {
            if (auto *input = Element<G_ICON_WARE_VIEW>(PE_INPUT + i))
                input->SetAmount(h.ModeU8(L_HOUSE::INPUT_STOCK + i));
            if (auto *output = Element<G_ICON_WARE_VIEW>(PE_OUTPUT + i))
                output->SetAmount(h.ModeU8(L_HOUSE::OUTPUT_STOCK + i));
        }
}

void G_MULTI_WINDOW::UpdateSchoolData() {
    if (page != PAGE_HOUSE || !lpHOUSEPOOL || !lpHOUSEPOOL->CheckForValidHouse(objectId, player))
        return;
    const L_HOUSE &h = *lpHOUSEPOOL->GetPtr(objectId);
    if (h.Type != SCHOOL || !Finished(h))
        return;
    // The selection is clamped again because it may have changed since the page was built.
    const u16 s = selection > LAST_SCHOOL_SELECTION ? LAST_SCHOOL_SELECTION : selection;
    const u8 current = G_MULTI_WINDOW_SCHOOL_UNIT_PERIOD[s];
    const bool hasPrevious = s > 0, hasNext = s < LAST_SCHOOL_SELECTION;
    const bool training = h.TypeU8(L_HOUSE::SCHOOL_TRAINING) == 1;

    if (auto *progress = Element<G_REMAP_PERCENT_BAR>(PE_PROGRESS))
        progress->SetValue(training ? 15 - static_cast<s32>(h.ModeU16(L_HOUSE::TIMER)) : 0);
    if (auto *name = Element<GUI_TEXT_VIEW>(PE_CHOICE_NAME))
        name->SetText(G_MISC_GetUnitName(current));
    if (auto *previous = Element<G_ICON_REMAP_BUTTON>(PE_PREVIOUS))
        previous->Enable(hasPrevious ? 1 : 0);
    if (auto *next = Element<G_ICON_REMAP_BUTTON>(PE_NEXT))
        next->Enable(hasNext ? 1 : 0);
    // At either end of the list the side portrait is cleared. At s = 0 the left portrait shows
    // nothing.
    GFX_BOB *portraits[3] = {
        hasPrevious ? G_MISC_GetLargeUnitIcon(G_MULTI_WINDOW_SCHOOL_UNIT_PERIOD[s - 1]) : nullptr,
        G_MISC_GetLargeUnitIcon(current),
        hasNext ? G_MISC_GetLargeUnitIcon(G_MULTI_WINDOW_SCHOOL_UNIT_PERIOD[s + 1]) : nullptr};
    for (u32 i = 0; i < 3; i++)
        if (auto *portrait = Element<GUI_BOB_VIEW>(PE_CHOICE_ICON + i))
            portrait->SetBob(portraits[i]);
    for (u32 i = 0; i < 5; i++)
        if (auto *queue = Element<G_ICON_SHADOW_BUTTON>(PE_QUEUE + i)) {
            // A queue slot with a type of 35 or more shows no sprite and no help text.
            const u8 type = h.TypeU8(L_HOUSE::SCHOOL_QUEUE + i);
            queue->SetBob(UnitIconOf(type));
            queue->helpText = UnitHelpOf(type);
        }
    if (auto *add = Element<G_ICON_REMAP_BUTTON>(PE_CHOICE_ACTION))
        add->Enable(h.CanAddJobToQueue());
    if (auto *button = Element<G_ICON_REMAP_BUTTON>(PE_TRAINING)) {
        button->helpText = 225;
        // While training, the button shows the unit in SCHOOL_TYPE. Otherwise it shows sprite 40.
        button->SetNewBob(training ? UnitIconOf(h.TypeU8(L_HOUSE::SCHOOL_TYPE)) : G_MISC_GetIconBob(40));
    }
}

void G_MULTI_WINDOW::UpdateBarrackData() {
    if (page != PAGE_HOUSE || !lpHOUSEPOOL || !lpHOUSEPOOL->CheckForValidHouse(objectId, player))
        return;
    const L_HOUSE &h = *lpHOUSEPOOL->GetPtr(objectId);
    if (h.Type != BARRACKS || !Finished(h))
        return;
    // The selection is clamped into 14..22 so that s - FIRST_SOLDIER is a valid row, 0..8, of
    // L_HOUSE_WEAPON_UNIT_NECESSITY.
    const u8 s = static_cast<u8>(selection < FIRST_SOLDIER  ? FIRST_SOLDIER
                                 : selection > LAST_SOLDIER ? LAST_SOLDIER
                                                            : selection);

    if (auto *name = Element<GUI_TEXT_VIEW>(PE_CHOICE_NAME))
        name->SetText(G_MISC_GetUnitName(s));
    if (auto *previous = Element<G_ICON_REMAP_BUTTON>(PE_PREVIOUS))
        previous->Enable(s > FIRST_SOLDIER ? 1 : 0);
    if (auto *next = Element<G_ICON_REMAP_BUTTON>(PE_NEXT))
        next->Enable(s < LAST_SOLDIER ? 1 : 0);
    GFX_BOB *portraits[3] = {s > FIRST_SOLDIER ? G_MISC_GetLargeUnitIcon(static_cast<u8>(s - 1)) : nullptr,
                             G_MISC_GetLargeUnitIcon(s),
                             s < LAST_SOLDIER ? G_MISC_GetLargeUnitIcon(static_cast<u8>(s + 1)) : nullptr};
    for (u32 i = 0; i < 3; i++)
        if (auto *portrait = Element<GUI_BOB_VIEW>(PE_CHOICE_ICON + i))
            portrait->SetBob(portraits[i]);

    // Every choice flag is cleared first. Then only the wares the chosen soldier needs are
    // flagged, and a ware outside 16..26 in its row is ignored.
    for (u32 i = 0; i < MILITARY_WARES; i++)
        if (auto *view = Element<G_ICON_WARE_VIEW>(PE_ARMAMENT + i)) {
            view->SetAmount(h.TypeU8(L_HOUSE::BARRACKS_WARES + i));
            view->SetChoiceFlag(0);
        }
    for (u8 ware : L_HOUSE_WEAPON_UNIT_NECESSITY[s - FIRST_SOLDIER])
        if (ware >= FIRST_MILITARY_WARE && ware < FIRST_MILITARY_WARE + MILITARY_WARES)
            if (auto *view = Element<G_ICON_WARE_VIEW>(PE_ARMAMENT + ware - FIRST_MILITARY_WARE))
                view->SetChoiceFlag(1);
    if (auto *recruits = Element<G_ICON_WARE_VIEW>(PE_RECRUITS)) {
        recruits->SetAmount(h.TypeU16(L_HOUSE::RECRUITS));
        // The recruit view is always flagged.
        recruits->SetChoiceFlag(1);
    }
    if (auto *train = Element<G_ICON_REMAP_BUTTON>(PE_CHOICE_ACTION))
        train->Enable(h.CanTrainUnit(s));
}

// ---- Polling ----

void G_MULTI_WINDOW::UpdateHouseData() {
    // When the house is gone or no longer belongs to the player, the panel goes back to the main
    // page.
    if (!lpHOUSEPOOL || !lpHOUSEPOOL->CheckForValidHouse(objectId, player)) {
        SetNewMode(PAGE_MAIN, 0);
        return;
    }
    // The demolish page is not watched. watchB stays 0 while it is shown.
    if (page == PAGE_DEMOLISH) {
        watchB = 0;
        return;
    }
    const L_HOUSE &h = *lpHOUSEPOOL->GetPtr(objectId);
    const u32 finished = Finished(h) ? 1 : 0;
    // When the house becomes finished, or stops being finished, the whole page is rebuilt through
    // SetNewMode instead of being refreshed.
    if (finished != watchA) {
        SetNewMode(PAGE_HOUSE, objectId);
        watchA = finished;
        watchB = 0;
        return;
    }
    // w is a rough fingerprint of what the page shows, and any change in it triggers a refresh.
    // Two states can give the same w, and then that refresh is skipped until the next change.
    u32 w;
    if (!finished) {
        w = Sum(h, L_HOUSE::DELIVERED, 6); // what was delivered, ordered and built
    } else {
        const u8 t = h.Type;
        // The three flags are packed as 1, 2 and 4 when each is 0 or 1. Accepted 1, worker 0 and
        // repair 1 give 1 + 2 * (0 + 2) = 5.
        w = Byte(h, L_HOUSE::DELIVERIES_ACCEPTED) +
            2 * (Byte(h, L_HOUSE::WORKER_AT_HOME) + 2 * Byte(h, L_HOUSE::REPAIR));
        if (t == STOREHOUSE) {
            if (const L_STOCK *stock = h.GetPtrToStock())
                w += CalcCheckSum(reinterpret_cast<const u8 *>(stock), sizeof *stock);
        } else {
            w += Sum(h, L_HOUSE::INPUT_STOCK, 4) + Sum(h, L_HOUSE::OUTPUT_STOCK, 4);
            if (WeaponWorkshop(t)) {
                w += Sum(h, L_HOUSE::WEAPON_ORDERS, 4);
            } else if (t == SCHOOL) {
                w = ((w + Sum(h, L_HOUSE::SCHOOL_QUEUE, 5)) ^ Byte(h, L_HOUSE::SCHOOL_TYPE)) +
                    Byte(h, L_HOUSE::SCHOOL_TRAINING);
                // In Mode 4 the school's TIMER is folded in as well, so every change of the timer
                // changes w.
                if (h.Mode == 4)
                    w ^= h.ModeU16(L_HOUSE::TIMER);
            } else if (t == BARRACKS) {
                // The low byte of the selection is folded in, so choosing another soldier changes
                // w and the page refreshes.
                const u8 low = static_cast<u8>(selection & 0xFF);
                w += Sum(h, L_HOUSE::BARRACKS_WARES, 11) + Sum(h, L_HOUSE::RECRUITS, 2) +
                     CalcCheckSum(&low, 1);
            }
        }
        // Only finished houses add their hit points to w.
        w += h.HitPoints;
    }
    if (w != watchB)
        UpdateHouseElements();
    // w is stored after the comparison, so each change triggers exactly one refresh.
    watchB = w;
}
