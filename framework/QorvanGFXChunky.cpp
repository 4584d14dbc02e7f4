// The table of chunky images of QorvanGFX: creation, use, address, clear and free.
#include <cstring>

#include "framework/QorvanGFX.h"

ChunkyObject *QorvanGFX::Chunky = nullptr;
u32 QorvanGFX::TargetChunkyID = 0;
ChunkyObject *QorvanGFX::pTargetChunky = nullptr;

void QorvanGFX::SetMaxChunkies(u32 n) {
    if (!Chunky)
        MaxChunkies = n;
}

bool QorvanGFX::ValidChunky(u32 id) { return Chunky && id < MaxChunkies && Chunky[id].Data; }
bool QorvanGFX::ValidAlphaChunky(u32 id) { return ValidChunky(id) && Chunky[id].AlphaMap; }
u8 *QorvanGFX::ChunkyAddress(u32 id) { return ValidChunky(id) ? Chunky[id].Data : nullptr; }
u16 QorvanGFX::ChunkyWidth(u32 id) { return ValidChunky(id) ? Chunky[id].Width : 0; }
u16 QorvanGFX::ChunkyHeight(u32 id) { return ValidChunky(id) ? Chunky[id].Height : 0; }
u8 QorvanGFX::ChunkyBitDepth(u32 id) { return ValidChunky(id) ? Chunky[id].BitDepth() : 0; }

bool QorvanGFX::InitChunky(u32 id, u16 width, u16 height, u8 bitDepth) {
    if (!Chunky || id >= MaxChunkies)
        return false;
    return Chunky[id].Init(width, height, bitDepth);
}

// The render image belongs to the display; only a render-depth change replaces it.
void QorvanGFX::FreeChunky(u32 id) {
    if (id != 0 && ValidChunky(id))
        Chunky[id].Free();
}

void QorvanGFX::FreeAllChunkies() {
    if (!Chunky)
        return;
    for (u32 i = 0; i < MaxChunkies; i++) {
        Chunky[i].Free();
        Chunky[i].FreeAlpha();
    }
    delete[] Chunky;
    Chunky = nullptr;
    pTargetChunky = nullptr;
    TargetChunkyID = 0;
}

void QorvanGFX::ClearChunky(u32 id, QorCol colour, u32 rows) {
    if (!ValidChunky(id))
        return;
    ChunkyObject &c = Chunky[id];
    if (rows == 0 || rows > c.Height)
        rows = c.Height;
    u32 rowBytes = static_cast<u32>(c.Width) * c.BytesPerPixel;
    if (c.BytesPerPixel == 1) {
        memset(c.Data, colour.value & 0xFF, rows * rowBytes);
        return;
    }
    u8 lo = static_cast<u8>(colour.value & 0xFF), hi = static_cast<u8>(colour.value >> 8);
    for (u32 i = 0; i + 1 < rowBytes; i += 2) {
        c.Data[i] = lo;
        c.Data[i + 1] = hi;
    }
    for (u32 r = 1; r < rows; r++)
        memcpy(c.Data + r * rowBytes, c.Data, rowBytes);
}

void QorvanGFX::UseChunky(u32 id) {
    if (!ValidChunky(id))
        return;
    TargetChunkyID = id;
    pTargetChunky = &Chunky[id];
}

u32 QorvanGFX::UsedChunky() {
    if (TargetChunkyID >= MaxChunkies)
        UseChunky(0);
    return TargetChunkyID;
}
