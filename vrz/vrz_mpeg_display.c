/* The movie player's picture: a YUV overlay stretched over the surface, or on an
 * OpenGL surface textured quads drawn in a GL context of the player's own. */
#include "vrz/vrz_mpeg_internal.h"

#include <dlfcn.h>
#include <libswscale/swscale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vrz/vrz_utils.h"

/* Kept in the same order as the fields of mpeg_gl_functions: mpeg_gl_lookup stores the address
   found for name i in slot i of the union, so reordering one list without the other would call the
   wrong function through a field. */
static const char *const mpeg_gl_names[MPEG_GL_FUNCTIONS] = {"glMatrixMode",
                                                             "glLoadIdentity",
                                                             "glGenTextures",
                                                             "glPushMatrix",
                                                             "glOrtho",
                                                             "glEnable",
                                                             "glDisable",
                                                             "glBindTexture",
                                                             "glPixelStorei",
                                                             "glTexImage2D",
                                                             "glTexSubImage2D",
                                                             "glColor3f",
                                                             "glBegin",
                                                             "glEnd",
                                                             "glTexCoord2f",
                                                             "glVertex2f",
                                                             "glTexParameteri",
                                                             "glXGetCurrentDrawable",
                                                             "glXGetCurrentContext",
                                                             "glXMakeCurrent",
                                                             "glXQueryDrawable",
                                                             "glXChooseFBConfig",
                                                             "glXCreateNewContext",
                                                             "glXQueryContext",
                                                             "glXGetCurrentDisplay",
                                                             "glXDestroyContext"};

/* The struct's size must equal 26 function pointers, so each slot of the union overlays exactly
   one field with no padding or extra member in between. */
_Static_assert(sizeof(mpeg_gl_functions) == MPEG_GL_FUNCTIONS * sizeof(void (*)(void)),
               "one slot per looked-up function");

/* The film's picture converted into planes of the given format and size. */
static int mpeg_convert(mpeg_playdata *d, enum AVPixelFormat format, int width, int height) {
    const AVFrame *f = d->frame;
    /* The source size and format come from each decoded frame, so a frame that changes size
       mid-film still converts. The cached context is rebuilt only when the source or target
       changes, and d->picture must already point at the target planes. */
    d->converter = sws_getCachedContext(d->converter, f->width, f->height, (enum AVPixelFormat)f->format,
                                        width, height, format, SWS_BILINEAR, NULL, NULL, NULL);
    if (!d->converter)
        return -1;
    /* Converts the whole frame as one slice, rows 0 to its height, into the planes the caller
       aimed d->picture at. */
    sws_scale(d->converter, (const uint8_t *const *)f->data, f->linesize, 0, f->height, d->picture,
              d->picture_pitch);
    return 0;
}

static void mpeg_display_overlay(mpeg_playdata *d, SDL_Surface *surface) {
    SDL_Overlay *o = d->overlay;
    if (SDL_LockYUVOverlay(o) < 0)
        return;
    /* YV12 stores V before U. */
    d->picture[0] = o->pixels[0];
    d->picture[1] = o->pixels[2];
    d->picture[2] = o->pixels[1];
    d->picture_pitch[0] = o->pitches[0];
    d->picture_pitch[1] = o->pitches[2];
    d->picture_pitch[2] = o->pitches[1];
    /* Converts to the overlay's own size rather than the surface's; SDL_DisplayYUVOverlay does the
       stretch to the surface. */
    const int converted = mpeg_convert(d, AV_PIX_FMT_YUV420P, o->w, o->h);
    SDL_UnlockYUVOverlay(o);
    /* The overlay is unlocked either way, but a failed conversion shows nothing for this frame. */
    if (converted < 0)
        return;
    /* One rectangle spanning the whole surface, so the picture fills it whatever the film's aspect
       ratio. */
    SDL_Rect whole = {0, 0, (Uint16)surface->w, (Uint16)surface->h};
    SDL_DisplayYUVOverlay(o, &whole);
}

/* Runs in the player's own context, made current by mpeg_gl_init, so the modelview and enable
   state set here leave the caller's context alone. */
static void mpeg_display_gl(mpeg_playdata *d) {
    const mpeg_gl_functions *gl = &d->gl.f;
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glLoadIdentity();
    gl->glEnable(GL_TEXTURE_2D);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glDisable(GL_BLEND);
    d->picture[0] = d->rgb;
    /* The RGB buffer is packed at width*3 bytes a row, which the alignment of 1 and the row length
       set below describe to GL. */
    d->picture_pitch[0] = d->width * 3;
    if (mpeg_convert(d, AV_PIX_FMT_RGB24, d->width, d->height) < 0)
        return;
    gl->glColor3f(1.0f, 1.0f, 1.0f);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    /* With the row length set to the full picture width, the skip settings below cut each tile out
       of d->rgb in place, without a copy. */
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, d->width);
    for (int row = 0; row < d->tiles_down; row++) {
        for (int col = 0; col < d->tiles_across; col++) {
            /* The last column and row get only what is left. For a 640-wide film the columns are
               256, 256 and 128 pixels wide. */
            const int w =
                d->width - col * MPEG_GL_TILE < MPEG_GL_TILE ? d->width - col * MPEG_GL_TILE : MPEG_GL_TILE;
            const int h =
                d->height - row * MPEG_GL_TILE < MPEG_GL_TILE ? d->height - row * MPEG_GL_TILE : MPEG_GL_TILE;
            gl->glBindTexture(GL_TEXTURE_2D, d->textures[row * d->tiles_across + col]);
            gl->glPixelStorei(GL_UNPACK_SKIP_ROWS, row * MPEG_GL_TILE);
            gl->glPixelStorei(GL_UNPACK_SKIP_PIXELS, col * MPEG_GL_TILE);
            gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, d->rgb);
            /* x_scale is the number of surface pixels per full tile. A 640-wide film on a 1280
               surface gives 512, so column 2 spans x 1024 to 1024 + 128*512/256 = 1280. */
            const float x0 = (float)col * d->x_scale, y0 = (float)row * d->y_scale;
            const float x1 = x0 + (float)w * d->x_scale / MPEG_GL_TILE;
            const float y1 = y0 + (float)h * d->y_scale / MPEG_GL_TILE;
            /* The texture coordinates cover only the filled part of the 256-square texture:
               128/256 = 0.5 for a 128-wide last column. */
            const float s = (float)w / MPEG_GL_TILE, t = (float)h / MPEG_GL_TILE;
            gl->glBegin(GL_QUADS);
            gl->glTexCoord2f(0.0f, 0.0f);
            gl->glVertex2f(x0, y0);
            gl->glTexCoord2f(s, 0.0f);
            gl->glVertex2f(x1, y0);
            gl->glTexCoord2f(s, t);
            gl->glVertex2f(x1, y1);
            gl->glTexCoord2f(0.0f, t);
            gl->glVertex2f(x0, y1);
            gl->glEnd();
        }
    }
    SDL_GL_SwapBuffers();
}

/* The overlay is preferred. With neither an overlay nor a GL context prepared, nothing is drawn. */
void mpeg_display_frame(mpeg_playdata *d, SDL_Surface *surface) {
    if (d->overlay)
        mpeg_display_overlay(d, surface);
    else if (d->own_context)
        mpeg_display_gl(d);
}

/* Looks the GL and GLX functions up. 0, or -1 when one is missing. */
static int mpeg_gl_lookup(mpeg_playdata *d) {
    const int viaSDL = vrz_get_sdlgl();
    void *handle = vrz_get_gl_handle();
    if (!viaSDL && !handle) {
        fprintf(stderr, "STUB - %s : %s at %s:%d\n", "Load a new handle here\n", "mpeg_gl_init", "vrz_mpeg",
                423);
        fprintf(stderr, "vrz: no OpenGL library to show the film with: set a GL handle or SDL's lookup\n");
        return -1;
    }
    for (int i = 0; i < MPEG_GL_FUNCTIONS; i++) {
        /* A non-zero vrz_get_sdlgl selects SDL's lookup; otherwise each name is looked up with
           dlsym in the handle. */
        void *p = viaSDL ? SDL_GL_GetProcAddress(mpeg_gl_names[i]) : dlsym(handle, mpeg_gl_names[i]);
        if (!p)
            return -1;
        /* Copies the bytes because ISO C defines no cast from an object pointer to a function
           pointer. */
        memcpy(&d->gl.slot[i], &p, sizeof p);
    }
    return 0;
}

int mpeg_gl_init(mpeg_playdata *d, SDL_Surface *surface) {
    if (mpeg_gl_lookup(d) < 0)
        return -1;
    const mpeg_gl_functions *gl = &d->gl.f;
    /* Records the caller's display, drawable and context; mpeg_gl_close makes that context current
       again. */
    d->display = gl->glXGetCurrentDisplay();
    d->drawable = gl->glXGetCurrentDrawable();
    d->previous_context = gl->glXGetCurrentContext();
    if (!d->display || !d->drawable || !d->previous_context)
        return -1;
    /* A context of the player's own, of the caller's frame-buffer configuration, so
     * the caller's GL state is untouched by the film. */
    int id = 0, found = 0;
    /* Reads the frame-buffer configuration id of the caller's context, and the attribute list
       below asks for exactly that configuration, so the new context suits the same drawable. */
    if (gl->glXQueryContext(d->display, d->previous_context, GLX_FBCONFIG_ID, &id) != Success)
        return -1;
    const int wanted[] = {GLX_FBCONFIG_ID, id, None};
    GLXFBConfig *configs = gl->glXChooseFBConfig(d->display, DefaultScreen(d->display), wanted, &found);
    if (!configs || found <= 0) {
        if (configs)
            XFree(configs);
        return -1;
    }
    /* No share list, so the player's textures live apart from the caller's; True asks for direct
       rendering. */
    d->own_context = gl->glXCreateNewContext(d->display, configs[0], GLX_RGBA_TYPE, NULL, True);
    XFree(configs);
    if (!d->own_context || !gl->glXMakeCurrent(d->display, d->drawable, d->own_context))
        return -1;

    /* Rounds up: a 640x480 film needs 3 x 2 = 6 tiles. */
    d->tiles_across = (d->width + MPEG_GL_TILE - 1) / MPEG_GL_TILE;
    d->tiles_down = (d->height + MPEG_GL_TILE - 1) / MPEG_GL_TILE;
    const int tiles = d->tiles_across * d->tiles_down;
    d->textures = calloc((size_t)tiles, sizeof(GLuint));
    d->rgb = malloc((size_t)d->width * (size_t)d->height * 3);
    if (!d->textures || !d->rgb)
        return -1;
    gl->glGenTextures(tiles, d->textures);
    for (int i = 0; i < tiles; i++) {
        gl->glBindTexture(GL_TEXTURE_2D, d->textures[i]);
        /* Nearest filtering for minification too, because no mipmaps are built; the default
           mipmapped filter would leave the textures incomplete. */
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        /* Each texture is allocated once at full tile size with no data; mpeg_display_gl fills its
           used part every frame with glTexSubImage2D. */
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, MPEG_GL_TILE, MPEG_GL_TILE, 0, GL_RGB, GL_UNSIGNED_BYTE,
                         NULL);
    }
    gl->glMatrixMode(GL_PROJECTION);
    gl->glPushMatrix();
    gl->glLoadIdentity();
    /* Bottom is the surface height and top is 0, so y grows downwards in surface pixels, matching
       the picture's row order. */
    gl->glOrtho(0.0, surface->w, surface->h, 0.0, -1.0, 1.0);
    /* For example, a 640-wide film on an 800-wide surface gives 800/640*256 = 320. */
    d->x_scale = (float)surface->w / (float)d->width * MPEG_GL_TILE;
    d->y_scale = (float)surface->h / (float)d->height * MPEG_GL_TILE;
    return 0;
}

void mpeg_gl_close(mpeg_playdata *d) {
    /* Nothing to undo on the overlay path, or when mpeg_gl_init stopped before creating a context. */
    if (!d->own_context)
        return;
    const mpeg_gl_functions *gl = &d->gl.f;
    /* The caller's context is made current before the player's own is destroyed. */
    gl->glXMakeCurrent(d->display, d->drawable, d->previous_context);
    gl->glXDestroyContext(d->display, d->own_context);
    d->own_context = NULL;
}
