// The wire format of tethra. Every frame is a little-endian u32 body length followed by the
// body; the body's first byte is the frame kind. Lengths, counts and strings are checked
// before use: a frame that does not decode exactly (too short, bytes left over, a string
// over its limit or holding a NUL, a count beyond the user limit) is refused whole, and
// the connection that sent it is dropped.
//
// Client to server: HELLO (first frame of every connection), DATA, BYE.
// Server to client: WELCOME or REFUSE (the answer to HELLO), JOINED, LEFT, RELAY, SESSION,
// KICKED, CLOSING.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tethra/tethra.h"

namespace tethra {

typedef std::vector<uint8_t> Bytes;
typedef std::shared_ptr<const Bytes> FramePtr;

const uint32_t kMagic = 0x52485454; // "TTHR"
const uint16_t kWireVersion = 1;
const uint32_t kMaxString = 255;
const uint32_t kMaxUsersLimit = 64;
// The largest body: a relayed or sent message and its few header bytes.
const uint32_t kMaxFrameBody = TETHRA_MAX_MESSAGE + 16;
// The largest hello: kind, magic, wire version, protocol, three strings at their limit,
// resume id, session id and host token. Nothing longer may come before a hello is taken.
const uint32_t kMaxHelloBody = 1 + 4 + 2 + 4 + 3 * (2 + kMaxString) + 4 + 8 + 8;
const uint32_t kFirstUserId = 3; // 0 none, 1 and 2 are send targets

enum FrameKind : uint8_t {
    FRAME_HELLO = 1,
    FRAME_DATA = 2,
    FRAME_BYE = 3,
    FRAME_WELCOME = 16,
    FRAME_REFUSE = 17,
    FRAME_JOINED = 18,
    FRAME_LEFT = 19,
    FRAME_RELAY = 20,
    FRAME_SESSION = 21,
    FRAME_KICKED = 22,
    FRAME_CLOSING = 23
};

// Why a hello was refused; the client's start returns the matching TETHRA_E_* value.
enum RefuseReason : uint32_t {
    REFUSE_CLOSED = 1,
    REFUSE_FULL = 2,
    REFUSE_GAME = 3,
    REFUSE_NAME = 4,
    REFUSE_RESUME = 5, // no such user to resume, or another session
    REFUSE_NAME_TAKEN = 6,
    REFUSE_NAME_LONG = 7,
    REFUSE_NAME_SIGN = 8,
    REFUSE_BARRED = 9, // a user from that address was sent away lately
    // Too many new users from that address lately. A client that does not know a reason
    // reads it as TETHRA_E_FAILED.
    REFUSE_PACED = 10
};

struct Hello {
    uint32_t protocol = 0;
    std::string game, version, name;
    uint32_t resumeId = 0;  // a user id kept over a fail-over, else 0
    uint64_t sessionId = 0; // with resumeId: the session it belongs to
    uint64_t hostToken = 0; // non-zero: the client of the server's own context
};

struct UserInfo {
    uint32_t id = 0;
    std::string name;
    std::string address; // numeric address as the server sees it, "" when unknown
};

struct SessionInfo {
    uint64_t sessionId = 0;
    uint32_t hostId = 0;
    uint32_t nextId = kFirstUserId;
    uint32_t maxUsers = 6;
    uint8_t failover = 0;
    uint8_t closed = 0;
    std::string text;
};

struct Welcome {
    uint32_t id = 0;
    SessionInfo session;
    std::vector<UserInfo> users;
};

// Appends little-endian fields; Frame() puts the length in front.
class Writer {
  public:
    explicit Writer(FrameKind kind) { body.push_back(kind); }
    void U8(uint8_t v) { body.push_back(v); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void U64(uint64_t v);
    void Str(const std::string &s); // u16 length + bytes; the caller keeps it within limits
    void Raw(const void *p, size_t n);
    Bytes Frame() const;

  private:
    Bytes body;
    template <class T> void Put(T v);
};

// Reads a body. Reading past the end sets a sticky error flag and yields 0 or "".
class Reader {
  public:
    Reader(const uint8_t *p, size_t n) : data(p), size(n) {}
    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    uint64_t U64();
    std::string Str(); // refuses over kMaxString bytes and NUL bytes
    const uint8_t *Rest(size_t *n);
    bool Ok() const { return !bad; }
    bool Done() const { return !bad && pos == size; }

  private:
    const uint8_t *data;
    size_t size;
    size_t pos = 0;
    bool bad = false;
    bool Need(size_t n);
    template <class T> T Get();
};

Bytes EncodeHello(const Hello &h);
bool DecodeHello(const uint8_t *body, size_t n, Hello &h);
Bytes EncodeWelcome(const Welcome &w);
bool DecodeWelcome(const uint8_t *body, size_t n, Welcome &w);
Bytes EncodeRefuse(uint32_t reason);
bool DecodeRefuse(const uint8_t *body, size_t n, uint32_t &reason);
Bytes EncodeJoined(const UserInfo &u);
bool DecodeJoined(const uint8_t *body, size_t n, UserInfo &u);
Bytes EncodeId(FrameKind kind, uint32_t id); // LEFT
bool DecodeId(const uint8_t *body, size_t n, uint32_t &id);
Bytes EncodeSession(uint8_t closed, const std::string &text);
bool DecodeSession(const uint8_t *body, size_t n, uint8_t &closed, std::string &text);
Bytes EncodeEmpty(FrameKind kind); // BYE, KICKED, CLOSING
bool DecodeEmpty(const uint8_t *body, size_t n);
// DATA: u32 target, u8 flags, the message; RELAY: u32 sender, the message.
Bytes EncodeData(uint32_t target, uint8_t flags, const void *p, uint32_t n);
bool DecodeData(const uint8_t *body, size_t n, uint32_t &target, const uint8_t *&p, uint32_t &len);
Bytes EncodeRelay(uint32_t from, const void *p, uint32_t n);
bool DecodeRelay(const uint8_t *body, size_t n, uint32_t &from, const uint8_t *&p, uint32_t &len);

// A name, game or session text the wire can carry: at most kMaxString bytes.
bool FitsString(const char *s);

// Incoming bytes of one connection, cut into frames.
class FrameBuffer {
  public:
    // Where the next read goes: at least `room` bytes.
    uint8_t *Space(size_t room);
    void Filled(size_t n) { end += n; }
    // 1: a whole frame (body, len) was taken; 0: more bytes are needed; -1: the length
    // in front of the next frame is 0 or above `maxBody`.
    int Next(const uint8_t *&body, uint32_t &len, uint32_t maxBody = kMaxFrameBody);
    size_t Pending() const { return end - start; }

  private:
    Bytes bytes;
    size_t start = 0, end = 0;
};

} // namespace tethra
