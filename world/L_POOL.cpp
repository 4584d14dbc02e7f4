/*
 * Keeps a fixed array of equal-sized records with counts and hints (Used, NextFree, HighestUsed)
 * that must agree with the records' own in-use marks, read through the InUse callback. Construct
 * allocates and frees every slot, and AddElement and RemoveElement keep the counts and hints in
 * step. WriteToFile and ReadFromFile move the array as a 20-byte little-endian header plus raw
 * records. A read is checked with CheckIntegrity before LoadPool, ReadPoolImage or the owner swap
 * it into a live pool.
 */
#include "world/L_POOL.h"

#include <utility>

#include "framework/QorvanEndian.h"
#include "framework/QorvanFile.h"
#include "framework/QorvanMemory.h"
#include "world/L_READER.h"

void L_POOL::Clear() {
    // Frees nothing: Destruct calls this only after releasing Records.
    Capacity = 0;
    Used = 0;
    NextFree = 0;
    HighestUsed = 0;
    ElementSize = 0;
    Records = nullptr;
    InUse = nullptr;
    ClearUse = nullptr;
}

u32 L_POOL::Construct(u32 capacity, u32 elementSize, L_POOL_IN_USE_FUNCTION inUse,
                      L_POOL_CLEAR_FUNCTION clearUse) {
    Destruct();
    // The size and callbacks are set even when the capacity is refused below; Capacity stays 0
    // then.
    ElementSize = elementSize;
    InUse = inUse;
    ClearUse = clearUse;
    if (capacity > MAX_CAPACITY)
        return 0;
    u64 bytes = static_cast<u64>(capacity) * elementSize;
    // Also keeps Capacity * ElementSize within a u32, which GetElementPtr and WriteToFile rely on.
    if (bytes > 0x7FFFFFFF)
        return 0;
    if (bytes) {
        Records = static_cast<u8 *>(QorvanMemory::AllocMemory(static_cast<u32>(bytes)));
        if (!Records)
            return 0;
    }
    Capacity = capacity;
    if (ClearUse)
        for (u32 i = 0; i < Capacity; i++)
            ClearUse(GetElementPtr(i));
    return 1;
}

void L_POOL::Destruct() {
    if (Records)
        QorvanMemory::FreeMemory(Records);
    Clear();
}

u32 L_POOL::IsValidIndex(u32 index) const {
    if (index >= Capacity || !Records)
        return 0;
    // Without an in-use test, every slot below the capacity counts as valid.
    return InUse ? (InUse(GetElementPtr(index)) ? 1 : 0) : 1;
}

u32 L_POOL::AddElement() {
    if (Used >= Capacity)
        return NONE;
    // Taking the last free slot leaves the hint on the live slot after it, and a removal
    // above the hint keeps it there: walk it to a free slot before handing it out, or that
    // record would be given out a second time.
    SearchNextValidPosition();
    u32 index = NextFree;
    // HighestUsed only grows here; RemoveElement lowers it again.
    if (HighestUsed < index)
        HighestUsed = index;
    NextFree = index + 1;
    Used++;
    SearchNextValidPosition();
    return index;
}

void L_POOL::RemoveElement(u32 index) {
    // A stray index would clear memory outside the array and break the counts.
    if (index >= Capacity || (InUse && !InUse(GetElementPtr(index))))
        return;
    // The mark must be cleared first, because the scan below reads it to lower HighestUsed.
    if (ClearUse)
        ClearUse(GetElementPtr(index));
    Used--;
    // Keeps every slot below NextFree in use.
    if (NextFree > index)
        NextFree = index;
    if (index == HighestUsed && InUse) {
        // Walks down past the freed slots at the top. An emptied pool stops at 0, the value
        // CheckIntegrity demands.
        while (!InUse(GetElementPtr(HighestUsed))) {
            if (HighestUsed == 0)
                break;
            HighestUsed--;
        }
    }
}

void L_POOL::SearchNextValidPosition() {
    if (Used >= Capacity || !InUse)
        return;
    // Stops at the last slot, free or not, so NextFree never reaches Capacity.
    while (NextFree < Capacity - 1 && InUse(GetElementPtr(NextFree)))
        NextFree++;
}

u32 L_POOL::WriteToFile(void *file) const {
    if (!file)
        return 0;
    u8 header[20];
    QorvanEndian::PutLongLSB(header + 0, Capacity);
    QorvanEndian::PutLongLSB(header + 4, Used);
    QorvanEndian::PutLongLSB(header + 8, NextFree);
    QorvanEndian::PutLongLSB(header + 12, HighestUsed);
    QorvanEndian::PutLongLSB(header + 16, ElementSize);
    if (QorvanFile::FileWrite(file, header, 20) != 20)
        return 0;
    // Free slots are written too, so indices keep their meaning in the file.
    u32 bytes = Capacity * ElementSize;
    if (bytes && QorvanFile::FileWrite(file, Records, static_cast<s32>(bytes)) != static_cast<s32>(bytes))
        return 0;
    return 1;
}

u32 L_POOL::ReadFromFile(void *file, u32 elementSize, u32 maxCapacity, L_POOL_IN_USE_FUNCTION inUse) {
    Destruct();
    L_READER in(file);
    u32 capacity = in.LongLSB();
    u32 used = in.LongLSB();
    u32 nextFree = in.LongLSB();
    u32 highest = in.LongLSB();
    u32 size = in.LongLSB();
    // Header values are checked before any allocation. Example: a capacity of 10 needs highest
    // used below 10, and a capacity of 0 needs highest used exactly 0.
    if (in.Error() || size != elementSize || capacity > maxCapacity || capacity > MAX_CAPACITY ||
        used > capacity || nextFree > capacity || (capacity ? highest >= capacity : highest != 0))
        return 0;
    u64 bytes = static_cast<u64>(capacity) * size;
    // A truncated file is refused before memory is taken for records it does not hold.
    if (bytes > in.Remaining())
        return 0;
    u8 *records = nullptr;
    if (bytes) {
        records = static_cast<u8 *>(QorvanMemory::AllocMemory(static_cast<u32>(bytes)));
        if (!records)
            return 0;
        if (!in.Read(records, static_cast<u32>(bytes))) {
            QorvanMemory::FreeMemory(records);
            return 0;
        }
    }
    Capacity = capacity;
    Used = used;
    NextFree = nextFree;
    HighestUsed = highest;
    ElementSize = size;
    Records = records;
    InUse = inUse;
    // The in-use test is installed only for the check and removed again, leaving the callbacks for
    // the caller to install.
    bool ok = CheckIntegrity();
    InUse = nullptr;
    if (!ok) {
        Destruct();
        return 0;
    }
    return 1;
}

u32 L_POOL::LoadPool(void *file) {
    if (!InUse || ElementSize == 0)
        return 0;
    L_POOL loaded;
    // MAX_CAPACITY as the limit, so unlike ReadPoolImage the loaded capacity may differ from the
    // current one.
    if (!loaded.ReadFromFile(file, ElementSize, MAX_CAPACITY, InUse))
        return 0;
    loaded.InUse = InUse;
    loaded.ClearUse = ClearUse;
    // The old records are freed when loaded is destroyed.
    Swap(loaded);
    return 1;
}

u32 L_POOL::ReadPoolImage(void *file, L_POOL &image) const {
    image.Destruct();
    // An unconstructed pool has no in-use test and no element size to check an image against.
    if (!InUse || ElementSize == 0)
        return 0;
    // A save made with another capacity would change what every index of the world means.
    if (!image.ReadFromFile(file, ElementSize, Capacity, InUse) || image.Capacity != Capacity) {
        image.Destruct();
        return 0;
    }
    image.InUse = InUse;
    image.ClearUse = ClearUse;
    return 1;
}

void L_POOL::Swap(L_POOL &other) {
    // The callbacks are exchanged too, so the caller installs them in the temporary before
    // swapping.
    std::swap(Capacity, other.Capacity);
    std::swap(Used, other.Used);
    std::swap(NextFree, other.NextFree);
    std::swap(HighestUsed, other.HighestUsed);
    std::swap(ElementSize, other.ElementSize);
    std::swap(Records, other.Records);
    std::swap(InUse, other.InUse);
    std::swap(ClearUse, other.ClearUse);
}

bool L_POOL::CheckIntegrity() const {
    if (Used > Capacity || NextFree > Capacity)
        return false;
    if (Capacity ? HighestUsed >= Capacity : HighestUsed != 0)
        return false;
    if (Capacity && !Records)
        return false;
    // Without an in-use test, only the header values can be checked.
    if (!InUse)
        return true;
    u32 count = 0;
    for (u32 i = 0; i < Capacity; i++) {
        if (!InUse(GetElementPtr(i))) {
            // A free slot below NextFree breaks the rule that AddElement's scan relies on.
            if (i < NextFree)
                return false;
            continue;
        }
        count++;
        if (i > HighestUsed)
            return false;
    }
    if (count != Used)
        return false;
    // An empty pool has highest used 0: a stale bound would survive the next add and
    // leave the pool failing this check, and its image refused by the loader.
    if (Used ? !InUse(GetElementPtr(HighestUsed)) : HighestUsed != 0)
        return false;
    return true;
}
