// Holds the framework mutex for a scope and releases it on every way out. The file
// layer and the sound slots take it around their table work.
#pragma once
#include "framework/QorvanOS.h"

class QorMutexGuard {
  public:
    QorMutexGuard() { QorvanOS::MutexLock(); }
    ~QorMutexGuard() { QorvanOS::MutexUnLock(); }
    QorMutexGuard(const QorMutexGuard &) = delete;
    QorMutexGuard &operator=(const QorMutexGuard &) = delete;
};
