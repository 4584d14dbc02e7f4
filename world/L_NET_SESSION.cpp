/*
 * Holds the global pointer to the lobby table, plus two lookups that scan the slots in order and
 * skip those not in use.
 */
#include "world/L_NET_SESSION.h"

L_NET_SESSION *lpNETSESSION = nullptr;

u8 L_NET_SESSION::SlotOfUser(u32 user) {
    // A user id of 0 never names a slot.
    if (user == 0)
        return NO_SLOT;
    for (u8 s = 0; s < SLOTS; s++)
        if (GetSlotUsed(s) && GetSlotUserId(s) == user)
            return s;
    return NO_SLOT;
}

u32 L_NET_SESSION::HostUser() {
    for (u8 s = 0; s < SLOTS; s++)
        if (GetSlotUsed(s) && GetSlotHost(s))
            return GetSlotUserId(s);
    return 0;
}
