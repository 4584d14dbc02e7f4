#include "tools/mkdata/MkHouses.h"

#include <cstdio>
#include <string>
#include <vector>

#include "tools/mkdata/MkAnim.h"
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkDefinitionCheck.h"
#include "tools/mkdata/MkOutput.h"
#include "tools/mkdata/MkSaveCall.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"

namespace {

const u8 N = 255;

// Workers: 1 tree worker, 2 smith, 3 miner, 4 farmer, 5 miller, 6 baker, 7 butcher,
// 8 carpenter, 10 stonecutter, 11 smelter, 12 herder, 13 recruit. Times in house ticks.
// The weapon workshops make the wares a computer player orders from them: the woodworker
// 16 and 18 (and 26, which no computer player orders), the armourer 17 and 19, the bowyer
// 20, 22 and 24, the weaponsmith 21, 23 and 25; their inputs follow the weapons' recipes.
const MkHouseSpec SPECS[29] = {
    // w  h  e  style                  inputs          outputs           amt worker prod rest  B  S  radius
    {3, 2, 1, MK_HOUSE_WORKSHOP, {0, N, N, N}, {2, N, N, N}, 2, 8, 16, 8, 2, 2, 8},     // 0 sawmill
    {3, 2, 1, MK_HOUSE_SMELTER, {3, 5, N, N}, {6, N, N, N}, 1, 11, 20, 8, 2, 3, 8},     // 1 iron smelter
    {3, 2, 1, MK_HOUSE_SMITHY, {6, 5, N, N}, {21, 23, 25, N}, 1, 2, 24, 8, 2, 3, 8},    // 2 weaponsmith
    {3, 2, 1, MK_HOUSE_MINE, {8, N, N, N}, {5, N, N, N}, 2, 3, 24, 10, 2, 1, 6},        // 3 coal mine
    {3, 1, 1, MK_HOUSE_MINE, {8, N, N, N}, {3, N, N, N}, 1, 3, 24, 10, 2, 1, 6},        // 4 iron mine
    {3, 1, 1, MK_HOUSE_MINE, {8, N, N, N}, {4, N, N, N}, 1, 3, 28, 10, 2, 1, 6},        // 5 gold mine
    {4, 3, 1, MK_HOUSE_HALL, {N, N, N, N}, {N, N, N, N}, 0, N, 20, 10, 4, 5, 12},       // 6 town hall
    {2, 2, 0, MK_HOUSE_BAKERY, {11, N, N, N}, {10, N, N, N}, 2, 6, 16, 8, 2, 2, 8},     // 7 bakery
    {3, 2, 1, MK_HOUSE_FARM, {N, N, N, N}, {9, N, N, N}, 2, 4, 6, 10, 3, 1, 10},        // 8 farm
    {2, 2, 0, MK_HOUSE_HUT, {N, N, N, N}, {0, N, N, N}, 1, 1, 6, 6, 2, 0, 8},           // 9 woodcutter
    {3, 2, 1, MK_HOUSE_SMITHY, {6, 5, N, N}, {17, 19, N, N}, 1, 2, 24, 8, 2, 3, 8},     // 10 armourer
    {4, 3, 0, MK_HOUSE_STORE, {N, N, N, N}, {N, N, N, N}, 0, N, 10, 10, 4, 3, 10},      // 11 storehouse
    {4, 2, 1, MK_HOUSE_STABLE, {9, N, N, N}, {15, N, N, N}, 1, 12, 16, 12, 3, 2, 8},    // 12 stable
    {3, 2, 1, MK_HOUSE_SCHOOL, {7, N, N, N}, {N, N, N, N}, 0, N, 30, 10, 3, 3, 8},      // 13 school
    {2, 2, 0, MK_HOUSE_HUT, {N, N, N, N}, {1, N, N, N}, 2, 10, 6, 6, 2, 0, 8},          // 14 quarry
    {3, 2, 1, MK_HOUSE_SMELTER, {4, 5, N, N}, {7, N, N, N}, 1, 11, 24, 8, 2, 3, 8},     // 15 gold smelter
    {4, 2, 1, MK_HOUSE_PIGFARM, {9, N, N, N}, {14, 15, N, N}, 1, 12, 16, 12, 3, 1, 8},  // 16 pig farm
    {2, 2, 0, MK_HOUSE_TOWER, {1, N, N, N}, {N, N, N, N}, 0, 13, 6, 4, 1, 4, 14},       // 17 lookout tower
    {3, 3, 1, MK_HOUSE_MANOR, {N, N, N, N}, {N, N, N, N}, 0, N, 40, 40, 3, 4, 10},      // 18 manor
    {2, 2, 0, MK_HOUSE_WORKSHOP, {2, N, N, N}, {20, 22, 24, N}, 1, 8, 20, 8, 2, 2, 8},  // 19 bowyer
    {3, 2, 1, MK_HOUSE_WORKSHOP, {2, 12, 6, N}, {16, 18, 26, N}, 1, 8, 20, 8, 2, 2, 8}, // 20 woodworker
    {4, 3, 1, MK_HOUSE_BARRACKS, {N, N, N, N}, {N, N, N, N}, 0, 13, 20, 20, 4, 4, 12},  // 21 barracks
    {2, 2, 0, MK_HOUSE_MILL, {9, N, N, N}, {11, N, N, N}, 1, 5, 16, 8, 3, 1, 8},        // 22 mill
    {2, 2, 0, MK_HOUSE_TOWER, {N, N, N, N}, {N, N, N, N}, 0, N, 40, 40, 1, 5, 14},      // 23 wall tower
    {2, 2, 0, MK_HOUSE_BUTCHER, {14, N, N, N}, {13, N, N, N}, 1, 7, 16, 8, 2, 2, 8},    // 24 butcher
    {3, 2, 1, MK_HOUSE_TANNERY, {15, N, N, N}, {12, N, N, N}, 1, 7, 16, 8, 2, 2, 8},    // 25 tannery
    {3, 2, 1, MK_HOUSE_GATE, {N, N, N, N}, {N, N, N, N}, 0, N, 40, 40, 2, 4, 10},       // 26 gatehouse
    {3, 2, 1, MK_HOUSE_INN, {8, 10, 13, N}, {N, N, N, N}, 0, N, 10, 5, 3, 3, 8},        // 27 inn
    {3, 2, 1, MK_HOUSE_WINERY, {N, N, N, N}, {8, N, N, N}, 1, 4, 6, 6, 3, 2, 8},        // 28 winery
};

typedef L_HOUSE_DESCRIPTION_STRUCT HD;

bool IsWeaponWorkshop(u32 t) { return t == 2 || t == 10 || t == 19 || t == 20; }

void FillType(u32 t) {
    const MkHouseSpec &s = SPECS[t];
    const MkHouseBody b = MkHouses_Body(t);
    const MkHouseAnchors a = MkHouses_Anchors(t);
    HD &d = L_HOUSE_DESCRIPTION[t];

    d.Sprite = static_cast<u16>(4 * t);
    d.FoundationSprite = static_cast<u16>(4 * t + 1);
    d.BuildMask[0] = static_cast<u16>(4 * t + 2);
    d.BuildMask[1] = static_cast<u16>(4 * t + 3);
    for (u32 slot = 0; slot < 4; slot++)
        for (u32 n = 1; n <= 5; n++) {
            d.InputPile[slot][n - 1] = s.input[slot] == N ? 0xFFFF : MkHouses_PileSprite(t, false, slot, n);
            d.OutputPile[slot][n - 1] = s.output[slot] == N ? 0xFFFF : MkHouses_PileSprite(t, true, slot, n);
        }

    // Production: smoke from the chimney, sparks at the anvil, dust at a mine's or the
    // mill's door.
    const u16 sm = MK_HOUSE_OVERLAY_SMOKE, du = MK_HOUSE_OVERLAY_DUST;
    const bool dusty = s.style == MK_HOUSE_MINE || s.style == MK_HOUSE_MILL;
    const s32 px = dusty ? a.doorX : a.chimneyX, py = dusty ? a.doorY - 6 : a.chimneyY;
    const u16 f = dusty ? du : sm;
    d.Animation[0] = MkAnim({f}, px, py);
    d.Animation[1] = MkAnim({f, u16(f + 1), u16(f + 2), u16(f + 3)}, px, py);
    if (s.style == MK_HOUSE_SMITHY)
        d.Animation[2] =
            MkAnim({MK_HOUSE_OVERLAY_SPARKS, MK_HOUSE_OVERLAY_SPARKS + 1, MK_HOUSE_OVERLAY_SPARKS + 2},
                   a.doorX + 22, a.doorY - 8);
    else
        d.Animation[2] = MkAnim({u16(f + 1), u16(f + 2), u16(f + 3), f}, px, py);
    d.Animation[3] = MkAnim({u16(f + 2), u16(f + 3), f, u16(f + 1)}, px, py);
    d.Animation[4] = MkAnim({u16(f + 3), u16(f + 3)}, px, py);
    d.Animation[HD::ANIM_PRODUCING] =
        MkAnim({MK_HOUSE_OVERLAY_GLOW, MK_HOUSE_OVERLAY_GLOW + 1}, a.windowX, a.windowY);
    if (s.style == MK_HOUSE_MILL) {
        std::vector<u16> sails;
        for (u16 i = 0; i < 8; i++)
            sails.push_back(static_cast<u16>(MK_HOUSE_OVERLAY_SAILS + i / 2));
        d.Animation[HD::ANIM_FINISHED] = MkAnim(sails, a.ridgeX, a.ridgeY + 10);
    } else {
        d.Animation[HD::ANIM_FINISHED] = MkAnim({MK_HOUSE_OVERLAY_PENNANT, MK_HOUSE_OVERLAY_PENNANT + 1,
                                                 MK_HOUSE_OVERLAY_PENNANT + 2, MK_HOUSE_OVERLAY_PENNANT + 3},
                                                a.ridgeX, a.ridgeY);
    }
    d.Animation[HD::ANIM_WORKER_HOME] = MkAnim({MK_HOUSE_OVERLAY_FLAG, MK_HOUSE_OVERLAY_FLAG + 1,
                                                MK_HOUSE_OVERLAY_FLAG + 2, MK_HOUSE_OVERLAY_FLAG + 3},
                                               a.doorX - 14, a.doorY);
    // 8..10 stay empty: no further overlays.
    // Damage: cracks, smoke and fire spread over the house as it loses hit points.
    const s32 wallY = a.top + a.height - 16, roofY = a.top + a.roofRise / 2 + 6;
    const s32 l = a.left + a.width / 4, m = a.left + a.width / 2, r = a.left + 3 * a.width / 4;
    const u16 fire[3] = {MK_HOUSE_OVERLAY_FIRE, MK_HOUSE_OVERLAY_FIRE + 1, MK_HOUSE_OVERLAY_FIRE + 2};
    const u16 dark[3] = {MK_HOUSE_OVERLAY_DARK_SMOKE, MK_HOUSE_OVERLAY_DARK_SMOKE + 1,
                         MK_HOUSE_OVERLAY_DARK_SMOKE + 2};
    d.Animation[11] = MkAnim({MK_HOUSE_OVERLAY_CRACK}, l, wallY);
    d.Animation[12] = MkAnim({dark[0], dark[1], dark[2]}, m, roofY);
    d.Animation[13] = MkAnim({MK_HOUSE_OVERLAY_CRACK + 1}, r, wallY);
    d.Animation[14] = MkAnim({fire[0], fire[1], fire[2]}, l, roofY + 8);
    d.Animation[15] = MkAnim({dark[1], dark[2], dark[0]}, r, roofY);
    d.Animation[16] = MkAnim({fire[1], fire[2], fire[0]}, m, roofY + 4);
    d.Animation[17] = MkAnim({fire[2], fire[0], fire[1]}, r, roofY + 8);
    d.Animation[18] = MkAnim({dark[2], dark[0], dark[1]}, l, roofY - 6);

    // Construction: each ware of a step is worth four progress units and 50 hit points.
    d.ConstructionWares[0] = s.boards;
    d.ConstructionWares[1] = s.stones;
    d.ConstructionWork[0] = static_cast<u16>(6 + 4 * s.boards);
    d.ConstructionWork[1] = static_cast<u16>(6 + 4 * s.stones);
    d.ConstructionDelay = 3;
    d.MaxHitPoints = static_cast<u16>(50 * (s.boards + s.stones));
    // The delivered wares lie in front of the site, boards left of the door, stone right.
    for (u32 k = 0; k < 6; k++) {
        d.WarePosition[0][k][0] = a.doorX - 22;
        d.WarePosition[0][k][1] = a.doorY + 18;
        d.WarePosition[1][k][0] = a.doorX + 22;
        d.WarePosition[1][k][1] = a.doorY + 18;
    }

    d.EntranceX = static_cast<s8>(b.entranceColumn - 5);
    d.EntranceY = static_cast<s8>(b.bottom - 5);
    d.DoorA = 6;  // the door's foot lies this far below the entrance tile's centre
    d.DoorB = 20; // and this far right of its left edge
    for (s32 row = 0; row < 10; row++)
        for (s32 col = 0; col < 10; col++) {
            u8 flags = 0;
            const bool body = col >= b.left && col <= b.right && row >= b.top && row <= b.bottom;
            const bool door = col == b.entranceColumn && row == b.bottom + 1;
            const bool beside = row >= b.top && row <= b.bottom && (col == b.left - 1 || col == b.right + 1);
            const bool below = row == b.bottom + 1 && col >= b.left - 1 && col <= b.right + 1;
            // Two free columns beside the body and two free rows below it: houses stand at
            // least two tiles apart, so the streets between them take two walkers abreast
            // (in one-tile lanes carriers and constructors at work lock each other in).
            const bool ring =
                col >= b.left - 2 && col <= b.right + 2 && row >= b.top - 1 && row <= b.bottom + 2;
            if (body)
                flags |= HD::CELL_BUILDING | HD::CELL_LEVELLING | HD::CELL_ELEMENT;
            if (door)
                flags |= HD::CELL_LEVELLING | HD::CELL_ELEMENT;
            if (beside || below)
                flags |= HD::CELL_WORK;
            if (ring && !body)
                flags |= HD::CELL_CLEARANCE;
            d.Footprint[row][col] = flags;
        }
    d.WorkCells = d.CountCells(HD::CELL_WORK);
    d.BuildingCells = d.CountCells(HD::CELL_BUILDING);
    d.BlockWidth = s.width;
    d.BlockHeight = s.height;
    d.BlockX = static_cast<u8>(5 - b.left);
    d.BlockY = static_cast<u8>(5 - b.top);

    d.ProductionTime = s.productionTime;
    d.RestTime = s.restTime;
    for (u32 slot = 0; slot < 4; slot++) {
        d.InputWare[slot] = s.input[slot];
        d.OutputWare[slot] = s.output[slot];
    }
    d.OutputAmount = s.outputAmount;
    d.Radius = s.radius;
    d.WorkerType = s.worker;
    // No sounds until the sound bank names them.
    d.Sounds.Init();
}

} // namespace

const MkHouseSpec &MkHouses_Spec(u32 type) { return SPECS[type % 29]; }

MkHouseBody MkHouses_Body(u32 type) {
    const MkHouseSpec &s = SPECS[type % 29];
    MkHouseBody b;
    // The entrance is the house position itself, so its door lies one row below it. A
    // mission's storehouse relies on that: its streets run west from (x, y + 1) and up at
    // (x - 1, y), beside the body, which starts at the entrance column.
    b.left = 5 - s.entranceColumn;
    b.top = 6 - s.height;
    b.right = b.left + s.width - 1;
    b.bottom = b.top + s.height - 1;
    b.entranceColumn = b.left + s.entranceColumn;
    return b;
}

MkHouseAnchors MkHouses_Anchors(u32 type) {
    const MkHouseSpec &s = SPECS[type % 29];
    const MkHouseBody b = MkHouses_Body(type);
    MkHouseAnchors a;
    a.roofRise = s.style == MK_HOUSE_TOWER ? 70 : s.style == MK_HOUSE_MILL ? 50 : 24 + 4 * s.height;
    a.left = (b.left - 5) * 40;
    a.top = (b.top - 5) * 40 - a.roofRise;
    a.width = s.width * 40;
    a.height = s.height * 40 + a.roofRise;
    a.chimneyX = a.left + a.width - 15;
    a.chimneyY = a.top + 2;
    a.doorX = (b.entranceColumn - 5) * 40 + 20;
    a.doorY = (b.bottom - 5) * 40 + 38;
    a.windowX = a.doorX + (b.entranceColumn == b.right ? -40 : 40);
    a.windowY = a.doorY - 16;
    a.ridgeX = a.left + a.width / 2;
    a.ridgeY = a.top + 6;
    return a;
}

u16 MkHouses_PileSprite(u32 type, bool output, u32 slot, u32 n) {
    return static_cast<u16>(1000 + 40 * type + (output ? 20 : 0) + 5 * slot + (n - 1));
}

void MkHouses_PilePlace(u32 type, bool output, u32 slot, u32 n, s32 &x, s32 &y) {
    const MkHouseAnchors a = MkHouses_Anchors(type);
    y = a.doorY - 2;
    if (output && IsWeaponWorkshop(type)) {
        // The finished weapons lie in a row right of the door.
        x = a.doorX + 16 + 9 * static_cast<s32>(n - 1);
        y = a.doorY + 10;
        return;
    }
    // Inputs from the left end of the front, outputs from the right end, off the door.
    const s32 step = 13;
    const s32 leftEnd = a.left + 7, rightEnd = a.left + a.width - 7;
    s32 k = static_cast<s32>(slot);
    x = output ? rightEnd - step * k : leftEnd + step * k;
    if (x > a.doorX - 16 && x < a.doorX + 16)
        x += output ? -32 : 32;
}

void MkHouses_FillTables() {
    L_HOUSE_DESCRIPTION_RESET();
    for (u32 t = 0; t < 29; t++)
        FillType(t);
    // The pens: a pig or a horse in three sizes, two frames each, at five places along the
    // front of the pig farm (type 16) and the stable (type 12).
    for (u32 pen = 0; pen < 5; pen++)
        for (u32 stage = 1; stage <= 3; stage++) {
            const MkHouseAnchors pig = MkHouses_Anchors(16), horse = MkHouses_Anchors(12);
            const s32 pigX = pig.left + 14 + 28 * static_cast<s32>(pen),
                      horseX = horse.left + 14 + 28 * static_cast<s32>(pen);
            L_HOUSE_GENERAL_DESCRIPTION.Animation[3 * pen + stage - 1] =
                MkAnim({u16(MK_HOUSE_OVERLAY_PIG + stage - 1), u16(MK_HOUSE_OVERLAY_PIG + 3 + stage - 1)},
                       pigX, pig.doorY - 4);
            L_HOUSE_GENERAL_DESCRIPTION.Animation[15 + 3 * pen + stage - 1] =
                MkAnim({u16(MK_HOUSE_OVERLAY_HORSE + stage - 1), u16(MK_HOUSE_OVERLAY_HORSE + 3 + stage - 1)},
                       horseX, horse.doorY - 4);
        }
}

bool MkHouses_Write(const char *dataFolder) {
    MkHouses_FillTables();
    const char *defines = "data/defines/houses.dat";
    if (!MkOutput::Write(dataFolder, defines, MkSave(L_HOUSE_DESCRIPTION_SAVE)))
        return false;
    std::string errors;
    if (!MkDefinitionCheck_HousesFile(MkOutput::Path(dataFolder, defines).c_str(), errors)) {
        fprintf(stderr, "mkdata: %s breaks the definition rules:\n%s", defines, errors.c_str());
        return false;
    }
    BOB_RESOURCE resource;
    return MkHouses_BuildSprites(resource) && MkOutput::Write(dataFolder, "data/gfx/res/houses.rx", resource);
}

MKDATA_WRITER(houses, 400, MkHouses_Write);
