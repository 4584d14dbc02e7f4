#include "world/L_COMMAND_POOL.h"

#include <cstring>

#include "framework/QorByteReader.h"
#include "framework/QorvanFile.h"
#include "framework/QorvanMemory.h"
#include "world/EndianConvert.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MARKING_POOL.h"
#include "world/L_READER.h"
#include "world/L_STOCK_POOL.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WORLD_HOOKS.h"
#include "world/ai/C_BUILDING.h"
#include "world/ai/C_CENTRAL.h"

L_COMMAND_POOL *lpCOMMANDPOOL = nullptr;

namespace {

constexpr u32 RECORD = sizeof(L_COMMAND_POOL_COMMANDO);

// House types and unit types the handlers ask for.
constexpr u8 HOUSE_STOREHOUSE = 11;
constexpr u8 HOUSE_SCHOOL = 13;
constexpr u8 HOUSE_BARRACKS = 21;
constexpr u32 HOUSE_TYPES = 29;
constexpr u32 UNIT_TYPES = 35;
constexpr u32 WARES = 27;
// A storehouse's stock record index (house type data).
constexpr u32 HOUSE_STOCK_INDEX = 41;
// The toggle byte of a working house: deliveries accepted.
constexpr u32 HOUSE_DELIVERIES = 38;
// A soldier's group (unit type data).
constexpr u32 UNIT_GROUP_WORD = 47;
constexpr u32 SCHOOL_QUEUE_SLOTS = 5;
constexpr u32 OUTPUT_SLOTS = 4;
constexpr u16 STOCK_ACCEPTS = 0x8000;
constexpr u8 DIRECTION_KEEP = 255;
constexpr u8 MARKING_FIRST = 1;
constexpr u8 MARKING_LAST = 6;
// Sound objects of the command kinds.
constexpr u16 SOUND_MARKED = 7;
constexpr u16 SOUND_DONE = 8;
constexpr u16 SOUND_REFUSED = 29;

void PlayForLocal(u8 player, u16 sound) {
    if (player == GLOBAL_GAME_DATA.LocalPlayer)
        L_HOOK_PlayObject(sound);
}

bool OnMap(u32 x, u32 y) {
    return lpMAP && lpMAP->tiles && x <= 0xFF && y <= 0xFF && lpMAP->CheckValidPosition(u8(x), u8(y));
}

// The player's house named by a parameter: inside the pool, in use and the player's.
L_HOUSE *PlayersHouse(u32 index, u8 player) {
    if (!lpHOUSEPOOL || index >= lpHOUSEPOOL->Pool.Capacity ||
        !lpHOUSEPOOL->CheckForValidHouse(u16(index), player))
        return nullptr;
    return lpHOUSEPOOL->GetPtr(index);
}

L_UNIT_GROUP *PlayersGroup(u32 index, u8 player) {
    if (!lpUNITGROUPPOOL || index >= lpUNITGROUPPOOL->Pool.Capacity ||
        !lpUNITGROUPPOOL->CheckForValidGroup(u16(index), player))
        return nullptr;
    return lpUNITGROUPPOOL->GetPtr(index);
}

// The group of the player's soldier named by a parameter; the soldier's group word is
// checked like any index before it is followed.
L_UNIT_GROUP *SoldiersGroup(u32 unit, u8 player) {
    if (!lpUNITPOOL || unit >= lpUNITPOOL->Pool.Capacity ||
        !lpUNITPOOL->CheckForValidSoldier(u16(unit), player))
        return nullptr;
    return PlayersGroup(lpUNITPOOL->GetPtr(unit)->TypeU16(UNIT_GROUP_WORD), player);
}

// The group commands without parameters: the group meant is named by one of its soldiers
// or by itself, and is told one thing.
struct GroupOrder {
    u8 kind;
    bool bySoldier;
    u32 (L_UNIT_GROUP::*tell)();
};
const GroupOrder GROUP_ORDERS[] = {
    {L_COMMAND_GROUP_STOP, true, &L_UNIT_GROUP::CommandStop},
    {L_COMMAND_GROUP_HALVE, true, &L_UNIT_GROUP::CommandHalve},
    {L_COMMAND_GROUP_FOOD, true, &L_UNIT_GROUP::CommandOrderFood},
    {L_COMMAND_GROUP_BERSERK, true, &L_UNIT_GROUP::CommandBerserk},
    {L_COMMAND_GROUP_TURN_LEFT, false, &L_UNIT_GROUP::CommandTurnLeft},
    {L_COMMAND_GROUP_TURN_RIGHT, false, &L_UNIT_GROUP::CommandTurnRight},
    {L_COMMAND_GROUP_ADD_LINE, false, &L_UNIT_GROUP::CommandAddLine},
    {L_COMMAND_GROUP_SUB_LINE, false, &L_UNIT_GROUP::CommandSubLine},
};

// The stock record of the player's finished storehouse.
L_STOCK *StorehouseStock(const L_HOUSE &house, u32 index, u8 player) {
    if (house.Type != HOUSE_STOREHOUSE || house.Mode <= 1 || !lpSTOCKPOOL)
        return nullptr;
    const u16 stock = house.TypeU16(HOUSE_STOCK_INDEX);
    if (!lpSTOCKPOOL->Pool.IsValidIndex(stock))
        return nullptr;
    L_STOCK *s = lpSTOCKPOOL->GetPtr(stock);
    return s->House == index && s->Player == player ? s : nullptr;
}

// The records of a command package (u16 count, then count records): a pointer to the first
// and their count, or null when the payload is missing or holds fewer bytes than its count
// asks for.
const u8 *PackageRecords(const SYS_NET_PACKAGE_HEADER &header, const u8 *payload, u32 &count) {
    count = 0;
    if (!payload)
        return nullptr;
    QorByteReader reader(payload, header.Length);
    const u32 n = reader.ReadU16();
    if (reader.Failed() || u64(n) * RECORD > reader.Remaining())
        return nullptr;
    count = n;
    return payload + 2;
}

// Record i of a package in host order.
L_COMMAND_POOL_COMMANDO PackageRecord(const u8 *records, u32 i) {
    L_COMMAND_POOL_COMMANDO r;
    memcpy(&r, records + i * RECORD, RECORD);
    EndianConvert_L_COMMAND_POOL_COMMANDO(&r);
    return r;
}

// A new payload of u16 count and the records, little-endian; null without memory.
u8 *WritePackage(const L_COMMAND_POOL_COMMANDO *records, u32 count, u32 &length) {
    length = 0;
    const u32 size = 2 + count * RECORD;
    u8 *payload = static_cast<u8 *>(QorvanMemory::AllocMemory(size));
    if (!payload)
        return nullptr;
    payload[0] = u8(count);
    payload[1] = u8(count >> 8);
    for (u32 i = 0; i < count; i++) {
        L_COMMAND_POOL_COMMANDO r = records[i];
        EndianConvert_L_COMMAND_POOL_COMMANDO(&r);
        memcpy(payload + 2 + i * RECORD, &r, RECORD);
    }
    length = size;
    return payload;
}

} // namespace

u32 L_COMMAND_POOL::AddNewCommand(u8 player, u8 kind, u32 p0, u32 p1, u32 p2, u32 p3) {
    const GLOBAL_GAME_DATA_STRUCT &game = GLOBAL_GAME_DATA;
    if (player >= game.PlayerCount)
        return 0;
    L_COMMAND_POOL_COMMANDO *slot;
    if (game.GameMode != GLOBAL_GAME_MODE_NETWORK) {
        if (Count >= MAX_MAIN)
            return 0;
        slot = &Main[Count++];
    } else {
        if (LocalCount >= MAX_LOCAL)
            return 0;
        slot = &Local[LocalCount++];
    }
    slot->Player = player;
    slot->Kind = kind;
    slot->Param[0] = p0;
    slot->Param[1] = p1;
    slot->Param[2] = p2;
    slot->Param[3] = p3;
    return 1;
}

void L_COMMAND_POOL::WorkOnAllCommands() {
    // Count is read again after every record: a handler's callee may append.
    for (u32 i = 0; i < Count; i++) {
        const L_COMMAND_POOL_COMMANDO command = Main[i];
        ExecuteCommand(command);
        Main[i].Kind = L_COMMAND_EXECUTED;
    }
    Count = 0;
}

u32 L_COMMAND_POOL::ExecuteCommand(const L_COMMAND_POOL_COMMANDO &command) {
    GLOBAL_GAME_DATA_STRUCT &game = GLOBAL_GAME_DATA;
    const u8 player = command.Player;
    if (player >= game.PlayerCount || player >= 8)
        return 0;
    u32 p[4]; // out of the packed record
    memcpy(p, command.Param, sizeof p);

    for (const GroupOrder &order : GROUP_ORDERS) {
        if (order.kind != command.Kind)
            continue;
        L_UNIT_GROUP *group = order.bySoldier ? SoldiersGroup(p[0], player) : PlayersGroup(p[0], player);
        if (!group)
            return 0;
        (group->*order.tell)();
        return 1;
    }

    switch (command.Kind) {
    case L_COMMAND_REPAIR: {
        L_HOUSE *house = PlayersHouse(p[0], player);
        if (!house)
            return 0;
        house->ToggleRepairFlag();
        return 1;
    }
    case L_COMMAND_GROUP_BIND: {
        // A group bound into itself would take its own members twice.
        L_UNIT_GROUP *taker = PlayersGroup(p[1], player);
        if (p[0] == p[1] || !PlayersGroup(p[0], player) || !taker)
            return 0;
        taker->CommandBind(u16(p[0]));
        return 1;
    }
    case L_COMMAND_GROUP_SEND: {
        L_UNIT_GROUP *group = PlayersGroup(p[0], player);
        if (!group || !OnMap(p[1], p[2]) || (p[3] >= 8 && p[3] != DIRECTION_KEEP))
            return 0;
        group->CommandSendTo(u8(p[1]), u8(p[2]), u8(p[3]));
        return 1;
    }
    case L_COMMAND_GROUP_ATTACK: {
        L_UNIT_GROUP *group = PlayersGroup(p[0], player);
        if (!group || !OnMap(p[1], p[2]))
            return 0;
        group->CommandAttack(u8(p[1]), u8(p[2]));
        return 1;
    }
    case L_COMMAND_TRAIN_UNIT: {
        L_HOUSE *house = PlayersHouse(p[0], player);
        if (!house || house->Type != HOUSE_BARRACKS || p[1] >= UNIT_TYPES || !house->CanTrainUnit(u8(p[1])))
            return 0;
        house->TrainUnit(u8(p[1]));
        PlayForLocal(player, SOUND_DONE);
        return 1;
    }
    case L_COMMAND_DESTROY_HOUSE:
        if (!PlayersHouse(p[0], player))
            return 0;
        lpHOUSEPOOL->DestroyHouse(u16(p[0]));
        return 1;
    case L_COMMAND_SCHOOL_JOB:
        if (p[0] >= UNIT_TYPES || !lpHOUSEPOOL)
            return 0;
        lpHOUSEPOOL->CreateJob(player, u8(p[0]));
        return 1;
    case L_COMMAND_SCHOOL_TOGGLE: {
        L_HOUSE *house = PlayersHouse(p[0], player);
        if (!house || house->Type != HOUSE_SCHOOL)
            return 0;
        lpHOUSEPOOL->ToggleSchool(u16(p[0]), p[1]);
        return 1;
    }
    case L_COMMAND_SCHOOL_QUEUE_ADD:
    case L_COMMAND_SCHOOL_QUEUE_REMOVE: {
        L_HOUSE *house = PlayersHouse(p[0], player);
        const bool add = command.Kind == L_COMMAND_SCHOOL_QUEUE_ADD;
        if (!house || house->Type != HOUSE_SCHOOL || p[1] >= (add ? UNIT_TYPES : SCHOOL_QUEUE_SLOTS))
            return 0;
        if (add)
            house->AddJobToQueue(u8(p[1]));
        else
            house->RemoveJobFromQueue(u8(p[1]));
        PlayForLocal(player, SOUND_DONE);
        return 1;
    }
    case L_COMMAND_STOCK_ACCEPT: {
        L_HOUSE *house = PlayersHouse(p[0], player);
        L_STOCK *stock = house && p[1] < WARES ? StorehouseStock(*house, p[0], player) : nullptr;
        if (!stock)
            return 0;
        stock->OutOrder[p[1]] ^= STOCK_ACCEPTS;
        return 1;
    }
    case L_COMMAND_WARE_ORDER_UP:
    case L_COMMAND_WARE_ORDER_UP_TEN:
    case L_COMMAND_WARE_ORDER_DOWN:
    case L_COMMAND_WARE_ORDER_DOWN_TEN: {
        // The house pool checks the house and its owner itself.
        if (!lpHOUSEPOOL || p[0] >= lpHOUSEPOOL->Pool.Capacity || p[1] >= OUTPUT_SLOTS)
            return 0;
        const u32 up = command.Kind == L_COMMAND_WARE_ORDER_UP || command.Kind == L_COMMAND_WARE_ORDER_UP_TEN;
        if (command.Kind == L_COMMAND_WARE_ORDER_UP || command.Kind == L_COMMAND_WARE_ORDER_DOWN)
            lpHOUSEPOOL->ModifyWareOrders(u16(p[0]), player, u8(p[1]), up);
        else
            lpHOUSEPOOL->ModifyMoreWareOrders(u16(p[0]), player, u8(p[1]), up);
        return 1;
    }
    case L_COMMAND_DELIVERIES_TOGGLE: {
        L_HOUSE *house = PlayersHouse(p[0], player);
        if (!house || house->Mode <= 1)
            return 0;
        house->SetModeU8(HOUSE_DELIVERIES, house->ModeU8(HOUSE_DELIVERIES) == 0 ? 1 : 0);
        return 1;
    }
    case L_COMMAND_ECONOMY:
        if (p[0] >= HOUSE_TYPES || p[1] >= WARES || p[2] > 0xFF)
            return 0;
        game.Player[player].Economy.Value[p[0]][p[1]] = u8(p[2]);
        return 1;
    case L_COMMAND_ALLIANCE:
        // A player is always allied with itself.
        if (p[0] >= 8 || p[0] == player)
            return 0;
        game.Player[player].Relation[p[0]] = p[1] != 0 ? 1 : 0;
        if (player == game.LocalPlayer || p[0] == game.LocalPlayer)
            L_HOOK_UpdatePlayerData();
        return 1;
    case L_COMMAND_ADD_MARKING: {
        const u8 kind = u8(p[2]);
        if (!lpMARKINGPOOL || !OnMap(p[0], p[1]) || p[2] < MARKING_FIRST || p[2] > MARKING_LAST ||
            p[3] >= HOUSE_TYPES)
            return 0;
        const u8 x = u8(p[0]), y = u8(p[1]), type = u8(p[3]);
        const u32 allowed = lpMARKINGPOOL->CanMark(player, kind, x, y, type);
        u16 marking = L_MARKING_POOL::NONE;
        if (allowed)
            marking = lpMARKINGPOOL->AddMarking(player, x, y, kind, type);
        C_CENTRAL *central = game.Player[player].Computer ? game.GetCentral(player) : nullptr;
        if (central && central->Building)
            central->Building->SetMarkingResult(kind, x, y, marking != L_MARKING_POOL::NONE, marking);
        // A marking the world no longer takes when its turn comes (the ground changed since
        // the click, or a site queued in the same tick covers it) is refused as audibly as
        // the click the handler refuses.
        PlayForLocal(player, marking != L_MARKING_POOL::NONE ? SOUND_MARKED : SOUND_REFUSED);
        return 1;
    }
    case L_COMMAND_REMOVE_MARKING:
        if (!lpMARKINGPOOL || !OnMap(p[0], p[1]))
            return 0;
        lpMARKINGPOOL->RemoveMarking(player, u8(p[0]), u8(p[1]));
        PlayForLocal(player, SOUND_DONE);
        return 1;
    default:
        // 0, 2, 6, anything above 30 and executed records: no handler.
        return 0;
    }
}

u32 L_COMMAND_POOL::Save(void *file) {
    if (!file)
        return 0;
    u8 bytes[2 + MAX_MAIN * RECORD];
    bytes[0] = u8(Count);
    bytes[1] = u8(Count >> 8);
    for (u32 i = 0; i < MAX_MAIN; i++) {
        L_COMMAND_POOL_COMMANDO r = Main[i];
        EndianConvert_L_COMMAND_POOL_COMMANDO(&r);
        memcpy(bytes + 2 + i * RECORD, &r, RECORD);
    }
    return QorvanFile::FileWrite(file, bytes, sizeof bytes) == s32(sizeof bytes) ? 1 : 0;
}

u32 L_COMMAND_POOL::Load(void *file) {
    if (!file)
        return 0;
    L_READER reader(file);
    const u16 count = reader.WordLSB();
    L_COMMAND_POOL_COMMANDO records[MAX_MAIN];
    reader.Read(records, sizeof records);
    if (reader.Error() || count > MAX_MAIN)
        return 0;
    for (L_COMMAND_POOL_COMMANDO &r : records)
        EndianConvert_L_COMMAND_POOL_COMMANDO(&r);
    memcpy(Main, records, sizeof Main);
    Count = count;
    LocalCount = 0;
    return 1;
}

void L_COMMAND_POOL::MoveBufferToPackage(SYS_NET_PACKAGE_HEADER &header, u8 *&payload) {
    u32 length;
    payload = WritePackage(Local, LocalCount, length);
    header.Length = length;
    LocalCount = 0;
}

u32 L_COMMAND_POOL::AddPackageToCommandData(const SYS_NET_PACKAGE_HEADER &header, const u8 *payload) {
    u32 count;
    const u8 *records = PackageRecords(header, payload, count);
    if (!records)
        return 0;
    // A peer issues commands for its own player only.
    for (u32 i = 0; i < count; i++)
        if (PackageRecord(records, i).Player != header.Sender)
            return 0;
    const u32 taken = count < MAX_MAIN - Count ? count : MAX_MAIN - Count;
    for (u32 i = 0; i < taken; i++)
        Main[Count++] = PackageRecord(records, i);
    return taken;
}

void L_COMMAND_POOL::MoveThisCommandBuffer() {
    const u32 taken = LocalCount < MAX_MAIN - Count ? LocalCount : MAX_MAIN - Count;
    memcpy(&Main[Count], Local, taken * RECORD);
    Count = u16(Count + taken);
    LocalCount = 0;
}

void L_COMMAND_POOL::GetTotalCommandPackage(SYS_NET_PACKAGE_HEADER &header, u8 *&payload) {
    u32 length;
    payload = WritePackage(Main, Count, length);
    header.Length = length;
}

u32 L_COMMAND_POOL::SetTotalCommandData(const SYS_NET_PACKAGE_HEADER &header, const u8 *payload) {
    // The host never merges more than 500; a larger count is refused, not cut.
    u32 count;
    const u8 *records = PackageRecords(header, payload, count);
    if (!records || count > MAX_MAIN)
        return 0;
    for (u32 i = 0; i < count; i++)
        Main[i] = PackageRecord(records, i);
    Count = u16(count);
    return 1;
}

bool L_COMMAND_POOL::CheckIntegrity(std::string *why) const {
    if (Count <= MAX_MAIN && LocalCount <= MAX_LOCAL)
        return true;
    if (why)
        *why = "command pool: count above its buffer";
    return false;
}
