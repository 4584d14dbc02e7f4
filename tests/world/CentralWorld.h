// Computer players in the game object of a fixture world, and the statistics they read,
// for the tests of central control, economy, personnel and the save block.
#pragma once
#include <initializer_list>
#include <map>

#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_STATISTIC.h"
#include "world/ai/C_BUILDING.h"
#include "world/ai/C_CENTRAL.h"

// A new computer player (C_CENTRAL::Construct) for each listed player, which gets the
// computer flag; all freed again at the end.
class ComputerPlayers {
  public:
    explicit ComputerPlayers(std::initializer_list<u8> players) {
        for (u8 p : players) {
            C_CENTRAL *central = new C_CENTRAL();
            central->Construct(p);
            delete GLOBAL_GAME_DATA.ComputerPlayer[p];
            GLOBAL_GAME_DATA.ComputerPlayer[p] = central;
            GLOBAL_GAME_DATA.Player[p].Computer = 1;
        }
    }
    ~ComputerPlayers() {
        for (u8 p = 0; p < 8; p++) {
            delete GLOBAL_GAME_DATA.ComputerPlayer[p];
            GLOBAL_GAME_DATA.ComputerPlayer[p] = nullptr;
            GLOBAL_GAME_DATA.Player[p].Computer = 0;
        }
    }
    ComputerPlayers(const ComputerPlayers &) = delete;
    ComputerPlayers &operator=(const ComputerPlayers &) = delete;

    C_CENTRAL &operator[](u8 p) const { return *GLOBAL_GAME_DATA.ComputerPlayer[p]; }
};

// The player's finished houses per type as the statistics count them (the other types 0),
// with the count of all their sum.
inline void SetFinishedHouses(u8 player, const std::map<u8, u16> &counts) {
    L_STATISTIC_STRUCT *s = lpSTATISTIC->GetPtr(player);
    u32 all = 0;
    for (u32 t = 0; t < 29; t++) {
        const auto it = counts.find(static_cast<u8>(t));
        s->Houses[t] = it == counts.end() ? 0 : it->second;
        all += s->Houses[t];
    }
    s->HousesAll = static_cast<u16>(all);
}

// The player's units of one type as the statistics count them, with the count of all.
inline void SetUnits(u8 player, u8 type, u16 count) {
    L_STATISTIC_STRUCT *s = lpSTATISTIC->GetPtr(player);
    s->UnitsAll = static_cast<u16>(s->UnitsAll - s->Units[type] + count);
    s->Units[type] = count;
}
