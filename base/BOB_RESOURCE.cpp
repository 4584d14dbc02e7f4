/*
 * Keeps a table of owned sprite pointers indexed by slot, filled either from an .rx file or by
 * AddBob copying sprites in. Construct allocates the table with every slot empty. ReadfromFile
 * reads the count and presence bytes, then Constructs the table and reads one sprite record per
 * present slot; WriteToFile writes the same layout back. Destruct deletes each sprite and the
 * table but keeps the count, so Construct and ReadfromFile zero it themselves.
 */
#include "base/BOB_RESOURCE.h"

#include <new>

#include "framework/QorvanEndian.h"
#include "framework/QorvanFile.h"
#include "framework/QorvanMemory.h"

BOB_RESOURCE::BOB_RESOURCE() : slots(nullptr), slotCount(0) {}

BOB_RESOURCE::BOB_RESOURCE(const char *path) : slots(nullptr), slotCount(0) {
    void *file = QorvanFile::FileOpen(path, QORFILE_READ);
    if (!file)
        return;
    ReadfromFile(file);
    QorvanFile::FileClose(file);
}

BOB_RESOURCE::~BOB_RESOURCE() { Destruct(); }

void BOB_RESOURCE::Clear() { slots = nullptr; }

void BOB_RESOURCE::Construct(u32 count) {
    Destruct();
    // Zeroed before any early return, so a zero count or a failed allocation leaves an empty
    // resource of count 0.
    slotCount = 0;
    if (count == 0)
        return;
    // The table holds native pointers, so its size depends on the machine; a count whose
    // table would not fit the allocator's 32-bit size leaves the resource empty.
    const u64 bytes = (u64)count * sizeof(GFX_BOB *);
    if (bytes > 0xFFFFFFFFu)
        return;
    slots = (GFX_BOB **)QorvanMemory::AllocMemory((u32)bytes);
    if (!slots)
        return;
    for (u32 i = 0; i < count; i++)
        slots[i] = nullptr;
    slotCount = count;
}

void BOB_RESOURCE::Destruct() {
    if (slots) {
        for (u32 i = 0; i < slotCount; i++)
            delete slots[i];
        QorvanMemory::FreeMemory(slots);
    }
    Clear();
}

u32 BOB_RESOURCE::AddBob(u32 slot, const GFX_BOB *sprite) {
    // An occupied slot gives 0 and keeps its sprite; the resource stores its own copy, so the
    // caller keeps ownership of sprite.
    if (!slots || !sprite || slot >= slotCount || slots[slot])
        return 0;
    GFX_BOB *copy = new (std::nothrow) GFX_BOB();
    if (!copy)
        return 0;
    copy->Construct(sprite->width, sprite->height, sprite->pixels);
    copy->hotX = sprite->hotX;
    copy->hotY = sprite->hotY;
    slots[slot] = copy;
    return 1;
}

GFX_BOB *BOB_RESOURCE::GetBob(u32 slot) const {
    if (!slots || slot >= slotCount)
        return nullptr;
    return slots[slot];
}

u32 BOB_RESOURCE::ReadfromFile(void *file) {
    Destruct();
    slotCount = 0;
    u8 head[4];
    if (QorvanFile::FileRead(file, head, 4) != 4)
        return 0;
    const u32 count = QorvanEndian::GetLongLSB(head);
    // Every slot needs one presence byte, so a count larger than the bytes left cannot be valid;
    // e.g. count 100 with 40 bytes after the header is refused before anything is allocated.
    if (count > MaxSlots || count > QorvanFile::FileSize(file) - QorvanFile::FilePoss(file))
        return 0;
    if (count == 0)
        return 1;
    u8 *present = (u8 *)QorvanMemory::AllocMemory(count);
    if (!present)
        return 0;
    bool ok = QorvanFile::FileRead(file, present, (s32)count) == (s32)count;
    if (ok) {
        Construct(count);
        ok = slots != nullptr;
    }
    // All presence bytes come before the first record, so records are read in slot order; a failed
    // record stops the loop and the partly filled table is freed below.
    for (u32 i = 0; ok && i < count; i++) {
        if (!present[i])
            continue;
        GFX_BOB *sprite = new (std::nothrow) GFX_BOB();
        if (!sprite || !sprite->ReadfromFile(file)) {
            delete sprite;
            ok = false;
            break;
        }
        slots[i] = sprite;
    }
    QorvanMemory::FreeMemory(present);
    if (!ok) {
        Destruct();
        slotCount = 0;
        return 0;
    }
    return 1;
}

u32 BOB_RESOURCE::WriteToFile(void *file) const {
    const u32 count = slots ? slotCount : 0;
    if (QorvanEndian::FileWriteLongLSB(file, count) != 4)
        return 0;
    for (u32 i = 0; i < count; i++)
        if (QorvanFile::FileWriteByte(file, slots[i] ? 1 : 0) != 1)
            return 0;
    // The presence bytes are all written before the first record, matching the order ReadfromFile
    // expects.
    for (u32 i = 0; i < count; i++)
        if (slots[i] && !slots[i]->WriteToFile(file))
            return 0;
    return 1;
}

u32 BOB_RESOURCE::Load(void *file) {
    Destruct();
    return ReadfromFile(file);
}
