// The lines of the lobby's chat view (its text joins them with '|'), for the tests and
// flow_peer to read what a player sees.
#pragma once
#include <string>
#include <vector>

inline std::vector<std::string> ChatLinesOf(const char *text) {
    std::vector<std::string> lines;
    if (!text)
        return lines;
    std::string line;
    for (const char *c = text;; c++) {
        if (*c == '|' || !*c) {
            lines.push_back(line);
            line.clear();
            if (!*c)
                break;
        } else {
            line += *c;
        }
    }
    return lines;
}
