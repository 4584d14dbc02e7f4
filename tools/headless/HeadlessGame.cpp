/*
 * Runs one game world without a screen, driven from code. Prepare points the content path at a
 * data folder, checks it and installs the world's mission and map loaders; Start then builds a
 * mission from a script of the archive, while StartFromSave loads a save into an empty game. Tick,
 * Save, HandToComputer and Statistics work on the running world, and Stop takes out its data and
 * loaders and restores the content path. `running` gates every call and Stop, and `printed` tells
 * the caller whether the game already wrote the reason to standard error.
 */
#include "tools/headless/HeadlessGame.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "framework/QorvanApp.h"
#include "framework/QorvanFile.h"
#include "game/GlobalPrefs.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_GLOBALS.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MISSION.h"
#include "world/L_STATISTIC.h"
#include "world/L_STOCK.h"
#include "world/L_STOCK_POOL.h"
#include "world/L_WORLD_CHECK.h"
#include "world/L_WORLD_HOOKS.h"
#include "world/ai/C_BUILDING.h"
#include "world/ai/C_CENTRAL.h"
#include "world/ai/C_MILITARY.h"

namespace {

// What a game cannot start without: the world's definitions and the missions archive.
const char *const REQUIRED[] = {"data/defines/unit.dat", "data/defines/houses.dat",
                                "data/defines/mapelem.dat", "data/defines/pattern.dat"};

// The single-player missions of the archive, by number: "data\mission\mission<n>.dat".
std::vector<u32> ArchivedMissions() {
    std::vector<u32> missions;
    // Bounded by both the count and the index table's size, so a count above MISSION_ENTRIES never
    // reads past the table.
    for (u32 i = 0; i < TarvolkPrefs.MissionsCount && i < GlobalPrefs::MISSION_ENTRIES; i++) {
        u32 n = 0;
        int used = 0;
        const char *name = TarvolkPrefs.MissionsIndex[i].Name;
        // `used` starts at 0, so a name whose ".dat" does not match still fails on name[0];
        // "data\mission\mission12.dat.bak" converts 12, but name[used] is '.', so it is skipped.
        if (sscanf(name, "data\\mission\\mission%u.dat%n", &n, &used) == 1 && name[used] == 0)
            missions.push_back(n);
    }
    // Sorted, so the reason lists the numbers in rising order whatever the archive's order.
    std::sort(missions.begin(), missions.end());
    return missions;
}

// What a script that is not in the archive is called, and what the archive holds instead.
std::string NotInArchive(const std::string &scriptName) {
    u32 mission = 0;
    int used = 0;
    // Script names use '/', not the archive index's '\'; a name of another shape is shown whole.
    const bool numbered = sscanf(scriptName.c_str(), "data/mission/mission%u.dat%n", &mission, &used) == 1 &&
                          scriptName[used] == 0;
    const char *content = QorvanFile::GetContentPath();
    std::string why = (numbered ? "mission " + std::to_string(mission) : scriptName) +
                      " is not in the missions archive " + (content ? content : "") +
                      TarvolkPrefs.MissionsPath;
    const std::vector<u32> missions = ArchivedMissions();
    // For missions {1, 2, 5} this appends "; it holds missions 1", ", 2", " and 5"; for {3} only
    // "; it holds missions 3"; an empty archive appends nothing.
    for (size_t i = 0; i < missions.size(); i++)
        why += (i == 0                     ? "; it holds missions "
                : i + 1 == missions.size() ? " and "
                                           : ", ") +
               std::to_string(missions[i]);
    return why;
}

} // namespace

bool HeadlessGame::Start(const std::string &dataFolder, u32 mission, std::string &why) {
    char name[64];
    // 64 bytes hold the fixed text and the ten digits of any u32.
    snprintf(name, sizeof name, "data/mission/mission%u.dat", mission);
    return Start(dataFolder, name, why);
}

bool HeadlessGame::Prepare(const std::string &dataFolder, std::string &why) {
    // Stop first, so a game still running gives back its data and content path before savedContent
    // is taken again.
    Stop();
    printed = false;
    // "data" becomes "data/", so the required names join onto it; an empty folder stays empty.
    const std::string content =
        dataFolder.empty() || dataFolder.back() == '/' ? dataFolder : dataFolder + "/";
    // Leaves 64 bytes of the path buffer for the relative names appended to the folder.
    if (content.size() >= QORFILE_PATH_SIZE - 64) {
        why = "the data folder's name is too long";
        return false;
    }
    const char *before = QorvanFile::GetContentPath();
    savedContent = before ? before : "";
    QorvanFile::SetContentPath(content.c_str());
    // From here on Stop puts everything back.
    running = true;
    for (const char *file : REQUIRED)
        if (!QorvanFile::FileExists(file, QORFILE_READ)) {
            why = content + file + " not found (is " + dataFolder + " a data folder the data kit wrote?)";
            Stop();
            return false;
        }
    TarvolkPrefs.SetLanguage();
    if (TarvolkPrefs.MissionsCount == 0) {
        // An empty archive error text falls back to the generic reason.
        why = TarvolkPrefs.ArchiveError()[0] ? TarvolkPrefs.ArchiveError() : "the missions archive is empty";
        Stop();
        return false;
    }

    // The world reads its scripts and the maps they name from the missions archive.
    L_WORLD_HOOKS hooks = {};
    hooks.LoadMission = TarvolkLoadMissionScript;
    L_WORLD_SetHooks(&hooks);
    L_MAP_OpenMapFile = TarvolkOpenMapFile;
    return true;
}

bool HeadlessGame::Start(const std::string &dataFolder, const std::string &scriptName, std::string &why) {
    if (!Prepare(dataFolder, why))
        return false;
    std::vector<char> folded(scriptName.begin(), scriptName.end());
    folded.push_back(0);
    if (!TarvolkMissionExists(folded.data())) {
        why = NotInArchive(scriptName);
        Stop();
        return false;
    }
    GLOBAL_GAME_DATA_STRUCT &game = GLOBAL_GAME_DATA;
    // A single-player script gives the game its mission number; any other plays as 0.
    u32 mission = 0;
    // The result is not checked: a name of another shape, such as "maps/custom.dat", leaves
    // mission at 0, while "data/mission/mission7.dat" gives 7.
    sscanf(scriptName.c_str(), "data/mission/mission%u.dat", &mission);
    if (!game.InitAllData(GLOBAL_GAME_MODE_MISSION, mission)) {
        why = std::string("the game could not be built: ") + L_GLOBALS_Error();
        // InitAllData can fail without an error text; only a text means the game printed it.
        printed = L_GLOBALS_Error()[0] != 0;
        Stop();
        return false;
    }
    // A build that succeeded but left an error text is still a failure.
    if (L_GLOBALS_Error()[0]) {
        why = L_GLOBALS_Error();
        printed = true;
        Stop();
        return false;
    }
    L_MISSION script;
    // The script object is local: it ends with this call once it has set up the world.
    if (!script.Construct(scriptName.c_str(), 0)) {
        why = script.Error();
        Stop();
        return false;
    }
    // Lights are rebuilt only after the script has run, and only when a map exists.
    if (lpMAP)
        lpMAP->RebuildAllLights();
    return true;
}

namespace {

// The game's save and load work on a name in the storage folder: for the time of one call
// the storage folder is the folder of the path given. Hands the call the file's name and
// gives its result.
// printed: the game printed the reason on the standard error itself.
bool InFolderOf(const std::string &path, std::string &why, bool &printed, u32 (*call)(const char *name)) {
    // "saves/a.sav" gives folder "saves/" and name "a.sav"; "a.sav" gives "./" and "a.sav";
    // "saves/" gives an empty name and is refused.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) {
        why = path + " names no file";
        return false;
    }
    // The temporary file of a save adds four characters.
    if (folder.size() + name.size() + 4 >= QORFILE_PATH_SIZE) {
        why = path + ": the path is too long";
        return false;
    }
    const char *before = QorvanFile::GetStoragePath();
    const std::string storage = before ? before : "";
    QorvanFile::SetStoragePath(folder.c_str());
    const bool ok = call(name.c_str()) != 0;
    // The storage path goes back whatever the call returned, so a failed save or load leaves no
    // trace of the folder.
    QorvanFile::SetStoragePath(storage.c_str());
    if (!ok) {
        why = GLOBAL_GAME_DATA_STRUCT::SaveGameError();
        printed = true;
    }
    return ok;
}

} // namespace

bool HeadlessGame::StartFromSave(const std::string &dataFolder, const std::string &savePath,
                                 std::string &why) {
    if (!Prepare(dataFolder, why))
        return false;
    // An empty game, as the game builds one before it loads a save into it.
    if (!GLOBAL_GAME_DATA.InitAllData(GLOBAL_GAME_MODE_MISSION, 0) || L_GLOBALS_Error()[0]) {
        why = std::string("the game could not be built: ") + L_GLOBALS_Error();
        printed = L_GLOBALS_Error()[0] != 0;
        Stop();
        return false;
    }
    if (!InFolderOf(savePath, why, printed,
                    [](const char *name) { return GLOBAL_GAME_DATA.LoadGameFile(name); })) {
        Stop();
        return false;
    }
    return true;
}

bool HeadlessGame::Save(const std::string &savePath, std::string &why) {
    // Reset first, so a failed earlier call's flag does not carry over to this one.
    printed = false;
    if (!running) {
        why = "no game is running";
        return false;
    }
    if (!InFolderOf(savePath, why, printed,
                    [](const char *name) { return GLOBAL_GAME_DATA.SaveGameFile(name); }))
        return false;
    // Only a save that succeeded reaches Randomize with the fixed value 666.
    QorvanApp::Randomize(666);
    return true;
}

bool HeadlessGame::HandToComputer(u32 player, std::string &why) {
    GLOBAL_GAME_DATA_STRUCT &game = GLOBAL_GAME_DATA;
    // Bounded by 8 as well as PlayerCount, as the player tables are indexed by a u8 up to 7.
    if (!running || player >= game.PlayerCount || player >= 8) {
        why = "player " + std::to_string(player) + " is not in the game";
        return false;
    }
    const u8 p = static_cast<u8>(player);
    GLOBAL_PLAYER_DATA_STRUCT &record = game.Player[p];
    // A player that is a computer already and has a central is left as it is.
    if (record.Computer && game.GetCentral(p))
        return true;
    record.Computer = 1;
    record.Active = 1;
    // An existing C_CENTRAL is reused; a new one is built and constructed only when the slot is
    // empty.
    if (!game.ComputerPlayer[p]) {
        game.ComputerPlayer[p] = new C_CENTRAL;
        game.ComputerPlayer[p]->Construct(p);
    }
    C_CENTRAL *central = game.ComputerPlayer[p];
    if (lpMAP)
        lpMAP->ClearUpAll(p);
    central->Building->StartX = record.StartX;
    central->Building->StartY = record.StartY;
    central->Military->SetInfluenceStart(record.StartX, record.StartY);
    // Three passes of WorkOnMilitary, after the start position has been set for building and
    // military.
    for (u32 i = 0; i < 3; i++)
        central->Military->WorkOnMilitary();
    return true;
}

// With no game running nothing is worked on and 1 comes back.
u32 HeadlessGame::Tick() { return running ? GLOBAL_GAME_DATA.WorkOnLogicTick() : 1; }

void HeadlessGame::Stop() {
    // Makes a second Stop, or one before any Prepare, do nothing.
    if (!running)
        return;
    GLOBAL_GAME_DATA.RemoveAllData();
    L_WORLD_SetHooks(nullptr);
    L_MAP_OpenMapFile = nullptr;
    QorvanFile::SetContentPath(savedContent.c_str());
    running = false;
}

u32 HeadlessGame::CurrentTick() const { return GLOBAL_GAME_DATA.Tick; }

u32 HeadlessGame::Mission() const { return GLOBAL_GAME_DATA.MissionNumber; }

std::string HeadlessGame::Hash() const { return L_WORLD_Hash(); }

std::vector<HeadlessPlayer> HeadlessGame::Statistics() const {
    std::vector<HeadlessPlayer> players;
    const GLOBAL_GAME_DATA_STRUCT &game = GLOBAL_GAME_DATA;
    for (u8 p = 0; p < game.PlayerCount && p < 8; p++) {
        HeadlessPlayer r{};
        r.player = p;
        r.computer = game.Player[p].Computer != 0;
        // A player beyond the statistic's own count keeps zero houses, sites, units and soldiers.
        if (lpSTATISTIC && p < lpSTATISTIC->PlayerCount) {
            const L_STATISTIC_STRUCT *s = lpSTATISTIC->GetPtr(p);
            r.houses = s->HousesAll;
            r.sites = s->ConstructionsAll;
            // Only types with a nonzero count become (type, count) pairs, in rising type order.
            for (u8 t = 0; t < 29; t++) {
                // Copies: the record is packed, and a pair's constructor would bind to its fields.
                const u32 houses = s->Houses[t], sites = s->Constructions[t];
                if (houses)
                    r.housesByType.push_back({t, houses});
                if (sites)
                    r.sitesByType.push_back({t, sites});
            }
            for (u8 t = 0; t < 35; t++) {
                const u32 n = s->Units[t];
                if (!n)
                    continue;
                r.units.push_back({t, n});
                // Units of types 14 to 23 also add to the soldiers' total.
                if (t >= 14 && t <= 23)
                    r.soldiers += n;
            }
        }
        u32 wares[27] = {};
        if (lpSTOCKPOOL)
            for (u32 i = 0; i < lpSTOCKPOOL->Pool.Capacity; i++) {
                if (!lpSTOCKPOOL->Pool.IsValidIndex(i))
                    continue;
                const L_STOCK *stock = lpSTOCKPOOL->GetPtr(i);
                if (stock->Player != p)
                    continue;
                for (u8 w = 0; w < 27; w++)
                    wares[w] += stock->Amount[w];
            }
        // Stock and production come from the pool and L_TALLY, so they are filled even when the
        // statistic holds no record for this player.
        for (u8 w = 0; w < 27; w++) {
            if (wares[w])
                r.wares.push_back({w, wares[w]});
            if (L_TALLY[p].Produced[w])
                r.produced.push_back({w, L_TALLY[p].Produced[w]});
        }
        for (u32 k = 0; k < L_TALLY_KINDS; k++)
            r.counts[k] = L_TALLY[p].Count[k];
        players.push_back(r);
    }
    return players;
}
