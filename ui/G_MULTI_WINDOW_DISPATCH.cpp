// The side panel's command dispatch: what a click, a right click or an access key on an
// element of any page does. Every handled id answers 1; the panel passes nothing on to the
// desktop.
#include "base/SYS_MOUSE.h"
#include "base/gui/GUI_OPTION_BUTTON.h"
#include "display/X_DISPLAY.h"
#include "ui/GAME_HANDLER.h"
#include "ui/GGUI_DESKTOP.h"
#include "ui/G_MULTI_WINDOW.h"
#include "ui/G_PANEL_LINKS.h"
#include "ui/G_SLIDE_CONTROL.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_STOCK.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WORLD_HOOKS.h"

const u8 G_MULTI_WINDOW_SCHOOL_UNIT_PERIOD[13] = {0, 9, 10, 1, 5, 4, 6, 3, 7, 2, 12, 11, 13};

namespace {

// Unit speech kinds of the group buttons.
enum : u8 {
    // Passed as the kind to L_HOOK_Play2DObjectFromDisk, together with the shown unit's type.
    SPEECH_STOP = 3,
    SPEECH_TURN_LEFT = 4,
    SPEECH_TURN_RIGHT = 5,
    SPEECH_FOOD = 6,
    SPEECH_HALVE = 7,
    SPEECH_LINES = 9
};
// The map handler's target modes.
constexpr u8 TARGET_WALK = 3, TARGET_ATTACK = 4, TARGET_LINK = 7;
// The last school selection, which is also the last index of the 13-entry school table.
constexpr u8 LAST_SCHOOL_SELECTION = 12;
// Barracks selections run 14..22 in the same selection field the school uses.
constexpr u8 FIRST_SOLDIER = 14, LAST_SOLDIER = 22;
constexpr u8 MAX_PALETTE = 5;
// Converts slider steps to stored volume: step 20 gives 65520, which VolumeStep reads back as 20.
constexpr u32 VOLUME_STEP = 3276;

// The store test's pattern of the accept bits of wares 0..26 ('1' the storehouse accepts
// deliveries of the ware): a storehouse set up exactly so unlocks the test buttons of wares
// 25 and 26. config.xml's StoreTestPattern, 27 of '0' and '1', takes its place.
constexpr char STORE_TEST_PATTERN[] = "101100111000101011110010011";

// Without a map handler nothing happens.
void ResetHandler() {
    if (lpGAME_HANDLER)
        lpGAME_HANDLER->ResetMode();
}

// The pattern in use: config.xml's when it is one, else the built-in one.
const char *StorePattern() {
    const char *configured = G_LINK_StoreTestPattern();
    if (!configured)
        return STORE_TEST_PATTERN;
    // The configured pattern is used only when its first L_STOCK::WARES characters are all '0' or
    // '1'. A shorter string fails the check at its terminator, so nothing past its end is read.
    for (u32 w = 0; w < L_STOCK::WARES; w++)
        if (configured[w] != '0' && configured[w] != '1')
            return STORE_TEST_PATTERN;
    return configured[L_STOCK::WARES] == 0 ? configured : STORE_TEST_PATTERN;
}

} // namespace

// Queues a command for the panel's player; with no command pool the action is dropped.
void G_MULTI_WINDOW::Command(u8 kind, u32 p0, u32 p1, u32 p2) {
    if (lpCOMMANDPOOL)
        lpCOMMANDPOOL->AddNewCommand(player, kind, p0, p1, p2, 0);
}

u32 G_MULTI_WINDOW::AccessCommand(u16 id, u16 event, u32) {
    // Other events answer 0, meaning unhandled.
    switch (event) {
    case GUI_ELEMENT::EVENT_LEFT_CLICK:
    case GUI_ELEMENT::EVENT_ACCESS_KEY:
        return ClickCommand(id);
    case GUI_ELEMENT::EVENT_RIGHT_CLICK:
        return RightClickCommand(id);
    default:
        return 0;
    }
}

u32 G_MULTI_WINDOW::ClickCommand(u16 id) {
    // The range checks run first and in this order; an id reaches the switch below only when it
    // lies outside all of them.
    if (id >= ID_UNIT_WALK && id <= ID_UNIT_CANCEL_TARGET)
        return UnitCommand(id);
    if (id >= ID_HOUSE_DEMOLISH && id <= ID_STORE_WARE + 26)
        return HouseCommand(id);
    if (id >= ID_GAMMA_DOWN && id <= ID_NEXT_TRACK)
        return SettingsCommand(id);
    // Maps house button id ID_HOUSE_BUTTON + i back to code CODE_FIRST_HOUSE + i, the pairing
    // AddConstructionsElements gave the same button.
    if (id >= ID_HOUSE_BUTTON && id < ID_HOUSE_BUTTON + 25) {
        ChangeConstructionSelection(static_cast<u16>(id - ID_HOUSE_BUTTON + CODE_FIRST_HOUSE));
        return 1;
    }
    if (id >= ID_ECONOMY_VALUE && id < ID_ECONOMY_VALUE + 6) {
        SetNewEconomyValue(page, static_cast<u8>(id - ID_ECONOMY_VALUE));
        return 1;
    }
    // The four economy ids open four consecutive pages starting at PAGE_ECONOMY.
    if (id >= ID_ECONOMY && id < ID_ECONOMY + 4) {
        SetNewMode(static_cast<u8>(PAGE_ECONOMY + (id - ID_ECONOMY)), 0);
        return 1;
    }
    if (id >= ID_SAVE_SLOT && id < ID_LOAD_SLOT) {
        SaveGame(static_cast<u8>(id - ID_SAVE_SLOT));
        SetNewMode(PAGE_MAIN, 0);
        return 1;
    }
    if (id >= ID_LOAD_SLOT && id < ID_LOAD_SLOT + G_SAVE_NAMES::SLOTS) {
        // Only a successful load returns to the main page and calls EnableMessage on the desktop;
        // a failed load leaves the load page open.
        if (LoadGame(static_cast<u8>(id - ID_LOAD_SLOT))) {
            SetNewMode(PAGE_MAIN, 0);
            if (lpDESKTOP)
                lpDESKTOP->EnableMessage(0, 0xFFFF);
        }
        return 1;
    }
    switch (id) {
    case ID_BUILD:
        SetNewMode(PAGE_CONSTRUCTION, 0);
        return 1;
    case ID_STATISTIC:
        SetNewMode(PAGE_STATISTIC, 0);
        return 1;
    case ID_MENU:
    case ID_QUIT_NO:
        SetNewMode(PAGE_MENU, 0);
        return 1;
    case ID_CANCEL:
        // The map handler is reset before the page changes. Demolish goes back to construction,
        // the pages from PAGE_LOAD to PAGE_SETTINGS go to the menu, and all others go to the main
        // page.
        ResetHandler();
        if (page == PAGE_DEMOLISH)
            SetNewMode(PAGE_CONSTRUCTION, 0);
        else if (page >= PAGE_LOAD && page <= PAGE_SETTINGS)
            SetNewMode(PAGE_MENU, 0);
        else
            SetNewMode(PAGE_MAIN, 0);
        return 1;
    case ID_SAVE:
        SetNewMode(PAGE_SAVE, 0);
        return 1;
    case ID_LOAD:
        SetNewMode(PAGE_LOAD, 0);
        return 1;
    case ID_SETTINGS:
        SetNewMode(PAGE_SETTINGS, 0);
        return 1;
    case ID_QUIT:
        SetNewMode(PAGE_QUIT, 0);
        return 1;
    case ID_QUIT_YES:
        // The game's frame sees the flag in the desktop's answer and ends the game.
        if (lpDESKTOP)
            lpDESKTOP->quit = 1;
        return 1;
    case ID_ROAD:
        ChangeConstructionSelection(CODE_ROAD);
        return 1;
    case ID_FIELD:
        ChangeConstructionSelection(CODE_FIELD);
        return 1;
    case ID_VINEYARD:
        ChangeConstructionSelection(CODE_VINEYARD);
        return 1;
    case ID_DEMOLISH_TOOL:
        ChangeConstructionSelection(CODE_DEMOLISH);
        return 1;
    default:
        return 0;
    }
}

u32 G_MULTI_WINDOW::UnitCommand(u16 id) {
    // objectId is read as a unit id. A missing pool or an invalid index leaves shown null, so no
    // speech plays.
    const u16 unit = objectId;
    const L_UNIT *shown =
        lpUNITPOOL && lpUNITPOOL->Pool.IsValidIndex(unit) ? lpUNITPOOL->GetPtr(unit) : nullptr;
    // The group of a soldier that is gone or left its group is none: its commands are
    // refused where they run.
    const u16 group = shown && shown->IsSoldier() ? shown->TypeU16(L_UNIT::SOLDIER_GROUP) : NO_OBJECT;
    auto speech = [shown](u8 kind) {
        if (shown)
            L_HOOK_Play2DObjectFromDisk(shown->Type, kind, -1, -1);
    };
    switch (id) {
    // Each target button first switches to its target page, then puts the map handler into target
    // mode for this unit.
    case ID_UNIT_WALK:
        SetNewMode(PAGE_WALK, unit);
        if (lpGAME_HANDLER)
            lpGAME_HANDLER->InitUnitMode(TARGET_WALK, unit);
        return 1;
    case ID_UNIT_ATTACK:
        SetNewMode(PAGE_ATTACK, unit);
        if (lpGAME_HANDLER)
            lpGAME_HANDLER->InitUnitMode(TARGET_ATTACK, unit);
        return 1;
    case ID_UNIT_LINK:
        SetNewMode(PAGE_LINK, unit);
        if (lpGAME_HANDLER)
            lpGAME_HANDLER->InitUnitMode(TARGET_LINK, unit);
        return 1;
    // Turns and line changes send the group id; stop, halve, food and berserk send the unit id.
    case ID_UNIT_TURN_LEFT:
        speech(SPEECH_TURN_LEFT);
        Command(L_COMMAND_GROUP_TURN_LEFT, group);
        return 1;
    case ID_UNIT_TURN_RIGHT:
        speech(SPEECH_TURN_RIGHT);
        Command(L_COMMAND_GROUP_TURN_RIGHT, group);
        return 1;
    case ID_UNIT_STOP:
        speech(SPEECH_STOP);
        Command(L_COMMAND_GROUP_STOP, unit);
        return 1;
    case ID_UNIT_MORE_LINES:
        speech(SPEECH_LINES);
        Command(L_COMMAND_GROUP_ADD_LINE, group);
        return 1;
    case ID_UNIT_FEWER_LINES:
        speech(SPEECH_LINES);
        Command(L_COMMAND_GROUP_SUB_LINE, group);
        return 1;
    case ID_UNIT_HALVE:
        speech(SPEECH_HALVE);
        Command(L_COMMAND_GROUP_HALVE, unit);
        return 1;
    case ID_UNIT_FOOD:
        speech(SPEECH_FOOD);
        Command(L_COMMAND_GROUP_FOOD, unit);
        return 1;
    // Berserk plays no speech.
    case ID_UNIT_BERSERK:
        Command(L_COMMAND_GROUP_BERSERK, unit);
        return 1;
    // Returns to the unit page, then ends the map handler's target mode.
    case ID_UNIT_CANCEL_TARGET:
        SetNewMode(PAGE_UNIT, unit);
        ResetHandler();
        return 1;
    default:
        return 0;
    }
}

u32 G_MULTI_WINDOW::HouseCommand(u16 id) {
    // objectId is read as a house id.
    const u16 house = objectId;
    // Ranged ids send their offset: queue slot 0..4 here, order row 0..3 below.
    if (id >= ID_SCHOOL_QUEUE && id < ID_SCHOOL_QUEUE + 5) {
        Command(L_COMMAND_SCHOOL_QUEUE_REMOVE, house, static_cast<u32>(id - ID_SCHOOL_QUEUE));
        return 1;
    }
    if (id >= ID_ORDER_LESS && id < ID_ORDER_LESS + 4) {
        Command(L_COMMAND_WARE_ORDER_DOWN, house, static_cast<u32>(id - ID_ORDER_LESS));
        return 1;
    }
    if (id >= ID_ORDER_MORE && id < ID_ORDER_MORE + 4) {
        Command(L_COMMAND_WARE_ORDER_UP, house, static_cast<u32>(id - ID_ORDER_MORE));
        return 1;
    }
    // A store ware click goes to StoreTest first; the ware's accept toggle is queued only when
    // StoreTest declines.
    if (id >= ID_STORE_WARE && id < ID_STORE_WARE + L_STOCK::WARES) {
        if (!StoreTest(id))
            Command(L_COMMAND_STOCK_ACCEPT, house, static_cast<u32>(id - ID_STORE_WARE));
        return 1;
    }
    // The selection indexes the school's unit list; one from a save game may lie past it.
    const u8 schoolType =
        G_MULTI_WINDOW_SCHOOL_UNIT_PERIOD[selection <= LAST_SCHOOL_SELECTION ? selection : 0];
    switch (id) {
    case ID_HOUSE_DEMOLISH:
        SetNewMode(PAGE_DEMOLISH, house);
        return 1;
    // The destroy command is queued and the page returns to construction without waiting for the
    // command to run.
    case ID_DEMOLISH_YES:
        Command(L_COMMAND_DESTROY_HOUSE, house);
        SetNewMode(PAGE_CONSTRUCTION, 0);
        return 1;
    case ID_HOUSE_DELIVERIES:
        Command(L_COMMAND_DELIVERIES_TOGGLE, house);
        return 1;
    case ID_HOUSE_REPAIR:
        Command(L_COMMAND_REPAIR, house);
        return 1;
    // Example: selection 3 sends type G_MULTI_WINDOW_SCHOOL_UNIT_PERIOD[3] = 1; a selection above
    // 12 sends entry 0.
    case ID_SCHOOL_TRAIN:
        Command(L_COMMAND_SCHOOL_TOGGLE, house, schoolType);
        return 1;
    case ID_SCHOOL_ADD:
        Command(L_COMMAND_SCHOOL_QUEUE_ADD, house, schoolType);
        return 1;
    case ID_SCHOOL_NEXT:
        // The selection stays within 0..12; each step is stored in SchoolPage and the school
        // elements are refreshed.
        if (selection < LAST_SCHOOL_SELECTION) {
            selection++;
            GLOBAL_GAME_DATA.SchoolPage = static_cast<u8>(selection);
            UpdateSchoolData();
        }
        return 1;
    case ID_SCHOOL_PREVIOUS:
        if (selection > 0) {
            selection--;
            GLOBAL_GAME_DATA.SchoolPage = static_cast<u8>(selection);
            UpdateSchoolData();
        }
        return 1;
    case ID_BARRACKS_PREVIOUS:
        // The barracks selection stays within 14..22 and each step is stored in BarracksPage.
        if (selection > FIRST_SOLDIER) {
            selection--;
            GLOBAL_GAME_DATA.BarracksPage = static_cast<u8>(selection);
            UpdateBarrackData();
        }
        return 1;
    case ID_BARRACKS_NEXT:
        if (selection < LAST_SOLDIER) {
            selection++;
            GLOBAL_GAME_DATA.BarracksPage = static_cast<u8>(selection);
            UpdateBarrackData();
        }
        return 1;
    case ID_BARRACKS_TRAIN:
        // The barracks selection is sent as it is, without passing through the school table.
        Command(L_COMMAND_TRAIN_UNIT, house, selection);
        return 1;
    default:
        return 0;
    }
}

u32 G_MULTI_WINDOW::RightClickCommand(u16 id) {
    const u16 house = objectId;
    // Right clicks on order rows send the ten-step commands for the same row offsets.
    if (id >= ID_ORDER_LESS && id < ID_ORDER_LESS + 4) {
        Command(L_COMMAND_WARE_ORDER_DOWN_TEN, house, static_cast<u32>(id - ID_ORDER_LESS));
        return 1;
    }
    if (id >= ID_ORDER_MORE && id < ID_ORDER_MORE + 4) {
        Command(L_COMMAND_WARE_ORDER_UP_TEN, house, static_cast<u32>(id - ID_ORDER_MORE));
        return 1;
    }
    switch (id) {
    case ID_SCHOOL_NEXT:
        // Right clicks jump straight to the first or last page; the refresh runs only when the
        // selection moves.
        if (selection != LAST_SCHOOL_SELECTION) {
            selection = LAST_SCHOOL_SELECTION;
            GLOBAL_GAME_DATA.SchoolPage = LAST_SCHOOL_SELECTION;
            UpdateSchoolData();
        }
        return 1;
    case ID_SCHOOL_PREVIOUS:
        if (selection != 0) {
            selection = 0;
            GLOBAL_GAME_DATA.SchoolPage = 0;
            UpdateSchoolData();
        }
        return 1;
    case ID_BARRACKS_PREVIOUS:
        if (selection > FIRST_SOLDIER) {
            selection = FIRST_SOLDIER;
            GLOBAL_GAME_DATA.BarracksPage = FIRST_SOLDIER;
            UpdateBarrackData();
        }
        return 1;
    case ID_BARRACKS_NEXT:
        if (selection < LAST_SOLDIER) {
            selection = LAST_SOLDIER;
            GLOBAL_GAME_DATA.BarracksPage = LAST_SOLDIER;
            UpdateBarrackData();
        }
        return 1;
    default:
        return 0;
    }
}

u32 G_MULTI_WINDOW::SettingsCommand(u16 id) {
    // Works on a copy. Each case changes it and stores it with G_LINK_PutSettings; unless save is
    // cleared, G_LINK_SaveSettings writes it out at the end.
    G_PANEL_SETTINGS settings = G_LINK_GetSettings();
    // The settings file is outside input: a level beyond the last counts as the last.
    const u8 palette = settings.Palette > MAX_PALETTE ? MAX_PALETTE : settings.Palette;
    bool save = true;
    switch (id) {
    case ID_GAMMA_DOWN:
    case ID_GAMMA_UP:
        // At either end the click is ignored without saving. Example: a stored palette of 9 counts
        // as 5, so up is ignored and down sets 4.
        if (id == ID_GAMMA_DOWN ? palette == 0 : palette == MAX_PALETTE)
            return 1;
        settings.Palette = static_cast<u8>(id == ID_GAMMA_DOWN ? palette - 1 : palette + 1);
        G_LINK_PutSettings(settings);
        // The gamma change and palette display need a display; the setting is stored either way.
        if (lpDISPLAY) {
            lpDISPLAY->ChangeGamma(settings.Palette);
            G_LINK_ShowPalette();
        }
        UpdateWindow();
        break;
    case ID_MOUSE_SPEED: {
        // The settings page has no mouse-speed slider; the speed is kept for the next save.
        const auto *slider = Element<G_SLIDE_CONTROL>(PE_MOUSE_SLIDER);
        if (!slider)
            return 1;
        // The speed is stored and applied to the mouse but not written out, since save is cleared.
        settings.MouseSpeed = static_cast<u16>(slider->amount);
        G_LINK_PutSettings(settings);
        if (lpMouse)
            lpMouse->SetAcceleration(static_cast<s16>(settings.MouseSpeed));
        save = false;
        break;
    }
    case ID_SOUND_VOLUME: {
        const auto *slider = Element<G_SLIDE_CONTROL>(PE_SOUND_SLIDER);
        if (!slider)
            return 1;
        // Example: step 10 stores 32760.
        settings.SoundVolume = slider->amount * VOLUME_STEP;
        G_LINK_PutSettings(settings);
        G_LINK_SetVolumes();
        break;
    }
    case ID_MUSIC_VOLUME: {
        const auto *slider = Element<G_SLIDE_CONTROL>(PE_MUSIC_SLIDER);
        if (!slider)
            return 1;
        (settings.MusicType == 1 ? settings.MidiVolume : settings.CdVolume) = slider->amount * VOLUME_STEP;
        G_LINK_PutSettings(settings);
        G_LINK_SetVolumes();
        break;
    }
    case ID_AUTOSAVE:
    case ID_SCROLLING: {
        u32 &flag = id == ID_AUTOSAVE ? settings.Autosave : settings.Scrolling;
        // The flag becomes 0 or 1 whatever it held before; the option button is toggled rather
        // than set from the flag.
        flag = !flag;
        G_LINK_PutSettings(settings);
        if (auto *option = Element<GUI_OPTION_BUTTON>(id == ID_AUTOSAVE ? PE_AUTOSAVE : PE_SCROLLING))
            option->Toggle();
        break;
    }
    case ID_NEXT_TRACK:
        // A track change is not written to the settings file.
        G_LINK_WorkOnMusic();
        UpdateCDPlayer();
        save = false;
        break;
    // The disabled music type button's id is accepted and does nothing.
    case ID_MUSIC_TYPE:
        return 1;
    default:
        return 0;
    }
    if (save)
        G_LINK_SaveSettings();
    return 1;
}

u32 G_MULTI_WINDOW::StoreTest(u16 id) {
    // Answers 1 only when it carried out an action, which stops HouseCommand from also toggling
    // the ware.
    if (id != ID_STORE_WARE + 25 && id != ID_STORE_WARE + 26)
        return 0;
    // Runs only outside network games, and only for a valid house of the panel's player that has a
    // stock.
    if (GLOBAL_GAME_DATA.GameMode == GLOBAL_GAME_MODE_NETWORK || !lpHOUSEPOOL ||
        !lpHOUSEPOOL->CheckForValidHouse(objectId, player))
        return 0;
    const L_HOUSE *house = lpHOUSEPOOL->GetPtr(objectId);
    L_STOCK *stock = house->GetPtrToStock();
    if (!stock)
        return 0;
    const char *pattern = StorePattern();
    // Every ware's accept bit must match its pattern character; a single mismatch declines.
    for (u32 w = 0; w < L_STOCK::WARES; w++)
        if (((stock->OutOrder[w] & L_STOCK::ACCEPTS) != 0) != (pattern[w] == '1'))
            return 0;
    if (id == ID_STORE_WARE + 25) {
        // Adds ten of every ware to this house's stock.
        for (u8 w = 0; w < L_STOCK::WARES; w++)
            for (u32 n = 0; n < 10; n++)
                stock->AddWareToStock(w);
    } else {
        // Player 0's goals, whichever player the panel shows.
        for (u32 g = 0; g < 10; g++)
            GLOBAL_GAME_DATA.Player[0].Goal[g].Type = GLOBAL_PLAYER_MISSION_STRUCT::EMPTY;
    }
    return 1;
}
