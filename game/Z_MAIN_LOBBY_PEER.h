// What the lobby keeps of one user of the session beside the table: how many messages it
// sent lately, so that a flood is cut short; how many chat lines it may say now, so that
// nobody's lines push everybody else's out of the chat; and when it last held a seat, so
// that the host can make room in a full session for players who take one; and whether the
// host freed its seat lately. Also where the user joined from and whether it has left: on the
// host one that comes back keeps the time it held no seat, and everywhere the next users from
// its address take over what is left of its limits; and on the host when it last answered its
// ask for the table, so that asking at every frame draws no table at every frame. Times are ms
// of the frame clock.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "framework/QorTypes.h"

class Z_MAIN_LOBBY_PEER {
  public:
    // Honest players send a few lobby messages a second (a click, a line typed), and a seat
    // answers each chunk of the saved game's transfer once, a hundred a second at most;
    // floods come at tens of thousands a second.
    static constexpr u32 FLOOD_MESSAGES = 1000; // in one second: a flood
    // A speaker may say this many lines at once, then one more every CHAT_LINE_MS; a line
    // said quicker stays unsaid (its speaker is told so), so his own chat shows only what
    // the others' do.
    static constexpr u32 CHAT_LINES = 8;
    static constexpr u32 CHAT_LINE_MS = 500;
    // The others take a few lines more at once: lines said at the pace may reach them closer
    // together than they were said (the network, or a frame of theirs that came late, held
    // the earlier ones back), and this many lines' worth of such delay loses none.
    static constexpr u32 CHAT_LINES_HEARD = CHAT_LINES + 4;
    // In a full session the host sends away the user who has held no seat longest, once it
    // has held none this long: time enough to take one.
    static constexpr u32 SEATLESS_MS = 20000;
    // A user that joins again from the address another left from within this long takes
    // over the time that one held no seat, as the bar below keeps an address: leaving before
    // SEATLESS_MS and coming back at once keeps no session full.
    static constexpr u32 RETURN_MS = 60000;
    // Whatever it took over, such a newcomer is not sent away for it within this long of its
    // first sight: behind one address (a household, a LAN party) another player may join just
    // after one looked in and left, and he takes a seat as a person does, within seconds. Once
    // in a row only: one that took over the time of a newcomer who had taken over another's
    // has none, so that users who come back again and again keep no session full.
    static constexpr u32 NEWCOMER_MS = 15000;
    // A user the host sends away (a flood, the full session) cannot join again from its
    // address for this long, or it would take the place it left before anybody else could.
    // Short: a house behind one address waits a minute at most.
    static constexpr u32 SENT_AWAY_BAR_MS = 60000;
    // A user whose seat the host freed cannot take a seat for this long (its requests are
    // ignored), nor come back from its address after leaving meanwhile: in a full session
    // the rule above then sends it away.
    static constexpr u32 SEAT_BAR_MS = 60000;
    // In a full session a free seat is for whoever waits for one: while such a user is in
    // the session, nobody else takes a free seat, neither by moving from his own nor after
    // giving one up within SEAT_BAR_MS (or a seated peer would race every waiting player to
    // each seat that comes free, and the rule above would send the waiting player away).

    u32 User;
    u32 LastSeated; // held a seat then, or was first seen then
    u32 LastHeard;  // its last message
    bool SentAway;  // the host removed it from the session
    bool SeatFreed; // the host freed its seat at SeatFreedAt
    u32 SeatFreedAt;
    bool LeftSeat; // it gave up a seat (stood up, or moved to another) at LeftSeatAt
    u32 LeftSeatAt;
    std::string Address; // where it joined from; "" when the library cannot tell
    bool Gone;           // it left the session at GoneAt
    u32 GoneAt;
    u32 FirstSeen;
    // How many leavers in a row passed their time without a seat on to it (through each other):
    // 0 for a user that took over nobody's.
    u32 Heirs;
    // The host's last table that answered its ask (to it alone, or to everybody while it
    // waited), at TableAnsweredAt.
    bool TableAnswered;
    u32 TableAnsweredAt;

    Z_MAIN_LOBBY_PEER(u32 user, u32 now);
    // `count` more messages at `now`: false while more than FLOOD_MESSAGES came in the second
    // that began with the first of them.
    bool CountMessages(u32 now, u32 count);
    // One more chat line at `now`, of at most `lines` at once (CHAT_LINES for this peer's
    // own, CHAT_LINES_HEARD for another's): true while the user has a line left.
    bool TakeChatLine(u32 now, u32 lines);
    // Whether the user may take a seat at `now`: not within SEAT_BAR_MS after the host freed
    // its seat.
    bool MaySit(u32 now) const;
    // Whether the user waits for a seat at `now`: it holds none (the caller knows), may take
    // one, and has not given one up within SEAT_BAR_MS.
    bool WaitsForSeat(u32 now) const;
    // It gave up a seat at `now` (stood up, or moved to another).
    void GaveUpSeat(u32 now);
    // Whether the host may answer its ask for the table at `now`: its first at once, then one
    // every Z_MAIN_LOBBY_TABLE_GAP_MS however often it asks.
    bool MayHaveTable(u32 now) const;
    // The host's table answered its ask at `now`.
    void HadTable(u32 now);
    // It left the session at `now`, from a seat or not (only the first time counts).
    void Leave(u32 now, bool seated);
    // At `now` it takes over what is still left of the limits of `gone`, a user who left from
    // its address and joined before it (ids grow): the same person again, maybe, or a program
    // that joins and leaves to have them anew. Of each the stricter stays: the chat lines said
    // ahead of the pace, the messages of the flood rule's second, the host's last answer to an
    // ask for the table; taking the same over again changes nothing. Each wears off as the
    // leaver's would have (within a few seconds), so a housemate who comes after him waits
    // that little at most.
    void TakeOverLimits(const Z_MAIN_LOBBY_PEER &gone, u32 now);
    // How long it has held no seat at `now`, and how long it held none before it left. The
    // clock is real time: a record made after the caller read `now` holds a later time, which
    // counts as none, not as 49 days.
    u32 Seatless(u32 now) const { return s32(now - LastSeated) > 0 ? now - LastSeated : 0; }
    u32 SeatlessWhenGone() const { return Seatless(GoneAt); }
    // Whether, in a full session, it may be sent away at `now` for holding no seat: it has
    // held none for SEATLESS_MS, and it is no newcomer within NEWCOMER_MS.
    bool Overstays(u32 now) const;
    // The time without a seat of each user that left from an address within RETURN_MS goes on
    // in one heir: the newest of the users not gone that joined after it from there (ids grow)
    // and that `waits` (in the session and without a seat), before or after it left. The time
    // the leaver was away does not count, nor twice the time both were there. The leaver's
    // record goes then, so that no other takes it too.
    static void PassOnSeatlessTime(std::vector<Z_MAIN_LOBBY_PEER> &peers, u32 now,
                                   const std::function<bool(const Z_MAIN_LOBBY_PEER &)> &waits);

  private:
    u32 WindowStart, Messages;
    u32 ChatAhead; // ms the user's lines are ahead of one every CHAT_LINE_MS; 0 at rest
    u32 ChatClock; // when it was last counted
};
