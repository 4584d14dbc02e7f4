// The intro films of the data kit: the same bytes on every run, and the game's movie
// player plays each to its end with its sound.
#include <SDL.h>
#include <SDL_mixer.h>
#include <atomic>
#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "common/TestFiles.h"
#include "common/TestTmp.h"
#include "tools/mkdata/MkMovies.h"
#include "vrz/vrz_mpeg.h"

namespace {
std::atomic<int> SoundsEnded{0};
void CountEnded(int) { SoundsEnded++; }
} // namespace

TEST(KitMovies, TheIntroFilmsAreStableAndPlayToTheirEndWithSound) {
    const std::string dir = TestTmpDir();
    ASSERT_TRUE(MkMovies_Write(dir.c_str()));
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_AUDIO), 0);
    ASSERT_NE(SDL_SetVideoMode(640, 480, 32, SDL_SWSURFACE), nullptr);
    Mix_ChannelFinished(CountEnded);
    for (const char *name : {"pellwick", "vrz"}) {
        SCOPED_TRACE(name);
        const std::string path = dir + "/data/movies/" + name + ".mpg";
        std::vector<u8> again;
        ASSERT_TRUE(MkMovies_Encode(name, again));
        EXPECT_TRUE(TestReadBytes(path) == again) << "the film differs between two runs";
        SoundsEnded = 0;
        EXPECT_EQ(vrz_plaympeg(path.c_str(), nullptr), VRZ_MPEG_END);
        EXPECT_EQ(SoundsEnded, 1);
    }
    std::vector<u8> none;
    EXPECT_FALSE(MkMovies_Encode("tornquil", none));
    Mix_ChannelFinished(nullptr);
    SDL_Quit();
    if (!HasFailure())
        std::filesystem::remove_all(dir);
}

// The intro films with one byte in every 200 inverted, as a damaged disc or download
// gives them: each plays or ends, and the game goes on. Such a film's sound decodes as
// stereo and mono pieces by turns.
TEST(KitMovies, DamagedIntroFilmsPlayOrEndWithoutACrash) {
    const std::string dir = TestTmpDir();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_AUDIO), 0);
    ASSERT_NE(SDL_SetVideoMode(640, 480, 32, SDL_SWSURFACE), nullptr);
    for (const char *name : {"pellwick", "vrz"}) {
        std::vector<u8> film;
        ASSERT_TRUE(MkMovies_Encode(name, film));
        for (unsigned seed = 1; seed <= 3; seed++) {
            SCOPED_TRACE(testing::Message() << name << ", seed " << seed);
            std::vector<u8> bytes = film;
            std::mt19937 pick(seed);
            for (size_t block = 0; block < bytes.size(); block += 200) {
                const size_t at = block + pick() % 200;
                if (at < bytes.size())
                    bytes[at] ^= 0xFF;
            }
            const std::string path = dir + "/damaged.mpg";
            FILE *f = fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            const bool written = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
            ASSERT_TRUE(fclose(f) == 0 && written);
            const int result = vrz_plaympeg(path.c_str(), nullptr);
            EXPECT_TRUE(result == VRZ_MPEG_END || result == VRZ_MPEG_FAILED) << result;
        }
    }
    SDL_Quit();
}
