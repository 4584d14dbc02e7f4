// What the in-game side panel reaches of the game layer through its links (G_PANEL_LINKS):
// the settings record with setup.cfg, the music, the palette shown on screen, config.xml's
// StoreTestPattern key and the language's text ids.
#pragma once

// Installs the panel's links; the settings record stays the game's own (GLOBAL_GAME_SETTINGS).
void MAIN_InstallPanelLinks();
