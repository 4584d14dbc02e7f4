// The OS layer's static side. The event pump, key table, input queues and command
// line join this class with the Linux back-end; the framework core needs only the
// OS object, the mouse position and the application path.
#pragma once
#include "framework/OSGeneric.h"
#include "framework/QorTypes.h"

class QorvanOS {
public:
    // The one OS object of the run. Tests may point it at their own subclass.
    static OSGeneric *OS;
    static s32 MouseX;
    static s32 MouseY;
    // Prefix that the platform path rewrite puts in front of relative paths.
    static char AppPath[256];

    static u32 Time();
    static void Pause(u32 ms);
    static void MutexLock();
    static void MutexUnLock();
    static void RelaxThread(u32 id);
};
