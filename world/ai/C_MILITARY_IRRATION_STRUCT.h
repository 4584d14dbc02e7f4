// A threat the computer player's army knows of (9 bytes; byte order by
// EndianConvert_C_MILITARY_IRRATION_STRUCT).
#pragma once
#include "framework/QorRect.h"
#include "framework/QorStored.h"

QOR_STORED_BEGIN
struct C_MILITARY_IRRATION_STRUCT {
    u16 Group; // enemy group, 0xFFFF free
    u16 Units; // its members when first reported
    u8 X;      // last known position
    u8 Y;
    u16 UnitsSent; // saturating
    u8 Importance; // +1 per report, saturating at 255

    // Enemy units := the group's member count, units sent 0, importance 0.
    void InitNew(u16 group, u8 x, u8 y);
    // 1 when in use and holding the group.
    u32 CompareData(u16 group) const;
    void IncrementImportance();
    u8 GetImportance() const;
    lPoint GetPosition() const;
    void SetNewPosition(u8 x, u8 y);
    void AddWorkingUnits(u16 units);
    void SubWorkingUnits(u16 units);
    // Frees the record when it holds the group: 1, else 0.
    u32 RemoveAttackingGroup(u16 group);
    // 1.
    u32 UpdatePosition();
};
QOR_STORED_END
QOR_STORED_SIZE(C_MILITARY_IRRATION_STRUCT, 9);
