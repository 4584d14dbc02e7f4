// tarvolk-headless DATA_FOLDER [options]: plays a mission with no screen and no sound device
// and prints what happened (see Usage below).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/TEXT_LIB.h"
#include "display/X_PICTURE.h"
#include "game/GlobalPrefs.h"
#include "tools/headless/HeadlessGame.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_WORLD_CHECK.h"

namespace {

// Printed to stdout on --help, and appended to every command-line error on stderr; the exit
// statuses it lists are the ones main returns.
const char USAGE[] =
    "usage: tarvolk-headless DATA_FOLDER [options]\n"
    "Plays a mission of the data folder (the folder that holds data/, as tools/mkdata writes it)\n"
    "with no screen and no sound device, then prints each player's houses, construction sites,\n"
    "units, soldiers and wares, its statistics (finished houses and sites by type) and what\n"
    "happened to it since the start (units produced, lost, starved and killed, houses finished,\n"
    "lost and destroyed, hits its houses took, soldiers trained, weapons and wares made), the\n"
    "outcome of the mission's goals once decided, and the hash of the world.\n"
    "  --mission N      the mission to play (missionN of the data's missions archive), 0 by\n"
    "                   default\n"
    "  --load FILE      play on from a save game instead of a mission\n"
    "  --ticks T        logic ticks to run, 0 by default; a decided outcome ends the run early\n"
    "                   unless --play-on is given\n"
    "  --computer N     a computer player with the default character plays player N from its\n"
    "                   start on (may be given for several players)\n"
    "  --save-at TICK FILE\n"
    "                   write a save game when the game reaches TICK, then play on as a game\n"
    "                   loaded from it would (its random numbers start again as after a load)\n"
    "  --json           print one JSON object instead of text\n"
    "  --hash-every K   print the world hash every K ticks\n"
    "  --report-every K print the report at the start and every K ticks too, not only after\n"
    "                   the last tick\n"
    "  --play-on        go on after the mission's outcome is decided (the report names it and\n"
    "                   its tick), to watch the towns live on\n"
    "  --check          check the world's integrity after every tick; stop at the first fault\n"
    "  --picture FILE   write the view of the last tick, 1024 x 768, as an 8-bit BMP\n"
    "  --view-player N  the player whose view the picture shows, what it explored and its\n"
    "                   markings (default: the mission's human player)\n"
    "  --camera X,Y     the tile the picture centres on (default: that player's storehouse,\n"
    "                   else another of its houses, else one of its units, else the map's middle)\n"
    "  --help, --version\n"
    "Exit status: 0 after a run, 1 when the data or the mission cannot be loaded or a check\n"
    "fails, or a save game cannot be loaded or written, 2 for a wrong command line.\n";

// Filled by Parse. missionGiven, viewGiven and camera record whether an option was given at all,
// because 0 is a valid value for each. With no options the run is mission 0 for zero ticks,
// followed by one text report.
struct Options {
    std::string data;
    u32 mission = 0;
    bool missionGiven = false;
    std::string load;
    bool saveAt = false;
    u32 saveTick = 0;
    std::string saveFile;
    u32 ticks = 0;
    bool json = false;
    u32 hashEvery = 0;
    u32 reportEvery = 0;
    bool playOn = false;
    std::vector<u32> computers;
    bool check = false;
    std::string picture;
    bool viewGiven = false;
    u32 viewPlayer = 0;
    bool camera = false;
    s32 cameraX = 0, cameraY = 0;
};

// Accepts only a number that strtoull consumes to the end and that fits in 32 bits. It refuses
// null, empty, trailing text such as "12x", "4294967296" and a leading minus, which strtoull would
// otherwise wrap to a huge value. value is left untouched on failure.
bool Number(const char *text, u32 &value) {
    if (!text || !*text)
        return false;
    char *end = nullptr;
    const unsigned long long v = strtoull(text, &end, 10);
    if (*end || v > 0xFFFFFFFFull || text[0] == '-')
        return false;
    value = static_cast<u32>(v);
    return true;
}

// The options that take a value, by name; the rest are flags. New options join the table.
int Parse(int argc, char **argv, Options &o) {
    // take stores the value in the options and returns false when it refuses it, which Parse turns
    // into exit status 2.
    struct Valued {
        const char *name;
        bool (*take)(Options &, const char *);
    };
    // --hash-every and --report-every refuse 0 because main uses them as divisors. --view-player
    // is only bounded to 0..7 here, since the game's real player count is checked in main after
    // the start. --load and --picture refuse an empty file name.
    static const Valued VALUED[] = {
        {"--mission", [](Options &o, const char *v) { return o.missionGiven = Number(v, o.mission); }},
        {"--load", [](Options &o, const char *v) { return (o.load = v).size() > 0; }},
        {"--ticks", [](Options &o, const char *v) { return Number(v, o.ticks); }},
        {"--hash-every", [](Options &o, const char *v) { return Number(v, o.hashEvery) && o.hashEvery > 0; }},
        {"--report-every",
         [](Options &o, const char *v) { return Number(v, o.reportEvery) && o.reportEvery > 0; }},
        {"--computer",
         [](Options &o, const char *v) {
             u32 n = 0;
             // Duplicates are kept; each entry is handed to the computer in turn.
             if (!Number(v, n) || n > 7)
                 return false;
             o.computers.push_back(n);
             return true;
         }},
        {"--picture", [](Options &o, const char *v) { return (o.picture = v).size() > 0; }},
        {"--view-player",
         [](Options &o, const char *v) { return o.viewGiven = Number(v, o.viewPlayer) && o.viewPlayer < 8; }},
        {"--camera",
         [](Options &o, const char *v) {
             int x = 0, y = 0, used = 0;
             // %n stores how many characters were consumed, so a nonzero v[used] means trailing
             // text. For example, "12,40" gives used 5, where v[5] is the terminator, and is
             // accepted; "12,40x" is refused. Each coordinate must be 0..255.
             if (sscanf(v, "%d,%d%n", &x, &y, &used) != 2 || v[used] || x < 0 || y < 0 || x > 255 || y > 255)
                 return false;
             o.camera = true;
             o.cameraX = x;
             o.cameraY = y;
             return true;
         }},
    };
    // Flags are matched first, then --save-at, then the table of valued options. Any other
    // argument is the data folder. --help and --version never reach here, because main handles
    // them before Parse.
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        if (!strcmp(a, "--json")) {
            o.json = true;
            continue;
        }
        if (!strcmp(a, "--check")) {
            o.check = true;
            continue;
        }
        if (!strcmp(a, "--play-on")) {
            o.playOn = true;
            continue;
        }
        // The one option with two values.
        if (!strcmp(a, "--save-at")) {
            // Both values must exist: with argc 4 and --save-at at index 2, i + 2 is 4 and the
            // option is refused. Tick 0 is allowed; a game that starts at the requested tick is
            // saved before its first tick.
            if (i + 2 >= argc || !Number(argv[i + 1], o.saveTick) || !argv[i + 2][0]) {
                fprintf(stderr, "tarvolk-headless: --save-at needs a TICK and a FILE\n%s", USAGE);
                return 2;
            }
            o.saveAt = true;
            o.saveFile = argv[i + 2];
            i += 2;
            continue;
        }
        bool known = false;
        // The names in the table are distinct, so at most one entry matches. The i++ skips the
        // consumed value.
        for (const Valued &v : VALUED) {
            if (strcmp(a, v.name))
                continue;
            known = true;
            if (i + 1 >= argc || !v.take(o, argv[i + 1])) {
                fprintf(stderr, "tarvolk-headless: %s needs a %s value\n%s", a,
                        !strcmp(a, "--camera")     ? "X,Y tile"
                        : !strcmp(a, "--computer") ? "player 0..7"
                                                   : "proper",
                        USAGE);
                return 2;
            }
            i++;
        }
        if (known)
            continue;
        // Only one positional argument is taken. A second one, or any unknown argument starting
        // with '-', is an error.
        if (a[0] == '-' || !o.data.empty()) {
            fprintf(stderr, "tarvolk-headless: unknown argument %s\n%s", a, USAGE);
            return 2;
        }
        o.data = a;
    }
    if (o.data.empty()) {
        fprintf(stderr, "tarvolk-headless: no data folder given\n%s", USAGE);
        return 2;
    }
    // Only an explicit --mission conflicts with --load, so the default mission 0 does not.
    if (o.missionGiven && !o.load.empty()) {
        fprintf(stderr, "tarvolk-headless: --mission and --load exclude each other\n%s", USAGE);
        return 2;
    }
    return 0;
}

// Names from the game's text library, numbers where it has none.
class Names {
  public:
    // main builds this only after Start has made the data folder the content folder.
    explicit Names(const char *code) : texts(("data/misc/text." + std::string(code)).c_str()) {}
    // Text ids: house t is string 1 + t, ware w is 40 + w, unit u is 70 + u. For example, ware 3
    // looks up string 43 and falls back to "ware 3" when that string is missing or empty.
    std::string House(u32 t) const { return Name(1 + t, "house ", t); }
    std::string Ware(u32 w) const { return Name(40 + w, "ware ", w); }
    std::string Unit(u32 u) const { return Name(70 + u, "unit ", u); }

  private:
    TEXT_LIB texts;
    std::string Name(u32 id, const char *kind, u32 n) const {
        const char *t = texts.GetString(static_cast<u16>(id));
        return t && *t ? t : kind + std::to_string(n);
    }
};

// Tick's 2 and 3 become "won" and "lost". Any other value yields nullptr, which the reports print
// as "not decided" or JSON null.
const char *Outcome(u32 result) { return result == 2 ? "won" : result == 3 ? "lost" : nullptr; }

// "name n, name n" of the pairs, "none" without any.
std::string Listed(const std::vector<std::pair<u8, u32>> &counts, const Names &names,
                   std::string (Names::*name)(u32) const) {
    // The member-function pointer lets one function name houses, wares or units. For example,
    // pairs (2, 5) and (7, 1) with Names::Ware give "<ware 2> 5, <ware 7> 1".
    std::string line;
    for (const auto &c : counts)
        line += (line.empty() ? "" : ", ") + (names.*name)(c.first) + " " + std::to_string(c.second);
    return line.empty() ? "none" : line;
}

// The outcome and the tick it was decided at (0 while undecided).
struct Decided {
    // 1 means the game goes on. The run loop sets this only at the first tick whose result
    // differs, and keeps it afterwards even with --play-on.
    u32 result = 1;
    u32 tick = 0;
};

// Each call asks the game for fresh statistics and the hash, so it reports the state at the moment
// it is called.
void PrintText(const HeadlessGame &game, Decided decided, const Names &names) {
    const u32 result = decided.result;
    printf("mission %u, tick %u\n", game.Mission(), game.CurrentTick());
    for (const HeadlessPlayer &p : game.Statistics()) {
        printf("player %u (%s): houses %u, sites %u, soldiers %u\n", p.player,
               p.computer ? "computer" : "human", p.houses, p.sites, p.soldiers);
        printf("  units: %s\n", Listed(p.units, names, &Names::Unit).c_str());
        printf("  wares: %s\n", Listed(p.wares, names, &Names::Ware).c_str());
        printf("  houses: %s\n", Listed(p.housesByType, names, &Names::House).c_str());
        printf("  sites: %s\n", Listed(p.sitesByType, names, &Names::House).c_str());
        // The counts are indexed by L_TALLY kind; the printed order follows the sentence, not the
        // kind order.
        const u32 *c = p.counts;
        printf("  made: units %u, soldiers %u, houses %u, weapons %u; lost: units %u (starved %u), "
               "houses %u, house hits %u; destroyed: units %u, houses %u\n",
               c[L_TALLY_UNITS_PRODUCED], c[L_TALLY_SOLDIERS_TRAINED], c[L_TALLY_HOUSES_FINISHED],
               c[L_TALLY_WEAPONS_MADE], c[L_TALLY_UNITS_LOST], c[L_TALLY_UNITS_STARVED],
               c[L_TALLY_HOUSES_LOST], c[L_TALLY_HOUSE_HITS], c[L_TALLY_UNITS_KILLED],
               c[L_TALLY_HOUSES_DESTROYED]);
        printf("  produced: %s\n", Listed(p.produced, names, &Names::Ware).c_str());
    }
    if (Outcome(result))
        printf("outcome: %s (tick %u)\n", Outcome(result), decided.tick);
    else
        printf("outcome: not decided\n");
    printf("hash: %s\n", game.Hash().c_str());
}

// Units and wares as objects keyed by their type number.
std::string JsonCounts(const std::vector<std::pair<u8, u32>> &counts) {
    std::string out = "{";
    for (size_t i = 0; i < counts.size(); i++)
        out +=
            (i ? ", \"" : "\"") + std::to_string(counts[i].first) + "\": " + std::to_string(counts[i].second);
    return out + "}";
}

// The JSON keys of what happened to a player, by L_TALLY kind.
const char *const TALLY_KEYS[L_TALLY_KINDS] = {
    "units_lost",     "units_killed", "houses_lost",      "houses_destroyed", "houses_finished",
    "units_produced", "weapons_made", "soldiers_trained", "units_starved",    "house_hits"};

void PrintJson(const HeadlessGame &game, Decided decided) {
    const char *outcome = Outcome(decided.result);
    // The three %s put quotes around the outcome only when it is decided, so undecided prints a
    // bare null.
    printf("{\"tick\": %u, \"hash\": \"%s\", \"outcome\": %s%s%s, \"outcome_tick\": %u, \"players\": [",
           game.CurrentTick(), game.Hash().c_str(), outcome ? "\"" : "", outcome ? outcome : "null",
           outcome ? "\"" : "", decided.tick);
    const std::vector<HeadlessPlayer> players = game.Statistics();
    for (size_t i = 0; i < players.size(); i++) {
        const HeadlessPlayer &p = players[i];
        printf("%s{\"player\": %u, \"computer\": %s, \"houses\": %u, \"sites\": %u, \"units\": %s, "
               "\"soldiers\": %u, \"wares\": %s, \"houses_by_type\": %s, \"sites_by_type\": %s, ",
               i ? ", " : "", p.player, p.computer ? "true" : "false", p.houses, p.sites,
               JsonCounts(p.units).c_str(), p.soldiers, JsonCounts(p.wares).c_str(),
               JsonCounts(p.housesByType).c_str(), JsonCounts(p.sitesByType).c_str());
        // Each tally key ends with ", ", and "produced" follows last to close the object, so no
        // comma is left dangling.
        for (u32 k = 0; k < L_TALLY_KINDS; k++)
            printf("\"%s\": %u, ", TALLY_KEYS[k], p.counts[k]);
        printf("\"produced\": %s}", JsonCounts(p.produced).c_str());
    }
    printf("]}\n");
}

} // namespace

int main(int argc, char **argv) {
    for (int i = 1; i < argc; i++) {
        // --help and --version are looked for before parsing, so they win even over an otherwise
        // wrong command line.
        if (!strcmp(argv[i], "--help") || !strcmp(argv[i], "-h")) {
            fputs(USAGE, stdout);
            return 0;
        }
        if (!strcmp(argv[i], "--version") || !strcmp(argv[i], "-v")) {
            puts("tarvolk-headless 1.32");
            return 0;
        }
    }
    Options o;
    if (const int bad = Parse(argc, argv, o))
        return bad;

    HeadlessGame game;
    std::string why;
    if (!(o.load.empty() ? game.Start(o.data, o.mission, why) : game.StartFromSave(o.data, o.load, why))) {
        // Avoids printing the reason a second time when the game already wrote it to stderr.
        if (!game.ReasonPrinted())
            fprintf(stderr, "tarvolk-headless: %s\n", why.c_str());
        return 1;
    }
    // This is a command-line error (status 2) found only once the player count is known. Stop runs
    // before returning on this and every later early exit, so the content folder is given back.
    if (o.viewGiven && o.viewPlayer >= GLOBAL_GAME_DATA.PlayerCount) {
        fprintf(stderr, "tarvolk-headless: --view-player %u: the game has players 0 to %u\n", o.viewPlayer,
                GLOBAL_GAME_DATA.PlayerCount - 1u);
        game.Stop();
        return 2;
    }
    // Players are handed over in the order given, all before the first tick.
    for (u32 player : o.computers)
        if (!game.HandToComputer(player, why)) {
            fprintf(stderr, "tarvolk-headless: --computer: %s\n", why.c_str());
            game.Stop();
            return 1;
        }
    const Names names(TarvolkPrefs.Code);
    Decided decided;
    // The lambda captures decided by reference, so every report shows the outcome as it stands.
    auto report = [&]() {
        if (o.json)
            PrintJson(game, decided);
        else
            PrintText(game, decided, names);
    };
    // The opening report is printed only for periodic reporting with ticks to run; otherwise the
    // final report stands alone.
    if (o.reportEvery && o.ticks > 0)
        report();
    // The save at its tick; false when it could not be written.
    bool saved = false;
    // Returns true when nothing is due: no save was asked for, it was already written, or the
    // current tick differs. The game is therefore saved at most once. In JSON mode the "saved"
    // line is left out so that stdout stays JSON.
    auto saveWhenDue = [&]() {
        if (!o.saveAt || saved || game.CurrentTick() != o.saveTick)
            return true;
        if (!game.Save(o.saveFile, why)) {
            if (!game.ReasonPrinted())
                fprintf(stderr, "tarvolk-headless: tick %u: %s\n", game.CurrentTick(), why.c_str());
            return false;
        }
        saved = true;
        if (!o.json)
            printf("saved tick %u to %s\n", game.CurrentTick(), o.saveFile.c_str());
        return true;
    };
    if (!saveWhenDue()) {
        game.Stop();
        return 1;
    }
    // A progress line for a person watching a long run.
    const bool progress = isatty(fileno(stdout)) && o.ticks >= 10000;
    auto last = std::chrono::steady_clock::now();
    // The run ends after o.ticks ticks, or right after the first decided outcome unless --play-on
    // is given.
    for (u32 t = 0; t < o.ticks && (decided.result == 1 || o.playOn); t++) {
        const u32 result = game.Tick();
        if (decided.result == 1 && result != 1) {
            decided.result = result;
            decided.tick = game.CurrentTick();
        }
        // The check runs after every tick and stops with status 1 at the first fault it reports.
        if (o.check) {
            std::string fault;
            if (!L_WORLD_CheckIntegrity(&fault)) {
                fprintf(stderr, "tarvolk-headless: tick %u: %s\n", game.CurrentTick(), fault.c_str());
                game.Stop();
                return 1;
            }
        }
        // Hashes are printed by game tick, not loop count, so a game loaded mid-way prints at
        // multiples of K of its own tick.
        if (o.hashEvery && game.CurrentTick() % o.hashEvery == 0)
            printf("%stick %u hash %s\n", progress ? "\r\033[K" : "", game.CurrentTick(),
                   game.Hash().c_str());
        if (!saveWhenDue()) {
            game.Stop();
            return 1;
        }
        // The last report comes after the loop.
        if (o.reportEvery && game.CurrentTick() % o.reportEvery == 0 && t + 1 < o.ticks &&
            (decided.result == 1 || o.playOn)) {
            if (progress)
                printf("\r\033[K");
            report();
        }
        // Progress is refreshed at most four times a second so that output does not slow the run.
        if (progress && std::chrono::steady_clock::now() - last > std::chrono::milliseconds(250)) {
            last = std::chrono::steady_clock::now();
            printf("\r\033[Ktick %u of %u", t + 1, o.ticks);
            fflush(stdout);
        }
    }
    if (progress)
        printf("\r\033[K");
    // The save tick was never reached: the run was too short, the outcome ended it early, or a
    // loaded game started past that tick.
    if (o.saveAt && !saved) {
        fprintf(stderr, "tarvolk-headless: the game did not reach tick %u; %s not written\n", o.saveTick,
                o.saveFile.c_str());
        game.Stop();
        return 1;
    }

    if (!o.picture.empty()) {
        // Without --view-player, the game's local player is the viewer.
        const u8 viewer = static_cast<u8>(o.viewGiven ? o.viewPlayer : GLOBAL_GAME_DATA.LocalPlayer);
        s32 x = o.cameraX, y = o.cameraY;
        if (!o.camera)
            X_PICTURE::DefaultCamera(x, y, viewer);
        if (!X_PICTURE::SaveView(o.picture.c_str(), x, y, viewer)) {
            fprintf(stderr, "tarvolk-headless: the picture %s could not be written\n", o.picture.c_str());
            game.Stop();
            return 1;
        }
    }
    // The final report is always printed after a successful run, including a run of zero ticks.
    report();
    game.Stop();
    return 0;
}
