/*
 * Points the world's per-turn log hook at LogTurnToFile when TARVOLK_HASH_LOG names a file. The
 * file is opened and truncated at the first logged turn and flushed after each line. If it cannot
 * be opened, the hook is cleared, so no later turn tries again. Installing again with another path
 * closes the old file.
 */
#include "game/MAIN_HASH_LOG.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "world/GLOBAL_GAME_DATA_STRUCT.h"

namespace {

std::string logPath;
FILE *logFile = nullptr;

void LogTurnToFile(u32 tick, const char *hash) {
    if (!logFile) {
        logFile = fopen(logPath.c_str(), "w");
        if (!logFile) {
            fprintf(stderr, "TARVOLK_HASH_LOG: %s cannot be written; no hash log\n", logPath.c_str());
            GLOBAL_NETWORK_TURN_LOG = nullptr;
            return;
        }
    }
    fprintf(logFile, "tick %u world %s\n", tick, hash);
    fflush(logFile);
}

} // namespace

bool MAIN_InstallHashLog() {
    const char *path = getenv("TARVOLK_HASH_LOG");
    if (!path || !path[0])
        return false;
    if (logFile && logPath != path) {
        fclose(logFile);
        logFile = nullptr;
    }
    logPath = path;
    GLOBAL_NETWORK_TURN_LOG = LogTurnToFile;
    return true;
}
