#include "framework/QorvanOS.h"

// Until the Linux back-end installs its own object, the defaults serve.
static OSGeneric DefaultOS;
OSGeneric *QorvanOS::OS = &DefaultOS;
s32 QorvanOS::MouseX = 0;
s32 QorvanOS::MouseY = 0;
char QorvanOS::AppPath[256] = "";

u32 QorvanOS::Time() { return OS->Time(); }
void QorvanOS::Pause(u32 ms) { OS->Pause(ms); }
void QorvanOS::MutexLock() { OS->MutexLock(); }
void QorvanOS::MutexUnLock() { OS->MutexUnLock(); }
void QorvanOS::RelaxThread(u32) { OS->RelaxThread(); }
