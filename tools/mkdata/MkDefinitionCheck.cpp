/*
 * Checks the bytes of a houses.dat or unit.dat image against the kit's rules and collects one line
 * per broken rule rather than stopping at the first. The file functions read a file into bytes and
 * hand it on. The byte functions check the size, copy the general record and each type record out
 * of the buffer, convert their byte order and run CheckHouse or CheckUnit per type. A Report
 * appends to the caller's string and turns false on its first Add.
 */
#include "tools/mkdata/MkDefinitionCheck.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "world/EndianConvert.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"

namespace {

typedef L_HOUSE_DESCRIPTION_STRUCT HD;
typedef L_UNIT_DESCRIPTION_STRUCT UD;

// Formats into a 200-byte buffer, so vsnprintf cuts longer text; the attribute makes the compiler
// check the arguments against the format.
std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char *format, ...) {
    char text[200];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

// Refers to the caller's string, so lines are appended to what it already holds; only Add clears
// ok.
struct Report {
    std::string &errors;
    bool ok = true;
    void Add(const char *what, u32 type, const std::string &rule) {
        errors += Format("%s %u: ", what, type) + rule + "\n";
        ok = false;
    }
};

// Appends in 4096-byte chunks until fread returns 0; a read error seen by ferror gives false, and
// the bytes read before it stay in the vector.
bool ReadFile(const char *path, std::vector<u8> &bytes) {
    FILE *f = fopen(path, "rb");
    if (!f)
        return false;
    u8 buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    const bool ok = !ferror(f);
    fclose(f);
    return ok;
}

// Shown means 1 to MAX_FRAMES frames and no NO_FRAME entry among them.
bool FramesShown(const X_ANIMATION &a) {
    if (a.FrameCount == 0 || a.FrameCount > X_ANIMATION::MAX_FRAMES)
        return false;
    for (u32 i = 0; i < a.FrameCount; i++)
        if (a.Frame[i] == X_ANIMATION::NO_FRAME)
            return false;
    return true;
}

// House types whose work needs one worker type: 9 needs 1, 14 needs 10, 8 and 28 need 4, 21 needs
// the recruit; every other type gets 0xFE, which CheckHouse reads as any worker.
u8 JobWorker(u32 type) {
    switch (type) {
    case 9:
        return 1;
    case 14:
        return 10;
    case 8:
    case 28:
        return 4;
    case 21:
        return L_UNIT_TYPE_RECRUIT;
    default:
        return 0xFE; // any
    }
}

void CheckHouse(const HD &d, u32 t, Report &r) {
    char why[128];
    if (!L_HOUSE_DESCRIPTION_CheckRecord(d, why, sizeof(why)))
        r.Add("house type", t, why);
    const u8 kinds[4] = {HD::CELL_BUILDING, HD::CELL_LEVELLING, HD::CELL_WORK, HD::CELL_CLEARANCE};
    const char *names[4] = {"building", "levelling", "work", "clearance"};
    for (u32 k = 0; k < 4; k++)
        if (d.CountCells(kinds[k]) == 0)
            r.Add("house type", t, Format("no %s cells", names[k]));
    // Entrance offsets are relative to cell (5, 5) of the 10 by 10 footprint, so an entrance of
    // (0, 1) is row 6, column 5, and its door is row 7 below it.
    const s32 ec = 5 + d.EntranceX, er = 5 + d.EntranceY;
    // The door checks form a chain: a bad entrance skips them all, and each later check runs only
    // when the one before passed, so one fault gives one line.
    if (ec < 0 || ec > 9 || er < 0 || er > 9 || !(d.Footprint[er][ec] & HD::CELL_BUILDING))
        r.Add("house type", t,
              Format("the entrance (%d, %d) is no building cell", static_cast<int>(d.EntranceX),
                     static_cast<int>(d.EntranceY)));
    else if (er + 1 > 9)
        r.Add("house type", t, "the door lies outside the grid");
    else if (d.Footprint[er + 1][ec] & HD::CELL_BUILDING)
        r.Add("house type", t, "the door lies inside the house");
    else if (!(d.Footprint[er + 1][ec] & HD::CELL_ELEMENT))
        r.Add("house type", t, "the door is not kept free of map elements");
    // A mission places its storehouse at (x, y) with streets at (x - 2 .. x, y + 1) and
    // (x - 1, y): only the door (x, y + 1) joins them, and the street beside it must not lie
    // under the house.
    if (t == 11 && (d.EntranceX != 0 || d.EntranceY != 0 || (d.Footprint[5][4] & HD::CELL_BUILDING)))
        r.Add("house type", t, "the storehouse's door and streets do not meet a mission's streets");
    if (d.WorkCells != d.CountCells(HD::CELL_WORK))
        r.Add("house type", t,
              Format("%u work cells stored, %u in the grid", d.WorkCells, d.CountCells(HD::CELL_WORK)));
    if (d.BuildingCells != d.CountCells(HD::CELL_BUILDING))
        r.Add("house type", t,
              Format("%u building cells stored, %u in the grid", d.BuildingCells,
                     d.CountCells(HD::CELL_BUILDING)));
    // Both steps' wares together feed the zero check and the hit point rule: with 3 and 2 wares,
    // MaxHitPoints must be 250.
    const u32 wares = d.ConstructionWares[0] + d.ConstructionWares[1];
    if (wares == 0)
        r.Add("house type", t, "no construction wares");
    // Each step needs work of at least 2 and at least its wares, so a step with 4 wares needs work
    // 4 or more.
    for (u32 s = 0; s < 2; s++)
        if (d.ConstructionWork[s] < 2 || d.ConstructionWork[s] < d.ConstructionWares[s])
            r.Add("house type", t,
                  Format("step %u: work %u for %u wares", s, d.ConstructionWork[s], d.ConstructionWares[s]));
    if (d.MaxHitPoints != 50 * wares)
        r.Add(
            "house type", t,
            Format("%u hit points, but %u construction wares gather %u", d.MaxHitPoints, wares, 50 * wares));
    if (d.ProductionTime == 0)
        r.Add("house type", t, "production time 0");
    if (d.RestTime == 0)
        r.Add("house type", t, "rest time 0");
    if (d.WorkerType != L_HOUSE_NONE && d.WorkerType >= L_UNIT_TYPE_FIRST_ANIMAL)
        r.Add("house type", t, Format("worker type %u is no person", d.WorkerType));
    const u8 job = JobWorker(t);
    if (job != 0xFE && d.WorkerType != job)
        r.Add("house type", t, Format("worker type %u, its work needs type %u", d.WorkerType, job));
    // Animations from ANIM_EXTRA up to ANIM_DAMAGE are skipped here and checked below as a list,
    // where any one with frames must follow one with frames.
    for (u32 a = 0; a < HD::ANIMATIONS; a++) {
        if (a >= HD::ANIM_EXTRA && a < HD::ANIM_DAMAGE)
            continue;
        if (!FramesShown(d.Animation[a]))
            r.Add("house type", t, Format("animation %u has no frames or an empty one", a));
    }
    for (u32 a = HD::ANIM_EXTRA + 1; a < HD::ANIM_DAMAGE; a++)
        if (d.Animation[a].FrameCount && !d.Animation[a - 1].FrameCount)
            r.Add("house type", t, Format("overlay %u follows an empty one", a));
}

void CheckUnit(const UD &d, u32 t, Report &r) {
    char why[128];
    // A refused record gets one line and no further checks.
    if (!L_UNIT_DESCRIPTION_CheckRecord(d, why, sizeof(why))) {
        r.Add("unit type", t, why);
        return;
    }
    // Every direction is compared with direction 0, and the break reports only the first mismatch
    // per action.
    for (u32 a = 0; a < L_UNIT_ACTIONS; a++)
        for (u32 dir = 1; dir < L_UNIT_DIRECTIONS; dir++)
            if (d.Animation[a][dir].FrameCount != d.Animation[a][0].FrameCount) {
                r.Add("unit type", t,
                      Format("action %u: direction %u has %u frames, direction 0 another count", a, dir,
                             d.Animation[a][dir].FrameCount));
                break;
            }
    // ACTION_WORK is the fighting action here: with 6 frames in direction 0, HitFrame may be 0 to
    // 5.
    if (d.HitFrame >= d.Animation[UD::ACTION_WORK][0].FrameCount)
        r.Add("unit type", t,
              Format("hit frame %u outside the %u frames of fighting", d.HitFrame,
                     d.Animation[UD::ACTION_WORK][0].FrameCount));
    for (u32 a : {UD::ACTION_WALK, UD::ACTION_WORK, UD::ACTION_DYING})
        for (u32 dir = 0; dir < L_UNIT_DIRECTIONS; dir++)
            if (!FramesShown(d.Animation[a][dir])) {
                r.Add("unit type", t, Format("action %u direction %u shows no sprite on a frame", a, dir));
                break;
            }
    if (t < L_UNIT_TYPE_FIRST_ANIMAL && d.MaxHitPoints == 0)
        r.Add("unit type", t, "a person without hit points");
}

} // namespace

bool MkDefinitionCheck_Houses(const std::vector<u8> &file, std::string &errors) {
    Report r{errors};
    // A wrong size returns before any copy, so the memcpy calls below always find the whole file.
    if (file.size() != L_HOUSE_DESCRIPTION_FILE_SIZE) {
        char line[96];
        snprintf(line, sizeof(line), "houses.dat: %zu bytes, expected %u\n", file.size(),
                 L_HOUSE_DESCRIPTION_FILE_SIZE);
        errors += line;
        return false;
    }
    std::vector<L_HOUSE_GENERAL_DESCRIPTION_STRUCT> general(1);
    std::vector<HD> types(L_HOUSE_TYPES);
    memcpy(static_cast<void *>(general.data()), file.data(), sizeof(L_HOUSE_GENERAL_DESCRIPTION_STRUCT));
    memcpy(static_cast<void *>(types.data()), file.data() + sizeof(L_HOUSE_GENERAL_DESCRIPTION_STRUCT),
           L_HOUSE_TYPES * sizeof(HD));
    EndianConvert_L_HOUSE_GENERAL_DESCRIPTION_STRUCT(general.data());
    // The first 30 general animations, reported as pen animals, must each be shown.
    for (u32 a = 0; a < 30; a++)
        if (!FramesShown(general[0].Animation[a]))
            r.Add("pen animal", a, "no frames or an empty one");
    for (u32 t = 0; t < L_HOUSE_TYPES; t++) {
        EndianConvert_L_HOUSE_DESCRIPTION_STRUCT(&types[t]);
        CheckHouse(types[t], t, r);
    }
    return r.ok;
}

bool MkDefinitionCheck_Units(const std::vector<u8> &file, std::string &errors) {
    Report r{errors};
    if (file.size() != L_UNIT_DESCRIPTION_FILE_SIZE) {
        char line[96];
        snprintf(line, sizeof(line), "unit.dat: %zu bytes, expected %u\n", file.size(),
                 L_UNIT_DESCRIPTION_FILE_SIZE);
        errors += line;
        return false;
    }
    std::vector<L_UNIT_GENERAL_DESCRIPTION_STRUCT> general(1);
    std::vector<UD> types(L_UNIT_TYPES);
    memcpy(static_cast<void *>(general.data()), file.data(), sizeof(L_UNIT_GENERAL_DESCRIPTION_STRUCT));
    memcpy(static_cast<void *>(types.data()), file.data() + sizeof(L_UNIT_GENERAL_DESCRIPTION_STRUCT),
           L_UNIT_TYPES * sizeof(UD));
    EndianConvert_L_UNIT_GENERAL_DESCRIPTION_STRUCT(general.data());
    // The first 27 general animations, reported as carried wares, must be shown in every
    // direction; the break keeps it to one line per ware.
    for (u32 w = 0; w < 27; w++)
        for (u32 dir = 0; dir < L_UNIT_DIRECTIONS; dir++)
            if (!FramesShown(general[0].Animation[w][dir])) {
                r.Add("carried ware", w, Format("direction %u shows no sprite on a frame", dir));
                break;
            }
    for (u32 t = 0; t < L_UNIT_TYPES; t++) {
        EndianConvert_L_UNIT_DESCRIPTION_STRUCT(&types[t]);
        CheckUnit(types[t], t, r);
    }
    return r.ok;
}

// An unreadable file adds one line and skips the byte checks.
bool MkDefinitionCheck_HousesFile(const char *path, std::string &errors) {
    std::vector<u8> bytes;
    if (!ReadFile(path, bytes)) {
        errors += std::string("cannot read ") + path + "\n";
        return false;
    }
    return MkDefinitionCheck_Houses(bytes, errors);
}

bool MkDefinitionCheck_UnitsFile(const char *path, std::string &errors) {
    std::vector<u8> bytes;
    if (!ReadFile(path, bytes)) {
        errors += std::string("cannot read ") + path + "\n";
        return false;
    }
    return MkDefinitionCheck_Units(bytes, errors);
}
