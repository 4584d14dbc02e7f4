/*
 * Keeps a list of writers that register themselves during static initialisation and runs them
 * sorted by order once the data folder exists; the run stops at the first writer that fails.
 */
#include "tools/mkdata/MkData.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

// A function-local static, so the list already exists when a static initialiser in another file
// registers into it.
static std::vector<MkDataWriter> &Writers() {
    static std::vector<MkDataWriter> writers;
    return writers;
}

bool MkData_Register(const char *name, int order, MkDataWriteFunction write) {
    Writers().push_back({name, order, write});
    return true;
}

bool MkData_MakeFolders(const char *path) {
    std::string p(path);
    for (size_t i = 1; i <= p.size(); i++) {
        if (i == p.size() || p[i] == '/') {
            std::string part = p.substr(0, i);
            if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
    }
    return true;
}

bool MkData_WriteAll(const char *dataFolder) {
    std::vector<MkDataWriter> writers = Writers();
    // The stable sort keeps registration order among writers with equal order.
    std::stable_sort(writers.begin(), writers.end(),
                     [](const MkDataWriter &a, const MkDataWriter &b) { return a.Order < b.Order; });
    if (!MkData_MakeFolders(dataFolder)) {
        fprintf(stderr, "mkdata: cannot create %s\n", dataFolder);
        return false;
    }
    for (const MkDataWriter &w : writers) {
        if (!w.Write(dataFolder)) {
            fprintf(stderr, "mkdata: writer %s failed\n", w.Name);
            return false;
        }
    }
    return true;
}
