/*
 * Keeps per-player counts of houses, construction sites and units, and the release flags derived
 * from them, in an array of L_STATISTIC_STRUCT records. Construct allocates and clears the
 * records. The Add and Remove methods go through Tally, which addresses each count by its u16 word
 * index so that the count of one type and the count of all move together. AddHouse then releases
 * house types whose prerequisite was built and unit types that need any finished house.
 * WriteToFile and Load store the records little-endian behind a one-byte player count, and
 * CheckIntegrity rechecks the sums and flags.
 */
#include "world/L_STATISTIC.h"

#include <cstddef>
#include <cstring>

#include "framework/QorvanApp.h"
#include "framework/QorvanFile.h"
#include "framework/QorvanMemory.h"
#include "world/EndianConvert.h"
#include "world/L_READER.h"

L_STATISTIC *lpSTATISTIC = nullptr;

// An entry of 255 is above every house type, so UpdateHouseFlags never matches it.
const u8 L_HOUSE_HOUSE_NECESSITY[29] = {9,   255, 255, 255, 255, 255, 27, 22, 0,   14, 255, 11,  255, 11, 27,
                                        255, 8,   255, 13,  0,   25,  0,  8,  255, 16, 16,  255, 13,  0};

// UpdateUnitFlags skips entries of 255 because they are not below HOUSE_TYPES. An entry of 0 names
// house type 0, so a row of zeros is released by a finished house of type 0.
const u8 L_UNIT_HOUSE_NECESSITY[35][3] = {
    {11, 255, 255},  {9, 255, 255},   {3, 4, 5},       {16, 12, 255},  {8, 28, 255},   {0, 19, 20},
    {7, 22, 255},    {24, 25, 255},   {255, 255, 255}, {11, 255, 255}, {14, 255, 255}, {2, 10, 255},
    {1, 15, 255},    {21, 17, 255},   {19, 255, 255},  {19, 20, 255},  {2, 10, 255},   {19, 20, 255},
    {2, 10, 255},    {19, 20, 255},   {2, 10, 255},    {19, 20, 12},   {2, 10, 12},    {2, 10, 12},
    {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {0, 0, 0},      {0, 0, 0},      {0, 0, 0},
    {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},      {0, 0, 0}};

u32 L_STATISTIC::Construct(u8 players) {
    // Any earlier records are freed first, so a failed Construct leaves the object empty with
    // PlayerCount 0.
    Destruct();
    if (players == 0)
        return 0;
    Records =
        static_cast<L_STATISTIC_STRUCT *>(QorvanMemory::AllocMemory(players * sizeof(L_STATISTIC_STRUCT)));
    if (!Records)
        return 0;
    memset(Records, 0, players * sizeof(L_STATISTIC_STRUCT));
    PlayerCount = players;
    // ClearStatistic then sets every HouseReleased byte to 1.
    ClearStatistic();
    return 1;
}

void L_STATISTIC::Destruct() {
    if (Records)
        QorvanMemory::FreeMemory(Records);
    // Resetting both fields lets Destruct run again, from Construct or from the destructor,
    // without a second free.
    Records = nullptr;
    PlayerCount = 0;
}

namespace {

constexpr u32 HOUSE_TYPES = 29;
constexpr u32 UNIT_TYPES = 35;

// The counts by u16 word index, as goals name them: for houses, sites and units the first
// word of the types and the word of all.
struct Counts {
    u32 first, types, all;
};
// first and all are word indices into the record. Houses occupy words 0..28 with their total in
// word 58, sites 29..57 with 59, and units 60..94 with 95. The static_asserts below tie these
// indices to the struct layout.
constexpr Counts COUNTS[3] = {{0, HOUSE_TYPES, 58}, {29, HOUSE_TYPES, 59}, {60, UNIT_TYPES, 95}};
enum : u32 { HOUSES, SITES, UNITS };
static_assert(offsetof(L_STATISTIC_STRUCT, Constructions) == 2 * COUNTS[SITES].first,
              "word index of the sites");
static_assert(offsetof(L_STATISTIC_STRUCT, HousesAll) == 2 * COUNTS[HOUSES].all,
              "word index of houses in all");
static_assert(offsetof(L_STATISTIC_STRUCT, ConstructionsAll) == 2 * COUNTS[SITES].all,
              "word index of sites in all");
static_assert(offsetof(L_STATISTIC_STRUCT, Units) == 2 * COUNTS[UNITS].first, "word index of the units");
static_assert(offsetof(L_STATISTIC_STRUCT, UnitsAll) == 2 * COUNTS[UNITS].all, "word index of units in all");

// Reads word w at byte offset 2*w with memcpy, so no u16 pointer into the packed struct is formed.
// For example, w 60 reads bytes 120..121, the first unit count.
u16 Word(const L_STATISTIC_STRUCT &r, u32 w) {
    u16 v;
    memcpy(&v, reinterpret_cast<const u8 *>(&r) + 2 * w, 2);
    return v;
}

void SetWord(L_STATISTIC_STRUCT &r, u32 w, u16 v) { memcpy(reinterpret_cast<u8 *>(&r) + 2 * w, &v, 2); }

} // namespace

// Abort is the assertion hook. If it returns, false makes the caller change nothing.
bool L_STATISTIC::Valid(u8 player, u32 type, u32 types) const {
    if (player < PlayerCount && Records && type < types)
        return true;
    QorvanApp::Abort();
    return false;
}

// One more of a type and of all; one less of both together, or, when either is 0 already,
// of neither (and the assertion hook is called): the count of all stays the sum of its types.
bool L_STATISTIC::Tally(u8 player, u8 type, u32 kind, s32 change) {
    const Counts &c = COUNTS[kind];
    if (!Valid(player, type, c.types))
        return false;
    L_STATISTIC_STRUCT &r = Records[player];
    // Both words are read before either is written, so the check below sees the old values.
    const u16 one = Word(r, c.first + type), all = Word(r, c.all);
    // A decrement that would take either count below 0 is refused. An increment is not capped, and
    // the u16 cast wraps 65535 to 0. For example, with change -1, one 3 and all 7, the counts
    // become 2 and 6.
    if (change < 0 && (one == 0 || all == 0)) {
        QorvanApp::Abort();
        return false;
    }
    SetWord(r, c.first + type, static_cast<u16>(one + change));
    SetWord(r, c.all, static_cast<u16>(all + change));
    return true;
}

void L_STATISTIC::ClearStatistic() {
    // The Records test ends the loop at once when no records exist, whatever PlayerCount holds.
    for (u32 p = 0; p < PlayerCount && Records; p++) {
        L_STATISTIC_STRUCT &r = Records[p];
        memset(&r, 0, sizeof(r));
        memset(r.HouseReleased, 1, sizeof(r.HouseReleased));
    }
}

// House flags are updated before unit flags. UpdateUnitFlags reads the Houses counts, which Tally
// has just raised.
void L_STATISTIC::AddHouse(u8 player, u8 type) {
    if (!Tally(player, type, HOUSES, 1))
        return;
    UpdateHouseFlags(player, type);
    UpdateUnitFlags(player);
}

// Removal touches only the counts; release flags that were set stay set.
void L_STATISTIC::RemoveHouse(u8 player, u8 type) { Tally(player, type, HOUSES, -1); }

void L_STATISTIC::AddConstruction(u8 player, u8 type) { Tally(player, type, SITES, 1); }

void L_STATISTIC::RemoveConstruction(u8 player, u8 type) { Tally(player, type, SITES, -1); }

void L_STATISTIC::AddUnit(u8 player, u8 type) { Tally(player, type, UNITS, 1); }

void L_STATISTIC::RemoveUnit(u8 player, u8 type) { Tally(player, type, UNITS, -1); }

void L_STATISTIC::UpdateHouseFlags(u8 player, u8 type) {
    if (!Valid(player, type, HOUSE_TYPES))
        return;
    L_STATISTIC_STRUCT &r = Records[player];
    // Every house type that is not blocked and whose prerequisite entry equals the finished type
    // gets released. Types already released stay so.
    for (u32 k = 0; k < HOUSE_TYPES; k++)
        if (!r.HouseBlocked[k] && L_HOUSE_HOUSE_NECESSITY[k] == type)
            r.HouseReleased[k] = 1;
}

// Valid with type 0 and types 1 checks only the player.
void L_STATISTIC::UpdateUnitFlags(u8 player) {
    if (!Valid(player, 0, 1))
        return;
    L_STATISTIC_STRUCT &r = Records[player];
    // A unit type not yet released becomes released once any of its listed house types has at
    // least one finished house.
    for (u32 u = 0; u < UNIT_TYPES; u++) {
        if (r.UnitReleased[u])
            continue;
        for (u8 house : L_UNIT_HOUSE_NECESSITY[u])
            if (house < HOUSE_TYPES && r.Houses[house] > 0)
                r.UnitReleased[u] = 1;
    }
}

u32 L_STATISTIC::WriteToFile(void *file) {
    if (!file)
        return 0;
    if (QorvanFile::FileWrite(file, &PlayerCount, 1) != 1)
        return 0;
    // PlayerCount is a u8, so bytes is at most 255 * 285 and fits in an s32.
    const s32 bytes = static_cast<s32>(PlayerCount * sizeof(L_STATISTIC_STRUCT));
    if (bytes == 0)
        return 1;
    // The records are converted in place for the write, and the same conversion runs again
    // afterwards, also when the write failed.
    EndianConvert_Array(EndianConvert_L_STATISTIC_STRUCT, Records, PlayerCount);
    const bool ok = QorvanFile::FileWrite(file, Records, bytes) == bytes;
    EndianConvert_Array(EndianConvert_L_STATISTIC_STRUCT, Records, PlayerCount);
    return ok;
}

u32 L_STATISTIC::Load(void *file) {
    if (!file)
        return 0;
    // Read whole into a scratch block first: a refused block leaves the statistics as
    // they were.
    L_READER in(file);
    const u8 count = in.Byte();
    // The count must be 1..MAX_PLAYERS, which also bounds the scratch array below.
    if (in.Error() || count == 0 || count > MAX_PLAYERS)
        return 0;
    // This is a stack scratch array sized for the largest player count; only count records are
    // filled.
    L_STATISTIC_STRUCT loaded[MAX_PLAYERS];
    if (!in.Read(loaded, count * static_cast<u32>(sizeof(L_STATISTIC_STRUCT))))
        return 0;
    EndianConvert_Array(EndianConvert_L_STATISTIC_STRUCT, loaded, count);
    // Nothing is replaced until the records have been read and converted, so a short file leaves
    // the old statistics. Construct frees the old records before allocating, so if the allocation
    // fails the object ends up empty.
    if (!Construct(count))
        return 0;
    memcpy(Records, loaded, count * sizeof(L_STATISTIC_STRUCT));
    return 1;
}

bool L_STATISTIC::CheckIntegrity(std::string *why) const {
    auto fail = [why](const char *reason) {
        if (why)
            *why = std::string("statistics: ") + reason;
        return false;
    };
    // A count over MAX_PLAYERS, or a nonzero count without records, fails before any record is
    // read.
    if (PlayerCount > MAX_PLAYERS || (PlayerCount && !Records))
        return fail("player count or records");
    for (u32 p = 0; p < PlayerCount; p++) {
        const L_STATISTIC_STRUCT &r = Records[p];
        // The sums are u32, so adding 35 u16 counts cannot overflow before they are compared with
        // the u16 totals.
        u32 houses = 0, sites = 0, units = 0;
        for (u32 t = 0; t < HOUSE_TYPES; t++) {
            houses += r.Houses[t];
            sites += r.Constructions[t];
            if (r.HouseReleased[t] > 1 || r.HouseBlocked[t] > 1)
                return fail("a house flag that is neither 0 nor 1");
        }
        for (u32 t = 0; t < UNIT_TYPES; t++) {
            units += r.Units[t];
            if (r.UnitReleased[t] > 1)
                return fail("a unit flag that is neither 0 nor 1");
        }
        if (houses != r.HousesAll || sites != r.ConstructionsAll || units != r.UnitsAll)
            return fail("a count of all that is not the sum of its types");
    }
    return true;
}
