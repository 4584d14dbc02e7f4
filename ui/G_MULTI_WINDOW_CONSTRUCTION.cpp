// The construction page (9) and the settings page (18) of the side panel.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/gui/GUI_BOB_VIEW.h"
#include "base/gui/GUI_OPTION_BUTTON.h"
#include "base/gui/GUI_TEXT_VIEW.h"
#include "ui/GAME_HANDLER.h"
#include "ui/G_ICON_SHADOW_BUTTON.h"
#include "ui/G_MISC.h"
#include "ui/G_MULTI_WINDOW.h"
#include "ui/G_PANEL_LINKS.h"
#include "ui/G_SLIDE_CONTROL.h"
#include "ui/G_TEXT_REMAP_BUTTON.h"
#include "ui/G_WIDGET_LOOK.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_STATISTIC.h"

// Builds and refreshes two pages of the side panel. On the construction page,
// AddConstructionsElements creates the following in order: a preview, a name line, two cost rows,
// the four tool buttons and a five-by-five grid of house buttons. It then selects the road.
// ChangeConstructionSelection handles every later choice: it reads release state, costs, name and
// icon, and hands a marking mode to the map handler. On the settings page, InitSettings lays out
// the gamma row, two options, two volume sliders and a music type button from one settings
// snapshot. UpdateSettings later rewrites the parts that follow the current settings.
// G_MULTI_WINDOW_HOUSE_PERIOD maps a grid position 0..24 to the house type shown there.
const u8 G_MULTI_WINDOW_HOUSE_PERIOD[25] = {13, 27, 14, 9,  0,  8, 22, 7, 16, 24, 28, 5, 3,
                                            15, 19, 25, 20, 12, 4, 1,  2, 10, 21, 11, 17};

namespace {

// The tools of the construction page: code, element id, sprite, help, the name text, the
// two costs and the marking mode they give the map handler.
struct Tool {
    // code is both the page element key and the value ChangeConstructionSelection receives. id is
    // what the button reports when clicked. sprite and name are looked up through
    // G_MISC_GetIconBob and G_MISC_GetString.
    u16 code, id, sprite, help, name;
    // Counts of the two construction wares, in the order of L_HOUSE_CONSTRUCTION_WARES; a zero is
    // shown as '-'.
    u8 cost[2];
    u8 marking;
    // Left edge of the tool's button on the row at y 138.
    s32 x;
};
// ToolOf searches this table linearly and the first match wins, so the codes must be distinct.
constexpr Tool TOOLS[4] = {
    {G_MULTI_WINDOW::CODE_ROAD, G_MULTI_WINDOW::ID_ROAD, 334, 213, 212, {0, 1}, 1, 9},
    {G_MULTI_WINDOW::CODE_FIELD, G_MULTI_WINDOW::ID_FIELD, 336, 215, 214, {0, 0}, 3, 45},
    {G_MULTI_WINDOW::CODE_VINEYARD, G_MULTI_WINDOW::ID_VINEYARD, 335, 219, 218, {1, 0}, 4, 81},
    {G_MULTI_WINDOW::CODE_DEMOLISH, G_MULTI_WINDOW::ID_DEMOLISH_TOOL, 339, 211, 210, {0, 0}, 0, 153},
};
// Marking mode passed for every house button, together with that house's type.
constexpr u8 HOUSE_MARKING = 2;
// Number of house buttons and of entries in G_MULTI_WINDOW_HOUSE_PERIOD; house codes run from
// CODE_FIRST_HOUSE to CODE_FIRST_HOUSE + 24.
constexpr u32 HOUSE_CODES = 25;

// Help of a house type that is not released: the types this edition never releases say so.
u16 LockedHelp(u8 type) {
    // Types 1 to 5, 10, 12, 15 and 17 get text 249, the same help the disabled music controls use;
    // every other type gets 248.
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 10:
    case 12:
    case 15:
    case 17:
        return 249;
    default:
        return 248;
    }
}

// Returns the matching tool, or null for any other code. ChangeConstructionSelection then tests
// that code as a possible house code.
const Tool *ToolOf(u16 code) {
    for (const Tool &t : TOOLS)
        if (t.code == code)
            return &t;
    return nullptr;
}

// STYLE_NAME is used for the name and cost texts, STYLE_SMALL for the gamma value and STYLE_TEXT
// for the settings labels and controls.
constexpr u8 STYLE_NAME = 4, STYLE_SMALL = 6, STYLE_TEXT = 7;

// The longest gamma text shown whole; a longer one is cut to 13 characters and "..".
constexpr size_t GAMMA_TEXT_FITS = 14;

// A volume 0..65535 as a step of the volume sliders, 0..20.
u32 VolumeStep(u32 volume) { return volume / 3276 > 20 ? 20 : volume / 3276; }

} // namespace

// ---- Construction ----

void G_MULTI_WINDOW::AddConstructionsElements() {
    // Clears the slots of all construction codes first, so an Element lookup made before a button
    // is added finds null.
    for (u32 code = CODE_FIRST_HOUSE; code <= CODE_DEMOLISH; code++)
        pageElements[code] = nullptr;

    // The preview starts empty; ChangeConstructionSelection sets its sprite.
    auto *preview = new GUI_BOB_VIEW();
    preview->Construct(G_WIDGET_LOOK_Rect(9, 85, 32, 32), nullptr, nullptr, GUI_BOB_VIEW::MODE_CENTRED);
    Add(preview, PE_PREVIEW);
    auto *name = new GUI_TEXT_VIEW();
    name->Construct(G_WIDGET_LOOK_Rect(9, 65, 180, 20), nullptr, STYLE_NAME, GUI_TEXT_VIEW::ALIGN_CENTRED);
    Add(name, PE_NAME);

    // Two cost columns, i 0 at x 80 and i 1 at x 136. Each holds a ware icon and, 20 pixels to its
    // right, the count text, keyed PE_COST_ICON + i and PE_COST_COUNT + i.
    for (u32 i = 0; i < 2; i++) {
        const s32 x = i == 0 ? 80 : 136;
        auto *icon = new GUI_BOB_VIEW();
        icon->Construct(G_WIDGET_LOOK_Rect(x, 95, 20, 20), G_MISC_GetWareIcon(L_HOUSE_CONSTRUCTION_WARES[i]),
                        nullptr, GUI_BOB_VIEW::MODE_CENTRED);
        Add(icon, static_cast<s32>(PE_COST_ICON + i));
        auto *count = new GUI_TEXT_VIEW();
        count->Construct(G_WIDGET_LOOK_Rect(x + 20, 95, 20, 20), nullptr, STYLE_NAME,
                         GUI_TEXT_VIEW::ALIGN_CENTRED);
        Add(count, static_cast<s32>(PE_COST_COUNT + i));
    }

    // Tool buttons are keyed by their code, so Element(code) in ChangeConstructionSelection finds
    // them.
    for (const Tool &t : TOOLS) {
        auto *button = new G_ICON_SHADOW_BUTTON();
        button->Construct(G_WIDGET_LOOK_Rect(t.x, 138, 32, 32), t.id, G_MISC_GetIconBob(t.sprite), t.help,
                          nullptr, GUI_ELEMENT::NoAccessKey);
        Add(button, t.code);
    }
    // Example: i 7 lies in column 2, row 1, at x 9 + 72 = 81 and y 201 + 36 = 237. It shows type
    // G_MULTI_WINDOW_HOUSE_PERIOD[7] = 7, with help text 8 until ChangeConstructionSelection
    // replaces it.
    for (u32 i = 0; i < HOUSE_CODES; i++) {
        const u8 type = G_MULTI_WINDOW_HOUSE_PERIOD[i];
        auto *button = new G_ICON_SHADOW_BUTTON();
        button->Construct(
            G_WIDGET_LOOK_Rect(9 + 36 * static_cast<s32>(i % 5), 201 + 36 * static_cast<s32>(i / 5), 32, 32),
            static_cast<u16>(ID_HOUSE_BUTTON + i), G_MISC_GetHouseIcon(type), static_cast<u16>(type + 1),
            nullptr, GUI_ELEMENT::NoAccessKey);
        Add(button, static_cast<s32>(CODE_FIRST_HOUSE + i));
    }
    // The road is chosen whenever the page opens.
    ChangeConstructionSelection(CODE_ROAD);
}

// Selects a tool or house. It clears every button, re-enables houses by release state and marks
// the chosen button. It then stores the code in objectId, tells the map handler and fills the
// cost, name and preview elements.
void G_MULTI_WINDOW::ChangeConstructionSelection(u16 code) {
    // Only the construction page has these buttons and codes; elsewhere the object id is a
    // house or a unit and the page elements are others.
    if (page != PAGE_CONSTRUCTION)
        return;
    // A code that is neither a tool nor one of the 25 house codes is ignored before anything
    // changes.
    const Tool *tool = ToolOf(code);
    const bool house = code >= CODE_FIRST_HOUSE && code < CODE_FIRST_HOUSE + HOUSE_CODES;
    if (!tool && !house)
        return;

    for (u32 c = CODE_FIRST_HOUSE; c <= CODE_DEMOLISH; c++)
        if (auto *button = Element<G_ICON_SHADOW_BUTTON>(c))
            button->SetValue(0);

    // Release state comes from the statistic of the panel's player. With no statistic, or a player
    // index not below PlayerCount, it is null and every house button is disabled.
    const L_STATISTIC_STRUCT *statistic =
        lpSTATISTIC && player < lpSTATISTIC->PlayerCount ? lpSTATISTIC->GetPtr(player) : nullptr;
    for (u32 i = 0; i < HOUSE_CODES; i++) {
        auto *button = Element<G_ICON_SHADOW_BUTTON>(CODE_FIRST_HOUSE + i);
        if (!button)
            continue;
        const u8 type = G_MULTI_WINDOW_HOUSE_PERIOD[i];
        const bool released = statistic && statistic->HouseReleased[type] != 0;
        button->Enable(released ? 1 : 0);
        // A released house shows help type + 1, the text it was built with; a locked one shows
        // LockedHelp's text.
        button->helpText = released ? static_cast<u16>(type + 1) : LockedHelp(type);
    }

    // The chosen button is marked after the reset loop, so only it stays marked.
    if (auto *button = Element<G_ICON_SHADOW_BUTTON>(code))
        button->SetValue(1);
    objectId = code;

    // Example: code CODE_FIRST_HOUSE + 2 gives type 14 and marking HOUSE_MARKING with 14. For a
    // tool the type passed is 0 and the marking is the tool's, such as 1 for the road.
    const u8 houseType = house ? G_MULTI_WINDOW_HOUSE_PERIOD[code - CODE_FIRST_HOUSE] : 0;
    if (lpGAME_HANDLER)
        lpGAME_HANDLER->InitMarkingMode(house ? HOUSE_MARKING : tool->marking, houseType);

    // Costs, name and sprite come from the house description for a house and from TOOLS for a
    // tool.
    u8 cost[2];
    const char *name;
    GFX_BOB *sprite;
    if (house) {
        const L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[houseType];
        cost[0] = d.ConstructionWares[0];
        cost[1] = d.ConstructionWares[1];
        name = G_MISC_GetHouseName(houseType);
        sprite = G_MISC_GetHouseIcon(houseType);
    } else {
        cost[0] = tool->cost[0];
        cost[1] = tool->cost[1];
        name = G_MISC_GetString(tool->name);
        sprite = G_MISC_GetIconBob(tool->sprite);
    }
    // Example: the road's costs {0, 1} show '-' and '1'; the 8-byte buffer holds any u8 value.
    for (u32 i = 0; i < 2; i++)
        if (auto *count = Element<GUI_TEXT_VIEW>(PE_COST_COUNT + i)) {
            char text[8];
            snprintf(text, sizeof text, "%d", cost[i]);
            count->SetText(cost[i] ? text : "-");
        }
    if (auto *line = Element<GUI_TEXT_VIEW>(PE_NAME))
        line->SetText(name);
    if (auto *preview = Element<GUI_BOB_VIEW>(PE_PREVIEW))
        preview->SetBob(sprite);
}

// ---- Settings ----

void G_MULTI_WINDOW::InitSettings() {
    // Everything below is built from one settings snapshot; later changes reach the page through
    // UpdateSettings and SettingsCommand.
    AddCancelButton();
    AddTitleString(179);
    const G_PANEL_SETTINGS settings = G_LINK_GetSettings();

    auto *gamma = new GUI_TEXT_VIEW();
    gamma->Construct(G_WIDGET_LOOK_Rect(9, 50, 180, 24), G_MISC_GetString(181), STYLE_TEXT,
                     GUI_TEXT_VIEW::ALIGN_CENTRED);
    Add(gamma);
    auto *down = new G_TEXT_REMAP_BUTTON();
    down->Construct(G_WIDGET_LOOK_Rect(9, 74, 34, 24), ID_GAMMA_DOWN, G_MISC_GetString(183), STYLE_TEXT, 185,
                    GUI_ELEMENT::NoAccessKey);
    Add(down, PE_GAMMA_DOWN);
    auto *value = new GUI_TEXT_VIEW();
    // 'x' is a placeholder; UpdateSettings writes the palette's text here.
    value->Construct(G_WIDGET_LOOK_Rect(43, 74, 112, 24), "x", STYLE_SMALL, GUI_TEXT_VIEW::ALIGN_CENTRED);
    Add(value, PE_GAMMA_VALUE);
    auto *up = new G_TEXT_REMAP_BUTTON();
    up->Construct(G_WIDGET_LOOK_Rect(155, 74, 34, 24), ID_GAMMA_UP, G_MISC_GetString(182), STYLE_TEXT, 184,
                  GUI_ELEMENT::NoAccessKey);
    Add(up, PE_GAMMA_UP);

    auto *autosave = new GUI_OPTION_BUTTON();
    // Each option starts from the low byte of its stored flag.
    autosave->Construct(G_WIDGET_LOOK_Rect(9, 108, 180, 26), G_MISC_GetString(203), ID_AUTOSAVE, STYLE_TEXT,
                        settings.Autosave & 0xFF, GUI_ELEMENT::NoAccessKey);
    Add(autosave, PE_AUTOSAVE);
    auto *scrolling = new GUI_OPTION_BUTTON();
    scrolling->Construct(G_WIDGET_LOOK_Rect(9, 134, 180, 26), G_MISC_GetString(204), ID_SCROLLING, STYLE_TEXT,
                         settings.Scrolling & 0xFF, GUI_ELEMENT::NoAccessKey);
    Add(scrolling, PE_SCROLLING);

    auto *sound = new G_SLIDE_CONTROL();
    sound->Construct(G_WIDGET_LOOK_Rect(9, 168, 180, 40), ID_SOUND_VOLUME, nullptr, nullptr,
                     G_MISC_GetString(194), STYLE_TEXT);
    // Both sliders span 0..20. VolumeStep maps a stored volume onto that range, so 32768 becomes
    // 10.
    sound->SetMaxAmount(20);
    sound->helpText = 195;
    sound->SetAmount(VolumeStep(settings.SoundVolume));
    Add(sound, PE_SOUND_SLIDER);

    // This edition plays no music: its controls are shown but cannot be used.
    auto *music = new G_SLIDE_CONTROL();
    music->Construct(G_WIDGET_LOOK_Rect(9, 216, 180, 40), ID_MUSIC_VOLUME, nullptr, nullptr,
                     G_MISC_GetString(196), STYLE_TEXT);
    music->SetMaxAmount(20);
    music->helpText = 249;
    // Shows the MIDI volume when MusicType is 1 and the CD volume otherwise, the same choice
    // UpdateSettings and SettingsCommand make.
    music->SetAmount(VolumeStep(settings.MusicType == 1 ? settings.MidiVolume : settings.CdVolume));
    music->Enable(0);
    Add(music, PE_MUSIC_SLIDER);

    auto *label = new GUI_TEXT_VIEW();
    label->Construct(G_WIDGET_LOOK_Rect(9, 266, 180, 24), G_MISC_GetString(197), STYLE_TEXT,
                     GUI_TEXT_VIEW::ALIGN_CENTRED);
    Add(label);
    auto *type = new G_TEXT_REMAP_BUTTON();
    // Starts with empty text; UpdateSettings fills in the music type's name.
    type->Construct(G_WIDGET_LOOK_Rect(9, 290, 180, 30), ID_MUSIC_TYPE, "", STYLE_TEXT, 249,
                    GUI_ELEMENT::NoAccessKey);
    type->Enable(0);
    Add(type, PE_MUSIC_TYPE);
}

// Refreshes the gamma text, the music type text and the music slider from the current settings,
// skipping any element that is absent.
void G_MULTI_WINDOW::UpdateSettings() {
    const G_PANEL_SETTINGS settings = G_LINK_GetSettings();
    // The settings file is outside input: levels and types beyond the game's name no text.
    const u8 palette = settings.Palette > 5 ? 5 : settings.Palette;
    const u8 musicType = settings.MusicType > 2 ? 2 : settings.MusicType;

    if (auto *value = Element<GUI_TEXT_VIEW>(PE_GAMMA_VALUE)) {
        // Palettes 0..5 pick text ids 186..191.
        const char *text = G_MISC_GetString(static_cast<u16>(186 + palette));
        std::string shown = text ? std::string(text, strnlen(text, 255)) : std::string();
        // Example: a 20-character text keeps its first 13 characters plus '..', 15 in all; a text
        // of 14 characters or fewer is shown whole.
        if (shown.size() > GAMMA_TEXT_FITS)
            shown = shown.substr(0, GAMMA_TEXT_FITS - 1) + "..";
        // The text is set only when it differs, so repeated updates do not rewrite an unchanged
        // value.
        if (shown != (value->text ? value->text : ""))
            value->SetText(shown.c_str());
    }
    if (auto *type = Element<G_TEXT_REMAP_BUTTON>(PE_MUSIC_TYPE)) {
        // Music types 0..2 pick text ids 199..201; a missing string counts as empty.
        const char *text = G_MISC_GetString(static_cast<u16>(199 + musicType));
        if (!text)
            text = "";
        if (strcmp(type->text ? type->text : "", text) != 0) {
            type->SetText(text);
            // Redraw follows SetText, so the button is repainted as soon as its text changes.
            type->Redraw();
        }
    }
    // The slider is set on every update and follows the same MIDI-or-CD choice as InitSettings.
    if (auto *music = Element<G_SLIDE_CONTROL>(PE_MUSIC_SLIDER))
        music->SetAmount(VolumeStep(musicType == 1 ? settings.MidiVolume : settings.CdVolume));
}
