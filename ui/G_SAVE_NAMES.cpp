/*
 * Reads and writes the save-slot name file as one flat 1200-byte block, with each row of Name as a
 * fixed field.
 */
#include "ui/G_SAVE_NAMES.h"

#include <cstring>

#include "framework/QorvanFile.h"

namespace {

constexpr u8 READ_FLAGS = QORFILE_STORAGE | QORFILE_READ;
constexpr u8 WRITE_FLAGS = QORFILE_STORAGE | QORFILE_WRITE;

} // namespace

void G_SAVE_NAMES::Clear() { memset(Name, 0, sizeof Name); }

const char *G_SAVE_NAMES::FileName(u32 network) { return network ? "savesm.dat" : "saves.dat"; }

u32 G_SAVE_NAMES::Read(const char *fileName) {
    Clear();
    void *file = fileName ? QorvanFile::FileOpen(fileName, READ_FLAGS) : nullptr;
    if (!file)
        return 0;
    // The count may be short or negative; either way the block is zero from that point on, so a
    // negative count acts like an empty file.
    const s32 read = QorvanFile::FileRead(file, Name, static_cast<s32>(FILE_SIZE));
    QorvanFile::FileClose(file);
    // Whatever did not arrive stays zero; what arrived ends inside its field.
    if (read < static_cast<s32>(FILE_SIZE))
        memset(reinterpret_cast<char *>(Name) + (read > 0 ? read : 0), 0, FILE_SIZE - (read > 0 ? read : 0));
    // Example: a field holding 120 non-zero bytes keeps its first 119 as the name.
    for (u32 slot = 0; slot < SLOTS; slot++)
        Name[slot][NAME_SIZE - 1] = 0;
    return 1;
}

u32 G_SAVE_NAMES::Write(const char *fileName) const {
    return QorvanFile::FileReplace(fileName, WRITE_FLAGS, [this](void *file) {
        // The replace counts as done only when all 1200 bytes went out.
        return QorvanFile::FileWrite(file, Name, static_cast<s32>(FILE_SIZE)) == static_cast<s32>(FILE_SIZE);
    });
}

void G_SAVE_NAMES::SetName(u32 slot, const char *text) {
    if (slot >= SLOTS)
        return;
    // Clearing first leaves the terminator, and every byte after the copied text, zero.
    memset(Name[slot], 0, NAME_SIZE);
    if (text)
        memcpy(Name[slot], text, strnlen(text, NAME_SIZE - 1));
}
