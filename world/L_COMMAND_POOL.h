// The command pool (global lpCOMMANDPOOL): every player action, from the interface, a
// computer player or a network peer, enters the world here as a command and is carried
// out later in queue order. Outside network games the queue runs every logic tick; in a
// network game the local commands wait in their own buffer, go to the host, come back
// merged and run on every peer at the same tick.
//
// Saved (save games): u16 count, then all 500 main records (9000 bytes) little-endian; the
// local buffer is not stored.
#pragma once
#include <cstring>

#include "world/L_COMMAND_POOL_COMMANDO.h"
#include "world/SYS_NET_PACKAGE_HEADER.h"

#include <string>

// Command kinds (the record's kind byte; 32 once executed).
enum eL_COMMAND_KIND : u8 {
    L_COMMAND_REPAIR = 1,
    L_COMMAND_GROUP_STOP = 3,
    L_COMMAND_GROUP_BIND = 4,
    L_COMMAND_GROUP_HALVE = 5,
    L_COMMAND_GROUP_SEND = 7,
    L_COMMAND_GROUP_ATTACK = 8,
    L_COMMAND_GROUP_FOOD = 9,
    L_COMMAND_GROUP_BERSERK = 10,
    L_COMMAND_GROUP_TURN_LEFT = 11,
    L_COMMAND_GROUP_TURN_RIGHT = 12,
    L_COMMAND_GROUP_ADD_LINE = 13,
    L_COMMAND_GROUP_SUB_LINE = 14,
    L_COMMAND_TRAIN_UNIT = 15,
    L_COMMAND_DESTROY_HOUSE = 16,
    L_COMMAND_SCHOOL_JOB = 17,
    L_COMMAND_SCHOOL_TOGGLE = 18,
    L_COMMAND_SCHOOL_QUEUE_ADD = 19,
    L_COMMAND_SCHOOL_QUEUE_REMOVE = 20,
    L_COMMAND_STOCK_ACCEPT = 21,
    L_COMMAND_WARE_ORDER_UP = 22,
    L_COMMAND_WARE_ORDER_UP_TEN = 23,
    L_COMMAND_WARE_ORDER_DOWN = 24,
    L_COMMAND_WARE_ORDER_DOWN_TEN = 25,
    L_COMMAND_DELIVERIES_TOGGLE = 26,
    L_COMMAND_ECONOMY = 27,
    L_COMMAND_ALLIANCE = 28,
    L_COMMAND_ADD_MARKING = 29,
    L_COMMAND_REMOVE_MARKING = 30,
    L_COMMAND_EXECUTED = 32,
};

class L_COMMAND_POOL {
  public:
    static constexpr u32 MAX_MAIN = 500;
    static constexpr u32 MAX_LOCAL = 100;

    u16 Count;
    L_COMMAND_POOL_COMMANDO Main[500]; // the queue that is executed
    u16 LocalCount;
    L_COMMAND_POOL_COMMANDO Local[100]; // network games: this peer's commands not yet sent

    L_COMMAND_POOL() { Clear(); }

    // Both counts 0 and both queues cleared: the world's hash reads every slot of Main, and
    // no byte of the world may depend on what the memory held before.
    void Construct() {
        Clear();
        memset(Main, 0, sizeof Main);
        memset(Local, 0, sizeof Local);
    }
    void Destruct() { Clear(); }
    void Clear() {
        Count = 0;
        LocalCount = 0;
    }

    // 1 queued, 0 refused (player not below the player count, buffer full). Outside
    // network games into Main (500 a tick), in a network game into Local (100 a turn).
    u32 AddNewCommand(u8 player, u8 kind, u32 p0, u32 p1, u32 p2, u32 p3);
    // Executes Main[0 .. Count - 1] in order; Count is read again after every record, so a
    // command issued while the queue runs is executed in the same pass. Every record ends
    // with kind 32; then Count := 0.
    void WorkOnAllCommands();
    // One command, checked where it runs: its player below the player count, every
    // parameter in range, every object it names of that player. 1 when it passed its checks
    // and was carried out, 0 when it did nothing.
    u32 ExecuteCommand(const L_COMMAND_POOL_COMMANDO &command);

    // u16 count, then all 500 Main records (stale ones included), little-endian; 1 written.
    u32 Save(void *file);
    // Reads what Save wrote: 1, or 0 for a short section or a count above 500 (the pool is
    // then unchanged). The local buffer is emptied.
    u32 Load(void *file);

    // Network glue. A payload is u16 count, then count records of 18 bytes, little-endian;
    // it lives beside its header (the game object's package slots), allocated with the
    // framework's allocator, and header.Length is its size in bytes. A received payload is
    // outside input: a caller passes the bytes that arrived and a Length that does not run
    // past them; a count that its bytes do not hold is refused whole.
    // Client: the local buffer into a new payload; local count 0. Without memory the
    // payload is null, the length 0 and the commands are dropped.
    void MoveBufferToPackage(SYS_NET_PACKAGE_HEADER &header, u8 *&payload);
    // Host: a client's payload appended to Main, cut so that Main holds at most 500. Every
    // command must be of the package's sender, or the package is refused whole. The number
    // of commands taken.
    u32 AddPackageToCommandData(const SYS_NET_PACKAGE_HEADER &header, const u8 *payload);
    // Host: the local buffer appended to Main (cut at 500); local count 0.
    void MoveThisCommandBuffer();
    // Host: the whole queue into a new payload (null and length 0 without memory).
    void GetTotalCommandPackage(SYS_NET_PACKAGE_HEADER &header, u8 *&payload);
    // Client: the queue replaced by the host's merged payload: 1, or 0 (the queue unchanged)
    // for a payload whose count is above 500 or more than its bytes hold.
    u32 SetTotalCommandData(const SYS_NET_PACKAGE_HEADER &header, const u8 *payload);

    // The queue's own consistency (counts within their buffers).
    bool CheckIntegrity(std::string *why) const;
};

extern L_COMMAND_POOL *lpCOMMANDPOOL;
