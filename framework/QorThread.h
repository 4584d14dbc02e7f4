// One entry of the framework's thread table. The Linux back-end starts no thread;
// entry 0 is the main thread.
#pragma once
#include "framework/QorTypes.h"

struct QorThread {
    u32 OSThreadID; // 0xFFFFFFFF when cleared
    u8 InUse;
    u8 Running;
    u8 KeepRunning;
    void (*Function)();

    static s32 ThreadCount;       // registered threads
    static s32 CooperativeThread; // -1 when none

    constexpr QorThread()
        : OSThreadID(0xFFFFFFFFu), InUse(0), Running(0), KeepRunning(0), Function(nullptr) {}
    void Clear() {
        OSThreadID = 0xFFFFFFFFu;
        InUse = 0;
        Running = 0;
        KeepRunning = 0;
        Function = nullptr;
    }
};
