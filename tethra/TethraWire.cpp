/*
 * Builds and parses tethra frames. A Writer appends little-endian fields after a kind byte, and
 * Frame() puts the u32 body length in front. A Reader walks a received body with a sticky error
 * flag, so a decoder can read every field and check once at the end. Each Encode function writes
 * fields in the order its Decode counterpart reads them, and decoders ending in Done() refuse
 * leftover bytes. FrameBuffer collects one connection's bytes: Space gives room, Filled records
 * what arrived, and Next cuts whole bodies that point into the buffer until Space next moves or
 * grows it.
 */
#include "tethra/TethraWire.h"

#include <cstring>

namespace tethra {

// Shifting by 8*i and keeping the low byte writes the least significant byte first: U16(0x1234)
// appends 34 12.
template <class T> void Writer::Put(T v) {
    for (size_t i = 0; i < sizeof(T); i++)
        body.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Writer::U16(uint16_t v) { Put(v); }
void Writer::U32(uint32_t v) { Put(v); }
void Writer::U64(uint64_t v) { Put(v); }

void Writer::Str(const std::string &s) {
    // The length is cut to 16 bits; keeping s within kMaxString is the caller's rule, and the
    // Reader refuses anything longer.
    U16(static_cast<uint16_t>(s.size()));
    Raw(s.data(), s.size());
}

void Writer::Raw(const void *p, size_t n) {
    const uint8_t *b = static_cast<const uint8_t *>(p);
    body.insert(body.end(), b, b + n);
}

Bytes Writer::Frame() const {
    Bytes f;
    f.reserve(4 + body.size());
    // The length counts the body only, kind byte included: an empty frame of kind 3 is 01 00 00 00
    // 03.
    const uint32_t n = static_cast<uint32_t>(body.size());
    for (int i = 0; i < 4; i++)
        f.push_back(static_cast<uint8_t>(n >> (8 * i)));
    f.insert(f.end(), body.begin(), body.end());
    return f;
}

bool Reader::Need(size_t n) {
    // Written as size - pos < n, with pos never above size, so a huge n cannot wrap. Once bad is
    // set, every later read fails and yields 0.
    if (bad || size - pos < n) {
        bad = true;
        return false;
    }
    return true;
}

uint8_t Reader::U8() { return Need(1) ? data[pos++] : 0; }

template <class T> T Reader::Get() {
    if (!Need(sizeof(T)))
        return 0;
    T v = 0;
    for (size_t i = 0; i < sizeof(T); i++)
        v = static_cast<T>(v | static_cast<T>(data[pos + i]) << (8 * i));
    pos += sizeof(T);
    return v;
}

uint16_t Reader::U16() { return Get<uint16_t>(); }
uint32_t Reader::U32() { return Get<uint32_t>(); }
uint64_t Reader::U64() { return Get<uint64_t>(); }

std::string Reader::Str() {
    const uint16_t n = U16();
    // Setting bad before Need makes Need fail too, so an overlong string consumes nothing and
    // yields "".
    if (n > kMaxString)
        bad = true;
    if (!Need(n))
        return std::string();
    std::string s(reinterpret_cast<const char *>(data + pos), n);
    pos += n;
    // A string holding a NUL is refused and marks the reader bad, after pos has already moved past
    // it.
    if (s.find('\0') != std::string::npos) {
        bad = true;
        return std::string();
    }
    return s;
}

// Hands back the unread tail and consumes it, so Done() holds afterwards; when bad, the length is
// 0 and pos stays.
const uint8_t *Reader::Rest(size_t *n) {
    *n = bad ? 0 : size - pos;
    const uint8_t *p = data + pos;
    if (!bad)
        pos = size;
    return p;
}

namespace {

// The kind byte of a body, checked.
bool Kind(Reader &r, FrameKind kind) { return r.U8() == kind && r.Ok(); }

void PutSession(Writer &w, const SessionInfo &s) {
    w.U64(s.sessionId);
    w.U32(s.hostId);
    w.U32(s.nextId);
    w.U32(s.maxUsers);
    w.U8(s.failover);
    w.U8(s.closed);
    w.Str(s.text);
}

bool GetSession(Reader &r, SessionInfo &s) {
    s.sessionId = r.U64();
    s.hostId = r.U32();
    s.nextId = r.U32();
    s.maxUsers = r.U32();
    s.failover = r.U8();
    s.closed = r.U8();
    s.text = r.Str();
    // The range checks mean something only with Ok(): hostId is 0 for none or a user id, and
    // nextId is at least kFirstUserId.
    return r.Ok() && s.maxUsers >= 1 && s.maxUsers <= kMaxUsersLimit && s.failover <= 1 && s.closed <= 1 &&
           (s.hostId == 0 || s.hostId >= kFirstUserId) && s.nextId >= kFirstUserId;
}

void PutUser(Writer &w, const UserInfo &u) {
    w.U32(u.id);
    w.Str(u.name);
    w.Str(u.address);
}

bool GetUser(Reader &r, UserInfo &u) {
    u.id = r.U32();
    u.name = r.Str();
    u.address = r.Str();
    return r.Ok() && u.id >= kFirstUserId && !u.name.empty();
}

// A user's message: the rest of the body, within the limit.
bool MessageRest(Reader &r, const uint8_t *&p, uint32_t &len) {
    size_t rest = 0;
    p = r.Rest(&rest);
    // The limit is tested on rest, not on the truncated len, so a tail wider than 32 bits is still
    // refused.
    len = static_cast<uint32_t>(rest);
    return r.Ok() && rest <= TETHRA_MAX_MESSAGE;
}

} // namespace

Bytes EncodeHello(const Hello &h) {
    Writer w(FRAME_HELLO);
    w.U32(kMagic);
    w.U16(kWireVersion);
    w.U32(h.protocol);
    w.Str(h.game);
    w.Str(h.version);
    w.Str(h.name);
    w.U32(h.resumeId);
    w.U64(h.sessionId);
    w.U64(h.hostToken);
    return w.Frame();
}

// An empty name decodes: the server answers it with a refusal the client can show.
bool DecodeHello(const uint8_t *body, size_t n, Hello &h) {
    Reader r(body, n);
    // Kind, magic and wire version are checked first, in order, so a peer on another format is
    // refused before any string is read.
    if (!Kind(r, FRAME_HELLO) || r.U32() != kMagic || r.U16() != kWireVersion)
        return false;
    h.protocol = r.U32();
    h.game = r.Str();
    h.version = r.Str();
    h.name = r.Str();
    h.resumeId = r.U32();
    h.sessionId = r.U64();
    h.hostToken = r.U64();
    // Done() requires every byte consumed; a resumeId of 0 means no resume.
    return r.Done() && (h.resumeId == 0 || h.resumeId >= kFirstUserId);
}

Bytes EncodeWelcome(const Welcome &wl) {
    Writer w(FRAME_WELCOME);
    w.U32(wl.id);
    PutSession(w, wl.session);
    w.U32(static_cast<uint32_t>(wl.users.size()));
    for (const UserInfo &u : wl.users)
        PutUser(w, u);
    return w.Frame();
}

bool DecodeWelcome(const uint8_t *body, size_t n, Welcome &wl) {
    Reader r(body, n);
    if (!Kind(r, FRAME_WELCOME))
        return false;
    wl.id = r.U32();
    if (wl.id < kFirstUserId || !GetSession(r, wl.session))
        return false;
    // The count is bounded before the loop, so at most 64 users are parsed.
    const uint32_t count = r.U32();
    if (!r.Ok() || count > kMaxUsersLimit)
        return false;
    wl.users.clear();
    bool self = false;
    for (uint32_t i = 0; i < count; i++) {
        UserInfo u;
        if (!GetUser(r, u))
            return false;
        // A repeated id refuses the whole welcome; the scan is quadratic but over at most 64
        // entries.
        for (const UserInfo &o : wl.users)
            if (o.id == u.id)
                return false;
        self = self || u.id == wl.id;
        wl.users.push_back(u);
    }
    // The list must contain the receiver's own id, and nothing may follow it.
    return r.Done() && self;
}

Bytes EncodeRefuse(uint32_t reason) {
    Writer w(FRAME_REFUSE);
    w.U32(reason);
    return w.Frame();
}

bool DecodeRefuse(const uint8_t *body, size_t n, uint32_t &reason) {
    Reader r(body, n);
    if (!Kind(r, FRAME_REFUSE))
        return false;
    reason = r.U32();
    return r.Done();
}

Bytes EncodeJoined(const UserInfo &u) {
    Writer w(FRAME_JOINED);
    PutUser(w, u);
    return w.Frame();
}

bool DecodeJoined(const uint8_t *body, size_t n, UserInfo &u) {
    Reader r(body, n);
    return Kind(r, FRAME_JOINED) && GetUser(r, u) && r.Done();
}

Bytes EncodeId(FrameKind kind, uint32_t id) {
    Writer w(kind);
    w.U32(id);
    return w.Frame();
}

bool DecodeId(const uint8_t *body, size_t n, uint32_t &id) {
    Reader r(body, n);
    // The kind byte is skipped, not compared; the caller has already chosen the frame kind.
    r.U8();
    id = r.U32();
    return r.Done() && id >= kFirstUserId;
}

Bytes EncodeSession(uint8_t closed, const std::string &text) {
    Writer w(FRAME_SESSION);
    w.U8(closed);
    w.Str(text);
    return w.Frame();
}

bool DecodeSession(const uint8_t *body, size_t n, uint8_t &closed, std::string &text) {
    Reader r(body, n);
    if (!Kind(r, FRAME_SESSION))
        return false;
    closed = r.U8();
    text = r.Str();
    return r.Done() && closed <= 1;
}

Bytes EncodeEmpty(FrameKind kind) { return Writer(kind).Frame(); }

// Only the size is checked: a body that is just its kind byte.
bool DecodeEmpty(const uint8_t *, size_t n) { return n == 1; }

Bytes EncodeData(uint32_t target, uint8_t flags, const void *p, uint32_t n) {
    Writer w(FRAME_DATA);
    w.U32(target);
    w.U8(flags);
    w.Raw(p, n);
    return w.Frame();
}

bool DecodeData(const uint8_t *body, size_t n, uint32_t &target, const uint8_t *&p, uint32_t &len) {
    Reader r(body, n);
    if (!Kind(r, FRAME_DATA))
        return false;
    target = r.U32();
    // The flags byte is read and dropped.
    r.U8();
    return MessageRest(r, p, len) && target != 0;
}

// Relaying is the server's bulk work: the frame is built in one piece, the message copied once.
Bytes EncodeRelay(uint32_t from, const void *p, uint32_t n) {
    // Kind, sender and message: for n = 10 the body is 15 bytes, the length sits in bytes 0-3, the
    // kind in byte 4, the sender in bytes 5-8 and the message from byte 9.
    const uint32_t body = 1 + 4 + n;
    Bytes f(4 + static_cast<size_t>(body));
    for (int i = 0; i < 4; i++) {
        f[static_cast<size_t>(i)] = static_cast<uint8_t>(body >> (8 * i));
        f[static_cast<size_t>(5 + i)] = static_cast<uint8_t>(from >> (8 * i));
    }
    f[4] = FRAME_RELAY;
    if (n)
        std::memcpy(f.data() + 9, p, n);
    return f;
}

bool DecodeRelay(const uint8_t *body, size_t n, uint32_t &from, const uint8_t *&p, uint32_t &len) {
    Reader r(body, n);
    if (!Kind(r, FRAME_RELAY))
        return false;
    from = r.U32();
    return MessageRest(r, p, len) && from >= kFirstUserId;
}

bool FitsString(const char *s) { return s && std::strlen(s) <= kMaxString; }

uint8_t *FrameBuffer::Space(size_t room) {
    // Once everything is read, both marks return to the front, so the buffer does not creep
    // forward.
    if (start == end)
        start = end = 0;
    if (bytes.size() - end < room) {
        // Move the unread tail to the front before growing.
        if (start > 0) {
            // memmove, because the unread tail and the front can overlap.
            std::memmove(bytes.data(), bytes.data() + start, end - start);
            end -= start;
            start = 0;
        }
        if (bytes.size() - end < room)
            bytes.resize(end + room);
    }
    return bytes.data() + end;
}

int FrameBuffer::Next(const uint8_t *&body, uint32_t &len, uint32_t maxBody) {
    if (end - start < 4)
        return 0;
    const uint8_t *p = bytes.data() + start;
    // p[3] is widened to u32 before its 24-bit shift, so a high byte of 0x80 or more gives a large
    // length instead of a signed int.
    len = static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
    // A zero or oversized length is refused before any wait for its body; start does not move.
    if (len == 0 || len > maxBody)
        return -1;
    // end - start is at least 4 here, so the subtraction cannot wrap.
    if (end - start - 4 < len)
        return 0;
    body = p + 4;
    start += 4 + len;
    return 1;
}

} // namespace tethra
