#include "ui/G_PANEL_LINKS.h"

G_PANEL_LINKS G_PANEL_Links = {};

namespace {

// The settings record's defaults.
constexpr G_PANEL_SETTINGS DEFAULTS = {2, 0, 65520, 49140, 26208, 2, 0, 0, 0};
// The record the panel works on while no game layer is installed.
G_PANEL_SETTINGS OwnSettings = DEFAULTS;
// The first of the language-dependent texts in the English library.
constexpr u16 ENGLISH_GAME_TEXT_BASE = 283;

} // namespace

void G_PANEL_LINKS_Set(const G_PANEL_LINKS *links) {
    G_PANEL_Links = links ? *links : G_PANEL_LINKS{};
    if (!links)
        OwnSettings = DEFAULTS;
}

G_PANEL_SETTINGS G_LINK_GetSettings() {
    G_PANEL_SETTINGS settings = OwnSettings;
    if (G_PANEL_Links.GetSettings)
        G_PANEL_Links.GetSettings(settings);
    return settings;
}

void G_LINK_PutSettings(const G_PANEL_SETTINGS &settings) {
    if (G_PANEL_Links.PutSettings)
        G_PANEL_Links.PutSettings(settings);
    else
        OwnSettings = settings;
}

void G_LINK_WorkOnMusic() {
    if (G_PANEL_Links.WorkOnMusic) {
        G_PANEL_Links.WorkOnMusic();
        return;
    }
    if (!G_PANEL_Links.PutSettings && OwnSettings.MusicType == 2)
        OwnSettings.MusicTrack =
            static_cast<u16>(OwnSettings.MusicTrack + 1 >= 6 ? 0 : OwnSettings.MusicTrack + 1);
}

u16 G_LINK_GameTextId(u8 n) {
    return G_PANEL_Links.GameTextId ? G_PANEL_Links.GameTextId(n)
                                    : static_cast<u16>(ENGLISH_GAME_TEXT_BASE + n);
}
