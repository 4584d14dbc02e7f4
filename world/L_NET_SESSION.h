// The lobby's session table as the world reads it: six player slots and the game options,
// chosen in the network lobby and sent between peers as 403 bytes. The table and its
// layout belong to the game layer's lobby, which implements this class and installs it
// (lpNETSESSION); the world reads and changes only the fields below. Without a session
// (headless, tests) the lobby's defaults hold: no slot in use, map 0, ware option 1,
// fixed positions.
#pragma once
#include "framework/QorTypes.h"

class L_NET_SESSION {
  public:
    static constexpr u32 SLOTS = 6;
    static constexpr u32 TABLE_SIZE = 403;

    virtual ~L_NET_SESSION() {}

    // The whole table as sent in a session-table package (TABLE_SIZE bytes).
    virtual void GetTable(u8 *out) = 0;
    // Replaces the table by bytes received; 0 (and the table unchanged) when the bytes do
    // not form a valid table.
    virtual u32 SetTable(const u8 *bytes, u32 length) = 0;

    // Slot fields (slot < SLOTS; other slots read 0 and are not written).
    virtual u32 GetSlotUsed(u8 slot) = 0;
    virtual u32 GetSlotHost(u8 slot) = 0;
    virtual void SetSlotUsed(u8 slot, u32 used) = 0;
    virtual void SetSlotHost(u8 slot, u32 host) = 0;
    virtual const char *GetSlotName(u8 slot) = 0; // never null
    virtual u32 GetSlotUserId(u8 slot) = 0;
    virtual u8 GetSlotPosition(u8 slot) = 0; // start position (random positions on)

    // Game options.
    virtual u32 GetMapNumber() = 0; // 0..49 a network map, 50 and above a saved game
    virtual u8 GetWareOption() = 0; // 0..2
    virtual u8 GetRandomPositions() = 0;

    // The slot in use that the user holds, NO_SLOT when none.
    u8 SlotOfUser(u32 user);
    // The user id of the first slot in use marked as the host's, 0 when none is.
    u32 HostUser();
    static constexpr u8 NO_SLOT = 0xFF;
};

// The lobby's table; null while the game layer has installed none.
extern L_NET_SESSION *lpNETSESSION;
