// The client of one context: its connection to the session's server, the users it knows,
// the messages waiting to be pulled, and the host fail-over. ReadLink runs on the I/O
// thread with the context's read lock only and touches nothing but the link's input. The
// mail (the inbox of received messages and the outbox of messages handed over to be sent)
// is used under the context's mail lock, so that the game's pulls and sends never wait for
// the I/O thread's work; every other member is used under the context's lock.
#pragma once
#include <deque>
#include <map>
#include <mutex>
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
    void SetState(State s);
    std::atomic<bool> sendable{false}; // ACTIVE or RESUMING: what the game's sends read
    // The host's id and this client's, as the game's sends read them (0: none known).
    std::atomic<uint32_t> hostForSends{0}, ownForSends{0};
    // Whether a message of `length` bytes to `target` is one the server relays from this
    // client to another user and too long for that (TETHRA_MAX_RELAYED).
    bool TooLongToRelay(uint32_t target, uint32_t length) const;
    int startError = 0; // why CONNECTING ended in REFUSED
    uint32_t ownId = 0;
    SessionInfo session;
    std::vector<UserInfo> users;

    // Start: the connection is open; send the hello and wait for the answer.
    void Begin(std::unique_ptr<Link> link, uint16_t toPort);
    bool CanSend() const { return state == ACTIVE || state == RESUMING; }
    // Bytes handed over and not yet written are past the limit.
    bool OutFull() const { return outboxBytes + outBytes > kClientOutBytes; }
    // The mail lock held: hands a frame over to be sent.
    void Post(FramePtr frame);
    // The lock held: moves what was handed over behind the frames waiting to go out and
    // writes what the link takes now; true when something is left for the I/O thread.
    bool FlushNow();
    // Leaves the session with a goodbye (waits briefly for the socket).
    void Stop();
    tethra_message *Pull(); // the mail lock held
    const char *NameOf(uint32_t id);
    // The address the server gave for a user of the list (`left` false) or for one whose
    // departure waits to be pulled (`left` true); false for any other id.
    bool AddressOf(uint32_t id, std::string &address, bool &left);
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
    bool writeFailed = false; // a write failed: nothing more is written, the link ends (Pump)
    OutQueue hello;           // the handshake goes first, before any queued message
    OutQueue out;
    std::atomic<size_t> outBytes{0}; // out.Bytes(), for the game's sends
    // The mail: the game hands frames over through the outbox, the I/O thread queues
    // messages for it in the inbox.
    Mailbox<FramePtr> outbox;
    std::atomic<size_t> outboxBytes{0};
    Mailbox<tethra_message *> inbox;
    std::atomic<size_t> inboxBytes{0}, inboxCount{0};
    std::map<uint32_t, std::unique_ptr<std::string>> names;  // handed out, kept until destroyed
    std::vector<std::unique_ptr<std::string>> outdatedNames; // of ids another session reused
    std::string sessionCopy;
    uint64_t giveUpAt = 0, nextAttempt = 0;
    std::string resumeHost;
    uint16_t sessionPort = 0; // the port of the session, also after a fail-over
    bool protocolError = false;
    bool probing = false;   // after a loss: asking where the host was before failing over
    bool promoting = false; // this client takes over: its server is not listening yet

    // A new link (or none): its input starts empty.
    void SetLink(std::unique_ptr<Link> link);
    bool InboxFull() const { return inboxBytes >= kInboxBytes || inboxCount >= kInboxMessages; }
    // Drops the frames not yet written, handed over or not (the lock held).
    void ClearOut();
    // The lock held: what the game handed over joins the frames waiting to go out.
    void TakeOutbox();
    void Queue(int type, uint32_t user, const uint8_t *p = nullptr, uint32_t n = 0);
    bool OnFrame(const uint8_t *body, uint32_t len, uint64_t now);
    void TakeWelcome(const Welcome &w);
    void OnEnd(uint64_t now);
    // The host is gone: drop it, find the new host (the lowest id), become it or wait for it.
    void Lose();
    void FailOver(uint64_t now);
    // A user of the list leaves: the game hears it (6) behind what he said before, and
    // knows his name until it has pulled that.
    void Depart(uint32_t id);
    void KeepDeparted(const UserInfo &user);
    void ForgetDeparted(); // no session, or a new one: ids start again
    // Users who left and whose departure waits in the inbox, by id with their names and
    // addresses: the game takes a user's messages by his name (a chat line's speaker), and his
    // last ones come just ahead of his departure. The I/O thread adds, the game's pulls
    // remove, each under departedLock alone for a moment.
    mutable std::mutex departedLock;
    std::map<uint32_t, UserInfo> departed;
    // After ownId or session.hostId changed.
    void NoteHost();
    Bytes HelloFrame() const;
};

} // namespace tethra
