// Hostile users of a session in this process, each in a thread of its own with a context of
// its own and an address of its own (127.0.0.N), for the tests against a real lobby or game
// (flow_peer processes). A user joins, asks for its seat (when it has one to take) at once and
// again whenever a table shows it without it, and joins again within milliseconds whenever
// it is sent away (unless told not to), until stopped; told so, it also leaves with its
// goodbye a while after each join and joins again at once. What it does meanwhile the test may
// change at any time: read every message at once, one a while, or none; say a chat line to
// everybody every so often; or send one user alone long chat lines as fast as the library
// takes them (from a thread of its own, so that its reading goes on while a send waits).
#pragma once
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "framework/QorvanEndian.h"
#include "tethra/TethraContext.h"
#include "tethra/tethra.h"

namespace flowpeers {

class Hostile {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr u32 HEADER = 56;        // a lobby package's header
    static constexpr u32 PLAYER_SIZE = 66;   // one seat of the table
    static constexpr u32 FLOOD_LINE = 60000; // the bytes of a flooder's chat line, unless told

    std::string name, address;
    int seat = -1;      // -1: it takes no seat
    bool rejoin = true; // false: once sent away it stays away
    std::atomic<int> joins{0}, barred{0}, kicked{0}, requests{0}, leaves{0};
    // > 0: it leaves with its goodbye this many ms after each join, and joins again at once.
    std::atomic<int> leaveAfterMs{0};
    std::atomic<u32> id{0}; // its user id once it has joined
    // 0: it takes every message at once; > 0: one message each that many ms; < 0: none.
    std::atomic<int> readEveryMs{0};
    // > 0: it says "line N" to everybody each that many ms.
    std::atomic<int> chatEveryMs{0};
    // A user (not 0): it sends him alone chat lines of floodLine bytes (set before Run), one
    // after another, until it hears that he has left.
    std::atomic<u32> floodTo{0};
    u32 floodLine = FLOOD_LINE;
    std::atomic<u64> floodSent{0};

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
    std::atomic<bool> stop{false}, in{false}, seated{false};
    std::thread worker, flooder;
    int context = 0;
    mutable std::mutex lock;
    Clock::time_point goneAt{};
    std::map<u32, Clock::time_point> departures;
    std::map<std::string, Clock::time_point> said;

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
        auto lastAsk = Clock::now(), lastRead = Clock::now(), lastChat = Clock::now(), joined = Clock::now();
        u32 lines = 0;
        while (!stop) {
            if (!in) {
                if (joins > 0 && !rejoin) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    continue;
                }
                tethra_client_destroy(0);
                tethra_client_init("Tarvolk", "Linux 1.0");
                tethra_client_port_set(0, port);
                tethra_client_protocol_set(0, 2);
                tethra_client_name_set(0, name.c_str());
                const int r = tethra_client_start(0, 4);
                if (r == 1) {
                    seated = false;
                    id = tethra_client_serverid_get(0);
                    in = true;
                    joins++;
                    joined = Clock::now();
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
            const int leaveAfter = leaveAfterMs;
            if (leaveAfter > 0 && Clock::now() - joined >= std::chrono::milliseconds(leaveAfter)) {
                tethra_client_stop(0);
                in = false;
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
    // The flood, beside the reading: a send waits while the library holds the sender.
    void Flood() {
        tethra_context_select(context);
        const std::string line = ChatLine(std::string(floodLine, 'x'));
        std::string m(HEADER, '\0');
        QorvanEndian::PutLongLSB(reinterpret_cast<u8 *>(&m[9]), u32(line.size()));
        m += line;
        while (!stop) {
            const u32 target = floodTo;
            bool left;
            {
                std::lock_guard<std::mutex> g(lock);
                left = departures.count(target) != 0;
            }
            if (!target || !in || left) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            if (tethra_client_send(0, target, 1, m.data(), u32(m.size())) > 0)
                floodSent++;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        tethra_context_select(0);
    }
};

} // namespace flowpeers
