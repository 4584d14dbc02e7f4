#include "game/MAIN_GAME_START.h"

#include <cstdio>
#include <string>

#include "base/SYS_MOUSE.h"
#include "display/X_LAYOUT.h"
#include "display/X_MAPDISPLAY.h"
#include "display/X_MAPOVERVIEW.h"
#include "display/X_SOUND_POOL.h"
#include "game/GLOBAL_NETWORK_EXCEPTION_BOX.h"
#include "game/GlobalPrefs.h"
#include "game/MAIN_GAME_SETTING_STRUCT.h"
#include "game/MAIN_GAME_STATE.h"
#include "game/MAIN_HASH_LOG.h"
#include "game/Z_MAIN_DESKTOP.h"
#include "game/net/SYS_NET_DPLAY.h"
#include "game/net/SYS_NET_SESSION_TABLE.h"
#include "game/net/SYS_NET_TRANSPORT.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_GLOBALS.h"
#include "world/L_MAP.h"
#include "world/L_MISSION.h"
#include "world/L_NET_SESSION.h"
#include "world/L_WORLD_HOOKS.h"

namespace {

// Lobby map numbers from here on continue a saved network game (nothing to run here).
constexpr u32 LOBBY_SAVED_GAME = 50;
constexpr s32 HEARING_HIGH = 60;
constexpr s32 HEARING_LOW = 40;

u32 PlayObject(u16 n) { return lpSOUND_POOL ? lpSOUND_POOL->PlayObject(n) : 0; }
u32 Play2DObject(u16 n, s32 x, s32 y) { return lpSOUND_POOL ? lpSOUND_POOL->Play2DObject(n, x, y) : 0; }
u32 Play2DObjectFromDisk(u8 type, u8 kind, s32 x, s32 y) {
    return lpSOUND_POOL ? lpSOUND_POOL->Play2DObjectFromDisk(type, kind, x, y) : 0;
}
u32 Play2DFileFromDisk(const char *name) { return lpSOUND_POOL ? lpSOUND_POOL->Play2DFileFromDisk(name) : 0; }
void UpdateSounds() {
    if (lpSOUND_POOL)
        lpSOUND_POOL->Update();
}
void StartMusic() {
    GLOBAL_GAME_SETTINGS.RestartOGGMusic();
    GLOBAL_GAME_SETTINGS.SetVolumes();
}
void DrawFrame() { SetQorvanDisplay(MAIN_DisplayAll); }
u32 AutosaveEnabled() { return GLOBAL_GAME_SETTINGS.Autosave; }
u32 FramesPerSecond() { return TARVOLK_FPS; }

u32 SettingsVolume() { return GLOBAL_GAME_SETTINGS.SoundVolume; }
u8 Language() { return TarvolkPrefs.Language; }

// Ends a start that failed: the half-built game goes, the notice line says why.
bool Refuse(const std::string &why) {
    GLOBAL_GAME_DATA.RemoveAllData();
    snprintf(Z_MAIN_NOTICE, sizeof Z_MAIN_NOTICE, "%s", why.c_str());
    fprintf(stderr, "The game cannot start: %s\n", why.c_str());
    return false;
}

// A mission script of the missions archive run into the game built for it.
bool RunScript(const char *format, u32 number) {
    char path[64];
    snprintf(path, sizeof path, format, number);
    L_MISSION script;
    if (!script.Construct(path, 0))
        return Refuse(script.Error().empty() ? std::string(path) + " cannot be read" : script.Error());
    if (lpMAPOVERVIEW)
        lpMAPOVERVIEW->DrawAllLines();
    script.Destruct();
    return true;
}

// TODO(later): the in-game interface around the map: the side panel window (lpMULTIWINDOW),
// the minimap and map click targets (lpGMAPOVERVIEW, lpGMAP), the Space button (command 6)
// and the nine screen-edge scroll zones.
void AddGameInterface() {}
// TODO(later): the side panel shows the local player and opens its first page.
void OpenSidePanel(u8) {}

} // namespace

void MAIN_InstallWorldHooks() {
    L_WORLD_HOOKS hooks = L_WORLD_Hooks;
    hooks.PlayObject = PlayObject;
    hooks.Play2DObject = Play2DObject;
    hooks.Play2DObjectFromDisk = Play2DObjectFromDisk;
    hooks.Play2DFileFromDisk = Play2DFileFromDisk;
    hooks.UpdateSounds = UpdateSounds;
    hooks.StartMusic = StartMusic;
    hooks.DrawFrame = DrawFrame;
    hooks.PumpInput = MAIN_UpdateInput;
    hooks.EndGame = MAIN_DestroyGame;
    hooks.AutosaveEnabled = AutosaveEnabled;
    hooks.FramesPerSecond = FramesPerSecond;
    hooks.LoadMission = TarvolkLoadMissionScript;
    hooks.NetworkErrorBox = GLOBAL_NETWORK_EXCEPTION_BOX;
    L_WORLD_SetHooks(&hooks);
    L_MAP_OpenMapFile = TarvolkOpenMapFile;
    MAIN_InstallHashLog();
}

bool MAIN_InitGlobalObjects() {
    GLOBAL_GAME_SETTINGS.Load();
    if (!lpMouse) {
        lpMouse = new SYS_MOUSE();
        SYS_RECT screen = {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
        lpMouse->Construct(nullptr, &screen);
    }
    SetGameSpeed(56);
    X_SOUND_POOL::LoadSpeech = TarvolkLoadSpeech;
    X_SOUND_POOL::SettingsVolume = SettingsVolume;
    X_SOUND_POOL::Language = Language;
    delete lpSOUND_POOL;
    lpSOUND_POOL = new X_SOUND_POOL("data/sfx/sounds.dat");
    lpSOUND_POOL->HearingRange = TarvolkPrefs.HighResolution ? HEARING_HIGH : HEARING_LOW;
    MAIN_InstallWorldHooks();
    return true;
}

void MAIN_RemoveGlobalObjects() {
    GLOBAL_GAME_SETTINGS.DestructMusic();
    delete lpSOUND_POOL;
    lpSOUND_POOL = nullptr;
}

bool MAIN_InitializeGame(u8 mode, u32 parameter, SYS_NET_DPLAY *session) {
    Z_MAIN_NOTICE[0] = 0;
    GLOBAL_GAME_DATA_STRUCT &game = GLOBAL_GAME_DATA;
    // The lobby's table is the world's session table in a network game, and only there.
    lpNETSESSION = mode == GLOBAL_GAME_MODE_NETWORK ? &Z_MAIN_SESSION_TABLE : nullptr;
    L_NET_TRANSPORT *connection = nullptr;
    if (mode == GLOBAL_GAME_MODE_NETWORK) {
        if (!session) {
            snprintf(Z_MAIN_NOTICE, sizeof Z_MAIN_NOTICE, "The network game has no session.");
            return false;
        }
        connection = new SYS_NET_TRANSPORT(session);
    }
    if (!game.InitAllData(mode, parameter, connection)) {
        const char *why = L_GLOBALS_Error();
        snprintf(Z_MAIN_NOTICE, sizeof Z_MAIN_NOTICE, "The game could not be built%s%s", why[0] ? ": " : ".",
                 why);
        fprintf(stderr, "%s\n", Z_MAIN_NOTICE);
        return false;
    }
    AddGameInterface();
    if (lpMAP)
        lpMAP->RebuildAllLights();
    if (lpMAPOVERVIEW)
        lpMAPOVERVIEW->DrawAllLines();
    if (lpMAPDISPLAY)
        lpMAPDISPLAY->FullRedraw = 1;

    bool started = true;
    switch (mode) {
    case GLOBAL_GAME_MODE_MISSION:
        started = RunScript("data/mission/mission%u.dat", parameter);
        break;
    case GLOBAL_GAME_MODE_LOADED:
        if (!game.LoadGame(u16(parameter)))
            started = Refuse(GLOBAL_GAME_DATA_STRUCT::SaveGameError());
        break;
    case GLOBAL_GAME_MODE_NETWORK: {
        const u32 map = lpNETSESSION ? lpNETSESSION->GetMapNumber() : 0;
        if (map < LOBBY_SAVED_GAME)
            started = RunScript("data/mission/mmission%u.dat", map);
        break;
    }
    default:
        break;
    }
    if (!started)
        return false;
    // The script's map replaced the one lit above.
    if (lpMAP)
        lpMAP->RebuildAllLights();
    if (lpMAPDISPLAY)
        lpMAPDISPLAY->FullRedraw = 1;
    OpenSidePanel(game.LocalPlayer);
    return true;
}

void MAIN_DestroyGame() { GLOBAL_GAME_DATA.RemoveAllData(); }
