// One player's machine in a network test: a session object (SYS_NET_DPLAY) driven by
// requests. Over TCP every peer is a forked process that serves the requests from a pipe;
// on the loopback back-end it is a context of the test process. The same scenarios run on
// both. Every request has a deadline, so a peer that hangs fails the test instead of
// stopping it.
#pragma once
#include <sys/types.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/QorTypes.h"

struct NetMsg {
    int type;
    u32 user;
    std::string data;
};

class NetPeer {
  public:
    static std::unique_ptr<NetPeer> Make(int backend);
    virtual ~NetPeer() = default;

    // The lobby's two ways in: create a session (CreateSession) or join one on this
    // machine (host address set, CreatePlayer). 1 or 0; the own id afterwards in OwnId.
    u32 Host(const std::string &name, int port);
    u32 Join(const std::string &name, int port);
    // The session's user list as the lobby rebuilds it (DeleteAllPlayers, EnumPlayers).
    std::vector<std::pair<u32, std::string>> Users();
    // Target 1: SendMessageToServer, 2: SendMessageToAll, else SendMessageToPlayer.
    u32 Send(u32 target, const std::string &data);
    // count messages, message i: its number (u32) and i % 200 bytes of (i + k) & 0xFF.
    u32 SendNumbered(u32 target, u32 count);
    // Runs WorkOnMessages until `count` messages of `kind` arrived or the time is up;
    // every message taken meanwhile.
    std::vector<NetMsg> Collect(int kind, u32 count, int timeoutMs);
    u32 Kick(u32 id); // RemovePlayer on the host
    u32 Close();      // DisableJoining
    void Leave();     // DestroySession, then Destruct
    u32 OwnId();
    u32 IsHost();
    std::string ErrorText();
    // Ends the peer at once, like a killed process.
    virtual void Kill() = 0;

  protected:
    virtual std::string Call(const std::string &request, int timeoutMs) = 0;
};
