#include "game/Z_MAIN_LOBBY_PEER.h"

Z_MAIN_LOBBY_PEER::Z_MAIN_LOBBY_PEER(u32 user, u32 now)
    : User(user), LastSeated(now), LastHeard(now), SentAway(false), SeatFreed(false), SeatFreedAt(now),
      LeftSeat(false), LeftSeatAt(now), Gone(false), GoneAt(now), WindowStart(now), Messages(0), ChatAhead(0),
      ChatClock(now) {}

bool Z_MAIN_LOBBY_PEER::CountMessages(u32 now, u32 count) {
    LastHeard = now;
    if (now - WindowStart >= 1000) {
        WindowStart = now;
        Messages = 0;
    }
    Messages += count < FLOOD_MESSAGES + 1 - Messages ? count : FLOOD_MESSAGES + 1 - Messages;
    return Messages <= FLOOD_MESSAGES;
}

bool Z_MAIN_LOBBY_PEER::TakeChatLine(u32 now, u32 lines) {
    const u32 passed = now - ChatClock;
    ChatClock = now;
    ChatAhead = passed >= ChatAhead ? 0 : ChatAhead - passed;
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

void Z_MAIN_LOBBY_PEER::Leave(u32 now, bool seated) {
    if (Gone)
        return;
    if (seated)
        LastSeated = now;
    Gone = true;
    GoneAt = now;
}
