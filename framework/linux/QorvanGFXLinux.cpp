// The SDL half of the graphics core: the 16-bit video surface, its palette on an
// 8-bit full-screen surface, and locking and flipping it for each frame.
#include <SDL.h>
#include <algorithm>
#include <cstdio>

#include "framework/QorvanGFX.h"
#include "framework/QorvanOS.h"
#include "framework/linux/LinuxBackEnd.h"

SDL_Surface *QorvanGFX::screen = nullptr;

namespace {
bool Locked = false;

u8 CountBits(Uint32 mask) {
    u8 n = 0;
    for (; mask; mask >>= 1)
        n = static_cast<u8>(n + (mask & 1));
    return n;
}
} // namespace

bool LinuxFlipsPages(u32 surfaceFlags) { return (surfaceFlags & SDL_DOUBLEBUF) == SDL_DOUBLEBUF; }

bool LinuxOSInitDisplay() {
    QorvanGFX::PageFlipping = 0;
    Uint32 flags = SDL_HWSURFACE | SDL_DOUBLEBUF;
    if (QorvanGFX::DisplayMode == 2)
        flags |= SDL_FULLSCREEN;
    const int w = QorvanGFX::RenderWidth, h = QorvanGFX::RenderHeight;
    if (QorvanGFX::DisplayOpenBefore) {
        if (!QorvanGFX::screen)
            return false;
        QorvanGFX::screen = SDL_SetVideoMode(w, h, 16, flags);
        QorvanGFX::ForceNoDirty = 1;
    } else {
        const int sw = QorvanGFX::ScreenWidth, sh = QorvanGFX::ScreenHeight;
        if (sw > 0 && sh > 0 && (sw < w || sh < h)) {
            printf("Problem: Requested Screen size %dx%d too large (Max size %dx%d)\n\n", w, h, sw, sh);
            return false;
        }
        SDL_WM_SetCaption(QorvanOS::AppTitle, "");
        QorvanGFX::screen = SDL_SetVideoMode(w, h, 16, flags);
    }
    if (!QorvanGFX::screen) {
        printf("ERROR: ** SDL - Unable to set %dx%d video: %s **\n\n", w, h, SDL_GetError());
        return false;
    }
    const SDL_PixelFormat *f = QorvanGFX::screen->format;
    QorvanGFX::SetPixelFormat(CountBits(f->Rmask), CountBits(f->Gmask), CountBits(f->Bmask), f->BitsPerPixel);
    // SDL keeps SDL_DOUBLEBUF among the surface's flags where it flips pages; a window (and
    // Xvfb's screen) has a single buffer and keeps the conversion of what changed.
    QorvanGFX::PageFlipping = LinuxFlipsPages(QorvanGFX::screen->flags) ? 1 : 0;
    SDL_ShowCursor(QorvanGFX::ShowPointer ? 1 : 0);
    return true;
}

void LinuxOSshowpalette() {
    if (!QorvanGFX::screen)
        return;
    SDL_Color colours[256];
    for (int i = 0; i < 256; i++) {
        colours[i].r = QorvanGFX::PalTable[i].red;
        colours[i].g = QorvanGFX::PalTable[i].green;
        colours[i].b = QorvanGFX::PalTable[i].blue;
        colours[i].unused = 0;
    }
    SDL_SetPalette(QorvanGFX::screen, SDL_LOGPAL | SDL_PHYSPAL, colours, 0, 256);
}

bool LinuxLockDisplay(u8 **pixels, u32 *pitch, u32 *width, u32 *height) {
    SDL_Surface *s = QorvanGFX::screen;
    if (!s)
        return false;
    Locked = SDL_MUSTLOCK(s);
    if (Locked && SDL_LockSurface(s) < 0) {
        Locked = false;
        return false;
    }
    *pixels = static_cast<u8 *>(s->pixels);
    *pitch = s->pitch;
    *width = static_cast<u32>(s->w);
    *height = static_cast<u32>(s->h);
    return true;
}

void LinuxUnlockDisplay(const s32 (*changed)[4], u32 count) {
    SDL_Surface *s = QorvanGFX::screen;
    if (!s)
        return;
    if (Locked)
        SDL_UnlockSurface(s);
    Locked = false;
    // A surface that flips between two buffers shows the other one next: it flips every
    // frame, and was given the whole frame (QorvanGFX::PageFlipping). Any other is copied
    // to the window only where the frame changed (copying and converting the whole window
    // every frame took most of a quiet frame's time); the window system has SDL repaint
    // what it had covered.
    if (LinuxFlipsPages(s->flags)) {
        SDL_Flip(s);
        return;
    }
    SDL_Rect rects[QorvanGFX::MAX_CHANGED];
    int n = 0;
    for (u32 i = 0; i < count && i < QorvanGFX::MAX_CHANGED; i++) {
        const s32 x = changed[i][0], y = changed[i][1];
        const s32 w = std::min(changed[i][2], s->w - x), h = std::min(changed[i][3], s->h - y);
        if (x < 0 || y < 0 || w <= 0 || h <= 0)
            continue;
        rects[n++] = SDL_Rect{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                              static_cast<Uint16>(h)};
    }
    if (n)
        SDL_UpdateRects(s, n, rects);
}
