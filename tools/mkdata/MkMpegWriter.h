// Encodes the kit's films into MPEG program streams in memory: MPEG-1 video from RGB
// pictures and, optionally, MP2 sound from 16-bit stereo samples, through FFmpeg's
// libraries. The encoders run single-threaded with FFmpeg's bit-exact flags and the
// fixed-point MP2 encoder, and the colour conversion is the kit's own integer maths,
// so the same pictures and samples give the same bytes on every run.
#pragma once
#include <vector>

#include "framework/QorTypes.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

class MkMpegWriter {
  public:
    static const int SoundRate = 44100; // samples a second, stereo

    MkMpegWriter() = default;
    MkMpegWriter(const MkMpegWriter &) = delete;
    MkMpegWriter &operator=(const MkMpegWriter &) = delete;
    ~MkMpegWriter();

    // Starts a film of even width and height at 25 frames a second; false when FFmpeg
    // refuses it.
    bool Open(int width, int height, bool withSound);
    // Adds the next picture: width x height pixels of red, green, blue bytes.
    bool Picture(const std::vector<u8> &rgb);
    // Adds sound: interleaved left and right samples, any number of frames a call.
    bool Sound(const std::vector<s16> &stereo);
    // Flushes the encoders and gives the finished file.
    bool Finish(std::vector<u8> &file);

  private:
    static int Collect(void *opaque, u8 *data, int size);
    bool Send(AVCodecContext *codec, AVStream *stream, AVFrame *frame);
    bool SendSound(bool last);
    void Release();

    int width = 0, height = 0;
    s64 pictures = 0, samples = 0; // frames and sound frames handed to the encoders
    std::vector<s16> pending;      // sound not yet a whole MP2 frame
    std::vector<u8> bytes;         // the file so far
    AVFormatContext *format = nullptr;
    AVCodecContext *video = nullptr, *audio = nullptr;
    AVStream *videoStream = nullptr, *audioStream = nullptr;
    AVFrame *picture = nullptr, *sound = nullptr;
    AVPacket *packet = nullptr;
    bool failed = false;
};
