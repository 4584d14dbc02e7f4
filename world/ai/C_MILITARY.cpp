/*
 * Runs the computer player's soldiers. It keeps a troop record for each own soldier group, a list
 * of hostile groups seen (irrations, used as threats), town defence positions and attack plans.
 * WorkOnMilitary spreads the jobs over an eight-step phase counter: troops are refreshed three
 * times per cycle and threats are ranked and answered at every step. Troops move between IDLE,
 * DEFENDING, ATTACKING and ANSWERING. An answering troop's units are added to its threat's working
 * units and must be subtracted again when the troop shrinks, returns or is freed. Commands go
 * through the command pool, and a refused command ends the current pass.
 */
#include "world/ai/C_MILITARY.h"
#include "world/ai/C_BEST_OF.h"

#include <cmath>
#include <cstring>

#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MAPCHECK.h"
#include "world/L_STATISTIC.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WAYLIST_POOL.h"
#include "world/ai/C_CENTRAL.h"

// The rows are the own soldier class and the columns the enemy class. AnswerIrration divides
// distance by this factor, so good matches are chosen from farther away: class 0 against class 2
// (50) at distance 20 scores 40, while class 0 against class 0 (10) scores 200.
const u8 C_MILITARY_GROUP_TYPE_FACTORS[4][4] = {
    {10, 50, 50, 5}, {1, 10, 50, 50}, {10, 10, 10, 2}, {50, 1, 50, 10}};

namespace {

// Soldier commands during which a group counts as busy attacking (the leader going, at a
// house, storming or fighting).
bool LeaderBusyAttacking(u8 command) {
    return command == L_UNIT_COMMAND_GOING || command == L_UNIT_COMMAND_ATTACKING_HOUSE ||
           command == L_UNIT_COMMAND_BERSERK || command == L_UNIT_COMMAND_FIGHTING;
}

// The influence rectangle's eight compass points, clockwise from the middle of the top edge.
void CompassPoints(const SYS_RECT &r, lPoint p[8]) {
    const s32 mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
    p[0] = {mx, r.top};
    p[1] = {r.right, r.top};
    p[2] = {r.right, my};
    p[3] = {r.right, r.bottom};
    p[4] = {mx, r.bottom};
    p[5] = {r.left, r.bottom};
    p[6] = {r.left, my};
    p[7] = {r.left, r.top};
}

// The direction 0..7 (north, clockwise) from one start position to another.
u8 DirectionBetween(s32 dx, s32 dy) {
    s32 angle;
    if (dy == 0)
        angle = dx < 0 ? 270 : 90;
    else {
        // Radians times 1000/pi times 0.18 gives degrees. Adding 90 turns the result so that a
        // negative dy (up the map) is 0: dx 0 and dy -1 gives -90, then 0.
        angle = static_cast<s32>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 1000.0 /
                                 3.1415926535 * 0.18);
        angle = (angle + 90) % 360;
        if (angle < 0)
            angle += 360;
    }
    // Adding 22 rounds to the nearest 45-degree sector: 30 degrees becomes 52/45 = 1 (north-east),
    // 20 becomes 0, and 350 wraps to 12, which is 0. Equal starts (dx and dy both 0) take the dy
    // == 0 branch and give east.
    return static_cast<u8>(((angle + 22) % 360) / 45);
}

} // namespace

C_MILITARY::C_MILITARY() : Central(nullptr) { Clear(); }

void C_MILITARY::Construct(u8 player) {
    Clear();
    Player = player;
}

void C_MILITARY::Clear() {
    // Zeroing alone would leave group 0 named in every troop and threat record, so the empty
    // markers are set afterwards.
    memset(static_cast<C_MILITARY_STORED *>(this), 0, sizeof(C_MILITARY_STORED));
    Central = nullptr;
    for (C_MILITARY_TROUP_STRUCT &t : Troup)
        t.Group = NONE;
    for (C_MILITARY_IRRATION_STRUCT &i : Irration)
        i.Group = NONE;
    for (C_MILITARY_ATTACK_STRUCT &a : Attack)
        a.Type = 255;
    memset(AttackMainPos, 255, sizeof(AttackMainPos));
    memset(AttackSubPos, 255, sizeof(AttackSubPos));
}

void C_MILITARY::Destruct() { Clear(); }

void C_MILITARY::SetInfluenceStart(u8 x, u8 y) {
    Influence.left = x - 1;
    Influence.top = y - 1;
    Influence.right = x + 1;
    Influence.bottom = y + 1;
}

void C_MILITARY::CheckInfluenceRegion(u8 x, u8 y) {
    if (x < Influence.left)
        Influence.left = x;
    if (x > Influence.right)
        Influence.right = x;
    if (y < Influence.top)
        Influence.top = y;
    if (y > Influence.bottom)
        Influence.bottom = y;
}

void C_MILITARY::AddTownDefensePosition(u8 x, u8 y, u8 direction, u8 groupType, u16 radius, u32 available) {
    // Positions beyond DEFENSE_POSITIONS are dropped. A direction outside 0..7 and a type above 4
    // fall back to 0, and the radius is raised to at least 12.
    if (DefenseCount >= DEFENSE_POSITIONS)
        return;
    C_MILITARY_DEFENSE_POSITION_STRUCT &d = Defense[DefenseCount++];
    d.X = x;
    d.Y = y;
    d.Direction = direction < 8 ? direction : 0;
    d.GroupType = groupType <= 4 ? groupType : 0;
    d.Radius = radius < 12 ? 12 : radius;
    d.Available = available;
    // From now on WorkOnTownDefense uses exactly this list instead of computing positions from the
    // hostile players' directions.
    DefenseFromMission = 1;
}

void C_MILITARY::AddNewIrration(u16 group, u8 x, u8 y) {
    // A sighting of a group already recorded raises its importance and moves the record. Otherwise
    // the first free slot takes it, and when every slot is taken the sighting is dropped.
    if (!HostileGroup(group))
        return;
    for (C_MILITARY_IRRATION_STRUCT &i : Irration)
        if (i.CompareData(group)) {
            i.IncrementImportance();
            i.SetNewPosition(x, y);
            return;
        }
    for (C_MILITARY_IRRATION_STRUCT &i : Irration)
        if (i.Group == NONE) {
            i.InitNew(group, x, y);
            return;
        }
}

void C_MILITARY::CheckForLostIrration(u16 group) {
    for (u32 i = 0; i < IRRATIONS; i++) {
        // The loop runs over all slots, so duplicate records of one group are all freed. Troops
        // answering them only go idle: their units are not subtracted, because the record is gone.
        if (!Irration[i].CompareData(group))
            continue;
        Irration[i].Group = NONE;
        for (C_MILITARY_TROUP_STRUCT &t : Troup)
            if (t.Group != NONE && t.State == ANSWERING && t.Threat == i)
                t.State = IDLE;
    }
}

lPoint C_MILITARY::GetCenterPosition(const lPoint &a, const lPoint &b) {
    return lPoint{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// ---------------------------------------------------------------- lookups

const C_CENTRAL_CHARACTER_STRUCT &C_MILITARY::Character() const {
    return Central ? Central->Character : C_CENTRAL_DEFAULT_CHARACTER;
}

L_UNIT_GROUP *C_MILITARY::OwnGroup(u16 group) const {
    if (!lpUNITGROUPPOOL || !lpUNITGROUPPOOL->Pool.IsValidIndex(group))
        return nullptr;
    L_UNIT_GROUP *g = lpUNITGROUPPOOL->GetPtr(group);
    // Only classes 0..3 count as soldier groups; records of other classes are never treated as
    // troops.
    return g->Player == Player && g->SoldierClass < 4 ? g : nullptr;
}

L_UNIT_GROUP *C_MILITARY::HostileGroup(u16 group) const {
    if (!lpUNITGROUPPOOL || !lpUNITGROUPPOOL->Pool.IsValidIndex(group) || Player >= 8)
        return nullptr;
    L_UNIT_GROUP *g = lpUNITGROUPPOOL->GetPtr(group);
    if (g->SoldierClass >= 4 || g->Player >= 8 || g->Player == Player)
        return nullptr;
    // Only relation value 0 from this player to the owner counts as hostile, and owners 8 and
    // above never do.
    return GLOBAL_GAME_DATA.Player[Player].Relation[g->Player] == 0 ? g : nullptr;
}

L_UNIT *C_MILITARY::Leader(const L_UNIT_GROUP &group) {
    if (!lpUNITPOOL || !lpUNITPOOL->Pool.IsValidIndex(group.Leader))
        return nullptr;
    return lpUNITPOOL->GetPtr(group.Leader);
}

std::vector<u16> C_MILITARY::OwnGroups() const {
    std::vector<u16> groups;
    if (!lpUNITGROUPPOOL || Player >= 8 || lpUNITGROUPPOOL->Pool.Used == 0)
        return groups;
    const L_POOL &pool = lpUNITGROUPPOOL->Pool;
    const u32 wanted = lpUNITGROUPPOOL->GroupCount[Player];
    // The scan stops once GroupCount[Player] groups are found, instead of walking the rest of the
    // pool.
    for (u32 g = 0; g <= pool.HighestUsed && groups.size() < wanted; g++)
        if (OwnGroup(static_cast<u16>(g)))
            groups.push_back(static_cast<u16>(g));
    return groups;
}

s32 C_MILITARY::FindTroup(u16 group) const {
    for (u32 t = 0; t < TROUPS; t++)
        if (Troup[t].Group != NONE && Troup[t].Group == group)
            return static_cast<s32>(t);
    return -1;
}

void C_MILITARY::ReleaseThreatUnits(const C_MILITARY_TROUP_STRUCT &t) {
    if (t.State == ANSWERING && t.Threat < IRRATIONS)
        Irration[t.Threat].SubWorkingUnits(t.UnitsSent);
}

void C_MILITARY::FreeTroup(C_MILITARY_TROUP_STRUCT &t) {
    ReleaseThreatUnits(t);
    t.Group = NONE;
    t.State = IDLE;
    t.UnitsSent = 0;
}

u32 C_MILITARY::ThreatLimit(const C_MILITARY_IRRATION_STRUCT &threat) const {
    // For example, an enemy group of 12 units with AttackFactor 150 allows up to 18 units to be
    // sent against it.
    return static_cast<u32>(threat.Units) * Character().AttackFactor / 100;
}

u32 C_MILITARY::AddCommand(u8 kind, u32 p0, u32 p1, u32 p2, u32 p3) const {
    return lpCOMMANDPOOL ? lpCOMMANDPOOL->AddNewCommand(Player, kind, p0, p1, p2, p3) : 0;
}

// ---------------------------------------------------------------- the military step

void C_MILITARY::WorkOnMilitary() {
    // The counter wraps every 8 steps: counter 10 runs phase 2, barracks training.
    switch (PhaseCounter % 8) {
    case 0:
        UpdateTroups();
        break;
    case 1:
        WorkOnTownDefense();
        WorkOnAttacking();
        break;
    case 2:
        CheckBarracksForUnitTraining();
        break;
    case 3:
        WorkOnWeaponOrdering();
        UpdateTroups();
        break;
    case 4:
        SearchHungryUnits();
        break;
    case 5:
        WorkOnGroupBinding();
        break;
    case 6:
        WorkOnWeaponOrders();
        UpdateTroups();
        break;
    default:
        WorkOnGroupActions();
        break;
    }
    WorkOnAllIrrations();
    PhaseCounter++;
}

void C_MILITARY::UpdateTroups() {
    // Troops not marked seen by the end of this pass lost their group, and they are freed below,
    // which also releases their threat units.
    for (C_MILITARY_TROUP_STRUCT &t : Troup)
        t.Seen = 0;

    for (u16 index : OwnGroups()) {
        const L_UNIT_GROUP &g = *lpUNITGROUPPOOL->GetPtr(index);
        const L_UNIT *leader = Leader(g);
        const s32 found = FindTroup(index);
        if (found < 0) {
            // When every troop slot is taken, the new group stays untracked until a slot frees up.
            for (C_MILITARY_TROUP_STRUCT &t : Troup)
                if (t.Group == NONE) {
                    memset(&t, 0, sizeof(t));
                    t.Group = index;
                    t.X = leader ? leader->X : g.AnchorX;
                    t.Y = leader ? leader->Y : g.AnchorY;
                    t.State = IDLE;
                    t.Available = 1;
                    t.Radius = 30;
                    t.Seen = 1; // made in this update, so seen in it
                    break;
                }
            continue;
        }
        C_MILITARY_TROUP_STRUCT &t = Troup[found];
        t.Seen = 1;
        switch (t.State) {
        case ATTACKING:
            // The troop goes idle only when the group has left battle and its leader is neither
            // going, storming nor fighting.
            if (g.Command != L_UNIT_GROUP_BATTLE && (!leader || !LeaderBusyAttacking(leader->Command)))
                t.State = IDLE;
            break;
        case DEFENDING:
            t.State = IDLE; // defence is handed out afresh in phase 1
            break;
        case ANSWERING:
            // Losses are taken off the threat's working units: 10 sent and 7 left subtracts 3.
            if (g.Count < t.UnitsSent) {
                if (t.Threat < IRRATIONS)
                    Irration[t.Threat].SubWorkingUnits(static_cast<u16>(t.UnitsSent - g.Count));
                t.UnitsSent = g.Count;
            }
            break;
        default:
            // Only troops not already fighting and with a leader scan for enemies in front of
            // them.
            if (g.Command == L_UNIT_GROUP_BATTLE || g.Command == L_UNIT_GROUP_ATTACKING_HOUSE || !leader)
                break;
            {
                // The group looks out where it faces: the byte of the group record at the
                // place of its range class is its facing direction.
                const u16 enemy = L_MAPCHECK_SearchEnemy(leader->X, leader->Y, g.Direction, Player);
                if (enemy == NONE || !lpUNITPOOL->Pool.IsValidIndex(enemy))
                    break;
                const L_UNIT &e = *lpUNITPOOL->GetPtr(enemy);
                if (e.IsSoldier() && e.Command != L_UNIT_COMMAND_DYING)
                    AddNewIrration(e.TypeU16(L_UNIT::SOLDIER_GROUP), e.X, e.Y);
            }
            break;
        }
    }

    for (C_MILITARY_TROUP_STRUCT &t : Troup)
        if (t.Group != NONE && !t.Seen)
            FreeTroup(t);
}

void C_MILITARY::WorkOnAllIrrations() {
    // Troops: the dead are freed; those back from a threat look for it again.
    for (C_MILITARY_TROUP_STRUCT &t : Troup) {
        if (t.Group == NONE)
            continue;
        L_UNIT_GROUP *g = OwnGroup(t.Group);
        if (!g) {
            // OwnGroup fails when the slot is no longer valid or the group now belongs to another
            // player or class.
            FreeTroup(t);
            continue;
        }
        if (t.State != ANSWERING)
            continue;
        if (t.Threat >= IRRATIONS || Irration[t.Threat].Group == NONE) {
            t.State = IDLE; // its threat was freed meanwhile
            continue;
        }
        C_MILITARY_IRRATION_STRUCT &threat = Irration[t.Threat];
        const L_UNIT_GROUP *enemy = HostileGroup(threat.Group);
        if (!enemy) {
            // The record names a group that died, was bound away or now belongs to a
            // friend: the threat is stale.
            CheckForLostIrration(threat.Group);
            continue;
        }
        // An idle group has ended its answer. The threat moves to the nearest point the enemy
        // offers for an attack, the troop's units are released and the troop can be chosen again.
        // With no such point the threat is dropped.
        if (g->Command == L_UNIT_GROUP_IDLE) {
            u8 x = threat.X, y = threat.Y;
            if (!enemy->GetNearestPositionForAIAttack(x, y)) {
                CheckForLostIrration(threat.Group);
                continue;
            }
            threat.SetNewPosition(x, y);
            threat.SubWorkingUnits(t.UnitsSent);
            t.UnitsSent = 0;
            t.State = IDLE;
            continue;
        }
        // A storming group runs the last steps to the enemy.
        const L_UNIT *leader = Leader(*g);
        // A class 0 group sent by a threat answer whose leader is on the last run of its way list,
        // with fewer than 6 steps left in that run, gets a berserk command.
        if (g->SoldierClass == 0 && g->Command == L_UNIT_GROUP_SEND && leader &&
            leader->Command == L_UNIT_COMMAND_GOING && lpWAYLISTPOOL) {
            const u16 way = leader->CommandU16(L_UNIT::GO_WAYLIST);
            if (lpWAYLISTPOOL->Pool.IsValidIndex(way)) {
                const L_WAYLIST &w = *lpWAYLISTPOOL->GetPtr(way);
                if (w.RunCount > 0 && w.Cursor + 1u == w.RunCount && w.Cursor < L_WAYLIST::MAX_RUNS &&
                    w.Count[w.Cursor] < 6)
                    AddCommand(L_COMMAND_GROUP_BERSERK, g->Leader);
            }
        }
    }

    // Threats whose group is no longer a hostile group in use are freed before ranking.
    for (C_MILITARY_IRRATION_STRUCT &i : Irration)
        if (i.Group != NONE && !HostileGroup(i.Group))
            CheckForLostIrration(i.Group);

    // The five threats that most need an answer, highest priority first (ties in record
    // order).
    C_BEST_OF<5> chosen;
    for (u32 i = 0; i < IRRATIONS; i++) {
        const C_MILITARY_IRRATION_STRUCT &threat = Irration[i];
        // Threats that already have as many units as ThreatLimit allows are not answered again.
        if (threat.Group == NONE || threat.UnitsSent >= ThreatLimit(threat))
            continue;
        // Importance 3 with 20 units sent ranks 40, and importance 1 with 30 sent ranks -10, which
        // is raised to 0.
        const s32 p = static_cast<s32>(threat.Importance) * 20 - static_cast<s32>(threat.UnitsSent);
        chosen.Offer(i, p < 0 ? 0 : p);
    }
    // Threats are answered best first, so troops taken by one threat are no longer free for the
    // next.
    for (u32 k = 0; k < chosen.count; k++)
        AnswerIrration(chosen.entry[k]);
}

void C_MILITARY::AnswerIrration(u32 i) {
    C_MILITARY_IRRATION_STRUCT &threat = Irration[i];
    const L_UNIT_GROUP *enemy = HostileGroup(threat.Group);
    if (!enemy)
        return;

    // The four best troops: the lowest distance over suitability (ties in troop order).
    C_BEST_OF<4> best;
    for (u32 k = 0; k < TROUPS; k++) {
        C_MILITARY_TROUP_STRUCT &t = Troup[k];
        // Answering troops and groups in battle or already sent are left where they are.
        if (t.Group == NONE || t.State == ANSWERING)
            continue;
        const L_UNIT_GROUP *g = OwnGroup(t.Group);
        if (!g || g->Command == L_UNIT_GROUP_BATTLE || g->Command == L_UNIT_GROUP_SEND)
            continue;
        // Defending or attacking troops whose groups are not actually fighting are pulled back to
        // idle, so they may answer.
        if (t.State != IDLE) {
            if (g->Command == L_UNIT_GROUP_ATTACKING_UNITS || g->Command == L_UNIT_GROUP_ATTACKING_HOUSE)
                continue;
            t.State = IDLE;
        }
        const L_UNIT *leader = Leader(*g);
        if (!leader)
            continue;
        const u32 distance = L_MAP_Distance(leader->X, leader->Y, threat.X, threat.Y);
        // Only troops within their own radius answer: the default is 30, and a defence position
        // sets its own radius.
        if (distance >= t.Radius)
            continue;
        const u32 score =
            distance * 100 / C_MILITARY_GROUP_TYPE_FACTORS[g->SoldierClass][enemy->SoldierClass];
        // The score is negated because the best list keeps the highest values: distance 20 at
        // factor 50 (score 40) beats distance 10 at factor 10 (score 100).
        best.Offer(k, -static_cast<s64>(score));
    }

    const L_UNIT *enemyLeader = Leader(*enemy);
    const u32 limit = ThreatLimit(threat);
    // The check runs before each troop is sent, so the last troop may carry the total past the
    // limit.
    for (u32 k = 0; k < best.count && threat.UnitsSent <= limit; k++) {
        C_MILITARY_TROUP_STRUCT &t = Troup[best.entry[k]];
        const L_UNIT_GROUP &g = *lpUNITGROUPPOOL->GetPtr(t.Group);
        u32 sent;
        if (g.SoldierClass == 2) {
            // Archers shoot at the enemy leader from where they can see it.
            if (!enemyLeader)
                continue;
            sent = AddCommand(L_COMMAND_GROUP_ATTACK, t.Group, enemyLeader->X, enemyLeader->Y, 0);
        } else
            sent = AddCommand(L_COMMAND_GROUP_SEND, t.Group, threat.X, threat.Y, 255);
        // A full command buffer ends the answer, and the remaining chosen troops stay free.
        if (!sent)
            return;
        t.State = ANSWERING;
        // The whole group is counted as sent, and UpdateTroups lowers this later as the group
        // loses units.
        t.UnitsSent = g.Count;
        t.Threat = static_cast<u16>(i);
        threat.AddWorkingUnits(g.Count);
    }
}

// ---------------------------------------------------------------- town defence

void C_MILITARY::WorkOnTownDefense() {
    // Town defence needs the central control's character, and players 8 and above have no player
    // data.
    if (!Central || Player >= 8)
        return;
    u32 n;
    if (DefenseFromMission)
        n = DefenseCount;
    else
        n = (lpUNITGROUPPOOL ? lpUNITGROUPPOOL->GroupCount[Player] : 0) *
            static_cast<u32>(Character().TownDefense) / 100;
    if (n == 0)
        return;
    C_MILITARY_DEFENSE_POSITION_STRUCT list[DEFENSE_POSITIONS];
    const u32 positions = GetTownDefensePositions(list, n);

    // Each position takes the first idle troop of a fitting class that is not on its way to
    // an attack; idle troops looked at on the way are given the default radius again.
    for (u32 p = 0; p < positions; p++) {
        const C_MILITARY_DEFENSE_POSITION_STRUCT &d = list[p];
        bool idleLeft = false;
        for (C_MILITARY_TROUP_STRUCT &t : Troup) {
            if (t.Group == NONE || t.State != IDLE)
                continue;
            const L_UNIT_GROUP *g = OwnGroup(t.Group);
            if (!g)
                continue;
            idleLeft = true;
            t.Radius = 30;
            if (g->Command == L_UNIT_GROUP_ATTACK || g->Command == L_UNIT_GROUP_ATTACKING_UNITS ||
                g->Command == L_UNIT_GROUP_ATTACKING_HOUSE)
                continue;
            // Type 4 accepts any soldier class, while types 0..3 demand that class.
            if (d.GroupType != 4 && d.GroupType != g->SoldierClass)
                continue;
            // A refused command ends the whole defence pass.
            if (!AddCommand(L_COMMAND_GROUP_SEND, t.Group, d.X, d.Y, d.Direction))
                return;
            t.State = DEFENDING;
            t.Radius = d.Radius;
            t.Available = d.Available;
            break;
        }
        if (!idleLeft)
            return; // no group left to give
    }
}

u32 C_MILITARY::GetTownDefensePositions(C_MILITARY_DEFENSE_POSITION_STRUCT *list, u32 n) {
    // With mission positions, the first n are copied as they stand; otherwise the positions are
    // computed around the influence rectangle.
    if (n > DEFENSE_POSITIONS)
        n = DEFENSE_POSITIONS;
    if (DefenseFromMission) {
        const u32 count = DefenseCount < n ? DefenseCount : n;
        memcpy(list, Defense, count * sizeof(C_MILITARY_DEFENSE_POSITION_STRUCT));
        return count;
    }
    if (!lpMAP || Player >= 8)
        return 0;

    // Each hostile player's direction from this player's start.
    u8 direction[8];
    u32 hostiles = 0;
    const GLOBAL_PLAYER_DATA_STRUCT &own = GLOBAL_GAME_DATA.Player[Player];
    // Only active players with relation 0 from this player are counted, each by the direction from
    // this player's start to theirs.
    for (u8 p = 0; p < 8; p++) {
        const GLOBAL_PLAYER_DATA_STRUCT &other = GLOBAL_GAME_DATA.Player[p];
        if (p == Player || !other.Active || own.Relation[p] != 0)
            continue;
        direction[hostiles] = DirectionBetween(static_cast<s32>(other.StartX) - own.StartX,
                                               static_cast<s32>(other.StartY) - own.StartY);
        hostiles++;
    }

    SYS_RECT area = Influence;
    // The rectangle of own tiles, grown by 6 on each side, is the ring defended. When it fails the
    // map check, no positions are made.
    area.Grow(6, 6);
    if (!lpMAP->CheckArea(area))
        return 0;
    lPoint point[8];
    CompassPoints(area, point);

    u32 count = 0;
    // The rank is the outer loop, so every hostile direction gets its direct point before any gets
    // a neighbouring one. With d = 2 (east), rank 1 takes point 1 (top right), rank 2 point 3,
    // rank 5 the middle of points 3 and 4, and rank 6 the middle of points 1 and 0. Two hostiles
    // in the same direction give the same point twice.
    for (u32 rank = 0; rank < 7; rank++)
        for (u32 h = 0; h < hostiles && count < n; h++) {
            const u32 d = direction[h];
            auto at = [&](s32 k) { return point[(d + 8 + k) % 8]; };
            lPoint p;
            switch (rank) {
            case 0:
                p = at(0);
                break;
            case 1:
                p = at(-1);
                break;
            case 2:
                p = at(1);
                break;
            case 3:
                p = GetCenterPosition(at(0), at(-1));
                break;
            case 4:
                p = GetCenterPosition(at(0), at(1));
                break;
            case 5:
                p = GetCenterPosition(at(1), at(2));
                break;
            default:
                p = GetCenterPosition(at(-1), at(-2));
                break;
            }
            // Points off the map or on tiles without flag bit 1 are skipped, and a hostile may
            // then get fewer positions.
            if (!lpMAP->CheckValidLongPosition(p.x, p.y) || !(lpMAP->GetMapPos(p.x, p.y)->Flags & 1))
                continue;
            C_MILITARY_DEFENSE_POSITION_STRUCT &out = list[count++];
            out.X = static_cast<u8>(p.x);
            out.Y = static_cast<u8>(p.y);
            out.Direction = static_cast<u8>(d);
            out.GroupType = 4;
            out.Radius = 30;
            out.Available = 1;
        }
    return count;
}

// ---------------------------------------------------------------- attacks

void C_MILITARY::WorkOnAttacking() {
    // A troop is ready when it is tracked, marked available, not already attacking and its group
    // is not in battle. Defending troops from a position with Available 0 are held back.
    auto ready = [this](const C_MILITARY_TROUP_STRUCT &t) -> const L_UNIT_GROUP * {
        if (t.Group == NONE || !t.Available || t.State == ATTACKING)
            return nullptr;
        const L_UNIT_GROUP *g = OwnGroup(t.Group);
        return g && g->Command != L_UNIT_GROUP_BATTLE ? g : nullptr;
    };

    for (C_MILITARY_ATTACK_STRUCT &plan : Attack) {
        // Type 255 is an empty plan. Type 1 waits for its start tick and is cleared after one
        // launch; other types are tried again at every pass.
        if (plan.Type == 255 || (plan.Type == 1 && GLOBAL_GAME_DATA.Tick < plan.StartTick))
            continue;
        u8 counted[4] = {0, 0, 0, 0};
        u32 total = 0;
        for (const C_MILITARY_TROUP_STRUCT &t : Troup) {
            const L_UNIT_GROUP *g = ready(t);
            // Ready troops are counted up to the wanted number per class, and total sums their
            // unit counts.
            if (g && counted[g->SoldierClass] < plan.TroopsWanted[g->SoldierClass]) {
                counted[g->SoldierClass]++;
                total += g->Count;
            }
        }
        if (total < plan.TotalAmount)
            continue;
        bool enough = true;
        // Both conditions must hold: enough units in all and every class up to its wanted troop
        // count.
        for (u32 c = 0; c < 4; c++)
            enough = enough && counted[c] >= plan.TroopsWanted[c];
        if (!enough)
            continue;

        const u8 enemy = GetNearestEnemy();
        if (enemy == 255)
            continue;
        u8 x = plan.X, y = plan.Y;
        // Target 0 looks at enemy groups only, 1 at houses only and 2 at both. A larger Target
        // attacks the plan's own X and Y.
        if (plan.Target <= 2 &&
            !GetAttackDestination(enemy, x, y, plan.Target != 0, plan.Target != 1, plan.Range))
            continue;

        // The troops counted go, class by class, until the plan's units are on their way.
        s64 needed = plan.TotalAmount;
        for (C_MILITARY_TROUP_STRUCT &t : Troup) {
            if (needed <= 0)
                break;
            const L_UNIT_GROUP *g = ready(t);
            if (!g || counted[g->SoldierClass] == 0)
                continue;
            if (!AddCommand(L_COMMAND_GROUP_ATTACK, t.Group, x, y, 0))
                break;
            counted[g->SoldierClass]--;
            t.State = ATTACKING;
            needed -= g->Count;
        }
        if (plan.Type == 1)
            plan.Type = 255;
    }
}

u8 C_MILITARY::GetNearestEnemy() {
    if (Player >= 8)
        return 255;
    const GLOBAL_PLAYER_DATA_STRUCT &own = GLOBAL_GAME_DATA.Player[Player];
    u8 nearest = 255;
    u32 best = 0;
    // Only players 0..5 are looked at. Players with neither groups nor houses are passed over,
    // even when hostile.
    for (u8 p = 0; p < 6; p++) {
        const GLOBAL_PLAYER_DATA_STRUCT &other = GLOBAL_GAME_DATA.Player[p];
        if (p == Player || !other.Active || own.Relation[p] != 0)
            continue;
        const bool groups = lpUNITGROUPPOOL && lpUNITGROUPPOOL->GroupCount[p] > 0;
        const bool houses =
            lpSTATISTIC && p < lpSTATISTIC->PlayerCount && lpSTATISTIC->GetPtr(p)->HousesAll > 0;
        if (!groups && !houses)
            continue;
        const u32 d = L_MAP_Distance(own.StartX, own.StartY, other.StartX, other.StartY);
        // The distance is measured between start positions, and ties keep the lower player number.
        if (nearest == 255 || d < best) {
            nearest = p;
            best = d;
        }
    }
    return nearest;
}

u32 C_MILITARY::GetAttackDestination(u8 enemy, u8 &x, u8 &y, u32 houses, u32 groups, u16 range) {
    if (Player >= 8 || enemy >= 8)
        return 0;
    const GLOBAL_PLAYER_DATA_STRUCT &own = GLOBAL_GAME_DATA.Player[Player];
    // best starts at range, so only targets strictly nearer than range to this player's start
    // count. x and y stay as passed in when nothing is found.
    u32 found = 0, best = range;
    auto consider = [&](u8 tx, u8 ty) {
        const u32 d = L_MAP_Distance(own.StartX, own.StartY, tx, ty);
        if (d < best) {
            best = d;
            x = tx;
            y = ty;
            found = 1;
        }
    };
    if (groups && lpUNITGROUPPOOL && lpUNITGROUPPOOL->Pool.Used)
        for (u32 g = 0; g <= lpUNITGROUPPOOL->Pool.HighestUsed; g++) {
            if (!lpUNITGROUPPOOL->Pool.IsValidIndex(g))
                continue;
            const L_UNIT_GROUP &group = *lpUNITGROUPPOOL->GetPtr(g);
            // Enemy groups without a valid leader have no position and are skipped.
            const L_UNIT *leader = group.Player == enemy ? Leader(group) : nullptr;
            if (leader)
                consider(leader->X, leader->Y);
        }
    // Houses come after groups, and the strict comparison keeps a group when a house is exactly as
    // near.
    if (houses && lpHOUSEPOOL && lpHOUSEPOOL->Pool.Used)
        for (u32 h = 0; h <= lpHOUSEPOOL->Pool.HighestUsed; h++)
            if (lpHOUSEPOOL->Pool.IsValidIndex(h) && lpHOUSEPOOL->GetPtr(h)->Player == enemy)
                consider(lpHOUSEPOOL->GetPtr(h)->X, lpHOUSEPOOL->GetPtr(h)->Y);
    return found;
}
