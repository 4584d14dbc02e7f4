// The one container of the world: a fixed-capacity array of equal-sized records,
// addressed by an index that stays valid for the record's whole life. The pool knows
// nothing of what a record means; each record kind marks itself free in one of its own
// fields, and the pool asks the owner's two callbacks to test and set that mark.
//
// Pool index: a u16 in the records that refer to each other; 0xFFFF means none.
// AddElement reports a full pool as 0xFFFFFFFF, which becomes 0xFFFF in a u16.
//
// Pool image (save games, map files), little-endian, no padding: u32 capacity, u32 used,
// u32 next free, u32 highest used, u32 element size, then capacity x element size bytes
// of records, free slots included. The owner converts its records' byte order around
// WriteToFile and after a load.
#pragma once
#include "framework/QorTypes.h"

typedef u32 (*L_POOL_IN_USE_FUNCTION)(const void *record); // non-zero: the record is in use
typedef void (*L_POOL_CLEAR_FUNCTION)(void *record);       // marks the record free

class L_POOL {
  public:
    static constexpr u32 NONE = 0xFFFFFFFF;     // AddElement on a full pool
    static constexpr u32 MAX_CAPACITY = 0xFFFF; // indices are u16 in records; 0xFFFF is none

    u32 Capacity;    // record slots
    u32 Used;        // records in use
    u32 NextFree;    // lowest slot that may be free; every slot below it is in use
    u32 HighestUsed; // inclusive upper bound of the slots that may be in use; 0 when empty
    u32 ElementSize; // bytes per record
    u8 *Records;     // Capacity x ElementSize bytes, from the framework allocator
    L_POOL_IN_USE_FUNCTION InUse;
    L_POOL_CLEAR_FUNCTION ClearUse;

    L_POOL() { Clear(); }
    ~L_POOL() { Destruct(); }
    L_POOL(const L_POOL &) = delete;
    L_POOL &operator=(const L_POOL &) = delete;

    // Every field zero, both callbacks null; allocates and frees nothing.
    void Clear();
    // Allocates the zero-filled array and marks every slot free through the clear
    // callback. 0 when the capacity is above MAX_CAPACITY or the memory is not there
    // (the pool is then empty with capacity 0).
    u32 Construct(u32 capacity, u32 elementSize, L_POOL_IN_USE_FUNCTION inUse,
                  L_POOL_CLEAR_FUNCTION clearUse);
    void Destruct();

    // No range check: the caller passes an index below Capacity.
    u8 *GetElementPtr(u32 index) const { return Records + index * ElementSize; }
    // 1 when index is a slot of this pool and its record is in use.
    u32 IsValidIndex(u32 index) const;

    // Takes the lowest free slot; the caller fills the record, which sets its in-use mark.
    u32 AddElement();
    // Frees a record in use. An index outside the pool or of a free record is ignored.
    void RemoveElement(u32 index);
    // Moves the next-free hint forward to the first free slot.
    void SearchNextValidPosition();

    // Writes the pool image; 0 without writing when the handle is null, 0 when a write fails.
    u32 WriteToFile(void *file) const;
    // Reads a pool image into this pool, which must be cleared. The image is checked
    // against the record type (element size, at most maxCapacity slots), against the file
    // (its records must all be there) and against itself (used, next free and highest used
    // must agree with the records' in-use marks). A refused image leaves the pool cleared
    // and returns 0. The callbacks are not installed.
    u32 ReadFromFile(void *file, u32 elementSize, u32 maxCapacity, L_POOL_IN_USE_FUNCTION inUse);
    // Replaces this pool by the image in the file, checked against this pool's own element
    // size and in-use test; the callbacks stay installed. On refusal the pool is unchanged.
    u32 LoadPool(void *file);
    // Reads the image of a pool like this constructed one into image (destructed first),
    // for an owner that converts and checks the records before it swaps them in: refused (0,
    // image empty) when this pool is not constructed, when the image's capacity or element
    // size differs from this pool's, or by ReadFromFile's checks. image gets this pool's
    // callbacks; this pool is not touched.
    u32 ReadPoolImage(void *file, L_POOL &image) const;

    // Exchanges the whole contents of two pools (a checked temporary becomes the live pool).
    void Swap(L_POOL &other);

    // The bookkeeping agrees with the records: used counts the records in use, none lies
    // above highest used (and the one at highest used is in use; an empty pool has highest
    // used 0), every slot below next free is in use. Tests run it after every change.
    bool CheckIntegrity() const;
};

// Replaces a constructed pool of T records by the image in the file, as the owners' Load
// do: the image is read into a temporary (ReadPoolImage: of this pool's capacity and record
// size), every record converted to host order with convert and checked with valid, and only
// an image that passes whole replaces the pool, with the two callbacks installed: 1.
// Otherwise 0 and the pool unchanged.
template <typename T>
u32 L_POOL_LoadRecords(L_POOL &pool, void *file, L_POOL_IN_USE_FUNCTION inUse, L_POOL_CLEAR_FUNCTION clearUse,
                       void (*convert)(T *), bool (*valid)(const T &)) {
    L_POOL loaded;
    if (pool.ElementSize != sizeof(T) || !pool.ReadPoolImage(file, loaded))
        return 0;
    for (u32 i = 0; i < loaded.Capacity; i++) {
        T *record = reinterpret_cast<T *>(loaded.GetElementPtr(i));
        convert(record);
        if (!valid(*record))
            return 0;
    }
    loaded.InUse = inUse;
    loaded.ClearUse = clearUse;
    pool.Swap(loaded);
    return 1;
}
