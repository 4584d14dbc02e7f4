#include "world/L_MAPCHECK.h"

const L_MAPCHECK_SEARCH_DEFINE L_MAPCHECK_SEARCH_DEFINES[9] = {
    {L_MAPCHECK_CheckForWalk, 20, 0},         {L_MAPCHECK_CheckForTree, 11, 6},
    {L_MAPCHECK_CheckForTreePlanting, 10, 4}, {L_MAPCHECK_CheckForGrain, 8, 3},
    {L_MAPCHECK_CheckForWine, 8, 4},          {L_MAPCHECK_CheckForCrusher, 14, 6},
    {L_MAPCHECK_CheckForAIField, 8, 20},      {L_MAPCHECK_CheckForAIWineyard, 8, 15},
    {L_MAPCHECK_CheckForAIFences, 12, 14},
};

u32 L_MAPCHECK_CheckForWalk() { return 0; } // TODO(later)

u32 L_MAPCHECK_CheckForTree() { return 0; } // TODO(later)

u32 L_MAPCHECK_CheckForTreePlanting() { return 0; } // TODO(later)

u32 L_MAPCHECK_CheckForGrain() { return 0; } // TODO(later)

u32 L_MAPCHECK_CheckForWine() { return 0; } // TODO(later)

u32 L_MAPCHECK_CheckForCrusher() { return 0; } // TODO(later)

u32 L_MAPCHECK_CheckForAIField() { return 0; } // TODO(later)

u32 L_MAPCHECK_CheckForAIWineyard() { return 0; } // TODO(later)

u32 L_MAPCHECK_CheckForAIFences() { return 0; } // TODO(later)

u16 L_MAPCHECK_SearchForObject(u8, u8, u8, bCoord *, u8) { return 0; } // TODO(later)

u32 L_MAPCHECK_CanBuildHouseMarking(u8, u8, u8, u8, u8 *) { return 0; } // TODO(later)

u16 L_MAPCHECK_SearchEnemiesForArcher(u8, u8, u8, u16 *, u16, u8) { return 0; } // TODO(later)

u16 L_MAPCHECK_SearchEnemy(u8, u8, u8, u8) { return 0xFFFF; } // TODO(later)

const GFX_BOB *L_MAPCHECK_GetMask(u16) { return nullptr; } // TODO(later)
