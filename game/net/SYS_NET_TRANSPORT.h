// The network connection of a running network game: the world's transport
// (L_NET_TRANSPORT) over the session object that the lobby hands to the game. The game
// object owns it from InitAllData on and deletes it in RemoveAllData, which destructs and
// frees the session object with it.
//
// While it exists the session object's message work stops after a message once the game
// object must send a package first (SYS_NET_DPLAY_StopMessageWork reads its send-now flag),
// and every message goes to the game: first the game packages that arrived while the lobby
// still read the messages, then what the library holds.
#pragma once
#include <deque>

#include "game/net/SYS_NET_DPLAY.h"
#include "world/L_NET_TRANSPORT.h"

class SYS_NET_TRANSPORT : public L_NET_TRANSPORT {
  public:
    // Takes the session object (made with new, constructed, in a session).
    explicit SYS_NET_TRANSPORT(SYS_NET_DPLAY *session);
    ~SYS_NET_TRANSPORT() override;
    SYS_NET_TRANSPORT(const SYS_NET_TRANSPORT &) = delete;
    SYS_NET_TRANSPORT &operator=(const SYS_NET_TRANSPORT &) = delete;

    u32 SendMessageToAll(const u8 *data, u32 length) override;
    u32 SendMessageToServer(const u8 *data, u32 length) override;
    u32 IsThereAnyMessage() override;
    u32 WorkOnMessages(L_NET_MESSAGE_CALLBACK callback) override;
    u32 GetOwnId() override;
    u32 IsHost() override;
    // The host as the library knows it (its user list's host flag).
    u32 GetHostId() override;
    // The library's kick (SYS_NET_DPLAY::RemovePlayer), on the host only.
    u32 RemoveUser(u32 user) override;

    SYS_NET_DPLAY *Session() { return session; }
    // The program ends (its window closed) in the middle of the game, which goes on for the
    // others: what this player has handed over goes out first, within about LAST_WORDS_MS
    // (SYS_NET_DPLAY::SayLastWords), however soon the process is gone.
    void ProgramEnds();
    // As long as the library's goodbye may wait for its socket: a close is hardly held up.
    static constexpr u32 LAST_WORDS_MS = 500;

  private:
    SYS_NET_DPLAY *session;
    std::deque<SYS_NET_EARLY_PACKAGE> early; // taken over from the session object
};
