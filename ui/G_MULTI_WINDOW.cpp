/*
 * Builds and switches the pages of the side panel and polls the current page each frame.
 * SetNewMode deletes the old elements, adds either the main buttons or (through each page builder)
 * a title and cancel button, runs the page's builder and redraws the whole window. Elements that
 * change after creation are recorded in pageElements by Add and fetched again by Element. That
 * array is zeroed wherever the window's elements are removed, so it never points at a deleted
 * element. UpdateWindow refreshes a page only when a position-weighted sum over parts of the
 * player's statistic record differs from the value stored last time.
 */
#include "ui/G_MULTI_WINDOW.h"

#include <cstddef>
#include <cstring>

#include "base/gui/GUI_TEXT_VIEW.h"
#include "ui/G_ICON_REMAP_BUTTON.h"
#include "ui/G_MISC.h"
#include "ui/G_PANEL_LINKS.h"
#include "ui/G_TEXT_REMAP_BUTTON.h"
#include "ui/G_WIDGET_LOOK.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_STATISTIC.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WORLD_HOOKS.h"

// Cleared by the destructor when it still points at the dying panel.
G_MULTI_WINDOW *lpMULTIWINDOW = nullptr;

namespace {

// Access keys (key indices).
constexpr u32 KEY_1 = 28, KEY_ESCAPE = 13;

// The main buttons: id, sprite, help; the access keys are '1'..'4' in this order.
struct MainButton {
    u16 id, sprite, help;
};
// Entry i becomes the button at x = 9 + 45 * i with access key KEY_1 + i and page element PE_BUILD
// + i, so this order fixes both layout and keys.
constexpr MainButton MAIN_BUTTONS[4] = {{G_MULTI_WINDOW::ID_BUILD, 438, 160},
                                        {G_MULTI_WINDOW::ID_ECONOMY, 439, 161},
                                        {G_MULTI_WINDOW::ID_STATISTIC, 440, 162},
                                        {G_MULTI_WINDOW::ID_MENU, 441, 164}};

// The styles of the panel's texts and text buttons.
constexpr u8 STYLE_NAME = 4, STYLE_SMALL = 6, STYLE_TEXT = 7;

// The new button is handed to Add, which deletes it if the window refuses it.
G_TEXT_REMAP_BUTTON *TextButton(s32 x, s32 y, s32 w, s32 h, u16 id, const char *text, u8 style, u16 help) {
    auto *button = new G_TEXT_REMAP_BUTTON();
    button->Construct(G_WIDGET_LOOK_Rect(x, y, w, h), id, text, style, help, GUI_ELEMENT::NoAccessKey);
    return button;
}

GUI_TEXT_VIEW *TextView(s32 x, s32 y, s32 w, s32 h, const char *text, u8 style, u8 alignment) {
    auto *view = new GUI_TEXT_VIEW();
    view->Construct(G_WIDGET_LOOK_Rect(x, y, w, h), text, style, alignment);
    return view;
}

} // namespace

G_MULTI_WINDOW::G_MULTI_WINDOW()
    : player(0), page(PAGE_MAIN), pageElements{}, objectId(0), watchA(0), watchB(0), selection(0),
      statisticWatch(0) {}

G_MULTI_WINDOW::~G_MULTI_WINDOW() {
    // The panel goes with the desktop's windows; nobody may reach it afterwards.
    if (lpMULTIWINDOW == this)
        lpMULTIWINDOW = nullptr;
}

void G_MULTI_WINDOW::Construct(SYS_RECT &newArea, u8 newPlayer) {
    G_GAME_WINDOW::Construct(newArea, 2);
    // The player is set before the first page is built, because pages read it.
    player = newPlayer;
    SetNewMode(PAGE_MAIN, 0);
}

void G_MULTI_WINDOW::Destruct() {
    GUI_WINDOW::Destruct();
    // The base removes and deletes the elements, so every stored pointer is cleared to avoid a
    // stale one being used later.
    memset(pageElements, 0, sizeof pageElements);
}

// Weighting by position makes a reordering visible: bytes {1,2,3} give 1*3 + 2*2 + 3*1 = 10, while
// {3,2,1} give 9 + 4 + 1 = 14.
u32 G_MULTI_WINDOW::CalcCheckSum(const u8 *p, u32 n) {
    u32 sum = 0;
    for (u32 i = 0; i < n; i++)
        sum += static_cast<u32>(p[i]) * (n - i);
    return sum;
}

void G_MULTI_WINDOW::DeleteWindowContents() {
    RemoveAllElements();
    memset(pageElements, 0, sizeof pageElements);
}

// ---- Page switch ----

void G_MULTI_WINDOW::SetNewMode(u8 newPage, u32 object) {
    // Both are read before being overwritten, because the unit case compares the new page and
    // object with the old ones.
    const u8 previous = page;
    const u16 previousObject = objectId;
    page = newPage;
    DeleteWindowContents();
    // Only the pages below the construction page get the four main buttons.
    if (page < PAGE_CONSTRUCTION)
        AddMainButtons();

    switch (page) {
    case PAGE_HOUSE:
    case PAGE_DEMOLISH:
        objectId = static_cast<u16>(object);
        InitHouseElements();
        break;
    case PAGE_UNIT:
        // The unit answers when it is chosen, not when its page comes back.
        if ((previous < PAGE_UNIT || previous > PAGE_ATTACK || previousObject != static_cast<u16>(object)) &&
            lpUNITPOOL && lpUNITPOOL->Pool.IsValidIndex(static_cast<u16>(object)))
            L_HOOK_Play2DObjectFromDisk(lpUNITPOOL->GetPtr(static_cast<u16>(object))->Type, 0, -1, -1);
        [[fallthrough]];
    case 4:
    case 5:
    case 6:
    case 7:
    case PAGE_ATTACK:
        objectId = static_cast<u16>(object);
        InitUnitElements();
        break;
    case PAGE_CONSTRUCTION:
        AddTitleString(166);
        AddConstructionsElements();
        AddCancelButton();
        break;
    // The four economy pages share one builder, which runs with page already set to the chosen
    // one.
    case 10:
    case 11:
    case 12:
    case 13:
        AddTitleString(167);
        AddCancelButton();
        AddEconomyElements();
        break;
    case PAGE_STATISTIC:
        AddTitleString(168);
        AddCancelButton();
        AddStatisticElements();
        break;
    case PAGE_MENU:
        BuildMenuPage();
        break;
    case PAGE_LOAD:
    case PAGE_SAVE:
        BuildSlotPage(page == PAGE_SAVE);
        break;
    case PAGE_SETTINGS:
        InitSettings();
        // The settings page is refreshed at once, so it shows the record's values before the first
        // poll.
        UpdateWindow();
        break;
    case PAGE_QUIT:
        BuildQuitPage();
        break;
    default:
        break;
    }
    G_GAME_WINDOW::TotalRedraw();
}

// ---- Common elements ----

void G_MULTI_WINDOW::AddMainButtons() {
    const bool tactic = GLOBAL_GAME_DATA.TacticFlag != 0;
    for (u32 i = 0; i < 4; i++) {
        const MainButton &m = MAIN_BUTTONS[i];
        auto *button = new G_ICON_REMAP_BUTTON();
        button->Construct(G_WIDGET_LOOK_Rect(9 + 45 * static_cast<s32>(i), 4, 42, 36), m.id,
                          G_MISC_GetIconBob(m.sprite), 1, m.help, KEY_1 + i);
        // A tactical mission is fought with what the map holds: nothing to build or share.
        if (tactic && m.id != ID_MENU)
            button->Enable(0);
        Add(button, static_cast<s32>(PE_BUILD + i));
    }
}

void G_MULTI_WINDOW::AddCancelButton() {
    auto *button = new G_ICON_REMAP_BUTTON();
    button->Construct(G_WIDGET_LOOK_Rect(9, 4, 42, 36), ID_CANCEL, G_MISC_GetIconBob(442), 2, 165,
                      KEY_ESCAPE);
    Add(button, PE_CANCEL);
}

void G_MULTI_WINDOW::AddTitleString(u16 text) {
    Add(TextView(57, 8, 128, 36, G_MISC_GetString(text), STYLE_TEXT, GUI_TEXT_VIEW::ALIGN_TOP), PE_TITLE);
}

void G_MULTI_WINDOW::BuildMenuPage() {
    AddTitleString(170);
    AddCancelButton();
    // Loading and saving in the middle of a game are not offered in this edition.
    G_TEXT_REMAP_BUTTON *load =
        Add(TextButton(9, 60, 180, 30, ID_LOAD, G_MISC_GetString(174), STYLE_TEXT, 249), PE_MENU_LOAD);
    if (load)
        load->Enable(0);
    G_TEXT_REMAP_BUTTON *save =
        Add(TextButton(9, 100, 180, 30, ID_SAVE, G_MISC_GetString(175), STYLE_TEXT, 249), PE_MENU_SAVE);
    if (save)
        save->Enable(0);
    // These elements are never touched again, so they take no page-element slot.
    Add(TextButton(9, 140, 180, 30, ID_SETTINGS, G_MISC_GetString(179), STYLE_TEXT, 179));
    Add(TextButton(9, 210, 180, 30, ID_QUIT, G_MISC_GetString(180), STYLE_TEXT, 180));
    Add(TextView(9, 320, 180, 30, G_MISC_GetString(207), STYLE_TEXT, GUI_TEXT_VIEW::ALIGN_CENTRED));
    Add(TextView(9, 350, 150, 30, "-", STYLE_SMALL, GUI_TEXT_VIEW::ALIGN_CENTRED), PE_TRACK_LINE);
    Add(TextButton(159, 350, 20, 30, ID_NEXT_TRACK, ">", STYLE_TEXT, 209), PE_NEXT_TRACK);
    // This must run after the track line and next-track button exist, because it looks them up by
    // their slots.
    UpdateCDPlayer();
}

void G_MULTI_WINDOW::UpdateCDPlayer() {
    const G_PANEL_SETTINGS settings = G_LINK_GetSettings();
    // The track before the current one, counted round the six tracks.
    const u32 index = (static_cast<u32>(settings.MusicTrack) + 5) % 6;
    auto *next = Element<G_TEXT_REMAP_BUTTON>(PE_NEXT_TRACK);
    auto *line = Element<GUI_TEXT_VIEW>(PE_TRACK_LINE);
    // Only music type 2 enables the next-track button and names the track. Otherwise the button is
    // disabled and the line keeps its text.
    if (settings.MusicType == 2) {
        if (next)
            next->Enable(1);
        if (line)
            line->SetText(G_MISC_GetString(static_cast<u16>(540 + index)));
    } else if (next) {
        next->Enable(0);
    }
}

void G_MULTI_WINDOW::BuildSlotPage(bool save) {
    InitSaveGames();
    AddCancelButton();
    AddTitleString(save ? 173 : 172);
    // The autosave slot is listed for loading but can never be written by hand.
    const u32 slots = save ? G_SAVE_NAMES::SLOTS - 1 : G_SAVE_NAMES::SLOTS;
    for (u32 i = 0; i < slots; i++) {
        // Rows are 26 pixels apart, so slot 0 sits at y 60 and slot 9 at y 294.
        const s32 y = 60 + 26 * static_cast<s32>(i);
        // The slot number is added to the id, so the dispatch can recover the slot as id minus the
        // base.
        const u16 id = static_cast<u16>((save ? ID_SAVE_SLOT : ID_LOAD_SLOT) + i);
        G_TEXT_REMAP_BUTTON *button =
            save ? TextButton(9, y, 180, 24, id, saveNames.Name[i], STYLE_SMALL, GUI_ELEMENT::NoHelpText)
                 : TextButton(12, y, 170, 24, id, saveNames.Name[i], STYLE_SMALL, GUI_ELEMENT::NoHelpText);
        Add(button, static_cast<s32>(PE_SLOT + i));
    }
}

void G_MULTI_WINDOW::BuildQuitPage() {
    AddTitleString(170);
    AddCancelButton();
    Add(TextView(9, 80, 180, 50, G_MISC_GetString(176), STYLE_NAME, GUI_TEXT_VIEW::ALIGN_CENTRED));
    Add(TextButton(9, 200, 180, 30, ID_QUIT_YES, G_MISC_GetString(177), STYLE_TEXT, 177));
    Add(TextButton(9, 240, 180, 30, ID_QUIT_NO, G_MISC_GetString(178), STYLE_TEXT, 178));
}

// ---- Polling ----

void G_MULTI_WINDOW::UpdateWindow() {
    switch (page) {
    case PAGE_HOUSE:
    case PAGE_DEMOLISH:
        UpdateHouseData();
        break;
    case PAGE_UNIT:
    case 4:
    case 5:
    case 6:
    case 7:
    case PAGE_ATTACK:
        UpdateUnitData();
        break;
    case PAGE_CONSTRUCTION: {
        // Guards the statistic index; with no statistics or a player beyond the count, the page
        // stays as it is.
        if (!lpSTATISTIC || player >= lpSTATISTIC->PlayerCount)
            break;
        const L_STATISTIC_STRUCT *s = lpSTATISTIC->GetPtr(player);
        // The sum covers only the released-house bytes. When they change, the current selection is
        // applied again so newly released types get enabled, and the new sum is then stored.
        const u32 w =
            CalcCheckSum(reinterpret_cast<const u8 *>(s) + offsetof(L_STATISTIC_STRUCT, HouseReleased),
                         sizeof s->HouseReleased);
        if (w != watchA) {
            ChangeConstructionSelection(objectId);
            watchA = w;
        }
        break;
    }
    case PAGE_STATISTIC: {
        if (!lpSTATISTIC || player >= lpSTATISTIC->PlayerCount)
            break;
        const u8 *s = reinterpret_cast<const u8 *>(lpSTATISTIC->GetPtr(player));
        const u32 w =
            CalcCheckSum(s + offsetof(L_STATISTIC_STRUCT, Houses), sizeof(L_STATISTIC_STRUCT::Houses)) +
            CalcCheckSum(s + offsetof(L_STATISTIC_STRUCT, Units), sizeof(L_STATISTIC_STRUCT::Units));
        if (w != statisticWatch) {
            UpdateStatisticElements();
            statisticWatch = w;
        }
        break;
    }
    case PAGE_SETTINGS:
        UpdateSettings();
        break;
    default:
        break;
    }
}

// ---- Questions of the display and the map handler ----

u16 G_MULTI_WINDOW::GetChoosedGroup() const {
    // An empty object short-circuits without looking at the pool.
    return objectId == NO_OBJECT ? NO_OBJECT : GetCurrentUnitGroup();
}

u16 G_MULTI_WINDOW::GetCurrentUnitGroup() const {
    // The page, the pool and the index are all checked before the unit is read.
    if (page < PAGE_UNIT || page > PAGE_ATTACK || !lpUNITPOOL || !lpUNITPOOL->Pool.IsValidIndex(objectId))
        return NO_OBJECT;
    const L_UNIT *unit = lpUNITPOOL->GetPtr(objectId);
    if (!unit->IsSoldier())
        return NO_OBJECT;
    const u16 group = unit->TypeU16(L_UNIT::SOLDIER_GROUP);
    // The soldier's stored group is answered only if it is a valid index of the group pool.
    return lpUNITGROUPPOOL && lpUNITGROUPPOOL->Pool.IsValidIndex(group) ? group : NO_OBJECT;
}

void G_MULTI_WINDOW::ResetConstruction() { ChangeConstructionSelection(CODE_ROAD); }
