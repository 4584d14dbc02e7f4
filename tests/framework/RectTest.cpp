/*
 * Tests `QorRect`, whose point checks include every edge, and the zone table in `QorvanApp`. The
 * zone table is a global `QorZone` array of `MaxZones` entries that zones are added to,
 * hit-tested, searched by point or mouse position, and freed. The array must be allocated before
 * any zone call works, and its size cannot change while it exists.
 */
#include <gtest/gtest.h>

#include "framework/QorRect.h"
#include "framework/QorvanApp.h"
#include "framework/QorvanOS.h"

TEST(RectTest, EdgesAreInclusive) {
    QorRect r(10, 20, 30, 40);
    // Width is right minus left, 20, even though the inclusive edges cover 21 columns.
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 20);
    struct Case {
        s32 x, y;
        bool inside;
    } cases[] = {{10, 20, true}, {30, 40, true},  {30, 20, true},  {20, 30, true},
                 {9, 20, false}, {31, 40, false}, {30, 41, false}, {10, 19, false}};
    for (const Case &c : cases) {
        EXPECT_EQ(r.PointInRect(c.x, c.y), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(r.PointInRect(lPoint{c.x, c.y}), c.inside) << c.x << "," << c.y;
    }
}

TEST(RectTest, ConstructSetOffsetCompare) {
    QorRect a(lPoint{1, 2}, lPoint{3, 4});
    EXPECT_EQ(a, QorRect(1, 2, 3, 4));
    QorRect b;
    b.Set(a);
    EXPECT_EQ(a, b);
    b.OffsetRect(5, -2);
    EXPECT_EQ(b, QorRect(6, 0, 8, 2));
    EXPECT_NE(a, b);
    b.Set(1, 2, 3, 5);
    // The rectangles differ only in the bottom edge.
    EXPECT_NE(a, b); // one edge is enough
}

class ZoneTest : public ::testing::Test {
  protected:
    // The array is set to null before calling `SetMaxZones`, because that call is refused while an
    // array is live.
    void SetUp() override {
        savedMax = QorvanApp::MaxZones;
        QorvanApp::Zone = nullptr;
        QorvanApp::SetMaxZones(8);
        QorvanApp::Zone = new QorZone[8];
    }
    void TearDown() override {
        delete[] QorvanApp::Zone;
        QorvanApp::Zone = nullptr;
        QorvanApp::MaxZones = savedMax;
        // The mouse position is reset because `MouseZone` reads this global.
        QorvanOS::MouseX = QorvanOS::MouseY = 0;
    }
    s16 savedMax = 0;
};

TEST_F(ZoneTest, HitFindAndFree) {
    QorvanApp::AddZone(1, 10, 10, 20, 20); // 10..30 both ways
    QorvanApp::AddZone(4, 25, 25, 10, 10); // 25..35, overlapping zone 1
    EXPECT_TRUE(QorvanApp::ZoneHit(1, 30, 30));
    EXPECT_FALSE(QorvanApp::ZoneHit(1, 31, 30));
    EXPECT_FALSE(QorvanApp::ZoneHit(2, 10, 10)); // never added: inactive
    // Point 27,27 lies in both zones. The last argument picks the result: 0 gives zone 1 and 1
    // gives zone 4.
    EXPECT_EQ(QorvanApp::ZoneFind(27, 27, 0), 1);
    EXPECT_EQ(QorvanApp::ZoneFind(27, 27, 1), 4);
    EXPECT_EQ(QorvanApp::ZoneFind(100, 100, 0), -1);

    QorvanOS::MouseX = 33;
    QorvanOS::MouseY = 33;
    // Point 33,33 lies only in zone 4.
    EXPECT_EQ(QorvanApp::MouseZone(0), 4);

    QorvanApp::ZoneFree(4);
    EXPECT_EQ(QorvanApp::ZoneFind(27, 27, 1), 1);
    // Reinitialising deactivates every zone.
    QorvanApp::InitZones();
    EXPECT_EQ(QorvanApp::ZoneFind(27, 27, 0), -1);
}

TEST_F(ZoneTest, IdsOutsideTheArrayAreIgnored) {
    const s16 bad[] = {-1, 8, 200, INT16_MAX};
    for (s16 id : bad) {
        EXPECT_FALSE(QorvanApp::ValidZoneID(id));
        QorvanApp::AddZone(id, 0, 0, 5, 5); // must not write outside the array
        QorvanApp::ZoneFree(id);
        EXPECT_FALSE(QorvanApp::ZoneHit(id, 1, 1));
    }
    EXPECT_EQ(QorvanApp::ZoneFind(1, 1, 0), -1);
    EXPECT_TRUE(QorvanApp::ValidZoneID(7));

    // The count cannot change under a live array.
    QorvanApp::SetMaxZones(100);
    EXPECT_EQ(QorvanApp::MaxZones, 8);
}

// Runs without the fixture, so no zone array exists.
TEST(ZoneNoArrayTest, NothingIsValidWithoutTheArray) {
    ASSERT_EQ(QorvanApp::Zone, nullptr);
    EXPECT_FALSE(QorvanApp::ValidZoneID(0));
    QorvanApp::AddZone(0, 0, 0, 5, 5);
    QorvanApp::InitZones();
    EXPECT_EQ(QorvanApp::ZoneFind(1, 1, 0), -1);
}
