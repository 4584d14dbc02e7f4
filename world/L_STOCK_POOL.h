// The stock pool (global lpSTOCKPOOL): the wares of every storehouse, one L_STOCK record
// each; the storehouse's house record keeps the stock index.
//
// Saved as the pool image with every u16 field little-endian.
#pragma once
#include <string>

#include "world/L_POOL.h"
#include "world/L_STOCK.h"

class L_STOCK_POOL {
  public:
    static constexpr u32 CAPACITY = 60;
    static constexpr u16 NONE = 0xFFFF;
    // A storehouse offers at most this many wares per call of TryToExportWares.
    static constexpr u32 EXPORTS_PER_CALL = 5;

    L_POOL Pool;

    L_STOCK_POOL() {}
    ~L_STOCK_POOL() { Destruct(); }
    L_STOCK_POOL(const L_STOCK_POOL &) = delete;
    L_STOCK_POOL &operator=(const L_STOCK_POOL &) = delete;

    u32 Construct(u32 capacity = CAPACITY);
    void Destruct() { Pool.Destruct(); }
    // No check: the caller passes an index of the pool.
    L_STOCK *GetPtr(u32 index) const { return reinterpret_cast<L_STOCK *>(Pool.GetElementPtr(index)); }

    // A new, empty stock for the storehouse that accepts every ware: its index, or 0xFFFF
    // when the pool is full or the house does not exist.
    u16 AddStock(u16 house);
    // Removes the record unless the index is 0xFFFF; index := 0xFFFF.
    void RemoveStock(u16 &index);
    // Offers wares of the storehouse to others, in ware order, at most five: 1 when at least
    // one went out.
    u32 TryToExportWares(u16 index);
    // amount units of the ware into the player's n-th storehouse (n from 1, slot order).
    void AddWareToStock(u8 player, u8 ware, u32 amount, u32 n);
    // The u16 fields of every record between host order and little-endian.
    void EndianFix();
    // 1 written; 0 without a file or when a write fails.
    u32 Save(void *file);
    // Replaces the pool by the image in the file: 0, and the pool unchanged, when the image
    // is cut short or inconsistent or holds a stock of a player above 7.
    u32 Load(void *file);
    // The pool's bookkeeping; every stock names a storehouse (house type 11) of its player
    // that names it back.
    bool CheckIntegrity(std::string *why) const;

  private:
    // A free record, or one of a player 0..7.
    static bool ValidRecord(const L_STOCK &s);
};

extern L_STOCK_POOL *lpSTOCKPOOL;
