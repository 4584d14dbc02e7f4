// The intro films the game plays at start-up: data/movies/pellwick.mpg and vrz.mpg,
// short title sequences drawn by the kit in the game palette, with a synthesised
// chime, encoded as MPEG-1 video with MP2 sound.
#include "tools/mkdata/MkMovies.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "base/GFX_PALETTE.h"
#include "tools/mkdata/MkCanvas.h"
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkFontMaker.h"
#include "tools/mkdata/MkMpegWriter.h"
#include "tools/mkdata/MkOutput.h"
#include "tools/mkdata/MkPaletteIndex.h"
#include "tools/mkdata/MkPalettes.h"

using namespace MkPal;

namespace {

const int FilmWidth = 320, FilmHeight = 240;
const int FramesPerSecond = 25;
const int SamplesPerFrame = MkMpegWriter::SoundRate / FramesPerSecond;

struct Note {
    double start, frequency, pan; // seconds, Hz, 0 left .. 1 right
};

// One film: its length, its chime and how a frame is drawn (frame number, canvas).
struct Film {
    const char *name;
    int frames;
    std::vector<Note> notes;
    void (*draw)(MkCanvas &canvas, int frame, const GFX_FONT &title, const GFX_FONT &small);
};

// 0 before `from`, 256 from `from + length` on, a straight ramp between.
int Ramp256(int frame, int from, int length) {
    if (frame <= from)
        return 0;
    if (frame >= from + length)
        return 256;
    return (frame - from) * 256 / length;
}

void DrawPellwick(MkCanvas &c, int frame, const GFX_FONT &title, const GFX_FONT &small) {
    // A golden seal grows in the middle, the name appears under it, then the line.
    const int grow = Ramp256(frame, 0, 20);
    const s32 r = 40 * grow / 256;
    if (r > 0) {
        c.Disk(160, 86, r, r, Gold(2));
        c.Disk(160, 86, r * 4 / 5, r * 4 / 5, Gold(5));
        c.Ring(160, 86, r, Gold(7));
    }
    if (grow == 256) {
        // A quill across the seal.
        c.Polygon({142, 110, 176, 64, 182, 60, 180, 68, 148, 112}, Wood(3));
        c.Line(146, 110, 178, 66, Paper(3));
    }
    if (frame >= 16)
        title.Print(&c.View(), 160 - title.GetTextWidth("PELLWICK") / 2, 140, "PELLWICK");
    if (frame >= 34)
        c.Text(small, 160, 196, "presents", Paper(2));
}

void DrawVrz(MkCanvas &c, int frame, const GFX_FONT &title, const GFX_FONT &small) {
    // The three letters slide in from both sides and meet; a rule grows under them.
    const int meet = Ramp256(frame, 0, 24);
    const s32 w = title.GetTextWidth("V");
    const s32 gap = w + 6;
    const s32 y = 80;
    title.Print(&c.View(), 160 - gap - w / 2 - (256 - meet) * 200 / 256, y, "V");
    title.Print(&c.View(), 160 - w / 2, y - (256 - meet) * 120 / 256, "R");
    title.Print(&c.View(), 160 + gap - w / 2 + (256 - meet) * 200 / 256, y, "Z");
    const s32 rule = 110 * Ramp256(frame, 22, 14) / 256;
    if (rule > 0)
        c.Bar(160 - rule, 136, 2 * rule, 3, Blue(6));
    if (frame >= 36)
        c.Text(small, 160, 166, "ported to Linux", Grey(13));
}

const Film Films[] = {
    {"pellwick", 75, {{0.15, 523.25, 0.4}, {0.55, 659.25, 0.5}, {0.95, 783.99, 0.6}}, DrawPellwick},
    {"vrz", 62, {{0.2, 392.0, 0.3}, {0.95, 587.33, 0.7}}, DrawVrz},
};

// The whole film's sound: each note a sine with two overtones, struck and dying
// away over a second and a half.
std::vector<s16> Chime(const Film &film) {
    const size_t frames = static_cast<size_t>(film.frames) * SamplesPerFrame;
    std::vector<s16> stereo(frames * 2, 0);
    for (size_t i = 0; i < frames; i++) {
        const double t = static_cast<double>(i) / MkMpegWriter::SoundRate;
        double left = 0, right = 0;
        for (const Note &n : film.notes) {
            const double age = t - n.start;
            if (age < 0)
                continue;
            const double envelope = std::exp(-age * 2.5) * (age < 0.005 ? age / 0.005 : 1.0);
            const double phase = 2.0 * M_PI * n.frequency * age;
            const double v =
                envelope * (std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase));
            left += v * (1.0 - n.pan);
            right += v * n.pan;
        }
        // Fade the last fifth of a second out, so the film does not end on a click.
        const double end = static_cast<double>(frames - i) / (MkMpegWriter::SoundRate / 5);
        const double gain = 9000.0 * (end < 1.0 ? end : 1.0);
        stereo[2 * i] = static_cast<s16>(std::lround(std::fmax(-32767.0, std::fmin(32767.0, left * gain))));
        stereo[2 * i + 1] =
            static_cast<s16>(std::lround(std::fmax(-32767.0, std::fmin(32767.0, right * gain))));
    }
    return stereo;
}

// The canvas in the palette as RGB, dimmed by fade (0 black .. 256 full).
void ToRGB(const MkCanvas &c, GFX_PALETTE &palette, int fade, std::vector<u8> &rgb) {
    rgb.resize(static_cast<size_t>(c.Width()) * c.Height() * 3);
    size_t o = 0;
    for (s32 y = 0; y < c.Height(); y++)
        for (s32 x = 0; x < c.Width(); x++) {
            const GFX_RGB *colour = palette.GetPtrToRGB(c.At(x, y));
            rgb[o++] = static_cast<u8>(colour->red * fade / 256);
            rgb[o++] = static_cast<u8>(colour->green * fade / 256);
            rgb[o++] = static_cast<u8>(colour->blue * fade / 256);
        }
}

bool MakeFonts(GFX_FONT &title, GFX_FONT &small) {
    std::string error;
    const MkFontMaker::Style big = {
        "DejaVuSerif-Bold.ttf", 36, MkFontMaker::LOOK_SHADOW, Gold(6), Black, 0, 1};
    const MkFontMaker::Style line = {"DejaVuSans.ttf", 14, MkFontMaker::LOOK_FLAT, White, 0, 0, 0};
    if (MkFontMaker::Make(big, title, error) && MkFontMaker::Make(line, small, error))
        return true;
    fprintf(stderr, "mkdata: movie fonts: %s\n", error.c_str());
    return false;
}

} // namespace

bool MkMovies_Encode(const char *name, std::vector<u8> &file) {
    GFX_FONT title, small;
    if (!MakeFonts(title, small))
        return false;
    GFX_PALETTE palette;
    MkPalettes_Base(palette);
    for (const Film &film : Films) {
        if (std::string(film.name) != name)
            continue;
        MkMpegWriter writer;
        if (!writer.Open(FilmWidth, FilmHeight, true))
            return false;
        const std::vector<s16> chime = Chime(film);
        std::vector<u8> rgb;
        for (int frame = 0; frame < film.frames; frame++) {
            MkCanvas canvas(FilmWidth, FilmHeight, Black);
            film.draw(canvas, frame, title, small);
            // In from black over the first half second, out over the last.
            const int fade = Ramp256(frame, 0, 12) * (256 - Ramp256(frame, film.frames - 13, 12)) / 256;
            ToRGB(canvas, palette, fade, rgb);
            const auto from = chime.begin() + static_cast<std::ptrdiff_t>(frame) * SamplesPerFrame * 2;
            if (!writer.Picture(rgb) || !writer.Sound(std::vector<s16>(from, from + SamplesPerFrame * 2)))
                return false;
        }
        return writer.Finish(file);
    }
    return false;
}

bool MkMovies_Write(const char *dataFolder) {
    for (const Film &film : Films) {
        std::vector<u8> bytes;
        const std::string relative = std::string("data/movies/") + film.name + ".mpg";
        if (!MkMovies_Encode(film.name, bytes)) {
            fprintf(stderr, "mkdata: cannot encode %s\n", relative.c_str());
            return false;
        }
        void *file = MkOutput::Open(dataFolder, relative.c_str());
        if (!file)
            return false;
        const bool written = QorvanFile::FileWrite(file, bytes.data(), static_cast<s32>(bytes.size())) ==
                             static_cast<s32>(bytes.size());
        if (!MkOutput::Close(file, relative.c_str()) || !written) {
            fprintf(stderr, "mkdata: cannot write %s\n", relative.c_str());
            return false;
        }
    }
    return true;
}

MKDATA_WRITER(movies, 500, MkMovies_Write);
