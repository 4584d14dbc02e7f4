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

    void SetChangedArea(const SYS_RECT &rect, u8 player);
    void UpdateArea(SYS_RECT rect, u8 player);
    void UpdateAll();
    void AdjustHeight(SYS_RECT rect);
    void SetTexture(s32 x, s32 y, u8 set, u8 pattern);
    void SetNewHeight(s32 x, s32 y, u8 height);
    void IncreaseHeight(s32 x, s32 y);
    void DecreaseHeight(s32 x, s32 y);
    void ClearTempCalcWords();
    void ClearChangedWords();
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

    // The map's own consistency: sizes, stride and the regions.
    bool CheckIntegrity() const;

  private:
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
