// The side panel on the left of the in-game screen, below the minimap (global
// lpMULTIWINDOW): one window that shows one page at a time out of twenty. Every click on it
// becomes a page change, a settings change, or a command of the command pool sent in the
// name of the panel's player; the panel never changes the world itself (the store test
// excepted, which only a game of one player knows).
//
// Pages:
//   0  the main buttons alone            10..13  the four economy pages (iron, coal,
//   1  a house of the player                     boards, grain)
//   2  demolish confirmation of a house  14  statistics
//   3  a unit of the player              15  game menu
//   4  walk target (text 268)            16  load
//   5  link target (text 269)            17  save
//   6, 7  target pages (texts 267, 266)  18  settings
//   8  attack target (text 270)          19  quit confirmation
//   9  construction menu
// Pages below 9 show the four main buttons (build, economy, statistics, menu); the others
// the cancel button in the place of the build button and a title.
//
// Every page is built once when SetNewMode opens it and kept current by the per-frame
// polling (UpdateWindow): the construction page follows the player's released house types,
// the statistics page the house and unit counts, the settings page the settings record,
// the house and unit pages their object's record. A page's polling compares a watch value
// computed from what it shows (CalcCheckSum) with the one it last saw and refreshes only
// on a change.
//
// The work is split by concern into one source each:
//   G_MULTI_WINDOW.cpp               frame, page switch, common buttons, menu and quit
//                                    pages, polling
//   G_MULTI_WINDOW_DISPATCH.cpp      the command dispatch of every page
//   G_MULTI_WINDOW_CONSTRUCTION.cpp  construction and settings pages
//   G_MULTI_WINDOW_ECONOMY.cpp       economy and statistics pages
//   G_MULTI_WINDOW_SAVES.cpp         load and save pages, slot names
//   G_MULTI_WINDOW_HOUSE.cpp         house pages (1, 2)
//   G_MULTI_WINDOW_UNIT.cpp          unit pages (3..8)
#pragma once
#include "base/gui/GUI_ELEMENT.h"
#include "ui/G_GAME_WINDOW.h"
#include "ui/G_SAVE_NAMES.h"

// The 13 unit types in the order the school offers them; the school page's selection is an
// index into it.
extern const u8 G_MULTI_WINDOW_SCHOOL_UNIT_PERIOD[13];
// The 25 house types in the order of the construction menu.
extern const u8 G_MULTI_WINDOW_HOUSE_PERIOD[25];

// One slider of an economy page: the house type whose share of the page's ware it sets.
struct G_MULTI_WINDOW_ECONOMY_DEFINE {
    u16 NameText;    // the house's name
    u16 HouseSprite; // the house's icon
    u16 WareSprite;  // the ware's icon
    u8 Ware;
    u8 HouseType;
};
// 4 pages x 6 entries; entries beyond a page's count are zero.
extern const G_MULTI_WINDOW_ECONOMY_DEFINE G_MULTI_WINDOW_ECONOMY_DEFINES[4][6];
extern const u8 G_MULTI_WINDOW_ECONOMY_ENTRIES[4];

// The statistics page: a house type at (column, row), a unit type at (distance from the
// right edge, row).
struct G_MULTI_WINDOW_STATISTIC_DEFINE {
    u16 Type;
    u16 Column; // houses: column; units: distance from the right
    u16 Row;
};
extern const G_MULTI_WINDOW_STATISTIC_DEFINE G_MULTI_WINDOW_STATISTIC_HOUSE_DEFINES[21];
extern const G_MULTI_WINDOW_STATISTIC_DEFINE G_MULTI_WINDOW_STATISTIC_UNIT_DEFINES[13];

class G_MULTI_WINDOW : public G_GAME_WINDOW {
  public:
    static constexpr u32 PAGE_ELEMENTS = 194;
    static constexpr u16 NO_OBJECT = 0xFFFF;

    enum : u8 {
        PAGE_MAIN = 0,
        PAGE_HOUSE = 1,
        PAGE_DEMOLISH = 2,
        PAGE_UNIT = 3,
        PAGE_WALK = 4,
        PAGE_LINK = 5,
        PAGE_ATTACK = 8,
        PAGE_CONSTRUCTION = 9,
        PAGE_ECONOMY = 10, // 10..13
        PAGE_STATISTIC = 14,
        PAGE_MENU = 15,
        PAGE_LOAD = 16,
        PAGE_SAVE = 17,
        PAGE_SETTINGS = 18,
        PAGE_QUIT = 19,
    };

    // Command ids of the elements.
    enum : u16 {
        ID_BUILD = 0x40,
        ID_ECONOMY = 0x41, // 0x41..0x44: the economy button and the four economy tabs
        ID_STATISTIC = 0x45,
        ID_MENU = 0x47,
        ID_CANCEL = 0x48,
        ID_SAVE = 0x49,
        ID_LOAD = 0x4A,
        ID_SETTINGS = 0x4B,
        ID_QUIT = 0x4C,
        ID_QUIT_YES = 0x4D,
        ID_QUIT_NO = 0x4E,
        ID_SAVE_SLOT = 0x4F, // 0x4F..0x57 (0x58 answers too)
        ID_LOAD_SLOT = 0x59, // 0x59..0x62
        ID_GAMMA_DOWN = 0x64,
        ID_GAMMA_UP = 0x65,
        ID_MOUSE_SPEED = 0x66,
        ID_SOUND_VOLUME = 0x67,
        ID_MUSIC_VOLUME = 0x68,
        ID_MUSIC_TYPE = 0x69,
        ID_AUTOSAVE = 0x6A,
        ID_SCROLLING = 0x6B,
        ID_NEXT_TRACK = 0x6D,
        ID_HOUSE_BUTTON = 0x6E, // 0x6E..0x86: the construction menu's houses
        ID_ROAD = 0x8B,
        ID_FIELD = 0x8C,
        ID_VINEYARD = 0x8D,
        ID_DEMOLISH_TOOL = 0x90,
        ID_UNIT_WALK = 0x92,
        ID_UNIT_ATTACK = 0x93,
        ID_UNIT_TURN_LEFT = 0x94,
        ID_UNIT_TURN_RIGHT = 0x95,
        ID_UNIT_STOP = 0x96,
        ID_UNIT_MORE_LINES = 0x97,
        ID_UNIT_FEWER_LINES = 0x98,
        ID_UNIT_LINK = 0x99,
        ID_UNIT_HALVE = 0x9A,
        ID_UNIT_FOOD = 0x9C,
        ID_UNIT_BERSERK = 0x9D,
        ID_UNIT_CANCEL_TARGET = 0x9E,
        ID_HOUSE_DEMOLISH = 0xA0,
        ID_DEMOLISH_YES = 0xA1,
        ID_HOUSE_DELIVERIES = 0xA2,
        ID_HOUSE_REPAIR = 0xA3,
        ID_SCHOOL_QUEUE = 0xA4, // 0xA4..0xA8
        ID_SCHOOL_TRAIN = 0xA9,
        ID_SCHOOL_NEXT = 0xAA,
        ID_SCHOOL_PREVIOUS = 0xAB,
        ID_SCHOOL_ADD = 0xAC,
        ID_ORDER_LESS = 0xAD, // 0xAD..0xB0
        ID_ORDER_MORE = 0xB1, // 0xB1..0xB4
        ID_BARRACKS_PREVIOUS = 0xB5,
        ID_BARRACKS_NEXT = 0xB6,
        ID_BARRACKS_TRAIN = 0xB7,
        ID_STORE_WARE = 0xB8,    // 0xB8..0xD2
        ID_ECONOMY_VALUE = 0xD4, // 0xD4..0xD9
    };

    // Construction selection codes (the page's object id on page 9): 12..36 the house
    // types of G_MULTI_WINDOW_HOUSE_PERIOD, then the tools. A code is also the index of its
    // button among the page elements.
    enum : u16 {
        CODE_FIRST_HOUSE = 12,
        CODE_ROAD = 37,
        CODE_FIELD = 38,
        CODE_VINEYARD = 39,
        CODE_DEMOLISH = 42,
    };

    // Indices of the page elements: 0..5 on every page; the rest by page (the construction
    // buttons at their codes, 12..42).
    enum : u32 {
        PE_BUILD = 0, // 0..3 the main buttons
        PE_CANCEL = 4,
        PE_TITLE = 5,
        PE_PREVIEW = 6, // construction
        PE_NAME = 7,
        PE_COST_ICON = 8,    // 8, 9
        PE_COST_COUNT = 10,  // 10, 11
        PE_SLIDER = 43,      // economy: 43..48
        PE_ECONOMY_TAB = 49, // 49..52
        PE_WARE_ICON = 53,
        PE_WARE_INFO = 54,
        PE_STAT_HOUSE = 60,   // statistics: 60..80
        PE_STAT_UNIT = 81,    // 81..93
        PE_GAMMA_VALUE = 100, // settings
        PE_GAMMA_DOWN = 101,
        PE_GAMMA_UP = 102,
        PE_AUTOSAVE = 103,
        PE_SCROLLING = 104,
        PE_SOUND_SLIDER = 105,
        PE_MUSIC_SLIDER = 106,
        PE_MUSIC_TYPE = 107,
        PE_MOUSE_SLIDER = 108, // no page creates it
        PE_TRACK_LINE = 110,   // game menu
        PE_NEXT_TRACK = 111,
        PE_MENU_LOAD = 112,
        PE_MENU_SAVE = 113,
        PE_SLOT = 120, // load and save: 120..129
    };

    // Indices of the page elements of the house pages (1, 2); the elements of one house
    // type share indices with those of the others.
    enum : u32 {
        PE_HOUSE_ICON = 6,
        PE_WORKER = 7,
        PE_HIT_POINTS = 8,
        PE_HOUSE_NAME = 9,
        PE_DELIVERIES = 10,
        PE_REPAIR = 11,
        PE_INPUT = 12,         // 12..15 the input ware views by input slot
        PE_OUTPUT = 16,        // 16..19 the output ware views by output slot
        PE_ORDER_COUNT = 20,   // 20..23 weapon workshops: the order counters by output slot
        PE_STORE_WARE = 24,    // 24..50 storehouse: the ware buttons by ware
        PE_ARMAMENT = 24,      // 24..34 barracks: the views of wares 16..26
        PE_RECRUITS = 35,      // barracks
        PE_CHOICE_NAME = 36,   // school and barracks: the chosen unit type's name
        PE_CHOICE_ICON = 37,   // 37..39: portraits of the previous, chosen and next type
        PE_PREVIOUS = 40,      // school and barracks: the arrows and the train or
        PE_CHOICE_ACTION = 41, // add-to-queue button
        PE_NEXT = 42,
        PE_TRAINING = 43, // school: the unit in training
        PE_PROGRESS = 44,
        PE_QUEUE = 45, // 45..49
    };

    // Indices of the page elements of the unit pages (3..8).
    enum : u32 {
        PE_UNIT_NAME = 6,
        PE_UNIT_PORTRAIT = 7,
        PE_FOOD = 8,
        // Soldiers on page 3: the eleven group buttons and the group icon.
        PE_UNIT_WALK = 10,
        PE_UNIT_STOP = 11,
        PE_UNIT_ATTACK = 12,
        PE_UNIT_TURN_LEFT = 13,
        PE_UNIT_BERSERK = 14,
        PE_UNIT_TURN_RIGHT = 15,
        PE_UNIT_FEWER_LINES = 16,
        PE_UNIT_MORE_LINES = 17,
        PE_UNIT_HALVE = 18,
        PE_UNIT_LINK = 19,
        PE_UNIT_FOOD = 20,
        PE_GROUP_ICON = 21,
    };

    u8 player; // whose houses and units the panel shows, in whose name it commands
    u8 page;   // 0..19
    // The elements of the current page that are updated after creation; all null after a
    // page change.
    GUI_ELEMENT *pageElements[PAGE_ELEMENTS];

    // Page state.
    u16 objectId;           // pages 1, 2 the house; 3..8 the unit; 9 the construction selection
    u32 watchA;             // house pages: finished flag; unit pages: the unit watch value;
                            // construction: the released house types
    u32 watchB;             // house pages: the house watch value
    u16 selection;          // school: index into G_MULTI_WINDOW_SCHOOL_UNIT_PERIOD; barracks:
                            // the soldier type 14..22
    u32 statisticWatch;     // statistics: the counts last shown
    G_SAVE_NAMES saveNames; // load and save pages

    G_MULTI_WINDOW();
    ~G_MULTI_WINDOW() override;

    // Does nothing.
    void Clear() {}
    // Window style 2 over area; the player; page 0.
    void Construct(SYS_RECT &newArea, u8 newPlayer);
    // Every element and child window removed, the page elements null.
    void Destruct() override;

    void SetNewPlayer(u8 newPlayer) { player = newPlayer; }
    // Switches to a page for an object: the old page's elements go, the new page is built.
    void SetNewMode(u8 newPage, u32 object);

    // Events 1 (click), 3 (right click) and 7 (access key) of the page's elements: 1 when
    // handled. Nothing is passed on to the desktop.
    u32 AccessCommand(u16 id, u16 event, u32 parameter) override;
    // Per-frame polling of the current page.
    void UpdateWindow() override;

    // The sum of p[i] x (n - i): the first byte weighs n, the last 1 (modulo 2^32).
    static u32 CalcCheckSum(const u8 *p, u32 n);
    // Removes and deletes every element; the page elements null.
    void DeleteWindowContents();
    void AddMainButtons();
    void AddCancelButton();
    void AddTitleString(u16 text);
    // The game menu's music line and next-track button from the settings.
    void UpdateCDPlayer();

    // On the unit pages (3..8) the group of the unit shown when it is a soldier in a group,
    // else 0xFFFF: the sprite display marks it.
    u16 GetChoosedGroup() const;
    // The same; the map handler sends that group with a click on the minimap.
    u16 GetCurrentUnitGroup() const;
    // Nothing calls it.
    void SetModeByGroup(u16) {}
    // The construction menu's selection back to the road.
    void ResetConstruction();

    // --- construction and settings pages (G_MULTI_WINDOW_CONSTRUCTION.cpp) ---
    void AddConstructionsElements();
    // Selects a code: buttons marked, released types enabled, the map handler put into
    // the code's marking mode, the preview and the costs shown.
    void ChangeConstructionSelection(u16 code);
    void InitSettings();
    void UpdateSettings();

    // --- economy and statistics pages (G_MULTI_WINDOW_ECONOMY.cpp) ---
    void AddEconomyElements();
    void RecalcEconomyElements();
    // Command 27 with slider i's amount (economy pages only).
    void SetNewEconomyValue(u8 economyPage, u8 i);
    void AddStatisticElements();
    void UpdateStatisticElements();

    // --- load and save pages (G_MULTI_WINDOW_SAVES.cpp) ---
    // The slot names of the current game mode, the defaults when there is no file.
    void InitSaveGames();
    // Slots 0..8 text 202, slot 9 text 203.
    void ResetSaveGames();
    // The slot names into the file of the current game mode.
    void SaveSaveGames();
    // Saves into the slot and, once saved, names the slot by the mission and the game
    // time: 1 saved, 0 not (the name then stays).
    u32 SaveGame(u8 slot);
    // The game of the slot: 1 loaded, 0 not (the game unchanged).
    u32 LoadGame(u8 slot);

    // --- house and unit pages (G_MULTI_WINDOW_HOUSE.cpp, G_MULTI_WINDOW_UNIT.cpp) ---
    void InitHouseElements();
    void UpdateHouseElements();
    void UpdateHouseData();
    void UpdateSchoolData();
    void UpdateBarrackData();
    void InitUnitElements();
    void UpdateUnitData();

  private:
    // Adds a constructed element and keeps it at page-element index slot (none: -1); null
    // (the element deleted) when the window cannot take it.
    template <class E> E *Add(E *element, s32 slot = -1) {
        if (!AddElement(element)) {
            delete element;
            return nullptr;
        }
        if (slot >= 0 && static_cast<u32>(slot) < PAGE_ELEMENTS)
            pageElements[slot] = element;
        return element;
    }
    // The page element at slot as its type (the caller knows what it put there).
    template <class E> E *Element(u32 slot) const {
        return slot < PAGE_ELEMENTS ? static_cast<E *>(pageElements[slot]) : nullptr;
    }
    void BuildMenuPage();
    void BuildSlotPage(bool save);
    void BuildQuitPage();

    // The dispatch by kind of element (G_MULTI_WINDOW_DISPATCH.cpp): 1 handled.
    u32 ClickCommand(u16 id);
    u32 RightClickCommand(u16 id);
    u32 UnitCommand(u16 id);
    u32 HouseCommand(u16 id);
    u32 SettingsCommand(u16 id);
    // Sends command kind for the panel's player.
    void Command(u8 kind, u32 p0, u32 p1 = 0, u32 p2 = 0);
    // The store test of buttons 0xD1 and 0xD2: 1 when it matched and acted (no command).
    u32 StoreTest(u16 id);
};

extern G_MULTI_WINDOW *lpMULTIWINDOW;
