/*
 * Keeps one lobby user's limits: a one-second message window for flood checks, a chat pace debt
 * that allows a burst of lines and then one per CHAT_LINE_MS, and seat and table times checked
 * against fixed bars. Times are u32 ms, compared by unsigned or signed differences. TakeOverLimits
 * merges chat, flood and table state from a single leaver's record. PassOnSeatlessTime works over
 * the whole peer list: it hands each leaver's seatless time to one heir and erases the leaver's
 * record.
 */
#include "game/Z_MAIN_LOBBY_PEER.h"

#include <algorithm>

#include "game/Z_MAIN_DESKTOP_LOBBY.h"

Z_MAIN_LOBBY_PEER::Z_MAIN_LOBBY_PEER(u32 user, u32 now)
    : User(user), LastSeated(now), LastHeard(now), SentAway(false), SeatFreed(false), SeatFreedAt(now),
      LeftSeat(false), LeftSeatAt(now), Gone(false), GoneAt(now), FirstSeen(now), Heirs(0),
      TableAnswered(false), TableAnsweredAt(now), WindowStart(now), Messages(0), ChatAhead(0),
      ChatClock(now) {}

bool Z_MAIN_LOBBY_PEER::CountMessages(u32 now, u32 count) {
    LastHeard = now;
    // The window resets only a full second after it began, so bursts add up: 600 messages at 0 and
    // 500 at 900 make 1100, which returns false.
    if (now - WindowStart >= 1000) {
        WindowStart = now;
        Messages = 0;
    }
    // Messages is capped at FLOOD_MESSAGES + 1 so a huge count cannot overflow; at the cap each
    // call adds 0 and stays false until the window resets.
    Messages += count < FLOOD_MESSAGES + 1 - Messages ? count : FLOOD_MESSAGES + 1 - Messages;
    return Messages <= FLOOD_MESSAGES;
}

bool Z_MAIN_LOBBY_PEER::TakeChatLine(u32 now, u32 lines) {
    const u32 passed = now - ChatClock;
    ChatClock = now;
    // Time passed pays off the debt: with 1500 ahead and 700 ms passed, 800 stays.
    ChatAhead = passed >= ChatAhead ? 0 : ChatAhead - passed;
    // With lines = 8 the debt may reach 4000 ms, so from rest eight quick lines pass (debt 500 …
    // 4000) and a ninth is refused.
    if (ChatAhead + CHAT_LINE_MS > lines * CHAT_LINE_MS)
        return false;
    ChatAhead += CHAT_LINE_MS;
    return true;
}

bool Z_MAIN_LOBBY_PEER::MaySit(u32 now) const { return !SeatFreed || now - SeatFreedAt >= SEAT_BAR_MS; }

bool Z_MAIN_LOBBY_PEER::WaitsForSeat(u32 now) const {
    return !SentAway && MaySit(now) && (!LeftSeat || now - LeftSeatAt >= SEAT_BAR_MS);
}

void Z_MAIN_LOBBY_PEER::GaveUpSeat(u32 now) {
    LeftSeat = true;
    LeftSeatAt = now;
}

bool Z_MAIN_LOBBY_PEER::MayHaveTable(u32 now) const {
    return !TableAnswered || now - TableAnsweredAt >= Z_MAIN_LOBBY_TABLE_GAP_MS;
}

void Z_MAIN_LOBBY_PEER::HadTable(u32 now) {
    TableAnswered = true;
    TableAnsweredAt = now;
}

void Z_MAIN_LOBBY_PEER::Leave(u32 now, bool seated) {
    // Later calls keep the first GoneAt and LastSeated.
    if (Gone)
        return;
    if (seated)
        LastSeated = now;
    Gone = true;
    GoneAt = now;
}

void Z_MAIN_LOBBY_PEER::TakeOverLimits(const Z_MAIN_LOBBY_PEER &gone, u32 now) {
    // Ms of lines said ahead of the pace still left at `now` (a clock read before the record
    // was made counts as no time passed).
    auto ahead = [now](u32 lines, u32 clock) {
        const u32 passed = s32(now - clock) > 0 ? now - clock : 0;
        return passed >= lines ? 0 : lines - passed;
    };
    // The larger remaining debt stays, and both are measured from now on.
    ChatAhead = std::max(ahead(ChatAhead, ChatClock), ahead(gone.ChatAhead, gone.ChatClock));
    ChatClock = now;
    // The leaver's second only counts while it is still open; if this user's own window has run
    // out, it continues in the leaver's window.
    if (s32(now - gone.WindowStart) < 1000 && gone.Messages > 0) {
        if (s32(now - WindowStart) >= 1000) {
            WindowStart = gone.WindowStart;
            Messages = 0;
        }
        Messages = std::max(Messages, gone.Messages);
    }
    // The later answer stays, so MayHaveTable waits from the most recent one.
    if (gone.TableAnswered && (!TableAnswered || s32(gone.TableAnsweredAt - TableAnsweredAt) > 0)) {
        TableAnswered = true;
        TableAnsweredAt = gone.TableAnsweredAt;
    }
}

bool Z_MAIN_LOBBY_PEER::Overstays(u32 now) const {
    // Only a heir in the first or second link of a chain gets the grace; with Heirs of 2 or more
    // there is none.
    const bool newcomer = Heirs <= 1 && s32(now - FirstSeen) < s32(NEWCOMER_MS);
    return Seatless(now) >= SEATLESS_MS && !newcomer;
}

void Z_MAIN_LOBBY_PEER::PassOnSeatlessTime(std::vector<Z_MAIN_LOBBY_PEER> &peers, u32 now,
                                           const std::function<bool(const Z_MAIN_LOBBY_PEER &)> &waits) {
    for (size_t g = 0; g < peers.size();) {
        const Z_MAIN_LOBBY_PEER &gone = peers[g];
        Z_MAIN_LOBBY_PEER *heir = nullptr;
        if (gone.Gone && !gone.Address.empty() && now - gone.GoneAt < RETURN_MS)
            for (Z_MAIN_LOBBY_PEER &p : peers)
                if (!p.Gone && p.User > gone.User && p.Address == gone.Address &&
                    (!heir || p.User > heir->User) && waits(p))
                    heir = &p;
        if (!heir) {
            g++;
            continue;
        }
        // Its time without a seat goes on from the leaver's: from its own join when that came
        // after the departure, else from the departure (the two were seatless at once).
        const u32 from = s32(heir->LastSeated - gone.GoneAt) > 0 ? heir->LastSeated : gone.GoneAt;
        const u32 kept = from - gone.SeatlessWhenGone();
        if (s32(heir->LastSeated - kept) > 0)
            heir->LastSeated = kept;
        heir->Heirs = std::max(heir->Heirs, gone.Heirs + 1);
        // g is not advanced because the next record moves into place g.
        peers.erase(peers.begin() + long(g));
    }
}
