// The computer player's ware-demand evaluator: which wares the player's houses lack, so
// that central control can build their producers. Saved as its player byte.
#pragma once
#include "framework/QorTypes.h"

class C_ECONOMY {
  public:
    u8 Player;

    C_ECONOMY() : Player(0) {}
    void Construct(u8 player);
    // list[0..n-1]: ware numbers, most wanted first, 255 where nothing more is wanted.
    void SearchMostWantedResources(u8 *list, u32 n);
    u32 Save(void *file);
    u32 Load(void *file);
};
