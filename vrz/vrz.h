/* The porting library: everything a game ported from another system needs from
 * Linux besides its own framework. Plain C, usable from C and C++.
 *
 *   vrz_utils.h   process set-up, home and data folders, error texts, crash report
 *   vrz_file.h    stdio and POSIX file calls over the home and data folders
 *   vrz_ini.h     settings files of sections and key=value lines
 *   vrz_screen.h  the X server's screen modes, word lists, microsecond sleep
 *
 * The movie player brings its own header beside these, since it alone needs SDL
 * and FFmpeg; this header stays free of both.
 */
#ifndef VRZ_H
#define VRZ_H

#include "vrz/vrz_file.h"
#include "vrz/vrz_ini.h"
#include "vrz/vrz_screen.h"
#include "vrz/vrz_utils.h"

#endif
