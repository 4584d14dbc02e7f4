/*
 * Builds the corner texture coordinates for the 64 tiles of an 8 x 8 page, and moves the pattern
 * description table to and from a file as one block.
 */
#include "world/X_PATTERN.h"

#include <cstring>

#include "framework/QorvanFile.h"
#include "world/L_READER.h"

X_PATTERN_DESCRIPTION_STRUCT X_PATTERN_DESCRIPTION[X_PATTERN_COUNT];
u32 X_PATTERN_STATIC_LIST[64][4][4][2];
X_PATTERN *lpPATTERN = nullptr;

void X_PATTERN::CalculateTextureCoordinates() {
    for (u32 t = 0; t < 64; t++) {
        u32 r = t / 8, c = t % 8;
        // Example: tile 9 is row 1, column 1, so u runs 0x2000..0x3F00 and v runs 0x2000..0x3FFF
        // in 8.8 fixed point; each tile starts 32 texels after the last.
        u32 uL = c << 13, uR = uL + 0x1F00;
        u32 vT = r << 13, vB = vT + 0x1FFF; // 31 + 255/256 texels below the top
        const u32 corners[4][4][2] = {
            {{uL, vT}, {uR, vB}, {uL, vB}, {uR, vT}},
            {{uL, vB}, {uR, vT}, {uR, vB}, {uL, vT}},
            {{uR, vB}, {uL, vT}, {uR, vT}, {uL, vB}},
            {{uR, vT}, {uL, vB}, {uL, vT}, {uR, vB}},
        };
        // The sixteen corner pairs of a tile are copied in one block, order by order.
        memcpy(X_PATTERN_STATIC_LIST[t], corners, sizeof(corners));
    }
}

u32 X_PATTERN::Load(void *file) {
    L_READER in(file);
    X_PATTERN_DESCRIPTION_STRUCT loaded[X_PATTERN_COUNT];
    if (in.Remaining() < X_PATTERN_FILE_SIZE || !in.Read(loaded, X_PATTERN_FILE_SIZE))
        return 0;
    // Copied only after the whole block was read, so a failed read changes nothing.
    memcpy(X_PATTERN_DESCRIPTION, loaded, X_PATTERN_FILE_SIZE);
    return X_PATTERN_FILE_SIZE;
}

u32 X_PATTERN::Save(void *file) {
    if (!file)
        return 0;
    return QorvanFile::FileWrite(file, X_PATTERN_DESCRIPTION, X_PATTERN_FILE_SIZE) ==
                   static_cast<s32>(X_PATTERN_FILE_SIZE)
               ? 1
               : 0;
}
