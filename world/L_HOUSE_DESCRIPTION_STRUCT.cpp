/*
 * Holds the house-type tables and answers questions about each type's 10 x 10 footprint. It loads
 * and saves the tables through the generic definition-file reader, which converts byte order and
 * passes the whole converted file to CheckFile before accepting it. The footprint queries scan the
 * grid row by row and turn the chosen cell into a map tile using the entrance tile the caller
 * passes in. Results are written to the caller's coordinates only when a usable tile is found.
 * L_HOUSE_DESCRIPTION_RESET empties both tables and gives every animation its fresh state.
 */
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"

#include <cstdio>
#include <cstring>

#include "framework/QorvanApp.h"
#include "world/EndianConvert.h"
#include "world/L_DEFINITION_FILE.h"
#include "world/L_MAP.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_POOL.h"

// Slot 0 (construction step 0) takes ware 2 and slot 1 takes ware 1; the house pool's integrity
// check reads the same table to compare each site's ordered counts.
const u8 L_HOUSE_CONSTRUCTION_WARES[2] = {2, 1};

L_HOUSE_GENERAL_DESCRIPTION_STRUCT L_HOUSE_GENERAL_DESCRIPTION;
L_HOUSE_DESCRIPTION_STRUCT L_HOUSE_DESCRIPTION[L_HOUSE_TYPES];

namespace {

typedef L_DEFINITION_FILE<L_HOUSE_GENERAL_DESCRIPTION_STRUCT, L_HOUSE_DESCRIPTION_STRUCT, L_HOUSE_TYPES>
    HOUSE_FILE;
// Any change in the size of either record stops the build here, before a houses.dat of the old
// layout could be read into the wrong fields.
static_assert(HOUSE_FILE::SIZE == L_HOUSE_DESCRIPTION_FILE_SIZE, "houses.dat layout");

// A tile of the world's map; null off the map or without one.
L_MAPPOS *MapTile(s32 x, s32 y) {
    // Cell tiles can fall outside the map because GetCellPosition subtracts 5 and the entrance
    // offset. For example, entrance (2, 3) with EntranceX 0 and column 0 gives x = 2 + 0 - 5 = -3,
    // so the answer here is null.
    if (!lpMAP || !lpMAP->tiles || x < 0 || y < 0 || x >= static_cast<s32>(lpMAP->width) ||
        y >= static_cast<s32>(lpMAP->height))
        return nullptr;
    return lpMAP->GetMapPos(x, y);
}

// 255 is accepted as an empty slot; any other value must be a ware number below 27.
bool ValidWare(u8 ware) { return ware == L_HOUSE_NO_WARE || ware < L_HOUSE_WARES; }

bool CheckAnimation(const X_ANIMATION &a, const char *what, u32 index, char *why, u32 whySize) {
    // An animation with no frames passes this test; only the damage overlays are checked for that,
    // in L_HOUSE_DESCRIPTION_CheckRecord.
    if (a.FrameCount <= X_ANIMATION::MAX_FRAMES)
        return true;
    snprintf(why, whySize, "%s animation %u has %u frames (at most 30)", what, index, a.FrameCount);
    return false;
}

// The whole file, converted: what the game cannot live with refuses it.
bool CheckFile(const L_HOUSE_GENERAL_DESCRIPTION_STRUCT &general, const L_HOUSE_DESCRIPTION_STRUCT *types,
               char *why, u32 whySize) {
    // The 30 pen animations of the general part are checked first; the first one that fails ends
    // the check with its reason.
    for (u32 a = 0; a < 30; a++)
        if (!CheckAnimation(general.Animation[a], "pen", a, why, whySize))
            return false;
    for (u32 t = 0; t < L_HOUSE_TYPES; t++) {
        // The record's reason is written to this buffer and then copied into why behind the type
        // number, with snprintf cutting it to whySize.
        char reason[96];
        if (!L_HOUSE_DESCRIPTION_CheckRecord(types[t], reason, sizeof(reason))) {
            snprintf(why, whySize, "house type %u: %s", t, reason);
            return false;
        }
    }
    return true;
}

} // namespace

u32 L_HOUSE_DESCRIPTION_STRUCT::FindCell(u8 flag, u32 n, u32 &col, u32 &row) const {
    // counter counts only the cells that carry the flag, so n = 0 is the first of them. For
    // example, with flagged cells at (row 0, col 3) and (row 1, col 2), n = 1 returns col 2, row
    // 1.
    u32 counter = 0;
    for (u32 r = 0; r < GRID; r++)
        for (u32 c = 0; c < GRID; c++) {
            if (!(Footprint[r][c] & flag))
                continue;
            if (counter == n) {
                col = c;
                row = r;
                return 1;
            }
            counter++;
        }
    return 0;
}

u16 L_HOUSE_DESCRIPTION_STRUCT::CountCells(u8 flag) const {
    u16 count = 0;
    for (u32 r = 0; r < GRID; r++)
        for (u32 c = 0; c < GRID; c++)
            if (Footprint[r][c] & flag)
                count++;
    return count;
}

u16 L_HOUSE_DESCRIPTION_STRUCT::GetMaxAdjusting() const { return CountCells(CELL_BUILDING); }

u32 L_HOUSE_DESCRIPTION_STRUCT::GetAdjustingPosition(s32 &x, s32 &y, u32 n) const {
    u32 col, row;
    // The cell index n counts only levelling cells. A cell that is off the map, or whose tile has
    // flag bit 0 clear, gives 0.
    if (!FindCell(CELL_LEVELLING, n, col, row))
        return 0;
    s32 tx, ty;
    GetCellPosition(x, y, col, row, tx, ty);
    const L_MAPPOS *t = MapTile(tx, ty);
    if (!t || !(t->Flags & 1))
        return 0;
    // The output is written only on success, so after a 0 the caller still holds the entrance
    // tile.
    x = tx;
    y = ty;
    return 1;
}

void L_HOUSE_DESCRIPTION_STRUCT::GetArcherRandomAttackPosition(s32 &x, s32 &y) const {
    // The draw is bounded by the stored BuildingCells field, not by a count from the grid. If it
    // reaches past the grid's flagged cells, FindCell fails and (x, y) keep the entrance.
    const u32 r = QorvanApp::RandomValue(BuildingCells);
    u32 col, row;
    if (FindCell(CELL_BUILDING, r, col, row))
        GetCellPosition(x, y, col, row, x, y);
}

u32 L_HOUSE_DESCRIPTION_STRUCT::GetConstructingPosition(s32 &x, s32 &y) const {
    const u32 r = QorvanApp::RandomValue(WorkCells);
    u32 col, row;
    if (!FindCell(CELL_WORK, r, col, row))
        return 0;
    s32 tx, ty;
    GetCellPosition(x, y, col, row, tx, ty);
    const L_MAPPOS *t = MapTile(tx, ty);
    if (!t || !(t->Flags & 1))
        return 0;
    // A constructor already building there keeps its place; the caller draws again later.
    if (t->Unit != 0xFFFF && lpUNITPOOL && lpUNITPOOL->Pool.IsValidIndex(t->Unit)) {
        const L_UNIT *u = lpUNITPOOL->GetPtr(t->Unit);
        if (u->Type == L_UNIT_TYPE_CONSTRUCTOR && u->Command == L_UNIT_COMMAND_WORKING)
            return 0;
    }
    x = tx;
    y = ty;
    return 1;
}

u32 L_HOUSE_DESCRIPTION_CheckRecord(const L_HOUSE_DESCRIPTION_STRUCT &d, char *why, u32 whySize) {
    // The checks run in order and the first one that fails sets why, so a record with several
    // faults reports only one.
    for (u32 a = 0; a < L_HOUSE_DESCRIPTION_STRUCT::ANIMATIONS; a++)
        if (!CheckAnimation(d.Animation[a], "house", a, why, whySize))
            return 0;
    // Every damage overlay, animations 11 to 18, needs at least one frame.
    for (u32 a = L_HOUSE_DESCRIPTION_STRUCT::ANIM_DAMAGE; a < L_HOUSE_DESCRIPTION_STRUCT::ANIMATIONS; a++)
        if (d.Animation[a].FrameCount == 0) {
            snprintf(why, whySize, "damage overlay %u has no frames", a);
            return 0;
        }
    if (d.MaxHitPoints == 0) {
        snprintf(why, whySize, "no hit points");
        return 0;
    }
    // 255 means the type needs no worker; any other value must be a unit type.
    if (d.WorkerType != L_HOUSE_NONE && d.WorkerType >= L_UNIT_TYPES) {
        snprintf(why, whySize, "worker type %u is no unit type", d.WorkerType);
        return 0;
    }
    for (u32 s = 0; s < 4; s++)
        if (!ValidWare(d.InputWare[s]) || !ValidWare(d.OutputWare[s])) {
            snprintf(why, whySize, "ware slot %u holds no ware number", s);
            return 0;
        }
    for (u32 s = 0; s < 2; s++)
        if (d.ConstructionWares[s] > 6) {
            // Six places at the site hold the delivered wares of a step.
            snprintf(why, whySize, "construction step %u needs %u wares (at most 6)", s,
                     d.ConstructionWares[s]);
            return 0;
        }
    return 1;
}

u32 L_HOUSE_DESCRIPTION_LOAD(void *file) {
    // CheckFile is handed in as the validator, so a refused file leaves the tables as they were.
    return HOUSE_FILE::Load(file, "houses.dat", EndianConvert_L_HOUSE_GENERAL_DESCRIPTION_STRUCT,
                            EndianConvert_L_HOUSE_DESCRIPTION_STRUCT, L_HOUSE_GENERAL_DESCRIPTION,
                            L_HOUSE_DESCRIPTION, CheckFile);
}

u32 L_HOUSE_DESCRIPTION_SAVE(void *file) {
    return HOUSE_FILE::Save(file, EndianConvert_L_HOUSE_GENERAL_DESCRIPTION_STRUCT,
                            EndianConvert_L_HOUSE_DESCRIPTION_STRUCT, L_HOUSE_GENERAL_DESCRIPTION,
                            L_HOUSE_DESCRIPTION);
}

const char *L_HOUSE_DESCRIPTION_Error() { return HOUSE_FILE::Error(); }

void L_HOUSE_DESCRIPTION_RESET() {
    // The memset comes first and Init afterwards, so the fresh animation state that Init sets is
    // not cleared again. Sounds are initialised the same way.
    memset(static_cast<void *>(&L_HOUSE_GENERAL_DESCRIPTION), 0, sizeof(L_HOUSE_GENERAL_DESCRIPTION));
    for (X_ANIMATION &a : L_HOUSE_GENERAL_DESCRIPTION.Animation)
        a.Init();
    for (L_HOUSE_DESCRIPTION_STRUCT &d : L_HOUSE_DESCRIPTION) {
        memset(static_cast<void *>(&d), 0, sizeof(d));
        for (X_ANIMATION &a : d.Animation)
            a.Init();
        d.Sounds.Init();
    }
}
