/* The porting library's movie player: one MPEG file full screen on an SDL 1.2
 * surface, decoded with FFmpeg, its soundtrack played through SDL_mixer. Callers
 * need neither SDL's nor FFmpeg's headers for this interface. */
#ifndef VRZ_MPEG_H
#define VRZ_MPEG_H

#ifdef __cplusplus
extern "C" {
#endif

struct SDL_Surface;

/* How vrz_plaympeg ended. */
#define VRZ_MPEG_FAILED 1       /* not opened, no playable video, no decoder, no display */
#define VRZ_MPEG_END 2          /* the film ran to its end */
#define VRZ_MPEG_SPACE 3        /* Space pressed */
#define VRZ_MPEG_ESCAPE 4       /* Escape pressed, or the window closed (see below) */
#define VRZ_MPEG_RETURN 5       /* Return pressed */
#define VRZ_MPEG_LEFT_BUTTON 6  /* left mouse button pressed */
#define VRZ_MPEG_RIGHT_BUTTON 7 /* right mouse button pressed */

/* Plays file on screen; screen null: on the current video surface, or on a new
 * 24-bit double-buffered mode of the film's size when there is none. The picture is
 * stretched over the whole surface and follows wall-clock time. A film with sound
 * closes the caller's mixer and reopens it at the film's rate; on return the mixer
 * is back at the caller's frequency, format, channels and mixing channels (or
 * closed, when it was closed before). Subsystems of SDL that the call started are
 * shut down again. Closing the window ends the film like Escape and the close stays
 * queued for the caller. One call at a time. */
int vrz_plaympeg(const char *file, struct SDL_Surface *screen);

#ifdef __cplusplus
}
#endif

#endif
