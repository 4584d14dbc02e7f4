// The computer player's save block, record by record: each record is written as its
// stored form converted to little-endian, and read back through the world's checked reader,
// converted to host order and checked before it replaces anything. A save game is outside
// input, so every index a record holds is checked here: a record that fails is refused, and
// with it the whole save. The same checks serve the world's integrity check of the live
// computer players.
//
// Block (1544 bytes): builder 106, economy 1, personnel 2, army 1386, own fields 49.
#pragma once
#include <cstring>
#include <string>

#include "framework/QorvanFile.h"
#include "world/L_READER.h"

struct C_BUILDING;
class C_ECONOMY;
struct C_PERSONNEL_STORED;
struct C_MILITARY_STORED;
struct C_CENTRAL_STORED;

// The record converted to little-endian (a record of single bytes has no byte-order map:
// convert null), as bytes at out; the position after them.
template <typename T> u8 *C_BLOCK_Put(u8 *out, const T &record, void (*convert)(T *)) {
    T copy = record;
    if (convert)
        convert(&copy);
    memcpy(out, &copy, sizeof(T));
    return out + sizeof(T);
}

// Writes the record little-endian: 1 when all its bytes were written.
template <typename T> u32 C_BLOCK_Write(void *file, const T &record, void (*convert)(T *)) {
    u8 bytes[sizeof(T)];
    C_BLOCK_Put(bytes, record, convert);
    return file && QorvanFile::FileWrite(file, bytes, sizeof bytes) == static_cast<s32>(sizeof bytes) ? 1 : 0;
}

// Reads one record: 1 and the record replaced, or 0 and the record unchanged when the file
// ends early or the check refuses it.
template <typename T>
u32 C_BLOCK_Read(void *file, T &record, void (*convert)(T *), bool (*check)(const T &, std::string *)) {
    L_READER reader(file);
    T loaded;
    reader.Read(&loaded, sizeof loaded);
    if (reader.Error())
        return 0;
    if (convert)
        convert(&loaded);
    if (!check(loaded, nullptr))
        return 0;
    record = loaded;
    return 1;
}

// The checks, each true when every index of the record (in host order) is in range; a
// failing one names the first fault in why (when given).
// Builder: player < 8; step counter < 32; construction state 0..8 or 255 (idle), house type < 29, area < 76,
// region rank <= 100, its player < 8, house and marking words 0xFFFF or a slot of their
// pools; road recheck index a slot of the house pool.
bool C_BLOCK_CheckBuilding(const C_BUILDING &building, std::string *why);
// Economy: player < 8. Personnel: player < 8, wanted unit type < 35 or 255.
bool C_BLOCK_CheckEconomy(const C_ECONOMY &economy, std::string *why);
bool C_BLOCK_CheckPersonnel(const C_PERSONNEL_STORED &personnel, std::string *why);
// Army: player < 8; every troop free or a slot of the group pool, state 0..3, and in state
// 3 a threat index < 10; every threat free or a slot of the group pool; at most 20 mission
// defence positions; training rotation < 4.
bool C_BLOCK_CheckMilitary(const C_MILITARY_STORED &military, std::string *why);
// Own fields: player < 8, first-sequence index <= 16.
bool C_BLOCK_CheckCentral(const C_CENTRAL_STORED &central, std::string *why);
