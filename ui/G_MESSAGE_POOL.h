// The local player's messages (global lpMESSAGEPOOL while a game runs): records of
// G_MESSAGE by pool index, their texts beside them.
//
// TODO(later): only what the message buttons read is declared so far; the pool itself,
// its texts and its save-game section come with the in-game desktop.
#pragma once
#include "framework/QorTypes.h"
#include "world/G_MESSAGE.h"

class G_MESSAGE_POOL {
  public:
    // The record of a pool index.
    G_MESSAGE *GetPtr(u16 index);
};

extern G_MESSAGE_POOL *lpMESSAGEPOOL;
