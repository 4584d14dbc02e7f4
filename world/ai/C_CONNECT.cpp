#include "world/ai/C_CONNECT.h"

u16 C_CONNECT_ConnectPositions(u8, u8, u8, u8, u8) { return 0xFFFF; } // TODO(later)

u16 C_CONNECT_BuildStreetToPosition(u8, u8, u8) { return 0xFFFF; } // TODO(later)

u16 C_CONNECT_TryToConnectStreet(u8, u8, u8) { return 0xFFFE; } // TODO(later)

u16 C_CONNECT_RecheckConnections(u8, u16 &) { return 0; } // TODO(later)
