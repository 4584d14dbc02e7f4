// The movie player under SDL's dummy video and audio drivers. The films are made by
// the ffmpeg program once per suite: MPEG-1 video in one flat colour (so a stretched
// picture can be checked anywhere on the surface), with MP2 sound or without.
#include <SDL.h>
#include <SDL_mixer.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/TestFiles.h"
#include "linux/XServer.h"
#include "vrz/vrz_mpeg.h"
#include "vrz/vrz_mpeg_internal.h"
#include "vrz/vrz_utils.h"
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>

namespace {

// The films' colour, as RGB, and the colour of the second half of the films whose
// pictures change size half-way.
const int FilmRed = 200, FilmGreen = 40, FilmBlue = 60;
const int OtherRed = 40, OtherGreen = 60, OtherBlue = 200;

struct MixerState {
    int open = 0, frequency = 0, channels = 0, mixing = 0;
    Uint16 format = 0;
    bool operator==(const MixerState &o) const {
        return open == o.open && frequency == o.frequency && channels == o.channels && mixing == o.mixing &&
               format == o.format;
    }
};

std::ostream &operator<<(std::ostream &os, const MixerState &m) {
    return os << "open " << m.open << ", " << m.frequency << " Hz, format 0x" << std::hex << m.format
              << std::dec << ", " << m.channels << " channels, " << m.mixing << " mixing";
}

MixerState Mixer() {
    MixerState m;
    m.open = Mix_QuerySpec(&m.frequency, &m.format, &m.channels);
    if (m.open)
        m.mixing = Mix_AllocateChannels(-1);
    return m;
}

std::atomic<int> ChannelsFinished{0};
void CountFinished(int) { ChannelsFinished++; }

class VrzMpeg : public ::testing::Test {
  protected:
    static std::string dir;

    static bool Make(const std::string &name, const std::string &input, const std::string &output,
                     const char *container = "mpeg") {
        const std::string cmd = "timeout 60 ffmpeg -nostdin -hide_banner -loglevel error -y " + input + " " +
                                output + " -f " + container + " '" + dir + "/" + name + "'";
        return std::system(cmd.c_str()) == 0;
    }
    static std::string Colour(double seconds, int width = 320, int height = 240, bool other = false) {
        char text[160];
        snprintf(text, sizeof text, "-f lavfi -i color=c=0x%02X%02X%02X:size=%dx%d:rate=25:duration=%g",
                 other ? OtherRed : FilmRed, other ? OtherGreen : FilmGreen, other ? OtherBlue : FilmBlue,
                 width, height, seconds);
        return text;
    }
    static std::string Tone(double seconds, int rate = 44100) {
        char text[160];
        snprintf(text, sizeof text, "-f lavfi -i sine=frequency=440:sample_rate=%d:duration=%g", rate,
                 seconds);
        return text;
    }
    // A film whose soundtrack is two MP2 streams (films of their own) one after the
    // other, copied as they are: its sound changes its channels or its rate half-way,
    // as a damaged stream decodes. The stream's header tells only one of the halves.
    static bool MakeJoined(const std::string &name, const std::string &first, const std::string &second) {
        return Make(name, Colour(0.6) + " -f mp3 -i " + Concat(first, second),
                    "-c:v mpeg1video -q:v 4 -c:a copy");
    }
    static std::string Concat(const std::string &first, const std::string &second) {
        return "'concat:" + Film(first) + "|" + Film(second) + "'";
    }

    static void SetUpTestSuite() { dir = TestSuiteTmpDir("VrzMpeg"); }
    static void TearDownTestSuite() {
        if (!dir.empty())
            std::filesystem::remove_all(dir);
    }

    void SetUp() override {
        ASSERT_FALSE(dir.empty());
        ChannelsFinished = 0;
    }
    void TearDown() override {
        while (Mix_QuerySpec(nullptr, nullptr, nullptr))
            Mix_CloseAudio();
        Mix_ChannelFinished(nullptr);
        SDL_Quit();
    }

    // The film's path, made on first use: each test program makes only its films.
    static std::string Film(const std::string &name) {
        const std::string path = dir + "/" + name;
        if (std::filesystem::exists(path) || name == "missing.mpg")
            return path;
        const std::string video = "-c:v mpeg1video -q:v 4";
        bool made = false;
        if (name == "sound.mpg")
            made = Make(name, Colour(0.6) + " " + Tone(0.6), video + " -c:a mp2 -ac 2");
        else if (name == "silent.mpg")
            made = Make(name, Colour(0.6), video);
        else if (name == "long.mpg")
            made = Make(name, Colour(8), video);
        else if (name == "small.mpg")
            made = Make(name, Colour(0.3, 160, 120), video);
        else if (name == "surround.mpg")
            made = Make(name, Colour(0.6) + " " + Tone(0.6), video + " -c:a ac3 -ac 3");
        else if (name == "stereo.mp2")
            made = Make(name, Tone(0.3), "-ac 2 -c:a mp2", "mp2");
        else if (name == "mono.mp2")
            made = Make(name, Tone(0.3), "-ac 1 -c:a mp2", "mp2");
        else if (name == "stereo22050.mp2")
            made = Make(name, Tone(0.3, 22050), "-ac 2 -c:a mp2", "mp2");
        else if (name == "big.m1v")
            made = Make(name, Colour(0.3), video, "mpeg1video");
        else if (name == "small.m1v")
            made = Make(name, Colour(0.3, 176, 144, true), video, "mpeg1video");
        else if (name == "bigsmall.m1v")
            made = Make(name, Colour(0.3, 320, 240, true), video, "mpeg1video");
        else if (name == "smallbig.m1v")
            made = Make(name, Colour(0.3, 176, 144), video, "mpeg1video");
        else if (name == "shrinks.mpg")
            made = Make(name, "-f mpegvideo -i " + Concat("big.m1v", "small.m1v"), "-c:v copy");
        else if (name == "grows.mpg")
            made = Make(name, "-f mpegvideo -i " + Concat("smallbig.m1v", "bigsmall.m1v"), "-c:v copy");
        else if (name == "tomono.mpg")
            made = MakeJoined(name, "stereo.mp2", "mono.mp2");
        else if (name == "tostereo.mpg")
            made = MakeJoined(name, "mono.mp2", "stereo.mp2");
        else if (name == "torate.mpg")
            made = MakeJoined(name, "stereo.mp2", "stereo22050.mp2");
        else if (name == "soundonly.mpg")
            made = Make(name, Tone(0.5), "-c:a mp2");
        else if (name == "junk.mpg") {
            std::string bytes;
            for (int i = 0; i < 5000; i++)
                bytes += static_cast<char>((i * 131) & 0xFF);
            FILE *f = fopen(path.c_str(), "wb");
            made = f && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
            if (f)
                made = fclose(f) == 0 && made;
        }
        if (!made)
            ADD_FAILURE() << "could not make " << path << " with the ffmpeg program";
        return path;
    }

    // The game's set-up: a screen and a mixer at the game's own settings.
    static SDL_Surface *Screen(int width = 320, int height = 240) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_AUDIO) < 0)
            return nullptr;
        return SDL_SetVideoMode(width, height, 32, SDL_SWSURFACE);
    }
    static bool GameMixer() {
        if (Mix_OpenAudio(22050, AUDIO_S16LSB, 1, 512) < 0)
            return false;
        Mix_AllocateChannels(16);
        Mix_ChannelFinished(CountFinished);
        return true;
    }

    static double Seconds(std::chrono::steady_clock::time_point t0) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }

    // Plays the film while another thread pushes the event every 50 ms (the player
    // drops the events that came before its first picture).
    static int PlayPushing(const std::string &film, SDL_Event event, double *seconds) {
        std::atomic<bool> over{false};
        std::thread pusher([&] {
            while (!over) {
                SDL_Event e = event;
                SDL_PushEvent(&e);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        auto t0 = std::chrono::steady_clock::now();
        int result = vrz_plaympeg(film.c_str(), nullptr);
        *seconds = Seconds(t0);
        over = true;
        pusher.join();
        return result;
    }
};

std::string VrzMpeg::dir;

SDL_Event Key(SDLKey key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    return e;
}

SDL_Event Button(Uint8 button) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.type = SDL_MOUSEBUTTONDOWN;
    e.button.state = SDL_PRESSED;
    e.button.button = button;
    return e;
}

// Reads the surface's colour at (x, y) as RGB.
void PixelAt(SDL_Surface *s, int x, int y, Uint8 *r, Uint8 *g, Uint8 *b) {
    SDL_LockSurface(s);
    const Uint8 *p = static_cast<const Uint8 *>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 value = 0;
    memcpy(&value, p, s->format->BytesPerPixel);
    SDL_UnlockSurface(s);
    SDL_GetRGB(value, s->format, r, g, b);
}

// The whole surface shows the colour, checked at its corners, its middle and a point
// near an edge.
void ExpectSurfaceColour(SDL_Surface *s, int red, int green, int blue) {
    const int points[][2] = {
        {0, 0}, {s->w - 1, 0}, {0, s->h - 1}, {s->w - 1, s->h - 1}, {s->w / 2, s->h / 2}, {s->w - 24, 20}};
    for (const auto &p : points) {
        Uint8 r, g, b;
        PixelAt(s, p[0], p[1], &r, &g, &b);
        SCOPED_TRACE(testing::Message() << p[0] << "," << p[1]);
        EXPECT_NEAR(r, red, 16);
        EXPECT_NEAR(g, green, 16);
        EXPECT_NEAR(b, blue, 16);
    }
}

} // namespace

TEST_F(VrzMpeg, WhatCannotBePlayedFailsWithTheMixerUnchanged) {
    ASSERT_NE(Screen(), nullptr);
    ASSERT_TRUE(GameMixer());
    const MixerState before = Mixer();
    for (const char *name : {"missing.mpg", "junk.mpg", "soundonly.mpg"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(vrz_plaympeg(Film(name).c_str(), nullptr), VRZ_MPEG_FAILED);
        EXPECT_EQ(Mixer(), before);
    }
    EXPECT_EQ(vrz_plaympeg(nullptr, nullptr), VRZ_MPEG_FAILED);
    EXPECT_EQ(Mixer(), before);
    EXPECT_EQ(ChannelsFinished, 0);
}

TEST_F(VrzMpeg, AFilmWithSoundPlaysToItsEndAndGivesTheMixerBack) {
    ASSERT_NE(Screen(), nullptr);
    ASSERT_TRUE(GameMixer());
    const MixerState before = Mixer();
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(vrz_plaympeg(Film("sound.mpg").c_str(), nullptr), VRZ_MPEG_END);
    EXPECT_GE(Seconds(t0), 0.5); // the pictures follow the clock: 15 frames at 25 a second
    // The soundtrack played on a channel of the film's mixer, then was halted.
    EXPECT_GE(ChannelsFinished, 1);
    EXPECT_EQ(Mixer(), before);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_AUDIO), Uint32(SDL_INIT_VIDEO | SDL_INIT_AUDIO));
}

TEST_F(VrzMpeg, AMixerClosedBeforeTheFilmIsClosedAfterIt) {
    ASSERT_NE(Screen(), nullptr);
    Mix_ChannelFinished(CountFinished);
    EXPECT_EQ(vrz_plaympeg(Film("sound.mpg").c_str(), nullptr), VRZ_MPEG_END);
    EXPECT_GE(ChannelsFinished, 1);
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
}

TEST_F(VrzMpeg, AFilmWithoutSoundLeavesTheMixerAlone) {
    ASSERT_NE(Screen(), nullptr);
    ASSERT_TRUE(GameMixer());
    // A game sound that loops through the film: it is never halted.
    static Uint8 quiet[4096];
    Mix_Chunk *chunk = Mix_QuickLoad_RAW(quiet, sizeof quiet);
    ASSERT_NE(chunk, nullptr);
    const int channel = Mix_PlayChannelTimed(-1, chunk, -1, -1);
    ASSERT_GE(channel, 0);
    const MixerState before = Mixer();
    EXPECT_EQ(vrz_plaympeg(Film("silent.mpg").c_str(), nullptr), VRZ_MPEG_END);
    EXPECT_EQ(Mixer(), before);
    EXPECT_EQ(Mix_Playing(channel), 1);
    EXPECT_EQ(ChannelsFinished, 0);
    Mix_HaltChannel(channel);
    Mix_FreeChunk(chunk);
}

TEST_F(VrzMpeg, SoundThatChangesChannelsOrRateMidFilmPlaysWhole) {
    ASSERT_NE(Screen(), nullptr);
    ASSERT_TRUE(GameMixer());
    const MixerState before = Mixer();
    for (const char *name : {"tomono.mpg", "tostereo.mpg", "torate.mpg"}) {
        SCOPED_TRACE(name);
        ChannelsFinished = 0;
        EXPECT_EQ(vrz_plaympeg(Film(name).c_str(), nullptr), VRZ_MPEG_END);
        EXPECT_GE(ChannelsFinished, 1);
        EXPECT_EQ(Mixer(), before);

        // Both halves reach the soundtrack, in the mixer's format: each half is 0.3 s of
        // tone, padded to whole MP2 frames.
        mpeg_playdata *d = static_cast<mpeg_playdata *>(calloc(1, sizeof(mpeg_playdata)));
        ASSERT_NE(d, nullptr);
        d->channel = -1;
        ASSERT_EQ(mpeg_open(d, Film(name).c_str()), 0);
        ASSERT_NE(d->audio_context, nullptr);
        ASSERT_EQ(mpeg_audio_open(d), 0);
        EXPECT_EQ(mpeg_audio_decode(d), 0);
        const double seconds = double(d->pcm_length) / d->frame_bytes / d->mixer_frequency;
        EXPECT_NEAR(seconds, 0.63, 0.05);
        mpeg_cleanup(d, 0);
        EXPECT_EQ(Mixer(), before);
    }
}

TEST_F(VrzMpeg, ASoundtrackTheMixerCannotTakePlaysSilent) {
    // SDL 1.2 opens no device with three channels.
    ASSERT_NE(Screen(), nullptr);
    ASSERT_TRUE(GameMixer());
    const MixerState before = Mixer();
    EXPECT_EQ(vrz_plaympeg(Film("surround.mpg").c_str(), nullptr), VRZ_MPEG_END);
    EXPECT_EQ(ChannelsFinished, 0);
    EXPECT_EQ(Mixer(), before);
}

TEST_F(VrzMpeg, KeysAndButtonsEndTheFilmWithTheirResult) {
    ASSERT_NE(Screen(), nullptr);
    const struct {
        const char *what;
        SDL_Event event;
        int result;
    } cases[] = {
        {"Escape", Key(SDLK_ESCAPE), VRZ_MPEG_ESCAPE},
        {"Return", Key(SDLK_RETURN), VRZ_MPEG_RETURN},
        {"Space", Key(SDLK_SPACE), VRZ_MPEG_SPACE},
        {"left button", Button(SDL_BUTTON_LEFT), VRZ_MPEG_LEFT_BUTTON},
        {"right button", Button(SDL_BUTTON_RIGHT), VRZ_MPEG_RIGHT_BUTTON},
    };
    // A film that played to its end would say so (VRZ_MPEG_END): each result tells that the
    // event ended it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        double seconds = 0;
        EXPECT_EQ(PlayPushing(Film("long.mpg"), c.event, &seconds), c.result);
    }
}

TEST_F(VrzMpeg, OtherKeysAndTheMiddleButtonDoNotEndTheFilm) {
    ASSERT_NE(Screen(), nullptr);
    for (const SDL_Event &event : {Key(SDLK_a), Key(SDLK_q), Button(SDL_BUTTON_MIDDLE)}) {
        double seconds = 0;
        EXPECT_EQ(PlayPushing(Film("silent.mpg"), event, &seconds), VRZ_MPEG_END);
        EXPECT_GE(seconds, 0.5);
    }
}

TEST_F(VrzMpeg, ClosingTheWindowEndsTheFilmAndStaysQueued) {
    ASSERT_NE(Screen(), nullptr);
    // Once during the film (or, should the set-up be slow, before its first picture:
    // the close must survive either way).
    std::thread closer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    });
    const int result = vrz_plaympeg(Film("long.mpg").c_str(), nullptr);
    closer.join();
    EXPECT_EQ(result, VRZ_MPEG_ESCAPE); // not VRZ_MPEG_END: the close ended the film
    int quits = 0;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        quits += e.type == SDL_QUIT;
    EXPECT_EQ(quits, 1);

    // A close already waiting when the film starts: the film does not play at all,
    // the close stays and the key beside it is dropped.
    SDL_Event close{};
    close.type = SDL_QUIT;
    SDL_PushEvent(&close);
    SDL_Event key = Key(SDLK_a);
    SDL_PushEvent(&key);
    EXPECT_EQ(vrz_plaympeg(Film("long.mpg").c_str(), nullptr), VRZ_MPEG_ESCAPE);
    ASSERT_EQ(SDL_PollEvent(&e), 1);
    EXPECT_EQ(e.type, SDL_QUIT);
    EXPECT_EQ(SDL_PollEvent(&e), 0);
}

TEST_F(VrzMpeg, ASmallFilmCoversTheWholeSurface) {
    SDL_Surface *screen = Screen(1024, 768);
    ASSERT_NE(screen, nullptr);
    SDL_FillRect(screen, nullptr, 0);
    EXPECT_EQ(vrz_plaympeg(Film("small.mpg").c_str(), screen), VRZ_MPEG_END);
    ExpectSurfaceColour(screen, FilmRed, FilmGreen, FilmBlue);
}

// A damaged stream can change the picture's size mid-film: each picture is converted
// from its own size, and the last, of the other size, still covers the surface.
TEST_F(VrzMpeg, PicturesThatChangeSizeMidFilmStillCoverTheSurface) {
    SDL_Surface *screen = Screen(640, 480);
    ASSERT_NE(screen, nullptr);
    for (const char *name : {"shrinks.mpg", "grows.mpg"}) {
        SCOPED_TRACE(name);
        SDL_FillRect(screen, nullptr, 0);
        EXPECT_EQ(vrz_plaympeg(Film(name).c_str(), screen), VRZ_MPEG_END);
        ExpectSurfaceColour(screen, OtherRed, OtherGreen, OtherBlue);
    }
}

TEST_F(VrzMpeg, WithoutAScreenItOpensItsOwnAndShutsDownWhatItStarted) {
    ASSERT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
    EXPECT_EQ(vrz_plaympeg(Film("sound.mpg").c_str(), nullptr), VRZ_MPEG_END);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_AUDIO), 0u);
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
}

namespace {

// What the child of the OpenGL test reports through its exit status.
enum GLResult {
    GLMatched = 0,
    GLNoMode = 10,
    GLNotPlayed,
    GLContextLost,
    GLWrongPicture,
    GLStubPlayed,
    GLNoLibrary
};

template <class F> F Lookup(const char *name) {
    void *p = SDL_GL_GetProcAddress(name);
    F f;
    memcpy(&f, &p, sizeof f);
    return f;
}

// On an OpenGL surface under Xvfb: the film is drawn as textured quads over the
// whole window by the player's own context, and the caller's context is current
// again afterwards.
int RunGLChild(const std::string &display, const std::string &film) {
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        return GLNoMode;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (!SDL_SetVideoMode(320, 240, 0, SDL_OPENGL))
        return GLNoMode;
    auto current = Lookup<GLXContext (*)()>("glXGetCurrentContext");
    auto readBuffer = Lookup<void (*)(GLenum)>("glReadBuffer");
    auto readPixels =
        Lookup<void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void *)>("glReadPixels");
    if (!current || !readBuffer || !readPixels)
        return GLNoMode;
    const GLXContext mine = current();

    // Without a library handle or SDL's lookup there is nothing to draw with.
    vrz_set_sdlgl(0);
    vrz_set_gl_handle(nullptr);
    if (vrz_plaympeg(film.c_str(), nullptr) != VRZ_MPEG_FAILED)
        return GLStubPlayed;
    if (current() != mine)
        return GLContextLost;

    void *library = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return GLNoLibrary;
    for (int viaSDL = 1; viaSDL >= 0; viaSDL--) {
        vrz_set_sdlgl(viaSDL);
        vrz_set_gl_handle(viaSDL ? nullptr : library);
        if (vrz_plaympeg(film.c_str(), nullptr) != VRZ_MPEG_END)
            return GLNotPlayed;
        if (current() != mine)
            return GLContextLost;
        readBuffer(GL_FRONT);
        const int points[][2] = {{0, 0}, {319, 0}, {0, 239}, {319, 239}, {160, 120}};
        for (const auto &p : points) {
            GLubyte rgb[3] = {0, 0, 0};
            readPixels(p[0], p[1], 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
            if (abs(rgb[0] - FilmRed) > 16 || abs(rgb[1] - FilmGreen) > 16 || abs(rgb[2] - FilmBlue) > 16) {
                fprintf(stderr, "at %d,%d: %d %d %d\n", p[0], p[1], rgb[0], rgb[1], rgb[2]);
                return GLWrongPicture;
            }
        }
    }
    vrz_set_gl_handle(nullptr);
    vrz_set_sdlgl(0);
    return GLMatched;
}

} // namespace

TEST_F(VrzMpeg, OnAnOpenGLSurfaceTheFilmIsDrawnInAContextOfItsOwn) {
    XServer server;
    ASSERT_TRUE(server.Running()) << "Xvfb did not start";
    const std::string film = Film("small.mpg");
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0)
        _exit(RunGLChild(server.Name(), film));
    EXPECT_EQ(WaitForChild(pid, 60), GLMatched);
}
