// What the in-game interface needs from the game flow above it, which it may not include:
// the game layer installs a table of functions when it starts (G_GAME_LINKS_Set); tests
// install their own. Every entry may be null: the interface then acts as if no key was
// released, the setting is off, the game cannot be paused, and the English files and keys
// serve.
//
// The lobby's player names and used seats come from the world's session table
// (lpNETSESSION), which the game layer installs as well.
#pragma once
#include "framework/QorTypes.h"

// The files of a game's interface, which depend on the language and the resolution the
// player chose.
struct G_GAME_FILES {
    char Text[128];    // the game's text library, "data/misc/text.eng"
    char Gui[128];     // the interface sprites, "data/gfx/res/gui.rx" or "guih.rx"
    char Font[6][128]; // normal, small, large, normal outline, grey, metal
    u8 Palette;        // the PALETTE setting: brightness 0..5 of the game palette
};

struct G_GAME_LINKS {
    // MAIN_GetAccessKey: the key index (0..125) of the last key released, 0 when none; the
    // stored key is cleared by the call.
    u32 (*GetAccessKey)();
    // MAIN_PAUSE_FLAG := 1: the game loop shows the pause screen until F12 is released.
    void (*Pause)();
    // The SCROLLING setting: non-zero scrolls the view two tiles a frame instead of one.
    u32 (*Scrolling)();
    // The files of the chosen language and resolution and the palette setting.
    void (*GameFiles)(G_GAME_FILES &files);
    // The player's language (GlobalPrefs' language byte, 0 English): some access keys of
    // the side panel follow the language's words.
    u8 (*Language)();
};

extern G_GAME_LINKS G_GAME_Links;
// Installs a table (null: every entry null again).
void G_GAME_LINKS_Set(const G_GAME_LINKS *links);

inline u32 G_LINK_GetAccessKey() { return G_GAME_Links.GetAccessKey ? G_GAME_Links.GetAccessKey() : 0; }
inline void G_LINK_Pause() {
    if (G_GAME_Links.Pause)
        G_GAME_Links.Pause();
}
inline u32 G_LINK_Scrolling() { return G_GAME_Links.Scrolling ? G_GAME_Links.Scrolling() : 0; }
inline u8 G_LINK_Language() { return G_GAME_Links.Language ? G_GAME_Links.Language() : 0; }
// Absent: the English files of the current layout (X_LAYOUT) and palette 2.
void G_LINK_GameFiles(G_GAME_FILES &files);
