#include "world/X_MAPELEMENT_STRUCT.h"

#include <cstring>
#include <vector>

#include "framework/QorvanFile.h"
#include "world/EndianConvert.h"
#include "world/L_READER.h"

X_MAPELEMENT_STRUCT X_MAPELEMENTS[X_MAPELEMENT_COUNT];

namespace {

void ResetRecord(X_MAPELEMENT_STRUCT &e) {
    memset(static_cast<void *>(&e), 0, sizeof(e));
    e.Animation.Init();
}

} // namespace

void X_MAPELEMENT_RESET() {
    for (X_MAPELEMENT_STRUCT &e : X_MAPELEMENTS)
        ResetRecord(e);
}

u32 X_MAPELEMENT_LOAD(void *file) {
    L_READER in(file);
    if (in.Remaining() < X_MAPELEMENT_FILE_SIZE)
        return 0;
    std::vector<X_MAPELEMENT_STRUCT> loaded(X_MAPELEMENT_COUNT);
    if (!in.Read(loaded.data(), X_MAPELEMENT_FILE_SIZE))
        return 0;
    for (X_MAPELEMENT_STRUCT &e : loaded) {
        EndianConvert_X_MAPELEMENT_STRUCT(&e);
        // The display indexes the frames by the count, and felling writes the successor
        // into tiles: both must stay inside their tables.
        if (e.Animation.FrameCount > X_ANIMATION::MAX_FRAMES)
            return 0;
        if (e.AfterFelling != X_MAPELEMENT_NONE && e.AfterFelling >= X_MAPELEMENT_COUNT)
            return 0;
    }
    // A growing element turns into the next number, whose first frame says whether it is
    // the last stage: the last element has no next one.
    if (loaded[X_MAPELEMENT_COUNT - 1].Grows)
        return 0;
    memcpy(static_cast<void *>(X_MAPELEMENTS), loaded.data(), X_MAPELEMENT_FILE_SIZE);
    return 1;
}

u32 X_MAPELEMENT_SAVE(void *file) {
    if (!file)
        return 0;
    u32 ok = 1;
    for (X_MAPELEMENT_STRUCT &e : X_MAPELEMENTS) {
        EndianConvert_X_MAPELEMENT_STRUCT(&e);
        if (QorvanFile::FileWrite(file, &e, sizeof(e)) != static_cast<s32>(sizeof(e)))
            ok = 0;
        EndianConvert_X_MAPELEMENT_STRUCT(&e);
    }
    return ok;
}
