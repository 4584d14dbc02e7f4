#include "game/MAIN_GAME_START.h"

#include <cstdio>
#include <string>

#include "base/SYS_MOUSE.h"
#include "base/gui/GUI_VIRTUAL_BUTTON.h"
#include "display/X_DISPLAY.h"
#include "display/X_LAYOUT.h"
#include "display/X_MAPDISPLAY.h"
#include "display/X_MAPOVERVIEW.h"
#include "display/X_SOUND_POOL.h"
#include "game/GLOBAL_NETWORK_EXCEPTION_BOX.h"
#include "game/GT_TEXT_IDS.h"
#include "game/GlobalPrefs.h"
#include "game/MAIN_GAME_SETTING_STRUCT.h"
#include "game/MAIN_GAME_STATE.h"
#include "game/MAIN_HASH_LOG.h"
#include "game/MAIN_PANEL_LINKS.h"
#include "game/Z_MAIN_DESKTOP.h"
#include "game/Z_MAIN_DESKTOP_LOBBY.h"
#include "game/net/SYS_NET_DPLAY.h"
#include "game/net/SYS_NET_SESSION_TABLE.h"
#include "game/net/SYS_NET_TRANSPORT.h"
#include "ui/GGUI_DESKTOP.h"
#include "ui/G_GAME_LINKS.h"
#include "ui/G_GAME_VIEWS.h"
#include "ui/G_MAP.h"
#include "ui/G_MAPOVERVIEW.h"
#include "ui/G_MISC.h"
#include "ui/G_MULTI_WINDOW.h"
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
constexpr u32 KEY_SPACE = 14;

void StartMusic() {
    GLOBAL_GAME_SETTINGS.RestartOGGMusic();
    GLOBAL_GAME_SETTINGS.SetVolumes();
}
// A frame of play, and over it the wait for a network turn while one is shown.
void DisplayGameFrame(GFX_VIEW *view) {
    MAIN_DisplayAll(view);
    GLOBAL_NETWORK_AWAITED_DISPLAY(view);
}
void DrawFrame() { SetQorvanDisplay(DisplayGameFrame); }
// The interface builds a game's display and interface objects; the game shows the display's
// palette, pumps the input once and stops the music.
u32 CreateGameViews(u8 mode) {
    const u32 built = G_GAME_VIEWS_Create(mode);
    if (lpDISPLAY && lpDISPLAY->Palette)
        SetQorvanPalette(lpDISPLAY->Palette);
    MAIN_UpdateInput();
    GLOBAL_GAME_SETTINGS.StopOGGMusic();
    return built;
}
void DestroyGameViews() {
    GLOBAL_GAME_SETTINGS.StopOGGMusic();
    G_GAME_VIEWS_Destroy();
}
// After a mission script: the players' map colours and remaps, the palette shown.
void UpdatePlayerColors() {
    if (!lpDISPLAY)
        return;
    lpDISPLAY->UpdatePlayerMapColors();
    lpDISPLAY->UpdatePlayerRemap();
    if (lpDISPLAY->Palette)
        SetQorvanPalette(lpDISPLAY->Palette);
}
// After a loaded game: the settings' palette, the players' remaps, the palette shown.
void RestorePalette() {
    if (!lpDISPLAY)
        return;
    lpDISPLAY->ChangeGamma(GLOBAL_GAME_SETTINGS.Palette);
    lpDISPLAY->UpdatePlayerRemap();
    if (lpDISPLAY->Palette)
        SetQorvanPalette(lpDISPLAY->Palette);
}
void AdvanceColorCycles() {
    if (lpDISPLAY && lpDISPLAY->Palette && lpDISPLAY->Palette->UpdateAllColorCycles())
        SetQorvanPalette(lpDISPLAY->Palette);
}
const char *GameText(u8 n) { return G_MISC_GetString(u16(GT_MESSAGE_SET_ALLIANCE + n)); }

// The interface's links up into the game flow.
void Pause() { MAIN_PAUSE_FLAG = 1; }
u32 Scrolling() { return GLOBAL_GAME_SETTINGS.Scrolling; }
// The interface's files of the chosen language and resolution, and the palette setting.
void GameFiles(G_GAME_FILES &files) {
    // In the order of G_GAME_FILES::Font: normal, small, large, normal outline, grey, metal.
    static const eTARVOLK_FONT fonts[6] = {TARVOLK_FONT_GAME,    TARVOLK_FONT_MINI, TARVOLK_FONT_ANTIQUA,
                                           TARVOLK_FONT_OUTLINE, TARVOLK_FONT_GREY, TARVOLK_FONT_METAL};
    snprintf(files.Text, sizeof files.Text, "data/misc/text.%s", TarvolkPrefs.Code);
    snprintf(files.Gui, sizeof files.Gui, "%s", TarvolkPrefs.GuiResource);
    for (u32 f = 0; f < 6; f++)
        snprintf(files.Font[f], sizeof files.Font[f], "%s", TarvolkPrefs.Font[fonts[f]]);
    files.Palette = GLOBAL_GAME_SETTINGS.Palette;
}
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
    std::string why;
    return MAIN_RunMissionScript(path, why) || Refuse(why);
}

} // namespace

void MAIN_AddGameInterface() {
    if (lpDESKTOP) {
        SYS_RECT panel;
        panel.Assign(0, X_LAYOUT_HIGH_RESOLUTION ? 368 : 200, MAPDISPLAY_X, 448);
        lpMULTIWINDOW = new G_MULTI_WINDOW();
        lpMULTIWINDOW->Construct(panel, 0);
        lpDESKTOP->AddWindow(lpMULTIWINDOW);
        lpGMAPOVERVIEW = new G_MAPOVERVIEW();
        lpGMAPOVERVIEW->Construct(GGUI_DESKTOP::CMD_MINIMAP);
        lpDESKTOP->AddElement(lpGMAPOVERVIEW);
        lpGMAP = new G_MAP();
        lpGMAP->Construct(GGUI_DESKTOP::CMD_MAP);
        lpDESKTOP->AddElement(lpGMAP);
        GUI_VIRTUAL_BUTTON *space = new GUI_VIRTUAL_BUTTON();
        space->Construct(SYS_RECT{0, 0, 0, 0}, GGUI_DESKTOP::CMD_SPACE, KEY_SPACE);
        lpDESKTOP->AddElement(space);
    }
    if (lpMAP)
        lpMAP->RebuildAllLights();
    if (lpMAPOVERVIEW)
        lpMAPOVERVIEW->DrawAllLines();
    if (lpMAPDISPLAY)
        lpMAPDISPLAY->FullRedraw = 1;
    if (!lpDESKTOP)
        return;
    // The screen's edges and corners scroll the view while the pointer is in them: the
    // left and top ones 5 pixels deep, the right and bottom ones and the right corners 18;
    // the inner area last. Every zone reaches the screen's edge: a pointer whose sprite
    // lets it rest on the last column or row (the system pointer does in full screen) still
    // scrolls there.
    const s32 W = SCREEN_WIDTH, H = SCREEN_HEIGHT;
    const struct {
        u16 id;
        s32 x, y, w, h;
    } zones[9] = {
        {19, 0, 5, 5, H - 23},      {20, W - 18, 5, 18, H - 20},
        {21, 5, 0, W - 23, 5},      {22, 5, H - 18, W - 23, 18},
        {23, 0, 0, 5, 5},           {24, W - 18, 0, 18, 5},
        {25, 0, H - 18, 5, 18},     {26, W - 18, H - 18, 18, 18},
        {18, 5, 5, W - 23, H - 23},
    };
    for (const auto &z : zones) {
        SYS_RECT r;
        r.Assign(z.x, z.y, z.w, z.h);
        GUI_VIRTUAL_BUTTON *zone = new GUI_VIRTUAL_BUTTON();
        zone->Construct(r, z.id, GUI_ELEMENT::NoAccessKey);
        lpDESKTOP->AddElement(zone);
        zone->flags |= GUI_ELEMENT::FLAG_HOVER_REPEAT;
    }
}

bool MAIN_RunMissionScript(const char *path, std::string &why) {
    L_MISSION script;
    if (!script.Construct(path, 0)) {
        why = script.Error().empty() ? std::string(path) + " cannot be read" : script.Error();
        return false;
    }
    if (lpMAPOVERVIEW)
        lpMAPOVERVIEW->DrawAllLines();
    script.Destruct();
    // The script's map replaced the one lit before.
    if (lpMAP)
        lpMAP->RebuildAllLights();
    if (lpMAPDISPLAY)
        lpMAPDISPLAY->FullRedraw = 1;
    return true;
}

void MAIN_OpenSidePanel() {
    if (!lpMULTIWINDOW)
        return;
    lpMULTIWINDOW->SetNewPlayer(GLOBAL_GAME_DATA.LocalPlayer);
    lpMULTIWINDOW->SetNewMode(0, 0);
}

void MAIN_InstallWorldHooks() {
    L_WORLD_HOOKS hooks = {};
    // Sound, messages, the view, the side panel, texts and the game's views: the interface's.
    G_GAME_VIEWS_FillWorldHooks(hooks);
    hooks.CreateGameViews = CreateGameViews;
    hooks.DestroyGameViews = DestroyGameViews;
    hooks.GetGameText = GameText;
    hooks.UpdatePlayerColors = UpdatePlayerColors;
    hooks.RestorePalette = RestorePalette;
    hooks.AdvanceColorCycles = AdvanceColorCycles;
    hooks.StartMusic = StartMusic;
    hooks.DrawFrame = DrawFrame;
    hooks.PumpInput = MAIN_UpdateInput;
    hooks.EndGame = MAIN_DestroyGame;
    hooks.AutosaveEnabled = AutosaveEnabled;
    hooks.FramesPerSecond = FramesPerSecond;
    hooks.LoadMission = TarvolkLoadMissionScript;
    hooks.NetworkErrorBox = GLOBAL_NETWORK_EXCEPTION_BOX;
    hooks.ShowAwaited = GLOBAL_NETWORK_SHOW_AWAITED;
    L_WORLD_SetHooks(&hooks);
    L_MAP_OpenMapFile = TarvolkOpenMapFile;
    MAIN_InstallHashLog();

    G_GAME_LINKS links = {};
    links.GetAccessKey = MAIN_GetAccessKey;
    links.Pause = Pause;
    links.Scrolling = Scrolling;
    links.GameFiles = GameFiles;
    links.Language = Language;
    G_GAME_LINKS_Set(&links);
    MAIN_InstallPanelLinks();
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
        // A saved network game is built only from the save this session's transfer brought.
        if (lpNETSESSION->GetMapNumber() >= LOBBY_SAVED_GAME && !session->SavedGameReceived) {
            snprintf(Z_MAIN_NOTICE, sizeof Z_MAIN_NOTICE, "No saved game came with this network game.");
            fprintf(stderr, "The game cannot start: %s\n", Z_MAIN_NOTICE);
            session->Destruct();
            delete session;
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
    MAIN_AddGameInterface();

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
        else if (!Z_MAIN_RemoveTransferredSave())
            fprintf(stderr, "temp.sav could not be removed after the game was built from it.\n");
        break;
    }
    default:
        break;
    }
    if (!started)
        return false;
    MAIN_OpenSidePanel();
    return true;
}

void MAIN_DestroyGame() { GLOBAL_GAME_DATA.RemoveAllData(); }

bool MAIN_ProgramEnds() {
    if (SYS_NET_TRANSPORT *net = dynamic_cast<SYS_NET_TRANSPORT *>(GLOBAL_GAME_DATA.Connection))
        net->ProgramEnds();
    return true;
}
