// The computer player's school planner: picks the unit type to train next from open job
// orders and the player's own need of serfs and constructors, and hands it to the school
// with the school-job command. It derives from its stored form C_PERSONNEL_STORED (the two
// bytes of the save block); its owner lives only here.
#pragma once
#include "framework/QorStored.h"

class C_CENTRAL;

QOR_STORED_BEGIN
struct C_PERSONNEL_STORED {
    u8 Player;
    u8 Wanted; // unit type wanted, 255 none
};
QOR_STORED_END
QOR_STORED_SIZE(C_PERSONNEL_STORED, 2);

class C_PERSONNEL : public C_PERSONNEL_STORED {
  public:
    C_CENTRAL *Central; // the owner, linked by central control

    C_PERSONNEL() : C_PERSONNEL_STORED{0, 255}, Central(nullptr) {}
    // The player, nothing wanted; the owner is left to central control.
    void Construct(u8 player);
    // Nothing wanted, no owner.
    void Clear();
    void Destruct() { Clear(); }
    // One personnel step with the character's constructors wanted and worker factor (0: no
    // serf rule): 1 when a school job is under way or was just ordered, else 0.
    u32 WorkOnPersonnel(u16 constructorsWanted, u16 workerFactor);
    // The unit type of the open job order to serve, 255 none.
    u8 SearchJobOrder() const;
    // Player and wanted type; 1 written.
    u32 Save(void *file);
    // 1, or 0 and nothing changed when the bytes are missing or out of range.
    u32 Load(void *file);
};
