/*
 * Loads a per-language table of numbered strings from a little-endian file into two blocks from
 * the framework allocator, an offset array and a string block, and answers look-ups by id with
 * pointers into that block. ReadfromFile checks the header against the bytes left in the file
 * before Construct allocates anything, and any later failure goes through Destruct back to an
 * empty library. Construct also rebuilds the credits buffer shared by all libraries, which
 * GetString returns in place of file data for the credits id. WriteToFile writes the same layout
 * back.
 */
#include "base/TEXT_LIB.h"

#include <cstring>

#include "framework/QorvanEndian.h"
#include "framework/QorvanFile.h"
#include "framework/QorvanMemory.h"

// Shared by every library; each Construct rebuilds it from the same constant pieces, so every
// rebuild writes the same bytes.
char TEXT_LIB::NewCredits[TEXT_LIB::CreditsSize];

// The pieces of the credits text: blocks separated by an empty line, each a heading in
// capitals with one line per name, the studios as block titles, and a closing line. The
// main menu scrolls them in a column 300 pixels wide, so no line is wider than that in its
// font.
static const char *const CreditsPieces[20] = {
    "TARVOLK||",
    "A GAME BY|THE LANTERNHILL|WORKSHOP||",
    "GAME DESIGN:|Oswin Quillwright|Elsbet Tallowmere||",
    "PROGRAMMING:|Brannoc Hale|Wystan Fennick|Idony Marchbank||",
    "WORLD AND|COMPUTER PLAYERS:|Tamsin Oakhollow|Gervase Tunstock||",
    "GRAPHICS:|Maud Harrowgate|Cuthbert Lyle|Rowena Saltmarsh||",
    "ANIMATION:|Aldous Pellingham|Sigrid Vantmoor||",
    "MAPS AND MISSIONS:|Hew Carrowbeck|Ottilie Brandwyn||",
    "MUSIC AND SOUND:|Leofric Dunmere|Clemency Ashgrove||",
    "SPEECH:|Ebba Thornfield|Piers Maddock||",
    "TEXTS:|Juliana Crewe||",
    "QUALITY:|Anselm Rook|Bertilde Hask|Corin Wayland||",
    "PRODUCTION:|Isolde Fairweather||",
    "THE RIVERGATE PRESS||",
    "PUBLISHING:|Godric Pell|Mirabel Stane||",
    "MANUAL AND BOX:|Edda Wrenfold||",
    "THE NORTHWARD|PORTING GUILD||",
    "LINUX VERSION:|Aveline Strand|Torold Beck||",
    "SPECIAL THANKS:|every tester of|the long winter evenings||",
    "Thank you for playing!",
};

// Joins the pieces as they stand, with their '|' separators kept in the text. A piece is copied
// only while used + n < CreditsSize, which leaves room for the NUL. The first piece that does not
// fit ends the loop, so no later piece is added, even a shorter one.
void TEXT_LIB::BuildCredits() {
    // Starting empty keeps the buffer a valid string even when the very first piece does not fit.
    NewCredits[0] = 0;
    size_t used = 0;
    for (const char *piece : CreditsPieces) {
        const size_t n = strlen(piece);
        if (used + n >= CreditsSize)
            break;
        memcpy(NewCredits + used, piece, n);
        used += n;
        // Terminating after each piece keeps the buffer a valid string at every step of the loop.
        NewCredits[used] = 0;
    }
}

const char *TEXT_LIB::GetCredits() { return NewCredits; }

TEXT_LIB::TEXT_LIB() : count(0), dataSize(0), offsets(nullptr), data(nullptr) {}

TEXT_LIB::TEXT_LIB(const char *path) : count(0), dataSize(0), offsets(nullptr), data(nullptr) {
    void *file = QorvanFile::FileOpen(path, QORFILE_READ);
    if (!file)
        return;
    ReadfromFile(file);
    QorvanFile::FileClose(file);
}

TEXT_LIB::~TEXT_LIB() { Destruct(); }

// Only forgets the pointers; Destruct frees the blocks first and then calls this.
void TEXT_LIB::Clear() {
    offsets = nullptr;
    data = nullptr;
}

// Every slot starts as NoText, so any id that nothing fills answers null.
void TEXT_LIB::Construct(u16 newCount) {
    Destruct();
    count = 0;
    dataSize = 0;
    BuildCredits();
    if (newCount == 0)
        return;
    offsets = (u16 *)QorvanMemory::AllocMemory((u32)newCount * 2);
    if (!offsets)
        return;
    for (u32 i = 0; i < newCount; i++)
        offsets[i] = NoText;
    // count is set only after the allocation succeeded, so a failure leaves count 0, and GetString
    // rejects every id.
    count = newCount;
}

void TEXT_LIB::Destruct() {
    if (offsets)
        QorvanMemory::FreeMemory(offsets);
    if (data)
        QorvanMemory::FreeMemory(data);
    Clear();
}

u32 TEXT_LIB::ReadfromFile(void *file) {
    Destruct();
    count = 0;
    dataSize = 0;
    u8 head[6];
    if (QorvanFile::FileRead(file, head, 6) != 6)
        return 0;
    // Bytes 0-1 hold the text count and bytes 2-5 the data size.
    const u16 n = QorvanEndian::GetWordLSB(head);
    const u32 size = QorvanEndian::GetLongLSB(head + 2);
    // The offsets and the data must both be in the file before anything is allocated.
    const u32 left = QorvanFile::FileSize(file) - QorvanFile::FilePoss(file);
    // Example: n = 3 and size = 40 need 46 bytes after the header; with only 45 left, the file is
    // refused before any allocation. The u64 sum keeps a huge size from wrapping past the check.
    if ((u64)n * 2 + size > left)
        return 0;
    Construct(n);
    // With n == 0 a null table is expected; otherwise a null table means Construct could not
    // allocate.
    if (n && !offsets)
        return 0;
    bool ok = true;
    if (n) {
        // The offsets are read as raw bytes and decoded one at a time, so the result does not
        // depend on the host's byte order.
        u8 *raw = (u8 *)QorvanMemory::AllocMemory((u32)n * 2);
        ok = raw && QorvanFile::FileRead(file, raw, (s32)n * 2) == (s32)n * 2;
        for (u32 i = 0; ok && i < n; i++)
            offsets[i] = QorvanEndian::GetWordLSB(raw + 2 * i);
        if (raw)
            QorvanMemory::FreeMemory(raw);
    }
    if (ok && size) {
        data = (char *)QorvanMemory::AllocMemory(size);
        ok = data && QorvanFile::FileRead(file, data, (s32)size) == (s32)size;
        if (ok) {
            // Forcing the last byte to NUL bounds every string, so a text that starts at any
            // offset below dataSize ends inside the block.
            data[size - 1] = 0;
            dataSize = size;
        }
    }
    // A failed read discards whatever was loaded, so the library ends up either whole or empty.
    if (!ok) {
        Destruct();
        count = 0;
        dataSize = 0;
        return 0;
    }
    return 1;
}

u32 TEXT_LIB::WriteToFile(void *file) const {
    // A library without tables writes a header of 0 and 0, which ReadfromFile reads back as an
    // empty library.
    const u16 n = offsets ? count : 0;
    const u32 size = data ? dataSize : 0;
    if (QorvanEndian::FileWriteWordLSB(file, n) != 2 || QorvanEndian::FileWriteLongLSB(file, size) != 4)
        return 0;
    for (u32 i = 0; i < n; i++)
        if (QorvanEndian::FileWriteWordLSB(file, offsets[i]) != 2)
            return 0;
    if (size && QorvanFile::FileWrite(file, data, (s32)size) != (s32)size)
        return 0;
    return 1;
}

u32 TEXT_LIB::Load(void *file) {
    Destruct();
    return ReadfromFile(file);
}

const char *TEXT_LIB::GetString(u16 id) const {
    // An empty data block means no text at all, even for an id whose offset is set.
    if (!offsets || id >= count || !data || dataSize == 0)
        return nullptr;
    const u16 offset = offsets[id];
    if (offset == NoText || offset >= dataSize)
        return nullptr;
    // The credits id is tested only after its offset passed, so the built-in text is returned only
    // when the file holds a valid entry for id 200.
    if (id == CreditsId)
        return NewCredits;
    return data + offset;
}

u32 TEXT_LIB::AddString(u16, const char *) { return 1; }
