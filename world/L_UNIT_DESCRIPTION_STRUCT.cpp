/*
 * Holds the global unit descriptions: one general block of ware-carrying animations and one record
 * per unit type. Loading and saving go through the definition-file template, with the two
 * byte-order converters and the two globals. Load also hands CheckFile to the template as its
 * check. CheckFile checks the carrying animations first, then each type record through
 * L_UNIT_DESCRIPTION_CheckRecord, and writes the first failure's reason into the caller's buffer.
 */
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"

#include <cstdio>
#include <cstring>

#include "world/EndianConvert.h"
#include "world/L_DEFINITION_FILE.h"

L_UNIT_GENERAL_DESCRIPTION_STRUCT L_UNIT_GENERAL_DESCRIPTION;
L_UNIT_DESCRIPTION_STRUCT L_UNIT_DESCRIPTION[L_UNIT_TYPES];

namespace {

typedef L_DEFINITION_FILE<L_UNIT_GENERAL_DESCRIPTION_STRUCT, L_UNIT_DESCRIPTION_STRUCT, L_UNIT_TYPES>
    UNIT_FILE;
// The template's size for one general block plus L_UNIT_TYPES records must equal the file size
// constant, so a layout change fails at compile time.
static_assert(UNIT_FILE::SIZE == L_UNIT_DESCRIPTION_FILE_SIZE, "unit.dat layout");

// The animation counters run through every frame count, so none may be 0; and the frames
// live in a table of 30.
bool CheckAnimation(const X_ANIMATION &a) {
    return a.FrameCount >= 1 && a.FrameCount <= X_ANIMATION::MAX_FRAMES;
}

// The whole file, converted: what the game cannot live with refuses it.
bool CheckFile(const L_UNIT_GENERAL_DESCRIPTION_STRUCT &general, const L_UNIT_DESCRIPTION_STRUCT *types,
               char *why, u32 whySize) {
    for (u32 w = 0; w < 27; w++)
        for (u32 dir = 0; dir < L_UNIT_DIRECTIONS; dir++)
            if (!CheckAnimation(general.Animation[w][dir])) {
                snprintf(why, whySize, "carrying animation of ware %u direction %u has %u frames (1 to 30)",
                         w, dir, general.Animation[w][dir].FrameCount);
                return false;
            }
    for (u32 t = 0; t < L_UNIT_TYPES; t++) {
        // The record's own message is nested after the type number, giving for example "unit type
        // 3: speed 0".
        char reason[96];
        if (!L_UNIT_DESCRIPTION_CheckRecord(types[t], reason, sizeof(reason))) {
            snprintf(why, whySize, "unit type %u: %s", t, reason);
            return false;
        }
    }
    return true;
}

} // namespace

u32 L_UNIT_DESCRIPTION_CheckRecord(const L_UNIT_DESCRIPTION_STRUCT &d, char *why, u32 whySize) {
    // Each check writes its reason and returns 0 at the first failure, so later fields go
    // unchecked; 1 only when every check passes.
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
    return UNIT_FILE::Load(file, "unit.dat", EndianConvert_L_UNIT_GENERAL_DESCRIPTION_STRUCT,
                           EndianConvert_L_UNIT_DESCRIPTION_STRUCT, L_UNIT_GENERAL_DESCRIPTION,
                           L_UNIT_DESCRIPTION, CheckFile);
}

u32 L_UNIT_DESCRIPTION_SAVE(void *file) {
    return UNIT_FILE::Save(file, EndianConvert_L_UNIT_GENERAL_DESCRIPTION_STRUCT,
                           EndianConvert_L_UNIT_DESCRIPTION_STRUCT, L_UNIT_GENERAL_DESCRIPTION,
                           L_UNIT_DESCRIPTION);
}

const char *L_UNIT_DESCRIPTION_Error() { return UNIT_FILE::Error(); }

void L_UNIT_DESCRIPTION_RESET() {
    for (auto &row : L_UNIT_GENERAL_DESCRIPTION.Animation)
        for (X_ANIMATION &a : row)
            a.Init();
    for (L_UNIT_DESCRIPTION_STRUCT &d : L_UNIT_DESCRIPTION) {
        // Zeroing clears every plain field first; the Init calls then overwrite the animation and
        // sound members with their own start state.
        memset(static_cast<void *>(&d), 0, sizeof(d));
        for (auto &row : d.Animation)
            for (X_ANIMATION &a : row)
                a.Init();
        d.Sounds.Init();
    }
}
