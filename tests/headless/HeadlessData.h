// A data folder for the headless tests, written once per test program by the data kit's own
// writers: what a game needs to start (definitions, house sprites, texts, the missions
// archive) and what a picture of it needs (palettes, light table, textures, unit, tree and
// interface sprites). No sounds, speech, fonts or films: a headless game plays none.
#pragma once
#include <string>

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
