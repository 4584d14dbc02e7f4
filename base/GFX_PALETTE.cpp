/*
 * Holds 256 RGB entries and a table of colour cycles, each of which rotates a run of entries.
 * UpdateAllColorCycles counts each cycle down and calls UpdateColorCycling to rotate its run when
 * the counter reaches zero. FindBestColor skips every entry that a cycle rotates, so remapped
 * pixels never land on a changing colour. The stored record holds the entry bytes, then 8 bytes
 * per cycle slot from offset 768, then the 16-bit cycle count at 832. The whole-palette
 * adjustments touch entries 1 to 254 only, leaving 0 and 255 as they are.
 */
#include "base/GFX_PALETTE.h"

#include <cstring>

#include "framework/QorvanEndian.h"
#include "framework/QorvanFile.h"

namespace {
// Clamps to 0..255; e.g. 300 gives 255 and -20 gives 0.
u8 Limit(s32 v) { return (u8)(v < 0 ? 0 : v > 255 ? 255 : v); }
} // namespace

GFX_PALETTE::GFX_PALETTE() {
    // Clear does not touch cycles, so they are zeroed here once.
    memset(cycles, 0, sizeof(cycles));
    Clear();
}

GFX_PALETTE::GFX_PALETTE(const GFX_PALETTE &other) { *this = other; }

GFX_PALETTE &GFX_PALETTE::operator=(const GFX_PALETTE &other) {
    if (this != &other) {
        memcpy(entries, other.entries, sizeof(entries));
        memcpy(cycles, other.cycles, sizeof(cycles));
        cycleCount = other.cycleCount;
    }
    return *this;
}

void GFX_PALETTE::Clear() {
    memset(entries, 0, sizeof(entries));
    cycleCount = 0;
}

void GFX_PALETTE::Construct() { Clear(); }

void GFX_PALETTE::Destruct() { Clear(); }

void GFX_PALETTE::SetRGB(u8 index, u8 red, u8 green, u8 blue) {
    entries[index].red = red;
    entries[index].green = green;
    entries[index].blue = blue;
}

void GFX_PALETTE::SetRGB(u8 index, const GFX_RGB &colour) { entries[index] = colour; }

GFX_RGB *GFX_PALETTE::GetPtrToRGB(u8 index) { return &entries[index]; }

u32 GFX_PALETTE::WriteToFile(void *file) const {
    u8 record[RecordSize];
    // The entries are copied as raw bytes into the start of the record; the cycle fields follow,
    // written little-endian.
    memcpy(record, entries, sizeof(entries));
    for (u32 c = 0; c < MaxCycles; c++) {
        u8 *slot = record + 768 + c * 8;
        QorvanEndian::PutWordLSB(slot, cycles[c].first);
        QorvanEndian::PutWordLSB(slot + 2, cycles[c].count);
        QorvanEndian::PutWordLSB(slot + 4, cycles[c].delay);
        QorvanEndian::PutWordLSB(slot + 6, cycles[c].counter);
    }
    QorvanEndian::PutWordLSB(record + 832, cycleCount);
    return QorvanFile::FileWrite(file, record, (s32)RecordSize) == (s32)RecordSize ? 1 : 0;
}

u32 GFX_PALETTE::ReadfromFile(void *file) {
    u8 record[RecordSize];
    if (QorvanFile::FileRead(file, record, (s32)RecordSize) != (s32)RecordSize)
        return 0;
    // Everything is decoded into locals and checked before anything is stored, so a refused record
    // leaves the entries and cycles as they were.
    Cycle read[MaxCycles];
    for (u32 c = 0; c < MaxCycles; c++) {
        const u8 *slot = record + 768 + c * 8;
        read[c].first = QorvanEndian::GetWordLSB(slot);
        read[c].count = QorvanEndian::GetWordLSB(slot + 2);
        read[c].delay = QorvanEndian::GetWordLSB(slot + 4);
        read[c].counter = QorvanEndian::GetWordLSB(slot + 6);
    }
    const u16 count = QorvanEndian::GetWordLSB(record + 832);
    // A cycle in use rotates entries first .. first + count - 1: all of them must exist.
    if (count > MaxCycles)
        return 0;
    for (u32 c = 0; c < count; c++)
        if ((u32)read[c].first + read[c].count > 256)
            return 0;
    memcpy(entries, record, sizeof(entries));
    memcpy(cycles, read, sizeof(cycles));
    cycleCount = count;
    return 1;
}

u32 GFX_PALETTE::Load(void *file) {
    // Because of this Destruct, a record refused through Load leaves every entry 0 and no cycles
    // in use.
    Destruct();
    return ReadfromFile(file);
}

u16 GFX_PALETTE::CreateColorCycling(u16 first, u16 count, u16 delay) {
    // The run must end at entry 254 or below: first 250 with count 5 is accepted, count 6 is
    // refused. The new cycle's counter starts at its delay.
    if (cycleCount >= MaxCycles || (u32)first + count > 255)
        return NoCycle;
    Cycle &c = cycles[cycleCount];
    c.first = first;
    c.count = count;
    c.delay = delay;
    c.counter = delay;
    // Returns the new cycle's index, then counts the cycle as in use.
    return cycleCount++;
}

void GFX_PALETTE::UpdateColorCycling(u16 cycle) {
    if (cycle >= cycleCount || cycle >= MaxCycles)
        return;
    const Cycle &c = cycles[cycle];
    // A run of fewer than two entries has nothing to rotate; the range check keeps the rotation
    // inside the 256 entries.
    if (c.count < 2 || (u32)c.first + c.count > 256)
        return;
    // Rotates the run up by one: with first 10 and count 3, entries A, B, C at 10..12 become C, A,
    // B. The last entry is saved because memmove overwrites it.
    const GFX_RGB last = entries[c.first + c.count - 1];
    memmove(&entries[c.first + 1], &entries[c.first], (size_t)(c.count - 1) * sizeof(GFX_RGB));
    entries[c.first] = last;
}

u32 GFX_PALETTE::UpdateAllColorCycles() {
    u32 changed = 0;
    for (u16 i = 0; i < cycleCount && i < MaxCycles; i++) {
        Cycle &c = cycles[i];
        // With delay d a cycle rotates on every (d + 1)-th call: delay 2 counts down on two calls,
        // rotates on the third, then reloads the counter.
        if (c.counter != 0) {
            c.counter--;
            continue;
        }
        UpdateColorCycling(i);
        c.counter = c.delay;
        changed = 1;
    }
    // 1 when any cycle rotated, telling the caller that the entries changed.
    return changed;
}

u32 GFX_PALETTE::CheckColorForCycling(u16 index) const {
    for (u16 i = 0; i < cycleCount && i < MaxCycles; i++)
        if (index >= cycles[i].first && (u32)index < (u32)cycles[i].first + cycles[i].count)
            return 1;
    return 0;
}

u8 GFX_PALETTE::FindBestColor(u8 red, u8 green, u8 blue) const {
    u8 best = 0;
    s32 bestDistance = 0x7FFFFFFF;
    // Entries 0 and 255 are never chosen; if every entry from 1 to 254 cycles, the result is 0.
    for (u16 i = 1; i <= 254; i++) {
        if (CheckColorForCycling(i))
            continue;
        const s32 dr = (s32)red - entries[i].red;
        const s32 dg = (s32)green - entries[i].green;
        const s32 db = (s32)blue - entries[i].blue;
        const s32 distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index among equal distances; a squared distance
        // is at most 3 * 255 * 255, well inside s32.
        if (distance < bestDistance) {
            best = (u8)i;
            bestDistance = distance;
        }
    }
    return best;
}

u8 GFX_PALETTE::FindBestColor(const GFX_RGB &colour) const {
    return FindBestColor(colour.red, colour.green, colour.blue);
}

void GFX_PALETTE::RemapBob(GFX_BOB *sprite, const GFX_PALETTE *source) const {
    if (!sprite || !sprite->pixels || !source)
        return;
    u8 table[256];
    // The table is built once from the source palette, so each pixel costs one lookup instead of a
    // search.
    for (u32 i = 0; i < 256; i++)
        table[i] = FindBestColor(source->entries[i]);
    const u32 n = (u32)sprite->width * sprite->height;
    for (u32 p = 0; p < n; p++)
        sprite->pixels[p] = table[sprite->pixels[p]];
}

u32 GFX_PALETTE::MorphPalette(const GFX_PALETTE *target, u8 percent) {
    if (percent == 0 || !target)
        return 0;
    for (u32 i = 1; i <= 254; i++) {
        // 100 or more copies the target entry outright.
        if (percent >= 100) {
            entries[i] = target->entries[i];
            continue;
        }
        const GFX_RGB &t = target->entries[i];
        GFX_RGB &e = entries[i];
        // A truncated weighted average: target 200, current 100 and percent 25 give (5000 + 7500)
        // / 100 = 125.
        e.red = (u8)((t.red * percent + e.red * (100 - percent)) / 100);
        e.green = (u8)((t.green * percent + e.green * (100 - percent)) / 100);
        e.blue = (u8)((t.blue * percent + e.blue * (100 - percent)) / 100);
    }
    return 1;
}

void GFX_PALETTE::ChangeContrast(u16 divisor) {
    if (divisor == 0)
        return;
    auto spread = [divisor](u8 c) -> u8 {
        const s32 d = (s32)c - 127;
        // d / divisor truncates toward zero, so a value less than divisor away from 127 stays as
        // it is; otherwise delta is positive on both sides and pushes the value away from 127.
        // With divisor 32, 200 gives d 73 and delta 146, clamped to 255; 50 gives d -77 and delta
        // 154, clamped to 0.
        const s32 delta = d * (d / (s32)divisor);
        if (c > 127)
            return Limit(c + delta);
        if (c < 127)
            return Limit(c - delta);
        return c;
    };
    for (u32 i = 1; i <= 254; i++) {
        entries[i].red = spread(entries[i].red);
        entries[i].green = spread(entries[i].green);
        entries[i].blue = spread(entries[i].blue);
    }
}

void GFX_PALETTE::ChangeBrightness(s32 amount) {
    // Limit the amount first, so that no sum can overflow.
    const s32 a = amount < -255 ? -255 : amount > 255 ? 255 : amount;
    for (u32 i = 1; i <= 254; i++) {
        entries[i].red = Limit(entries[i].red + a);
        entries[i].green = Limit(entries[i].green + a);
        entries[i].blue = Limit(entries[i].blue + a);
    }
}
