#include "world/L_STATISTIC.h"

#include <cstring>

#include "framework/QorvanMemory.h"

L_STATISTIC *lpSTATISTIC = nullptr;

const u8 L_HOUSE_HOUSE_NECESSITY[29] = {9,   255, 255, 255, 255, 255, 27, 22, 0,   14, 255, 11,  255, 11, 27,
                                        255, 8,   255, 13,  0,   25,  0,  8,  255, 16, 16,  255, 13,  0};

const u8 L_UNIT_HOUSE_NECESSITY[35][3] = {
    {11, 255, 255},  {9, 255, 255},   {3, 4, 5},       {16, 12, 255},  {8, 28, 255},   {0, 19, 20},
    {7, 22, 255},    {24, 25, 255},   {255, 255, 255}, {11, 255, 255}, {14, 255, 255}, {2, 10, 255},
    {1, 15, 255},    {21, 17, 255},   {19, 255, 255},  {19, 20, 255},  {2, 10, 255},   {19, 20, 255},
    {2, 10, 255},    {19, 20, 255},   {2, 10, 255},    {19, 20, 12},   {2, 10, 12},    {2, 10, 12},
    {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {0, 0, 0},      {0, 0, 0},      {0, 0, 0},
    {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {0, 0, 0},      {0, 0, 0}};

u32 L_STATISTIC::Construct(u8 players) {
    Destruct();
    if (players == 0)
        return 0;
    Records =
        static_cast<L_STATISTIC_STRUCT *>(QorvanMemory::AllocMemory(players * sizeof(L_STATISTIC_STRUCT)));
    if (!Records)
        return 0;
    memset(Records, 0, players * sizeof(L_STATISTIC_STRUCT));
    PlayerCount = players;
    ClearStatistic();
    return 1;
}

void L_STATISTIC::Destruct() {
    if (Records)
        QorvanMemory::FreeMemory(Records);
    Records = nullptr;
    PlayerCount = 0;
}

void L_STATISTIC::ClearStatistic() {} // TODO(later)

void L_STATISTIC::AddHouse(u8, u8) {} // TODO(later)

void L_STATISTIC::RemoveHouse(u8, u8) {} // TODO(later)

void L_STATISTIC::AddConstruction(u8, u8) {} // TODO(later)

void L_STATISTIC::RemoveConstruction(u8, u8) {} // TODO(later)

void L_STATISTIC::AddUnit(u8, u8) {} // TODO(later)

void L_STATISTIC::RemoveUnit(u8, u8) {} // TODO(later)

void L_STATISTIC::UpdateHouseFlags(u8, u8) {} // TODO(later)

void L_STATISTIC::UpdateUnitFlags(u8) {} // TODO(later)

u32 L_STATISTIC::WriteToFile(void *) { return 0; } // TODO(later)

u32 L_STATISTIC::Load(void *) { return 0; } // TODO(later)

bool L_STATISTIC::CheckIntegrity(std::string *) const { return true; } // TODO(later)
