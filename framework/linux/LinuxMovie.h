// The framework's MPEG movie path over smpeg. Nothing in the game calls it (its
// movies go through the porting library's player); it plays a file on the video
// surface until it ends or the player stops it.
#pragma once

struct SDL_Surface;

// Plays a content file on the screen with sound, pausing the framework's sound.
bool LinuxPlayMovie(const char *path);
// Plays a content file on a surface; Escape, Space, Q, a mouse button release or a
// quit request stop it. False when the file is missing, not MPEG or has no video.
bool SMPEGPlayMovie(const char *path, SDL_Surface *surface, bool withAudio);
// smpeg's update callback: flips a double-buffered surface.
void SDLScreenUpdate(SDL_Surface *surface, int x, int y, unsigned int width, unsigned int height);
