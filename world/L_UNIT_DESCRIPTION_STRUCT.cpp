#include "world/L_UNIT_DESCRIPTION_STRUCT.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "framework/QorvanFile.h"
#include "world/EndianConvert.h"
#include "world/L_READER.h"

L_UNIT_GENERAL_DESCRIPTION_STRUCT L_UNIT_GENERAL_DESCRIPTION;
L_UNIT_DESCRIPTION_STRUCT L_UNIT_DESCRIPTION[L_UNIT_TYPES];

namespace {

char lastError[160] = "";

// The animation counters run through every frame count, so none may be 0; and the frames
// live in a table of 30.
bool CheckAnimation(const X_ANIMATION &a) {
    return a.FrameCount >= 1 && a.FrameCount <= X_ANIMATION::MAX_FRAMES;
}

void Refuse(const char *reason) {
    snprintf(lastError, sizeof(lastError), "%s", reason);
    fprintf(stderr, "unit.dat refused: %s\n", lastError);
}

} // namespace

u32 L_UNIT_DESCRIPTION_CheckRecord(const L_UNIT_DESCRIPTION_STRUCT &d, char *why, u32 whySize) {
    if (d.Speed == 0) {
        snprintf(why, whySize, "speed 0");
        return 0;
    }
    if (d.Defence == 0) {
        snprintf(why, whySize, "defence 0");
        return 0;
    }
    for (u32 a = 0; a < L_UNIT_ACTIONS; a++)
        for (u32 dir = 0; dir < L_UNIT_DIRECTIONS; dir++)
            if (!CheckAnimation(d.Animation[a][dir])) {
                snprintf(why, whySize, "action %u direction %u has %u frames (1 to 30)", a, dir,
                         d.Animation[a][dir].FrameCount);
                return 0;
            }
    return 1;
}

u32 L_UNIT_DESCRIPTION_LOAD(void *file) {
    L_READER in(file);
    char why[128];
    if (in.Error()) {
        Refuse("no file");
        return 0;
    }
    const u32 size = in.Remaining();
    if (size != L_UNIT_DESCRIPTION_FILE_SIZE) {
        snprintf(why, sizeof(why), "%u bytes, expected %u", size, L_UNIT_DESCRIPTION_FILE_SIZE);
        Refuse(why);
        return 0;
    }
    std::vector<L_UNIT_GENERAL_DESCRIPTION_STRUCT> general(1);
    std::vector<L_UNIT_DESCRIPTION_STRUCT> types(L_UNIT_TYPES);
    if (!in.Read(general.data(), sizeof(L_UNIT_GENERAL_DESCRIPTION_STRUCT)) ||
        !in.Read(types.data(), static_cast<u32>(types.size() * sizeof(L_UNIT_DESCRIPTION_STRUCT)))) {
        Refuse("read error");
        return 0;
    }
    EndianConvert_L_UNIT_GENERAL_DESCRIPTION_STRUCT(general.data());
    for (u32 w = 0; w < 27; w++)
        for (u32 dir = 0; dir < L_UNIT_DIRECTIONS; dir++)
            if (!CheckAnimation(general[0].Animation[w][dir])) {
                snprintf(why, sizeof(why),
                         "carrying animation of ware %u direction %u has %u frames (1 to 30)", w, dir,
                         general[0].Animation[w][dir].FrameCount);
                Refuse(why);
                return 0;
            }
    for (u32 t = 0; t < L_UNIT_TYPES; t++) {
        EndianConvert_L_UNIT_DESCRIPTION_STRUCT(&types[t]);
        char reason[96];
        if (!L_UNIT_DESCRIPTION_CheckRecord(types[t], reason, sizeof(reason))) {
            snprintf(why, sizeof(why), "unit type %u: %s", t, reason);
            Refuse(why);
            return 0;
        }
    }
    memcpy(static_cast<void *>(&L_UNIT_GENERAL_DESCRIPTION), general.data(),
           sizeof(L_UNIT_GENERAL_DESCRIPTION));
    memcpy(static_cast<void *>(L_UNIT_DESCRIPTION), types.data(), sizeof(L_UNIT_DESCRIPTION));
    lastError[0] = 0;
    return 1;
}

u32 L_UNIT_DESCRIPTION_SAVE(void *file) {
    if (!file)
        return 0;
    u32 ok = 1;
    EndianConvert_L_UNIT_GENERAL_DESCRIPTION_STRUCT(&L_UNIT_GENERAL_DESCRIPTION);
    if (QorvanFile::FileWrite(file, &L_UNIT_GENERAL_DESCRIPTION, sizeof(L_UNIT_GENERAL_DESCRIPTION)) !=
        static_cast<s32>(sizeof(L_UNIT_GENERAL_DESCRIPTION)))
        ok = 0;
    EndianConvert_L_UNIT_GENERAL_DESCRIPTION_STRUCT(&L_UNIT_GENERAL_DESCRIPTION);
    for (L_UNIT_DESCRIPTION_STRUCT &d : L_UNIT_DESCRIPTION) {
        EndianConvert_L_UNIT_DESCRIPTION_STRUCT(&d);
        if (QorvanFile::FileWrite(file, &d, sizeof(d)) != static_cast<s32>(sizeof(d)))
            ok = 0;
        EndianConvert_L_UNIT_DESCRIPTION_STRUCT(&d);
    }
    return ok;
}

const char *L_UNIT_DESCRIPTION_Error() { return lastError; }

void L_UNIT_DESCRIPTION_RESET() {
    for (auto &row : L_UNIT_GENERAL_DESCRIPTION.Animation)
        for (X_ANIMATION &a : row)
            a.Init();
    for (L_UNIT_DESCRIPTION_STRUCT &d : L_UNIT_DESCRIPTION) {
        memset(static_cast<void *>(&d), 0, sizeof(d));
        for (auto &row : d.Animation)
            for (X_ANIMATION &a : row)
                a.Init();
        d.Sounds.Init();
    }
}
