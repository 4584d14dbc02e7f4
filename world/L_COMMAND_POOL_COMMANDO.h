// A command of the command pool (18 bytes; stored so in save games and network packages,
// byte order by EndianConvert_L_COMMAND_POOL_COMMANDO).
#pragma once
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct L_COMMAND_POOL_COMMANDO {
    u8 Player;    // who issues the command
    u8 Kind;      // 0..30; 32 once executed
    u32 Param[4]; // read as their low 16 bits (pool indices) or low 8 bits
};
QOR_STORED_END
QOR_STORED_SIZE(L_COMMAND_POOL_COMMANDO, 18);
QOR_STORED_OFFSET(L_COMMAND_POOL_COMMANDO, Param, 2);
