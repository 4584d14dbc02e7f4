// mkdata DIR: writes the game's data folder into DIR.
#include <cstdio>
#include <cstring>

#include "tools/mkdata/MkData.h"

int main(int argc, char **argv) {
    if (argc != 2 || !strcmp(argv[1], "--help") || !strcmp(argv[1], "-h")) {
        fprintf(argc == 2 ? stdout : stderr, "usage: mkdata DIR\nWrites the game's data folder into DIR.\n");
        return argc == 2 ? 0 : 2;
    }
    return MkData_WriteAll(argv[1]) ? 0 : 1;
}
