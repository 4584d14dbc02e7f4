/*
 * Synthesises each game sound effect into a floating-point buffer, renders it to 16-bit samples,
 * wraps them as WAV bytes and adds them to a sound pool that is then written as the bank file.
 * Make chooses a recipe for each sound id: Tone and Noise calls, made directly or through Metal,
 * Thud, Grunt, Swish and Pig, all mixing into one Synth whose generator is seeded from the id.
 * MkSounds_List fixes the ids, volumes and spreads in ascending order. MkSounds_Write walks that
 * list, fills every gap below an id with a silent placeholder so each object lands at its id's
 * index, then removes the placeholders and writes the pool. Every wave reaches the pool through
 * one scratch file.
 */
#include "tools/mkdata/MkSounds.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "display/SYS_SOUND_LIBRARY_OBJECT.h"
#include "display/X_SOUND_POOL.h"
#include "tools/mkdata/MkCanvas.h"
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkOutput.h"
#include "tools/mkdata/MkSaveCall.h"

namespace {

// Used both for synthesis and in the WAV header; every time argument in seconds is multiplied by
// it, so 0.2 s gives 4410 samples.
constexpr u32 RATE = 22050;
constexpr double PI = 3.14159265358979323846;
// Passed as the first argument of Construct; while the bank is being built, it holds one object
// for every index from 0 up to the highest listed id, 71, which is 72 objects.
constexpr u16 CAPACITY = 80;

enum Shape { SINE, SAW, SQUARE };

// A mixing buffer with the few voices the game's effects are made of.
struct Synth {
    // Voices add into this buffer, so where they overlap the sum can pass ±1; it is clipped only
    // in Render.
    std::vector<double> s;
    // Advanced by MkCanvas::NextRandom on every Random call, starting from a value derived from
    // the seed.
    u32 state;

    // The length is truncated to whole samples, so 0.06 s gives 1323. The seed is the sound id, so
    // each id gets its own noise and the same noise on every run.
    Synth(double seconds, u32 seed)
        : s(static_cast<size_t>(seconds * RATE)), state(seed * 2654435761u + 17) {}

    // Keeps the low 16 bits and maps 0..65535 onto -1 up to just under 1 (65535 gives about
    // 0.99997).
    double Random() { return (MkCanvas::NextRandom(state) & 0xFFFF) / 32768.0 - 1.0; }

    // Rises linearly over attack seconds, then falls off exponentially with decay per second.
    static double Envelope(double t, double attack, double decay) {
        // The two branches meet at 1 when t equals attack. With attack 0 the division is never
        // reached, because t is never negative. With decay 40, 0.05 s past the attack gives
        // exp(-2), about 0.135.
        return t < attack ? t / attack : std::exp(-(t - attack) * decay);
    }

    // A tone sweeping exponentially from f0 to f1, with an optional vibrato.
    void Tone(double start, double length, double f0, double f1, double amp, double attack, double decay,
              Shape shape = SINE, double vibrato = 0) {
        // Phase is counted in cycles and kept in [0,1), so the frequency can change on every
        // sample without a jump in the waveform.
        double phase = 0;
        const size_t first = static_cast<size_t>(start * RATE), n = static_cast<size_t>(length * RATE);
        // Samples past the end of the buffer are dropped, so a voice longer than the Synth is cut
        // short; it never grows the buffer.
        for (size_t i = 0; i < n && first + i < s.size(); i++) {
            const double t = static_cast<double>(i) / RATE;
            // The sweep is geometric, and f0 must not be zero. Halfway through, f is the geometric
            // mean: 2600 to 1400 Hz over 0.28 s gives about 1908 Hz at 0.14 s.
            double f = f0 * std::pow(f1 / f0, t / length);
            if (vibrato > 0)
                f *= 1 + 0.04 * std::sin(2 * PI * vibrato * t);
            phase += f / RATE;
            phase -= std::floor(phase);
            double v;
            switch (shape) {
            case SAW:
                v = 2 * phase - 1;
                break;
            case SQUARE:
                // The square wave is held at ±0.7, below the peaks of 1 that sine and saw reach.
                v = phase < 0.5 ? 0.7 : -0.7;
                break;
            default:
                v = std::sin(2 * PI * phase);
                break;
            }
            // Added rather than assigned, so every voice in a recipe mixes with the others.
            s[first + i] += amp * v * Envelope(t, attack, decay);
        }
    }

    // Noise through a one-pole low-pass (smoothing 0..1: 1 leaves it white); high > 0 takes
    // the low-passed part away again, leaving a hiss.
    void Noise(double start, double length, double amp, double attack, double decay, double smoothing,
               bool high = false) {
        // The filter state starts at 0 on each call, so every Noise call rises out of silence.
        double low = 0;
        const size_t first = static_cast<size_t>(start * RATE), n = static_cast<size_t>(length * RATE);
        for (size_t i = 0; i < n && first + i < s.size(); i++) {
            const double t = static_cast<double>(i) / RATE;
            const double white = Random();
            // With smoothing 1 the output copies the white noise exactly. With 0.05 it moves only
            // 5 % of the way each sample, which leaves a low rumble.
            low += smoothing * (white - low);
            // Subtracting the low-passed part from the white noise leaves the high-passed part.
            const double v = high ? white - low : low;
            s[first + i] += amp * v * Envelope(t, attack, decay);
        }
    }

    std::vector<s16> Render() const {
        std::vector<s16> out(s.size());
        // 110 samples at 22050 Hz.
        const size_t fade = RATE / 200; // 5 ms at the end against a click
        for (size_t i = 0; i < s.size(); i++) {
            double v = s[i];
            // The last 109 samples are scaled down linearly: 109/110 first, 1/110 on the final
            // sample.
            if (i + fade > s.size())
                v *= static_cast<double>(s.size() - i) / fade;
            // Clipped to ±1, then scaled to ±30000, which stays inside the s16 range.
            v = v > 1 ? 1 : v < -1 ? -1 : v;
            out[i] = static_cast<s16>(std::lround(v * 30000));
        }
        return out;
    }
};

void Metal(Synth &x, double start, double f0, double amp) {
    // Four partials at non-integer ratios of f0, each quieter than the one before. Each falls by
    // half a percent in pitch, and the higher ones decay faster (9, 12, 15, 18 per second). A 30
    // ms burst of white noise marks the strike.
    static const double PARTIAL[4] = {1, 2.76, 5.40, 8.93}, LEVEL[4] = {1, 0.6, 0.4, 0.25};
    for (int k = 0; k < 4; k++)
        x.Tone(start, 0.5, f0 * PARTIAL[k], f0 * PARTIAL[k] * 0.995, amp * LEVEL[k] * 0.3, 0.001, 9 + 3 * k);
    x.Noise(start, 0.03, amp * 0.5, 0.0005, 120, 1.0);
}

// Heavy low-passed noise with a tone that falls from 90 to 55 Hz.
void Thud(Synth &x, double start, double amp) {
    x.Noise(start, 0.25, amp * 1.6, 0.002, 22, 0.05);
    x.Tone(start, 0.25, 90, 55, amp * 0.6, 0.002, 18);
}

// Decay is scaled as 3/length, so the envelope has fallen to about exp(-3), near 5 %, by the end
// whatever the length. The saw drops 20 % in pitch.
void Grunt(Synth &x, double start, double length, double f0, double amp) {
    x.Tone(start, length, f0, f0 * 0.8, amp * 0.35, 0.03, 3 / length, SAW);
    x.Noise(start, length, amp * 0.4, 0.03, 3 / length, 0.08);
}

// When rising, the attack spans 70 % of the length, so the hiss swells; otherwise it starts at
// once and dies away at 14 per second.
void Swish(Synth &x, double start, double length, bool rising, double amp) {
    x.Noise(start, length, amp, rising ? length * 0.7 : 0.01, rising ? 30 : 14, 0.3, true);
}

// Variant is id - 15 for ids 15..18 and 20. For id 20 (variant 5) this gives f = 155 and length
// 0.28, and since 5 % 2 = 1 there are two grunts, at 0.02 s and 0.35 s; the second ends at 0.63 s,
// inside the 0.7 s buffer.
void Pig(Synth &x, u32 variant) {
    const double f = 95 + 12 * variant, length = 0.18 + 0.05 * (variant % 3);
    for (int k = 0; k < 1 + static_cast<int>(variant % 2); k++)
        Grunt(x, 0.02 + k * (length + 0.05), length, f + 10 * k, 0.9);
    x.Noise(0.02, length, 0.3, 0.01, 6, 0.5);
}

// Every id the list names has its own case except 33..56, which fall to the default recipe.
std::vector<s16> Make(u16 id) {
    switch (id) {
    case 8: {
        Synth x(0.2, id);
        x.Tone(0, 0.09, 1400, 1400, 0.5, 0.002, 40);
        x.Tone(0.06, 0.12, 2100, 2100, 0.45, 0.002, 35);
        return x.Render();
    }
    case 15:
    case 16:
    case 17:
    case 18:
    case 20: {
        Synth x(0.7, id);
        Pig(x, id - 15u);
        return x.Render();
    }
    case 29: {
        Synth x(0.06, id);
        x.Tone(0, 0.05, 1800, 1700, 0.6, 0.001, 120);
        x.Noise(0, 0.006, 0.3, 0.0005, 400, 1.0);
        return x.Render();
    }
    case 30:
    case 31: {
        Synth x(0.22, id);
        // Id 30 swells and its tone rises from 300 to 900 Hz; id 31 starts at once and falls from
        // 900 to 300 Hz.
        Swish(x, 0, 0.2, id == 30, 0.7);
        x.Tone(0, 0.2, id == 30 ? 300 : 900, id == 30 ? 900 : 300, 0.08, 0.05, 12);
        return x.Render();
    }
    case 32: {
        Synth x(0.8, id);
        x.Tone(0, 0.8, 880, 880, 0.45, 0.004, 5);
        x.Tone(0.12, 0.68, 1320, 1320, 0.35, 0.004, 6);
        return x.Render();
    }
    case 57: {
        Synth x(0.4, id);
        x.Tone(0, 0.38, 70, 115, 0.25, 0.05, 2, SAW);
        x.Noise(0, 0.38, 0.25, 0.05, 2, 0.15);
        return x.Render();
    }
    case 58: {
        Synth x(0.3, id);
        x.Tone(0, 0.28, 2600, 1400, 0.35, 0.12, 10);
        return x.Render();
    }
    case 59: {
        Synth x(0.3, id);
        x.Noise(0, 0.012, 0.8, 0.0005, 300, 1.0);
        x.Tone(0, 0.28, 260, 240, 0.6, 0.001, 25, SAW);
        return x.Render();
    }
    case 60: {
        Synth x(0.36, id);
        for (int k = 0; k < 5; k++) {
            x.Noise(k * 0.065, 0.02, 0.7, 0.0005, 250, 0.9);
            x.Tone(k * 0.065, 0.03, 1200, 1100, 0.2, 0.0005, 150);
        }
        return x.Render();
    }
    case 61: {
        Synth x(0.45, id);
        x.Noise(0, 0.01, 0.6, 0.0005, 400, 1.0);
        x.Tone(0, 0.44, 180, 168, 0.7, 0.001, 11, SAW);
        x.Tone(0, 0.44, 360, 336, 0.2, 0.001, 14);
        return x.Render();
    }
    case 65:
    case 68: {
        // Id 65 is a longer two-part call that rises and falls; id 68 is a single falling one.
        Synth x(id == 65 ? 0.85 : 0.45, id);
        if (id == 65) {
            x.Tone(0, 0.35, 500, 900, 0.35, 0.05, 0.5, SAW, 7);
            x.Tone(0.35, 0.45, 900, 550, 0.35, 0.001, 4, SAW, 9);
        } else {
            x.Tone(0, 0.42, 700, 420, 0.35, 0.03, 5, SAW, 8);
        }
        // For id 68 this 0.8 s noise is cut to the 0.45 s buffer by the loop bound in Noise.
        x.Noise(0, 0.8, 0.15, 0.05, 3, 0.3);
        return x.Render();
    }
    case 66: {
        Synth x(0.3, id);
        x.Noise(0, 0.28, 0.9, 0.02, 9, 0.12);
        return x.Render();
    }
    case 67: {
        Synth x(0.55, id);
        for (int k = 0; k < 4; k++)
            Thud(x, k * 0.12 + (k % 2) * 0.02, 0.5);
        return x.Render();
    }
    case 69: {
        Synth x(0.5, id);
        Thud(x, 0, 1.0);
        Swish(x, 0.05, 0.4, false, 0.4);
        return x.Render();
    }
    case 70: {
        Synth x(1.5, id);
        x.Noise(0, 1.5, 1.4, 0.02, 2.2, 0.04);
        for (int k = 0; k < 14; k++)
            x.Noise(0.05 + 0.09 * k + 0.03 * (k % 3), 0.02, 0.5, 0.0005, 200, 0.6);
        x.Tone(0, 1.2, 60, 40, 0.5, 0.01, 3);
        return x.Render();
    }
    case 71: {
        Synth x(0.45, id);
        const double notes[3] = {523.25, 659.25, 783.99};
        for (int k = 0; k < 3; k++)
            x.Tone(k * 0.12, 0.2, notes[k], notes[k], 0.35, 0.005, k == 2 ? 6 : 14, SQUARE);
        return x.Render();
    }
    default: {
        // The blows of a melee: clashing metal, thuds and shouts in turn, each a little
        // different.
        Synth x(0.5, id);
        // For ids 33..56, k runs from 0 to 23 and k % 3 cycles metal, thud, grunt. Id 36 gives k =
        // 3, so metal at 600 + 97·3 = 891 Hz; id 40 gives k = 7, so a thud.
        const u32 k = id - 33u;
        switch (k % 3) {
        case 0:
            Metal(x, 0, 600 + 97 * (k % 7), 0.9);
            break;
        case 1:
            Thud(x, 0, 0.9);
            x.Noise(0, 0.04, 0.3, 0.001, 60, 0.5);
            break;
        default:
            Grunt(x, 0, 0.18 + 0.02 * (k % 4), 130 + 11 * (k % 5), 0.9);
            break;
        }
        return x.Render();
    }
    }
}

} // namespace

const std::vector<MkSound> &MkSounds_List() {
    // Built on the first call and kept; later calls return the same vector. The entries are in
    // strictly ascending id order, which MkSounds_Write needs.
    static std::vector<MkSound> list;
    if (list.empty()) {
        // Each entry is id, volume and spread; a nonzero spread also turns on random spread in
        // MkSounds_Write.
        list.push_back({8, 90, 0});
        for (u16 id : {15, 16, 17, 18, 20})
            list.push_back({id, 65, 10});
        list.push_back({29, 80, 0});
        list.push_back({30, 75, 0});
        list.push_back({31, 75, 0});
        list.push_back({32, 90, 0});
        for (u16 id = 33; id <= 56; id++)
            list.push_back({id, 75, 15});
        for (u16 id = 57; id <= 61; id++)
            list.push_back({id, 85, 5});
        for (u16 id = 65; id <= 68; id++)
            list.push_back({id, 70, 10});
        list.push_back({69, 95, 0});
        list.push_back({70, 100, 0});
        list.push_back({71, 85, 0});
    }
    return list;
}

// A 44-byte header followed by the samples, little-endian.
std::vector<u8> MkSounds_EncodeWav(const std::vector<s16> &samples, u32 rate) {
    std::vector<u8> out;
    // Writes the lowest `bytes` bytes of v, least significant first.
    auto put = [&out](u32 v, u32 bytes) {
        for (u32 i = 0; i < bytes; i++)
            out.push_back(static_cast<u8>(v >> (8 * i)));
    };
    const u32 data = static_cast<u32>(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts everything after these 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8
    // for the data chunk header, plus the data.
    put(36 + data, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2); // PCM
    put(1, 2); // mono
    put(rate, 4);
    // Byte rate is rate × 2 for one 16-bit channel, followed by block align 2 and 16 bits per
    // sample.
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(data, 4);
    for (s16 v : samples)
        put(static_cast<u16>(v), 2);
    return out;
}

std::vector<u8> MkSounds_Wave(u16 id) { return MkSounds_EncodeWav(Make(id), RATE); }

bool MkSounds_Write(const char *dataFolder) {
    const std::vector<MkSound> &list = MkSounds_List();
    X_SOUND_POOL bank;
    bank.Construct(CAPACITY, static_cast<u16>(list.size() + 1));
    // The bank tools add a wave from a file: each sound passes through one scratch file.
    const std::string scratch = MkOutput::Path(dataFolder, "data/sfx/mkdata-wave.tmp");
    // Before any sound is made, the scratch path is opened and closed once through MkOutput; if
    // either step fails, the function returns false at once.
    void *probe = MkOutput::Open(dataFolder, "data/sfx/mkdata-wave.tmp");
    if (!probe || !MkOutput::Close(probe, "data/sfx/mkdata-wave.tmp"))
        return false;
    // Writes the WAV bytes to the scratch file, then lets the pool add an object from it. The
    // result is false if the file could not be fully written or AddObject fails.
    auto add = [&](u16 wave, u32 volume, u16 spread, const std::vector<u8> &bytes) {
        FILE *f = fopen(scratch.c_str(), "wb");
        const bool written = f && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        if (f)
            fclose(f);
        SYS_SOUND_OBJECT object;
        SYS_SOUND_OBJECT_Clear(&object);
        object.Volume = volume;
        // The random-spread flag is set only when spread is nonzero.
        object.RandomSpread = spread ? 1 : 0;
        object.Spread = spread;
        object.Wave = wave;
        return written && bank.AddObject(&object, scratch.c_str());
    };
    // Objects take the lowest free slot: the ids between the game's sounds are held by a
    // placeholder while the later ones are added, and freed again at the end.
    const u16 PLACEHOLDER = 0xFFFE;
    const std::vector<u8> silence = MkSounds_EncodeWav(std::vector<s16>(64, 0), RATE);
    std::vector<u16> placeholders;
    bool ok = true;
    u16 next = 0;
    for (const MkSound &sound : list) {
        // Requires strictly ascending ids. For the first sound, id 8, indices 0..7 become
        // placeholders and id 8 is the ninth object added; next then becomes 9, so 9..14 are
        // filled before id 15. The loop stops filling once ok is false.
        for (; ok && next < sound.id; next++) {
            placeholders.push_back(next);
            ok = add(PLACEHOLDER, 100, 0, silence);
        }
        // After a failure, no further waves are synthesised or added.
        ok = ok && add(sound.id, sound.volume, sound.spread, MkSounds_Wave(sound.id));
        next++;
    }
    // Removed whether or not the build succeeded.
    remove(scratch.c_str());
    if (!ok) {
        fprintf(stderr, "mkdata: the sound bank could not be built\n");
        return false;
    }
    // Placeholders are removed only after every real object is in place, so each real object keeps
    // its index.
    for (u16 index : placeholders)
        bank.RemoveObject(index);
    // The pool's writer turns the records to file order and back: it is not const.
    return MkOutput::Write(dataFolder, "data/sfx/sounds.dat",
                           MkSave([&bank](void *file) { return bank.WriteToFile(file); }));
}

MKDATA_WRITER(sounds, 700, MkSounds_Write);
