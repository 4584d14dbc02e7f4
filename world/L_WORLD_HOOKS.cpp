/*
 * Holds the world's hook table; a null install empties every entry.
 */
#include "world/L_WORLD_HOOKS.h"

L_WORLD_HOOKS L_WORLD_Hooks = {};

void L_WORLD_SetHooks(const L_WORLD_HOOKS *hooks) { L_WORLD_Hooks = hooks ? *hooks : L_WORLD_HOOKS{}; }
