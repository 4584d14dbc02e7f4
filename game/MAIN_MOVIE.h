// The films: the two logo films of the intro ("pellwick", "vrz") play full screen through
// the porting library's player; every other film the game asks for (the mission ends, the
// briefing's "intro") is not part of this edition and returns at once.
#pragma once
#include "framework/QorTypes.h"

// Set when the player skipped a film with Escape or the right mouse button (or closed the
// window): the intro then stops.
extern u8 SkipAllIntro;
// The film player: vrz_plaympeg (path, null) by default; tests put their own here.
extern int (*MAIN_MoviePlayer)(const char *path);

// Plays data/movies/<name>.mpg when it is one of the logo films; 1 in every case.
u32 TarvolkPlayMovie(const char *name);
// The intro: 0 when the application is ending, else 1.
u32 MAIN_DISK_PLAY_INTRO();
