// Whole files in and out of framework memory blocks.
#include "framework/QorvanFile.h"
#include "framework/QorvanMemory.h"

void *QorvanMemory::FileToMemory(const char *name, void *block, u8 flags) {
    void *file = QorvanFile::FileOpen(name, flags);
    if (!file)
        return nullptr;
    u32 size = QorvanFile::FileSize(file);
    if (size == 0 || size > 0x7FFFFFFFu) {
        QorvanFile::FileClose(file);
        return nullptr;
    }
    if (block && FindMalloc(block) && MemorySize(block) < size) {
        // The caller's block cannot hold the file: fill what it holds and refuse.
        u32 room = MemorySize(block);
        if (room > 0)
            QorvanFile::FileRead(file, block, static_cast<s32>(room), 0);
        QorvanFile::FileClose(file);
        return nullptr;
    }
    bool own = block == nullptr;
    if (own) {
        // One zero byte after the file's bytes, not counted in the size, so text
        // readers stop at the end.
        block = AllocMemoryWithSlack(size, 1);
        if (!block) {
            QorvanFile::FileClose(file);
            return nullptr;
        }
    }
    s32 got = QorvanFile::FileRead(file, block, static_cast<s32>(size), 0);
    QorvanFile::FileClose(file);
    if (got != static_cast<s32>(size)) {
        // The file shrank or could not be read: a part is not the file.
        if (own)
            FreeMemory(block);
        return nullptr;
    }
    return block;
}

bool QorvanMemory::MemoryToFile(const char *name, const void *block, u32 size, u8 flags) {
    if (!block)
        return false;
    if (size == 0)
        size = MemorySize(block);
    if (size == 0 || size > 0x7FFFFFFFu)
        return false;
    // The flags choose the folder; the file is always opened for writing.
    void *file = QorvanFile::FileOpen(name, flags | QORFILE_WRITE);
    if (!file)
        return false;
    bool ok = QorvanFile::FileWrite(file, block, static_cast<s32>(size)) == static_cast<s32>(size);
    if (!QorvanFile::FileClose(file))
        ok = false;
    return ok;
}
