// The refusal sound in the sound that comes out, in a busy town of a network game: the game's
// own sound pool and mixer back-end play to SDL's disk driver, which writes what is mixed to a
// file, while the town's sounds keep every slot and channel the pool gives them busy. Refused
// house sites, refused street marks and chat lines sent to nobody are clicked and typed as a
// player does, and after each the new part of the file is searched for the refusal's wave.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GameScreen.h"
#include "UiTestSupport.h"
#include "common/TestTmp.h"
#include "display/X_LAYOUT.h"
#include "display/X_MAPOVERVIEW.h"
#include "display/X_SOUND_POOL.h"
#include "framework/QorvanAudio.h"
#include "framework/linux/SoundEnvironment.h"
#include "ui/GAME_HANDLER.h"
#include "ui/GGUI_DESKTOP.h"
#include "ui/G_MESSAGE_WINDOW.h"
#include "world/L_MAP.h"
#include "world/L_MAPMODIFY.h"
#include "world/L_WORLD_HOOKS.h"

namespace {

const u32 KEY_RETURN = 7, KEY_A = 37;
const u32 RATE = 22050;
// The kit's sounds a town makes: pigs, blows, bows and crossbows, horses, a tower's shot, a
// house falling, a house sending out a unit.
const u16 TOWN[] = {15, 16, 17, 18, 20, 33, 36, 39, 42, 45, 57, 59, 60, 61, 65, 66, 67, 68, 69, 70, 71};

std::vector<s16> Samples(const u8 *bytes, size_t size) {
    std::vector<s16> out(size / 2);
    for (size_t i = 0; i < out.size(); i++)
        out[i] = static_cast<s16>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return out;
}

// The 16-bit samples of a WAV image's data chunk.
std::vector<s16> WavSamples(const u8 *wav, u32 size) {
    for (u32 at = 12; at + 8 <= size;) {
        u32 length;
        memcpy(&length, wav + at + 4, 4);
        if (memcmp(wav + at, "data", 4) == 0)
            return Samples(wav + at + 8, length <= size - at - 8 ? length : size - at - 8);
        at += 8 + length + (length & 1);
    }
    return {};
}

// The largest amount of the wave found anywhere in the stream: the stream projected onto the
// wave at every offset, in units of the wave itself (1 = the wave at full volume).
double Amount(const std::vector<s16> &stream, const std::vector<s16> &wave) {
    double energy = 0;
    for (s16 v : wave)
        energy += double(v) * v;
    double best = 0;
    for (size_t t = 0; t + wave.size() <= stream.size(); t++) {
        double dot = 0;
        for (size_t i = 0; i < wave.size(); i++)
            dot += double(stream[t + i]) * wave[i];
        if (dot / energy > best)
            best = dot / energy;
    }
    return best;
}

class RefusalSound : public ::testing::Test {
  protected:
    GameScreen s;
    std::string dir = TestTmpDir();
    std::string file = dir + "/sound.raw";
    SoundSystem *savedAudio = nullptr;
    X_SOUND_POOL *pool = nullptr;
    std::vector<s16> refusal;
    u32 town = 0;
    s32 restX = 100, restY = 300;
    std::chrono::steady_clock::time_point last;

    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        savedAudio = QorvanAudio::OSAudio;
        SoundEnvironment::Install();
        ASSERT_TRUE(QorvanAudio::SoundInit()) << "the mixer did not open on the disk driver";
        std::string why;
        ASSERT_TRUE(s.StartNetwork(false, why)) << why;
        pool = new X_SOUND_POOL("data/sfx/sounds.dat");
        lpSOUND_POOL = pool;
        X_SOUND_POOL::SettingsVolume = [] { return u32(65520); }; // the slider at its top
        pool->HearingRange = 40;
        pool->ListenerX = lpMAPOVERVIEW->CursorX + MAP_DISPLAY_WIDTH / 2;
        pool->ListenerY = lpMAPOVERVIEW->CursorY + MAP_DISPLAY_HEIGHT / 2;
        // Sounds without position go to the pool, as the game's own hooks send them.
        L_WORLD_Hooks.PlayObject = [](u16 n) -> u32 { return lpSOUND_POOL->PlayObject(n); };
        u32 size = 0;
        const u8 *wav = pool->ObjectWave(GAME_HANDLER::SOUND_REFUSED, size);
        ASSERT_NE(wav, nullptr);
        refusal = WavSamples(wav, size);
        ASSERT_GT(refusal.size(), 100u);
        last = std::chrono::steady_clock::now();
        Frames(25); // the town gets going
    }
    void TearDown() override {
        s.Stop();
        if (pool) {
            pool->StopAllBuffers();
            delete pool;
        }
        lpSOUND_POOL = nullptr;
        X_SOUND_POOL::SettingsVolume = nullptr;
        QorvanAudio::SoundShutDown();
        QorvanAudio::OSAudio = savedAudio;
        unsetenv("SDL_DISKAUDIOFILE");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    off_t FileSize() const {
        struct stat st;
        return stat(file.c_str(), &st) == 0 ? st.st_size : 0;
    }
    // One frame of 20 ms: the town sounds around the listener (three a frame, as many as the
    // pool takes), the finished slots freed, the input worked. The game's clock never runs
    // ahead of the mixer's: a frame takes at least its 20 ms.
    void Frame(const GameScreen::Frame &f) {
        for (int i = 0; i < 3; i++, town++)
            pool->Play2DObject(TOWN[town % (sizeof TOWN / sizeof TOWN[0])],
                               pool->ListenerX + s32(town % 5) - 2, pool->ListenerY + s32(town % 3) - 1);
        const auto due = last + std::chrono::milliseconds(20);
        while (std::chrono::steady_clock::now() < due)
            usleep(1000);
        last = std::chrono::steady_clock::now();
        s.Input(f);
        pool->Update();
    }
    void Frames(u32 n) {
        for (u32 i = 0; i < n; i++)
            Frame({restX, restY});
    }
    // Runs frames until the mixer has written a quarter of a second of sound after the given
    // size (at most 30 s), then the amount of the refusal's wave in it.
    double Heard(off_t from) {
        const off_t until = from + RATE / 2;
        for (int i = 0; i < 1500 && FileSize() < until; i++)
            Frame({restX, restY});
        std::vector<u8> bytes(static_cast<size_t>(FileSize() - from) & ~size_t(1));
        FILE *f = fopen(file.c_str(), "rb");
        if (!f)
            return 0;
        fseek(f, from, SEEK_SET);
        bytes.resize(fread(bytes.data(), 1, bytes.size(), f) & ~size_t(1));
        fclose(f);
        return Amount(Samples(bytes.data(), bytes.size()), refusal);
    }
    // How busy the town is: the mixer's channels playing.
    static u32 Busy() { return static_cast<u32>(Mix_Playing(-1)); }
};

TEST_F(RefusalSound, EveryRefusedSiteStreetAndChatLineIsInTheSoundFile) {
    // A street tile in the middle of the view: a house site over it and a street mark on it are
    // both refused.
    const u8 x = static_cast<u8>(pool->ListenerX), y = static_cast<u8>(pool->ListenerY);
    GameScreen::Flatten(x - 6, y - 6, x + 6, y + 6);
    lpMAPMODIFY->SetNewStreet(x, y, 0);
    s.Draw();
    const lPoint p = s.PointOnTile(x, y);
    ASSERT_GE(p.x, 0);

    struct Try {
        const char *what;
        u32 busy;     // the mixer's channels playing just before
        double heard; // the amount of the refusal's wave after it
    };
    std::vector<Try> tries;
    auto attempt = [&](const char *what, auto act) {
        const u32 busy = Busy();
        const off_t from = FileSize();
        act();
        tries.push_back({what, busy, Heard(from)});
    };
    auto click = [&] {
        Frame({p.x, p.y});
        Frame({p.x, p.y, true});
        Frame({p.x, p.y});
    };
    for (int i = 0; i < 12; i++) {
        if (i % 2 == 0)
            attempt("house site", [&] {
                lpGAME_HANDLER->InitMarkingMode(L_MAPPOS_MARKING_HOUSE, 16);
                click();
            });
        else
            attempt("street mark", [&] {
                lpGAME_HANDLER->InitMarkingMode(L_MAPPOS_MARKING_STREET, 0);
                click();
            });
    }
    lpGAME_HANDLER->ResetMode();
    Frame({restX, restY, false, false, KEY_RETURN});
    Frames(2);
    ASSERT_TRUE(lpDESKTOP->messageWindowOpen) << "Return opens the chat line";
    Frame({restX, restY, false, false, KEY_A});
    Frames(2);
    ASSERT_STREQ(lpDESKTOP->messageWindow->GetInputText(), "a");
    for (int i = 0; i < 5; i++)
        attempt("chat line to nobody", [&] {
            Frame({restX, restY, false, false, KEY_RETURN});
            Frame({restX, restY});
        });
    // Stretches with no refusal in them, to show the town alone does not look like one.
    std::vector<double> quiet;
    for (int i = 0; i < 5; i++)
        quiet.push_back(Heard(FileSize()));

    // The refusal plays at the slider's top at mixer volume 126 of 128: nearly its full
    // amount. The town's sounds add or take a little; alone they come nowhere near half.
    u32 heard = 0;
    std::string report;
    for (const Try &t : tries) {
        heard += t.heard > 0.5;
        char line[120];
        snprintf(line, sizeof line, "%s: %u of 8 channels busy before, refusal amount %.2f\n", t.what, t.busy,
                 t.heard);
        report += line;
    }
    for (double q : quiet) {
        char line[80];
        snprintf(line, sizeof line, "no refusal: amount %.2f\n", q);
        report += line;
        EXPECT_LT(q, 0.5) << "the town alone looks like a refusal";
    }
    EXPECT_EQ(heard, tries.size()) << report;
    printf("%u of %zu refusals heard\n%s", heard, tries.size(), report.c_str());
}

} // namespace
