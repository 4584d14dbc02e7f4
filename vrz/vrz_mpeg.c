/* The movie player: opens the film, decodes its soundtrack whole, then shows the
 * pictures as wall-clock time asks for them until the film ends or the player
 * skips it. */
#include "vrz/vrz_mpeg.h"
#include "vrz/vrz_mpeg_internal.h"

#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
#include <stdlib.h>
#include <sys/time.h>

#include "vrz/vrz_screen.h"

/* The subsystems the player needs. SDL's separate event thread is not started: the
 * player pumps events itself, and a second thread would race the X11 calls of the
 * overlay. */
#define MPEG_SUBSYSTEMS (SDL_INIT_VIDEO | SDL_INIT_AUDIO)

static int mpeg_rate_usable(AVRational r) {
    if (r.num <= 0 || r.den <= 0)
        return 0;
    const double period = (double)r.den / (double)r.num;
    return period >= 0.001 && period <= 10.0;
}

double mpeg_frame_period(const AVStream *stream) {
    if (mpeg_rate_usable(stream->avg_frame_rate))
        return (double)stream->avg_frame_rate.den / (double)stream->avg_frame_rate.num;
    if (mpeg_rate_usable(stream->r_frame_rate))
        return (double)stream->r_frame_rate.den / (double)stream->r_frame_rate.num;
    return MPEG_DEFAULT_PERIOD;
}

static double mpeg_seconds_since(const struct timeval *start) {
    struct timeval now;
    gettimeofday(&now, NULL);
    return (double)(now.tv_sec - start->tv_sec) + (double)(now.tv_usec - start->tv_usec) / 1e6;
}

static AVCodecContext *mpeg_open_decoder(const AVStream *stream, const AVCodec **codec) {
    *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!*codec)
        return NULL;
    AVCodecContext *c = avcodec_alloc_context3(*codec);
    if (!c)
        return NULL;
    if (avcodec_parameters_to_context(c, stream->codecpar) < 0 || avcodec_open2(c, *codec, NULL) < 0)
        avcodec_free_context(&c);
    return c;
}

int mpeg_open(mpeg_playdata *d, const char *file) {
    if (!file || avformat_open_input(&d->format, file, NULL, NULL) < 0)
        return -1;
    if (avformat_find_stream_info(d->format, NULL) < 0)
        return -1;
    d->video_stream = -1;
    d->audio_stream = -1;
    for (unsigned i = 0; i < d->format->nb_streams; i++) {
        enum AVMediaType type = d->format->streams[i]->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO)
            d->video_stream = (int)i;
        else if (type == AVMEDIA_TYPE_AUDIO)
            d->audio_stream = (int)i;
    }
    if (d->video_stream < 0)
        return -1;
    const AVStream *video = d->format->streams[d->video_stream];
    d->video_context = mpeg_open_decoder(video, &d->video_codec);
    if (!d->video_context)
        return -1;
    if (d->audio_stream >= 0) {
        d->audio_context = mpeg_open_decoder(d->format->streams[d->audio_stream], &d->audio_codec);
        if (!d->audio_context)
            d->audio_stream = -1;
    }
    d->frame_period = mpeg_frame_period(video);
    d->width = d->video_context->width;
    d->height = d->video_context->height;
    if (d->width <= 0 || d->height <= 0 ||
        av_image_check_size((unsigned)d->width, (unsigned)d->height, 0, NULL) < 0)
        return -1;
    d->frame = av_frame_alloc();
    d->audio_frame = av_frame_alloc();
    d->packet = av_packet_alloc();
    return d->frame && d->audio_frame && d->packet ? 0 : -1;
}

/* Decodes up to the next picture. 1 with a picture in d->frame, 0 at the end of the
 * film. A read error ends the film like its end; a packet the decoder refuses is
 * dropped. */
static int mpeg_next_picture(mpeg_playdata *d) {
    for (;;) {
        int got = avcodec_receive_frame(d->video_context, d->frame);
        if (got == 0)
            return 1;
        /* After the end was handed over, the decoder has nothing more to give. */
        if (d->video_flushed || got == AVERROR_EOF)
            return 0;
        if (av_read_frame(d->format, d->packet) < 0) {
            /* The decoder still holds the pictures it reordered. */
            d->video_flushed = 1;
            if (avcodec_send_packet(d->video_context, NULL) < 0)
                return 0;
            continue;
        }
        if (d->packet->stream_index == d->video_stream)
            avcodec_send_packet(d->video_context, d->packet);
        av_packet_unref(d->packet);
    }
}

/* The result of the pending events, 0 when none ends the film. A close of the
 * window ends it like Escape and goes back on the queue for the caller. */
static int mpeg_poll_events(void) {
    SDL_Event e;
    int result = 0, quit = 0;
    while (SDL_PollEvent(&e)) {
        int r = 0;
        if (e.type == SDL_KEYDOWN) {
            if (e.key.keysym.sym == SDLK_ESCAPE)
                r = VRZ_MPEG_ESCAPE;
            else if (e.key.keysym.sym == SDLK_RETURN)
                r = VRZ_MPEG_RETURN;
            else if (e.key.keysym.sym == SDLK_SPACE)
                r = VRZ_MPEG_SPACE;
        } else if (e.type == SDL_MOUSEBUTTONDOWN) {
            if (e.button.button == SDL_BUTTON_LEFT)
                r = VRZ_MPEG_LEFT_BUTTON;
            else if (e.button.button == SDL_BUTTON_RIGHT)
                r = VRZ_MPEG_RIGHT_BUTTON;
        } else if (e.type == SDL_QUIT) {
            quit = 1;
            r = VRZ_MPEG_ESCAPE;
        }
        if (!result)
            result = r;
    }
    if (quit) {
        SDL_Event close;
        close.type = SDL_QUIT;
        SDL_PushEvent(&close);
    }
    return result;
}

/* Steps 7 to 9: the surface, the picture's way onto it and the soundtrack. */
static SDL_Surface *mpeg_prepare(mpeg_playdata *d, SDL_Surface *screen) {
    SDL_Surface *surface = screen ? screen : SDL_GetVideoSurface();
    if (!surface)
        surface = SDL_SetVideoMode(d->width, d->height, 24, SDL_DOUBLEBUF);
    if (!surface)
        return NULL;
    if (surface->flags & SDL_OPENGL) {
        if (mpeg_gl_init(d, surface) < 0)
            return NULL;
    } else {
        /* Even sides: the overlay's chroma planes then hold every converted row. */
        d->overlay =
            SDL_CreateYUVOverlay((d->width + 1) & ~1, (d->height + 1) & ~1, SDL_YV12_OVERLAY, surface);
        if (!d->overlay)
            return NULL;
    }
    if (d->audio_context) {
        if (mpeg_audio_open(d) < 0) {
            avcodec_free_context(&d->audio_context);
            d->audio_stream = -1;
        } else {
            d->mutex = SDL_CreateMutex();
            d->pcm = malloc(MPEG_PCM_START);
            d->chunk = calloc(1, sizeof(Mix_Chunk));
            if (!d->mutex || !d->pcm || !d->chunk) {
                avcodec_free_context(&d->audio_context);
                d->audio_stream = -1;
            } else {
                d->pcm_capacity = MPEG_PCM_START;
                d->chunk->volume = MIX_MAX_VOLUME;
            }
        }
    }
    d->channel = -1;
    return surface;
}

static int mpeg_play(mpeg_playdata *d, SDL_Surface *surface) {
    if (d->audio_context && mpeg_audio_decode(d) < 0)
        return VRZ_MPEG_FAILED;
    struct timeval start;
    gettimeofday(&start, NULL);
    if (d->audio_context)
        mpeg_audio_start(d);
    int64_t frames = 0;
    int done = 0;
    while (!done) {
        const double elapsed = mpeg_seconds_since(&start);
        int waiting = 0;
        while ((double)frames * d->frame_period < elapsed) {
            if (!mpeg_next_picture(d)) {
                done = VRZ_MPEG_END;
                break;
            }
            frames++;
            waiting = 1;
        }
        const int asked = mpeg_poll_events();
        if (asked)
            done = asked;
        if (!done) {
            if (waiting)
                mpeg_display_frame(d, surface);
            else
                vrz_usleep(100);
        }
    }
    return done;
}

int vrz_plaympeg(const char *file, SDL_Surface *screen) {
    mpeg_playdata *d = calloc(1, sizeof *d);
    if (!d)
        return VRZ_MPEG_FAILED;
    d->channel = -1;
    d->video_stream = -1;
    d->audio_stream = -1;
    const Uint32 running = SDL_WasInit(MPEG_SUBSYSTEMS);
    Uint32 started = 0;
    if (!(running & SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        started |= SDL_INIT_VIDEO;
    if (!(running & SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
        started |= SDL_INIT_AUDIO;

    int result = VRZ_MPEG_FAILED;
    SDL_Surface *surface = NULL;
    if (SDL_WasInit(SDL_INIT_VIDEO) && mpeg_open(d, file) == 0)
        surface = mpeg_prepare(d, screen);
    if (surface) {
        /* Input from before the film does not skip it; a close of the window does
         * not get lost (it ends the film at once). */
        SDL_Event e;
        int quit = 0;
        while (SDL_PollEvent(&e))
            quit |= e.type == SDL_QUIT;
        if (quit) {
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
            result = VRZ_MPEG_ESCAPE;
        } else {
            result = mpeg_play(d, surface);
        }
    }
    mpeg_cleanup(d, started);
    return result;
}

void mpeg_cleanup(mpeg_playdata *d, Uint32 started) {
    free(d->textures);
    d->textures = NULL;
    av_frame_free(&d->frame);
    av_frame_free(&d->audio_frame);
    av_packet_free(&d->packet);
    sws_freeContext(d->converter);
    d->converter = NULL;
    free(d->rgb);
    d->rgb = NULL;
    avcodec_free_context(&d->video_context);
    avcodec_free_context(&d->audio_context);
    avformat_close_input(&d->format);
    mpeg_gl_close(d);
    if (d->overlay)
        SDL_FreeYUVOverlay(d->overlay);
    d->overlay = NULL;
    mpeg_audio_close(d);
    if (started)
        SDL_QuitSubSystem(started);
    free(d);
}
