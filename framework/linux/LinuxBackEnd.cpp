/*
 * Fills a constant table of the Linux functions in the order of QorvanBackEnd's fields, then
 * installs the Linux OS object first and the table after it.
 */
#include "framework/linux/LinuxBackEnd.h"

#include "framework/QorvanOS.h"
#include "framework/linux/OSEnvironment.h"

namespace {
// Fills the two table slots that need no work on Linux.
void NothingToDo() {}

const QorvanBackEnd LinuxBackEnd = {LinuxOSInit,
                                    LinuxOSUpdate,
                                    LinuxOSInitDisplay,
                                    LinuxOSshowpalette,
                                    LinuxLockDisplay,
                                    LinuxUnlockDisplay,
                                    NothingToDo,
                                    NothingToDo,
                                    OSEnvironment::ThreadStart,
                                    OSEnvironment::ThreadEnd};
} // namespace

void LinuxInstallBackEnd() {
    QorvanOS::OS = &OSEnvironment::Environment;
    QorvanBackEnd::Install(&LinuxBackEnd);
}
