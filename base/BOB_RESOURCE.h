// A numbered table of sprites loaded whole from one .rx file; an empty slot answers null.
//
// .rx file (little-endian):
//   0      u32 slot count N (at most BOB_RESOURCE::MaxSlots)
//   4      N presence bytes, slot 0 first: non-zero = a sprite record follows (written as 1)
//   4 + N  one sprite record (see GFX_BOB) for each present slot, in slot order
// A file that breaks any limit or ends early is refused whole and leaves the resource empty.
#pragma once
#include "base/GFX_BOB.h"

class BOB_RESOURCE {
  public:
    // Largest slot count a file may declare.
    static const u32 MaxSlots = 65536;

    GFX_BOB **slots; // slotCount sprite pointers, null = empty; sprites and table owned
    u32 slotCount;

    BOB_RESOURCE();
    // Reads the file at path; an empty resource when it cannot be opened or is refused.
    explicit BOB_RESOURCE(const char *path);
    ~BOB_RESOURCE();
    BOB_RESOURCE(const BOB_RESOURCE &) = delete;
    BOB_RESOURCE &operator=(const BOB_RESOURCE &) = delete;

    // Forgets the table without freeing it (the count is not touched).
    void Clear();
    // A table of count empty slots; an empty resource (count 0) when it cannot be allocated.
    void Construct(u32 count);
    // Frees every sprite and the table; the count keeps its value while the table is null.
    void Destruct();

    // Stores a copy of the sprite (pixels and hot spot); 0 when the slot is out of range
    // or already filled.
    u32 AddBob(u32 slot, const GFX_BOB *sprite);
    GFX_BOB *GetBob(u32 slot) const;

    // 1, or 0 when the file is refused (the resource is then empty, count 0).
    u32 ReadfromFile(void *file);
    // 0 as soon as a write fails or a filled slot holds a sprite without pixels.
    u32 WriteToFile(void *file) const;
    u32 Load(void *file);
};
