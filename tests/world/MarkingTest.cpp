// Markings on small fixture maps: who may mark what where, the nibbles a marking leaves and
// takes back, the removal command, the constructor's search, saving and loading, and the
// pool's place in the world's check and hash.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "WorldFill.h"
#include "common/FixtureWorld.h"
#include "common/TestTmp.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_MAP.h"
#include "world/L_MAPCHECK.h"
#include "world/L_MARKING_POOL.h"
#include "world/L_WAYLIST_POOL.h"
#include "world/L_WORLD_CHECK.h"
#include "world/L_WORLD_HOOKS.h"

namespace {

const u8 STREET = 1, SITE = 2, FIELD = 3, VINEYARD = 4;
const u8 CONSTRUCTOR = 9;

std::vector<std::string> Open(u32 w, u32 h, char c = '.') {
    return std::vector<std::string>(h, std::string(w, c));
}
L_MAPPOS *T(int x, int y) { return lpMAP->GetMapPos(x, y); }

// A meadow of 24 x 24 with water in column 20 and a street at (3, 3), explored by players 0..2.
struct Meadow : FixtureWorld {
    explicit Meadow(u8 players = 3) : FixtureWorld(Map(), players) {
        for (u8 p = 0; p < players; p++)
            lpMAP->ClearUpAll(p);
    }
    static std::vector<std::string> Map() {
        std::vector<std::string> rows = Open(24, 24);
        for (std::string &r : rows)
            r[20] = 'w';
        rows[3][3] = '=';
        return rows;
    }
};

std::vector<u32> Nibbles() {
    std::vector<u32> words;
    for (u32 i = 0; i < lpMAP->width * lpMAP->height; i++)
        words.push_back(+lpMAP->tiles[i].Markings);
    return words;
}

void ExpectIntact() {
    std::string why;
    EXPECT_TRUE(L_WORLD_CheckIntegrity(&why)) << why;
}

// Each row is one situation for player 0, checked on a fresh Meadow so that one row's setUp never
// leaks into the next. The constructor rows differ only in owner and Command: a constructor of the
// player at work blocks streets and fields on its tile, while a walking one or a foreign one does
// not.
TEST(CanMark, EachKindsRules) {
    struct Case {
        const char *name;
        u8 kind, x, y;
        std::function<void()> setUp;
        u32 allowed;
        // Defaults to 0. Only the house-site row overrides it, with 29, a house type that CanMark
        // is expected to refuse.
        u8 house = 0;
    } cases[] = {
        {"street on open meadow", STREET, 8, 8, [] {}, 1},
        {"street on a street", STREET, 3, 3, [] {}, 0},
        {"street on water", STREET, 20, 8, [] {}, 0},
        {"street on own field marking", STREET, 8, 8, [] { T(8, 8)->SetMarking(0, FIELD); }, 0},
        {"street on another's marking", STREET, 8, 8, [] { T(8, 8)->SetMarking(1, STREET); }, 1},
        {"street under own constructor at work", STREET, 8, 8,
         [] { lpUNITPOOL->GetPtr(FillUnit(8, 8, CONSTRUCTOR, 0))->Command = L_UNIT_COMMAND_WORKING; }, 0},
        {"street under a foreign constructor at work", STREET, 8, 8,
         [] { lpUNITPOOL->GetPtr(FillUnit(8, 8, CONSTRUCTOR, 1))->Command = L_UNIT_COMMAND_WORKING; }, 1},
        {"street under own constructor walking", STREET, 8, 8,
         [] { lpUNITPOOL->GetPtr(FillUnit(8, 8, CONSTRUCTOR, 0))->Command = L_UNIT_COMMAND_GOING; }, 1},
        {"field on open meadow", FIELD, 8, 8, [] {}, 1},
        {"vineyard on a field's border", VINEYARD, 8, 8, [] { T(8, 8)->SetBorderType(1); }, 0},
        {"kind 5 on own marking", 5, 8, 8, [] { T(8, 8)->SetMarking(0, STREET); }, 0},
        {"kind 6 on a street", 6, 3, 3, [] {}, 0},
        {"field under own constructor at work", FIELD, 8, 8,
         [] { lpUNITPOOL->GetPtr(FillUnit(8, 8, CONSTRUCTOR, 0))->Command = L_UNIT_COMMAND_WORKING; }, 0},
        {"house site on open ground", SITE, 10, 14, [] {}, 1},
        {"house site of no house type", SITE, 10, 14, [] {}, 0, 29},
        {"kind 7", 7, 8, 8, [] {}, 1},
        {"an unexplored tile", FIELD, 8, 8, [] { T(8, 8)->Reconnaissance = 0x06; }, 0},
        {"off the map", FIELD, 24, 8, [] {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Meadow w;
        ASSERT_TRUE(w.Ok()) << w.Error();
        // setUp runs after the world is built and explored, so its changes, such as clearing
        // Reconnaissance, override the fixture.
        c.setUp();
        EXPECT_EQ(lpMARKINGPOOL->CanMark(0, c.kind, c.x, c.y, c.house), c.allowed);
    }
    Meadow w;
    // The player index 8 is run against its own fresh Meadow, with no setUp, and is expected to be
    // refused.
    EXPECT_EQ(lpMARKINGPOOL->CanMark(8, FIELD, 8, 8, 0), 0u) << "no such player";
}

// Kind 0 is the demolish tool. It asks whether the player may remove what lies on a tile, not
// whether a new marking fits there.
TEST(CanMark, TheDemolishTool) {
    Meadow w;
    ASSERT_TRUE(w.Ok()) << w.Error();
    // Nothing there, a marking of the player, one of another player.
    EXPECT_EQ(lpMARKINGPOOL->CanMark(0, 0, 8, 8), 0u);
    T(8, 8)->SetMarking(0, FIELD);
    EXPECT_EQ(lpMARKINGPOOL->CanMark(0, 0, 8, 8), 1u);
    EXPECT_EQ(lpMARKINGPOOL->CanMark(1, 0, 8, 8), 0u);

    // A house site of the local player: only from its own tile.
    ASSERT_NE(lpMARKINGPOOL->AddMarking(0, 12, 16, SITE, 0), L_MARKING_POOL::NONE);
    // A body cell of the type 0 site at (12, 16). It is taken from the same type and origin passed
    // to AddMarking.
    const auto body = OtherBodyCell(0, 12, 16);
    EXPECT_EQ(lpMARKINGPOOL->CanMark(0, 0, 12, 16), 1u);
    EXPECT_EQ(lpMARKINGPOOL->CanMark(0, 0, static_cast<u8>(body.first), static_cast<u8>(body.second)), 0u);
    // Another player's site (no site-type bytes for it): any body cell.
    ASSERT_NE(lpMARKINGPOOL->AddMarking(1, 5, 20, SITE, 0), L_MARKING_POOL::NONE);
    const auto other = OtherBodyCell(0, 5, 20);
    EXPECT_EQ(lpMARKINGPOOL->CanMark(1, 0, static_cast<u8>(other.first), static_cast<u8>(other.second)), 1u);

    // A house: its owner may, nobody else.
    const u16 house = FillHouse(16, 6, 0, 2, 2);
    T(16, 6)->SetBuilding(1);
    T(16, 6)->House = house;
    T(16, 7)->SetBuilding(1);
    EXPECT_EQ(lpMARKINGPOOL->CanMark(2, 0, 16, 7), 1u);
    EXPECT_EQ(lpMARKINGPOOL->CanMark(1, 0, 16, 7), 0u);
}

TEST(AddMarking, RecordsCountsAndNibbles) {
    Meadow w;
    ASSERT_TRUE(w.Ok()) << w.Error();
    // Arguments of AddMarking run player, x, y, kind, house type, as the record checks below show.
    L_MARKING_POOL &pool = *lpMARKINGPOOL;
    // Kinds that are no marking are refused even where CanMark allows them.
    for (u8 kind : {0, 7, 15, 16, 255})
        EXPECT_EQ(pool.AddMarking(0, 8, 8, kind, 0), L_MARKING_POOL::NONE) << int(kind);
    // No refused kind takes a slot.
    EXPECT_EQ(pool.Pool.Used, 0u);

    // The house-type argument is stored even for a street. Here that is 5.
    const u16 street = pool.AddMarking(0, 8, 8, STREET, 5);
    ASSERT_NE(street, L_MARKING_POOL::NONE);
    const L_MARKING *m = pool.GetPtr(street);
    EXPECT_EQ(m->Player, 0);
    EXPECT_EQ(m->X, 8);
    EXPECT_EQ(m->Y, 8);
    EXPECT_EQ(m->Kind, STREET);
    EXPECT_EQ(m->Flags, 0);
    EXPECT_EQ(m->HouseType, 5);
    EXPECT_EQ(T(8, 8)->GetMarking(0), STREET);
    EXPECT_EQ(pool.AddMarking(0, 8, 8, FIELD, 0), L_MARKING_POOL::NONE) << "one marking of a player a tile";
    // Nibbles are per player, so player 1 can mark the tile that player 0 already holds.
    const u16 field = pool.AddMarking(1, 8, 8, FIELD, 9);
    ASSERT_NE(field, L_MARKING_POOL::NONE);
    EXPECT_EQ(T(8, 8)->GetMarking(1), FIELD);
    EXPECT_EQ(T(8, 8)->GetMarking(0), STREET);
    EXPECT_EQ(pool.Markings[0], 1u);
    EXPECT_EQ(pool.Markings[1], 1u);
    // HouseSites counts only SITE markings. Two markings were added and neither is a site.
    EXPECT_EQ(pool.HouseSites[0], 0u);

    // A field in a reused slot keeps the slot's house-type byte.
    u16 index = street;
    // This overload takes the index by reference and sets it to NONE after removing.
    pool.RemoveMarking(index);
    EXPECT_EQ(index, L_MARKING_POOL::NONE);
    // The freed slot is handed out again. A field does not write its house-type argument 11, so
    // the slot's old 5 stays.
    const u16 again = pool.AddMarking(0, 9, 9, FIELD, 11);
    ASSERT_EQ(again, street);
    EXPECT_EQ(pool.GetPtr(again)->HouseType, 5);
    ExpectIntact();

    // A full pool refuses.
    pool.Destruct();
    ASSERT_EQ(pool.Construct(2), 1u);
    for (u32 p = 0; p < 3; p++)
        for (u32 i = 0; i < lpMAP->width * lpMAP->height; i++)
            lpMAP->tiles[i].ClearMarking(static_cast<u8>(p));
    EXPECT_NE(pool.AddMarking(0, 8, 8, STREET, 0), L_MARKING_POOL::NONE);
    EXPECT_NE(pool.AddMarking(0, 9, 8, STREET, 0), L_MARKING_POOL::NONE);
    // The third add fails without writing the tile's nibble or raising the count.
    EXPECT_EQ(pool.AddMarking(0, 10, 8, STREET, 0), L_MARKING_POOL::NONE);
    EXPECT_EQ(T(10, 8)->GetMarking(0), 0);
    EXPECT_EQ(pool.Markings[0], 2u);
    ExpectIntact();
}

TEST(AddMarking, AHouseSiteMarksItsBodyAndGivesEveryNibbleBack) {
    Meadow w;
    ASSERT_TRUE(w.Ok()) << w.Error();
    L_MARKING_POOL &pool = *lpMARKINGPOOL;
    // Neighbours that must survive: another player's site overlapping it, own street and
    // field markings around it.
    ASSERT_NE(pool.AddMarking(1, 12, 16, SITE, 3), L_MARKING_POOL::NONE);
    ASSERT_NE(pool.AddMarking(0, 12, 18, STREET, 0), L_MARKING_POOL::NONE);
    ASSERT_NE(pool.AddMarking(0, 4, 16, FIELD, 0), L_MARKING_POOL::NONE);
    // A snapshot of every tile's marking word, compared after removal to prove the add and remove
    // leave no trace.
    const std::vector<u32> before = Nibbles();

    const u8 type = 0;
    const u16 site = pool.AddMarking(0, 12, 16, SITE, type);
    ASSERT_NE(site, L_MARKING_POOL::NONE);
    EXPECT_EQ(pool.HouseSites[0], 1u);
    EXPECT_EQ(pool.Markings[0], 3u);
    const L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[type];
    u32 marked = 0;
    // The description's footprint is a 10 x 10 grid. GetCellPosition turns a grid cell, relative
    // to the origin (12, 16), into map coordinates x and y.
    for (u32 row = 0; row < 10; row++)
        for (u32 col = 0; col < 10; col++) {
            s32 x, y;
            d.GetCellPosition(12, 16, col, row, x, y);
            const bool body = d.Footprint[row][col] & L_HOUSE_DESCRIPTION_STRUCT::CELL_BUILDING;
            // Body cells carry SITE for player 0. Outside the body only the street at (12, 18)
            // remains, which shows the site did not overwrite neighbours outside its body.
            EXPECT_EQ(T(x, y)->GetMarking(0), body ? SITE : (x == 12 && y == 18 ? STREET : 0));
            EXPECT_EQ(T(x, y)->GetMarking(1), body ? SITE : 0) << "the other site stays";
            if (body) {
                // For the local player the origin tile holds the house type and every other body
                // cell holds 0xFF.
                EXPECT_EQ(T(x, y)->HouseSiteType, x == 12 && y == 16 ? type : 0xFF);
            }
            marked += body;
        }
    // Every CELL_BUILDING cell was marked, as many as the description's BuildingCells.
    EXPECT_EQ(marked, d.BuildingCells);
    ExpectIntact();

    // The removal command on the site's own tile takes every nibble back.
    pool.RemoveMarking(0, 12, 16);
    EXPECT_EQ(Nibbles(), before);
    EXPECT_EQ(pool.HouseSites[0], 0u);
    EXPECT_EQ(pool.Markings[0], 2u);
    ExpectIntact();

    // Another player's site writes no site-type bytes of the local player.
    const u8 typeByte = T(5, 20)->HouseSiteType;
    ASSERT_NE(pool.AddMarking(2, 5, 20, SITE, type), L_MARKING_POOL::NONE);
    EXPECT_EQ(T(5, 20)->HouseSiteType, typeByte);
}

// Records each house index passed to the OpenDemolishPage hook. The members are static so that
// Open can be stored as a plain function pointer.
struct DemolishPage {
    static std::vector<u16> opened;
    static void Open(u16 house) { opened.push_back(house); }
};
std::vector<u16> DemolishPage::opened;

TEST(RemoveMarking, TheRemovalCommand) {
    Meadow w;
    ASSERT_TRUE(w.Ok()) << w.Error();
    L_MARKING_POOL &pool = *lpMARKINGPOOL;
    ASSERT_NE(pool.AddMarking(0, 8, 8, STREET, 0), L_MARKING_POOL::NONE);
    ASSERT_NE(pool.AddMarking(1, 8, 8, FIELD, 0), L_MARKING_POOL::NONE);
    ASSERT_NE(pool.AddMarking(0, 9, 8, FIELD, 0), L_MARKING_POOL::NONE);
    pool.RemoveMarking(0, 8, 8);
    EXPECT_EQ(T(8, 8)->GetMarking(0), 0);
    EXPECT_EQ(T(8, 8)->GetMarking(1), FIELD) << "another player's marking stays";
    EXPECT_EQ(pool.Markings[0], 1u);
    pool.RemoveMarking(0, 10, 8); // nothing there
    pool.RemoveMarking(9, 9, 8);  // no such player
    EXPECT_EQ(pool.Markings[0], 1u);
    ExpectIntact();

    // On a house: the local player's own house opens the demolish page, and nothing else
    // happens; a computer player's command on its house does nothing.
    L_WORLD_HOOKS hooks = {};
    hooks.OpenDemolishPage = DemolishPage::Open;
    L_WORLD_SetHooks(&hooks);
    DemolishPage::opened.clear();
    const u16 own = FillHouse(16, 6, 0, 0, 2), foreign = FillHouse(16, 12, 0, 1, 2);
    for (int y : {6, 7}) {
        T(16, y)->SetBuilding(1);
        T(16, y + 6)->SetBuilding(1);
    }
    T(16, 6)->House = own;
    T(16, 12)->House = foreign;
    // The hash is taken before the commands on houses. An equal hash afterwards shows none of them
    // changed the world.
    const std::string hash = L_WORLD_Hash();
    pool.RemoveMarking(0, 16, 7);
    pool.RemoveMarking(1, 16, 13); // player 1 is no local player
    pool.RemoveMarking(0, 16, 13); // not player 0's house
    // The hooks are reset before the checks, so no later test calls into this recorder.
    L_WORLD_SetHooks(nullptr);
    EXPECT_EQ(DemolishPage::opened, std::vector<u16>{own});
    EXPECT_EQ(L_WORLD_Hash(), hash);
}

TEST(RemoveMarking, TheConstructorOnItsWayIsSentBack) {
    Meadow w;
    ASSERT_TRUE(w.Ok()) << w.Error();
    L_MARKING_POOL &pool = *lpMARKINGPOOL;
    const u16 marking = pool.AddMarking(0, 8, 8, STREET, 0);
    ASSERT_NE(marking, L_MARKING_POOL::NONE);
    // Flags 1 marks the marking as taken by a constructor. SearchNextMarking skips such markings.
    pool.GetPtr(marking)->Flags = 1;
    // A constructor of another player with the same marking word, then the one walking to it.
    auto constructor = [&](u8 x, u8 player) {
        L_UNIT *u = lpUNITPOOL->GetPtr(FillUnit(x, 12, CONSTRUCTOR, player));
        u->Mode = 3;
        u->Command = L_UNIT_COMMAND_GOING;
        u->SetTypeU16(47, marking);
        const u16 list = lpWAYLISTPOOL->AddWaylist();
        u->SetCommandU16(36, list);
        return u;
    };
    L_UNIT *foreign = constructor(4, 1);
    L_UNIT *own = constructor(5, 0);
    pool.RemoveMarking(0, 8, 8);
    // The own walking constructor loses its marking index and its way list.
    EXPECT_EQ(own->TypeU16(47), 0xFFFF);
    EXPECT_EQ(own->CommandU16(36), L_WAYLIST_POOL::NONE);
    // Each call to the lambda took one way list. One list remains, the foreign constructor's.
    EXPECT_EQ(lpWAYLISTPOOL->Pool.Used, 1u) << "only the walking constructor's way list is freed";
    EXPECT_EQ(foreign->TypeU16(47), marking);
    EXPECT_EQ(pool.Pool.Used, 0u);
    ExpectIntact();

    // NONE passed by reference stays NONE, and no slot is touched.
    u16 none = L_MARKING_POOL::NONE;
    pool.RemoveMarking(none); // the assertion hook; nothing removed
    EXPECT_EQ(none, L_MARKING_POOL::NONE);
}

TEST(SearchNextMarking, TheNearestFreeMarkingLowerSlotFirst) {
    Meadow w;
    ASSERT_TRUE(w.Ok()) << w.Error();
    L_MARKING_POOL &pool = *lpMARKINGPOOL;
    // An empty pool yields NONE.
    EXPECT_EQ(pool.SearchNextMarking(0, 10, 10), L_MARKING_POOL::NONE);
    const u16 far = pool.AddMarking(0, 16, 10, STREET, 0);
    const u16 foreign = pool.AddMarking(1, 10, 11, STREET, 0);
    const u16 east = pool.AddMarking(0, 12, 10, FIELD, 0);
    const u16 taken = pool.AddMarking(0, 10, 11, FIELD, 0);
    // West and east both lie two tiles from (10, 10). East was added first, so its lower slot wins
    // the tie.
    const u16 west = pool.AddMarking(0, 8, 10, FIELD, 0); // as near as east, a later slot
    ASSERT_NE(west, L_MARKING_POOL::NONE);
    // The nearest marking, one tile away, is marked taken and must be skipped.
    pool.GetPtr(taken)->Flags = 1;
    EXPECT_EQ(pool.SearchNextMarking(0, 10, 10), east);
    // Only markings of the asking player count, so player 1 finds its street at (10, 11).
    EXPECT_EQ(pool.SearchNextMarking(1, 10, 10), foreign);
    // From (15, 10) the street at (16, 10) is one tile away, nearer than the fields.
    EXPECT_EQ(pool.SearchNextMarking(0, 15, 10), far);
    // Distance is trunc((|dx| + |dy|) x 0.7071): (1, 1) away counts 1 like (2, 0).
    u16 diagonal = pool.AddMarking(2, 11, 11, FIELD, 0);
    const u16 twoEast = pool.AddMarking(2, 12, 10, FIELD, 0);
    // Both candidates count 1: (1 + 1) x 0.7071 and (2 + 0) x 0.7071 each truncate to 1. The
    // diagonal was added first, so its lower slot wins.
    EXPECT_EQ(pool.SearchNextMarking(2, 10, 10), diagonal);
    pool.RemoveMarking(diagonal);
    EXPECT_EQ(pool.SearchNextMarking(2, 10, 10), twoEast);
}

// Save writes the pool to a file in the test's temporary directory and returns its bytes. Load
// writes the given bytes to a second file and returns the pool's Load result.
class MarkingFile : public ::testing::Test {
  protected:
    std::string dir = TestTmpDir();
    std::string path = dir + "/markings.sav";
    std::vector<u8> Save() {
        return SavedBytes(path, [](void *f) { return lpMARKINGPOOL->Save(f); });
    }
    u32 Load(const std::vector<u8> &bytes) {
        return LoadedFrom(dir + "/in.sav", bytes, [](void *f) { return lpMARKINGPOOL->Load(f); });
    }
};

TEST_F(MarkingFile, SavedAndLoadedByteForByteWithTheSavedCounts) {
    Meadow w;
    ASSERT_TRUE(w.Ok()) << w.Error();
    L_MARKING_POOL &pool = *lpMARKINGPOOL;
    pool.AddMarking(0, 8, 8, STREET, 0);
    pool.AddMarking(1, 12, 16, SITE, 11);
    u16 gone = pool.AddMarking(2, 6, 6, VINEYARD, 0);
    pool.AddMarking(2, 7, 6, 6, 0);
    // Removing the vineyard leaves a freed slot inside the saved image, so three records are in
    // use.
    pool.RemoveMarking(gone);
    const std::vector<u8> bytes = Save();
    // 64 bytes of counts, then 20 more bytes, then 800 records of 6 bytes. The counts are eight
    // u32 marking counts followed by eight u32 house-site counts, so player 1's appear at offsets
    // 4 and 36.
    ASSERT_EQ(bytes.size(), 64u + 20u + 800u * 6u);
    EXPECT_EQ(bytes[4], 1) << "player 1's marking count, little-endian";
    EXPECT_EQ(bytes[32 + 4], 1) << "player 1's house sites";
    const std::string hash = L_WORLD_Hash();

    pool.Destruct();
    pool.Construct();
    ASSERT_EQ(Load(bytes), 1u);
    // Saving again gives the same bytes, and the world hash is unchanged.
    EXPECT_EQ(Save(), bytes);
    EXPECT_EQ(L_WORLD_Hash(), hash);
    EXPECT_EQ(pool.Pool.Used, 3u);
    ExpectIntact();

    // The counts are taken as saved.
    std::vector<u8> odd = bytes;
    // Offset 12 is the low byte of player 3's marking count. Load keeps 5 even though no record
    // belongs to player 3.
    odd[12] = 5; // player 3: five markings
    ASSERT_EQ(Load(odd), 1u);
    EXPECT_EQ(pool.Markings[3], 5u);
}

TEST_F(MarkingFile, RefusesBadImagesAndKeepsThePool) {
    Meadow w;
    ASSERT_TRUE(w.Ok()) << w.Error();
    L_MARKING_POOL &pool = *lpMARKINGPOOL;
    pool.AddMarking(0, 8, 8, STREET, 0);
    const std::vector<u8> good = Save();
    // Record fields by offset: 0 player, 1 x, 3 kind, 5 house type.
    const u32 slot0 = 64 + 20; // the first record
    struct Case {
        const char *name;
        std::function<void(std::vector<u8> &)> spoil;
    } cases[] = {
        {"cut in the counts", [](std::vector<u8> &b) { b.resize(40); }},
        {"cut in the records", [](std::vector<u8> &b) { b.resize(b.size() - 1); }},
        {"a player above 7", [&](std::vector<u8> &b) { b[slot0] = 9; }},
        {"kind 0", [&](std::vector<u8> &b) { b[slot0 + 3] = 0; }},
        {"kind 7", [&](std::vector<u8> &b) { b[slot0 + 3] = 7; }},
        {"a site of house type 29",
         [&](std::vector<u8> &b) {
             b[slot0 + 3] = SITE;
             b[slot0 + 5] = 29;
         }},
        {"a tile off the map", [&](std::vector<u8> &b) { b[slot0 + 1] = 24; }},
        {"a used count past the records", [](std::vector<u8> &b) { b[64 + 4] = 2; }},
    };
    // A second marking is added after the good image is taken, so the pool differs from that
    // image. A refused load must leave this state and not the image's.
    pool.AddMarking(0, 9, 9, FIELD, 0);
    const std::vector<u8> current = Save();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<u8> bad = good;
        c.spoil(bad);
        EXPECT_EQ(Load(bad), 0u);
        EXPECT_EQ(Save(), current) << "the pool as it was";
    }
}

TEST(MarkingCheck, FindsMarkingsAndNibblesThatDisagree) {
    struct Case {
        const char *name;
        std::function<void()> spoil;
    } cases[] = {
        {"a marked tile lost its nibble", [] { T(8, 8)->ClearMarking(0); }},
        {"a nibble without a marking", [] { T(2, 2)->SetMarking(1, FIELD); }},
        {"a site's body cell lost its nibble",
         [] {
             const auto c = OtherBodyCell(0, 12, 16);
             T(c.first, c.second)->ClearMarking(0);
         }},
        {"a count that is not the records'", [] { lpMARKINGPOOL->Markings[0]++; }},
        {"a house-site count", [] { lpMARKINGPOOL->HouseSites[1] = 1; }},
        {"a kind the nibble cannot hold", [] { lpMARKINGPOOL->GetPtr(0)->Kind = 16; }},
        {"two markings of one player on a tile",
         [] {
             // A copy of slot 0 in a new slot. The count is raised as well, so the only fault left
             // is the duplicate on one tile.
             const u32 i = lpMARKINGPOOL->Pool.AddElement();
             *lpMARKINGPOOL->GetPtr(i) = *lpMARKINGPOOL->GetPtr(0);
             lpMARKINGPOOL->Markings[0]++;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Meadow w;
        ASSERT_TRUE(w.Ok()) << w.Error();
        // The first marking lands in slot 0, which the cases using GetPtr(0) rely on.
        ASSERT_EQ(lpMARKINGPOOL->AddMarking(0, 8, 8, STREET, 0), 0u);
        ASSERT_NE(lpMARKINGPOOL->AddMarking(0, 12, 16, SITE, 0), L_MARKING_POOL::NONE);
        ExpectIntact();
        c.spoil();
        std::string why;
        EXPECT_FALSE(L_WORLD_CheckIntegrity(&why));
        // The reason must name the marking pool, so the fault is found by this part of the check.
        EXPECT_NE(why.find("marking pool"), std::string::npos) << why;
    }
}

// Peers differ only in their local player: the house-site type bytes each writes for its own
// player stay out of the hash, the markings themselves are in it.
TEST(MarkingHash, PeersWithDifferentLocalPlayersHashAlike) {
    // Builds the same markings with the given local player. Each call must change the hash from
    // the empty world's.
    auto play = [](u8 local) {
        Meadow w;
        // Set after the world is built, so the site-type bytes written by AddMarking follow this
        // player.
        GLOBAL_GAME_DATA.LocalPlayer = local;
        const std::string empty = L_WORLD_Hash();
        lpMARKINGPOOL->AddMarking(0, 12, 16, SITE, 0);
        lpMARKINGPOOL->AddMarking(1, 5, 22, SITE, 3);
        lpMARKINGPOOL->AddMarking(1, 8, 8, STREET, 0);
        const std::string marked = L_WORLD_Hash();
        EXPECT_NE(marked, empty);
        return marked;
    };
    // Player 0's site writes type bytes only on the first peer, yet both hashes must match.
    EXPECT_EQ(play(0), play(1));
}

} // namespace
