#include "world/ai/C_CENTRAL.h"

#include "world/ai/C_BUILDING.h"
#include "world/ai/C_ECONOMY.h"
#include "world/ai/C_MILITARY.h"
#include "world/ai/C_PERSONNEL.h"

// TODO(later): the default character and the house tables (zero until then).
const C_CENTRAL_CHARACTER_STRUCT C_CENTRAL_DEFAULT_CHARACTER = {};
const u8 C_CENTRAL_FIRST_HOUSE_SEQUENCE[16] = {};
const u8 C_CENTRAL_NECESSARY_HOUSE_SEQUENCE[7] = {};
const u8 C_CENTRAL_HOUSE_WARE_SUPPLEMENT[27] = {};

C_CENTRAL::C_CENTRAL()
    : Player(0), Character(), FirstSequence(0), BusyCounter(0), BuildCountdown(0), PersonnelCountdown(0),
      MilitaryCountdown(0), BuildAllowed(0), Building(nullptr), Economy(nullptr), Personnel(nullptr),
      Military(nullptr), LoadedOk(0) {}

C_CENTRAL::C_CENTRAL(void *) : C_CENTRAL() {} // TODO(later)

void C_CENTRAL::Construct(u8) {} // TODO(later)

void C_CENTRAL::Destruct() {
    delete Building;
    delete Economy;
    delete Personnel;
    delete Military;
    Building = nullptr;
    Economy = nullptr;
    Personnel = nullptr;
    Military = nullptr;
}

void C_CENTRAL::WorkOnAI() {} // TODO(later)

void C_CENTRAL::AddIrration(u16, u8, u8) {} // TODO(later)

void C_CENTRAL::CheckForLostIrration(u16) {} // TODO(later)

u32 C_CENTRAL::Save(void *) { return 0; } // TODO(later)

u32 C_CENTRAL::Load(void *) { return 0; } // TODO(later)

void C_CENTRAL::AddToHash(QorMD5 &) const {} // TODO(later)
