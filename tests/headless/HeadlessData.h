// A data folder for the headless tests: the kit's whole data folder that the build writes
// once (TARVOLK_KIT_DATA), else one written once per test program by the data kit's own
// writers: what a game needs to start (definitions, house sprites, texts, the missions
// archive) and what a picture of it needs (palettes, light table, textures, unit, tree and
// interface sprites).
#pragma once
#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "common/TestTmp.h"
#include "tools/mkdata/MkDefines.h"
#include "tools/mkdata/MkGui.h"
#include "tools/mkdata/MkHouses.h"
#include "tools/mkdata/MkLight.h"
#include "tools/mkdata/MkMissions.h"
#include "tools/mkdata/MkPalettes.h"
#include "tools/mkdata/MkTexts.h"
#include "tools/mkdata/MkTextures.h"
#include "tools/mkdata/MkTrees.h"
#include "tools/mkdata/MkUnits.h"

// The folder (it holds data/); empty, with a test failure, when a writer failed.
inline const std::string &HeadlessDataFolder() {
    static const std::string folder = [] {
#ifdef TARVOLK_KIT_DATA
        struct stat st;
        if (stat(TARVOLK_KIT_DATA "/data/missions-eng.dat", &st) == 0)
            return std::string(TARVOLK_KIT_DATA);
        ADD_FAILURE() << TARVOLK_KIT_DATA << " holds no data folder of the kit (the build writes it)";
        return std::string();
#endif
        const std::string dir = TestTmp::Make("HeadlessData", "tmp");
        for (auto write : {MkPalettes_Write, MkLight_Write, MkTextures_Write, MkGui_Write, MkTexts_Write,
                           MkDefines_Write, MkMissions_Write, MkHouses_Write, MkUnits_Write, MkTrees_Write})
            if (dir.empty() || !write(dir.c_str())) {
                ADD_FAILURE() << "the data kit could not write the test's data folder";
                return std::string();
            }
        return dir;
    }();
    return folder;
}
