// The computer player's ware-demand evaluator: which wares the player's houses lack, so
// that central control can build their producers. It is its own stored form: saved as its
// player byte (no byte order to convert).
#pragma once
#include "framework/QorStored.h"

QOR_STORED_BEGIN
class C_ECONOMY {
  public:
    u8 Player;

    C_ECONOMY() : Player(0) {}
    void Construct(u8 player);
    // list[0..n-1]: ware numbers, most wanted first, 255 where nothing more is wanted.
    void SearchMostWantedResources(u8 *list, u32 n) const;
    // The player byte; 1 written.
    u32 Save(void *file);
    // 1, or 0 and nothing changed when the byte is missing or names no player.
    u32 Load(void *file);
};
QOR_STORED_END
QOR_STORED_SIZE(C_ECONOMY, 1);
