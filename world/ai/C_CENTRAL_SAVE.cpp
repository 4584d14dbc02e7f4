// The computer player's save block: the whole block written, read back record by record
// with every index checked, and hashed for the world hash.
#include <cstring>

#include "framework/QorMD5.h"
#include "world/EndianConvert.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MARKING_POOL.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/ai/C_BUILDING.h"
#include "world/ai/C_CENTRAL.h"
#include "world/ai/C_CENTRAL_BLOCK.h"
#include "world/ai/C_ECONOMY.h"
#include "world/ai/C_MILITARY.h"
#include "world/ai/C_PERSONNEL.h"

namespace {

// Every player field of the block must be below this, 0..7.
constexpr u32 PLAYERS = 8;
constexpr u32 IDLE = 255;
constexpr u32 LAST_STATE = 8;
constexpr u32 AREAS = 76;
constexpr u32 LAST_RANK = 100;
constexpr u32 BUILDER_STEPS = 32;
constexpr u32 TROOP_STATES = 4;
constexpr u32 THREATS = 10;
constexpr u32 DEFENSE_POSITIONS = 20;
constexpr u32 TRAINING_ROTATIONS = 4;
// Written in place of a 0 build word while building is allowed, so that Load, which reads any
// nonzero word as allowed, gets the flag back.
constexpr u16 BUILD_WORD_DEFAULT = 2;

// Returns false every time, so a check can end with return Fail(...) or chain it after || (as the
// economy check does). The text is written only when the caller asked for it.
bool Fail(std::string *why, const char *fault) {
    if (why)
        *why = fault;
    return false;
}

// A pool index in a record: none, or a slot of a pool of that capacity.
bool Slot(u16 index, u32 capacity) { return index == 0xFFFF || index < capacity; }

} // namespace

bool C_BLOCK_CheckBuilding(const C_BUILDING &b, std::string *why) {
    const C_CONSTRUCTION &c = b.Construction;
    if (b.Player >= PLAYERS)
        return Fail(why, "computer player: builder of no player");
    if (b.StepCounter >= BUILDER_STEPS)
        return Fail(why, "computer player: builder step counter above 31");
    // States 9..254 are refused; 255 passes as idle.
    if (c.State > LAST_STATE && c.State != IDLE)
        return Fail(why, "computer player: construction in an unknown state");
    if (c.HouseType >= L_HOUSE_TYPES)
        return Fail(why, "computer player: construction of no house type");
    if (c.Area >= AREAS)
        return Fail(why, "computer player: construction area above 75");
    if (c.RegionRank > LAST_RANK)
        return Fail(why, "computer player: construction region rank above 100");
    if (c.Player >= PLAYERS)
        return Fail(why, "computer player: construction of no player");
    if (!Slot(c.House, L_HOUSE_POOL::CAPACITY) || !Slot(c.Marking, L_MARKING_POOL::CAPACITY))
        return Fail(why, "computer player: construction names a house or marking outside its pool");
    // Unlike the house and marking words, this index has no 0xFFFF exception: it must name a slot.
    if (b.RoadRecheck >= L_HOUSE_POOL::CAPACITY)
        return Fail(why, "computer player: road recheck index outside the house pool");
    return true;
}

bool C_BLOCK_CheckEconomy(const C_ECONOMY &economy, std::string *why) {
    return economy.Player < PLAYERS || Fail(why, "computer player: economy of no player");
}

bool C_BLOCK_CheckPersonnel(const C_PERSONNEL_STORED &personnel, std::string *why) {
    if (personnel.Player >= PLAYERS)
        return Fail(why, "computer player: personnel of no player");
    // 255 is accepted beside the unit types 0..L_UNIT_TYPES - 1.
    if (personnel.Wanted != 255 && personnel.Wanted >= L_UNIT_TYPES)
        return Fail(why, "computer player: personnel wants no unit type");
    return true;
}

bool C_BLOCK_CheckMilitary(const C_MILITARY_STORED &m, std::string *why) {
    if (m.Player >= PLAYERS)
        return Fail(why, "computer player: army of no player");
    for (const C_MILITARY_TROUP_STRUCT &t : m.Troup) {
        if (!Slot(t.Group, L_UNIT_GROUP_POOL::CAPACITY))
            return Fail(why, "computer player: troop names a group outside the group pool");
        if (t.State >= TROOP_STATES)
            return Fail(why, "computer player: troop in an unknown state");
        // The threat index is tested only in state 3; in states 0..2 it may hold any value.
        if (t.State == 3 && t.Threat >= THREATS)
            return Fail(why, "computer player: troop answers a threat outside the threat list");
    }
    for (const C_MILITARY_IRRATION_STRUCT &threat : m.Irration)
        if (!Slot(threat.Group, L_UNIT_GROUP_POOL::CAPACITY))
            return Fail(why, "computer player: threat names a group outside the group pool");
    // The count is checked first, so the loop below reads no more than 20 positions.
    if (m.DefenseCount > DEFENSE_POSITIONS)
        return Fail(why, "computer player: more than 20 defence positions");
    for (u32 d = 0; d < m.DefenseCount; d++)
        if (m.Defense[d].Direction > 7 || m.Defense[d].GroupType > 4)
            return Fail(why, "computer player: defence position with no direction or group type");
    // The rectangle holds tiles and the start's neighbours; it is grown and clipped to the map
    // later, which needs it near the map.
    const SYS_RECT &r = m.Influence;
    // Example: left -1 and right 256 pass, 257 fails, and left 5 with right 4 fails.
    auto edge = [](s32 v) { return v >= -1 && v <= 256; };
    if (!edge(r.left) || !edge(r.top) || !edge(r.right) || !edge(r.bottom) || r.left > r.right ||
        r.top > r.bottom)
        return Fail(why, "computer player: influence rectangle off the map");
    if (m.TrainingRotation >= TRAINING_ROTATIONS)
        return Fail(why, "computer player: barracks training rotation above 3");
    return true;
}

bool C_BLOCK_CheckCentral(const C_CENTRAL_STORED &c, std::string *why) {
    if (c.Player >= PLAYERS)
        return Fail(why, "computer player: of no player");
    // An index equal to the sequence length passes.
    if (c.FirstSequence > C_CENTRAL::FIRST_SEQUENCE_LENGTH)
        return Fail(why, "computer player: first-sequence index above 16");
    return true;
}

namespace {

// The army's stored form as it goes to a file: the owner slot always 0.
C_MILITARY_STORED StoredMilitary(const C_MILITARY &military) {
    // Copies only the stored part of the army. Writing a fixed 0 in the owner slot keeps the
    // written and hashed bytes free of the live value.
    C_MILITARY_STORED m = military;
    m.Owner = 0;
    return m;
}

} // namespace

u32 C_MILITARY::Save(void *file) {
    return C_BLOCK_Write(file, StoredMilitary(*this), EndianConvert_C_MILITARY);
}

u32 C_MILITARY::Load(void *file) {
    C_MILITARY_STORED &stored = *this;
    // A refused or cut-short record leaves the army as it was and returns 0.
    if (!C_BLOCK_Read(file, stored, EndianConvert_C_MILITARY, C_BLOCK_CheckMilitary))
        return 0;
    // Set only after a record has been accepted.
    Owner = 0;
    return 1;
}

u32 C_BUILDING::Save(void *file) { return C_BLOCK_Write(file, *this, EndianConvert_C_BUILDING); }

u32 C_BUILDING::Load(void *file) {
    return C_BLOCK_Read(file, *this, EndianConvert_C_BUILDING, C_BLOCK_CheckBuilding);
}

C_CENTRAL::C_CENTRAL(void *file) : C_CENTRAL() {
    // The parts exist before reading starts, so each Load writes into its own record. The calls
    // must keep GetBlock's order, because each one reads the next bytes of the file.
    Building = new C_BUILDING();
    Economy = new C_ECONOMY();
    Personnel = new C_PERSONNEL();
    Military = new C_MILITARY();
    // In block order; the first record that is cut short or refused refuses the block.
    LoadedOk = Building->Load(file) && Economy->Load(file) && Personnel->Load(file) && Military->Load(file) &&
                       Load(file)
                   ? 1
                   : 0;
    // Runs whatever the outcome, so a refused block still leaves the parts linked.
    LinkParts();
}

u32 C_CENTRAL::Load(void *file) {
    C_CENTRAL_STORED &stored = *this;
    if (!C_BLOCK_Read(file, stored, EndianConvert_C_CENTRAL, C_BLOCK_CheckCentral))
        return 0;
    // Any nonzero word means building is allowed, which is why GetBlock never writes 0 while it
    // is.
    BuildAllowed = Character.BuildWord != 0 ? 1 : 0;
    return 1;
}

void C_CENTRAL::GetBlock(u8 block[SAVE_BLOCK_SIZE]) const {
    // Zeroing first means a missing part leaves zero bytes of its size, and the offsets advance
    // regardless. Builder takes 0..105, economy 106, personnel 107..108, army 109..1494 and the
    // own fields 1495..1543.
    memset(block, 0, SAVE_BLOCK_SIZE);
    u8 *out = block;
    if (Building)
        C_BLOCK_Put(out, *Building, EndianConvert_C_BUILDING);
    out += sizeof(C_BUILDING);
    if (Economy)
        C_BLOCK_Put<C_ECONOMY>(out, *Economy, nullptr);
    out += sizeof(C_ECONOMY);
    if (Personnel)
        C_BLOCK_Put<C_PERSONNEL_STORED>(out, *Personnel, nullptr);
    out += sizeof(C_PERSONNEL_STORED);
    if (Military)
        C_BLOCK_Put(out, StoredMilitary(*Military), EndianConvert_C_MILITARY);
    out += sizeof(C_MILITARY_STORED);
    // The build-allowed flag rides in the character's build word, which nothing else reads.
    C_CENTRAL_STORED own = *this;
    if (!BuildAllowed)
        own.Character.BuildWord = 0;
    else if (own.Character.BuildWord == 0)
        own.Character.BuildWord = BUILD_WORD_DEFAULT;
    C_BLOCK_Put(out, own, EndianConvert_C_CENTRAL);
}

u32 C_CENTRAL::Save(void *file) {
    u8 block[SAVE_BLOCK_SIZE];
    GetBlock(block);
    // 1 only when the file exists and all 1544 bytes went in one write.
    return file && QorvanFile::FileWrite(file, block, sizeof block) == static_cast<s32>(sizeof block) ? 1 : 0;
}

void C_CENTRAL::AddToHash(QorMD5 &md5) const {
    u8 block[SAVE_BLOCK_SIZE];
    // The hash is built from the very bytes a save would write.
    GetBlock(block);
    md5.Update(block, sizeof block);
}

bool C_CENTRAL::CheckIntegrity(std::string *why) const {
    // Missing parts are refused before any of them is dereferenced below.
    if (!Building || !Economy || !Personnel || !Military)
        return Fail(why, "computer player: a part is missing");
    if (Personnel->Central != this || Military->Central != this)
        return Fail(why, "computer player: a part is not linked to its computer player");
    // The same checks as loading, in block order; the first failure names the fault.
    return C_BLOCK_CheckBuilding(*Building, why) && C_BLOCK_CheckEconomy(*Economy, why) &&
           C_BLOCK_CheckPersonnel(*Personnel, why) && C_BLOCK_CheckMilitary(*Military, why) &&
           C_BLOCK_CheckCentral(*this, why);
}
