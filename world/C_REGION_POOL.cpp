/*
 * Keeps the computer player's resource regions, rectangles of the map each tagged with a resource
 * kind, as C_REGION_STRUCT records in an L_POOL with in-use callbacks. Regions are clipped to the
 * map when added or loaded. WorkOnRegionChecking revisits one region per call, round-robin, and
 * shrinks it to the bounding box of its matching tiles, or removes it when none remain.
 * SearchNearestRegion ranks the regions of one kind by distance from a point, and FillArea writes
 * regions and their margins into the map's temporary calculation layer. Save and Load store
 * RecheckIndex followed by the pool.
 */
#include "world/C_REGION_POOL.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "framework/QorvanApp.h"
#include "framework/QorvanEndian.h"
#include "framework/QorvanFile.h"
#include "world/EndianConvert.h"
#include "world/L_MAP.h"
#include "world/L_READER.h"

// Map is kept for clipping, rechecks and FillArea, so it must outlive the pool's use.
u32 C_REGION_POOL::Construct(u16 capacity, L_MAP *map) {
    RecheckIndex = 0;
    Map = map;
    return Pool.Construct(capacity, sizeof(C_REGION_STRUCT), C_REGION_InUse, C_REGION_ClearUse);
}

void C_REGION_POOL::Destruct() {
    Pool.Destruct();
    RecheckIndex = 0;
}

C_REGION_STRUCT *C_REGION_POOL::GetPtr(u32 index) const {
    if (index >= Pool.Capacity || index == NONE) {
        QorvanApp::Abort(); // the assertion hook does nothing; the caller gets no record
        return nullptr;
    }
    return reinterpret_cast<C_REGION_STRUCT *>(Pool.GetElementPtr(index));
}

// Clamps each edge into 0..width-1 and 0..height-1, then keeps right at least left and bottom at
// least top. Example: on a 64-wide map, left -3 and right 70 become 0 and 63. With a null map
// every area collapses to the origin.
void C_REGION_POOL::ClipToMap(SYS_RECT &r, const L_MAP *map) {
    s32 maxRight = map ? static_cast<s32>(map->width) - 1 : 0;
    s32 maxBottom = map ? static_cast<s32>(map->height) - 1 : 0;
    if (r.left < 0)
        r.left = 0;
    if (r.top < 0)
        r.top = 0;
    if (r.left > maxRight)
        r.left = maxRight;
    if (r.top > maxBottom)
        r.top = maxBottom;
    if (r.right > maxRight)
        r.right = maxRight;
    if (r.bottom > maxBottom)
        r.bottom = maxBottom;
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
}

// Kinds above C_REGION_IRON and a full pool both give NONE.
u16 C_REGION_POOL::AddRegion(const SYS_RECT &rect, u8 kind) {
    if (kind > C_REGION_IRON)
        return NONE;
    u32 index = Pool.AddElement();
    if (index == L_POOL::NONE)
        return NONE;
    C_REGION_STRUCT *r = GetPtr(index);
    r->Area = rect;
    ClipToMap(r->Area, Map);
    r->Type = kind;
    return static_cast<u16>(index);
}

void C_REGION_POOL::RemoveRegion(u32 index) { Pool.RemoveElement(index); }

// The order of the tests decides a tile that matches several kinds: stone wins over coal, coal
// over iron, iron over gold.
u8 C_REGION_POOL::CheckForPositionType(const L_MAPPOS *tile) {
    if (C_REGION_CheckForStone(tile))
        return C_REGION_STONE;
    if (C_REGION_CheckForCoal(tile))
        return C_REGION_COAL;
    if (C_REGION_CheckForIron(tile))
        return C_REGION_IRON;
    if (C_REGION_CheckForGold(tile))
        return C_REGION_GOLD;
    return C_REGION_FREE;
}

// right and bottom are exclusive here. Returns 1 on the first region of the kind that holds the
// tile.
u32 C_REGION_POOL::CheckPoolForSameRegion(u8 x, u8 y, u8 kind) const {
    if (!Pool.Capacity)
        return 0;
    for (u32 i = 0; i <= Pool.HighestUsed; i++) {
        const C_REGION_STRUCT *r = GetPtr(i);
        if (r->Type != kind)
            continue;
        if (x >= r->Area.left && x < r->Area.right && y >= r->Area.top && y < r->Area.bottom)
            return 1;
    }
    return 0;
}

// The index advances before the check, wrapping past HighestUsed. Example: with HighestUsed 2 and
// RecheckIndex 2, region 0 is checked next.
void C_REGION_POOL::WorkOnRegionChecking() {
    if (!Pool.Capacity)
        return;
    u32 index = static_cast<u32>(RecheckIndex) + 1;
    if (index > Pool.HighestUsed)
        index = 0;
    RecheckIndex = static_cast<u16>(index);
    if (!RecheckRegion(index))
        RemoveRegion(index);
}

// Finds the top row with a matching tile, then the bottom row scanning upward, then the columns
// within those rows only. Example: area x 10..20, y 5..15 with ore only at (12,7) and (14,9)
// becomes x 12..15, y 7..10. Free records and a missing map return 1, so they are not removed.
u32 C_REGION_POOL::RecheckRegion(u32 index) {
    C_REGION_STRUCT *r = GetPtr(index);
    if (!r || r->Type == C_REGION_FREE)
        return 1;
    if (!Map || !Map->tiles)
        return 1;
    // Loaded and added regions are clipped to the map, so the tile loops stay on it.
    SYS_RECT a = r->Area;
    auto rowHas = [&](s32 y, s32 left, s32 right) {
        for (s32 x = left; x < right; x++)
            if (C_REGION_CheckForType(Map->GetMapPos(x, y), r->Type))
                return true;
        return false;
    };
    s32 top = -1, bottom = -1;
    for (s32 y = a.top; y < a.bottom; y++)
        if (rowHas(y, a.left, a.right)) {
            top = y;
            break;
        }
    if (top < 0)
        return 0;
    // Row top matches, so this loop always stops by then, and bottom ends at least top+1.
    for (s32 y = a.bottom - 1; y >= top; y--)
        if (rowHas(y, a.left, a.right)) {
            bottom = y + 1;
            break;
        }
    auto columnHas = [&](s32 x) {
        for (s32 y = top; y < bottom; y++)
            if (C_REGION_CheckForType(Map->GetMapPos(x, y), r->Type))
                return true;
        return false;
    };
    // The matching tile of row top lies between a.left and a.right, so both column loops always
    // find a column and these defaults are overwritten.
    s32 left = a.left, right = a.right;
    for (s32 x = a.left; x < a.right; x++)
        if (columnHas(x)) {
            left = x;
            break;
        }
    for (s32 x = a.right - 1; x >= left; x--)
        if (columnHas(x)) {
            right = x + 1;
            break;
        }
    r->Area.left = left;
    r->Area.top = top;
    r->Area.right = right;
    r->Area.bottom = bottom;
    return 1;
}

// Returns the n-th nearest region of the kind (0 is the nearest), or NONE when fewer exist or n is
// at least Capacity. The list holds the n+1 best so far, sorted by insertion; ties keep the lower
// pool index first.
u16 C_REGION_POOL::SearchNearestRegion(u8 x, u8 y, u8 kind, u32 n) const {
    if (!Pool.Capacity || n >= Pool.Capacity)
        return NONE;
    struct Entry {
        u16 index;
        u32 distance;
    };
    std::vector<Entry> list(n + 1, Entry{NONE, 0xFFFFFFFF});
    for (u32 i = 0; i <= Pool.HighestUsed; i++) {
        const C_REGION_STRUCT *r = GetPtr(i);
        if (r->Type != kind)
            continue;
        // The centre, taken as 8-bit values like every map position.
        u8 cx = static_cast<u8>(r->Area.left + std::abs(r->Area.right - r->Area.left) / 2);
        u8 cy = static_cast<u8>(r->Area.top + std::abs(r->Area.bottom - r->Area.top) / 2);
        s32 d = std::abs(static_cast<s32>(cx) - x) + std::abs(static_cast<s32>(cy) - y);
        // Manhattan distance times about 0.7071, truncated. Example: centre (20,10) and point
        // (10,4) give d 16, then 11. Truncation can merge neighbours: d 0 and d 1 both become 0.
        u32 distance = static_cast<u32>(std::trunc(static_cast<double>(d) * 0.707106781186595));
        // Before the first entry with a greater distance, after those with an equal one.
        u32 pos = 0;
        while (pos <= n && list[pos].index != NONE && list[pos].distance <= distance)
            pos++;
        if (pos > n)
            continue;
        // Shifts later entries down one place, dropping the last.
        for (u32 k = n; k > pos; k--)
            list[k] = list[k - 1];
        list[pos] = Entry{static_cast<u16>(i), distance};
    }
    return list[n].index;
}

// Overlap uses exclusive edges, so regions that only touch rect are skipped. Example: region x
// 10..14, y 5..8 grows to x 9..15, y 4..10, and columns 9..14 of rows 4..10 get its kind.
void C_REGION_POOL::FillArea(const SYS_RECT &rect) const {
    if (!Map || !Map->tiles || !Pool.Capacity)
        return;
    for (u32 i = 0; i <= Pool.HighestUsed; i++) {
        const C_REGION_STRUCT *r = GetPtr(i);
        if (r->Type == C_REGION_FREE)
            continue;
        const SYS_RECT &a = r->Area;
        bool overlaps =
            a.right > rect.left && rect.right > a.left && a.bottom > rect.top && rect.bottom > a.top;
        if (!overlaps)
            continue;
        SYS_RECT g = a;
        g.left -= 1;
        g.top -= 1;
        g.right += 1;
        g.bottom += 2;
        if (!Map->CheckArea(g))
            continue;
        // Rows top..bottom inclusive: the grown area reaches one row below the region's
        // last one; CheckArea keeps bottom at the map's last row at most.
        for (s32 y = g.top; y <= g.bottom; y++)
            for (s32 x = g.left; x < g.right; x++)
                Map->SetTempCalc(Map->GetMapPos(x, y), r->Type);
    }
}

// The records are converted to file byte order for the write and converted again afterwards to
// restore memory order, also when the write fails. A failed RecheckIndex write returns 0 before
// anything else is written.
u32 C_REGION_POOL::Save(void *file) {
    if (!file)
        return 0;
    if (QorvanEndian::FileWriteWordLSB(file, RecheckIndex) != 2)
        return 0;
    EndianConvert_Array(EndianConvert_C_REGION_STRUCT, Pool.Records, Pool.Capacity);
    u32 ok = Pool.WriteToFile(file);
    EndianConvert_Array(EndianConvert_C_REGION_STRUCT, Pool.Records, Pool.Capacity);
    return ok;
}

// Reading goes into a separate pool, so any failure leaves the current pool and RecheckIndex
// untouched. A record of unknown kind rejects the whole file. The others are clipped to the
// current Map, so Construct must come first. The recheck index needs no range check, because
// WorkOnRegionChecking wraps any index past HighestUsed to 0.
u32 C_REGION_POOL::Load(void *file) {
    L_READER in(file);
    u16 recheck = in.WordLSB();
    if (in.Error())
        return 0;
    L_POOL loaded;
    if (!loaded.ReadFromFile(file, sizeof(C_REGION_STRUCT), L_POOL::MAX_CAPACITY, C_REGION_InUse))
        return 0;
    EndianConvert_Array(EndianConvert_C_REGION_STRUCT, loaded.Records, loaded.Capacity);
    for (u32 i = 0; i < loaded.Capacity; i++) {
        C_REGION_STRUCT *r = reinterpret_cast<C_REGION_STRUCT *>(loaded.GetElementPtr(i));
        if (r->Type == C_REGION_FREE)
            continue;
        if (r->Type > C_REGION_IRON)
            return 0;
        ClipToMap(r->Area, Map);
    }
    loaded.InUse = C_REGION_InUse;
    loaded.ClearUse = C_REGION_ClearUse;
    Pool.Swap(loaded);
    RecheckIndex = recheck;
    return 1;
}

// Passes when the pool checks pass and every used record has a known kind and an area that
// clipping to the current map leaves unchanged, as AddRegion and Load ensure.
bool C_REGION_POOL::CheckIntegrity() const {
    if (!Pool.CheckIntegrity())
        return false;
    for (u32 i = 0; i < Pool.Capacity; i++) {
        const C_REGION_STRUCT *r = GetPtr(i);
        if (r->Type == C_REGION_FREE)
            continue;
        if (r->Type > C_REGION_IRON)
            return false;
        SYS_RECT c = r->Area;
        ClipToMap(c, Map);
        if (c.left != r->Area.left || c.top != r->Area.top || c.right != r->Area.right ||
            c.bottom != r->Area.bottom)
            return false;
    }
    return true;
}
