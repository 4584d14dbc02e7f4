// The lobby's table as the world reads it (L_NET_SESSION, installed as lpNETSESSION while a
// network game runs): over a Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT that the caller keeps (the
// lobby's table in the game; a peer's own one in tests).
#pragma once
#include "game/net/Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT.h"
#include "world/L_NET_SESSION.h"

class SYS_NET_SESSION_TABLE : public L_NET_SESSION {
  public:
    explicit SYS_NET_SESSION_TABLE(Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT &table) : table(table) {}

    void GetTable(u8 *out) override;
    // A table checked whole (Z_MAIN_ReadMultiplayerTable), or refused.
    u32 SetTable(const u8 *bytes, u32 length) override;

    u32 GetSlotUsed(u8 slot) override { return slot < SLOTS ? table.Player[slot].Used : 0; }
    u32 GetSlotHost(u8 slot) override { return slot < SLOTS ? table.Player[slot].Host : 0; }
    void SetSlotUsed(u8 slot, u32 used) override;
    void SetSlotHost(u8 slot, u32 host) override;
    const char *GetSlotName(u8 slot) override { return slot < SLOTS ? table.Player[slot].Name : ""; }
    u32 GetSlotUserId(u8 slot) override { return slot < SLOTS ? table.Player[slot].UserId : 0; }
    u8 GetSlotPosition(u8 slot) override { return slot < SLOTS ? table.Player[slot].Position : 0; }
    u32 GetMapNumber() override { return table.Map; }
    u8 GetWareOption() override { return table.WareOption; }
    u8 GetRandomPositions() override { return table.RandomPositions; }

  private:
    Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT &table;
};

// The lobby's table (Z_MAIN_MULTIPLAYER_DATA) as the world reads it in a network game.
extern SYS_NET_SESSION_TABLE Z_MAIN_SESSION_TABLE;
