/*
 * Adapts the session object to the world's transport. The constructor takes over the packages
 * queued before the game began, marks the session as the game's reader and installs the send-now
 * stop hook. WorkOnMessages hands those early packages over first, then lets the session deliver
 * its own messages through ToGame, which turns each into an L_NET_MESSAGE for the callback kept in
 * current.
 */
#include "game/net/SYS_NET_TRANSPORT.h"

#include "world/GLOBAL_GAME_DATA_STRUCT.h"

namespace {

// The game object's callback during one WorkOnMessages of the library's messages.
L_NET_MESSAGE_CALLBACK current = nullptr;

void ToGame(SYS_NET_MESSAGE *message) {
    // Outside WorkOnMessages current is null, so messages the session delivers then are dropped.
    if (!current || !message)
        return;
    L_NET_MESSAGE m;
    m.Kind = static_cast<u32>(message->type);
    m.User = message->user;
    m.Data = message->data;
    m.Length = message->length;
    current(m);
}

// A package must be sent before more messages are taken.
u32 GameMustSend() { return GLOBAL_GAME_DATA.SendNow; }

} // namespace

SYS_NET_TRANSPORT::SYS_NET_TRANSPORT(SYS_NET_DPLAY *s) : session(s) {
    if (!session)
        return;
    // The swap leaves the session's queue empty, so each early package is delivered once, from
    // here.
    early.swap(session->EarlyPackages);
    session->GameTakesMessages = true;
    SYS_NET_DPLAY_StopMessageWork = GameMustSend;
}

SYS_NET_TRANSPORT::~SYS_NET_TRANSPORT() {
    // The hook is cleared only while it is still this file's, so a hook installed by other code is
    // kept.
    if (SYS_NET_DPLAY_StopMessageWork == GameMustSend)
        SYS_NET_DPLAY_StopMessageWork = nullptr;
    if (session) {
        session->Destruct();
        delete session;
    }
}

u32 SYS_NET_TRANSPORT::SendMessageToAll(const u8 *data, u32 length) {
    return session ? session->SendMessageToAll(data, length, 0) : 0;
}

u32 SYS_NET_TRANSPORT::SendMessageToServer(const u8 *data, u32 length) {
    return session ? session->SendMessageToServer(data, length, 0) : 0;
}

u32 SYS_NET_TRANSPORT::IsThereAnyMessage() {
    return !early.empty() || (session && session->IsThereAnyMessage(0)) ? 1 : 0;
}

u32 SYS_NET_TRANSPORT::WorkOnMessages(L_NET_MESSAGE_CALLBACK callback) {
    while (!early.empty()) {
        const SYS_NET_EARLY_PACKAGE kept = std::move(early.front());
        early.pop_front();
        L_NET_MESSAGE m;
        m.Kind = kept.Kind;
        m.User = kept.User;
        // Only data packages pass their bytes; other kinds get null data with the kept size as
        // length.
        m.Data = kept.Kind == L_NET_MESSAGE_DATA ? kept.Data.data() : nullptr;
        m.Length = static_cast<u32>(kept.Data.size());
        // A callback returning false stops here, before the session's messages; the rest of early
        // waits for the next call. A null callback drops each package.
        if (callback && !callback(m))
            return 1;
    }
    if (!session)
        return 1;
    // Saving and restoring current lets a nested call give back the outer callback.
    L_NET_MESSAGE_CALLBACK outer = current;
    current = callback;
    session->WorkOnMessages(ToGame);
    current = outer;
    return 1;
}

void SYS_NET_TRANSPORT::ProgramEnds() {
    if (session)
        session->SayLastWords(LAST_WORDS_MS);
}

u32 SYS_NET_TRANSPORT::GetOwnId() { return session ? session->OwnId : 0; }

u32 SYS_NET_TRANSPORT::IsHost() { return session ? session->IsHost : 0; }

u32 SYS_NET_TRANSPORT::GetHostId() { return session ? session->GetHostId() : 0; }

u32 SYS_NET_TRANSPORT::RemoveUser(u32 user) {
    // Refused on a non-host, for user 0 and for the player's own id.
    return session && session->IsHost && user && user != session->OwnId ? session->RemovePlayer(user) : 0;
}
