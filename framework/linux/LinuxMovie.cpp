/*
 * LinuxPlayMovie pauses the framework's sound, plays one file on QorvanGFX::screen and then
 * resumes the sound. SMPEGPlayMovie first checks the file and resolves its path into a bounded
 * copy. It then opens the file with smpeg, sets the bilinear filter and display, and polls SDL
 * events until playback ends or a stop input arrives.
 */
#include "framework/linux/LinuxMovie.h"

#include <SDL.h>
#include <cstring>
#include <smpeg.h>

#include "framework/QorvanAudio.h"
#include "framework/QorvanFile.h"
#include "framework/QorvanGFX.h"

bool LinuxPlayMovie(const char *path) {
    QorvanAudio::SoundDeActivate();
    bool played = SMPEGPlayMovie(path, QorvanGFX::screen, true);
    // Sound is reactivated whatever the playback returned.
    QorvanAudio::SoundActivate();
    return played;
}

void SDLScreenUpdate(SDL_Surface *surface, int, int, unsigned int, unsigned int) {
    // The rectangle arguments are ignored, and a single-buffered surface is not updated here.
    if (surface && (surface->flags & SDL_DOUBLEBUF))
        SDL_Flip(surface);
}

bool SMPEGPlayMovie(const char *path, SDL_Surface *surface, bool withAudio) {
    if (!path || !surface || !QorvanFile::FileExists(path, 0))
        return false;
    char name[QORFILE_PATH_SIZE];
    // A path that would not fit name is rejected before strcpy.
    if (strlen(path) >= sizeof(name))
        return false;
    strcpy(name, path);
    if (!QorvanFile::ModifyPath(name, 0, sizeof(name)))
        return false;
    SMPEG_Info info;
    memset(&info, 0, sizeof(info));
    SMPEG *mpeg = SMPEG_new(name, &info, withAudio ? 1 : 0);
    if (!mpeg)
        return false;
    if (SMPEG_error(mpeg)) {
        SMPEG_delete(mpeg);
        return false;
    }
    SMPEG_enableaudio(mpeg, withAudio ? 1 : 0);
    SMPEG_enablevideo(mpeg, 1);
    SMPEG_setvolume(mpeg, 100);
    // Without a video stream the player would not take the filter over, so the
    // stream is checked first.
    if (!info.has_video) {
        SMPEG_delete(mpeg);
        return false;
    }
    // SMPEG_filter returns the filter it replaced, which the player no longer uses, so it is
    // destroyed here.
    SMPEG_Filter *old = SMPEG_filter(mpeg, SMPEGfilter_bilinear());
    if (old && old->destroy)
        old->destroy(old);
    SMPEG_setdisplay(mpeg, surface, nullptr, SDLScreenUpdate);
    SMPEG_scaleXY(mpeg, surface->w, surface->h);
    SMPEG_play(mpeg);
    bool stop = false;
    while (!stop && SMPEG_status(mpeg) == SMPEG_PLAYING) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_KEYDOWN) {
                SDLKey key = event.key.keysym.sym;
                if (key == SDLK_ESCAPE || key == SDLK_SPACE || key == SDLK_q)
                    stop = true;
            } else if (event.type == SDL_MOUSEBUTTONUP || event.type == SDL_QUIT) {
                stop = true;
            }
        }
        // Events are polled every 100 ms, so a stop input takes effect within about that time.
        SDL_Delay(100);
    }
    SMPEG_delete(mpeg);
    // True even when the player stopped the movie early.
    return true;
}
