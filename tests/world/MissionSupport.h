// What the mission tests share: scripts served from memory through the world's mission hook,
// scrambled as the missions archive stores them, and maps opened from a scratch folder.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/QorvanFile.h"
#include "framework/QorvanMemory.h"
#include "world/L_MAP.h"
#include "world/L_MISSION.h"
#include "world/L_WORLD_HOOKS.h"

class MissionScripts {
  public:
    // The view cursor the hooks report, and where the script moved it.
    s32 viewWidth = 20, viewHeight = 18;
    std::vector<std::pair<s32, s32>> viewMoves;
    u32 colourUpdates = 0;
    // Maps named by scripts are opened from here (empty: none opens).
    std::string mapFolder;

    MissionScripts() {
        current = this;
        L_WORLD_HOOKS h = {};
        h.LoadMission = [](const char *name, u32 &size) -> u8 * {
            const auto found = current->scripts.find(name);
            if (found == current->scripts.end())
                return nullptr;
            const std::string &text = found->second;
            u8 *block =
                static_cast<u8 *>(QorvanMemory::AllocMemoryWithSlack(static_cast<u32>(text.size()), 1));
            memcpy(block, text.data(), text.size());
            L_MISSION_Scramble(block, static_cast<u32>(text.size()));
            size = static_cast<u32>(text.size());
            return block;
        };
        h.GetViewCursor = [](s32 &x, s32 &y, s32 &w, s32 &hh) {
            x = y = 0;
            w = current->viewWidth;
            hh = current->viewHeight;
        };
        h.SetViewCursor = [](s32 x, s32 y) { current->viewMoves.push_back({x, y}); };
        h.UpdatePlayerColors = [] { current->colourUpdates++; };
        L_WORLD_SetHooks(&h);
        savedOpener = L_MAP_OpenMapFile;
        L_MAP_OpenMapFile = [](const char *name) -> void * {
            if (current->mapFolder.empty())
                return nullptr;
            std::string path = current->mapFolder + "/";
            for (const char *c = name; *c; c++)
                path += *c == '\\' ? '/' : *c;
            return QorvanFile::FileOpen(path.c_str(), QORFILE_READ);
        };
    }
    ~MissionScripts() {
        L_WORLD_SetHooks(nullptr);
        L_MAP_OpenMapFile = savedOpener;
        current = nullptr;
    }
    MissionScripts(const MissionScripts &) = delete;
    MissionScripts &operator=(const MissionScripts &) = delete;

    // A script (plain text) under a name.
    void Add(const std::string &name, const std::string &text) { scripts[name] = text; }
    // Runs a script given as text under the name "test.dat": AccessOnFile's result.
    u32 Run(const std::string &text) {
        Add("test.dat", text);
        L_MISSION mission;
        const u32 ok = mission.Construct("test.dat", 0);
        error = mission.Error();
        return ok;
    }
    std::string error;

  private:
    std::map<std::string, std::string> scripts;
    L_MAP_OPEN_FUNCTION savedOpener = nullptr;
    static inline MissionScripts *current = nullptr;
};
