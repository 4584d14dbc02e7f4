/* Process set-up of the porting library: crash handler, SDL environment defaults,
 * the game's data folder and the per-user home folder (~/.vrz/<name>), the texts
 * of the crash report, the movie player's OpenGL settings and error texts. */
#ifndef VRZ_UTILS_H
#define VRZ_UTILS_H

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Error codes of vrz_geterror. */
#define VRZ_ERROR_NONE 0
#define VRZ_ERROR_NO_DATA_FOLDER 1

/* Prepares the process: crash handler for SIGFPE, SIGQUIT, SIGABRT and SIGSEGV,
 * SDL_VIDEO_YUV_HWACCEL and SDL_VIDEO_X11_DGAMOUSE default to "0", the data folder
 * is found and the home folder created. homeName null: the game's name is used;
 * dataVariable null: GAME_DATA (the game's name upper-cased). dataOk judges a
 * candidate data folder (non-zero: accepted); null means the working folder ".".
 * 1 on success, 0 when no data folder was accepted (the home folder is set up
 * anyway). */
int vrz_init(const char *argv0, const char *game, const char *homeName, const char *dataVariable,
             int (*dataOk)(char *folder));
/* Frees the texts, the paths and the error text buffer. */
void vrz_quit(void);

/* Texts of the crash report; each setter keeps its own copy. */
void vrz_set_game_string(const char *s);
void vrz_set_version_string(const char *s);
void vrz_set_arch_string(const char *s);
void vrz_set_bug_string(const char *s);
void vrz_set_quote_string(const char *s);
const char *vrz_get_game_string(void);
const char *vrz_get_version_string(void);
const char *vrz_get_arch_string(void);
const char *vrz_get_bug_string(void);
const char *vrz_get_quote_string(void);

/* Null before vrz_init and after vrz_quit. */
const char *vrz_get_data_path(void);
const char *vrz_get_home_path(void);

/* The movie player's OpenGL path: the GL library handle to look functions up in,
 * or a non-zero flag to look them up through SDL. */
void vrz_set_gl_handle(void *handle);
void *vrz_get_gl_handle(void);
void vrz_set_sdlgl(int on);
int vrz_get_sdlgl(void);

int vrz_geterror(void);
/* The text of the error code, in a buffer of the library; null without memory. */
const char *vrz_strerror(void);

/* Writes a crash report (game, version, architecture, message, report request and
 * the stack) to f, or to standard error when f is null. */
void vrz_backtrace(FILE *f, const char *message);

#ifdef __cplusplus
}
#endif

#endif
