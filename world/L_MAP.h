// The tile map: width x height tile records, row-major, with the map's resource regions.
// One map exists at a time (lpMAP). Everything that stands on the world is recorded in
// its tiles, so the simulation, the searches and the display read one place.
//
// A position (x, y) is valid when x <= width - 2 and y <= height - 2: the last column and
// row exist only as the far corners of the tiles before them.
//
// Map file (also the map section of save games), little-endian: u32 width, u32 height,
// the tile records, then the region pool's stored form.
#pragma once
#include <vector>

#include "base/SYS_RECT.h"
#include "framework/QorTypes.h"
#include "world/L_MAPPOS.h"

class C_REGION_POOL;

// Opens a map file named by a mission. The game's start-up (and the headless runner) installs
// its missions-archive lookup here (TarvolkOpenMapFile, which finds members by name only and
// so never leaves the archive); while none is installed the name is opened as a file of the
// content folder, and a name that would leave that folder (absolute, or with a ".." part)
// opens nothing.
typedef void *(*L_MAP_OPEN_FUNCTION)(const char *name);
extern L_MAP_OPEN_FUNCTION L_MAP_OpenMapFile;

class L_MAP {
  public:
    static constexpr u32 MIN_SIZE = 2;
    static constexpr u32 MAX_SIZE = 256;
    static constexpr u32 DEFAULT_SIZE = 96;

    L_MAPPOS *tiles;
    C_REGION_POOL *regions;
    u32 width;
    u32 height;
    u32 rowStride; // width x 23

    L_MAP() { Clear(); }
    // Reads the named map file (see L_MAP_OpenMapFile); the map stays empty when the file
    // cannot be opened or is refused.
    explicit L_MAP(const char *name);
    ~L_MAP() { Destruct(); }
    L_MAP(const L_MAP &) = delete;
    L_MAP &operator=(const L_MAP &) = delete;

    void Clear();
    // A fresh map: every tile the initial tile at the start height, with a texture
    // direction scrambled from the tile's index (the same on every peer). 0, leaving the
    // map empty, for a size outside 2..256 or when memory is short.
    u32 Construct(u32 w, u32 h, u8 startHeight);
    void Destruct();

    // No range check: callers pass a tile of the map.
    L_MAPPOS *GetMapPos(s32 x, s32 y) const { return tiles + (y * static_cast<s32>(width) + x); }
    u32 CheckValidPosition(u8 x, u8 y) const { return x + 2u <= width && y + 2u <= height; }
    u32 CheckValidLongPosition(s32 x, s32 y) const {
        return x >= 0 && y >= 0 && static_cast<u32>(x) + 2 <= width && static_cast<u32>(y) + 2 <= height;
    }
    // Clips a rectangle to the valid area; 0 when nothing of it lies on the map (it may
    // then be partly clipped).
    u32 CheckArea(SYS_RECT &rect) const;

    void RebuildLight(s32 x, s32 y);
    void RebuildAllLights();
    void RebuildYCenter(s32 x, s32 y);
    u16 GetMaxSlope(s32 x, s32 y) const;

    // Marks one tile to be redrawn for the players whose bits are set. The world marks tiles
    // only through here and SetChangedArea, so the map knows which tiles the tick marked.
    void AddChanged(L_MAPPOS *t, u8 bits) {
        if (bits && !t->Changed)
            changedTiles.Note(static_cast<u32>(t - tiles));
        t->Changed = static_cast<u8>(t->Changed | bits);
    }
    void SetChangedArea(const SYS_RECT &rect, u8 player);
    void UpdateArea(SYS_RECT rect, u8 player);
    void UpdateAll();
    void AdjustHeight(SYS_RECT rect);
    void SetTexture(s32 x, s32 y, u8 set, u8 pattern);
    void SetNewHeight(s32 x, s32 y, u8 height);
    void IncreaseHeight(s32 x, s32 y);
    void DecreaseHeight(s32 x, s32 y);
    // A search's scratch word of one tile. Every search writes its words through here, so the
    // map knows which tiles hold one.
    void SetTempCalc(L_MAPPOS *t, u16 value) {
        if (value && !t->TempCalc)
            tempCalcTiles.Note(static_cast<u32>(t - tiles));
        t->TempCalc = value;
    }
    // The same for a tile whose word is 0 and a value that is not: the waves' hot path.
    void MarkTempCalc(L_MAPPOS *t, u16 value) {
        tempCalcTiles.Note(static_cast<u32>(t - tiles));
        t->TempCalc = value;
    }
    // Every scratch word 0 again. Only the tiles written since the last clear are visited.
    void ClearTempCalcWords();
    // Every changed byte 0 again (before a tick); only the tiles marked since are visited.
    void ClearChangedWords();
    // Spreads each changed tile's bits to its west, north-west and north neighbours (after a
    // tick), from the tiles the tick marked.
    void AddDisplayFlags();
    u16 SearchForNextBuilding(u8 x, u8 y);
    u8 GetDirectionToHouse(u8 x, u8 y, u8 hx, u8 hy) const;
    void ClearUpAll(u8 player);

    // Writes the map file; 0 without a file or when a write fails.
    u32 WriteToFile(void *file);
    // Reads a map file into this map. The file is checked whole before anything is kept:
    // size 2..256 in both directions, every tile there, no map element that the
    // definitions do not hold, a valid region section. A refused file leaves the map as it
    // was and returns 0.
    u32 ReadfromFile(void *file);
    // Replaces the map by the one in the file; on refusal the map is unchanged.
    u32 Load(void *file) { return ReadfromFile(file); }

    // The map's own consistency: sizes, stride and the regions, and that every tile with a
    // scratch word or changed bits is one the map knows of.
    bool CheckIntegrity() const;

    // The clears and the spreading as sweeps over every tile, as the map did before it kept
    // the tiles it wrote: for a comparison of the two. The tiles come out the same.
    static bool FullSweeps;

  private:
    // The tiles whose word (scratch word or changed byte) may be other than 0: every such
    // tile is listed, unless the list has lost track (a fresh or loaded map, whose words are
    // what the file held, or more notes than tiles), in which case the next clear sweeps the
    // whole map once. A tile may be listed more than once.
    struct TileList {
        std::vector<u16> index; // one entry a tile at most, indices below 65,536
        u32 count = 0;
        bool all = true;
        void Note(u32 i) {
            if (all)
                return;
            if (count < index.size())
                index[count++] = static_cast<u16>(i);
            else
                all = true;
        }
        // Empty and in step with all-zero words: after a sweep or a clear of every listed tile.
        void Cleared() {
            count = 0;
            all = FullSweeps;
        }
    };
    TileList tempCalcTiles;
    TileList changedTiles;
    std::vector<u8> spread; // the changed bytes of the listed tiles, read before spreading

    u32 ConstructTiles(u32 w, u32 h, u8 startHeight, bool drawTextures);
    void TakeOver(L_MAP &other);
    u8 H(s32 x, s32 y) const { return GetMapPos(x, y)->Height; }
};

extern L_MAP *lpMAP;

// The tile distance by which the world picks the nearest candidate:
// trunc((|dx| + |dy|) x 0.707106781186595), computed in double like on every peer.
inline u32 L_MAP_Distance(s32 x1, s32 y1, s32 x2, s32 y2) {
    const s32 d = (x1 > x2 ? x1 - x2 : x2 - x1) + (y1 > y2 ? y1 - y2 : y2 - y1);
    return static_cast<u32>(static_cast<double>(d) * 0.707106781186595);
}
