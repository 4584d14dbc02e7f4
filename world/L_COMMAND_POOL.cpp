#include "world/L_COMMAND_POOL.h"

L_COMMAND_POOL *lpCOMMANDPOOL = nullptr;

u32 L_COMMAND_POOL::AddNewCommand(u8, u8, u32, u32, u32, u32) { return 0; } // TODO(later)

void L_COMMAND_POOL::WorkOnAllCommands() {} // TODO(later)

u32 L_COMMAND_POOL::Save(void *) { return 0; } // TODO(later)

u32 L_COMMAND_POOL::Load(void *) { return 0; } // TODO(later)

void L_COMMAND_POOL::MoveBufferToPackage(SYS_NET_PACKAGE_HEADER &, u8 *&) {} // TODO(later)

void L_COMMAND_POOL::AddPackageToCommandData(const SYS_NET_PACKAGE_HEADER &, const u8 *) {} // TODO(later)

void L_COMMAND_POOL::MoveThisCommandBuffer() {} // TODO(later)

void L_COMMAND_POOL::GetTotalCommandPackage(SYS_NET_PACKAGE_HEADER &, u8 *&) {} // TODO(later)

void L_COMMAND_POOL::SetTotalCommandData(const SYS_NET_PACKAGE_HEADER &, const u8 *) {} // TODO(later)

bool L_COMMAND_POOL::CheckIntegrity(std::string *why) const {
    if (Count <= MAX_MAIN && LocalCount <= MAX_LOCAL)
        return true;
    if (why)
        *why = "command pool: count above its buffer";
    return false;
}
