/*
 * Ranks the wares that the player's houses want but do not produce enough of. It tallies the input
 * slots (demand) and output slots (supply) of every valid house record of the player. It then
 * picks, round by round, the ware with the largest shortfall. Save and Load pass the record
 * through the shared block helpers, and Load runs a check on it.
 */
#include "world/ai/C_ECONOMY.h"

#include "world/L_HOUSE_POOL.h"
#include "world/ai/C_CENTRAL_BLOCK.h"

void C_ECONOMY::Construct(u8 player) { Player = player; }

void C_ECONOMY::SearchMostWantedResources(u8 *list, u32 n) const {
    u32 demand[L_HOUSE_WARES] = {};
    u32 supply[L_HOUSE_WARES] = {};
    for (u32 k = 0; k < n; k++)
        list[k] = L_HOUSE_NO_WARE;

    // Every house of the player counts, sites included: a house that is still being built
    // will want its inputs soon. Logs (0) and meat (9) count twice.
    if (lpHOUSEPOOL) {
        const L_POOL &pool = lpHOUSEPOOL->Pool;
        for (u32 i = 0; pool.Used && i <= pool.HighestUsed; i++) {
            if (!pool.IsValidIndex(i))
                continue;
            const L_HOUSE *h = lpHOUSEPOOL->GetPtr(i);
            if (h->Player != Player)
                continue;
            const L_HOUSE_DESCRIPTION_STRUCT &d = h->Definition();
            for (u32 s = 0; s < 4; s++) {
                const u8 in = d.InputWare[s];
                if (in < L_HOUSE_WARES)
                    demand[in] += in == 0 || in == 9 ? 2 : 1;
                const u8 out = d.OutputWare[s];
                if (out < L_HOUSE_WARES)
                    supply[out]++;
            }
        }
    }

    for (u32 k = 0; k < n; k++) {
        u8 best = L_HOUSE_NO_WARE;
        u8 bestLack = 0;
        for (u8 w = 0; w < L_HOUSE_WARES; w++) {
            if (supply[w] >= demand[w])
                continue;
            const u8 lack = static_cast<u8>(demand[w] - supply[w]);
            // A strict comparison keeps the lowest ware number on ties: a shortfall of 3 for ware
            // 2 and for ware 5 picks ware 2.
            if (best == L_HOUSE_NO_WARE || lack > bestLack) {
                best = w;
                bestLack = lack;
            }
        }
        // Once no ware is short, the rest of the list keeps the 255 filled in at the start.
        if (best == L_HOUSE_NO_WARE)
            return;
        list[k] = best;
        // Zeroing the demand leaves supply at least equal to it, so this ware is skipped in later
        // rounds.
        demand[best] = 0;
    }
}

u32 C_ECONOMY::Save(void *file) { return C_BLOCK_Write<C_ECONOMY>(file, *this, nullptr); }

u32 C_ECONOMY::Load(void *file) {
    return C_BLOCK_Read<C_ECONOMY>(file, *this, nullptr, C_BLOCK_CheckEconomy);
}
