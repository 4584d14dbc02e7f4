// Players of network games in processes of their own: flow_peer started with a name and
// its options over TCP on this machine, what it prints read back line by line, and waits
// with deadlines, so no test of them can hang.
#pragma once
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameFixture.h"
#include "common/TestFiles.h"
#include "common/TestTmp.h"
#include "common/TethraTestSupport.h"

namespace flowpeers {

using Clock = std::chrono::steady_clock;

inline u32 Ticks(u32 fallback) {
    const char *v = getenv("TARVOLK_LOBBY_TICKS");
    return v && atoi(v) > 0 ? u32(atoi(v)) : fallback;
}

// One player's process and what it printed.
struct Driver {
    std::string name, out;
    pid_t pid = -1;
    int status = -2; // its exit status once it ended; -1 killed or crashed

    std::vector<std::string> Lines() const {
        const std::vector<u8> bytes = TestReadBytes(out);
        std::vector<std::string> lines;
        std::string line;
        for (u8 b : bytes) {
            if (b == '\n') {
                lines.push_back(line);
                line.clear();
            } else {
                line += char(b);
            }
        }
        return lines;
    }
    bool Has(const std::string &prefix) const {
        for (const std::string &l : Lines())
            if (l.compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    }
    // What the player saw last, for failure messages: its last status line and its fault.
    std::string Seen() const {
        std::string status = "no status", fault = "no fault";
        for (const std::string &l : Lines())
            if (l.compare(0, 7, "status ") == 0)
                status = l;
            else if (l.compare(0, 6, "fault ") == 0)
                fault = l;
        return name + ": " + status + "; " + fault;
    }
    // The lines "hash ..." and "end ..." it printed.
    std::vector<std::string> Hashes() const {
        std::vector<std::string> h;
        for (const std::string &l : Lines())
            if (l.compare(0, 5, "hash ") == 0 || l.compare(0, 4, "end ") == 0)
                h.push_back(l);
        return h;
    }
    // The players' active flags the game started with ("active" line: 1 or 0 for each of the
    // eight), empty before the game began.
    std::string Active() const {
        for (const std::string &l : Lines())
            if (l.compare(0, 7, "active ") == 0)
                return l.substr(7);
        return "";
    }
    bool Running() {
        if (status != -2)
            return false;
        int s;
        if (waitpid(pid, &s, WNOHANG) != pid)
            return true;
        status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
        return false;
    }
    void Kill() {
        if (!Running())
            return;
        kill(pid, SIGKILL);
        int s;
        waitpid(pid, &s, 0);
        status = -1;
    }
};

// The players of one test: their scratch folder, the session's port, their processes.
class FlowPeers {
  public:
    std::string dir;
    int port = 0;
    std::vector<std::string> env; // more "NAME=value" settings for every player
    std::vector<Driver> drivers;

    void SetUp() {
        dir = TestTmpDir();
        ASSERT_FALSE(dir.empty());
        port = TethraFreePort();
        ASSERT_GT(port, 0);
    }
    // Every process killed; on a failure what they printed (but the hashes) goes to the log.
    void TearDown(bool failed) {
        for (Driver &d : drivers)
            d.Kill();
        for (const Driver &d : drivers)
            if (failed)
                for (const std::string &l : d.Lines())
                    if (l.compare(0, 5, "hash ") != 0)
                        printf("%s: %s\n", d.name.c_str(), l.c_str());
    }

    // A player's process: its name, then the host's or a client's options.
    Driver &Start(const std::string &name, std::vector<std::string> args) {
        Driver d;
        d.name = name;
        d.out = dir + "/" + name + ".out";
        const std::string home = dir + "/" + name;
        mkdir(home.c_str(), 0700);
        args.insert(args.begin(),
                    {TARVOLK_FLOW_PEER, "--data", GameDataFolder(), "--home", home, "--name", name});
        // The output files are emptied before the process exists: a player started again
        // under its name must not be seen with what its last process printed (a second
        // lobby's host seemed up before it was, and its clients found nobody to join).
        const int fd = open(d.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int err = open((d.out + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0) << d.out;
        EXPECT_GE(err, 0) << d.out << ".err";
        fflush(nullptr);
        d.pid = fork();
        if (d.pid == 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(err, STDERR_FILENO);
            setenv("TETHRA_PORT", std::to_string(port).c_str(), 1);
            setenv("LSAN_OPTIONS", "suppressions=" TARVOLK_LSAN_SUPPRESSIONS ":print_suppressions=0", 0);
            for (const std::string &e : env)
                putenv(strdup(e.c_str()));
            std::vector<char *> argv;
            for (std::string &a : args)
                argv.push_back(&a[0]);
            argv.push_back(nullptr);
            execv(TARVOLK_FLOW_PEER, argv.data());
            _exit(127);
        }
        close(fd);
        close(err);
        drivers.push_back(d);
        return drivers.back();
    }
    Driver &Host(u32 players, u32 ticks, std::vector<std::string> more = {}) {
        std::vector<std::string> a = {"--host",  "--players",           std::to_string(players),
                                      "--ticks", std::to_string(ticks), "--every",
                                      "50",      "--timeout",           "100"};
        a.insert(a.end(), more.begin(), more.end());
        Driver &host = Start("hana", a);
        // The clients come once the lobby stands as it will: a map chosen after they sat
        // down would free their seats.
        EXPECT_TRUE(WaitFor(host, "ready", 60)) << "the host's lobby";
        return host;
    }
    Driver &Client(const std::string &name, u32 seat, u32 ticks, std::vector<std::string> more = {}) {
        std::vector<std::string> a = {"--join",    "127.0.0.1",
                                      "--seat",    std::to_string(seat),
                                      "--ticks",   std::to_string(ticks),
                                      "--every",   "50",
                                      "--timeout", "100"};
        a.insert(a.end(), more.begin(), more.end());
        return Start(name, a);
    }
    // What a player wrote to its standard error.
    std::string Log(const std::string &name) {
        const std::vector<u8> log = TestReadBytes(D(name).out + ".err");
        return std::string(log.begin(), log.end());
    }
    // A player's storage folder.
    std::string Storage(const std::string &name) const { return dir + "/" + name + "/.vrz/tarvolk-demo/"; }
    // A save of the kit's mission (0: three players, 90: four players and 1.2 MB) at tick 1,
    // put into the host's storage folder as saved network game 9 (map 59), before the host
    // starts.
    void KitSave(int mission = 0) {
        const std::string storage = Storage("hana");
        for (const std::string &d : {dir + "/hana", dir + "/hana/.vrz", storage})
            mkdir(d.c_str(), 0700);
        const std::string command = std::string(TARVOLK_HEADLESS) + " " + GameDataFolder() + " --mission " +
                                    std::to_string(mission) + " --ticks 2 --save-at 1 " + storage +
                                    "gamem009.sav > " + dir + "/headless.out 2>&1";
        ASSERT_EQ(system(command.c_str()), 0) << command;
    }
    // Index-stable lookups: the vector may have grown since.
    Driver &D(const std::string &name) {
        for (Driver &d : drivers)
            if (d.name == name)
                return d;
        return drivers.front();
    }
    bool WaitFor(Driver &d, const std::string &prefix, int seconds) {
        const auto until = Clock::now() + std::chrono::seconds(seconds);
        const std::string name = d.name;
        while (Clock::now() < until) {
            Driver &now = D(name);
            if (now.Has(prefix))
                return true;
            if (!now.Running())
                return now.Has(prefix);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Waits for every one of `names` to end with status 0. The first that ended otherwise,
    // or that still ran at the deadline (then killed), is named at once; "" when all ended
    // well. A player that gave up early fails the wait early, not at the others' timeout.
    std::string WaitAllEnd(const std::vector<std::string> &names, int seconds) {
        const auto until = Clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            bool running = false;
            for (const std::string &n : names) {
                if (D(n).Running())
                    running = true;
                else if (D(n).status != 0)
                    return n;
            }
            if (!running)
                return "";
            if (Clock::now() >= until)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        for (const std::string &n : names)
            if (D(n).Running()) {
                D(n).Kill();
                return n;
            }
        return "";
    }
    int WaitEnd(const std::string &name, int seconds) {
        const auto until = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < until && D(name).Running())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        D(name).Kill();
        return D(name).status;
    }
};

// A player's lines as they come, each with the moment this process first saw it; for the
// tests that measure how long something took to show. Poll often (every few ms).
class LineWatch {
  public:
    struct Line {
        std::string text;
        Clock::time_point at;
    };
    explicit LineWatch(std::string path) : path(std::move(path)) {}
    // Takes the whole lines written since the last call.
    void Poll() {
        FILE *f = fopen(path.c_str(), "rb");
        if (!f)
            return;
        fseek(f, long(offset), SEEK_SET);
        char buffer[65536];
        size_t n;
        const Clock::time_point now = Clock::now();
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) {
            offset += n;
            for (size_t i = 0; i < n; i++) {
                if (buffer[i] != '\n') {
                    partial += buffer[i];
                    continue;
                }
                lines.push_back({partial, now});
                partial.clear();
            }
        }
        fclose(f);
    }
    const std::vector<Line> &Lines() const { return lines; }
    // The rest of each line beginning with `prefix`, and when it first came.
    std::map<std::string, Clock::time_point> After(const std::string &prefix) const {
        std::map<std::string, Clock::time_point> rest;
        for (const Line &l : lines)
            if (l.text.compare(0, prefix.size(), prefix) == 0)
                rest.emplace(l.text.substr(prefix.size()), l.at);
        return rest;
    }
    // When the first line beginning with `prefix` (and holding `part`) came, or the epoch.
    Clock::time_point First(const std::string &prefix, const std::string &part = "") const {
        for (const Line &l : lines)
            if (l.text.compare(0, prefix.size(), prefix) == 0 && l.text.find(part) != std::string::npos)
                return l.at;
        return {};
    }

  private:
    std::string path, partial;
    size_t offset = 0;
    std::vector<Line> lines;
};

// The machine's own stalls, as a thread of this process that sleeps 5 ms at a time sees them:
// what it overslept by, and when. A pause of a game that a stall of the whole machine made is
// not the network's: the tests take it off what they measure.
class StallProbe {
  public:
    StallProbe() {
        worker = std::thread([this] {
            while (!stop) {
                const Clock::time_point before = Clock::now();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                const Clock::time_point after = Clock::now();
                if (after - before > std::chrono::milliseconds(25)) {
                    std::lock_guard<std::mutex> g(lock);
                    stalls.push_back({before + std::chrono::milliseconds(5), after});
                }
            }
        });
    }
    ~StallProbe() {
        stop = true;
        worker.join();
    }
    // The time between `from` and `to` that the probe overslept.
    Clock::duration Within(Clock::time_point from, Clock::time_point to) const {
        std::lock_guard<std::mutex> g(lock);
        Clock::duration sum{};
        for (const auto &s : stalls) {
            const Clock::time_point a = std::max(s.first, from), b = std::min(s.second, to);
            if (b > a)
                sum += b - a;
        }
        return sum;
    }
    Clock::duration Longest() const {
        std::lock_guard<std::mutex> g(lock);
        Clock::duration longest{};
        for (const auto &s : stalls)
            longest = std::max(longest, s.second - s.first);
        return longest;
    }

  private:
    std::atomic<bool> stop{false};
    std::thread worker;
    mutable std::mutex lock;
    std::vector<std::pair<Clock::time_point, Clock::time_point>> stalls;
};

inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// When each line of `w` that begins with `prefix` came.
inline std::vector<Clock::time_point> Times(const LineWatch &w, const std::string &prefix) {
    std::vector<Clock::time_point> t;
    for (const LineWatch::Line &l : w.Lines())
        if (l.text.compare(0, prefix.size(), prefix) == 0)
            t.push_back(l.at);
    return t;
}

// The longest time between two lines of `lines` (their moments, in order) within [from, to],
// the edges counting as lines, less what the machine stalled meanwhile; and where it began.
struct Pause {
    double seconds = 0, stalled = 0;
    Clock::time_point at{};
    size_t lines = 0; // the lines weighed
    // LongestDelay: of those lines, the ones that came, and their mean delay less stalls.
    size_t came = 0;
    double mean = 0;
};
inline Pause LongestPause(const std::vector<Clock::time_point> &lines, Clock::time_point from,
                          Clock::time_point to, const StallProbe &probe) {
    Pause longest;
    Clock::time_point last = from;
    auto consider = [&](Clock::time_point t) {
        const double stalled = std::chrono::duration<double>(probe.Within(last, t)).count();
        const double gap = std::chrono::duration<double>(t - last).count() - stalled;
        if (gap > longest.seconds)
            longest = {gap, stalled, last};
        last = t;
    };
    for (Clock::time_point t : lines)
        if (t > from && t < to)
            consider(t);
    consider(to);
    return longest;
}

// The longest a line took from its sender to a receiver: of the lines `sent` (each text and when
// it was said) within [from, to], when the receiver showed the same text (`came`), or `to` for
// one that never came; less what the machine stalled meanwhile.
inline Pause LongestDelay(const std::map<std::string, Clock::time_point> &sent,
                          const std::map<std::string, Clock::time_point> &came, Clock::time_point from,
                          Clock::time_point to, const StallProbe &probe) {
    Pause longest;
    double sum = 0;
    for (const auto &line : sent) {
        if (line.second < from || line.second > to)
            continue;
        const auto got = came.find(line.first);
        const Clock::time_point at = got == came.end() ? to : std::max(got->second, line.second);
        const double stalled = std::chrono::duration<double>(probe.Within(line.second, at)).count();
        const double delay = std::chrono::duration<double>(at - line.second).count() - stalled;
        if (delay > longest.seconds) {
            longest.seconds = delay;
            longest.stalled = stalled;
            longest.at = line.second;
        }
        longest.lines++;
        if (got != came.end()) {
            longest.came++;
            sum += delay;
        }
    }
    longest.mean = longest.came ? sum / double(longest.came) : 0;
    return longest;
}

// The lines of a host's log (its standard error) that tell of a seat or user removed or left
// behind.
inline std::string Removals(const std::string &log) {
    std::string found;
    std::stringstream lines(log);
    for (std::string l; std::getline(lines, l);)
        for (const char *why : {"left behind", "removed", "kept the transfer waiting"})
            if (l.find(why) != std::string::npos) {
                found += " " + l;
                break;
            }
    return found;
}

// "12.3 s" after `from`, or "never".
inline std::string At(Clock::time_point t, Clock::time_point from) {
    if (t == Clock::time_point{} || from == Clock::time_point{})
        return "never";
    char s[32];
    snprintf(s, sizeof s, "%.1f s", Seconds(t - from));
    return s;
}

// Ticks a second between two moments from a player's hash lines ("hash TICK ..."), the time
// the machine stalled meanwhile taken off.
inline double TicksPerSecond(const LineWatch &w, Clock::time_point from, Clock::time_point to,
                             const StallProbe &probe) {
    u32 atFrom = 0, atTo = 0;
    bool any = false;
    for (const LineWatch::Line &l : w.Lines()) {
        if (l.text.compare(0, 5, "hash ") != 0 || l.at > to)
            continue;
        const u32 tick = u32(strtoul(l.text.c_str() + 5, nullptr, 10));
        atTo = tick;
        if (l.at <= from || !any)
            atFrom = tick;
        any = true;
    }
    const double seconds = Seconds(to - from) - Seconds(probe.Within(from, to));
    return seconds > 0 ? (atTo - atFrom) / seconds : 0;
}

// Takes what the players of `watches` print, for `d`.
inline void PollFor(std::initializer_list<LineWatch *> watches, Clock::duration d) {
    const auto until = Clock::now() + d;
    while (Clock::now() < until) {
        for (LineWatch *w : watches)
            w->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The user id of `name` in the last table line of the host that shows him ("[bob:7:pos1]"), 0 if
// none.
inline u32 UserId(const LineWatch &host, const std::string &name) {
    u32 id = 0;
    for (const LineWatch::Line &l : host.Lines()) {
        const size_t at =
            l.text.compare(0, 6, "table ") == 0 ? l.text.find("[" + name + ":") : std::string::npos;
        if (at != std::string::npos)
            id = u32(strtoul(l.text.c_str() + at + name.size() + 2, nullptr, 10));
    }
    return id;
}

} // namespace flowpeers
