#include "world/GLOBAL_GAME_DATA_STRUCT.h"

#include <cstring>

GLOBAL_GAME_DATA_STRUCT GLOBAL_GAME_DATA;
u32 GLOBAL_SERVER_QUIT = 0;
u32 GLOBAL_SERVER_IS_FINISHED = 0;
u32 linuxserverdisconnected = 0;

GLOBAL_GAME_DATA_STRUCT::GLOBAL_GAME_DATA_STRUCT() : Connection(nullptr), PackagePayload(), ComputerPlayer() {
    memset(&Stored(), 0, sizeof(GLOBAL_GAME_DATA_STORED));
}

void GLOBAL_GAME_DATA_STRUCT::ClearAllData() {} // TODO(later)

u32 GLOBAL_GAME_DATA_STRUCT::InitAllData(u8, u32, L_NET_TRANSPORT *) { return 0; } // TODO(later)

void GLOBAL_GAME_DATA_STRUCT::RemoveAllData() {} // TODO(later)

u32 GLOBAL_GAME_DATA_STRUCT::WorkOnGame() { return 0; } // TODO(later)

u32 GLOBAL_GAME_DATA_STRUCT::WorkOnLogicTick() { return 1; } // TODO(later)

u32 GLOBAL_GAME_DATA_STRUCT::LoadNewMap(const char *) { return 0; } // TODO(later)

void GLOBAL_GAME_DATA_STRUCT::SetThisPlayer(u8) {} // TODO(later)

void GLOBAL_GAME_DATA_STRUCT::SetPlayerAmount(u8) {} // TODO(later)

void GLOBAL_GAME_DATA_STRUCT::PlayPositionSample(u16, s32, s32) {} // TODO(later)

void GLOBAL_GAME_DATA_STRUCT::CheckForLostIrration(u16) {} // TODO(later)

u32 GLOBAL_GAME_DATA_STRUCT::CreateNetworkThread() { return 1; } // TODO(later)

void GLOBAL_GAME_DATA_STRUCT::RemoveNetworkThread() {} // TODO(later)
