// The framework's allocator: every block carries a header in front of the caller's
// bytes so the framework can recognise its own blocks and knows their size.
//
// On a 64-bit host the header holds a native pointer, so it is 16 bytes (not the
// 12 of the 32-bit layout) and the caller's bytes stay 16-byte aligned. Blocks are
// never stored, so the difference is invisible outside this class.
#pragma once
#include "framework/QorTypes.h"

struct QorMallocCacheObject {
    void *Block;
    u32 Size;
    char Name[32];
};

class QorvanMemory {
  public:
    static const u32 HeaderSize;

    static void *AllocMemory(u32 size, u8 flag = 0);
    static void *AllocMemoryFromHeap(u32 size);
    static void *FindMalloc(const void *p);
    static void FreeMemory(void *p);
    static void FreeMemoryFromHeap(const u8 *p);
    static u32 MemorySize(const void *p);
    static void MemorySet(void *p, u8 value, s32 n);
    static void MemoryCopy(void *to, const void *from, s32 n);
    static s32 MemoryCompare(const void *a, const void *b, s32 n);
    static u8 GetByte(const void *p);
    static u16 GetWord(const void *p);
    static u32 GetLong(const void *p);
    static void PutByte(void *p, u8 v);
    static void PutWord(void *p, u16 v);
    static void PutLong(void *p, u32 v);

    // Whole files. The returned block ends with a NUL byte after the file's bytes
    // (not counted in its size), so text readers can never run past the end.
    static void *FileToMemory(const char *name, void *block = nullptr, u8 flags = 0);
    static bool MemoryToFile(const char *name, const void *block, u32 size, u8 flags = 0);
    // A block whose recorded size is `size`, followed by `slack` more zero bytes that
    // MemorySize does not count (FileToMemory's terminating NUL). Null on failure.
    static void *AllocMemoryWithSlack(u32 size, u32 slack);

    // The stub heap and cache interface.
    static void SetHeapSize(s32 size);
    static void SetMaxMallocs(u32 n);
    static void MemorySystemShutDown();
    static void AllocHeap();
    static void FreeHeap();
    static void ClearMallocCache();
    static void PurgeMallocCacheEntry(u32 entry);
    static void PurgeMallocCache();
    static void *FindFreeMalloc();
    static void *AddMallocCache(void *block, char *name);
    static void *TakeMallocCache(char *name);

    static u32 MaxCacheEntries;
    static u32 CurrentCacheSize;
    static s32 HeapSizeRequest;
    static u32 HeapSize;
    static u32 MallocCount;
    static u32 MallocsUsed;
    static u32 MallocListSize;
    static void *MallocList;
    static u32 HeapListBlocks;
    static void *QorvanHeapList;
    static void *QorvanHeap;
    static QorMallocCacheObject CacheObject[20];
};
