/*
 * Keeps the pool of house records, plus one construction picture per record, owned by the pool in
 * Pictures and held only while the house is in mode 1. It adds sites and finished houses. When it
 * destroys a house it first undoes every link to it: inhabitants, orders, constructors, unit
 * groups, attacking soldiers, map tiles, statistics and the computer player. Each tick,
 * WorkOnAllHouses moves waiting houses to work, exports wares and starts or continues production.
 * SearchHouseForWare chooses where exported wares go: it scores houses by distance plus a penalty,
 * keeps the five cheapest, and takes the first one reachable over streets. Saving writes the
 * byte-swapped record image, then the pictures of mode-1 houses in index order. Loading reads and
 * checks a separate image and swaps it in only when everything succeeds.
 */
#include "world/L_HOUSE_POOL.h"

#include <cstring>
#include <vector>

#include "base/BOB_RESOURCE.h"
#include "base/GFX_BOB.h"
#include "base/SYS_RECT.h"
#include "framework/QorvanApp.h"
#include "framework/QorvanFile.h"
#include "world/EndianConvert.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_CURSOR.h"
#include "world/L_MAP.h"
#include "world/L_MAPMODIFY.h"
#include "world/L_ORDER_POOL.h"
#include "world/L_STATISTIC.h"
#include "world/L_STOCK_POOL.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_GROUP.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WAYLIST_POOL.h"
#include "world/L_WHATTOBUILD.h"
#include "world/ai/C_BUILDING.h"
#include "world/ai/C_CENTRAL.h"
#include "world/ai/C_MILITARY.h"

L_HOUSE_POOL *lpHOUSEPOOL = nullptr;

namespace {

typedef L_HOUSE_DESCRIPTION_STRUCT HD;
const u16 NONE = L_HOUSE_POOL::NONE;

// The house sprite set, owned here; L_HOUSE_POOL_SetSprites replaces it and deletes the old one.
BOB_RESOURCE *houseSprites = nullptr;

bool IsWeaponWorkshop(u8 type) { return type == 2 || type == 10 || type == 19 || type == 20; }

L_UNIT *Unit(u16 index) {
    // Null when there is no unit pool or the index is not in use, so callers can stop on a broken
    // link instead of reading a free record.
    return lpUNITPOOL && lpUNITPOOL->Pool.IsValidIndex(index) ? lpUNITPOOL->GetPtr(index) : nullptr;
}

} // namespace

// --- the house sprites ---

u32 L_HOUSE_POOL_LoadSprites(const char *path) {
    BOB_RESOURCE *sprites = new BOB_RESOURCE(path);
    // A resource without slots is deleted and the previous sprite set stays loaded.
    if (!sprites->slots || !sprites->slotCount) {
        delete sprites;
        return 0;
    }
    L_HOUSE_POOL_SetSprites(sprites);
    return 1;
}

void L_HOUSE_POOL_SetSprites(BOB_RESOURCE *sprites) {
    // Handing in the set already held must not delete it.
    if (houseSprites != sprites)
        delete houseSprites;
    houseSprites = sprites;
}

const BOB_RESOURCE *L_HOUSE_POOL_GetSprites() { return houseSprites; }

// Builds an empty (transparent) picture with the size and hot spot of the finished sprite, to be
// revealed during construction. It returns null without sprites, for an invalid type, or when the
// finished sprite has no pixels. The caller owns the result until it is given to SetPicture.
GFX_BOB *L_HOUSE_POOL::NewConstructionPicture(u8 type) {
    if (!houseSprites || type >= L_HOUSE_TYPES)
        return nullptr;
    const GFX_BOB *finished = houseSprites->GetBob(L_HOUSE_DESCRIPTION[type].Sprite);
    if (!finished || !finished->pixels)
        return nullptr;
    GFX_BOB *picture = new GFX_BOB;
    picture->Construct(finished->width, finished->height); // transparent
    picture->hotX = finished->hotX;
    picture->hotY = finished->hotY;
    return picture;
}

// --- the pool ---

u32 L_HOUSE_POOL::Construct(u32 capacity) {
    Destruct();
    if (!Pool.Construct(capacity, sizeof(L_HOUSE), L_HOUSE_InUse, L_HOUSE_ClearUse))
        return 0;
    // The () makes every entry start as null, which FreePictures and the integrity check rely on
    // for records without a picture.
    Pictures = new GFX_BOB *[Pool.Capacity]();
    return 1;
}

void L_HOUSE_POOL::FreePictures(GFX_BOB **pictures) const {
    if (!pictures)
        return;
    for (u32 i = 0; i < Pool.Capacity; i++)
        delete pictures[i];
    delete[] pictures;
}

void L_HOUSE_POOL::Destruct() {
    FreePictures(Pictures);
    Pictures = nullptr;
    Pool.Destruct();
}

L_HOUSE *L_HOUSE_POOL::GetPtr(u32 index) const {
    // The limit of 0xFFFE keeps index 0xFFFF (NONE) from ever naming a record.
    if (index < Pool.Capacity && index <= 0xFFFE)
        return reinterpret_cast<L_HOUSE *>(Pool.GetElementPtr(index));
    QorvanApp::Abort();
    // The caller goes on with a free record that belongs to nobody, never outside the pool.
    static L_HOUSE scratch;
    // The scratch record is refilled on every bad call, so a write made through an earlier bad
    // pointer does not survive, and its Type always reads 0xFF.
    memset(&scratch, 0xFF, sizeof(scratch));
    return &scratch;
}

void L_HOUSE_POOL::SetPicture(u32 index, GFX_BOB *picture) {
    // SetPicture always takes ownership. A picture it cannot store is deleted at once, and passing
    // null frees the slot's old picture.
    if (!Pictures || index >= Pool.Capacity) {
        delete picture;
        return;
    }
    delete Pictures[index];
    Pictures[index] = picture;
}

u16 L_HOUSE_POOL::AddHouse(u8 x, u8 y, u8 type, u8 player) {
    // The house position itself must be on the map, because its tile is given the house index
    // below. The footprint is not checked here.
    if (type >= L_HOUSE_TYPES || player >= 8 || !lpMAP || !lpMAP->CheckValidPosition(x, y))
        return NONE;
    const u32 index = Pool.AddElement();
    if (index == L_POOL::NONE)
        return NONE;
    L_HOUSE *h = GetPtr(index);
    memset(h, 0, sizeof(*h)); // a site: mode 0, no hit points, nothing delivered
    h->Type = type;
    h->Player = player;
    h->X = x;
    h->Y = y;
    h->Index = static_cast<u16>(index);
    // This tile word is what CheckTileWords and CheckIntegrity compare against X and Y.
    lpMAP->GetMapPos(x, y)->House = static_cast<u16>(index);
    if (lpSTATISTIC)
        lpSTATISTIC->AddConstruction(player, type);
    return static_cast<u16>(index);
}

u16 L_HOUSE_POOL::AddFinishedHouse(u8 x, u8 y, u8 type, u8 player) {
    if (type >= L_HOUSE_TYPES || player >= 8 || !lpMAP)
        return NONE;
    // The body tiles are measured from the house position (x - 5 + col), not from the entrance.
    // For example, a house at (20, 30) has cell (col 3, row 4) on tile (18, 29).
    const HD &d = L_HOUSE_DESCRIPTION[type];
    s32 doorX, doorY;
    d.GetDoorPosition(x, y, doorX, doorY);
    // A unit on the body would be walled in; a body or door off the map would be written
    // outside the tiles.
    if (!lpMAP->CheckValidLongPosition(doorX, doorY))
        return NONE;
    // Only body cells are checked. A body tile off the map or holding a unit refuses the whole
    // house before anything in the pool changes.
    for (u32 row = 0; row < HD::GRID; row++)
        for (u32 col = 0; col < HD::GRID; col++) {
            if (!(d.Footprint[row][col] & HD::CELL_BUILDING))
                continue;
            const s32 tx = x - 5 + static_cast<s32>(col), ty = y - 5 + static_cast<s32>(row);
            if (!lpMAP->CheckValidLongPosition(tx, ty) || lpMAP->GetMapPos(tx, ty)->Unit != 0xFFFF)
                return NONE;
        }
    // AddHouse counts the house as a construction; RemoveConstruction below undoes that, so the
    // statistic ends with one finished house.
    const u16 index = AddHouse(x, y, type, player);
    if (index == NONE)
        return NONE;
    L_HOUSE *h = GetPtr(index);
    h->HitPoints = d.MaxHitPoints;
    h->SetBuildingTiles();
    h->InitSpecialHouseData();
    if (lpMAPMODIFY)
        lpMAPMODIFY->ClearUpHouse(index, player);
    // A type that needs no worker goes straight to mode 3. Any other type gets a job order for its
    // worker and waits in mode 2, except the barracks, which works in mode 3 from the start.
    if (d.WorkerType == 255) {
        h->InitMode(3);
    } else {
        // A mission's barracks starts with one recruit ordered, a built one with three.
        lpORDERPOOL->CreateJobOrder(index, d.WorkerType);
        h->InitMode(type == 21 ? 3 : 2);
    }
    SYS_RECT area;
    area.Assign(x - 7, y - 7, 14, 14); // the 10 x 10 square grown by 2 on every side
    lpMAP->UpdateArea(area, player);
    if (lpSTATISTIC) {
        lpSTATISTIC->AddHouse(player, type);
        lpSTATISTIC->RemoveConstruction(player, type);
    }
    // Tells the computer player (when the owner has one) that this house is finished, after the
    // mode, hit points and tiles are set.
    h->InformComputerPlayerFinished();
    // The street belongs on the door, where units arrive and leave (the entrance is a tile
    // of the house body).
    if (lpMAPMODIFY)
        lpMAPMODIFY->SetNewStreet(static_cast<u8>(doorX), static_cast<u8>(doorY), player);
    return index;
}

void L_HOUSE_POOL::RemoveHouse(u16 &index) {
    // Statistics follow the mode: 2 and above counts as a finished house, 0 and 1 as a
    // construction. The caller's index is set to NONE even when it named no house.
    if (Pool.IsValidIndex(index)) {
        const L_HOUSE *h = GetPtr(index);
        if (lpSTATISTIC) {
            if (h->Mode >= 2)
                lpSTATISTIC->RemoveHouse(h->Player, h->Type);
            else
                lpSTATISTIC->RemoveConstruction(h->Player, h->Type);
        }
        Pool.RemoveElement(index);
    }
    index = NONE;
}

void L_HOUSE_POOL::DestroyHouse(u16 index) {
    if (!Pool.IsValidIndex(index))
        return;
    L_HOUSE *h = GetPtr(index);
    // These values are copied now because the record is freed at the end, and several steps before
    // that need them.
    const u8 x = h->X, y = h->Y, type = h->Type, player = h->Player;
    if (lpUNITPOOL)
        lpUNITPOOL->SearchInhabitentOfHouseAndClearHome(index);
    FreeAllOrderFromHouse(index);
    if (lpMAPMODIFY)
        lpMAPMODIFY->ClearHouseBlocks(x, y, type);
    if (lpUNITPOOL)
        lpUNITPOOL->ResetAllHouseConstructors(index);

    if (lpUNITGROUPPOOL && lpUNITGROUPPOOL->Pool.Used)
        for (u32 g = 0; g <= lpUNITGROUPPOOL->Pool.HighestUsed; g++)
            if (lpUNITGROUPPOOL->Pool.IsValidIndex(g))
                lpUNITGROUPPOOL->GetPtr(g)->HouseRemoved(index);
    if (lpUNITPOOL && lpUNITPOOL->Pool.Used)
        for (u32 i = 0; i <= lpUNITPOOL->Pool.HighestUsed; i++) {
            L_UNIT *u = Unit(static_cast<u16>(i));
            // Soldiers, types 14 to 23, that are attacking this house hold its index in command
            // word 34; they are reset so they do not go on attacking a freed record.
            if (u && u->Type >= 14 && u->Type <= 23 && u->Command == L_UNIT_COMMAND_ATTACKING_HOUSE &&
                u->CommandU16(34) == index)
                u->ResetToNothing();
        }

    // Null for a human owner, so neither of the computer-player calls below runs.
    C_CENTRAL *central = L_HOUSE_ComputerPlayerOf(player);
    // A site or construction has no units inside. Its computer-player entry, its picture and its
    // construction border are removed instead.
    if (h->Mode <= 1) {
        if (central && central->Building)
            central->Building->HouseIsRemoved(type, x, y, 0);
        SetPicture(index, nullptr);
        if (lpMAPMODIFY)
            lpMAPMODIFY->SetConstructionBorder(type, player, x, y, 0);
    } else {
        // Everybody inside is put out; each unit's next link is read before the unit pool
        // changes its command data. A chain never holds more units than the pool.
        for (u32 chain = 0; chain < 2; chain++) {
            const u32 first = chain == 0 ? L_HOUSE::FIRST_VISITOR : L_HOUSE::FIRST_INHABITANT;
            // Visitors are linked through command word 34 and inhabitants through word 36, the
            // same words CheckChain follows.
            const u32 nextAt = chain == 0 ? 34 : 36;
            u16 unit = h->ModeU16(first);
            for (u32 guard = 0; unit != NONE && guard < L_UNIT_POOL::CAPACITY; guard++) {
                const L_UNIT *u = Unit(unit);
                if (!u)
                    break;
                const u16 next = u->CommandU16(nextAt);
                if (lpUNITPOOL)
                    lpUNITPOOL->HouseRemoved(unit, x, y);
                unit = next;
            }
            // The chain head is cleared only after the walk, since the walk starts from it.
            h->SetModeU16(first, NONE);
        }
        if (lpUNITPOOL) {
            // Units still on their way in are reset here, since they are not yet in either chain;
            // an inn also resets units heading to it for a meal.
            lpUNITPOOL->ResetAllUnitsEnteringHouse(index);
            if (type == 27)
                lpUNITPOOL->ResetAllUnitsGoingToInn(index);
        }
        if (lpMAPMODIFY)
            lpMAPMODIFY->SetHouseRubble(x, y, type);
        if (central && central->Military)
            central->Military->InformAboutHouseRemoving(index);
        // The storehouse's stock record is removed with it, and the word is set to NONE so nothing
        // reaches the freed stock through this record.
        if (type == 11 && lpSTOCKPOOL) {
            u16 stock = h->TypeU16(L_HOUSE::STOCK);
            if (lpSTOCKPOOL->Pool.IsValidIndex(stock))
                lpSTOCKPOOL->RemoveStock(stock);
            h->SetTypeU16(L_HOUSE::STOCK, NONE);
        }
    }

    // The tile word is cleared only while it still names this house, so a tile already given to
    // another house keeps its word.
    if (lpMAP && lpMAP->CheckValidPosition(x, y) && lpMAP->GetMapPos(x, y)->House == index)
        lpMAP->GetMapPos(x, y)->House = NONE;
    SYS_RECT area;
    // An 11 x 11 square around the house position is updated for what can be built there.
    area.Assign(x - 5, y - 5, 11, 11);
    if (lpMAP)
        L_WHATTOBUILD_Update(area);
    GLOBAL_GAME_DATA.PlayPositionSample(0x46, x, y);
    // RemoveHouse comes last, after every step above has read the record. Its reference parameter
    // only clears this function's copy of the index.
    RemoveHouse(index);
}

u32 L_HOUSE_POOL::CheckForValidHouse(u16 index, u8 player) const {
    return Pool.IsValidIndex(index) && GetPtr(index)->Player == player ? 1 : 0;
}

// --- the house tick ---

void L_HOUSE_POOL::WorkOnAllHouses() {
    // Used and HighestUsed are read again on every pass of the loop.
    for (u32 i = 0; Pool.Used && i <= Pool.HighestUsed; i++) {
        if (!Pool.IsValidIndex(i))
            continue;
        const u16 index = static_cast<u16>(i);
        L_HOUSE *h = GetPtr(i);
        const HD &d = h->Definition();
        switch (h->Mode) {
        case 2:
            // Mode 2 waits for the worker; the barracks does not wait. The timer counts ticks
            // without a worker, and every 241st tick it wraps to 0 and the local player gets a
            // message. For example, a timer of 240 becomes 241, which resets it to 0.
            if (!h->ModeU8(L_HOUSE::WORKER_AT_HOME) && h->Type != 21) {
                u16 timer = static_cast<u16>(h->ModeU16(L_HOUSE::TIMER) + 1);
                if (timer >= 241) {
                    timer = 0;
                    if (h->Player == GLOBAL_GAME_DATA.LocalPlayer)
                        h->CreateNoInhabitentMessage();
                }
                h->SetModeU16(L_HOUSE::TIMER, timer);
            } else {
                // With the worker at home (or for the barracks), the house moves to mode 3 with
                // its animation counter and timer at 0.
                h->Mode = 3;
                h->SetModeU16(L_HOUSE::ANIM_COUNTER, 0);
                h->SetModeU16(L_HOUSE::TIMER, 0);
            }
            break;
        case 3:
        case 5:
            // A storehouse exports through its stock record and never produces.
            if (h->Type == 11) {
                if (lpSTOCKPOOL && lpSTOCKPOOL->Pool.IsValidIndex(h->TypeU16(L_HOUSE::STOCK)))
                    lpSTOCKPOOL->TryToExportWares(h->TypeU16(L_HOUSE::STOCK));
                break;
            }
            // Exports repeat for as long as each try places a ware.
            while (TryToExportWare(index))
                ;
            h = GetPtr(i);
            // When the timer reaches 0, dinner comes first. Only when nobody was sent to eat does
            // the house start a cycle, or else wait RestTime ticks before trying again. An inn
            // also sends out the units without a seat each time its timer reaches 0.
            if (h->ModeU16(L_HOUSE::TIMER) == 0) {
                if (!h->CheckForDinner()) {
                    if (h->CheckForNewProduction())
                        h->StartProduction();
                    else
                        h->SetModeU16(L_HOUSE::TIMER, d.RestTime);
                }
                if (h->Type == 27)
                    h->SendOutNonEatingUnits();
            } else {
                h->SetModeU16(L_HOUSE::TIMER, static_cast<u16>(h->ModeU16(L_HOUSE::TIMER) - 1));
            }
            break;
        case 4:
            while (TryToExportWare(index))
                ;
            GetPtr(i)->WorkOnProducing();
            break;
        default:
            break; // sites and constructions: the constructors drive them
        }
    }
}

// Returns 1 when the ware was given to a waiting position order or a new ware order was created. A
// 0 ends the export loop in WorkOnAllHouses.
u32 L_HOUSE_POOL::TryToExportWare(u16 index) {
    if (!Pool.IsValidIndex(index))
        return 0;
    const u8 ware = GetPtr(index)->GetFirstWareToExport();
    if (ware == L_HOUSE_NO_WARE)
        return 0;
    if (lpORDERPOOL->CheckForPositionOrders(index, ware))
        return 1;
    const u16 dest = SearchHouseForWare(index, ware);
    if (dest == NONE)
        return 0;
    return lpORDERPOOL->CreateWareOrder(index, dest, ware) != NONE ? 1 : 0;
}

u16 L_HOUSE_POOL::SearchHouseForWare(u16 index, u8 ware) {
    if (!Pool.IsValidIndex(index) || ware >= L_HOUSE_WARES)
        return NONE;
    const L_HOUSE *source = GetPtr(index);
    const u8 player = source->Player;
    u8 fromX, fromY;
    source->GetAbsDoorPosition(fromX, fromY);
    // A player number above 7 reads player 0's economy instead of reading past the table.
    const L_ECONOMY &economy = GLOBAL_GAME_DATA.Player[player < 8 ? player : 0].Economy;

    // The five cheapest candidates, by rising score; equal scores keep the earlier house.
    struct Candidate {
        u16 house;
        u32 score;
    } list[5];
    u32 count = 0;
    // Only the first three eligible mode-1 sites, in index order, are scored. Their penalty of 0
    // puts them ahead of working houses at the same distance.
    u32 sites = 3;
    for (u32 i = 0; i <= Pool.HighestUsed; i++) {
        if (i == index || !Pool.IsValidIndex(i))
            continue;
        const L_HOUSE *h = GetPtr(i);
        if (h->Player != player)
            continue;
        u32 penalty;
        if (h->Mode == 1) {
            if (sites == 0)
                continue;
            const u8 s = L_HOUSE::ConstructionSlot(ware);
            // A site is skipped when the ware is not a construction ware, or when delivered plus
            // ordered already reach what the step needs.
            if (s == L_HOUSE::NO_SLOT ||
                h->ModeU8(L_HOUSE::DELIVERED + s) + h->ModeU8(L_HOUSE::ORDERED + s) >=
                    h->Definition().ConstructionWares[s])
                continue;
            sites--;
            penalty = 0;
        } else if (h->Mode >= 2 && h->ModeU8(L_HOUSE::DELIVERIES_ACCEPTED)) {
            if (h->Type == 11) {
                // Storehouses take what no consumer wants, and never from each other.
                const L_STOCK *stock = h->GetPtrToStock();
                if (source->Type == 11 || !stock || !(stock->OutOrder[ware] & 0x8000))
                    continue;
                penalty = 50000;
            } else if (h->Type == 21) {
                // The barracks takes only military wares (16 and up) and stops taking a ware once
                // its count is above 200.
                if (ware < 16 || h->TypeU8(L_HOUSE::BARRACKS_WARES + ware - 16) > 200)
                    continue;
                penalty = 40;
            } else {
                const u8 s = h->InputSlot(ware);
                if (s == L_HOUSE::NO_SLOT)
                    continue;
                const u32 have = h->ModeU8(L_HOUSE::INPUT_ORDERED + s) + h->ModeU8(L_HOUSE::INPUT_STOCK + s);
                // economy.Value is the player's limit for this house type and ware. A house at or
                // above it is skipped.
                if (have >= economy.Value[h->Type][ware])
                    continue;
                // Each ware held or on its way adds 20, so emptier houses win. For example, have =
                // 2 gives a penalty of 60.
                penalty = 20 * have + 20;
            }
        } else {
            continue;
        }
        u8 doorX, doorY;
        h->GetAbsDoorPosition(doorX, doorY);
        const u32 score = L_MAP_Distance(doorX, doorY, fromX, fromY) + penalty;
        u32 pos = 0;
        // pos moves past every equal score, so a later house with the same score goes behind the
        // earlier ones. For example, with scores [10, 20, 20] a new 20 goes in at position 3.
        while (pos < count && list[pos].score <= score)
            pos++;
        if (pos >= 5)
            continue;
        // When the list is full, the shift drops the last entry. A new score placed at position 5
        // never enters.
        if (count < 5)
            count++;
        for (u32 k = count - 1; k > pos; k--)
            list[k] = list[k - 1];
        list[pos] = Candidate{static_cast<u16>(i), score};
    }

    // The cheapest candidate that the source reaches over streets.
    for (u32 k = 0; k < count; k++) {
        // A fresh waylist is used for each candidate. When none can be had, the search gives NONE
        // at once, even if later candidates remain.
        u16 waylist = lpWAYLISTPOOL ? lpWAYLISTPOOL->AddWaylist() : NONE;
        if (waylist == NONE)
            return NONE;
        u8 doorX, doorY;
        GetPtr(list[k].house)->GetAbsDoorPosition(doorX, doorY);
        // The cursor values saved here are restored after SearchWay, so the path search leaves the
        // cursor as it found it.
        if (lpCURSOR)
            lpCURSOR->SaveValues();
        const u32 found = lpWAYLISTPOOL->GetPtr(waylist)->SearchWay(
            fromX, fromY, doorX, doorY, L_WAYLIST_MODE_STREET, 1, L_WAYLIST::DEFAULT_LIMIT);
        if (lpCURSOR)
            lpCURSOR->RestoreValues();
        // The waylist is removed before returning, whether or not a way was found.
        lpWAYLISTPOOL->RemoveWaylist(waylist);
        if (found)
            return list[k].house;
    }
    return NONE;
}

u16 L_HOUSE_POOL::SearchForHouseInConstruction(u8 player, u8 x, u8 y) {
    u16 best = NONE;
    u32 bestDistance = 0;
    for (u32 i = 0; Pool.Used && i <= Pool.HighestUsed; i++) {
        if (!Pool.IsValidIndex(i))
            continue;
        L_HOUSE *h = GetPtr(i);
        if (h->Player != player)
            continue;
        bool works;
        // Repair counts only for a finished house with its repair flag set and hit points below
        // the maximum.
        if (h->Mode == 1)
            works = h->CheckConstructing() != 0; // with its effects, for every site
        else
            works = h->Mode >= 2 && h->ModeU8(L_HOUSE::REPAIR) && h->HitPoints < h->Definition().MaxHitPoints;
        if (!works)
            continue;
        const u32 distance = L_MAP_Distance(x, y, h->X, h->Y);
        // Because the comparison is strict, the lowest index wins among houses at equal distance.
        if (best == NONE || distance < bestDistance) {
            best = static_cast<u16>(i);
            bestDistance = distance;
        }
    }
    return best;
}

u16 L_HOUSE_POOL::SearchNextInnForDinner(u8 x, u8 y, u8 player) {
    if (!lpSTATISTIC || player >= lpSTATISTIC->PlayerCount)
        return NONE;
    // Houses[27] is used as the number of this player's inns, so the scan stops once that many
    // have been seen.
    const u32 inns = lpSTATISTIC->GetPtr(player)->Houses[27];
    u16 best = NONE;
    u32 bestScore = 0, seen = 0;
    for (u32 i = 0; Pool.Used && i <= Pool.HighestUsed && seen < inns; i++) {
        if (!Pool.IsValidIndex(i))
            continue;
        const L_HOUSE *h = GetPtr(i);
        // Only the player's inns in mode 2 or above are counted and considered.
        if (h->Type != 27 || h->Player != player || h->Mode < 2)
            continue;
        seen++;
        u32 food = 0;
        for (u32 s = 0; s < 4; s++)
            food += h->ModeU8(L_HOUSE::INPUT_STOCK + s);
        // Inns without food, or with all six seats taken, are counted as seen but skipped.
        if (food == 0 || h->TypeU8(L_HOUSE::INN_GUEST_COUNT) >= 6)
            continue;
        u32 distance = L_MAP_Distance(x, y, h->X, h->Y);
        if (distance < 1)
            distance = 1;
        // More food per distance scores lower. For example, distance 10 with 20 food scores 30,
        // and distance 30 with 60 food also scores 30; the earlier inn keeps the place.
        const u32 score = distance * 60 / food;
        if (best == NONE || score < bestScore) {
            best = static_cast<u16>(i);
            bestScore = score;
        }
    }
    return best;
}

void L_HOUSE_POOL::CheckForLookoutTowerTarget(u16 unit) {
    for (u32 i = 0; Pool.Used && i <= Pool.HighestUsed; i++)
        if (Pool.IsValidIndex(i) && GetPtr(i)->Type == 17)
            GetPtr(i)->TargetKilled(unit);
}

void L_HOUSE_POOL::FreeAllOrderFromHouse(u16 index) {
    // NONE cannot name a house. Passing it aborts, and no orders are touched.
    if (index == NONE) {
        QorvanApp::Abort();
        return;
    }
    L_ORDER_POOL *orders = lpORDERPOOL;
    for (u32 i = 0; orders && orders->Pool.Used && i <= orders->Pool.HighestUsed; i++) {
        if (!orders->Pool.IsValidIndex(i))
            continue;
        const L_ORDER *o = orders->GetPtr(i);
        bool touches;
        // Job orders are matched by destination only, ware orders by destination or source, and
        // every other order kind by source.
        switch (o->Kind) {
        case L_ORDER_JOB:
            touches = o->GetDestination() == index;
            break;
        case L_ORDER_WARE:
            touches = o->GetDestination() == index || o->Source == index;
            break;
        default:
            touches = o->Source == index;
            break;
        }
        if (touches)
            orders->HouseRemoved(static_cast<u16>(i), index);
    }
}

// --- commands ---

void L_HOUSE_POOL::CreateJob(u8 player, u8 unitType) {
    // Only unit types a school makes are accepted, and only for players 0 to 7.
    if (player >= 8 || !L_HOUSE_SchoolCanMake(unitType))
        return;
    for (u32 i = 0; Pool.Used && i <= Pool.HighestUsed; i++) {
        if (!Pool.IsValidIndex(i))
            continue;
        L_HOUSE *h = GetPtr(i);
        // The first school of the player that is working, holds ware 7 and is not training gets
        // the unit type in queue byte 0.
        if (h->Type == 13 && h->Player == player && h->Mode >= 2 && h->GetWareAmount(7) &&
            !h->TypeU8(L_HOUSE::SCHOOL_TRAINING)) {
            h->SetTypeU8(L_HOUSE::SCHOOL_QUEUE, unitType);
            return;
        }
    }
}

void L_HOUSE_POOL::ToggleSchool(u16 index, u32) {
    if (!Pool.IsValidIndex(index))
        return;
    L_HOUSE *h = GetPtr(index);
    // Only working schools are asked to abort their training.
    if (h->Type == 13 && h->Mode >= 2)
        h->SchoolAbortTraining();
}

// The order count of a weapon workshop's output slot moves up by step while it is below
// limit, or down by step to no less than 0.
static void ChangeWeaponOrders(u16 index, u8 player, u8 slot, u32 up, u8 step, u8 limit) {
    if (slot >= 4 || !lpHOUSEPOOL->CheckForValidHouse(index, player))
        return;
    L_HOUSE *h = lpHOUSEPOOL->GetPtr(index);
    if (!IsWeaponWorkshop(h->Type) || h->Mode < 2)
        return;
    const u32 at = L_HOUSE::WEAPON_ORDERS + slot;
    const u8 count = h->TypeU8(at);
    // Going down stops at 0. For example, count 5 with step 10 gives 0.
    if (!up) {
        h->SetTypeU8(at, static_cast<u8>(count > step ? count - step : 0));
        return;
    }
    // Going up only while below the limit keeps the count inside a u8. For example, 244 + 10 = 254
    // with limit 245, and 254 + 1 = 255 with limit 255.
    if (count >= limit)
        return;
    h->SetTypeU8(at, static_cast<u8>(count + step));
    const u8 ware = h->Definition().OutputWare[slot];
    C_CENTRAL *central = L_HOUSE_ComputerPlayerOf(player);
    // The computer player hears only of increases, and only for a real ware number.
    if (central && central->Military && ware < L_HOUSE_WARES)
        central->Military->InformAboutOrdering(ware, step);
}

void L_HOUSE_POOL::ModifyWareOrders(u16 index, u8 player, u8 slot, u32 up) {
    ChangeWeaponOrders(index, player, slot, up, 1, 255);
}

void L_HOUSE_POOL::ModifyMoreWareOrders(u16 index, u8 player, u8 slot, u32 up) {
    ChangeWeaponOrders(index, player, slot, up, 10, 245);
}

// --- saving ---

u32 L_HOUSE_POOL::WriteToFile(void *file) {
    // The records are put into file byte order in place for the write, then converted back before
    // any return, so a failed write still leaves the pool in host order.
    EndianConvert_Array(EndianConvert_L_HOUSE, Pool.Records, Pool.Capacity);
    const u32 ok = Pool.WriteToFile(file);
    EndianConvert_Array(EndianConvert_L_HOUSE, Pool.Records, Pool.Capacity);
    if (!ok)
        return 0;
    // Pictures follow the records in index order, one for each mode-1 house. ReadPictures reads
    // them back in the same order, using the read image's modes.
    for (u32 i = 0; Pool.Used && i <= Pool.HighestUsed; i++) {
        if (!Pool.IsValidIndex(i) || GetPtr(i)->Mode != 1)
            continue;
        const GFX_BOB *picture = GetPicture(i);
        if (picture && picture->pixels) {
            if (!picture->WriteToFile(file))
                return 0;
        } else {
            // A house built without the house sprites has an empty picture: a record of
            // size 0 that reads back as one.
            const u8 empty[sizeof(GFX_BOB_RECORD)] = {};
            // The record written here is all zero bytes.
            if (QorvanFile::FileWrite(file, empty, sizeof(empty)) != static_cast<s32>(sizeof(empty)))
                return 0;
        }
    }
    return 1;
}

u32 L_HOUSE_POOL::ReadPictures(void *file, const L_POOL &pool, GFX_BOB **pictures) const {
    // Each mode-1 house of the given pool reads one record. A picture without pixels is deleted
    // and its slot stays null.
    for (u32 i = 0; pool.Used && i <= pool.HighestUsed; i++) {
        if (!pool.IsValidIndex(i) || reinterpret_cast<const L_HOUSE *>(pool.GetElementPtr(i))->Mode != 1)
            continue;
        // The sprite reader refuses a record above its size limit or with more pixels than
        // the file still holds, so a save cannot make the game allocate what it does not
        // carry.
        GFX_BOB *picture = new GFX_BOB;
        if (!picture->ReadfromFile(file)) {
            delete picture;
            return 0;
        }
        if (picture->pixels)
            pictures[i] = picture;
        else
            delete picture;
    }
    return 1;
}

u32 L_HOUSE_POOL::ReplacePictures(void *file, const L_POOL &pool) {
    // The pictures are read into a new array. On failure the new array is freed and the current
    // pictures stay untouched.
    if (!Pictures)
        return 0;
    GFX_BOB **pictures = new GFX_BOB *[Pool.Capacity]();
    if (!ReadPictures(file, pool, pictures)) {
        FreePictures(pictures);
        return 0;
    }
    FreePictures(Pictures);
    Pictures = pictures;
    return 1;
}

u32 L_HOUSE_POOL::ReadFromFile(void *file) { return ReplacePictures(file, Pool); }

// The fields of a loaded house that code reads as indices: refused when out of range.
static bool ValidHouse(const L_HOUSE &h, u32 index) {
    // Each field named here is later used as an index, so a value out of range refuses the save.
    if (h.Type >= L_HOUSE_TYPES || h.Player >= 8 || h.Mode > 5 || h.DamageStage > 7 || h.Index != index)
        return false;
    if (lpMAP && !lpMAP->CheckValidPosition(h.X, h.Y))
        return false;
    // Sites and constructions check only their step (0 or 1); the unit and stock words apply to
    // working houses.
    if (h.Mode <= 1)
        return h.ModeU8(L_HOUSE::STEP) <= 1;
    // Without a unit pool the capacity is 0, so any chain head other than NONE refuses the house.
    const u32 units = lpUNITPOOL ? lpUNITPOOL->Pool.Capacity : 0;
    const u16 visitor = h.ModeU16(L_HOUSE::FIRST_VISITOR), inhabitant = h.ModeU16(L_HOUSE::FIRST_INHABITANT);
    if ((visitor != NONE && visitor >= units) || (inhabitant != NONE && inhabitant >= units))
        return false;
    const u16 stock = h.TypeU16(L_HOUSE::STOCK);
    if (h.Type == 11 && stock != NONE && (!lpSTOCKPOOL || stock >= lpSTOCKPOOL->Pool.Capacity))
        return false;
    return true;
}

u32 L_HOUSE_POOL::Load(void *file) {
    if (!Pictures)
        return 0;
    L_POOL image;
    // The records are read into a separate image, and the live pool is touched only by the Swap at
    // the end. Any failure before it leaves the running game as it was.
    if (!Pool.ReadPoolImage(file, image))
        return 0;
    EndianConvert_Array(EndianConvert_L_HOUSE, image.Records, image.Capacity);
    for (u32 i = 0; image.Used && i <= image.HighestUsed; i++)
        if (image.IsValidIndex(i) &&
            !ValidHouse(*reinterpret_cast<const L_HOUSE *>(image.GetElementPtr(i)), i))
            return 0;
    // The pictures are matched against the image's records, not the live pool's, since the image's
    // modes decide which houses carry one.
    if (!ReplacePictures(file, image))
        return 0;
    Pool.Swap(image);
    return 1;
}

// --- integrity ---

namespace {

struct Check {
    std::string &why;
    // Fail writes the reason into the caller's string and returns false, so a check can end with
    // return c.Fail(...).
    bool Fail(u32 house, const std::string &what) {
        why = "house " + std::to_string(house) + ": " + what;
        return false;
    }
};

// Walks one of a house's unit chains: every link a unit in use with the command and house
// word that put it there, and no longer than the unit pool. members counts the links.
bool CheckChain(const L_HOUSE &h, u32 index, bool visitors, Check &c, u32 &members) {
    const u8 command = visitors ? L_UNIT_COMMAND_IN_HOUSE : L_UNIT_COMMAND_STAYING;
    // Each unit names its house in one word and links to the next unit in the other: visitors use
    // 36 for the house and 34 for the link, inhabitants the reverse.
    const u32 houseAt = visitors ? 36 : 34, nextAt = visitors ? 34 : 36;
    const char *name = visitors ? "visitor" : "inhabitant";
    u16 unit = h.ModeU16(visitors ? L_HOUSE::FIRST_VISITOR : L_HOUSE::FIRST_INHABITANT);
    for (u32 steps = 0; unit != NONE; steps++) {
        const L_UNIT *u = Unit(unit);
        // The step limit stops a chain that loops back on itself.
        if (!u || steps >= lpUNITPOOL->Pool.Capacity)
            return c.Fail(index, std::string(name) + " chain broken at unit " + std::to_string(unit));
        if (u->Command != command || u->CommandU16(houseAt) != index)
            return c.Fail(index, std::string(name) + " " + std::to_string(unit) + " is not in this house");
        members++;
        unit = u->CommandU16(nextAt);
    }
    return true;
}

// Unit -> house: every unit inside a house is one of the links the chains counted, so none
// claims a house whose chain does not hold it.
bool CheckUnitsInHouses(u32 visitors, u32 inhabitants, std::string &why) {
    if (!lpUNITPOOL)
        return true;
    u32 inside = 0, staying = 0;
    for (u32 i = 0; lpUNITPOOL->Pool.Used && i <= lpUNITPOOL->Pool.HighestUsed; i++) {
        const L_UNIT *u = Unit(static_cast<u16>(i));
        if (u && u->Command == L_UNIT_COMMAND_IN_HOUSE)
            inside++;
        else if (u && u->Command == L_UNIT_COMMAND_STAYING)
            staying++;
    }
    // Every link counted was already checked to carry the matching command. Equal totals therefore
    // mean no unit claims a house without being in its chain.
    if (inside == visitors && staying == inhabitants)
        return true;
    why = "house pool: " + std::to_string(inside) + " visitors and " + std::to_string(staying) +
          " inhabitants, the houses' chains hold " + std::to_string(visitors) + " and " +
          std::to_string(inhabitants);
    return false;
}

// Tile -> house: a tile's house word names a house in use that stands there.
bool CheckTileWords(const L_POOL &pool, std::string &why) {
    if (!lpMAP || !lpMAP->tiles)
        return true;
    for (u32 y = 0; y < lpMAP->height; y++)
        for (u32 x = 0; x < lpMAP->width; x++) {
            // Every tile of the map is scanned; a tile naming a freed house, or a house standing
            // elsewhere, fails.
            const u16 index = lpMAP->GetMapPos(static_cast<s32>(x), static_cast<s32>(y))->House;
            if (index == NONE)
                continue;
            const L_HOUSE *h = pool.IsValidIndex(index)
                                   ? reinterpret_cast<const L_HOUSE *>(pool.GetElementPtr(index))
                                   : nullptr;
            if (!h || h->X != x || h->Y != y) {
                why = "house pool: tile " + std::to_string(x) + "," + std::to_string(y) + " names house " +
                      std::to_string(index) + ", which does not stand there";
                return false;
            }
        }
    return true;
}

} // namespace

bool L_HOUSE_POOL::CheckIntegrity(std::string *why) const {
    std::string local;
    // With no why given, the reason goes to a local string and is dropped.
    Check c{why ? *why : local};
    if (!Pool.CheckIntegrity()) {
        c.why = "house pool: bookkeeping";
        return false;
    }
    // What the orders say every house should count: wares on their way to it, and wares of
    // it that orders have been promised and not yet picked up.
    std::vector<u16> ordered(static_cast<size_t>(Pool.Capacity) * L_HOUSE_WARES, 0);
    std::vector<u16> promised(ordered.size(), 0);
    if (lpORDERPOOL)
        for (u32 i = 0; lpORDERPOOL->Pool.Used && i <= lpORDERPOOL->Pool.HighestUsed; i++) {
            const L_ORDER *o = lpORDERPOOL->GetPtr(i);
            // Free orders (Kind 0xFF), job orders and orders whose ware is out of range are
            // skipped.
            if (o->Kind == 0xFF || o->Kind == L_ORDER_JOB || o->Ware >= L_HOUSE_WARES)
                continue;
            if (o->Kind == L_ORDER_WARE && o->GetDestination() < Pool.Capacity)
                ordered[o->GetDestination() * L_HOUSE_WARES + o->Ware]++;
            // Orders in state 1 or 2, of any non-job kind, are counted against their source house.
            if ((o->State == 1 || o->State == 2) && o->Source < Pool.Capacity)
                promised[o->Source * L_HOUSE_WARES + o->Ware]++;
        }

    u32 visitors = 0, inhabitants = 0; // units in the houses' chains
    for (u32 i = 0; Pool.Used && i <= Pool.HighestUsed; i++) {
        const GFX_BOB *picture = GetPicture(i);
        if (!Pool.IsValidIndex(i)) {
            // A free record must not keep a picture, since only mode-1 houses are saved with one.
            if (picture)
                return c.Fail(i, "a free record keeps a construction picture");
            continue;
        }
        const L_HOUSE &h = *reinterpret_cast<const L_HOUSE *>(Pool.GetElementPtr(i));
        if (!ValidHouse(h, i))
            return c.Fail(i, "type, player, mode, step, position or an index out of range");
        if (lpMAP && lpMAP->GetMapPos(h.X, h.Y)->House != i)
            return c.Fail(i, "its tile does not name it");
        if (picture && h.Mode != 1)
            return c.Fail(i, "a construction picture outside construction");
        const HD &d = h.Definition();
        const u16 *want = &ordered[i * L_HOUSE_WARES];
        const u16 *give = &promised[i * L_HOUSE_WARES];
        u32 counted = 0; // ware orders to the house that one of its counts holds
        if (h.Mode <= 1) {
            // The record's picture slot must stay 0, since the picture lives in Pictures.
            if (h.ModeU32(L_HOUSE::PICTURE) != 0)
                return c.Fail(i, "the stored picture slot is not 0");
            // Ordered counts are compared only in mode 1. A mode-0 site counts nothing, so any
            // ware order to it fails at the total check below.
            for (u8 s = 0; s < 2 && h.Mode == 1; s++) {
                const u8 ware = L_HOUSE_CONSTRUCTION_WARES[s];
                if (h.ModeU8(L_HOUSE::ORDERED + s) != want[ware])
                    return c.Fail(i, "counts " + std::to_string(h.ModeU8(L_HOUSE::ORDERED + s)) +
                                         " of ware " + std::to_string(ware) + " on their way, the orders " +
                                         std::to_string(want[ware]));
                counted += want[ware];
            }
            for (u32 w = 0; w < L_HOUSE_WARES; w++)
                if (give[w])
                    return c.Fail(i, "a site is the source of an order");
        } else {
            if (lpUNITPOOL &&
                (!CheckChain(h, i, true, c, visitors) || !CheckChain(h, i, false, c, inhabitants)))
                return false;
            const std::string production = lpUNITPOOL ? h.CheckProductionData() : std::string();
            if (!production.empty())
                return c.Fail(i, production);
            if (h.Type == 11) {
                const u16 stock = h.TypeU16(L_HOUSE::STOCK);
                if (stock != NONE && (!lpSTOCKPOOL || !lpSTOCKPOOL->Pool.IsValidIndex(stock) ||
                                      lpSTOCKPOOL->GetPtr(stock)->House != i))
                    return c.Fail(i, "its stock record is not its own");
            }
            // Storehouses and barracks keep no per-slot ordered counts, so their input slots are
            // not compared.
            const bool counts = h.Type != 11 && h.Type != 21; // storehouse and barracks take any amount
            for (u8 s = 0; s < 4 && counts; s++) {
                const u8 ware = d.InputWare[s];
                if (ware == L_HOUSE_NO_WARE)
                    continue;
                if (h.ModeU8(L_HOUSE::INPUT_ORDERED + s) != want[ware])
                    return c.Fail(i, "counts " + std::to_string(h.ModeU8(L_HOUSE::INPUT_ORDERED + s)) +
                                         " of ware " + std::to_string(ware) + " on their way, the orders " +
                                         std::to_string(want[ware]));
                counted += want[ware];
            }
            // A promise may outlive an order that was given up, never the other way: fewer
            // promised than orders would let two carriers fetch the same ware.
            for (u32 w = 0; w < L_HOUSE_WARES; w++) {
                if (!give[w])
                    continue;
                u32 held;
                if (h.Type == 11) {
                    const L_STOCK *stock = h.GetPtrToStock();
                    held = stock ? stock->OutOrder[w] & 0x7FFF : 0;
                } else {
                    const u8 s = h.OutputSlot(static_cast<u8>(w));
                    held = s == L_HOUSE::NO_SLOT ? 0 : h.ModeU8(L_HOUSE::OUTPUT_PROMISED + s);
                }
                if (held < give[w])
                    return c.Fail(i, "promised " + std::to_string(held) + " of ware " + std::to_string(w) +
                                         ", the orders hold " + std::to_string(give[w]));
            }
        }
        // Outside working storehouses and barracks, every ware order to the house must be one its
        // counts hold. For example, an order for a ware the house has no input slot for raises the
        // total without raising counted.
        if (!(h.Mode >= 2 && (h.Type == 11 || h.Type == 21))) {
            u32 all = 0;
            for (u32 w = 0; w < L_HOUSE_WARES; w++)
                all += want[w];
            if (all != counted)
                return c.Fail(i, "receives ware orders for wares it does not take");
        }
    }
    // The unit totals and the tile words are checked only after every house has passed.
    return CheckUnitsInHouses(visitors, inhabitants, c.why) && CheckTileWords(Pool, c.why);
}
