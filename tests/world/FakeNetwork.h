// A network seen from the world for tests: a transport that sends nowhere and a lobby of
// two players (slot 0 user 100, the host; slot 1 user 101) on a map number the test sets.
#pragma once
#include <cstring>

#include "world/L_NET_SESSION.h"
#include "world/L_NET_TRANSPORT.h"

class FakeTransport : public L_NET_TRANSPORT {
  public:
    FakeTransport(bool host, u32 id, bool *gone) : host(host), id(id), gone(gone) {}
    ~FakeTransport() override {
        if (gone)
            *gone = true;
    }
    u32 SendMessageToAll(const u8 *, u32) override { return 1; }
    u32 SendMessageToServer(const u8 *, u32) override { return 1; }
    u32 IsThereAnyMessage() override { return 0; }
    u32 WorkOnMessages(L_NET_MESSAGE_CALLBACK) override { return 1; }
    u32 GetOwnId() override { return id; }
    u32 IsHost() override { return host; }

  private:
    bool host;
    u32 id;
    bool *gone;
};

class FakeSession : public L_NET_SESSION {
  public:
    u32 map = 3;
    void GetTable(u8 *out) override { memset(out, 0, TABLE_SIZE); }
    u32 SetTable(const u8 *, u32) override { return 0; }
    u32 GetSlotUsed(u8 slot) override { return slot < 2; }
    u32 GetSlotHost(u8 slot) override { return slot == 0; }
    void SetSlotUsed(u8, u32) override {}
    void SetSlotHost(u8, u32) override {}
    const char *GetSlotName(u8) override { return "name"; }
    u32 GetSlotUserId(u8 slot) override { return 100 + slot; }
    u8 GetSlotPosition(u8 slot) override { return slot; }
    u32 GetMapNumber() override { return map; }
    u8 GetWareOption() override { return 1; }
    u8 GetRandomPositions() override { return 0; }
};
