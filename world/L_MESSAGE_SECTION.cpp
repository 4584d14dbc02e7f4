/*
 * Keeps the game's messages in a pool of fixed records, with each slot's text held beside the pool
 * at the same index. The save format is the next serial, then the pool image in file byte order,
 * then the texts of the used slots in slot order, each ending in a zero byte. Read checks
 * everything into a separate pool and text array and swaps them in only when all of it passes, so
 * a read that fails leaves the section unchanged.
 */
#include "world/L_MESSAGE_SECTION.h"

#include <cstring>
#include <utility>

#include "framework/QorvanEndian.h"
#include "framework/QorvanFile.h"
#include "world/EndianConvert.h"
#include "world/L_READER.h"

namespace {

constexpr u8 MESSAGE_KINDS = 6;
constexpr u8 NO_PLACE = 0xFF;

G_MESSAGE *Record(L_POOL &pool, u32 index) {
    return reinterpret_cast<G_MESSAGE *>(pool.GetElementPtr(index));
}

// A text up to its zero byte, at most MAX_TEXT characters: false when the zero byte is not
// there in time or the file ends first.
bool ReadText(L_READER &in, std::string &text) {
    text.clear();
    // There are MAX_TEXT + 1 reads, so a text of up to MAX_TEXT characters followed by its zero
    // byte is accepted.
    for (u32 n = 0; n <= L_MESSAGE_SECTION::MAX_TEXT; n++) {
        const u8 c = in.Byte();
        if (in.Error())
            return false;
        if (c == 0)
            return true;
        text.push_back(static_cast<char>(c));
    }
    return false;
}

} // namespace

L_MESSAGE_SECTION::L_MESSAGE_SECTION() : NextSerial(0) { Clear(); }

void L_MESSAGE_SECTION::Clear() {
    NextSerial = 0;
    // Clearing builds an empty pool of CAPACITY slots from scratch and resets the serial counter.
    Pool.Construct(CAPACITY, sizeof(G_MESSAGE), G_MESSAGE_InUse, G_MESSAGE_ClearUse);
    for (std::string &text : Text)
        text.clear();
}

u16 L_MESSAGE_SECTION::Add(u32 serial, u8 kind, const char *text, u8 x, u8 y) {
    const u32 index = Pool.AddElement();
    if (index == L_POOL::NONE)
        return 0xFFFF;
    G_MESSAGE *m = Record(Pool, index);
    m->Serial = serial;
    m->Kind = kind;
    m->Text = 1;
    m->X = x;
    m->Y = y;
    // A null text is stored as an empty one, so Write always has a string for each used slot.
    Text[index] = text ? text : "";
    return static_cast<u16>(index);
}

u32 L_MESSAGE_SECTION::Write(void *file) {
    if (!file || !Pool.Records)
        return 0;
    if (QorvanEndian::FileWriteLongLSB(file, NextSerial) != 4)
        return 0;
    // The records are converted in place for writing and converted back afterwards. The second
    // conversion runs before the result is checked, so memory is restored even when the write
    // fails.
    EndianConvert_Array(EndianConvert_G_MESSAGE, Pool.Records, Pool.Capacity);
    const u32 ok = Pool.WriteToFile(file);
    EndianConvert_Array(EndianConvert_G_MESSAGE, Pool.Records, Pool.Capacity);
    if (!ok)
        return 0;
    for (u32 i = 0; i <= Pool.HighestUsed && i < Pool.Capacity; i++) {
        if (!Pool.IsValidIndex(i))
            continue;
        // The text as far as its first zero byte, then the zero byte.
        const s32 length = static_cast<s32>(strlen(Text[i].c_str()));
        if (QorvanFile::FileWrite(file, Text[i].c_str(), length + 1) != length + 1)
            return 0;
    }
    return 1;
}

u32 L_MESSAGE_SECTION::Read(void *file, u32 mapWidth, u32 mapHeight, std::string *why) {
    std::string local;
    std::string &w = why ? *why : local;
    auto fail = [&w](const std::string &what) {
        w = "messages: " + what;
        return 0u;
    };
    if (!file)
        return fail("no file");
    L_READER in(file);
    const u32 serial = in.LongLSB();
    if (in.Error())
        return fail("cut short");
    L_POOL image;
    // The capacity must equal CAPACITY, because the text arrays are sized by it.
    if (!image.ReadFromFile(file, sizeof(G_MESSAGE), CAPACITY, G_MESSAGE_InUse) || image.Capacity != CAPACITY)
        return fail("the pool image");
    EndianConvert_Array(EndianConvert_G_MESSAGE, image.Records, image.Capacity);
    image.InUse = G_MESSAGE_InUse;
    image.ClearUse = G_MESSAGE_ClearUse;
    std::string texts[CAPACITY];
    for (u32 i = 0; i <= image.HighestUsed; i++) {
        if (!image.IsValidIndex(i))
            continue;
        G_MESSAGE *m = Record(image, i);
        const std::string at = "message " + std::to_string(i) + ": ";
        if (m->Kind >= MESSAGE_KINDS)
            return fail(at + "kind " + std::to_string(m->Kind));
        // X set to 0xFF means the message has no place, and Y is then not checked.
        if (m->X != NO_PLACE && (m->X >= mapWidth || m->Y >= mapHeight))
            return fail(at + "a place off the map");
        if (!ReadText(in, texts[i]))
            return fail(at + "its text is cut short or longer than " + std::to_string(MAX_TEXT) +
                        " characters");
        // Any value other than 0 marks a slot in use in a file; the game keeps 1.
        m->Text = 1;
    }
    // Nothing live changes until every used slot and its text have passed.
    NextSerial = serial;
    Pool.Swap(image);
    for (u32 i = 0; i < CAPACITY; i++)
        Text[i] = std::move(texts[i]);
    return 1;
}
