// The runner program itself, started in fresh processes on the kit's data: the same world
// after 20,000 ticks of the demo's mission in two runs whose fresh memory holds different
// bytes, and after 30,000 ticks of four computer players on a network map; its JSON report,
// the hash every K ticks with the world check on, pictures of the view that show the game
// going on, a game saved by one run and loaded by another, and the refusals with their
// reasons and exit statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "HeadlessData.h"
#include "HeadlessRunner.h"
#include "base/GFX_PALETTE.h"
#include "common/TestFiles.h"
#include "display/X_PICTURE.h"
#include "tools/headless/HeadlessGame.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"

namespace {

TEST(Runner, TwoFreshRunsOfTheDemosMissionAgreeAfter20000Ticks) {
    const std::string &data = HeadlessDataFolder();
    ASSERT_FALSE(data.empty());
    const std::vector<std::string> args = {data, "--mission", "0", "--ticks", "20000", "--json"};
    const RunResult first = Runner(args), second = Runner(args, true);
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(first.out, second.out);
    const std::string hash = JsonValue(first.out, "hash");
    EXPECT_EQ(hash.size(), 34u) << first.out; // 32 hex digits in quotes
    EXPECT_EQ(JsonValue(first.out, "tick"), "20000");
    EXPECT_EQ(JsonValue(first.out, "outcome"), "null");
    // Three players, each with every key; the two computer players after the human.
    for (const char *key : {"\"player\": 0", "\"player\": 1", "\"player\": 2", "\"computer\": false"})
        EXPECT_NE(first.out.find(key), std::string::npos) << key;
    for (const char *key : {"houses", "sites", "units", "soldiers", "wares"})
        EXPECT_FALSE(JsonValue(first.out, key).empty()) << key;
    EXPECT_EQ(first.out.back(), '\n');
}

TEST(Runner, HashesEveryKTicksWithTheWorldCheckedAfterEachTick) {
    const std::string &data = HeadlessDataFolder();
    ASSERT_FALSE(data.empty());
    const RunResult r = Runner({data, "--ticks", "300", "--hash-every", "100", "--check"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> hashes;
    size_t at = 0;
    while ((at = r.out.find(" hash ", at)) != std::string::npos) {
        hashes.push_back(r.out.substr(at + 6, 32));
        at += 6;
    }
    ASSERT_EQ(hashes.size(), 3u) << r.out;
    EXPECT_NE(hashes[0], hashes[1]);
    EXPECT_NE(r.out.find("tick 300 hash " + hashes[2]), std::string::npos);
    EXPECT_NE(r.out.find("hash: " + hashes[2]), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("player 0 (human): houses 9"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("outcome: not decided"), std::string::npos);
}

// The finished houses of each player in a JSON report, in player order.
std::vector<u32> HousesOf(const std::string &json) {
    std::vector<u32> houses;
    size_t at = 0;
    while ((at = json.find("{\"player\": ", at)) != std::string::npos) {
        const std::string value = JsonValue(json.substr(at), "houses");
        houses.push_back(static_cast<u32>(std::stoul(value.empty() ? "0" : value)));
        at++;
    }
    return houses;
}

// The value of key for each player of a JSON report, in player order.
std::vector<std::string> PlayersValues(const std::string &json, const std::string &key) {
    std::vector<std::string> values;
    size_t at = 0;
    while ((at = json.find("{\"player\": ", at)) != std::string::npos) {
        const size_t end = json.find("{\"player\": ", at + 1);
        values.push_back(JsonValue(json.substr(at, end == std::string::npos ? end : end - at), key));
        at++;
    }
    return values;
}

// The lines of a report.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    size_t at = 0, end;
    while ((end = text.find('\n', at)) != std::string::npos) {
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// Mission 90: four computer players in the corners of the network map Twin Valleys, run for
// 30,000 ticks in two fresh processes side by side; every town feeds its people and trains
// new ones at its school.
TEST(Runner, FourComputerPlayersOnANetworkMapAgreeAfter30000TicksAndEveryTownGrows) {
    const std::string &data = HeadlessDataFolder();
    ASSERT_FALSE(data.empty());
    const RunResult start = Runner({data, "--mission", "90", "--json"});
    ASSERT_EQ(start.status, 0) << start.err;
    const std::vector<std::string> args = {data, "--mission", "90", "--ticks", "30000", "--json"};
    std::future<RunResult> other = std::async(std::launch::async, Runner, args, true);
    const RunResult first = Runner(args), second = other.get();
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(JsonValue(first.out, "tick"), "30000");
    EXPECT_EQ(JsonValue(first.out, "outcome"), "null");
    for (const char *key : {"\"player\": 3, \"computer\": true", "\"player\": 0, \"computer\": true"})
        EXPECT_NE(first.out.find(key), std::string::npos) << key;

    const std::vector<u32> before = HousesOf(start.out), after = HousesOf(first.out);
    ASSERT_EQ(before.size(), 4u) << start.out;
    ASSERT_EQ(after.size(), 4u) << first.out;
    for (u32 p = 0; p < 4; p++)
        EXPECT_GT(after[p], before[p]) << "player " << p << "'s town did not grow";
    EXPECT_EQ(PlayersValues(first.out, "units_starved"), std::vector<std::string>(4, "0"));
    for (const std::string &made : PlayersValues(first.out, "units_produced"))
        EXPECT_GT(std::stoul(made), 5u) << "a school trains the town's workers";
}

// --computer 0 hands the human's seat of the new settlement to a computer player, which builds
// the mission's farm, mill and bakery; with --play-on the run goes on past the won mission,
// and --report-every reports the start and every step.
TEST(Runner, AComputerPlayerTakesTheHumansSeatAndTheRunPlaysOnPastTheOutcome) {
    const std::string &data = HeadlessDataFolder();
    ASSERT_FALSE(data.empty());
    const RunResult r = Runner({data, "--mission", "1", "--computer", "0", "--play-on", "--ticks", "25000",
                                "--report-every", "12500", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> reports = Lines(r.out);
    ASSERT_EQ(reports.size(), 3u) << r.out;
    EXPECT_EQ(JsonValue(reports[0], "tick"), "0");
    EXPECT_EQ(PlayersValues(reports[0], "computer"), (std::vector<std::string>{"true", "true"}));
    EXPECT_NE(reports[0].find(
                  "\"houses_by_type\": {\"0\": 1, \"9\": 1, \"11\": 1, \"13\": 1, \"14\": 1, \"27\": 1}"),
              std::string::npos)
        << "the settlers' houses, their inn among them: " << reports[0];
    EXPECT_EQ(JsonValue(reports[2], "tick"), "25000");
    EXPECT_EQ(JsonValue(reports[2], "outcome"), "\"won\"");
    const u32 wonAt = static_cast<u32>(std::stoul(JsonValue(reports[2], "outcome_tick")));
    EXPECT_GT(wonAt, 12500u);
    EXPECT_LT(wonAt, 25000u);
    EXPECT_GT(std::stoul(PlayersValues(reports[2], "units_produced")[0]), 0u);
    EXPECT_EQ(PlayersValues(reports[2], "units_starved"), (std::vector<std::string>{"0", "0"}));

    const RunResult wrong = Runner({data, "--mission", "1", "--computer", "8"});
    EXPECT_EQ(wrong.status, 2);
    const RunResult absent = Runner({data, "--mission", "1", "--computer", "5"});
    EXPECT_EQ(absent.status, 1);
    EXPECT_NE(absent.err.find("player 5 is not in the game"), std::string::npos) << absent.err;
}

// The forest road is not won by a player who does nothing: the bandits, fed from their camp,
// outlive their rations of tick 25,000 (which once fulfilled the goal "the bandit army is
// gone").
TEST(Runner, TheForestRoadIsNotWonByWaiting) {
    const std::string &data = HeadlessDataFolder();
    ASSERT_FALSE(data.empty());
    const RunResult r = Runner({data, "--mission", "2", "--ticks", "30000", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(JsonValue(r.out, "tick"), "30000");
    EXPECT_EQ(JsonValue(r.out, "outcome"), "null");
    EXPECT_EQ(PlayersValues(r.out, "units_starved")[1], "0");
    EXPECT_GT(std::stoul(PlayersValues(r.out, "soldiers")[1]), 18u) << "two bands wait in the camp";
}

// The 8-bit picture's pixels; empty when the file is no 1024 x 768 BMP of the runner.
std::vector<u8> Pixels(const std::string &path) {
    const std::vector<u8> file = TestReadBytes(path);
    const size_t offset = 14 + 40 + 1024;
    if (file.size() != offset + 1024u * 768u || file[0] != 'B' || file[28] != 8)
        return {};
    return std::vector<u8>(file.begin() + offset, file.end());
}

TEST(Runner, PicturesOfTheDemosMissionShowTheTownAndChangeAsItWorks) {
    const std::string &data = HeadlessDataFolder();
    ASSERT_FALSE(data.empty());
    const std::string dir = TestTmpDir();
    const std::string start = dir + "/tick0.bmp", later = dir + "/tick2000.bmp";
    const RunResult a = Runner({data, "--ticks", "0", "--picture", start});
    const RunResult b = Runner({data, "--ticks", "2000", "--picture", later});
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    const std::vector<u8> first = Pixels(start), second = Pixels(later);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // Not blank: terrain, trees, houses and people in many colours.
    EXPECT_GT(std::set<u8>(first.begin(), first.end()).size(), 60u);
    // The people have moved and carried: thousands of pixels differ, not the whole view.
    u32 differ = 0;
    for (size_t i = 0; i < first.size(); i++)
        differ += first[i] != second[i];
    EXPECT_GT(differ, 2000u);
    EXPECT_LT(differ, first.size() / 2);
    // Elsewhere on the map by camera.
    const std::string elsewhere = dir + "/camera.bmp";
    const RunResult c = Runner({data, "--picture", elsewhere, "--camera", "48,44"});
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_NE(Pixels(elsewhere), first);
}

// The share of the picture's commonest colour: near 1 for a view lying in the fog.
double CommonestShare(const std::vector<u8> &pixels) {
    u32 count[256] = {};
    for (u8 p : pixels)
        count[p]++;
    return pixels.empty() ? 0 : static_cast<double>(*std::max_element(count, count + 256)) / pixels.size();
}

// The picture shows what the viewed player sees, and by default it centres on that player's
// own things: after the first player's storehouse is gone, on its other houses, not on a
// rival's storehouse lying in its fog.
TEST(Runner, APictureShowsTheViewedPlayersOwnTownAsThatPlayerSeesIt) {
    const std::string &data = HeadlessDataFolder();
    ASSERT_FALSE(data.empty());
    HeadlessGame game;
    std::string why;
    ASSERT_TRUE(game.Start(data, 0u, why)) << why;
    s32 rivalX = -1, rivalY = -1;
    for (u32 i = 0; i <= lpHOUSEPOOL->Pool.HighestUsed; i++) {
        if (!lpHOUSEPOOL->Pool.IsValidIndex(i))
            continue;
        const L_HOUSE *h = lpHOUSEPOOL->GetPtr(static_cast<u16>(i));
        if (h->Type == 11 && h->Player == 1 && rivalX < 0) {
            rivalX = h->X;
            rivalY = h->Y;
        }
        if (h->Type == 11 && h->Player == 0)
            lpHOUSEPOOL->DestroyHouse(static_cast<u16>(i));
    }
    ASSERT_GE(rivalX, 0);
    std::vector<u8> pixels(X_PICTURE::WIDTH * X_PICTURE::HEIGHT);
    GFX_PALETTE palette;
    ASSERT_EQ(X_PICTURE::Render(pixels.data(), palette, rivalX, rivalY, 0), 1u);
    EXPECT_GT(CommonestShare(pixels), 0.9) << "the rival's town lies in the first player's fog";
    ASSERT_EQ(X_PICTURE::Render(pixels.data(), palette, rivalX, rivalY, 1), 1u);
    EXPECT_LT(CommonestShare(pixels), 0.5) << "the rival sees its own town";

    s32 x = -1, y = -1;
    X_PICTURE::DefaultCamera(x, y, 0);
    const u16 house = lpMAP->GetMapPos(static_cast<u8>(x), static_cast<u8>(y))->House;
    ASSERT_TRUE(lpHOUSEPOOL->Pool.IsValidIndex(house)) << x << "," << y;
    EXPECT_EQ(lpHOUSEPOOL->GetPtr(house)->Player, 0);
    ASSERT_EQ(X_PICTURE::Render(pixels.data(), palette, x, y, 0), 1u);
    EXPECT_LT(CommonestShare(pixels), 0.5);
    game.Stop();

    // The runner: --view-player names the player, one the game does not have is refused.
    const std::string dir = TestTmpDir();
    const RunResult own = Runner({data, "--picture", dir + "/own.bmp"});
    const RunResult rival = Runner({data, "--picture", dir + "/rival.bmp", "--view-player", "1"});
    ASSERT_EQ(own.status, 0) << own.err;
    ASSERT_EQ(rival.status, 0) << rival.err;
    const std::vector<u8> ownPixels = Pixels(dir + "/own.bmp"), rivalPixels = Pixels(dir + "/rival.bmp");
    EXPECT_LT(CommonestShare(rivalPixels), 0.5);
    EXPECT_NE(ownPixels, rivalPixels);
    const RunResult absent = Runner({data, "--picture", dir + "/none.bmp", "--view-player", "3"});
    EXPECT_EQ(absent.status, 2);
    EXPECT_NE(absent.err.find("--view-player 3"), std::string::npos) << absent.err;
    EXPECT_TRUE(TestReadBytes(dir + "/none.bmp").empty());
}

TEST(Runner, RefusesWhatItCannotLoadWithTheReason) {
    const std::string &data = HeadlessDataFolder();
    ASSERT_FALSE(data.empty());
    const std::string dir = TestTmpDir();
    struct Case {
        std::vector<std::string> args;
        int status;
        const char *reason;
    };
    const Case cases[] = {
        {{dir + "/nothing"}, 1, "not found"},
        {{data, "--mission", "77"}, 1, "mission 77 is not in the missions archive "},
        {{data, "--ticks", "-5"}, 2, "--ticks"},
        {{data, "--camera", "3"}, 2, "--camera"},
        {{data, "--view-player", "8"}, 2, "--view-player"},
        {{data, "--frobnicate"}, 2, "unknown argument"},
        {{}, 2, "no data folder"},
    };
    for (const Case &c : cases) {
        const RunResult r = Runner(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    // An unknown mission: the archive by its path and the missions it holds.
    const RunResult unknown = Runner({data, "--mission", "77"});
    EXPECT_NE(unknown.err.find(data +
                               "/data/missions-eng.dat; it holds missions 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, "
                               "11, 12, 13, 14, 15, 16, 17, 18, 19, 20 and 90"),
              std::string::npos)
        << unknown.err;
    const RunResult help = Runner({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: tarvolk-headless"), std::string::npos);

    // A data folder whose missions archive is broken: refused, with the archive's fault.
    const std::string broken = dir + "/broken";
    ASSERT_TRUE(MkDefines_Write(broken.c_str()) && MkHouses_Write(broken.c_str()) &&
                MkUnits_Write(broken.c_str()));
    std::vector<u8> archive = TestReadBytes(data + "/data/missions-eng.dat");
    archive.resize(40);
    FILE *f = fopen((broken + "/data/missions-eng.dat").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(archive.data(), 1, archive.size(), f);
    fclose(f);
    const RunResult r = Runner({broken});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("missions-eng.dat refused"), std::string::npos) << r.err;
}

// A game saved at tick 300 by one run and loaded by another, both fresh processes (the second
// with its fresh memory filled otherwise), runs on to the same report after 5,000 more ticks;
// the loaded game saved again at once gives the same bytes.
TEST(Runner, AGameSavedByOneRunAndLoadedByAnotherRunsOnToTheSameWorld) {
    const std::string &data = HeadlessDataFolder();
    ASSERT_FALSE(data.empty());
    const std::string dir = TestTmpDir();
    const std::string first = dir + "/tick300.sav", again = dir + "/again.sav";
    const RunResult goneOn = Runner({data, "--ticks", "5300", "--save-at", "300", first, "--json"});
    ASSERT_EQ(goneOn.status, 0) << goneOn.err;
    const RunResult loaded =
        Runner({data, "--load", first, "--save-at", "300", again, "--ticks", "5000", "--json"}, true);
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_EQ(JsonValue(loaded.out, "tick"), "5300");
    EXPECT_EQ(loaded.out, goneOn.out);
    const std::vector<u8> bytes = TestReadBytes(first);
    EXPECT_GT(bytes.size(), 8796u);
    EXPECT_TRUE(bytes == TestReadBytes(again));
    // The text report says where the save went.
    const RunResult text = Runner({data, "--load", first, "--save-at", "301", again, "--ticks", "1"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("saved tick 301 to " + again), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("mission 0, tick 301"), std::string::npos) << text.out;
}

TEST(Runner, RefusesSavesItCannotLoadOrWriteWithTheReason) {
    const std::string &data = HeadlessDataFolder();
    ASSERT_FALSE(data.empty());
    const std::string dir = TestTmpDir();
    const std::string good = dir + "/good.sav", cut = dir + "/cut.sav";
    ASSERT_EQ(Runner({data, "--save-at", "0", good}).status, 0);
    std::vector<u8> bytes = TestReadBytes(good);
    ASSERT_GT(bytes.size(), 9000u);
    bytes.resize(9000);
    FILE *f = fopen(cut.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    struct Case {
        std::vector<std::string> args;
        int status;
        const char *reason;
    };
    const Case cases[] = {
        {{data, "--load", dir + "/none.sav"}, 1, "does not open"},
        {{data, "--load", cut}, 1, "refused"},
        {{data, "--load", dir}, 1, "save game"},
        {{data, "--ticks", "10", "--save-at", "20", dir + "/late.sav"}, 1, "did not reach tick 20"},
        {{data, "--save-at", "0", dir + "/no/such/folder.sav"}, 1, "not written"},
        {{data, "--save-at", "0", dir + "/"}, 1, "names no file"},
        {{data, "--save-at", "0"}, 2, "--save-at needs a TICK and a FILE"},
        {{data, "--save-at", "x", good}, 2, "--save-at"},
        {{data, "--mission", "0", "--load", good}, 2, "exclude each other"},
    };
    for (const Case &c : cases) {
        const RunResult r = Runner(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back() << ": " << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.args.back() << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    // The reasons name the whole path, once.
    const struct {
        std::vector<std::string> args;
        std::string reason;
    } named[] = {
        {{data, "--load", dir + "/none.sav"}, "save game " + dir + "/none.sav does not open\n"},
        {{data, "--load", cut}, "save game " + cut + " refused: "},
        {{data, "--save-at", "0", dir + "/no/such/folder.sav"},
         "save game " + dir + "/no/such/folder.sav not written: cannot create " + dir +
             "/no/such/folder.sav.tmp\n"},
    };
    for (const auto &c : named) {
        const RunResult r = Runner(c.args);
        const size_t at = r.err.find(c.reason);
        EXPECT_NE(at, std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(c.reason, at + 1), std::string::npos) << "printed twice: " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_TRUE(TestReadBytes(dir + "/late.sav").empty());
}

} // namespace
