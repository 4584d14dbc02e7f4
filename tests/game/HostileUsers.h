// Hostile users of a session in this process, each in a thread of its own with a context of
// its own and an address of its own (127.0.0.N), for the tests against a real lobby or game
// (flow_peer processes). A user joins, asks for its seat (when it has one to take) at once and
// again whenever a table shows it without it, and joins again within milliseconds whenever
// it is sent away (unless told not to), until stopped; told so, it also leaves with its
// goodbye a while after each join and joins again at once. What it does meanwhile the test may
// change at any time: read every message at once, one a while, or none; say a chat line to
// everybody every so often; or send one user alone long chat lines as fast as the library
// takes them (from a thread of its own, so that its reading goes on while a send waits).
// It may also aim messages of a given size at one user or at everybody (Aim): a burst of
// pieces every so often, one burst once, or one message after another; or, joining and
// leaving again and again from its one address, aim a burst at a user on every join and
// leave a moment later (AimOnJoin, leaveAfterMs). With `unchecked` its library sends what
// the library's own checks would refuse, as a peer that does not use the library may: then
// what the server makes of it is what a test sees.
#pragma once
#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "common/TethraTestSupport.h"
#include "framework/QorvanEndian.h"
#include "tethra/TethraContext.h"
#include "tethra/tethra.h"

namespace flowpeers {

class Hostile {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr u32 HEADER = 56;      // a lobby package's header
    static constexpr u32 PLAYER_SIZE = 66; // one seat of the table
    // The bytes of a flooder's chat line, unless told: as long as a message between two users
    // may be, with the header and the speaker's name.
    static constexpr u32 FLOOD_LINE = 4000;

    std::string name, address;
    int seat = -1;      // -1: it takes no seat
    bool rejoin = true; // false: once sent away it stays away
    std::atomic<int> joins{0}, barred{0}, kicked{0}, requests{0};
    std::atomic<u32> id{0}; // its user id once it has joined
    // 0: it takes every message at once; > 0: one message each that many ms; < 0: none.
    std::atomic<int> readEveryMs{0};
    // > 0: it says "line N" to everybody each that many ms.
    std::atomic<int> chatEveryMs{0};
    // A user (not 0): it sends him alone chat lines of floodLine bytes (set before Run), one
    // after another, until it hears that he has left.
    std::atomic<u32> floodTo{0};
    std::atomic<u32> floodLine{FLOOD_LINE};
    std::atomic<u64> floodSent{0};
    // Set before Run: its client sends unchecked (see above).
    bool unchecked = false;
    // Set before Run: > 0, it leaves (with a goodbye) that many ms after each join, once what
    // it aims on that join is sent; it joins at most maxJoins times (0: no limit).
    int leaveAfterMs = 0;
    int maxJoins = 0;
    std::atomic<int> leaves{0};
    // The aimed messages the library took, and those it refused.
    std::atomic<u64> aimSent{0}, aimRefused{0};

    void Run(int port) {
        context = tethra_context_create(TETHRA_BACKEND_TCP);
        worker = std::thread([this, port] { Loop(port); });
        flooder = std::thread([this] { Flood(); });
    }
    void Stop() {
        stop = true;
        if (flooder.joinable())
            flooder.join();
        if (worker.joinable())
            worker.join();
        if (context > 0)
            tethra_context_destroy(context);
        context = 0;
    }
    ~Hostile() { Stop(); }

    // Aims chat packages of `bytes` bytes each at user `to` (or TETHRA_TO_ALL): `pieces` of
    // them at once, then again each `everyMs` ms; everyMs 0: that burst once; everyMs < 0:
    // one after another as fast as the library takes them. Until another Aim or StopAim, or
    // until it hears that `to` has left.
    void Aim(u32 to, u32 bytes, u32 pieces, int everyMs) { Order({to, bytes, pieces, everyMs, false}); }
    // On every join from now on, the burst of `pieces` packages of `bytes` bytes at `to`.
    void AimOnJoin(u32 to, u32 bytes, u32 pieces) { Order({to, bytes, pieces, 0, true}); }
    void StopAim() { Order({}); }

    // Whether it is in the session now.
    bool In() const { return in; }
    // Whether the table it read last shows it in its seat.
    bool Seated() const { return seated; }
    // When it was first sent away (its kick or the loss of its connection came), or the
    // epoch while it has not been. A user that reads slowly hears it only once it has read
    // what came before: the others' departures (Departures) tell it sooner.
    Clock::time_point GoneAt() const {
        std::lock_guard<std::mutex> g(lock);
        return goneAt;
    }
    // The lines it said ("line N"), and when.
    std::map<std::string, Clock::time_point> Said() const {
        std::lock_guard<std::mutex> g(lock);
        return said;
    }
    // The users whose departure it heard, and when it first heard each.
    std::map<u32, Clock::time_point> Departures() const {
        std::lock_guard<std::mutex> g(lock);
        return departures;
    }

  private:
    struct Aiming {
        u32 to = 0, bytes = 0, pieces = 0;
        int everyMs = 0;
        bool onJoin = false;
    };
    std::atomic<bool> stop{false}, in{false}, seated{false};
    Aiming aim;                    // under lock
    u64 aimOrders = 0;             // under lock: a new Aim changes it
    std::atomic<int> aimedJoin{0}; // the last join whose burst was sent
    std::thread worker, flooder;
    int context = 0;
    mutable std::mutex lock;
    Clock::time_point goneAt{};
    std::map<u32, Clock::time_point> departures;
    std::map<std::string, Clock::time_point> said;

    void Order(const Aiming &a) {
        std::lock_guard<std::mutex> g(lock);
        aim = a;
        aimOrders++;
    }
    bool Departed(u32 user) const {
        std::lock_guard<std::mutex> g(lock);
        return departures.count(user) != 0;
    }
    // A chat package of `bytes` bytes in all (at least its header and an empty line).
    std::string Package(u32 bytes) const {
        const u32 empty = HEADER + u32(ChatLine("").size());
        const std::string line = ChatLine(std::string(bytes > empty ? bytes - empty : 0, 'x'));
        std::string m(HEADER, '\0');
        QorvanEndian::PutLongLSB(reinterpret_cast<u8 *>(&m[9]), u32(line.size()));
        return m + line;
    }
    void Send(u32 target, u32 type, const std::string &payload) {
        std::string m(HEADER, '\0');
        QorvanEndian::PutLongLSB(reinterpret_cast<u8 *>(&m[0]), type);
        QorvanEndian::PutLongLSB(reinterpret_cast<u8 *>(&m[9]), u32(payload.size()));
        m += payload;
        tethra_client_send(0, target, 1, m.data(), u32(m.size()));
    }
    // A chat line as the lobby takes it: the speaker's marked name, the words, a zero.
    std::string ChatLine(const std::string &words) const {
        std::string line;
        for (char c : name)
            line += std::string("~") + c;
        return line + "~: " + words + std::string(1, '\0');
    }
    void AskForSeat() {
        std::string p(8, '\0');
        QorvanEndian::PutLongLSB(reinterpret_cast<u8 *>(&p[0]), id);
        QorvanEndian::PutWordLSB(reinterpret_cast<u8 *>(&p[4]), u16(seat));
        Send(TETHRA_TO_ALL, 4, p);
        requests++;
    }
    // Whether the table (type 2) shows this user in its seat.
    bool InSeat(const tethra_message *m) const {
        const u32 at = HEADER + u32(seat) * PLAYER_SIZE;
        return m->length >= at + PLAYER_SIZE && QorvanEndian::GetLongLSB(m->data + at) != 0 &&
               QorvanEndian::GetLongLSB(m->data + at + 53) == id;
    }
    // Takes one message; false when none waits.
    bool Take(bool &tabled) {
        tethra_message *m = tethra_client_message_pull(0);
        if (!m)
            return false;
        const auto now = Clock::now();
        {
            std::lock_guard<std::mutex> g(lock);
            if ((m->type == TETHRA_MSG_KICKED || m->type == TETHRA_MSG_LOST) && goneAt == Clock::time_point{})
                goneAt = now;
            if (m->type == TETHRA_MSG_LEFT)
                departures.emplace(m->user, now);
        }
        if (m->type == TETHRA_MSG_KICKED)
            kicked++;
        if (m->type == TETHRA_MSG_LOST)
            in = false;
        if (m->type == TETHRA_MSG_DATA && seat >= 0 && m->length >= HEADER &&
            QorvanEndian::GetLongLSB(m->data) == 2) {
            seated = InSeat(m);
            tabled = true;
        }
        tethra_message_dispose(m);
        return true;
    }
    void Loop(int port) {
        tethra_context_select(context);
        tethra::SetLocalAddressForTests(address);
        if (unchecked)
            tethra::SetUncheckedSendsForTests(true);
        auto lastAsk = Clock::now(), lastRead = Clock::now(), lastChat = Clock::now(),
             joinedAt = Clock::now();
        u32 lines = 0;
        while (!stop) {
            if (!in) {
                if (joins > 0 && (!rejoin || (maxJoins > 0 && joins >= maxJoins))) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    continue;
                }
                const int r = TethraJoinGame(port, name.c_str());
                if (r == 1) {
                    seated = false;
                    id = tethra_client_serverid_get(0);
                    joinedAt = Clock::now();
                    in = true;
                    joins++;
                    if (seat >= 0) {
                        AskForSeat();
                        lastAsk = Clock::now();
                    }
                } else {
                    barred += r == TETHRA_E_BARRED;
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                continue;
            }
            // It leaves once its time is up and its burst of this join is sent (or 2 s on).
            if (leaveAfterMs > 0 && Clock::now() - joinedAt >= std::chrono::milliseconds(leaveAfterMs) &&
                (aimedJoin == joins || Clock::now() - joinedAt > std::chrono::seconds(2))) {
                tethra_client_destroy(0);
                in = false;
                seated = false;
                leaves++;
                continue;
            }
            // Asking for the seat it holds would stand it up: it asks only while the last
            // table showed it without its seat (or none came for a second).
            bool tabled = false;
            const int every = readEveryMs;
            if (every == 0) {
                while (Take(tabled)) {
                }
            } else if (every > 0 && Clock::now() - lastRead >= std::chrono::milliseconds(every)) {
                Take(tabled);
                lastRead = Clock::now();
            }
            if (in && seat >= 0 && every == 0 && !seated &&
                (tabled || Clock::now() - lastAsk > std::chrono::seconds(1))) {
                AskForSeat();
                lastAsk = Clock::now();
            }
            const int chat = chatEveryMs;
            if (in && chat > 0 && Clock::now() - lastChat >= std::chrono::milliseconds(chat)) {
                const std::string words = "line " + std::to_string(++lines);
                Send(TETHRA_TO_ALL, 0, ChatLine(words));
                lastChat = Clock::now();
                std::lock_guard<std::mutex> g(lock);
                said.emplace(words, lastChat);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        tethra_client_destroy(0);
        tethra_context_select(0);
    }
    // A burst of `pieces` copies of `package` at `to`, ended early by a new order.
    void Burst(u32 to, const std::string &package, u32 pieces, u64 order) {
        for (u32 i = 0; i < pieces && !stop && in; i++) {
            {
                std::lock_guard<std::mutex> g(lock);
                if (aimOrders != order)
                    return;
            }
            if (tethra_client_send(0, to, 1, package.data(), u32(package.size())) > 0)
                aimSent++;
            else
                aimRefused++;
        }
    }
    // The flood and the aimed messages, beside the reading: a send waits while the library
    // holds the sender.
    void Flood() {
        tethra_context_select(context);
        std::string line;
        u32 lineBytes = 0;
        Aiming a;
        u64 order = 0;
        std::string package;
        u32 bursts = 0;
        Clock::time_point next{};
        while (!stop) {
            {
                std::lock_guard<std::mutex> g(lock);
                if (aimOrders != order) {
                    order = aimOrders;
                    a = aim;
                    bursts = 0;
                    next = Clock::now();
                }
            }
            if (a.to && package.size() != a.bytes)
                package = Package(a.bytes);
            bool sent = false;
            if (a.to && in && a.onJoin) {
                const int join = joins;
                if (aimedJoin != join) {
                    Burst(a.to, package, a.pieces, order);
                    aimedJoin = join;
                    sent = true;
                }
            } else if (a.to && in && !Departed(a.to)) {
                if (a.everyMs < 0) {
                    Burst(a.to, package, 1, order);
                    sent = true;
                } else if (Clock::now() >= next && (a.everyMs > 0 || bursts == 0)) {
                    Burst(a.to, package, a.pieces, order);
                    bursts++;
                    next += std::chrono::milliseconds(std::max(a.everyMs, 0));
                    sent = true;
                }
            }
            const u32 target = floodTo;
            if (target && in && !Departed(target)) {
                if (lineBytes != floodLine) {
                    lineBytes = floodLine;
                    line = Package(0);
                    line.resize(HEADER);
                    const std::string words = ChatLine(std::string(lineBytes, 'x'));
                    QorvanEndian::PutLongLSB(reinterpret_cast<u8 *>(&line[9]), u32(words.size()));
                    line += words;
                }
                if (tethra_client_send(0, target, 1, line.data(), u32(line.size())) > 0) {
                    floodSent++;
                    sent = true;
                }
            }
            if (!sent)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        tethra_context_select(0);
    }
};

} // namespace flowpeers
