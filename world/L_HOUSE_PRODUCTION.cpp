// A house's production and the special houses: school, barracks, inn and lookout tower.
#include "world/L_HOUSE.h"

const L_HOUSE_JOB_DEFINE L_HOUSE_JOB_DEFINES[5] = {
    {1, 1, 10, 160}, {2, 1, 10, 90}, {5, 10, 10, 80}, {3, 4, 10, 100}, {4, 4, 10, 120}};

const u8 L_HOUSE_LUMBERJACK_DIRECTIONS[4] = {6, 7, 0, 255};

const u8 L_HOUSE_WEAPON_NECESSITY[11][3][2] = {
    {{2, 1}, {255, 0}, {255, 0}},  // 16
    {{6, 1}, {5, 1}, {255, 0}},    // 17
    {{12, 1}, {255, 0}, {255, 0}}, // 18
    {{6, 1}, {5, 1}, {255, 0}},    // 19
    {{2, 2}, {255, 0}, {255, 0}},  // 20
    {{6, 1}, {5, 1}, {255, 0}},    // 21
    {{2, 2}, {255, 0}, {255, 0}},  // 22
    {{6, 1}, {5, 1}, {255, 0}},    // 23
    {{2, 2}, {255, 0}, {255, 0}},  // 24
    {{6, 1}, {5, 1}, {255, 0}},    // 25
    {{6, 1}, {2, 1}, {255, 0}},    // 26
};

const u8 L_HOUSE_WEAPON_UNIT_NECESSITY[10][4] = {
    {20, 255, 255, 255}, {20, 18, 16, 255},  {21, 19, 17, 255}, {24, 18, 255, 255}, {25, 19, 255, 255},
    {22, 18, 255, 255},  {23, 19, 255, 255}, {20, 18, 16, 26},  {21, 19, 17, 26},   {21, 19, 17, 26},
};

const u16 L_HOUSE_FOOD_AMOUNT[4] = {50, 100, 150, 0};

u32 L_HOUSE::CheckForNewProduction() { return 0; } // TODO(later)

void L_HOUSE::StartProduction() {} // TODO(later)

void L_HOUSE::WorkOnProducing() {} // TODO(later)

void L_HOUSE::FinishProduction() {} // TODO(later)

void L_HOUSE::SetProductionAnim(u8) {} // TODO(later)

void L_HOUSE::StartOutdoorJob(u8) {} // TODO(later)

void L_HOUSE::StartOutdoorHouseProduction() {} // TODO(later)

u32 L_HOUSE::CheckForDinner() { return 0; } // TODO(later)

u16 L_HOUSE::SearchInhabitent(u32) const { return 0xFFFF; } // TODO(later)

u32 L_HOUSE::SchoolStartTraining(u8) { return 0; } // TODO(later)

void L_HOUSE::SchoolAbortTraining() {} // TODO(later)

u32 L_HOUSE::CanAddJobToQueue() const { return 0; } // TODO(later)

void L_HOUSE::AddJobToQueue(u8) {} // TODO(later)

void L_HOUSE::RemoveJobFromQueue(u8) {} // TODO(later)

u32 L_HOUSE::CanTrainUnit(u8) const { return 0; } // TODO(later)

u32 L_HOUSE::TrainUnit(u8) { return 0; } // TODO(later)

void L_HOUSE::IncrementArmament(u8) {} // TODO(later)

u32 L_HOUSE::DecrementArmament(u8) { return 0; } // TODO(later)

void L_HOUSE::SetFoodFlag(u8, u8) {} // TODO(later)

u32 L_HOUSE::CheckFoodFlag(u8, u8) const { return 0; } // TODO(later)

void L_HOUSE::ClearFoodFlags(u8) {} // TODO(later)

void L_HOUSE::SetFoodType(u8, u8) {} // TODO(later)

u8 L_HOUSE::GetNextFoodInHouse() { return 255; } // TODO(later)

void L_HOUSE::SendOutNonEatingUnits() {} // TODO(later)

u32 L_HOUSE::SearchForEnemies() { return 0; } // TODO(later)

u32 L_HOUSE::WorkOnAttacking() { return 0; } // TODO(later)

void L_HOUSE::TargetKilled(u16) {} // TODO(later)
