// The network lock-step of the game object and its package protocol.
#include "world/GLOBAL_GAME_DATA_STRUCT.h"

void GLOBAL_GAME_DATA_STRUCT::WorkOnNetworkTurn() {} // TODO(later)

u32 GLOBAL_GAME_DATA_STRUCT::SendPackage(const SYS_NET_PACKAGE_HEADER &, const u8 *, u32, u32) {
    return 0; // TODO(later)
}

u32 GLOBAL_GAME_DATA_STRUCT::SendNewGameMessage(const char *, const u32[6]) { return 0; } // TODO(later)

u32 GLOBAL_GAME_DATA_STRUCT::CheckForReceivedGameMessageAndRemove(char *&) { return 0; } // TODO(later)

u32 GLOBAL_GAME_DATA_NETWORK_THREAD(GLOBAL_GAME_DATA_STRUCT *) { return 0; } // TODO(later)

u32 GLOBAL_GAME_DATA_MessageCallback(const L_NET_MESSAGE &) { return 1; } // TODO(later)

u32 GLOBAL_NETWORK_EXCEPTION_HANDLER(u8, const L_NET_MESSAGE *) { return 1; } // TODO(later)
