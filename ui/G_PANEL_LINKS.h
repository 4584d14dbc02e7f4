// What the side panel needs from the game layer above it, which the interface may not
// include: the player's settings (GLOBAL_GAME_SETTINGS with setup.cfg), the music, the
// screen's palette, config.xml's store-test pattern and the language's text ids. The game
// layer installs a table of functions when it starts (G_PANEL_LINKS_Set); tests install
// their own. Every entry may be null: the panel then works on a settings record of its
// own with the defaults, saves nothing, plays no music, keeps the built-in pattern and
// takes the English text ids.
#pragma once
#include "framework/QorTypes.h"

// The settings the panel shows and changes, as a copy of the settings record.
struct G_PANEL_SETTINGS {
    u8 Palette;      // brightness level of the game palette, 0..5
    u8 MusicType;    // 0 none, 1 MIDI, 2 CD tracks
    u32 SoundVolume; // 0..65535
    u32 MidiVolume;  // 0..65535
    u32 CdVolume;    // 0..65535
    u16 MouseSpeed;
    u32 Autosave;  // non-zero: the game saves into the autosave slot
    u32 Scrolling; // non-zero: the map scrolls at double speed
    u16 MusicTrack;
};

struct G_PANEL_LINKS {
    // The settings record copied out / the copy written back into it.
    void (*GetSettings)(G_PANEL_SETTINGS &settings);
    void (*PutSettings)(const G_PANEL_SETTINGS &settings);
    // MAIN_GAME_SETTING_STRUCT::Save: setup.cfg rewritten from the record.
    void (*SaveSettings)();
    // MAIN_GAME_SETTING_STRUCT::SetVolumes and WorkOnMusic (the next track).
    void (*SetVolumes)();
    void (*WorkOnMusic)();
    // The display's palette handed to the screen (after the brightness changed).
    void (*ShowPalette)();
    // config.xml's value of the key StoreTestPattern, null when the key is absent.
    const char *(*StoreTestPattern)();
    // The id of the game's language-dependent text n (eL_GAME_TEXT: GT_MESSAGE_SET_ALLIANCE
    // + n, whose base the language sets).
    u16 (*GameTextId)(u8 n);
};

extern G_PANEL_LINKS G_PANEL_Links;
// Installs a table (null: every entry null again, and the panel's own record back at the
// defaults).
void G_PANEL_LINKS_Set(const G_PANEL_LINKS *links);

// The settings as they stand.
G_PANEL_SETTINGS G_LINK_GetSettings();
void G_LINK_PutSettings(const G_PANEL_SETTINGS &settings);
inline void G_LINK_SaveSettings() {
    if (G_PANEL_Links.SaveSettings)
        G_PANEL_Links.SaveSettings();
}
inline void G_LINK_SetVolumes() {
    if (G_PANEL_Links.SetVolumes)
        G_PANEL_Links.SetVolumes();
}
// Absent: the record's own track counter moves on (music type 2 only), as the game's does.
void G_LINK_WorkOnMusic();
inline void G_LINK_ShowPalette() {
    if (G_PANEL_Links.ShowPalette)
        G_PANEL_Links.ShowPalette();
}
inline const char *G_LINK_StoreTestPattern() {
    return G_PANEL_Links.StoreTestPattern ? G_PANEL_Links.StoreTestPattern() : nullptr;
}
// Absent: the English base, 283.
u16 G_LINK_GameTextId(u8 n);
