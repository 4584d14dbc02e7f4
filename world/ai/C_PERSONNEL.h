// The computer player's school planner: picks the unit type to train next from open job
// orders and the player's own need of serfs and constructors, and hands it to the school
// with the school-job command. Saved as two bytes: player and wanted type.
#pragma once
#include "framework/QorTypes.h"

class C_CENTRAL;

class C_PERSONNEL {
  public:
    u8 Player;
    u8 Wanted;          // unit type wanted, 255 none
    C_CENTRAL *Central; // the owner, linked by central control

    C_PERSONNEL() : Player(0), Wanted(255), Central(nullptr) {}
    void Construct(u8 player);
    void Clear();
    void Destruct();
    // 1 when a school job is under way or was just ordered.
    u32 WorkOnPersonnel(u16 constructorsWanted, u16 workerFactor);
    // The unit type of the open job order to serve, 255 none.
    u8 SearchJobOrder();
    u32 Save(void *file);
    u32 Load(void *file);
};
