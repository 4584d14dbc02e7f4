// The client of one context: its connection to the session's server, the users it knows,
// the messages waiting to be pulled, and the host fail-over. ReadLink runs on the I/O
// thread with the context's read lock only and touches nothing but the link's input;
// every other member is used under the context's lock.
#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "tethra/TethraContext.h"

namespace tethra {

class Client {
  public:
    Client(Context &owner, const char *game, const char *version);
    ~Client();

    enum State { IDLE, CONNECTING, ACTIVE, RESUMING, STOPPED, LOST, REFUSED };

    std::string game, version, name, address;
    int port = 3000;
    uint32_t protocol = 2;
    State state = IDLE;
    int startError = 0; // why CONNECTING ended in REFUSED
    uint32_t ownId = 0;
    SessionInfo session;
    std::vector<UserInfo> users;

    // Start: the connection is open; send the hello and wait for the answer.
    void Begin(std::unique_ptr<Link> link, uint16_t toPort);
    bool CanSend() const { return state == ACTIVE || state == RESUMING; }
    bool OutFull() const { return out.Bytes() > kClientOutBytes; }
    // Writes at once when it can; true when something is left for the I/O thread.
    bool Send(uint32_t target, const void *p, uint32_t n);
    // Leaves the session with a goodbye (waits briefly for the socket).
    void Stop();
    tethra_message *Pull();
    const char *NameOf(uint32_t id);
    const char *SessionText();

    // The I/O thread.
    void AddPollFds(std::vector<pollfd> &fds) const;
    void ReadLink(); // the read lock only
    void Pump(uint64_t now);
    // A fail-over reconnect is due: where to.
    bool WantConnect(uint64_t now, std::string &host, uint16_t &toPort) const;
    void Connected(std::unique_ptr<Link> link, uint64_t now);

  private:
    Context &ctx;
    std::unique_ptr<Link> link;
    FrameBuffer in;
    bool readAllowed = false; // the inbox has room: ReadLink may read
    bool readEnded = false;   // the stream ended or failed
    bool writeFailed = false; // a send could not write: the I/O thread ends the link
    OutQueue hello;           // the handshake goes first, before any queued message
    OutQueue out;
    std::deque<tethra_message *> inbox;
    size_t inboxBytes = 0;
    std::map<uint32_t, std::unique_ptr<std::string>> names; // handed out, kept until destroyed
    std::string sessionCopy;
    uint64_t giveUpAt = 0, nextAttempt = 0;
    std::string resumeHost;
    uint16_t sessionPort = 0; // the port of the session, also after a fail-over
    bool protocolError = false;
    bool probing = false;   // after a loss: asking where the host was before failing over
    bool promoting = false; // this client takes over: its server is not listening yet

    // A new link (or none): its input starts empty.
    void SetLink(std::unique_ptr<Link> link);
    bool InboxFull() const { return inboxBytes >= kInboxBytes || inbox.size() >= kInboxMessages; }
    void Queue(int type, uint32_t user, const uint8_t *p = nullptr, uint32_t n = 0);
    bool OnFrame(const uint8_t *body, uint32_t len, uint64_t now);
    void TakeWelcome(const Welcome &w);
    void OnEnd(uint64_t now);
    // The host is gone: drop it, find the new host (the lowest id), become it or wait for it.
    void Lose();
    void FailOver(uint64_t now);
    bool RemoveUser(uint32_t id);
    Bytes HelloFrame() const;
};

} // namespace tethra
