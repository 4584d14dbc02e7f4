/*
 * Plays films by name. TarvolkPlayMovie lets only "pellwick" and "vrz" through, stops the sound
 * pool, clears the screen and hands the platform path to MAIN_MoviePlayer, whose Escape or
 * right-button result sets SkipAllIntro. MAIN_DISK_PLAY_INTRO runs its film list until one is
 * skipped. It then drains pending events so a closed window ends the program before the menu, and
 * resets the palette.
 */
#include "game/MAIN_MOVIE.h"

#include <cstdio>
#include <cstring>

#include "display/X_SOUND_POOL.h"
#include "framework/QorvanApp.h"
#include "framework/QorvanFile.h"
#include "game/MAIN_GAME_STATE.h"
#include "vrz/vrz_mpeg.h"

u8 SkipAllIntro = 0;

namespace {
int PlayOnCurrentSurface(const char *path) { return vrz_plaympeg(path, nullptr); }
} // namespace

int (*MAIN_MoviePlayer)(const char *path) = PlayOnCurrentSurface;

u32 TarvolkPlayMovie(const char *name) {
    if (!QorvanApp::AppContinue || !name)
        return 1;
    // Any other name returns before the sound or the screen is touched.
    if (strcmp(name, "pellwick") != 0 && strcmp(name, "vrz") != 0)
        return 1;
    char path[QORFILE_PATH_SIZE];
    snprintf(path, sizeof path, "data/movies/%s.mpg", name);
    if (lpSOUND_POOL)
        lpSOUND_POOL->StopAllBuffers();
    ClearQorvanDisplay();
    QorvanFile::ModifyPath(path, 0, sizeof path);
    const int result = MAIN_MoviePlayer ? MAIN_MoviePlayer(path) : VRZ_MPEG_FAILED;
    if (result == VRZ_MPEG_ESCAPE || result == VRZ_MPEG_RIGHT_BUTTON)
        SkipAllIntro = 1;
    return 1;
}

u32 MAIN_DISK_PLAY_INTRO() {
    GFX_PALETTE black;
    if (lpSOUND_POOL)
        lpSOUND_POOL->StopAllBuffers();
    ClearQorvanDisplay();
    SkipAllIntro = 0;
    static const char *const films[] = {"pellwick", "vrz", "tornquil", "vq", "vuqlogo"};
    for (const char *film : films) {
        TarvolkPlayMovie(film);
        if (SkipAllIntro)
            break;
    }
    // A window closed during a film ends it like Escape and stays queued: taken now, the
    // program ends here instead of building the menu first.
    for (u32 i = 0; i < 16 && QorvanApp::AppContinue; i++)
        QorvanOS::OSUpdate();
    if (!QorvanApp::AppContinue)
        return 0;
    SetQorvanPalette(&black);
    return 1;
}
