// The byte-order maps of every stored record: each converts one record in place between
// little-endian (files, save games, packages) and host order. A conversion is its own
// inverse, so a writer converts, writes and converts back, and a reader converts once
// after reading. Single bytes and byte arrays are never touched; a map whose conversion
// depends on a field (a command, a kind, a mode) reads only single-byte fields, which
// the conversion leaves as they are, so the same map serves both directions.
//
// Pool owners convert every slot of their pool, free slots included.
#pragma once
#include "framework/QorTypes.h"

struct SYS_RECT;
struct X_ANIMATION;
struct X_SOUND_SET;
struct L_MAPPOS;
struct X_MAPELEMENT_STRUCT;
struct L_UNIT_DESCRIPTION_STRUCT;
struct L_UNIT_GENERAL_DESCRIPTION_STRUCT;
struct L_HOUSE_DESCRIPTION_STRUCT;
struct L_HOUSE_GENERAL_DESCRIPTION_STRUCT;
struct L_STATISTIC_STRUCT;
struct L_COMMAND_POOL_COMMANDO;
struct GLOBAL_GAME_DATA_STORED;
struct GLOBAL_PLAYER_DATA_STRUCT;
struct GLOBAL_PLAYER_MISSION_STRUCT;
struct SYS_NET_PACKAGE_HEADER;
struct SYS_SOUND_OBJECT;
struct C_CENTRAL_CHARACTER_STRUCT;
struct C_CENTRAL_STORED;
struct C_CONSTRUCTION;
struct C_BUILDING;
struct C_MILITARY_TROUP_STRUCT;
struct C_MILITARY_IRRATION_STRUCT;
struct C_MILITARY_DEFENSE_POSITION_STRUCT;
struct C_MILITARY_ATTACK_STRUCT;
struct C_MILITARY_STORED;
struct C_REGION_STRUCT;
struct L_UNIT;
struct L_HOUSE;
struct L_WAYLIST;
struct L_ORDER;
struct L_STOCK;
struct L_MARKING;
struct L_UNIT_GROUP;
struct L_MISSILE;
struct G_MESSAGE;

void EndianConvert_X_ANIMATION(X_ANIMATION *p);
void EndianConvert_X_SOUND_SET(X_SOUND_SET *p);
void EndianConvert_L_MAPPOS(L_MAPPOS *p);
void EndianConvert_X_MAPELEMENT_STRUCT(X_MAPELEMENT_STRUCT *p);
void EndianConvert_L_UNIT_DESCRIPTION_STRUCT(L_UNIT_DESCRIPTION_STRUCT *p);
void EndianConvert_L_UNIT_GENERAL_DESCRIPTION_STRUCT(L_UNIT_GENERAL_DESCRIPTION_STRUCT *p);
void EndianConvert_L_HOUSE_DESCRIPTION_STRUCT(L_HOUSE_DESCRIPTION_STRUCT *p);
void EndianConvert_L_HOUSE_GENERAL_DESCRIPTION_STRUCT(L_HOUSE_GENERAL_DESCRIPTION_STRUCT *p);
void EndianConvert_L_STATISTIC_STRUCT(L_STATISTIC_STRUCT *p);
void EndianConvert_L_COMMAND_POOL_COMMANDO(L_COMMAND_POOL_COMMANDO *p);
void EndianConvert_GLOBAL_GAME_DATA_STRUCT(GLOBAL_GAME_DATA_STORED *p);
void EndianConvert_GLOBAL_PLAYER_DATA_STRUCT(GLOBAL_PLAYER_DATA_STRUCT *p);
void EndianConvert_GLOBAL_PLAYER_MISSION_STRUCT(GLOBAL_PLAYER_MISSION_STRUCT *p);
void EndianConvert_SYS_NET_PACKAGE_HEADER(SYS_NET_PACKAGE_HEADER *p);
void EndianConvert_SYS_RECT(SYS_RECT *p);
void EndianConvert_SYS_SOUND_OBJECT(SYS_SOUND_OBJECT *p);
void EndianConvert_C_CENTRAL_CHARACTER_STRUCT(C_CENTRAL_CHARACTER_STRUCT *p);
// A computer player's own fields, the end of its save block.
void EndianConvert_C_CENTRAL(C_CENTRAL_STORED *p);
void EndianConvert_C_CONSTRUCTION(C_CONSTRUCTION *p);
void EndianConvert_C_BUILDING(C_BUILDING *p);
void EndianConvert_C_MILITARY_TROUP_STRUCT(C_MILITARY_TROUP_STRUCT *p);
void EndianConvert_C_MILITARY_IRRATION_STRUCT(C_MILITARY_IRRATION_STRUCT *p);
void EndianConvert_C_MILITARY_DEFENSE_POSITION_STRUCT(C_MILITARY_DEFENSE_POSITION_STRUCT *p);
void EndianConvert_C_MILITARY_ATTACK_STRUCT(C_MILITARY_ATTACK_STRUCT *p);
void EndianConvert_C_MILITARY(C_MILITARY_STORED *p);
// The pooled records of the world and the interface.
void EndianConvert_C_REGION_STRUCT(C_REGION_STRUCT *p);
void EndianConvert_L_UNIT(L_UNIT *p);
void EndianConvert_L_HOUSE(L_HOUSE *p);
void EndianConvert_L_WAYLIST(L_WAYLIST *p);
void EndianConvert_L_ORDER(L_ORDER *p);
void EndianConvert_L_STOCK(L_STOCK *p);
void EndianConvert_L_MARKING(L_MARKING *p);
void EndianConvert_L_UNIT_GROUP(L_UNIT_GROUP *p);
void EndianConvert_L_MISSILE(L_MISSILE *p);
void EndianConvert_G_MESSAGE(G_MESSAGE *p);

// Converts every slot of a pool's record array with the record's map.
template <typename T> void EndianConvert_Array(void (*map)(T *), void *records, u32 count) {
    T *r = static_cast<T *>(records);
    for (u32 i = 0; i < count; i++)
        map(r + i);
}

// Tests only: makes every map swap its fields as a big-endian host does, so that the
// maps' choice of fields and widths can be checked on a little-endian machine.
void EndianConvert_SimulateBigEndianHost(bool on);
