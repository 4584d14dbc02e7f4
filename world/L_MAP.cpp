/*
 * Implements the tile map: building it fresh or from a file, keeping each tile's derived light and
 * YCenter in step with the heights, and tracking which tiles hold a scratch word or changed bits
 * so that clears can visit only those tiles. Height and texture edits all go through UpdateArea,
 * which rebuilds the derived values, runs L_WHATTOBUILD_Update and marks the area changed. A load
 * fills a local map and moves its storage in with TakeOver only once every check has passed. The
 * changed bytes are cleared by ClearChangedWords before a tick and spread by AddDisplayFlags after
 * it; SearchForNextBuilding clears the scratch words before it writes any.
 */
#include "world/L_MAP.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "framework/QorvanEndian.h"
#include "framework/QorvanFile.h"
#include "framework/QorvanMemory.h"
#include "world/C_REGION_POOL.h"
#include "world/EndianConvert.h"
#include "world/L_CURSOR.h"
#include "world/L_READER.h"
#include "world/L_WHATTOBUILD.h"
#include "world/X_MAPELEMENT_STRUCT.h"

L_MAP *lpMAP = nullptr;
bool L_MAP::FullSweeps = false;
L_MAP_OPEN_FUNCTION L_MAP_OpenMapFile = nullptr;

L_MAP::L_MAP(const char *name) {
    Clear();
    if (!name)
        return;
    void *file = nullptr;
    if (L_MAP_OpenMapFile) {
        file = L_MAP_OpenMapFile(name);
    } else {
        // The name comes from a mission script: it must stay inside the content folder.
        char path[256];
        if (QorvanFile::SafeJoin(path, sizeof path, "", name))
            file = QorvanFile::FileOpen(path, QORFILE_READ);
    }
    if (!file)
        return;
    // The result is not checked: a refused file leaves the map as the Clear above left it, empty.
    ReadfromFile(file);
    QorvanFile::FileClose(file);
}

// Resets the fields without freeing anything. Destruct frees first and then calls this, and
// TakeOver calls it on the source map so that the source's destructor does not free the storage
// that was moved out of it.
void L_MAP::Clear() {
    tiles = nullptr;
    regions = nullptr;
    width = 0;
    height = 0;
    rowStride = 0;
    for (TileList *l : {&tempCalcTiles, &changedTiles}) {
        l->index.clear();
        l->index.shrink_to_fit();
        l->count = 0;
        // all is true, so the first clear after this sweeps the whole map.
        l->all = true;
    }
    spread.clear();
    spread.shrink_to_fit();
}

// The texture direction of a fresh map's tile. It is mostly the look of the terrain, but
// mines stand only on direction 0, so every peer must get the same: a fixed scramble of
// the tile index, which draws from neither the world's generator nor the C library's
// (the interface and sound draw from that one as they please).
static u8 FreshTextureDirection(u32 index) { return static_cast<u8>((index * 2654435761u) >> 30); }

u32 L_MAP::ConstructTiles(u32 w, u32 h, u8 startHeight, bool drawTextures) {
    // Any earlier storage is freed first, so a refused size or a failed allocation leaves the map
    // empty.
    Destruct();
    if (w < MIN_SIZE || h < MIN_SIZE || w > MAX_SIZE || h > MAX_SIZE)
        return 0;
    tiles = static_cast<L_MAPPOS *>(QorvanMemory::AllocMemory(w * h * sizeof(L_MAPPOS)));
    if (!tiles)
        return 0;
    width = w;
    height = h;
    for (u32 i = 0; i < w * h; i++) {
        tiles[i].Init(startHeight);
        if (drawTextures)
            tiles[i].SetTextureDirection(FreshTextureDirection(i));
    }
    rowStride = w * sizeof(L_MAPPOS);
    // The words of a fresh map are 0, but a loaded map's are what its file held: the first
    // clears sweep the whole map.
    for (TileList *l : {&tempCalcTiles, &changedTiles}) {
        // One slot per tile. Note ignores notes while all is true, and a note beyond the last slot
        // sets all again.
        l->index.assign(w * h, 0);
        l->count = 0;
        l->all = true;
    }
    spread.assign(w * h, 0);
    regions = new C_REGION_POOL;
    // The pool is sized w + h, which is at most 512 for a 256 x 256 map. On failure everything
    // built so far is freed again.
    if (!regions->Construct(static_cast<u16>(w + h), this)) {
        Destruct();
        return 0;
    }
    return 1;
}

// Fresh maps get scrambled texture directions; ReadfromFile passes false because the file supplies
// every tile record.
u32 L_MAP::Construct(u32 w, u32 h, u8 startHeight) { return ConstructTiles(w, h, startHeight, true); }

void L_MAP::Destruct() {
    if (tiles)
        QorvanMemory::FreeMemory(tiles);
    if (regions) {
        regions->Destruct();
        delete regions;
    }
    Clear();
}

void L_MAP::TakeOver(L_MAP &other) {
    // The previous storage is freed before the pointers are copied. The source is then cleared, so
    // the two maps never both own the storage.
    Destruct();
    tiles = other.tiles;
    regions = other.regions;
    width = other.width;
    height = other.height;
    rowStride = other.rowStride;
    tempCalcTiles = std::move(other.tempCalcTiles);
    changedTiles = std::move(other.changedTiles);
    spread = std::move(other.spread);
    if (regions)
        regions->Map = this;
    other.Clear();
}

// right and bottom are exclusive bounds clipped to width - 1 and height - 1, so the last valid
// column is width - 2. For example, width 96 with left -2 and right 100 gives left 0 and right 95.
u32 L_MAP::CheckArea(SYS_RECT &r) const {
    s32 W = static_cast<s32>(width) - 1, H = static_cast<s32>(height) - 1;
    if (r.left < 0)
        r.left = 0;
    else if (r.left >= W)
        return 0;
    if (r.top < 0)
        r.top = 0;
    else if (r.top >= H)
        return 0;
    if (r.right >= W)
        r.right = W;
    else if (r.right <= 0)
        return 0;
    if (r.bottom >= H) {
        r.bottom = H;
        return 1;
    }
    if (r.bottom <= 0)
        return 0;
    return 1;
}

void L_MAP::RebuildLight(s32 x, s32 y) {
    if (!tiles || x <= 0 || y <= 0 || x >= static_cast<s32>(width) - 1 || y >= static_cast<s32>(height) - 1)
        return;
    // Height against the west and south neighbours, clamped to ±20 and scaled into 0..32. For
    // example, height 10 with west 6 and south 4 gives (20 - 10) / 2 = 5, then 5 * 100 / 125 = 4,
    // so Light is 20.
    s32 d = (2 * H(x, y) - H(x - 1, y) - H(x, y + 1)) / 2;
    if (d > 20)
        d = 20;
    if (d < -20)
        d = -20;
    GetMapPos(x, y)->Light = static_cast<u8>(d * 100 / 125 + 16);
}

void L_MAP::RebuildAllLights() {
    if (!tiles)
        return;
    for (s32 y = 1; y < static_cast<s32>(height) - 1; y++)
        for (s32 x = 1; x < static_cast<s32>(width) - 1; x++)
            RebuildLight(x, y);
    // Border tiles have no west or south neighbour to compare with, so their light is fixed at 0.
    for (u32 y = 0; y < height; y++) {
        GetMapPos(0, y)->Light = 0;
        GetMapPos(width - 1, y)->Light = 0;
    }
    for (u32 x = 0; x < width; x++) {
        GetMapPos(x, 0)->Light = 0;
        GetMapPos(x, height - 1)->Light = 0;
    }
}

void L_MAP::RebuildYCenter(s32 x, s32 y) {
    // The east and south neighbours must exist; every valid position has them.
    if (!tiles || x < 0 || y < 0 || x + 1 >= static_cast<s32>(width) || y + 1 >= static_cast<s32>(height))
        return;
    s32 h = H(x, y), hE = H(x + 1, y), hS = H(x, y + 1), hSE = H(x + 1, y + 1);
    // On flat ground, with all four heights at 10, a and b are 20, s becomes 20 and YCenter is 20.
    s32 a = (h - hS + 40) / 2;
    s32 b = (hE - hSE + 40) / 2;
    s32 s = static_cast<s8>(static_cast<u8>((std::abs(a) + std::abs(b)) & 0xFF)); // kept as a signed byte
    s /= 2;
    GetMapPos(x, y)->YCenter = static_cast<u8>((s + (h - hE) / 2) & 0xFF);
}

u16 L_MAP::GetMaxSlope(s32 x, s32 y) const {
    if (!tiles || x < 0 || y < 0 || x >= static_cast<s32>(width) || y >= static_cast<s32>(height))
        return 0;
    // Compares with the east, south and south-east neighbours that exist. The bottom-right corner
    // tile has none of them and returns 0.
    s32 h = H(x, y), m = 0;
    bool e = x + 1 < static_cast<s32>(width), s = y + 1 < static_cast<s32>(height);
    if (e)
        m = std::abs(h - H(x + 1, y));
    if (s && std::abs(h - H(x, y + 1)) > m)
        m = std::abs(h - H(x, y + 1));
    if (e && s && std::abs(h - H(x + 1, y + 1)) > m)
        m = std::abs(h - H(x + 1, y + 1));
    return static_cast<u16>(m);
}

void L_MAP::SetChangedArea(const SYS_RECT &r, u8 player) {
    if (!tiles)
        return;
    s32 cols = std::abs(r.right - r.left), rows = std::abs(r.bottom - r.top);
    // 0xFF marks the tile for every player; any other value sets one bit, for example player 3
    // gives 0x08.
    u8 bits = player == 0xFF ? 0xFF : static_cast<u8>(1u << (player & 7));
    // Tiles off the map are skipped: the rectangle is the caller's.
    for (s32 y = r.top; y < r.top + rows; y++) {
        if (y < 0 || y >= static_cast<s32>(height))
            continue;
        for (s32 x = r.left; x < r.left + cols; x++) {
            if (x < 0 || x >= static_cast<s32>(width))
                continue;
            AddChanged(GetMapPos(x, y), bits);
        }
    }
}

// The rectangle is taken by value, so the clipping done by CheckArea never reaches the caller's
// rectangle.
void L_MAP::UpdateArea(SYS_RECT r, u8 player) {
    // Nothing of a rectangle that CheckArea refuses lies on the map.
    if (!tiles || !CheckArea(r))
        return;
    for (s32 y = r.top; y < r.bottom; y++)
        for (s32 x = r.left; x < r.right; x++) {
            RebuildLight(x, y);
            RebuildYCenter(x, y);
        }
    L_WHATTOBUILD_Update(*this, r);
    if (CheckArea(r))
        SetChangedArea(r, player);
}

void L_MAP::UpdateAll() {
    if (!tiles)
        return;
    SYS_RECT r;
    // Row 0 and column 0 are left out because RebuildLight needs a west neighbour.
    r.left = 1;
    r.top = 1;
    r.right = static_cast<s32>(width) - 1;
    r.bottom = static_cast<s32>(height) - 1;
    UpdateArea(r, 0xFF);
}

void L_MAP::AdjustHeight(SYS_RECT r) {
    if (!tiles || !CheckArea(r))
        return;
    // Summed in 32 bits: the game's areas are small, and a large one must not wrap.
    u32 sum = 0, count = 0;
    for (s32 y = r.top; y < r.bottom; y++)
        for (s32 x = r.left; x < r.right; x++) {
            sum += H(x, y);
            count++;
        }
    // An area whose heights are all 0 is left untouched.
    if (sum == 0 || count == 0)
        return;
    u32 mean = sum / count;
    for (s32 y = r.top; y < r.bottom; y++)
        for (s32 x = r.left; x < r.right; x++) {
            L_MAPPOS *t = GetMapPos(x, y);
            // Each tile moves halfway to the mean, rounding down. For example, heights 10 and 20
            // have a mean of 15 and become 12 and 17.
            t->Height = static_cast<u8>((t->Height + mean) / 2);
        }
    // Neighbouring light and YCenter values read the changed heights, so the refresh reaches 3
    // tiles beyond the edited area.
    r.left -= 3;
    r.top -= 3;
    r.right += 3;
    r.bottom += 3;
    if (CheckArea(r))
        UpdateArea(r, 0xFF);
}

// A 3 x 3 rectangle centred on the tile, with exclusive right and bottom bounds. The neighbours'
// light and YCenter read this tile's height.
static SYS_RECT Around(s32 x, s32 y) {
    SYS_RECT r;
    r.left = x - 1;
    r.top = y - 1;
    r.right = x + 2;
    r.bottom = y + 2;
    return r;
}

void L_MAP::SetTexture(s32 x, s32 y, u8 set, u8 pattern) {
    if (!tiles || x < 0 || y < 0 || x >= static_cast<s32>(width) || y >= static_cast<s32>(height))
        return;
    L_MAPPOS *t = GetMapPos(x, y);
    t->SetPatternSet(set);
    t->SetPattern(pattern);
    UpdateArea(Around(x, y), 0xFF);
}

void L_MAP::SetNewHeight(s32 x, s32 y, u8 h) {
    if (!tiles || x < 0 || y < 0 || x >= static_cast<s32>(width) || y >= static_cast<s32>(height))
        return;
    GetMapPos(x, y)->Height = h;
    UpdateArea(Around(x, y), 0xFF);
}

void L_MAP::IncreaseHeight(s32 x, s32 y) {
    // Heights rise no higher than 100 this way.
    if (CheckValidLongPosition(x, y) && H(x, y) < 100)
        SetNewHeight(x, y, static_cast<u8>(H(x, y) + 1));
}

void L_MAP::DecreaseHeight(s32 x, s32 y) {
    if (CheckValidLongPosition(x, y) && H(x, y) > 0)
        SetNewHeight(x, y, static_cast<u8>(H(x, y) - 1));
}

void L_MAP::ClearTempCalcWords() {
    if (!tiles)
        return;
    // The whole map is swept when FullSweeps is set or the list has lost track; otherwise only the
    // listed tiles are visited, and duplicates in the list do no harm.
    if (FullSweeps || tempCalcTiles.all) {
        for (u32 i = 0; i < width * height; i++)
            tiles[i].TempCalc = 0;
    } else {
        for (u32 k = 0; k < tempCalcTiles.count; k++)
            tiles[tempCalcTiles.index[k]].TempCalc = 0;
    }
    // While FullSweeps is set, all stays true, so Note records nothing.
    tempCalcTiles.Cleared();
}

void L_MAP::ClearChangedWords() {
    if (!tiles)
        return;
    if (FullSweeps || changedTiles.all) {
        for (u32 i = 0; i < width * height; i++)
            tiles[i].Changed = 0;
    } else {
        for (u32 k = 0; k < changedTiles.count; k++)
            tiles[changedTiles.index[k]].Changed = 0;
    }
    changedTiles.Cleared();
}

void L_MAP::AddDisplayFlags() {
    if (!tiles)
        return;
    // first..end covers the indices from w + 1 to w * height - 2. For a 4 x 4 map, n is 12 and the
    // indices run from 5 to 14, so i - w - 1 never falls below 0.
    s32 n = static_cast<s32>(width * (height - 1));
    if (n <= 2)
        return;
    s32 w = static_cast<s32>(width);
    // The tiles from (1, 1) to the last but one spread their bits; each gives what it held
    // before any spreading, as a sweep in index order gives, whose spreading reaches only
    // tiles it has passed.
    const s32 first = w + 1, end = w + 1 + (n - 2);
    if (FullSweeps || changedTiles.all) {
        for (s32 i = first; i < end; i++) {
            u8 c = tiles[i].Changed;
            if (!c)
                continue;
            tiles[i - 1].Changed |= c;
            tiles[i - w - 1].Changed |= c;
            tiles[i - w].Changed |= c;
        }
        return;
    }
    // A snapshot of the listed tiles' bytes is taken before any spreading. The neighbours that
    // AddChanged appends during the second loop lie beyond count and do not spread in this call,
    // which matches what the sweep gives.
    const u32 count = changedTiles.count;
    for (u32 k = 0; k < count; k++) {
        const s32 i = changedTiles.index[k];
        spread[k] = i >= first && i < end ? tiles[i].Changed : 0;
    }
    for (u32 k = 0; k < count; k++) {
        const u8 c = spread[k];
        if (!c)
            continue;
        const s32 i = changedTiles.index[k];
        AddChanged(&tiles[i - 1], c);
        AddChanged(&tiles[i - w - 1], c);
        AddChanged(&tiles[i - w], c);
    }
}

// A breadth-first search through the four straight cursor directions that expands only across
// building tiles. The first building tile with a house set ends the search; 0xFFFF means none was
// reached.
u16 L_MAP::SearchForNextBuilding(u8 x, u8 y) {
    if (!tiles || !CheckValidPosition(x, y))
        return 0xFFFF;
    // TempCalc serves as the visited mark: non-building tiles are marked but not expanded.
    ClearTempCalcWords();
    // The waves are as wide as they need to be: a cap would lose houses behind a wide
    // front of building tiles.
    std::vector<u16> wave, next;
    // Positions are packed as x | y << 8, which fits because coordinates are below 256.
    wave.push_back(static_cast<u16>(x | (y << 8)));
    L_CURSOR cursor;
    cursor.Construct(width, height, x, y);
    static const u8 dirs[4] = {0, 2, 4, 6};
    while (!wave.empty()) {
        next.clear();
        for (u16 p : wave) {
            for (u8 d : dirs) {
                cursor.SetPosition(static_cast<u8>(p & 0xFF), static_cast<u8>(p >> 8));
                if (!cursor.Move(d))
                    continue;
                L_MAPPOS *t = GetMapPos(cursor.x, cursor.y);
                if (t->TempCalc)
                    continue;
                if (t->IsBuilding() && t->House != 0xFFFF)
                    return t->House;
                if (t->IsBuilding())
                    next.push_back(static_cast<u16>(cursor.x | (cursor.y << 8)));
                SetTempCalc(t, 1);
            }
        }
        wave.swap(next);
    }
    return 0xFFFF;
}

u8 L_MAP::GetDirectionToHouse(u8 x, u8 y, u8 hx, u8 hy) const {
    if (!tiles)
        return 0;
    auto building = [&](s32 tx, s32 ty) {
        return tx >= 0 && ty >= 0 && tx < static_cast<s32>(width) && ty < static_cast<s32>(height) &&
               GetMapPos(tx, ty)->IsBuilding();
    };
    // The checks run in a fixed order: the house's east neighbour (2) when (x, y) lies east of it,
    // then west (6), then north (0), then south (4), with 0 when none of them is a building.
    if (x > hx && building(hx + 1, hy))
        return 2;
    if (x < hx && building(hx - 1, hy))
        return 6;
    if (y < hy && building(hx, hy - 1))
        return 0;
    return building(hx, hy + 1) ? 4 : 0;
}

void L_MAP::ClearUpAll(u8 player) {
    for (u32 i = 0; tiles && i < width * height; i++)
        tiles[i].SetReconnaissance(player);
    // After the reconnaissance change, every tile is rebuilt and marked changed for all players.
    UpdateAll();
}

u32 L_MAP::WriteToFile(void *file) {
    if (!file || !tiles || !regions)
        return 0;
    if (QorvanEndian::FileWriteLongLSB(file, width) != 4 || QorvanEndian::FileWriteLongLSB(file, height) != 4)
        return 0;
    u32 n = width * height;
    // The records are converted in place to the file's byte order and converted back after the
    // write, even when the write fails, so the map in memory ends as it began.
    EndianConvert_Array(EndianConvert_L_MAPPOS, tiles, n);
    s32 bytes = static_cast<s32>(n * sizeof(L_MAPPOS));
    bool ok = QorvanFile::FileWrite(file, tiles, bytes) == bytes;
    EndianConvert_Array(EndianConvert_L_MAPPOS, tiles, n);
    if (!ok)
        return 0;
    return regions->Save(file);
}

u32 L_MAP::ReadfromFile(void *file) {
    L_READER in(file);
    u32 w = in.LongLSB();
    u32 h = in.LongLSB();
    if (in.Error() || w < MIN_SIZE || h < MIN_SIZE || w > MAX_SIZE || h > MAX_SIZE)
        return 0;
    // The remaining bytes are checked before allocating, so a truncated file is refused without
    // building a map.
    u32 bytes = w * h * sizeof(L_MAPPOS);
    if (in.Remaining() < bytes)
        return 0;
    // Everything is built in a local map. On any refusal its destructor frees it and this map
    // stays as it was.
    L_MAP loaded;
    // Its lists start with all set, so the first clears sweep away whatever words the file held.
    if (!loaded.ConstructTiles(w, h, 0, false))
        return 0;
    if (!in.Read(loaded.tiles, bytes))
        return 0;
    for (u32 i = 0; i < w * h; i++) {
        EndianConvert_L_MAPPOS(&loaded.tiles[i]);
        u8 e = loaded.tiles[i].MapElement;
        if (e != X_MAPELEMENT_NONE && e >= X_MAPELEMENT_COUNT)
            return 0;
    }
    if (!loaded.regions->Load(file))
        return 0;
    TakeOver(loaded);
    return 1;
}

bool L_MAP::CheckIntegrity() const {
    // An empty map is consistent only with zero sizes and no region pool.
    if (!tiles)
        return width == 0 && height == 0 && !regions;
    if (width < MIN_SIZE || height < MIN_SIZE || width > MAX_SIZE || height > MAX_SIZE)
        return false;
    if (rowStride != width * sizeof(L_MAPPOS) || !regions || regions->Map != this)
        return false;
    // The lists hold every tile whose words are set: a clear that visits the listed tiles
    // alone leaves none behind.
    const u32 n = width * height;
    if (tempCalcTiles.index.size() != n || changedTiles.index.size() != n || spread.size() != n ||
        tempCalcTiles.count > n || changedTiles.count > n)
        return false;
    // Bit 1 marks a tile noted in the scratch list and bit 2 a tile noted in the changed list. A
    // tile with a word set must carry the matching bit unless that list's all flag is set.
    std::vector<u8> listed(n, 0);
    for (u32 k = 0; k < tempCalcTiles.count; k++)
        listed[tempCalcTiles.index[k]] |= 1;
    for (u32 k = 0; k < changedTiles.count; k++)
        listed[changedTiles.index[k]] |= 2;
    for (u32 i = 0; i < n; i++) {
        u8 e = tiles[i].MapElement;
        if (e != X_MAPELEMENT_NONE && e >= X_MAPELEMENT_COUNT)
            return false;
        if (tiles[i].TempCalc && !tempCalcTiles.all && !(listed[i] & 1))
            return false;
        if (tiles[i].Changed && !changedTiles.all && !(listed[i] & 2))
            return false;
    }
    return regions->CheckIntegrity();
}
