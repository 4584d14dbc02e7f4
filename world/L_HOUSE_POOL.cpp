#include "world/L_HOUSE_POOL.h"

#include "base/GFX_BOB.h"

L_HOUSE_POOL *lpHOUSEPOOL = nullptr;

u32 L_HOUSE_POOL::Construct(u32 capacity) {
    Destruct();
    if (!Pool.Construct(capacity, sizeof(L_HOUSE), L_HOUSE_InUse, L_HOUSE_ClearUse))
        return 0;
    Pictures = new GFX_BOB *[Pool.Capacity]();
    return 1;
}

void L_HOUSE_POOL::Destruct() {
    if (Pictures) {
        for (u32 i = 0; i < Pool.Capacity; i++)
            delete Pictures[i];
        delete[] Pictures;
        Pictures = nullptr;
    }
    Pool.Destruct();
}

void L_HOUSE_POOL::SetPicture(u32 index, GFX_BOB *picture) {
    if (!Pictures || index >= Pool.Capacity) {
        delete picture;
        return;
    }
    delete Pictures[index];
    Pictures[index] = picture;
}

u16 L_HOUSE_POOL::AddHouse(u8, u8, u8, u8) { return NONE; } // TODO(later)

u16 L_HOUSE_POOL::AddFinishedHouse(u8, u8, u8, u8) { return NONE; } // TODO(later)

void L_HOUSE_POOL::RemoveHouse(u16 &index) { index = NONE; } // TODO(later)

void L_HOUSE_POOL::DestroyHouse(u16) {} // TODO(later)

u32 L_HOUSE_POOL::CheckForValidHouse(u16, u8) const { return 0; } // TODO(later)

void L_HOUSE_POOL::WorkOnAllHouses() {} // TODO(later)

u32 L_HOUSE_POOL::TryToExportWare(u16) { return 0; } // TODO(later)

u16 L_HOUSE_POOL::SearchHouseForWare(u16, u8) { return NONE; } // TODO(later)

u16 L_HOUSE_POOL::SearchForHouseInConstruction(u8, u8, u8) { return NONE; } // TODO(later)

u16 L_HOUSE_POOL::SearchNextInnForDinner(u8, u8, u8) { return NONE; } // TODO(later)

void L_HOUSE_POOL::CheckForLookoutTowerTarget(u16) {} // TODO(later)

void L_HOUSE_POOL::FreeAllOrderFromHouse(u16) {} // TODO(later)

void L_HOUSE_POOL::CreateJob(u8, u8) {} // TODO(later)

void L_HOUSE_POOL::ToggleSchool(u16, u32) {} // TODO(later)

void L_HOUSE_POOL::ModifyWareOrders(u16, u8, u8, u32) {} // TODO(later)

void L_HOUSE_POOL::ModifyMoreWareOrders(u16, u8, u8, u32) {} // TODO(later)

u32 L_HOUSE_POOL::WriteToFile(void *) { return 0; } // TODO(later)

u32 L_HOUSE_POOL::Load(void *) { return 0; } // TODO(later)

u32 L_HOUSE_POOL::ReadFromFile(void *) { return 0; } // TODO(later)

// TODO(later): house chains, tile words, stocks <-> storehouses.
bool L_HOUSE_POOL::CheckIntegrity(std::string *why) const {
    if (Pool.CheckIntegrity())
        return true;
    if (why)
        *why = "house pool: bookkeeping";
    return false;
}
