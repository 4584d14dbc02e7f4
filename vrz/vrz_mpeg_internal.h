/* The movie player's per-call state and its steps; shared by the player's sources
 * and its tests, not part of the porting library's interface. */
#ifndef VRZ_MPEG_INTERNAL_H
#define VRZ_MPEG_INTERNAL_H

#include <GL/gl.h>
#include <GL/glx.h>
#include <SDL.h>
#include <SDL_mixer.h>
#include <stdint.h>

/* FFmpeg's headers do not say extern "C" themselves. */
#ifdef __cplusplus
extern "C" {
#endif
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>

/* The soundtrack is decoded whole before the first picture; beyond this much sound
 * (or these many bytes) the rest of it is dropped and the picture plays on. */
#define MPEG_SOUND_SECONDS_MAX 600
#define MPEG_SOUND_BYTES_MAX (1 << 28)
/* First capacity of the PCM buffer, and the mixer's chunk size around a film. */
#define MPEG_PCM_START 8192
#define MPEG_MIXER_CHUNK 8192
/* The most channels and the highest rate of sound the player takes. */
#define MPEG_CHANNELS_MAX 8
#define MPEG_RATE_MAX 192000
/* Seconds per frame when a film states no usable frame rate (25 frames a second). */
#define MPEG_DEFAULT_PERIOD 0.04
/* Side of the square textures that carry the picture on an OpenGL surface. */
#define MPEG_GL_TILE 256

/* OpenGL and GLX entry points, looked up at run time: the player links no GL
 * library of its own. The order is the order of lookup. */
typedef struct mpeg_gl_functions {
    void (*glMatrixMode)(GLenum mode);
    void (*glLoadIdentity)(void);
    void (*glGenTextures)(GLsizei n, GLuint *textures);
    void (*glPushMatrix)(void);
    void (*glOrtho)(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
                    GLdouble zFar);
    void (*glEnable)(GLenum cap);
    void (*glDisable)(GLenum cap);
    void (*glBindTexture)(GLenum target, GLuint texture);
    void (*glPixelStorei)(GLenum pname, GLint param);
    void (*glTexImage2D)(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                         GLint border, GLenum format, GLenum type, const GLvoid *pixels);
    void (*glTexSubImage2D)(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                            GLsizei height, GLenum format, GLenum type, const GLvoid *pixels);
    void (*glColor3f)(GLfloat red, GLfloat green, GLfloat blue);
    void (*glBegin)(GLenum mode);
    void (*glEnd)(void);
    void (*glTexCoord2f)(GLfloat s, GLfloat t);
    void (*glVertex2f)(GLfloat x, GLfloat y);
    void (*glTexParameteri)(GLenum target, GLenum pname, GLint param);
    GLXDrawable (*glXGetCurrentDrawable)(void);
    GLXContext (*glXGetCurrentContext)(void);
    Bool (*glXMakeCurrent)(Display *dpy, GLXDrawable drawable, GLXContext ctx);
    void (*glXQueryDrawable)(Display *dpy, GLXDrawable draw, int attribute, unsigned int *value);
    GLXFBConfig *(*glXChooseFBConfig)(Display *dpy, int screen, const int *attribList, int *nitems);
    GLXContext (*glXCreateNewContext)(Display *dpy, GLXFBConfig config, int renderType, GLXContext shareList,
                                      Bool direct);
    int (*glXQueryContext)(Display *dpy, GLXContext ctx, int attribute, int *value);
    Display *(*glXGetCurrentDisplay)(void);
    void (*glXDestroyContext)(Display *dpy, GLXContext ctx);
} mpeg_gl_functions;

#define MPEG_GL_FUNCTIONS 26

typedef struct mpeg_playdata {
    AVFormatContext *format;
    AVCodecContext *video_context; /* null until opened */
    AVCodecContext *audio_context; /* null without sound */
    const AVCodec *video_codec;
    const AVCodec *audio_codec;
    int video_stream; /* stream indices; audio -1 without sound */
    int audio_stream;
    AVPacket *packet;
    AVFrame *frame;       /* the decoded picture */
    AVFrame *audio_frame; /* a decoded piece of the soundtrack */
    int video_flushed;    /* the end of the file was handed to the video decoder */
    /* The picture converted for display: planes point into the overlay or the RGB
     * buffer; the converter follows each decoded frame's own size and format. */
    uint8_t *picture[4];
    int picture_pitch[4];
    struct SwsContext *converter;
    SDL_Overlay *overlay; /* YV12, the film's size rounded up to even */
    double frame_period;  /* seconds per frame */
    int32_t width, height;

    Mix_Chunk *chunk; /* the soundtrack chunk, volume 128; plays out of `soundtrack` */
    int32_t channel;  /* mixer channel playing it, -1 when none */
    SDL_mutex *mutex; /* guards chunk and channel against the mixer's thread */
    uint8_t *pcm;     /* decoded soundtrack in the mixer's real format */
    int32_t pcm_length, pcm_capacity;
    int32_t pcm_limit;            /* bytes of sound kept at most: a whole number of sample frames */
    uint8_t *soundtrack;          /* the bytes the chunk plays, taken over from pcm */
    struct SwrContext *resampler; /* film's sound -> the mixer's real rate, format, channels */
    /* The sound the resampler takes in; a piece of sound of another layout, format or
     * rate gets a resampler of its own. No layout (0 channels) while there is none. */
    AVChannelLayout resampler_layout;
    enum AVSampleFormat resampler_format;
    int32_t resampler_rate;
    /* The mixer's real settings, which every resampler converts to. */
    enum AVSampleFormat mixer_format;
    int32_t mixer_frequency, mixer_channels;
    int32_t frame_bytes; /* bytes of one sample frame in the mixer's format */
    uint8_t *converted;  /* resampler output before it is appended */
    int32_t converted_capacity;
    int mixer_touched;       /* mpeg_audio_open ran: the mixer must be restored */
    int32_t saved_frequency; /* the caller's mixer, 0 when it was not open */
    uint16_t saved_format;
    int32_t saved_channels;
    int32_t saved_mixing; /* the caller's number of mixing channels */

    union {
        mpeg_gl_functions f;
        void (*slot[MPEG_GL_FUNCTIONS])(void);
    } gl;
    float x_scale, y_scale; /* surface size / film size x 256 */
    int32_t tiles_across, tiles_down;
    GLuint *textures; /* one per tile */
    uint8_t *rgb;     /* the picture as 24-bit RGB */
    Display *display;
    GLXDrawable drawable;
    GLXContext previous_context, own_context;
} mpeg_playdata;

/* Seconds per frame of a video stream: its average, then its real base frame rate;
 * a missing, zero or absurd rate (period outside 1 ms .. 10 s) gives 1/25 s. */
double mpeg_frame_period(const AVStream *stream);

/* Opens the file, its last video and last audio stream and their decoders. 0, or -1
 * when there is nothing to show. A soundtrack without a decoder is dropped. */
int mpeg_open(mpeg_playdata *d, const char *file);

/* Closes the caller's mixer (remembering its settings) and opens it for the film's
 * sound, with a resampler to the format the mixer really got. 0, or -1 when the
 * sound cannot be played (the film then plays silent). */
int mpeg_audio_open(mpeg_playdata *d);
/* Adds n decoded bytes to the PCM buffer, up to the limit. 1 while more fits, 0 once
 * the limit is reached (or memory ran out): the rest of the soundtrack is dropped. */
int mpeg_audio_append(mpeg_playdata *d, const uint8_t *bytes, int32_t n);
/* Decodes the whole soundtrack into the PCM buffer and seeks back to the start. 0, or
 * -1 when the file cannot be rewound. */
int mpeg_audio_decode(mpeg_playdata *d);
/* Starts the decoded soundtrack on the first free mixer channel. */
void mpeg_audio_start(mpeg_playdata *d);
/* Reopens the mixer at the caller's settings, or leaves it closed. */
void mpeg_audio_restore(mpeg_playdata *d);
/* Halts and frees the soundtrack and the resampler, then restores the mixer. */
void mpeg_audio_close(mpeg_playdata *d);

/* Prepares the OpenGL path on an OpenGL surface. 0, or -1 when it cannot. */
int mpeg_gl_init(mpeg_playdata *d, SDL_Surface *surface);
/* Shows the decoded picture on the surface. */
void mpeg_display_frame(mpeg_playdata *d, SDL_Surface *surface);
/* Gives the caller's GL context back and destroys the player's own. */
void mpeg_gl_close(mpeg_playdata *d);

/* Frees everything of the call, restores the mixer and shuts down the SDL subsystems
 * in `started`. */
void mpeg_cleanup(mpeg_playdata *d, Uint32 started);

#ifdef __cplusplus
}
#endif

#endif
