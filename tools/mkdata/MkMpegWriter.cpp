/*
 * Turns RGB pictures and interleaved 16-bit stereo samples into an MPEG program stream held in
 * memory. Open builds the mpeg1video encoder, the mp2fixed encoder when sound is wanted, and the
 * "mpeg" multiplexer, which writes through Collect into `bytes`, and then writes the header.
 * Picture and Sound feed frames, and Finish drains both encoders, writes the trailer, hands the
 * bytes over and releases everything. Any failure sets `failed`, and from then on every call
 * returns false until the next Open.
 */
#include "tools/mkdata/MkMpegWriter.h"

#include <cstdio>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace {
const int FramesPerSecond = 25;
// Becomes global_quality as FF_QP2LAMBDA * 3, used because AV_CODEC_FLAG_QSCALE is set.
const int QuantiserScale = 3; // fixed quality: a logo wants clean edges
const int AvioBuffer = 4096;

// Returns null when the encoder is unknown, cannot be allocated or refuses to open; setUp fills
// the context before avcodec_open2 sees it.
AVCodecContext *OpenEncoder(const char *name, void (*setUp)(AVCodecContext *, void *), void *context) {
    const AVCodec *codec = avcodec_find_encoder_by_name(name);
    if (!codec)
        return nullptr;
    AVCodecContext *c = avcodec_alloc_context3(codec);
    if (!c)
        return nullptr;
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    c->thread_count = 1;
    setUp(c, context);
    if (avcodec_open2(c, codec, nullptr) < 0)
        avcodec_free_context(&c);
    return c;
}
} // namespace

MkMpegWriter::~MkMpegWriter() { Release(); }

// Safe to call repeatedly, because every free call nulls its pointer; the AVIO buffer is freed
// apart since avio_context_free leaves it.
void MkMpegWriter::Release() {
    if (format) {
        if (format->pb) {
            av_freep(&format->pb->buffer);
            avio_context_free(&format->pb);
        }
        avformat_free_context(format);
        format = nullptr;
    }
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    av_frame_free(&picture);
    av_frame_free(&sound);
    av_packet_free(&packet);
    videoStream = audioStream = nullptr;
}

// AVIO write callback: opaque is the `bytes` vector, and returning size reports every byte taken.
int MkMpegWriter::Collect(void *opaque, u8 *data, int size) {
    std::vector<u8> &out = *static_cast<std::vector<u8> *>(opaque);
    out.insert(out.end(), data, data + size);
    return size;
}

// failed is set first so that each early return leaves the writer refusing input; sizes must be
// even because 4:2:0 chroma halves both axes, so 320 x 240 gives 160 x 120 planes.
bool MkMpegWriter::Open(int w, int h, bool withSound) {
    Release();
    width = w;
    height = h;
    pictures = samples = 0;
    pending.clear();
    bytes.clear();
    failed = true;
    if (w <= 0 || h <= 0 || (w | h) & 1)
        return false;
    if (avformat_alloc_output_context2(&format, nullptr, "mpeg", nullptr) < 0 || !format)
        return false;
    // No version strings or clock readings in the file.
    format->flags |= AVFMT_FLAG_BITEXACT;

    video = OpenEncoder(
        "mpeg1video",
        [](AVCodecContext *c, void *self) {
            // The lambda captures nothing, so the writer arrives through the context pointer.
            const MkMpegWriter &me = *static_cast<MkMpegWriter *>(self);
            c->width = me.width;
            c->height = me.height;
            c->time_base = AVRational{1, FramesPerSecond};
            c->framerate = AVRational{FramesPerSecond, 1};
            c->pix_fmt = AV_PIX_FMT_YUV420P;
            // An intra picture every 12 frames, about half a second; with no B-frames, pictures
            // are coded in display order.
            c->gop_size = FramesPerSecond / 2;
            c->max_b_frames = 0;
            // Fixed quality; the rate and buffer only tell the multiplexer how fast to
            // interleave.
            c->flags |= AV_CODEC_FLAG_QSCALE;
            c->bit_rate = 2000000;
            c->rc_max_rate = 4000000;
            c->rc_buffer_size = 224 * 1024 * 8;
            c->global_quality = FF_QP2LAMBDA * QuantiserScale;
        },
        this);
    if (!video)
        return false;
    if (withSound) {
        audio = OpenEncoder(
            "mp2fixed",
            [](AVCodecContext *c, void *) {
                c->sample_fmt = AV_SAMPLE_FMT_S16;
                c->sample_rate = SoundRate;
                c->bit_rate = 160000;
                av_channel_layout_default(&c->ch_layout, 2);
                c->time_base = AVRational{1, SoundRate};
            },
            nullptr);
        // Sound is cut into frames of exactly frame_size samples, so it must be known.
        if (!audio || audio->frame_size <= 0)
            return false;
    }

    videoStream = avformat_new_stream(format, nullptr);
    if (!videoStream || avcodec_parameters_from_context(videoStream->codecpar, video) < 0)
        return false;
    videoStream->time_base = video->time_base;
    videoStream->avg_frame_rate = video->framerate;
    // The video buffer size the multiplexer sizes its interleaving by.
    for (int i = 0; i < video->nb_coded_side_data; i++) {
        const AVPacketSideData &side = video->coded_side_data[i];
        u8 *copy = av_stream_new_side_data(videoStream, side.type, side.size);
        if (!copy)
            return false;
        memcpy(copy, side.data, side.size);
    }
    if (audio) {
        audioStream = avformat_new_stream(format, nullptr);
        if (!audioStream || avcodec_parameters_from_context(audioStream->codecpar, audio) < 0)
            return false;
        audioStream->time_base = audio->time_base;
    }

    u8 *buffer = static_cast<u8 *>(av_malloc(AvioBuffer));
    if (!buffer)
        return false;
    // Write-only context with no read or seek callbacks.
    format->pb = avio_alloc_context(buffer, AvioBuffer, 1, &bytes, nullptr, Collect, nullptr);
    if (!format->pb) {
        av_free(buffer);
        return false;
    }
    // Stops the format library from closing pb itself; Release frees it.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    picture = av_frame_alloc();
    sound = av_frame_alloc();
    packet = av_packet_alloc();
    if (!picture || !sound || !packet)
        return false;
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = w;
    picture->height = h;
    if (av_frame_get_buffer(picture, 0) < 0)
        return false;
    if (audio) {
        sound->format = AV_SAMPLE_FMT_S16;
        sound->nb_samples = audio->frame_size;
        sound->sample_rate = SoundRate;
        if (av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout) < 0 ||
            av_frame_get_buffer(sound, 0) < 0)
            return false;
    }
    if (avformat_write_header(format, nullptr) < 0)
        return false;
    failed = false;
    return true;
}

bool MkMpegWriter::Send(AVCodecContext *codec, AVStream *stream, AVFrame *frame) {
    if (avcodec_send_frame(codec, frame) < 0)
        return false;
    for (;;) {
        const int got = avcodec_receive_packet(codec, packet);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return true;
        if (got < 0)
            return false;
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(format, packet) < 0)
            return false;
    }
}

bool MkMpegWriter::Picture(const std::vector<u8> &rgb) {
    // For 320 x 240 the vector must hold exactly 230400 bytes.
    if (failed || rgb.size() != static_cast<size_t>(width) * height * 3 ||
        av_frame_make_writable(picture) < 0)
        return !(failed = true);
    // BT.601 studio range in integers; each chroma sample is the mean of its 2 x 2 block.
    for (int y = 0; y < height; y++) {
        const u8 *p = &rgb[static_cast<size_t>(y) * width * 3];
        u8 *luma = picture->data[0] + y * picture->linesize[0];
        for (int x = 0; x < width; x++, p += 3)
            luma[x] = static_cast<u8>(((66 * p[0] + 129 * p[1] + 25 * p[2] + 128) >> 8) + 16);
    }
    for (int y = 0; y < height / 2; y++) {
        u8 *cb = picture->data[1] + y * picture->linesize[1];
        u8 *cr = picture->data[2] + y * picture->linesize[2];
        for (int x = 0; x < width / 2; x++) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < 2; dy++)
                for (int dx = 0; dx < 2; dx++) {
                    const u8 *p = &rgb[(static_cast<size_t>(2 * y + dy) * width + 2 * x + dx) * 3];
                    r += p[0];
                    g += p[1];
                    b += p[2];
                }
            // r, g and b are sums of four samples, so the shift is 10 rather than 8; white sums of
            // 1020 give 0, hence 128.
            cb[x] = static_cast<u8>(((-38 * r - 74 * g + 112 * b + 512) >> 10) + 128);
            cr[x] = static_cast<u8>(((112 * r - 94 * g - 18 * b + 512) >> 10) + 128);
        }
    }
    // The pts counts pictures, in the codec time base of 1/25 s.
    picture->pts = pictures++;
    picture->quality = video->global_quality;
    if (!Send(video, videoStream, picture))
        failed = true;
    return !failed;
}

bool MkMpegWriter::SendSound(bool last) {
    // Samples are interleaved, so one frame spans frame_size * 2 values.
    const size_t whole = static_cast<size_t>(audio->frame_size) * 2;
    size_t used = 0;
    // Sends whole frames, and on the last call also the partial rest.
    while (!failed && (pending.size() - used >= whole || (last && pending.size() > used))) {
        if (av_frame_make_writable(sound) < 0)
            return !(failed = true);
        const size_t n = pending.size() - used < whole ? pending.size() - used : whole;
        s16 *out = reinterpret_cast<s16 *>(sound->data[0]);
        memcpy(out, &pending[used], n * sizeof(s16));
        memset(out + n, 0, (whole - n) * sizeof(s16)); // the last frame is padded with silence
        used += n;
        // Sound pts counts samples per channel, matching the 1/SoundRate time base.
        sound->pts = samples;
        samples += audio->frame_size;
        if (!Send(audio, audioStream, sound))
            failed = true;
    }
    // Consumed samples are erased once after the loop, and the remainder waits for the next call.
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
    return !failed;
}

bool MkMpegWriter::Sound(const std::vector<s16> &stereo) {
    // An odd count would split a left/right pair.
    if (failed || !audio || stereo.size() % 2)
        return !(failed = true);
    pending.insert(pending.end(), stereo.begin(), stereo.end());
    return SendSound(false);
}

bool MkMpegWriter::Finish(std::vector<u8> &file) {
    // Pushes out the last partial frame, padded with silence.
    if (!failed && audio)
        SendSound(true);
    // A null frame drains the encoder; Send returns true when the encoder reports EOF.
    if (!failed && (!Send(video, videoStream, nullptr) || (audio && !Send(audio, audioStream, nullptr))))
        failed = true;
    if (!failed && av_write_trailer(format) < 0)
        failed = true;
    // Moves what AVIO still buffers through Collect before the copy.
    if (!failed)
        avio_flush(format->pb);
    if (!failed)
        file = bytes;
    // Runs on success or failure, so Open is needed before the next film.
    Release();
    return !failed;
}
