/*
 * Supplies Headless, the platform table whose entries report failure, no events, no display and no
 * thread, and keeps Current pointing at it. Install replaces it, and installing null falls back to
 * Headless.
 */
#include "framework/QorvanBackEnd.h"

namespace {
bool NoInit() { return false; }
bool NoEvents() { return false; }
bool NoDisplay() { return false; }
void Nothing() {}
bool NoLock(u8 **, u32 *, u32 *, u32 *) { return false; }
void NoUnlock(const s32 (*)[4], u32) {}
s32 NoThread(u16) { return -1; }
void NoThreadEnd(u16) {}
} // namespace

const QorvanBackEnd QorvanBackEnd::Headless = {NoInit,   NoEvents, NoDisplay, Nothing,  NoLock,
                                               NoUnlock, Nothing,  Nothing,   NoThread, NoThreadEnd};
const QorvanBackEnd *QorvanBackEnd::Current = &QorvanBackEnd::Headless;

void QorvanBackEnd::Install(const QorvanBackEnd *backEnd) { Current = backEnd ? backEnd : &Headless; }
