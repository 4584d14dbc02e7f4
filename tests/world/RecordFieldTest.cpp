// The typed fields inside the units' and houses' byte arrays land on exactly the record
// bytes their offsets name (little-endian on this machine), at odd offsets too, read back
// what was written, and touch nothing else.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "world/L_HOUSE.h"
#include "world/L_UNIT.h"

namespace {

const u8 VALUE[4] = {0x11, 0x22, 0x33, 0x44};

// Every byte of the record is 0xAA but the width bytes at the offset.
template <typename R> void ExpectOnly(const R &r, u32 at, u32 width) {
    const u8 *p = reinterpret_cast<const u8 *>(&r);
    for (u32 i = 0; i < sizeof(R); i++) {
        const bool inside = i >= at && i < at + width;
        EXPECT_EQ(p[i], inside ? VALUE[i - at] : 0xAA)
            << "record byte " << i << " after a write of " << width << " at " << at;
    }
}

struct Case {
    u32 at, width;
};

// Writes VALUE's first width bytes at each offset into a record of 0xAA bytes through the
// record's accessors (write returns what the accessor reads back) and checks the bytes.
template <typename R>
void CheckCases(std::initializer_list<Case> cases, u32 (*write)(R &, u32 at, u32 width)) {
    for (const Case &c : cases) {
        R r;
        memset(&r, 0xAA, sizeof(r));
        const u32 back = write(r, c.at, c.width);
        ExpectOnly(r, c.at, c.width);
        EXPECT_EQ(back, 0x44332211u & (c.width == 4 ? 0xFFFFFFFFu : (1u << (8 * c.width)) - 1)) << c.at;
    }
}

TEST(RecordField, UnitFieldsLandOnTheirRecordBytes) {
    CheckCases<L_UNIT>({{34, 2},
                        {36, 2},
                        {41, 2},
                        {43, 2},
                        {36, 4},
                        {40, 1},
                        {45, 1},
                        {46, 2},
                        {47, 2},
                        {49, 2},
                        {50, 4},
                        {45, 4}},
                       [](L_UNIT &u, u32 at, u32 width) -> u32 {
                           const bool type = at >= L_UNIT::TYPE_DATA;
                           if (width == 1) {
                               type ? u.SetTypeU8(at, 0x11) : u.SetCommandU8(at, 0x11);
                               return type ? u.TypeU8(at) : u.CommandU8(at);
                           }
                           if (width == 2) {
                               type ? u.SetTypeU16(at, 0x2211) : u.SetCommandU16(at, 0x2211);
                               return type ? u.TypeU16(at) : u.CommandU16(at);
                           }
                           type ? u.SetTypeU32(at, 0x44332211) : u.SetCommandU32(at, 0x44332211);
                           return type ? u.TypeU32(at) : u.CommandU32(at);
                       });
}

TEST(RecordField, HouseFieldsLandOnTheirRecordBytes) {
    CheckCases<L_HOUSE>(
        {{10, 2}, {14, 4}, {29, 2}, {33, 2}, {35, 2}, {40, 1}, {41, 2}, {43, 2}, {52, 2}, {59, 1}},
        [](L_HOUSE &h, u32 at, u32 width) -> u32 {
            const bool type = at >= L_HOUSE::TYPE_DATA;
            if (width == 1) {
                type ? h.SetTypeU8(at, 0x11) : h.SetModeU8(at, 0x11);
                return type ? h.TypeU8(at) : h.ModeU8(at);
            }
            if (width == 2) {
                type ? h.SetTypeU16(at, 0x2211) : h.SetModeU16(at, 0x2211);
                return type ? h.TypeU16(at) : h.ModeU16(at);
            }
            h.SetModeU32(at, 0x44332211);
            return h.ModeU32(at);
        });
}

} // namespace
