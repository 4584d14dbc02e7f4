// What the network lock-step needs of the transport, and nothing more. The transport itself
// (SYS_NET_DPLAY over the tethra library) lives in the game layer, which the world may not
// include; it implements this class, and the game object holds it as its network
// connection. Tests drive the lock-step with their own loopback implementation.
//
// Messages are pulled on the main thread; a data message carries the sender's user id and
// the bytes it sent (a 56-byte package header and its payload). The bytes belong to the
// transport and are valid only during the callback.
#pragma once
#include "framework/QorTypes.h"

// The transport's message kinds that the game reads.
enum eL_NET_MESSAGE_KIND : u32 {
    L_NET_MESSAGE_DATA = 4,        // bytes sent by a peer
    L_NET_MESSAGE_USER_LEFT = 6,   // a user left the session (User names it)
    L_NET_MESSAGE_SERVER_GONE = 7, // the host has gone
    L_NET_MESSAGE_NEW_HOST = 14,   // this peer has become the host
};

struct L_NET_MESSAGE {
    u32 Kind;       // eL_NET_MESSAGE_KIND; others are passed on and ignored
    u32 User;       // the library's user id of the sender or of the user concerned
    const u8 *Data; // data messages: the bytes received, else null
    u32 Length;     // bytes at Data
};

// Called once per message; returns 0 to stop taking further messages in this call (the
// game does so once a package must be sent).
typedef u32 (*L_NET_MESSAGE_CALLBACK)(const L_NET_MESSAGE &message);

class L_NET_TRANSPORT {
  public:
    virtual ~L_NET_TRANSPORT() {}

    // Reliable, in order per sender. 1 sent, 0 failed.
    virtual u32 SendMessageToAll(const u8 *data, u32 length) = 0;
    virtual u32 SendMessageToServer(const u8 *data, u32 length) = 0;
    // 1 when messages wait (on the host: the client's or the server's).
    virtual u32 IsThereAnyMessage() = 0;
    // Hands the waiting messages to the callback in order until none is left or the
    // callback returns 0; 1.
    virtual u32 WorkOnMessages(L_NET_MESSAGE_CALLBACK callback) = 0;
    // The library's user id of this peer.
    virtual u32 GetOwnId() = 0;
    // 1 while this peer runs the session's server (it changes on a fail-over).
    virtual u32 IsHost() = 0;
    // The user id of the peer that runs the session's server as the transport knows it now
    // (after a fail-over: the new host), 0 when it cannot tell. The lock-step takes a
    // client's turn and session packages only from the host; it asks here only while the
    // session table names no host (between the old host's leaving and the new host's
    // table).
    virtual u32 GetHostId() { return 0; }
    // On the host: the user is sent away from the session (the others hear that it left).
    // 1 done, 0 not possible here.
    virtual u32 RemoveUser(u32) { return 0; }
};
