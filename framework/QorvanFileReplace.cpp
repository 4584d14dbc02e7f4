// Whole files replaced at once (save games, settings, slot names, pictures): the new file is
// written beside the old one and takes its place only when it is complete, so a full disk,
// a missing folder or a crash in the middle never leaves half a file behind.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "framework/QorvanFile.h"

namespace {

// The bytes of a closed file on the disk itself, not only handed to the system: a file that
// is renamed over the last one must not turn out empty after a crash of the machine.
bool SyncToDisk(const char *path) {
    const int fd = open(path, O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

} // namespace

bool QorvanFile::FileReplace(const char *path, u8 flags, const std::function<bool(void *file)> &write,
                             bool syncToDisk, std::string *why) {
    std::string unused;
    std::string &reason = why ? *why : unused;
    reason.clear();
    constexpr size_t size = sizeof(QorFileObject::name);
    static const char SUFFIX[] = ".tmp";
    if (!path || strnlen(path, size) + sizeof SUFFIX > size) {
        reason = "the name is too long";
        return false;
    }
    char temporary[size], temporaryPath[size], targetPath[size];
    snprintf(temporary, size, "%s%s", path, SUFFIX);
    snprintf(temporaryPath, size, "%s", temporary);
    snprintf(targetPath, size, "%s", path);
    if (!ModifyPath(temporaryPath, flags, size) || !ModifyPath(targetPath, flags, size)) {
        reason = "the path does not fit";
        return false;
    }
    void *file = FileOpen(temporary, flags);
    if (!file) {
        reason = std::string("cannot create ") + temporaryPath;
        return false;
    }
    bool ok = write(file);
    if (!ok && reason.empty())
        reason = "the contents could not be written";
    if (!FileClose(file) && ok) {
        reason = "not every byte reached the disk";
        ok = false;
    }
    if (ok && syncToDisk && !SyncToDisk(temporaryPath)) {
        reason = "the file could not be flushed to the disk";
        ok = false;
    }
    if (ok && rename(temporaryPath, targetPath) != 0) {
        reason = std::string("cannot rename ") + temporaryPath + " over it";
        ok = false;
    }
    if (!ok)
        remove(temporaryPath);
    return ok;
}
