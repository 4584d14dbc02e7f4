#include "framework/QorvanMemory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "framework/QorvanOS.h"

namespace {

// What sits in front of every block we hand out. Never stored: on a 64-bit host the
// self pointer is native, which makes the header 16 bytes and keeps the caller's
// bytes 16-byte aligned.
struct QorMemoryHeader {
    void *self; // the address handed to the caller
    u32 size;   // bytes the caller asked for
    u8 flag1;
    u8 flag2;
    u8 reserved[2];
};
static_assert(sizeof(void *) != 8 || sizeof(QorMemoryHeader) == 16, "64-bit block header is 16 bytes");
static_assert(alignof(std::max_align_t) >= 16 || sizeof(void *) != 8,
              "system blocks must be 16-byte aligned");

// The live blocks. Reading the header in front of an arbitrary pointer could read
// outside any allocation (a stack array, a malloc'd buffer, the middle of a block),
// so a block is ours only when its address is in this set; the header is read only
// after that. Addresses are kept inverted so the set itself does not make a lost
// block look reachable to a leak checker. The set is never destroyed: blocks may be
// freed by static destructors after this file's statics are gone.
struct QorBlockRegistry {
    std::mutex lock;
    std::unordered_set<uintptr_t> live;
};

QorBlockRegistry &Registry() {
    static QorBlockRegistry *registry = new QorBlockRegistry;
    return *registry;
}

uintptr_t Key(const void *p) { return ~reinterpret_cast<uintptr_t>(p); }

bool IsBlock(const void *p) {
    if (!p)
        return false;
    QorBlockRegistry &r = Registry();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.live.count(Key(p)) != 0;
}

QorMemoryHeader *HeaderOf(const void *p) {
    return reinterpret_cast<QorMemoryHeader *>(const_cast<u8 *>(static_cast<const u8 *>(p)) -
                                               sizeof(QorMemoryHeader));
}

// One zero-filled, registered block of size + slack bytes whose header records size.
// size_t arithmetic: size, slack and the header cannot wrap on a 64-bit host.
u8 *NewBlock(u32 size, u32 slack) {
    void *raw = std::calloc(1, static_cast<size_t>(size) + slack + sizeof(QorMemoryHeader));
    if (!raw)
        return nullptr;
    QorMemoryHeader *header = static_cast<QorMemoryHeader *>(raw);
    u8 *block = static_cast<u8 *>(raw) + sizeof(QorMemoryHeader);
    header->self = block;
    header->size = size;
    QorBlockRegistry &r = Registry();
    {
        std::lock_guard<std::mutex> guard(r.lock);
        r.live.insert(Key(block));
    }
    return block;
}

} // namespace

const u32 QorvanMemory::HeaderSize = sizeof(QorMemoryHeader);

u32 QorvanMemory::MaxCacheEntries = 20;
u32 QorvanMemory::CurrentCacheSize = 0;
s32 QorvanMemory::HeapSizeRequest = 0;
u32 QorvanMemory::HeapSize = 0;
u32 QorvanMemory::MallocCount = 0;
u32 QorvanMemory::MallocsUsed = 0;
u32 QorvanMemory::MallocListSize = 0;
void *QorvanMemory::MallocList = nullptr;
u32 QorvanMemory::HeapListBlocks = 0;
void *QorvanMemory::QorvanHeapList = nullptr;
void *QorvanMemory::QorvanHeap = nullptr;
QorMallocCacheObject QorvanMemory::CacheObject[20] = {};

// A failed allocation gives null: sizes can come from files, and a refused file must
// not end the program. Callers that size a block from outside input check the result.
void *QorvanMemory::AllocMemory(u32 size, u8) { return NewBlock(size, 0); }

void *QorvanMemory::AllocMemoryWithSlack(u32 size, u32 slack) { return NewBlock(size, slack); }

void *QorvanMemory::AllocMemoryFromHeap(u32 size) { return AllocMemory(size, 0); }

void *QorvanMemory::FindMalloc(const void *p) {
    if (!IsBlock(p))
        return nullptr;
    QorMemoryHeader *header = HeaderOf(p);
    return header->self == p ? header : nullptr;
}

void QorvanMemory::FreeMemory(void *p) {
    if (!p)
        return;
    QorBlockRegistry &r = Registry();
    {
        std::lock_guard<std::mutex> guard(r.lock);
        if (r.live.erase(Key(p)) == 0)
            return; // not ours: leave it alone
    }
    std::free(HeaderOf(p));
}

void QorvanMemory::FreeMemoryFromHeap(const u8 *p) { FreeMemory(const_cast<u8 *>(p)); }

u32 QorvanMemory::MemorySize(const void *p) {
    const QorMemoryHeader *header = static_cast<const QorMemoryHeader *>(FindMalloc(p));
    return header ? header->size : 0;
}

void QorvanMemory::MemorySet(void *p, u8 value, s32 n) {
    if (p && n > 0)
        std::memset(p, value, static_cast<size_t>(n));
}

void QorvanMemory::MemoryCopy(void *to, const void *from, s32 n) {
    if (to && from && n > 0)
        QorvanOS::OS->MemCpy(to, from, static_cast<u32>(n));
}

s32 QorvanMemory::MemoryCompare(const void *a, const void *b, s32 n) {
    const u8 *x = static_cast<const u8 *>(a);
    const u8 *y = static_cast<const u8 *>(b);
    for (s32 i = 0; i < n; i++) {
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    }
    return 0;
}

// Host-order accessors; memcpy keeps unaligned pointers well-defined.
u8 QorvanMemory::GetByte(const void *p) { return *static_cast<const u8 *>(p); }
u16 QorvanMemory::GetWord(const void *p) {
    u16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
u32 QorvanMemory::GetLong(const void *p) {
    u32 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
void QorvanMemory::PutByte(void *p, u8 v) { *static_cast<u8 *>(p) = v; }
void QorvanMemory::PutWord(void *p, u16 v) { std::memcpy(p, &v, sizeof v); }
void QorvanMemory::PutLong(void *p, u32 v) { std::memcpy(p, &v, sizeof v); }

// There is no heap and no cache: every block is its own system allocation.
void QorvanMemory::SetHeapSize(s32 size) { HeapSizeRequest = size; }
void QorvanMemory::SetMaxMallocs(u32) {}
void QorvanMemory::MemorySystemShutDown() {}
void QorvanMemory::AllocHeap() {}
void QorvanMemory::FreeHeap() {}
void QorvanMemory::ClearMallocCache() {}
void QorvanMemory::PurgeMallocCacheEntry(u32) {}
void QorvanMemory::PurgeMallocCache() {}
void *QorvanMemory::FindFreeMalloc() { return nullptr; }
void *QorvanMemory::AddMallocCache(void *, char *) { return nullptr; }
void *QorvanMemory::TakeMallocCache(char *) { return nullptr; }
