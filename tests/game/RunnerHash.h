// The world hash that the headless runner prints after playing a mission of the kit's data.
#pragma once
#include <cstdio>
#include <string>

#include "framework/QorTypes.h"

#ifdef TARVOLK_HEADLESS

// The 32 hex digits of `tarvolk-headless DATA --mission M --ticks N` with more options, or what
// it printed instead.
inline std::string RunnerHash(const std::string &data, u32 mission, u32 ticks, const std::string &more = "") {
    const std::string command = std::string(TARVOLK_HEADLESS) + " " + data + " --mission " +
                                std::to_string(mission) + " --ticks " + std::to_string(ticks) + " " + more;
    FILE *p = popen(command.c_str(), "r");
    std::string out;
    char line[512];
    while (p && fgets(line, sizeof line, p))
        out += line;
    if (p)
        pclose(p);
    const size_t at = out.find("hash: ");
    return at == std::string::npos ? "(no hash) " + out : out.substr(at + 6, 32);
}

#endif
