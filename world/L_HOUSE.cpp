/*
 * Runs a house record through its life: building it on a site, then stocking, ordering and
 * shipping wares once it works. Mode 0 or 1 is a site. Work goes in two steps, each limited by the
 * wares delivered for it, and step 1 ends in FinishConstruction, which sets mode 2 or 3. Per-slot
 * ware counts live in the mode data, with construction slots while a site and input and output
 * slots afterwards. A storehouse (type 11) hands its wares to its stock record instead, and a
 * barracks (type 21) hands them to its armament. The code reaches the map, pools, cursor modifier
 * and statistics through the world globals.
 */
#include "world/L_HOUSE.h"

#include "base/BOB_RESOURCE.h"
#include "framework/QorvanApp.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MAPMODIFY.h"
#include "world/L_MARKING_POOL.h"
#include "world/L_ORDER_POOL.h"
#include "world/L_STATISTIC.h"
#include "world/L_STOCK_POOL.h"
#include "world/L_TALLY.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WHATTOBUILD.h"
#include "world/L_WORLD_HOOKS.h"
#include "world/ai/C_BUILDING.h"
#include "world/ai/C_CENTRAL.h"
#include "world/ai/C_MILITARY.h"

// A record is in use while Type is not 0xFF; L_HOUSE_ClearUse marks it free by writing that value.
u32 L_HOUSE_InUse(const void *record) { return static_cast<const L_HOUSE *>(record)->Type != 0xFF; }

void L_HOUSE_ClearUse(void *record) { static_cast<L_HOUSE *>(record)->Type = 0xFF; }

namespace {

typedef L_HOUSE_DESCRIPTION_STRUCT HD;

// Returns the first of the four slots that holds ware. L_HOUSE_NO_WARE is refused before the scan,
// so it never matches a slot that holds it.
u8 FindWare(const u8 wares[4], u8 ware) {
    if (ware == L_HOUSE_NO_WARE)
        return L_HOUSE::NO_SLOT;
    for (u8 s = 0; s < 4; s++)
        if (wares[s] == ware)
            return s;
    return L_HOUSE::NO_SLOT;
}

// One byte of a u8 array of the mode data, + 1 or - 1 (not below 0).
void Raise(L_HOUSE &h, u32 at) { h.SetModeU8(at, static_cast<u8>(h.ModeU8(at) + 1)); }
// The count stays at 0 instead of wrapping to 255.
void Lower(L_HOUSE &h, u32 at) {
    if (h.ModeU8(at))
        h.SetModeU8(at, static_cast<u8>(h.ModeU8(at) - 1));
}

// A result of 0xFFFF from L_HOOK_AddMessage skips both the message refresh and the sound.
void AddHouseMessage(const L_HOUSE &h, u8 text) {
    if (L_HOOK_AddMessage(L_HOOK_GetGameText(text), 1, h.X, h.Y) == 0xFFFF)
        return;
    L_HOOK_RefreshAllMessages();
    L_HOOK_PlayObject(0x20);
}

} // namespace

u8 L_HOUSE::InputSlot(u8 ware) const { return FindWare(Definition().InputWare, ware); }

u8 L_HOUSE::OutputSlot(u8 ware) const { return FindWare(Definition().OutputWare, ware); }

// Static: slot 0 or 1 of the two construction wares every site takes, or NO_SLOT.
u8 L_HOUSE::ConstructionSlot(u8 ware) {
    for (u8 s = 0; s < 2; s++)
        if (L_HOUSE_CONSTRUCTION_WARES[s] == ware)
            return s;
    return NO_SLOT;
}

// Null for a player number of 8 or more, or for a player not run by the computer.
C_CENTRAL *L_HOUSE_ComputerPlayerOf(u8 player) {
    if (player >= 8 || !GLOBAL_GAME_DATA.Player[player].Computer)
        return nullptr;
    return GLOBAL_GAME_DATA.GetCentral(player);
}

void L_HOUSE::InformComputerPlayerFinished() const {
    C_CENTRAL *central = L_HOUSE_ComputerPlayerOf(Player);
    if (!central)
        return;
    if (central->Building)
        central->Building->HouseIsFinished();
    if (central->Military)
        central->Military->CheckInfluenceRegion(X, Y);
}

// Lays the definition's footprint grid over the map with its cell (0, 0) at (X - 5, Y - 5). For a
// house at (20, 30), footprint cell (row 2, col 3) lands on tile (18, 27). Cells that fall off the
// map are skipped.
void L_HOUSE::SetBuildingTiles() const {
    const HD &d = Definition();
    for (u32 row = 0; row < HD::GRID; row++)
        for (u32 col = 0; col < HD::GRID; col++) {
            const s32 x = X - 5 + static_cast<s32>(col), y = Y - 5 + static_cast<s32>(row);
            if (!lpMAP->CheckValidLongPosition(x, y))
                continue;
            L_MAPPOS *tile = lpMAP->GetMapPos(x, y);
            if (d.Footprint[row][col] & HD::CELL_BUILDING) {
                tile->SetBuilding(1);
                tile->MapElement = 0xFF;
                tile->Owner = Player;
            } else if (d.IsInFrontOfBody(col, row) && tile->IsAnyTree()) {
                // A tree just in front of the body would be drawn over the house's walls: it
                // goes with the site's clearing. None is planted there again while the house
                // stands (planting keeps off tiles below a building).
                tile->MapElement = 0xFF;
            }
        }
}

// --- construction ---

void L_HOUSE::StartConstruction() {
    const HD &d = Definition();
    SetBuildingTiles();
    // The body is a building now: its tiles take neither walkers nor streets, and whoever
    // stands on them steps off. With the flags left as they were, walkers kept crossing the
    // site and the first later update of the flags walled in whoever stood there; the road
    // planner also marked roads across the body once the site's border went.
    SYS_RECT area;
    area.Assign(X - 6, Y - 6, 11, 11); // the 10 x 10 square and the row and column before it
    L_WHATTOBUILD_Update(area);
    if (lpUNITPOOL)
        lpUNITPOOL->MoveUnitsOffHouse(Index);
    if (lpHOUSEPOOL)
        lpHOUSEPOOL->SetPicture(Index, L_HOUSE_POOL::NewConstructionPicture(Type));
    // InitMode(1) only sets Mode, which is why the site counters below are cleared one by one.
    InitMode(1);
    SetModeU8(STEP, 0);
    SetModeU16(PROGRESS, 1);
    SetModeU16(DELAY, d.ConstructionDelay);
    SetModeU32(PICTURE, 0); // the picture lives beside the record
    for (u32 s = 0; s < 2; s++) {
        SetModeU8(DELIVERED + s, 0);
        SetModeU8(ORDERED + s, 0);
        SetModeU8(STAGE + s, 0);
    }
}

// Step 0 is done: step 1 starts at progress 1 and the site's border goes.
static void StartSecondStep(L_HOUSE &h) {
    h.SetModeU8(L_HOUSE::STEP, 1);
    h.SetModeU16(L_HOUSE::PROGRESS, 1);
    if (lpMAPMODIFY)
        lpMAPMODIFY->SetConstructionBorder(h.Type, h.Player, h.X, h.Y, 0);
}

// Returns 1 when WorkOnConstruction may go on. In mode 2 or more that means a wanted repair on a
// damaged house. On a site, progress may reach work * delivered / needed. With work 10, needed 4
// and 2 delivered, the limit is 5, so progress 3 gives 1 and progress 5 gives 0 (waiting). The
// stage is progress * needed / work, so progress 5 is stage 2, and each change of stage adds 50
// hit points.
u32 L_HOUSE::CheckConstructing() {
    const HD &d = Definition();
    if (Mode >= 2)
        return ModeU8(REPAIR) && HitPoints < d.MaxHitPoints ? 1 : 0;
    const u8 s = ModeU8(STEP) ? 1 : 0;
    const u32 work = d.ConstructionWork[s], needed = d.ConstructionWares[s];
    const u32 delivered = ModeU8(DELIVERED + s), progress = ModeU16(PROGRESS);
    const u32 allowed = needed == 0 ? work : work * delivered / needed;
    if (allowed) {
        // Each ware that the work has used up adds its share of hit points.
        const u8 stage = static_cast<u8>(progress * needed / work);
        if (stage != ModeU8(STAGE + s)) {
            HitPoints = static_cast<u16>(HitPoints + 50);
            SetModeU8(STAGE + s, stage);
        }
    }
    if (progress < allowed)
        return 1;
    if (progress < work)
        return 0; // waiting for wares
    // Step 1 at full progress answers 1, so the next WorkOnConstruction reaches
    // FinishConstruction.
    if (s == 1)
        return 1;
    // Step 0 is complete: the switch to step 1 happens here, and the answer says whether any
    // step-1 ware has arrived yet.
    StartSecondStep(*this);
    return ModeU8(DELIVERED + 1) ? 1 : 0;
}

// Wares are not checked here; CheckConstructing is what tells whether progress may advance.
// Returns 0 when the repair or the building is done, otherwise 1.
u32 L_HOUSE::WorkOnConstruction() {
    const HD &d = Definition();
    if (Mode >= 2) {
        if (HitPoints >= d.MaxHitPoints)
            return 0;
        // Repairs add 5 hit points, capped at the maximum: with a maximum of 200, 198 becomes 200.
        HitPoints = static_cast<u16>(HitPoints + 5 > d.MaxHitPoints ? d.MaxHitPoints : HitPoints + 5);
        DamageStage = GetDamageStage();
        return 1;
    }
    const u16 delay = ModeU16(DELAY);
    // The delay counts down one call at a time, and each progress point reloads it with the
    // definition's ConstructionDelay.
    if (delay) {
        SetModeU16(DELAY, static_cast<u16>(delay - 1));
        return 1;
    }
    const u8 s = ModeU8(STEP) ? 1 : 0;
    const u16 progress = ModeU16(PROGRESS);
    if (progress < d.ConstructionWork[s]) {
        // The picture is painted for the old progress value before it is raised, so the mask
        // pixels of value 1, 2, ... appear in turn.
        SetConstructionGrafix(progress);
        SetModeU16(PROGRESS, static_cast<u16>(progress + 1));
        SetModeU16(DELAY, d.ConstructionDelay);
        return 1;
    }
    if (s == 1) {
        FinishConstruction();
        return 0;
    }
    StartSecondStep(*this);
    return 1;
}

// Copies every pixel whose mask value equals progress from the foundation sprite (step 0) or the
// house sprite (step 1) into the house's construction picture. A BuildMask of 0xFFFF means there
// is no mask, so nothing is drawn.
void L_HOUSE::SetConstructionGrafix(u16 progress) {
    const HD &d = Definition();
    const u8 s = ModeU8(STEP) ? 1 : 0;
    const BOB_RESOURCE *sprites = L_HOUSE_POOL_GetSprites();
    GFX_BOB *picture = lpHOUSEPOOL ? lpHOUSEPOOL->GetPicture(Index) : nullptr;
    if (d.BuildMask[s] == 0xFFFF || !sprites || !picture || !picture->pixels)
        return;
    const GFX_BOB *mask = sprites->GetBob(d.BuildMask[s]);
    const GFX_BOB *source = sprites->GetBob(s ? d.Sprite : d.FoundationSprite);
    if (!mask || !mask->pixels || !source || !source->pixels)
        return;
    // The three sprites meet where they are drawn: a mask pixel at (mx, my) lies at the
    // drawing offset hot + m in each of them.
    for (s32 my = 0; my < mask->height; my++)
        for (s32 mx = 0; mx < mask->width; mx++) {
            if (mask->pixels[my * mask->width + mx] != progress)
                continue;
            // Hot values are offsets that are subtracted. With mask hotX -30 and mx 5, ax is -25;
            // a source with hotX -32 gives sx = 7.
            const s64 ax = static_cast<s64>(mask->hotX) + mx, ay = static_cast<s64>(mask->hotY) + my;
            const s64 sx = ax - source->hotX, sy = ay - source->hotY;
            const s64 px = ax - picture->hotX, py = ay - picture->hotY;
            if (sx < 0 || sy < 0 || sx >= source->width || sy >= source->height || px < 0 || py < 0 ||
                px >= picture->width || py >= picture->height)
                continue;
            picture->pixels[py * picture->width + px] = source->pixels[sy * source->width + sx];
        }
}

// Drops the construction picture, clears the site, and sets up the working house. Type-specific
// data, job orders, the entrance marking and statistics follow, and the computer player is told
// last.
void L_HOUSE::FinishConstruction() {
    const HD &d = Definition();
    if (lpHOUSEPOOL)
        lpHOUSEPOOL->SetPicture(Index, nullptr);
    if (lpMAPMODIFY)
        lpMAPMODIFY->ClearUpHouse(Index, Player);
    InitSpecialHouseData();
    // Worker type 255 means no worker is ordered, and the house starts straight in mode 3.
    if (d.WorkerType == 255) {
        InitMode(3);
        SetModeU16(ANIM_COUNTER, 0);
    } else {
        lpORDERPOOL->CreateJobOrder(Index, d.WorkerType);
        if (Type == 21) {
            // The barracks works with three recruits from the start.
            InitMode(3);
            lpORDERPOOL->CreateJobOrder(Index, d.WorkerType);
            lpORDERPOOL->CreateJobOrder(Index, d.WorkerType);
        } else {
            // Mode 2 marks the worker as not yet at home until the job order is filled.
            InitMode(2);
        }
    }
    SetModeU16(TIMER, d.RestTime);
    if (lpMARKINGPOOL)
        lpMARKINGPOOL->SetHouseMarkings(static_cast<u8>(X + d.EntranceX), static_cast<u8>(Y + d.EntranceY),
                                        Type, Player, 0);
    if (lpSTATISTIC) {
        lpSTATISTIC->RemoveConstruction(Player, Type);
        lpSTATISTIC->AddHouse(Player, Type);
    }
    InformComputerPlayerFinished();
    L_TALLY_Count(Player, L_TALLY_HOUSES_FINISHED);
}

// Mode 0 or 1 only sets Mode. Mode 2 or 3 clears every input and output count, the timers and the
// flags, and accepts deliveries. WORKER_AT_HOME is 1 only in mode 3.
void L_HOUSE::InitMode(u8 mode) {
    Mode = mode;
    if (mode < 2)
        return;
    for (u32 s = 0; s < 4; s++) {
        SetModeU8(INPUT_STOCK + s, 0);
        SetModeU8(INPUT_ORDERED + s, 0);
        SetModeU8(OUTPUT_STOCK + s, 0);
        SetModeU8(OUTPUT_PROMISED + s, 0);
    }
    SetModeU16(TIMER, 0);
    SetModeU16(RESERVED, 0);
    SetModeU16(FIRST_VISITOR, 0xFFFF);
    SetModeU16(FIRST_INHABITANT, 0xFFFF);
    SetModeU8(WORKER_PRESENT, 0);
    SetModeU8(DELIVERIES_ACCEPTED, 1);
    SetModeU8(REPAIR, 0);
    SetModeU8(WORKER_AT_HOME, mode == 2 ? 0 : 1);
}

// Writes the type-specific data of the house types that carry any; every other type keeps its data
// as it is.
void L_HOUSE::InitSpecialHouseData() {
    switch (Type) {
    case 2:
    case 10:
    case 19:
    case 20:
        for (u32 s = 0; s < 4; s++)
            SetTypeU8(WEAPON_ORDERS + s, 0);
        break;
    case 8:
    case 9:
    case 14:
    case 28:
        SetTypeU16(JOB_COUNTDOWN, 0);
        break;
    case 11:
        // Without a stock pool the storehouse keeps 0xFFFF. GetPtrToStock then returns null,
        // because it also checks for the pool.
        SetTypeU16(STOCK, lpSTOCKPOOL ? lpSTOCKPOOL->AddStock(Index) : 0xFFFF);
        break;
    case 12:
    case 16:
        for (u32 p = 0; p < 5; p++)
            SetTypeU8(PENS + p, 0);
        break;
    case 13:
        SetTypeU8(SCHOOL_TRAINING, 0);
        SetTypeU8(SCHOOL_TYPE, 0);
        for (u32 q = 0; q < 5; q++)
            SetTypeU8(SCHOOL_QUEUE + q, 255);
        break;
    case 17:
        SetTypeU16(TOWER_TARGET, 0xFFFF);
        break;
    case 21:
        for (u32 w = 0; w < 11; w++)
            SetTypeU8(BARRACKS_WARES + w, 0);
        SetTypeU16(RECRUITS, 0);
        break;
    case 27:
        for (u32 seat = 0; seat < 6; seat++) {
            SetTypeU16(INN_GUESTS + 2 * seat, 0xFFFF);
            SetTypeU8(INN_MEALS + seat, 0);
        }
        SetTypeU8(INN_GUEST_COUNT, 0);
        break;
    default:
        break;
    }
}

// --- wares ---

u32 L_HOUSE::AddResource(u8 ware) {
    // Returns 1 when the ware was taken. A site counts it as delivered for its construction slot,
    // a storehouse adds it to its stock record, and a barracks adds it to its armament for every
    // ware. Any other house raises the matching input stock. A ware with no slot returns 0.
    if (Mode <= 1) {
        const u8 s = ConstructionSlot(ware);
        if (s == NO_SLOT)
            return 0;
        Raise(*this, DELIVERED + s);
        return 1;
    }
    if (Type == 11) {
        L_STOCK *stock = GetPtrToStock();
        if (!stock || ware >= L_HOUSE_WARES)
            return 0; // a storehouse without its stock record keeps nothing
        stock->AddWareToStock(ware);
        return 1;
    }
    if (Type == 21) {
        IncrementArmament(ware);
        return 1;
    }
    const u8 s = InputSlot(ware);
    if (s == NO_SLOT)
        return 0;
    Raise(*this, INPUT_STOCK + s);
    return 1;
}

// Takes one ware out of the output stock, or out of the stock record for a storehouse. Returns 0
// on a site, for a ware the house does not produce, or when that count is 0.
u32 L_HOUSE::DecrementGoods(u8 ware) {
    if (Mode <= 1)
        return 0;
    if (Type == 11) {
        L_STOCK *stock = GetPtrToStock();
        return stock && ware < L_HOUSE_WARES ? stock->DecrementGoods(ware) : 0;
    }
    const u8 s = OutputSlot(ware);
    if (s == NO_SLOT || ModeU8(OUTPUT_STOCK + s) == 0)
        return 0;
    Lower(*this, OUTPUT_STOCK + s);
    return 1;
}

// The count of wares on their way to the house, + 1 or - 1 (not below 0): a site's per
// construction ware, a working house's per input; storehouse and barracks keep none.
static void CountOrderedWares(L_HOUSE &h, u8 ware, bool up) {
    u8 s;
    u32 at;
    if (h.Mode <= 1) {
        s = L_HOUSE::ConstructionSlot(ware);
        at = L_HOUSE::ORDERED;
    } else if (h.Type == 11 || h.Type == 21) {
        return;
    } else {
        s = h.InputSlot(ware);
        at = L_HOUSE::INPUT_ORDERED;
    }
    if (s != L_HOUSE::NO_SLOT)
        up ? Raise(h, at + s) : Lower(h, at + s);
}

// The count of the house's wares promised to orders, + 1 or - 1 (not below 0). A site is
// never a source: its mode data holds no output counts.
static void CountOrderedGoods(L_HOUSE &h, u8 ware, bool up) {
    if (h.Mode <= 1)
        return;
    if (h.Type == 11) {
        L_STOCK *stock = h.GetPtrToStock();
        if (stock && ware < L_HOUSE_WARES)
            up ? stock->IncWareOrder(ware) : stock->DecWareOrder(ware);
        return;
    }
    const u8 s = h.OutputSlot(ware);
    if (s != L_HOUSE::NO_SLOT)
        up ? Raise(h, L_HOUSE::OUTPUT_PROMISED + s) : Lower(h, L_HOUSE::OUTPUT_PROMISED + s);
}

void L_HOUSE::IncOrderedWares(u8 ware) { CountOrderedWares(*this, ware, true); }

void L_HOUSE::DecOrderedWares(u8 ware) { CountOrderedWares(*this, ware, false); }

void L_HOUSE::IncOrderedGoods(u8 ware) { CountOrderedGoods(*this, ware, true); }

void L_HOUSE::DecOrderedGoods(u8 ware) { CountOrderedGoods(*this, ware, false); }

// Returns the first output slot's ware that has more in stock than is promised. A slot with stock
// 3 and 3 promised is skipped.
u8 L_HOUSE::GetFirstWareToExport() const {
    if (Mode <= 1)
        return L_HOUSE_NO_WARE;
    const HD &d = Definition();
    for (u32 s = 0; s < 4; s++)
        if (d.OutputWare[s] != L_HOUSE_NO_WARE && ModeU8(OUTPUT_STOCK + s) > ModeU8(OUTPUT_PROMISED + s))
            return d.OutputWare[s];
    return L_HOUSE_NO_WARE;
}

u8 L_HOUSE::GetWareAmount(u8 ware) const {
    // A site has no input counts, so it answers 0 for every ware.
    const u8 s = Mode <= 1 ? NO_SLOT : InputSlot(ware);
    return s == NO_SLOT ? 0 : ModeU8(INPUT_STOCK + s);
}

u8 L_HOUSE::GetOrderedWares(u8 ware) const {
    if (Mode <= 1) {
        const u8 s = ConstructionSlot(ware);
        return s == NO_SLOT ? 0 : ModeU8(ORDERED + s);
    }
    const u8 s = InputSlot(ware);
    return s == NO_SLOT ? 0 : ModeU8(INPUT_ORDERED + s);
}

u8 L_HOUSE::GetOrderedGoods(u8 ware) const {
    const u8 s = Mode <= 1 ? NO_SLOT : OutputSlot(ware);
    return s == NO_SLOT ? 0 : ModeU8(OUTPUT_PROMISED + s);
}

// For a ware the house does not produce, QorvanApp::Abort is called. The 0 after it is reached
// only if Abort returns.
u8 L_HOUSE::GetPlayerOrderedItemSlot(u8 ware) const {
    const u8 s = OutputSlot(ware);
    if (s != NO_SLOT)
        return s;
    QorvanApp::Abort();
    return 0;
}

// Null unless the house is a working storehouse and its stored index is valid in the stock pool.
L_STOCK *L_HOUSE::GetPtrToStock() const {
    const u16 index = TypeU16(STOCK);
    if (Type != 11 || Mode <= 1 || !lpSTOCKPOOL || !lpSTOCKPOOL->Pool.IsValidIndex(index))
        return nullptr;
    return lpSTOCKPOOL->GetPtr(index);
}

// --- entrance and door ---

void L_HOUSE::GetAbsDoorPosition(u8 &x, u8 &y) const {
    const HD &d = Definition();
    x = static_cast<u8>(X + d.EntranceX);
    y = static_cast<u8>(Y + d.EntranceY + 1);
}

// Compares against the entrance tile itself, not the door that GetAbsDoorPosition returns.
u32 L_HOUSE::CheckDoorPosition(u8 x, u8 y) const {
    const HD &d = Definition();
    return x == static_cast<u8>(X + d.EntranceX) && y == static_cast<u8>(Y + d.EntranceY) ? 1 : 0;
}

// --- hit points and attack ---

u8 L_HOUSE::GetDamageStage() const {
    // Maps hit points to stage 0 (whole) through 7, clamped. With a maximum of 200, 150 hit points
    // give 8 - 6 = 2, and 1 hit point gives 8, clamped to 7.
    const s32 stage = 8 - static_cast<s32>(HitPoints) * 8 / Definition().MaxHitPoints;
    return static_cast<u8>(stage < 0 ? 0 : stage > 7 ? 7 : stage);
}

// Returns 0 and leaves HitPoints unchanged when amount is at least the hit points left.
u32 L_HOUSE::DecrementHitPoints(u16 amount) {
    if (amount >= HitPoints)
        return 0;
    HitPoints = static_cast<u16>(HitPoints - amount);
    DamageStage = GetDamageStage();
    return 1;
}

void L_HOUSE::ToggleRepairFlag() {
    if (Type == 0xFF || Mode < 2)
        return;
    // Turning repair off also calls ResetAllHouseConstructors for this house.
    if (ModeU8(REPAIR)) {
        if (lpUNITPOOL)
            lpUNITPOOL->ResetAllHouseConstructors(Index);
        SetModeU8(REPAIR, 0);
    } else {
        SetModeU8(REPAIR, 1);
    }
}

// Only players 0 to 7, and never the owner. Attack is allowed when the attacker's relation to the
// owner is 0.
u32 L_HOUSE::CanAttackHouse(u8 player) const {
    if (player >= 8 || Player >= 8 || player == Player)
        return 0;
    return GLOBAL_GAME_DATA.Player[player].Relation[Player] == 0 ? 1 : 0;
}

// Writes (x, y) byte pairs for footprint work cells whose map tile has flag bit 1, so list needs
// room for 2 * max bytes. Returns the number of pairs.
u32 L_HOUSE::GetPositionsForHouseAttack(u8 *list, u32 max) const {
    const HD &d = Definition();
    u32 n = 0;
    for (u32 row = 0; row < HD::GRID && n < max; row++)
        for (u32 col = 0; col < HD::GRID && n < max; col++) {
            const s32 x = X - 5 + static_cast<s32>(col), y = Y - 5 + static_cast<s32>(row);
            if (!(d.Footprint[row][col] & HD::CELL_WORK) || !lpMAP->CheckValidLongPosition(x, y) ||
                !(lpMAP->GetMapPos(x, y)->Flags & 1))
                continue;
            list[2 * n] = static_cast<u8>(x);
            list[2 * n + 1] = static_cast<u8>(y);
            n++;
        }
    return n;
}

// Only types 3, 4, 5 and 14 have a no-resource text; other types add no message.
void L_HOUSE::CreateNoResourceMessage() {
    switch (Type) {
    case 3:
        AddHouseMessage(*this, L_GAME_TEXT_COALMINE_NO_RESOURCE);
        break;
    case 4:
        AddHouseMessage(*this, L_GAME_TEXT_IRONMINE_NO_RESOURCE);
        break;
    case 5:
        AddHouseMessage(*this, L_GAME_TEXT_GOLDMINE_NO_RESOURCE);
        break;
    case 14:
        AddHouseMessage(*this, L_GAME_TEXT_QUARRY_NO_RESOURCE);
        break;
    default:
        break;
    }
}

void L_HOUSE::CreateNoInhabitentMessage() { AddHouseMessage(*this, L_GAME_TEXT_HOUSE_NO_INHABITENT); }
