// A network lobby for tests, as the world reads it: the first `seats` slots are taken by the
// users 100 + slot (slot 0 hosts), each at the start position the table gives it, with the
// game options as set. Install it as lpNETSESSION and put the old one back.
#pragma once
#include <cstring>

#include "world/L_NET_SESSION.h"

class TestLobby : public L_NET_SESSION {
  public:
    u8 seats = 0;
    u8 positions[SLOTS] = {0, 1, 2, 3, 4, 5};
    u8 wares = 1;  // the lobby's ware option 0..2
    u8 random = 0; // positions drawn (taken from the table) or each slot's own
    u32 map = 0;

    void GetTable(u8 *out) override { memset(out, 0, TABLE_SIZE); }
    u32 SetTable(const u8 *, u32) override { return 0; }
    u32 GetSlotUsed(u8 slot) override { return slot < seats; }
    u32 GetSlotHost(u8 slot) override { return slot == 0; }
    void SetSlotUsed(u8, u32) override {}
    void SetSlotHost(u8, u32) override {}
    const char *GetSlotName(u8) override { return ""; }
    u32 GetSlotUserId(u8 slot) override { return 100 + slot; }
    u8 GetSlotPosition(u8 slot) override { return slot < SLOTS ? positions[slot] : 0; }
    u32 GetMapNumber() override { return map; }
    u8 GetWareOption() override { return wares; }
    u8 GetRandomPositions() override { return random; }
};
