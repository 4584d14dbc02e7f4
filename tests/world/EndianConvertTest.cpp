// The byte-order maps, checked against the stored layouts field by field. On this
// little-endian machine every map leaves its record as it is; with the big-endian host
// simulated, a map must swap exactly the listed fields, and twice must give the record
// back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "world/C_REGION_STRUCT.h"
#include "world/EndianConvert.h"
#include "world/GLOBAL_GAME_DATA_STORED.h"
#include "world/G_MESSAGE.h"
#include "world/L_COMMAND_POOL_COMMANDO.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_HOUSE_GENERAL_DESCRIPTION_STRUCT.h"
#include "world/L_MAPPOS.h"
#include "world/L_MARKING.h"
#include "world/L_MISSILE.h"
#include "world/L_ORDER.h"
#include "world/L_STATISTIC_STRUCT.h"
#include "world/L_STOCK.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_GENERAL_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_GROUP.h"
#include "world/L_WAYLIST.h"
#include "world/SYS_SOUND_OBJECT.h"
#include "world/X_MAPELEMENT_STRUCT.h"
#include "world/ai/C_BUILDING.h"
#include "world/ai/C_CENTRAL_CHARACTER_STRUCT.h"
#include "world/ai/C_CENTRAL_STORED.h"
#include "world/ai/C_MILITARY_STORED.h"

namespace {

// The multi-byte fields a map converts, as (offset, width) pairs.
struct Fields {
    // Each entry is a byte offset and a width of 2 or 4; the order of entries does not matter,
    // because the test builds the expected record entry by entry and rejects entries that share a
    // byte.
    std::vector<std::pair<u32, u32>> list;
    // The comma operator appends the entry and still returns the builder, so calls chain as in
    // Fields().W(7).W(9).
    Fields &W(u32 o) { return list.push_back({o, 2}), *this; }
    Fields &L(u32 o) { return list.push_back({o, 4}), *this; }
    // A 2-byte field at every second offset from a up to b inclusive; Words(0, 14) adds 0, 2, ...,
    // 14, eight fields.
    Fields &Words(u32 a, u32 b) {
        for (u32 o = a; o <= b; o += 2)
            W(o);
        return *this;
    }
    // A 4-byte field at every fourth offset from a up to b; Longs(70, 90) adds 70, 74, ..., 90,
    // six fields.
    Fields &Longs(u32 a, u32 b) {
        for (u32 o = a; o <= b; o += 4)
            L(o);
        return *this;
    }
    // Thirty words at o..o+58, a word at o+60 and longs at o+62 and o+66 end exactly at o+70. That
    // is the size of the X_ANIMATION case and the stride of every animation array below.
    Fields &Anim(u32 o) { return Words(o, o + 58).W(o + 60).L(o + 62).L(o + 66); }
    // Bytes o..o+11 are left as they are; twelve words at o+12..o+34 end at o+36, the size of the
    // X_SOUND_SET case.
    Fields &Sound(u32 o) { return Words(o + 12, o + 34); }
    // Four longs covering 16 bytes, the SYS_RECT size.
    Fields &Rect(u32 o) { return Longs(o, o + 12); }
};

// One layout to check: the name labels failures, and size is the buffer length and the bound every
// field entry must fit in.
struct MapCase {
    std::string name;
    u32 size;
    std::function<void(void *)> map;
    // Runs on the pattern before any snapshot, so the map sees the variant these bytes select and
    // the expected fields match that variant.
    std::function<void(u8 *)> setup; // discriminator bytes, or null
    Fields fields;
};

// Lets maps of every record type sit in one vector; the byte buffer is handed over as the record
// itself, so the map converts it in place.
template <typename T> std::function<void(void *)> M(void (*f)(T *)) {
    return [f](void *p) { f(static_cast<T *>(p)); };
}

std::vector<MapCase> Cases() {
    std::vector<MapCase> c;
    // The pairs are copied into a vector the lambda owns, since the initializer_list's array ends
    // with this call while the setup runs later.
    auto set = [](std::initializer_list<std::pair<u32, u8>> bytes) {
        std::vector<std::pair<u32, u8>> v(bytes);
        return [v](u8 *r) {
            for (auto &b : v)
                r[b.first] = b.second;
        };
    };

    c.push_back({"X_ANIMATION", 70, M(EndianConvert_X_ANIMATION), nullptr, Fields().Anim(0)});
    c.push_back({"X_SOUND_SET", 36, M(EndianConvert_X_SOUND_SET), nullptr, Fields().Sound(0)});
    // Only three words and one long are converted; bytes 0..6, 13..16 and 21..22 must come back
    // untouched.
    c.push_back({"L_MAPPOS", 23, M(EndianConvert_L_MAPPOS), nullptr, Fields().W(7).W(9).W(11).L(17)});
    // The first 70 bytes are an animation; six longs at 70..90 and one at 95 end at 99, the record
    // size.
    c.push_back({"X_MAPELEMENT_STRUCT", 99, M(EndianConvert_X_MAPELEMENT_STRUCT), nullptr,
                 Fields().Anim(0).Longs(70, 90).L(95)});
    {
        Fields f;
        // A header of eight words at 0..14 and a long at 18, which ends at 22 where the animations
        // start.
        f.Words(0, 14).L(18);
        // 14 * 8 = 112 animations of 70 bytes from offset 22 end at 22 + 7840 = 7862, where the
        // sound set starts; 7862 + 36 = 7898, the size.
        for (u32 a = 0; a < 14 * 8; a++)
            f.Anim(22 + 70 * a);
        f.Sound(7862);
        c.push_back(
            {"L_UNIT_DESCRIPTION_STRUCT", 7898, M(EndianConvert_L_UNIT_DESCRIPTION_STRUCT), nullptr, f});
    }
    {
        Fields f;
        // 27 * 8 = 216 animations of 70 bytes fill the record exactly: 216 * 70 = 15120.
        for (u32 a = 0; a < 27 * 8; a++)
            f.Anim(70 * a);
        c.push_back({"L_UNIT_GENERAL_DESCRIPTION_STRUCT", 15120,
                     M(EndianConvert_L_UNIT_GENERAL_DESCRIPTION_STRUCT), nullptr, f});
    }
    {
        Fields f;
        // Forty-four words at 0..86; the 19 animations that follow run from 88 to 88 + 1330 =
        // 1418, where the next word begins.
        f.Words(0, 86);
        for (u32 a = 0; a < 19; a++)
            f.Anim(88 + 70 * a);
        // Twenty-four longs at 1530..1622 end at 1626; the bytes between 1424 and 1529 stay
        // unconverted.
        f.W(1418).W(1420).W(1422).Longs(1530, 1622);
        // The odd offsets 1647 and 1649 are unaligned words; the sound set at 1652 ends at 1688,
        // the size.
        f.W(1626).W(1628).W(1634).W(1636).W(1647).W(1649).Sound(1652);
        c.push_back(
            {"L_HOUSE_DESCRIPTION_STRUCT", 1688, M(EndianConvert_L_HOUSE_DESCRIPTION_STRUCT), nullptr, f});
    }
    {
        Fields f;
        // Thirty animations of 70 bytes fill the 2100-byte record.
        for (u32 a = 0; a < 30; a++)
            f.Anim(70 * a);
        c.push_back({"L_HOUSE_GENERAL_DESCRIPTION_STRUCT", 2100,
                     M(EndianConvert_L_HOUSE_GENERAL_DESCRIPTION_STRUCT), nullptr, f});
    }
    // Ninety-six words cover bytes 0..191; bytes 192..284 are single bytes that must never move.
    c.push_back({"L_STATISTIC_STRUCT", 285, M(EndianConvert_L_STATISTIC_STRUCT), nullptr,
                 Fields().Words(0, 118).Words(120, 188).W(190)});
    c.push_back({"L_COMMAND_POOL_COMMANDO", 18, M(EndianConvert_L_COMMAND_POOL_COMMANDO), nullptr,
                 Fields().L(2).L(6).L(10).L(14)});
    // The same layout twice, with every goal's first byte set to 0 or to 2; only goals of type 2
    // have a long at +12 to convert.
    for (u8 goalType : {u8(0), u8(2)}) {
        Fields f;
        f.Longs(0, 24).Words(102, 116).L(118).L(134).L(138).Longs(146, 174).W(850);
        for (u32 p = 0; p < 8; p++) {
            // Eight player blocks of 993 bytes start at 852; 852 + 8 * 993 = 8796, the record
            // size.
            u32 b = 852 + 993 * p;
            f.L(b).L(b + 4).L(b + 8).Longs(b + 18, b + 46);
            for (u32 g = 0; g < 10; g++) {
                // Ten 16-byte goals start at b + 833 and end at b + 993, the end of the player
                // block. The goal's type byte at o itself is left alone.
                u32 o = b + 833 + 16 * g;
                f.L(o + 1).L(o + 5).W(o + 10);
                if (goalType == 2)
                    f.L(o + 12);
            }
        }
        c.push_back({"GLOBAL_GAME_DATA_STRUCT goals of type " + std::to_string(goalType), 8796,
                     M(EndianConvert_GLOBAL_GAME_DATA_STRUCT),
                     [goalType](u8 *r) {
                         // Writes the type byte of all 80 goals, so every goal takes the variant
                         // named in the case.
                         for (u32 p = 0; p < 8; p++)
                             for (u32 g = 0; g < 10; g++)
                                 r[852 + 993 * p + 833 + 16 * g] = goalType;
                     },
                     f});
    }
    c.push_back({"SYS_RECT", 16, M(EndianConvert_SYS_RECT), nullptr, Fields().Rect(0)});
    // The longs and words interleave: the long at 20 sits between the words at 16, 18 and 24.
    c.push_back({"SYS_SOUND_OBJECT", 26, M(EndianConvert_SYS_SOUND_OBJECT), nullptr,
                 Fields().L(0).L(4).L(8).L(12).L(20).W(16).W(18).W(24)});
    c.push_back({"C_CENTRAL_CHARACTER_STRUCT", 37, M(EndianConvert_C_CENTRAL_CHARACTER_STRUCT), nullptr,
                 Fields().Words(0, 20).L(22).W(35)});
    c.push_back({"C_CENTRAL", 49, M(EndianConvert_C_CENTRAL), nullptr,
                 Fields().Words(1, 21).L(23).W(36).L(39).Words(43, 47)});
    c.push_back({"C_CONSTRUCTION", 38, M(EndianConvert_C_CONSTRUCTION), nullptr,
                 Fields().L(2).W(8).Rect(10).W(30).W(32).W(34).W(36)});
    // The rectangle at 14 ends at 30; twenty-nine words at 42..98, a long at 100 and a word at 104
    // end at 106.
    c.push_back({"C_BUILDING", 106, M(EndianConvert_C_BUILDING), nullptr,
                 Fields().L(6).W(12).Rect(14).W(34).W(36).W(38).W(40).Words(42, 98).L(100).W(104)});
    for (u8 state : {u8(1), u8(3)}) {
        Fields f;
        // Byte 4 is the state and stays as it is; only state 3 adds a word at 13, so state 1 must
        // leave bytes 13..14 untouched.
        f.W(0).W(5).L(7).W(11);
        if (state == 3)
            f.W(13);
        c.push_back({"C_MILITARY_TROUP_STRUCT state " + std::to_string(state), 17,
                     M(EndianConvert_C_MILITARY_TROUP_STRUCT), set({{4, state}}), f});
    }
    c.push_back({"C_MILITARY_IRRATION_STRUCT", 9, M(EndianConvert_C_MILITARY_IRRATION_STRUCT), nullptr,
                 Fields().W(0).W(2).W(6)});
    c.push_back({"C_MILITARY_DEFENSE_POSITION_STRUCT", 10,
                 M(EndianConvert_C_MILITARY_DEFENSE_POSITION_STRUCT), nullptr, Fields().W(4).L(6)});
    c.push_back({"C_MILITARY_ATTACK_STRUCT", 18, M(EndianConvert_C_MILITARY_ATTACK_STRUCT), nullptr,
                 Fields().L(1).L(11).W(16)});
    {
        Fields f;
        // Twenty-two words at 1..43 and a rectangle at 45 end at 61, before the two words that
        // precede the troop records.
        f.Words(1, 43).Rect(45).W(61).W(63);
        for (u32 t = 0; t < 30; t++) {
            // Thirty 17-byte troop records from 69 end at 579, where the first of the ten 9-byte
            // records begins.
            u32 o = 69 + 17 * t;
            f.W(o).W(o + 5).L(o + 7).W(o + 11);
            // Odd troops carry state 3 from the setup, so they alone get the word at +13, matching
            // the C_MILITARY_TROUP_STRUCT state 3 case.
            if (t % 2)
                f.W(o + 13);
        }
        for (u32 t = 0; t < 10; t++)
            f.W(579 + 9 * t).W(581 + 9 * t).W(585 + 9 * t);
        for (u32 t = 0; t < 20; t++)
            f.W(673 + 10 * t).L(675 + 10 * t);
        f.L(869);
        for (u32 t = 0; t < 10; t++)
            f.L(875 + 18 * t).L(885 + 18 * t).W(890 + 18 * t);
        // The last word ends at 1386, the record size.
        f.W(1384);
        c.push_back({"C_MILITARY", 1386, M(EndianConvert_C_MILITARY),
                     [](u8 *r) {
                         // Writes the state byte at +4 of each troop: 2 for even troops and 3 for
                         // odd ones, so both forms are checked inside one record.
                         for (u32 t = 0; t < 30; t++)
                             r[69 + 17 * t + 4] = (t % 2) ? 3 : 2;
                     },
                     f});
    }
    // Only three longs are converted, the last at the unaligned offset 9; bytes 13..55 stay.
    c.push_back({"SYS_NET_PACKAGE_HEADER", 56, M(EndianConvert_SYS_NET_PACKAGE_HEADER), nullptr,
                 Fields().L(0).L(4).L(9)});
    c.push_back({"C_REGION_STRUCT", 17, M(EndianConvert_C_REGION_STRUCT), nullptr, Fields().Rect(0)});

    // Units: the command data by command, the type data by type.
    struct UnitCase {
        // Setup writes type to byte 0, command to byte 54 and state to byte 38; the extra fields
        // at 34..53 are those this combination selects.
        u8 type, command, state;
        Fields extra;
    } units[] = {
        {0, 0, 0, Fields().W(34).W(46)},
        {9, 1, 0, Fields().W(36).W(47)},
        {1, 1, 2, Fields().W(36).W(43).L(45).W(49)},
        {4, 1, 3, Fields().W(36).W(41).L(45).W(49)},
        {10, 1, 5, Fields().W(36).W(41).L(45).W(49)},
        {14, 3, 0, Fields().W(34).L(36).W(45).W(47).L(50)},
        {23, 4, 0, Fields().W(34).W(36).W(45).W(47).L(50)},
        {17, 5, 0, Fields().W(34).L(36).W(45).W(47).L(50)},
        {18, 6, 0, Fields().W(34).W(36).W(45).W(47).L(50)},
        {13, 7, 0, Fields()},
        {2, 8, 0, Fields()},
        {5, 9, 0, Fields().W(34)},
        {6, 10, 0, Fields().W(34).W(36).W(38)},
        {7, 11, 0, Fields().W(34).W(36)},
        {24, 1, 1, Fields().W(36)},
        {0xFF, 2, 0, Fields()},
    };
    for (const UnitCase &u : units) {
        Fields f = u.extra;
        // The fields every unit case shares, whatever its type, command or state.
        f.W(1).L(4).W(12).W(14).W(17).W(20).W(22).W(24).W(26).W(28).L(30);
        c.push_back({"L_UNIT type " + std::to_string(u.type) + " command " + std::to_string(u.command) +
                         " state " + std::to_string(u.state),
                     58, M(EndianConvert_L_UNIT), set({{0, u.type}, {54, u.command}, {38, u.state}}), f});
    }
    // Type goes to byte 0 and mode to byte 7; the extras are what this pair selects beyond the
    // words at 4 and 8.
    struct HouseCase {
        u8 type, mode;
        Fields extra;
    } houses[] = {
        {0, 0, Fields()},
        {3, 1, Fields().W(10).W(12)},
        {3, 2, Fields().W(26).W(29).W(31).W(33).W(35)},
        {8, 5, Fields().W(26).W(29).W(31).W(33).W(35).W(43)},
        {11, 3, Fields().W(26).W(29).W(31).W(33).W(35).W(41)},
        {17, 1, Fields().W(10).W(12).W(41)},
        {21, 4, Fields().W(26).W(29).W(31).W(33).W(35).W(52)},
        {27, 2, Fields().W(26).W(29).W(31).W(33).W(35).Words(41, 51)},
        {0xFF, 0, Fields()},
    };
    for (const HouseCase &h : houses) {
        Fields f = h.extra;
        f.W(4).W(8);
        c.push_back({"L_HOUSE type " + std::to_string(h.type) + " mode " + std::to_string(h.mode), 60,
                     M(EndianConvert_L_HOUSE), set({{0, h.type}, {7, h.mode}}), f});
    }
    c.push_back({"L_WAYLIST", 244, M(EndianConvert_L_WAYLIST), nullptr, Fields().W(240).W(242)});
    // Byte 6 holds the kind; kind 2 leaves the word at 3 unconverted, while kinds 0 and 3 convert
    // it.
    for (u8 kind : {u8(0), u8(2), u8(3)}) {
        Fields f;
        f.W(1).W(8);
        if (kind != 2)
            f.W(3);
        c.push_back(
            {"L_ORDER kind " + std::to_string(kind), 10, M(EndianConvert_L_ORDER), set({{6, kind}}), f});
    }
    c.push_back({"L_STOCK", 111, M(EndianConvert_L_STOCK), nullptr, Fields().W(0).Words(3, 109)});
    // No multi-byte fields: even on the simulated big-endian host, all six bytes must stay.
    c.push_back({"L_MARKING", 6, M(EndianConvert_L_MARKING), nullptr, Fields()});
    // Byte 170 holds the command; command 13 turns offset 174 into a long, while commands 2, 3 and
    // 10 use words there.
    struct GroupCase {
        u8 command;
        Fields extra;
    } groups[] = {
        {0, Fields()},         {2, Fields().W(174)}, {3, Fields().W(174)}, {10, Fields().W(174).W(176)},
        {13, Fields().L(174)},
    };
    for (const GroupCase &g : groups) {
        Fields f = g.extra;
        f.W(2).W(6).W(8).Words(10, 168).Longs(178, 186).W(190);
        c.push_back({"L_UNIT_GROUP command " + std::to_string(g.command), 192, M(EndianConvert_L_UNIT_GROUP),
                     set({{170, g.command}}), f});
    }
    c.push_back({"L_MISSILE", 34, M(EndianConvert_L_MISSILE), nullptr, Fields().Longs(2, 22).W(30).W(32)});
    c.push_back({"G_MESSAGE", 11, M(EndianConvert_G_MESSAGE), nullptr, Fields().L(0)});
    return c;
}

// Byte i is i * 37 + 11 mod 256. Neighbours differ by 37, never by a multiple of 256, so the two
// halves of any field differ and a missed or extra swap always shows: byte 0 is 11 and byte 1 is
// 48.
std::vector<u8> Pattern(u32 size) {
    std::vector<u8> r(size);
    for (u32 i = 0; i < size; i++)
        r[i] = static_cast<u8>(i * 37 + 11);
    return r;
}

class EndianConvertTest : public ::testing::Test {
  protected:
    // Turns the simulation off even when an assertion ended the test early, so later tests see
    // this host's real byte order.
    void TearDown() override { EndianConvert_SimulateBigEndianHost(false); }
};

TEST_F(EndianConvertTest, EveryMapLeavesItsRecordUnchangedOnThisHost) {
    for (MapCase &c : Cases()) {
        std::vector<u8> r = Pattern(c.size);
        // The discriminator bytes go in before the snapshot, so an unchanged record is compared
        // with the variant setup chose.
        if (c.setup)
            c.setup(r.data());
        std::vector<u8> before = r;
        c.map(r.data());
        EXPECT_EQ(r, before) << c.name;
    }
}

TEST_F(EndianConvertTest, EveryMapSwapsExactlyItsFieldsAndTwiceGivesTheRecordBack) {
    // With a big-endian host simulated, every map must actually swap; this is switched off again
    // in TearDown.
    EndianConvert_SimulateBigEndianHost(true);
    for (MapCase &c : Cases()) {
        std::vector<u8> r = Pattern(c.size);
        if (c.setup)
            c.setup(r.data());
        // original feeds both the expected bytes and the round trip at the end.
        const std::vector<u8> original = r;
        std::vector<u8> expected = r;
        // Counts how many field entries claim each byte; two entries on one byte would make the
        // expected record depend on their order.
        std::vector<int> touched(c.size, 0);
        for (auto &f : c.fields.list) {
            // A field running past the size would index outside both buffers, so the whole test
            // stops here.
            ASSERT_LE(f.first + f.second, c.size) << c.name;
            for (u32 k = 0; k < f.second; k++) {
                // Reverses the field's bytes: a long at 4 takes original bytes 7, 6, 5 and 4, in
                // that order.
                expected[f.first + k] = original[f.first + f.second - 1 - k];
                touched[f.first + k]++;
            }
        }
        for (u32 i = 0; i < c.size; i++)
            ASSERT_LE(touched[i], 1) << c.name << ": expected fields overlap at " << i;
        c.map(r.data());
        // Bytes outside every field must equal the original, so a map that swaps too much fails
        // here as well as one that swaps too little.
        for (u32 i = 0; i < c.size; i++)
            ASSERT_EQ(r[i], expected[i]) << c.name << " byte " << i;
        // A second conversion must restore the record, so a swap is its own inverse and no map
        // touches bytes it cannot undo.
        c.map(r.data());
        EXPECT_EQ(r, original) << c.name;
    }
}

} // namespace
