#include "world/L_UNIT_GROUP_POOL.h"

#include <cstring>

#include "framework/QorvanEndian.h"
#include "world/EndianConvert.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_READER.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_POOL.h"

L_UNIT_GROUP_POOL *lpUNITGROUPPOOL = nullptr;

namespace {

bool IsSoldierType(u8 type) { return type >= L_UNIT_TYPE_FIRST_SOLDIER && type < L_UNIT_TYPE_FIRST_ANIMAL; }

// The unit pool's capacity: the bound of every member index a group may hold.
u32 UnitCapacity() { return lpUNITPOOL ? lpUNITPOOL->Pool.Capacity : L_UNIT_POOL::CAPACITY; }

// What a group record must hold for the group code to follow it without leaving its
// arrays: a record from a save game is checked against this before it is kept.
bool ValidRecord(const L_UNIT_GROUP &g, u32 slot) {
    if (g.SoldierClass == 0xFF)
        return true; // free: nothing of it is read
    if (g.SoldierClass > 3 || g.Player > 7 || g.OwnIndex != slot || g.Direction > 7 ||
        (g.TurnTarget > 7 && g.TurnTarget != 255) || g.Count > L_UNIT_GROUP::MAX_MEMBERS ||
        g.UnitsPerLine == 0 || g.UnitsPerLine > L_UNIT_GROUP::MAX_MEMBERS)
        return false;
    for (u32 i = 0; i < L_UNIT_GROUP::MAX_MEMBERS; i++) {
        const u16 m = g.Members[i];
        if (i < g.Count ? m >= UnitCapacity() : m != L_UNIT_GROUP::NONE)
            return false;
    }
    return true;
}

} // namespace

void L_UNIT_GROUP_POOL::Clear() {
    memset(GroupCount, 0, sizeof(GroupCount));
    memset(Cursor, 0, sizeof(Cursor));
}

u32 L_UNIT_GROUP_POOL::Construct(u32 capacity) {
    Clear();
    return Pool.Construct(capacity, sizeof(L_UNIT_GROUP), L_UNIT_GROUP_InUse, L_UNIT_GROUP_ClearUse);
}

void L_UNIT_GROUP_POOL::Destruct() {
    Pool.Destruct();
    Clear();
}

u16 L_UNIT_GROUP_POOL::AddNewGroup(u16 unit) {
    // Only a soldier founds a group: its class is what marks the record used.
    if (!lpUNITPOOL || !lpUNITPOOL->Pool.IsValidIndex(unit))
        return NONE;
    const L_UNIT *u = lpUNITPOOL->GetPtr(unit);
    if (u->GetSoldierType() > 3 || u->Player > 7)
        return NONE;
    const u32 index = Pool.AddElement();
    if (index == L_POOL::NONE)
        return NONE;
    GetPtr(index)->Init(static_cast<u16>(index), unit);
    GroupCount[u->Player]++;
    return static_cast<u16>(index);
}

void L_UNIT_GROUP_POOL::RemoveGroup(u16 &index) {
    if (Pool.IsValidIndex(index)) {
        L_UNIT_GROUP *g = GetPtr(index);
        if (GroupCount[g->Player & 7] > 0)
            GroupCount[g->Player & 7]--;
        Pool.RemoveElement(index);
        // A freed record keeps nothing of its group: every peer hashes the same bytes.
        memset(g, 0, sizeof(*g));
        g->SoldierClass = 0xFF;
        g->OwnIndex = NONE;
    }
    index = NONE;
}

u32 L_UNIT_GROUP_POOL::CheckForValidGroup(u16 index, u8 player) const {
    return Pool.IsValidIndex(index) && GetPtr(index)->Player == player;
}

void L_UNIT_GROUP_POOL::WorkOnGroups() {
    if (Pool.Used == 0)
        return;
    for (u8 p = 0; p < 8; p++) {
        if (!GLOBAL_GAME_DATA.Player[p].Active || GroupCount[p] == 0)
            continue;
        // The next group of the player after the one that had the last turn. The count
        // promises one; the walk is bounded all the same.
        u32 c = Cursor[p];
        bool found = false;
        for (u32 tries = 0; tries <= Pool.Capacity && !found; tries++) {
            c = c + 1 > Pool.HighestUsed ? 0 : c + 1;
            found = Pool.IsValidIndex(c) && GetPtr(c)->Player == p;
        }
        if (!found)
            continue;
        Cursor[p] = static_cast<u16>(c);
        L_UNIT_GROUP *group = GetPtr(c);
        const u16 leader = group->Leader;
        const bool leaderGone = !lpUNITPOOL || !lpUNITPOOL->Pool.IsValidIndex(leader) ||
                                lpUNITPOOL->GetPtr(leader)->Player != p ||
                                !IsSoldierType(lpUNITPOOL->GetPtr(leader)->Type);
        // A group that lost its leader but not its soldiers goes on under a new one; only
        // an empty group ends here.
        if (leaderGone && !group->ElectLeaderAfterLoss()) {
            RemoveGroup(Cursor[p]);
            continue;
        }
        group->WorkOnGroup();
    }
}

u32 L_UNIT_GROUP_POOL::Save(void *file) {
    if (!file)
        return 0;
    for (u32 p = 0; p < 8; p++)
        if (QorvanEndian::FileWriteWordLSB(file, GroupCount[p]) != 2)
            return 0;
    for (u32 p = 0; p < 8; p++)
        if (QorvanEndian::FileWriteWordLSB(file, Cursor[p]) != 2)
            return 0;
    EndianConvert_Array(EndianConvert_L_UNIT_GROUP, Pool.Records, Pool.Capacity);
    const u32 ok = Pool.WriteToFile(file);
    EndianConvert_Array(EndianConvert_L_UNIT_GROUP, Pool.Records, Pool.Capacity);
    return ok;
}

u32 L_UNIT_GROUP_POOL::Load(void *file) {
    L_READER in(file);
    u16 counts[8], cursors[8];
    for (u16 &c : counts)
        c = in.WordLSB();
    for (u16 &c : cursors)
        c = in.WordLSB();
    if (in.Error())
        return 0;
    L_POOL loaded;
    if (!Pool.ReadPoolImage(file, loaded))
        return 0;
    EndianConvert_Array(EndianConvert_L_UNIT_GROUP, loaded.Records, loaded.Capacity);
    u16 found[8] = {};
    for (u32 i = 0; i < loaded.Capacity; i++) {
        const L_UNIT_GROUP *g = reinterpret_cast<const L_UNIT_GROUP *>(loaded.GetElementPtr(i));
        if (!ValidRecord(*g, i))
            return 0;
        if (g->SoldierClass != 0xFF)
            found[g->Player]++;
    }
    // The per-player counts decide whose groups take turns: they must be the records'.
    if (memcmp(found, counts, sizeof(found)) != 0)
        return 0;
    Pool.Swap(loaded);
    memcpy(GroupCount, counts, sizeof(GroupCount));
    memcpy(Cursor, cursors, sizeof(Cursor));
    return 1;
}

bool L_UNIT_GROUP_POOL::CheckIntegrity(std::string *why) const {
    auto fail = [why](const std::string &what) {
        if (why)
            *why = "group pool: " + what;
        return false;
    };
    if (!Pool.CheckIntegrity())
        return fail("bookkeeping");
    u16 counted[8] = {};
    for (u32 i = 0; i < Pool.Capacity; i++) {
        const L_UNIT_GROUP *g = GetPtr(i);
        if (!ValidRecord(*g, i))
            return fail("group " + std::to_string(i) + " out of its ranges");
        if (g->SoldierClass == 0xFF)
            continue;
        counted[g->Player]++;
        if (g->Count > 0 && g->UnitsPerLine > g->Count)
            return fail("group " + std::to_string(i) + " has more soldiers per line than soldiers");
        if (!lpUNITPOOL)
            continue;
        bool leaderListed = g->Count == 0;
        for (u32 k = 0; k < g->Count; k++) {
            const u16 m = g->Members[k];
            const std::string who = "group " + std::to_string(i) + " member " + std::to_string(m);
            if (!lpUNITPOOL->Pool.IsValidIndex(m))
                return fail(who + " is no live unit");
            const L_UNIT *u = lpUNITPOOL->GetPtr(m);
            if (!IsSoldierType(u->Type) || u->Player != g->Player)
                return fail(who + " is no soldier of the group's player");
            if (u->TypeU16(L_UNIT_GROUP_UNIT_GROUP) != i)
                return fail(who + " names group " + std::to_string(u->TypeU16(L_UNIT_GROUP_UNIT_GROUP)));
            for (u32 j = 0; j < k; j++)
                if (g->Members[j] == m)
                    return fail(who + " is listed twice");
            leaderListed = leaderListed || m == g->Leader;
        }
        if (!leaderListed)
            return fail("group " + std::to_string(i) + " is led by a non-member");
    }
    if (memcmp(counted, GroupCount, sizeof(counted)) != 0)
        return fail("group counts per player");
    // Every soldier that names a group is one of its members.
    if (lpUNITPOOL)
        for (u32 i = 0; i <= lpUNITPOOL->Pool.HighestUsed && i < lpUNITPOOL->Pool.Capacity; i++) {
            if (!lpUNITPOOL->Pool.IsValidIndex(i))
                continue;
            const L_UNIT *u = lpUNITPOOL->GetPtr(i);
            if (!IsSoldierType(u->Type))
                continue;
            const u16 g = u->TypeU16(L_UNIT_GROUP_UNIT_GROUP);
            if (g == NONE)
                continue;
            if (!Pool.IsValidIndex(g) || !GetPtr(g)->IsMember(static_cast<u16>(i)))
                return fail("soldier " + std::to_string(i) + " names group " + std::to_string(g) +
                            " which does not list it");
        }
    return true;
}
