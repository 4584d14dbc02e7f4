/*
 * Keeps one copy of the installed link table; G_LINK_GameFiles asks the installed GameFiles entry,
 * or builds the English paths for the current resolution.
 */
#include "ui/G_GAME_LINKS.h"

#include <cstdio>
#include <cstring>

#include "display/X_LAYOUT.h"

G_GAME_LINKS G_GAME_Links = {};

// A null table is replaced by a value-initialised table, so every entry becomes null again.
void G_GAME_LINKS_Set(const G_GAME_LINKS *links) { G_GAME_Links = links ? *links : G_GAME_LINKS{}; }

void G_LINK_GameFiles(G_GAME_FILES &files) {
    // Zeroed first, so an installed GameFiles that leaves fields unset yields empty paths and
    // palette 0.
    memset(&files, 0, sizeof files);
    if (G_GAME_Links.GameFiles) {
        G_GAME_Links.GameFiles(files);
        return;
    }
    static const char *const FONTS[6] = {"game", "mini", "antiqua", "outline", "grey", "metal"};
    snprintf(files.Text, sizeof files.Text, "data/misc/text.eng");
    snprintf(files.Gui, sizeof files.Gui, "data/gfx/res/%s", X_LAYOUT_HIGH_RESOLUTION ? "guih.rx" : "gui.rx");
    for (u32 f = 0; f < 6; f++)
        snprintf(files.Font[f], sizeof files.Font[f], "data/gfx/fonts/%s.fnt", FONTS[f]);
    files.Palette = 2;
}
