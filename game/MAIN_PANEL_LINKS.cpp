/*
 * Hands the side panel a table of functions into the game. The table covers the nine panel
 * settings copied to and from GLOBAL_GAME_SETTINGS, saving, volumes and music work. It also covers
 * showing the display's palette through the lift, the store-test pattern from config.xml and the
 * game text ids. MAIN_InstallPanelLinks registers the table with G_PANEL_LINKS_Set.
 */
#include "game/MAIN_PANEL_LINKS.h"

#include "display/X_DISPLAY.h"
#include "framework/QorvanFile.h"
#include "game/GT_TEXT_IDS.h"
#include "game/MAIN_GAME_SETTING_STRUCT.h"
#include "game/MAIN_GAME_STATE.h"
#include "ui/G_PANEL_LINKS.h"

namespace {

// config.xml's key for the storehouse's accept pattern that unlocks the store test: 27 of '0'
// and '1', ware 0 first. Absent, the panel's built-in pattern holds.
const char *const STORE_TEST_PATTERN_KEY = "StoreTestPattern";

// Mirrors PutSettings field for field, so a round trip leaves these nine settings unchanged.
void GetSettings(G_PANEL_SETTINGS &s) {
    const MAIN_GAME_SETTING_STRUCT &g = GLOBAL_GAME_SETTINGS;
    s.Palette = g.Palette;
    s.MusicType = g.MusicType;
    s.SoundVolume = g.SoundVolume;
    s.MidiVolume = g.MidiVolume;
    s.CdVolume = g.CdVolume;
    s.MouseSpeed = g.MouseSpeed;
    s.Autosave = g.Autosave;
    s.Scrolling = g.Scrolling;
    s.MusicTrack = g.MusicTrack;
}

void PutSettings(const G_PANEL_SETTINGS &s) {
    MAIN_GAME_SETTING_STRUCT &g = GLOBAL_GAME_SETTINGS;
    g.Palette = s.Palette;
    g.MusicType = s.MusicType;
    g.SoundVolume = s.SoundVolume;
    g.MidiVolume = s.MidiVolume;
    g.CdVolume = s.CdVolume;
    g.MouseSpeed = s.MouseSpeed;
    g.Autosave = s.Autosave;
    g.Scrolling = s.Scrolling;
    g.MusicTrack = s.MusicTrack;
}

void SaveSettings() { GLOBAL_GAME_SETTINGS.Save(); }
void SetVolumes() { GLOBAL_GAME_SETTINGS.SetVolumes(); }
void WorkOnMusic() { GLOBAL_GAME_SETTINGS.WorkOnMusic(); }
// Does nothing while no display exists.
void ShowPalette() {
    if (lpDISPLAY)
        SetQorvanPalette(lpDISPLAY->Palette);
}
const char *StoreTestPattern() { return QorvanFile::XMLGetString(STORE_TEST_PATTERN_KEY); }
// Panel message n maps to the text id n places after GT_MESSAGE_SET_ALLIANCE: n = 3 gives
// GT_MESSAGE_SET_ALLIANCE + 3.
u16 GameTextId(u8 n) { return static_cast<u16>(GT_MESSAGE_SET_ALLIANCE + n); }

} // namespace

void MAIN_InstallPanelLinks() {
    const G_PANEL_LINKS links = {GetSettings, PutSettings, SaveSettings,     SetVolumes,
                                 WorkOnMusic, ShowPalette, StoreTestPattern, GameTextId};
    G_PANEL_LINKS_Set(&links);
}
