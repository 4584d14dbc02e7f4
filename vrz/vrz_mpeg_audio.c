/* The movie player's soundtrack: the mixer is closed and reopened at the film's rate,
 * the whole soundtrack is decoded and converted to the format the mixer really got
 * before the first picture, and played as one chunk. */
#include "vrz/vrz_mpeg_internal.h"

#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <stdlib.h>
#include <string.h>

/* The sample format FFmpeg writes for a mixer format; AV_SAMPLE_FMT_NONE for the
 * formats it has no interleaved form of (signed 8-bit, 16-bit of the other byte
 * order, unsigned 16-bit). */
static enum AVSampleFormat mpeg_sample_format(Uint16 format) {
    switch (format) {
    case AUDIO_U8:
        return AV_SAMPLE_FMT_U8;
    case AUDIO_S16SYS:
        return AV_SAMPLE_FMT_S16;
    default:
        return AV_SAMPLE_FMT_NONE;
    }
}

/* The layout sound is taken in: the stated one, or the usual one for its channel
 * count when the stream names no channels. -1 for a layout that makes no sense. */
static int mpeg_audio_layout(AVChannelLayout *layout, const AVChannelLayout *stated) {
    if (!av_channel_layout_check(stated) || stated->nb_channels > MPEG_CHANNELS_MAX)
        return -1;
    if (stated->order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(layout, stated->nb_channels);
        return 0;
    }
    return av_channel_layout_copy(layout, stated) < 0 ? -1 : 0;
}

/* Builds the resampler anew for sound of this layout, format and rate, converting to
 * the mixer's settings. 0, or -1 with no resampler. */
static int mpeg_audio_resampler(mpeg_playdata *d, const AVChannelLayout *stated, int format, int rate) {
    swr_free(&d->resampler);
    av_channel_layout_uninit(&d->resampler_layout);
    if (rate <= 0 || rate > MPEG_RATE_MAX || av_get_bytes_per_sample((enum AVSampleFormat)format) <= 0 ||
        mpeg_audio_layout(&d->resampler_layout, stated) < 0)
        return -1;
    AVChannelLayout out;
    av_channel_layout_default(&out, d->mixer_channels);
    const int made = swr_alloc_set_opts2(&d->resampler, &out, d->mixer_format, d->mixer_frequency,
                                         &d->resampler_layout, (enum AVSampleFormat)format, rate, 0, NULL);
    av_channel_layout_uninit(&out);
    if (made < 0 || swr_init(d->resampler) < 0) {
        swr_free(&d->resampler);
        av_channel_layout_uninit(&d->resampler_layout);
        return -1;
    }
    d->resampler_format = (enum AVSampleFormat)format;
    d->resampler_rate = rate;
    return 0;
}

int mpeg_audio_open(mpeg_playdata *d) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    d->mixer_touched = 1;
    /* The mixer counts its openings: close it until it reports closed, keeping the
     * settings it last reported. */
    while (Mix_QuerySpec(&frequency, &format, &channels)) {
        if (!d->saved_frequency)
            d->saved_mixing = Mix_AllocateChannels(-1);
        d->saved_frequency = frequency;
        d->saved_format = format;
        d->saved_channels = channels;
        Mix_CloseAudio();
    }

    const AVCodecContext *a = d->audio_context;
    const int rate = a->sample_rate, inChannels = a->ch_layout.nb_channels;
    if (rate <= 0 || rate > MPEG_RATE_MAX || inChannels <= 0 || inChannels > MPEG_CHANNELS_MAX ||
        a->sample_fmt == AV_SAMPLE_FMT_NONE)
        return -1;
    if (Mix_OpenAudio(rate, AUDIO_S16SYS, inChannels, MPEG_MIXER_CHUNK) < 0)
        return -1;
    /* The device may have given another rate, format or channel count than asked
     * for; the chunk must be in the format the mixer really plays. */
    if (!Mix_QuerySpec(&frequency, &format, &channels) || frequency <= 0 || channels <= 0 ||
        channels > MPEG_CHANNELS_MAX)
        return -1;
    d->mixer_format = mpeg_sample_format(format);
    d->mixer_frequency = frequency;
    d->mixer_channels = channels;
    if (d->mixer_format == AV_SAMPLE_FMT_NONE ||
        mpeg_audio_resampler(d, &a->ch_layout, a->sample_fmt, rate) < 0)
        return -1;

    d->frame_bytes = channels * av_get_bytes_per_sample(d->mixer_format);
    int64_t limit = (int64_t)MPEG_SOUND_SECONDS_MAX * frequency * d->frame_bytes;
    if (limit > MPEG_SOUND_BYTES_MAX)
        limit = MPEG_SOUND_BYTES_MAX;
    d->pcm_limit = (int32_t)(limit - limit % d->frame_bytes);
    return 0;
}

int mpeg_audio_append(mpeg_playdata *d, const uint8_t *bytes, int32_t n) {
    if (n <= 0)
        return d->pcm_length < d->pcm_limit;
    int room = 1;
    if (n >= d->pcm_limit - d->pcm_length) {
        n = d->pcm_limit - d->pcm_length;
        room = 0;
    }
    int32_t capacity = d->pcm_capacity > 0 ? d->pcm_capacity : MPEG_PCM_START;
    /* The limit keeps the doubled capacity far below the range of int32_t. */
    while (d->pcm_length + n >= capacity)
        capacity *= 2;
    if (capacity != d->pcm_capacity || !d->pcm) {
        uint8_t *grown = realloc(d->pcm, (size_t)capacity);
        if (!grown)
            return 0;
        d->pcm = grown;
        d->pcm_capacity = capacity;
    }
    if (n > 0)
        memcpy(d->pcm + d->pcm_length, bytes, (size_t)n);
    d->pcm_length += n;
    return room;
}

/* Converts `in` samples of sound in the resampler's input format (none: what the
 * resampler still holds) and appends them. 1 while more sound fits. */
static int mpeg_audio_resample(mpeg_playdata *d, const uint8_t **planes, int in) {
    const int out = swr_get_out_samples(d->resampler, in);
    if (out <= 0)
        return 1;
    if ((int64_t)out * d->frame_bytes > d->pcm_limit)
        return 0;
    const int32_t need = out * d->frame_bytes;
    if (need > d->converted_capacity) {
        uint8_t *grown = realloc(d->converted, (size_t)need);
        if (!grown)
            return 0;
        d->converted = grown;
        d->converted_capacity = need;
    }
    uint8_t *target[1] = {d->converted};
    const int made = swr_convert(d->resampler, target, out, planes, in);
    if (made <= 0)
        return 1;
    return mpeg_audio_append(d, d->converted, made * d->frame_bytes);
}

/* Whether a decoded piece is in the layout, format and rate the resampler takes. The
 * decoder follows what each packet says, so a damaged one can turn a stereo
 * soundtrack into a mono piece half-way. */
static int mpeg_audio_fits(const mpeg_playdata *d, const AVFrame *frame) {
    if (!d->resampler || frame->format != d->resampler_format || frame->sample_rate != d->resampler_rate)
        return 0;
    AVChannelLayout layout;
    if (mpeg_audio_layout(&layout, &frame->ch_layout) < 0)
        return 0;
    const int same = av_channel_layout_compare(&layout, &d->resampler_layout) == 0;
    av_channel_layout_uninit(&layout);
    return same;
}

/* Converts one decoded piece (or, with a null frame, what the resampler still
 * holds) and appends it. A piece the resampler does not take gets a resampler made
 * for it, after the old one gave up what it held; a piece no resampler can take is
 * dropped. 1 while more sound fits. */
static int mpeg_audio_convert(mpeg_playdata *d, const AVFrame *frame) {
    if (!frame)
        return d->resampler ? mpeg_audio_resample(d, NULL, 0) : 1;
    if (frame->nb_samples <= 0 || !frame->extended_data)
        return 1;
    if (!mpeg_audio_fits(d, frame)) {
        if (d->resampler && !mpeg_audio_resample(d, NULL, 0))
            return 0;
        if (mpeg_audio_resampler(d, &frame->ch_layout, frame->format, frame->sample_rate) < 0)
            return 1;
    }
    return mpeg_audio_resample(d, (const uint8_t **)frame->extended_data, frame->nb_samples);
}

/* Takes every piece the decoder has ready. 1 while more sound fits. */
static int mpeg_audio_receive(mpeg_playdata *d) {
    while (avcodec_receive_frame(d->audio_context, d->audio_frame) == 0) {
        const int room = mpeg_audio_convert(d, d->audio_frame);
        av_frame_unref(d->audio_frame);
        if (!room)
            return 0;
    }
    return 1;
}

int mpeg_audio_decode(mpeg_playdata *d) {
    int room = 1;
    while (room && av_read_frame(d->format, d->packet) >= 0) {
        /* A packet the decoder refuses is dropped whole; the next one goes on. */
        if (d->packet->stream_index == d->audio_stream &&
            avcodec_send_packet(d->audio_context, d->packet) >= 0)
            room = mpeg_audio_receive(d);
        av_packet_unref(d->packet);
    }
    if (room && avcodec_send_packet(d->audio_context, NULL) >= 0)
        room = mpeg_audio_receive(d);
    if (room)
        mpeg_audio_convert(d, NULL);
    if (av_seek_frame(d->format, -1, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(d->format, -1, 0, AVSEEK_FLAG_BYTE) < 0)
        return -1;
    return 0;
}

void mpeg_audio_start(mpeg_playdata *d) {
    if (d->pcm_length <= 0 || !d->chunk) {
        d->channel = -1;
        return;
    }
    SDL_mutexP(d->mutex);
    free(d->soundtrack);
    d->soundtrack = d->pcm;
    d->chunk->allocated = 0; /* the player frees the soundtrack itself */
    d->chunk->abuf = d->soundtrack;
    d->chunk->alen = (Uint32)d->pcm_length;
    d->channel = Mix_PlayChannelTimed(-1, d->chunk, 0, -1);
    d->pcm = NULL;
    d->pcm_length = 0;
    d->pcm_capacity = 0;
    SDL_mutexV(d->mutex);
}

void mpeg_audio_restore(mpeg_playdata *d) {
    Mix_CloseAudio();
    if (d->saved_frequency &&
        Mix_OpenAudio(d->saved_frequency, d->saved_format, d->saved_channels, MPEG_MIXER_CHUNK) >= 0 &&
        d->saved_mixing > 0)
        Mix_AllocateChannels(d->saved_mixing);
}

void mpeg_audio_close(mpeg_playdata *d) {
    if (d->mutex)
        SDL_mutexP(d->mutex);
    if (d->chunk) {
        if (d->channel >= 0)
            Mix_HaltChannel(d->channel);
        free(d->chunk);
        d->chunk = NULL;
    }
    d->channel = -1;
    free(d->soundtrack);
    d->soundtrack = NULL;
    if (d->mutex)
        SDL_mutexV(d->mutex);
    free(d->pcm);
    d->pcm = NULL;
    free(d->converted);
    d->converted = NULL;
    swr_free(&d->resampler);
    av_channel_layout_uninit(&d->resampler_layout);
    if (d->mixer_touched)
        mpeg_audio_restore(d);
    d->mixer_touched = 0;
    if (d->mutex)
        SDL_DestroyMutex(d->mutex);
    d->mutex = NULL;
}
