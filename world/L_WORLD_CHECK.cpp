/*
 * Fingerprints and checks the whole world state. The hash adds fixed parts in a fixed order to one
 * MD5: game data, the map, then each pool. Every value is fed in little-endian form, and fields
 * that only the local side writes are first zeroed in copies. The integrity check asks each
 * existing part in turn and stops at the first fault. The tile cleanup resets unit and house words
 * that name no live record.
 */
#include "world/L_WORLD_CHECK.h"

#include <cstring>

#include "framework/QorMD5.h"
#include "world/C_REGION_POOL.h"
#include "world/EndianConvert.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MARKING_POOL.h"
#include "world/L_MISSILE_POOL.h"
#include "world/L_ORDER_POOL.h"
#include "world/L_STATISTIC.h"
#include "world/L_STOCK_POOL.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WAYLIST_POOL.h"
#include "world/ai/C_CENTRAL.h"

namespace {

// Bytes go in least significant first, so hosts of either byte order hash alike; 0x01020304 adds
// 04 03 02 01.
void AddU32(QorMD5 &md5, u32 v) {
    const u8 b[4] = {u8(v), u8(v >> 8), u8(v >> 16), u8(v >> 24)};
    md5.Update(b, 4);
}

void AddU16(QorMD5 &md5, u16 v) {
    const u8 b[2] = {u8(v), u8(v >> 8)};
    md5.Update(b, 2);
}

// Each part starts with its tag and whether it exists, so a missing part never hashes like
// an empty one.
void AddTag(QorMD5 &md5, const char *tag, bool present) {
    // The tag is added without its terminator; the flag byte after it separates a present part
    // from an absent one.
    md5.Update(tag, static_cast<u32>(strlen(tag)));
    const u8 flag = present ? 1 : 0;
    md5.Update(&flag, 1);
}

// A pool's header and every slot, each record converted to little-endian after the bytes
// the world leaves out were blanked.
template <typename T>
void AddPool(QorMD5 &md5, const L_POOL &pool, void (*map)(T *), void (*blank)(T &) = nullptr) {
    AddU32(md5, pool.Capacity);
    AddU32(md5, pool.Used);
    AddU32(md5, pool.NextFree);
    AddU32(md5, pool.HighestUsed);
    AddU32(md5, pool.ElementSize);
    // Only the header is hashed then, so a size mismatch still changes the hash without reading
    // records as the wrong type.
    if (pool.ElementSize != sizeof(T))
        return; // a record kind the pool does not hold: the header says so
    for (u32 i = 0; i < pool.Capacity; i++) {
        // Each record is copied so that blanking and byte conversion never touch the live pool;
        // free slots are hashed too.
        T r;
        memcpy(&r, pool.GetElementPtr(i), sizeof(T));
        if (blank)
            blank(r);
        map(&r);
        md5.Update(&r, sizeof(T));
    }
}

// Zeroes the scratch word, the changed bits and the house-site type in a copy, so that searches,
// rendering and the local player's choices leave the hash alone.
void BlankTile(L_MAPPOS &t) {
    t.TempCalc = 0;
    t.Changed = 0;
    t.HouseSiteType = 0;
}

void BlankUnit(L_UNIT &u) { u.LastSprite = 0; }

void AddMap(QorMD5 &md5) {
    AddTag(md5, "map", lpMAP != nullptr);
    if (!lpMAP)
        return;
    AddU32(md5, lpMAP->width);
    AddU32(md5, lpMAP->height);
    // A map without tiles adds only its size.
    const u32 n = lpMAP->tiles ? lpMAP->width * lpMAP->height : 0;
    for (u32 i = 0; i < n; i++) {
        L_MAPPOS t = lpMAP->tiles[i];
        BlankTile(t);
        EndianConvert_L_MAPPOS(&t);
        md5.Update(&t, sizeof(t));
    }
    const C_REGION_POOL *regions = lpMAP->regions;
    AddTag(md5, "regions", regions != nullptr);
    if (regions) {
        AddU16(md5, regions->RecheckIndex);
        AddPool(md5, regions->Pool, EndianConvert_C_REGION_STRUCT);
    }
}

void AddGame(QorMD5 &md5) {
    const GLOBAL_GAME_DATA_STRUCT &g = GLOBAL_GAME_DATA;
    AddTag(md5, "game", true);
    AddU32(md5, g.Tick);
    // The player count enters as its single byte.
    md5.Update(&g.PlayerCount, 1);
    for (u32 p = 0; p < 8; p++) {
        GLOBAL_PLAYER_DATA_STRUCT r = g.Player[p];
        r.TurnReceived = 0;
        // Central is zeroed in the copy; each computer player's state enters below through its own
        // AddToHash.
        r.Central = 0;
        EndianConvert_GLOBAL_PLAYER_DATA_STRUCT(&r);
        md5.Update(&r, sizeof(r));
    }
    // All 8 slots get a tag, so which players are computers is part of the hash.
    for (u8 p = 0; p < 8; p++) {
        const C_CENTRAL *central = g.GetCentral(p);
        AddTag(md5, "computer", central != nullptr);
        if (central)
            central->AddToHash(md5);
    }
}

} // namespace

// The order of the parts below is part of the hash: reordering them changes every fingerprint.
void L_WORLD_HashInto(QorMD5 &md5) {
    AddGame(md5);
    AddMap(md5);

    AddTag(md5, "units", lpUNITPOOL != nullptr);
    if (lpUNITPOOL)
        AddPool(md5, lpUNITPOOL->Pool, EndianConvert_L_UNIT, BlankUnit);
    AddTag(md5, "waylists", lpWAYLISTPOOL != nullptr);
    if (lpWAYLISTPOOL)
        AddPool(md5, lpWAYLISTPOOL->Pool, EndianConvert_L_WAYLIST);
    AddTag(md5, "orders", lpORDERPOOL != nullptr);
    if (lpORDERPOOL)
        AddPool(md5, lpORDERPOOL->Pool, EndianConvert_L_ORDER);
    AddTag(md5, "stocks", lpSTOCKPOOL != nullptr);
    if (lpSTOCKPOOL)
        AddPool(md5, lpSTOCKPOOL->Pool, EndianConvert_L_STOCK);
    AddTag(md5, "commands", lpCOMMANDPOOL != nullptr);
    if (lpCOMMANDPOOL) {
        // Count is added first, and then every entry of Main, not only the first Count.
        AddU16(md5, lpCOMMANDPOOL->Count);
        for (const L_COMMAND_POOL_COMMANDO &c : lpCOMMANDPOOL->Main) {
            L_COMMAND_POOL_COMMANDO r = c;
            EndianConvert_L_COMMAND_POOL_COMMANDO(&r);
            md5.Update(&r, sizeof(r));
        }
    }
    AddTag(md5, "markings", lpMARKINGPOOL != nullptr);
    if (lpMARKINGPOOL) {
        for (u32 p = 0; p < 8; p++)
            AddU32(md5, lpMARKINGPOOL->Markings[p]);
        for (u32 p = 0; p < 8; p++)
            AddU32(md5, lpMARKINGPOOL->HouseSites[p]);
        AddPool(md5, lpMARKINGPOOL->Pool, EndianConvert_L_MARKING);
    }
    AddTag(md5, "groups", lpUNITGROUPPOOL != nullptr);
    if (lpUNITGROUPPOOL) {
        for (u32 p = 0; p < 8; p++)
            AddU16(md5, lpUNITGROUPPOOL->GroupCount[p]);
        for (u32 p = 0; p < 8; p++)
            AddU16(md5, lpUNITGROUPPOOL->Cursor[p]);
        AddPool(md5, lpUNITGROUPPOOL->Pool, EndianConvert_L_UNIT_GROUP);
    }
    AddTag(md5, "missiles", lpMISSILEPOOL != nullptr);
    if (lpMISSILEPOOL)
        AddPool(md5, lpMISSILEPOOL->Pool, EndianConvert_L_MISSILE);
    // The construction pictures are drawn from the house definitions by the construction
    // steps the records hold, so the records stand for them.
    AddTag(md5, "houses", lpHOUSEPOOL != nullptr);
    if (lpHOUSEPOOL)
        AddPool(md5, lpHOUSEPOOL->Pool, EndianConvert_L_HOUSE);
    AddTag(md5, "statistics", lpSTATISTIC != nullptr);
    if (lpSTATISTIC) {
        md5.Update(&lpSTATISTIC->PlayerCount, 1);
        // A null record array adds only the count.
        for (u32 p = 0; p < lpSTATISTIC->PlayerCount && lpSTATISTIC->Records; p++) {
            L_STATISTIC_STRUCT r = lpSTATISTIC->Records[p];
            EndianConvert_L_STATISTIC_STRUCT(&r);
            md5.Update(&r, sizeof(r));
        }
    }
}

std::string L_WORLD_Hash() {
    QorMD5 md5;
    L_WORLD_HashInto(md5);
    // Finalize must come before the digest is read.
    md5.Finalize();
    return md5.GetDigestString();
}

bool L_WORLD_CheckIntegrity(std::string *why) {
    std::string local;
    // A local string stands in when why is null, so the calls below can always write a reason;
    // clearing it leaves it empty on success.
    std::string &w = why ? *why : local;
    w.clear();
    // The map and way list checks give no reason of their own, so the text is set here; the other
    // parts write theirs into w.
    if (lpMAP && !lpMAP->CheckIntegrity()) {
        w = "map: sizes, stride, map elements, regions, or a scratch word or changed bits the map does not "
            "know of";
        return false;
    }
    if (lpWAYLISTPOOL && !lpWAYLISTPOOL->CheckIntegrity()) {
        w = "way list pool: bookkeeping or a list out of range";
        return false;
    }
    if (lpUNITPOOL && !lpUNITPOOL->CheckIntegrity(&w))
        return false;
    if (lpHOUSEPOOL && !lpHOUSEPOOL->CheckIntegrity(&w))
        return false;
    if (lpORDERPOOL && !lpORDERPOOL->CheckIntegrity(&w))
        return false;
    if (lpSTOCKPOOL && !lpSTOCKPOOL->CheckIntegrity(&w))
        return false;
    if (lpMARKINGPOOL && !lpMARKINGPOOL->CheckIntegrity(&w))
        return false;
    if (lpUNITGROUPPOOL && !lpUNITGROUPPOOL->CheckIntegrity(&w))
        return false;
    if (lpMISSILEPOOL && !lpMISSILEPOOL->CheckIntegrity(&w))
        return false;
    if (lpCOMMANDPOOL && !lpCOMMANDPOOL->CheckIntegrity(&w))
        return false;
    // The game data is always checked, since it exists without a pointer.
    if (!GLOBAL_GAME_DATA.CheckIntegrity(&w))
        return false;
    if (lpSTATISTIC && !lpSTATISTIC->CheckIntegrity(&w))
        return false;
    return true;
}

void L_WORLD_ClearUnbackedTileWords() {
    if (!lpMAP || !lpMAP->tiles)
        return;
    // Unit words are handled by the unit pool itself, before the house words are checked.
    if (lpUNITPOOL)
        lpUNITPOOL->ClearUnbackedTileWords();
    const u32 n = lpMAP->width * lpMAP->height;
    for (u32 i = 0; i < n; i++) {
        L_MAPPOS &t = lpMAP->tiles[i];
        // 0xFFFF means no house; any other value is reset when there is no house pool or the pool
        // rejects it as an index.
        if (t.House != 0xFFFF && !(lpHOUSEPOOL && lpHOUSEPOOL->Pool.IsValidIndex(t.House)))
            t.House = 0xFFFF;
    }
}
