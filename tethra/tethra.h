/* tethra: the in-house network library. One server and one client per context, always
 * addressed as the context's default object, handle 0; the server relays byte messages
 * between the users of one game session over TCP (or over an in-process loopback).
 *
 * What the callers rely on
 * - Results: init, set and start calls give 1 for success and a negative TETHRA_E_* value
 *   for failure; a send gives -1 for failure (else the number of bytes queued, which may
 *   be 0 for an empty message).
 * - Send targets: 1 the host, 2 everybody in the session but the sender (no echo), any
 *   other value a user id. Every message is reliable and arrives in the order its sender
 *   sent it; the receiver gets exactly the bytes sent, with the sender's user id.
 * - User ids are never 0, 1 or 2 (0 means none; 1 and 2 are the targets above), unique in
 *   a session, and keep their value for the whole session, after a fail-over too. The user
 *   list of a started client holds the caller itself; names are never empty.
 * - Message kinds pulled from a client: 4 data from a user; 6 a user left (that user's id;
 *   every remaining user gets it, the host too); 7 the connection to the server is gone
 *   (every loss of it, after a kick, a server that shut down, a failed fail-over); 8 this
 *   user was kicked (7 follows); 14 this client has become the host. A server's own queue
 *   holds 5, a user joined, which the game may ignore.
 * - Host fail-over (on when the server sets it): when the host's process goes away, the
 *   remaining client with the lowest id gets 6 for the old host and then 14, and starts a
 *   server of the same session on the same port. The other clients get 6 for the old host,
 *   keep their ids and reconnect to the new host without a 7; what they send meanwhile is
 *   queued, and target 1 reaches the new host. No message sent after the new host is up is
 *   lost. A host that ends its server on purpose (destroy) ends the session: 7 everywhere.
 *   A user the living host dropped (kicked, or too slow to read) gets 7, never 14, even
 *   when the host could not tell it so before closing. What reached a client before its
 *   connection ended (a kick among it) comes ahead of the 7 however late its game pulls, also
 *   when a send of its own is what found the end.
 * - A client's start waits for the server's answer (at most a few seconds). A closed
 *   session, a full one (the user limit, 6 unless set), another game, version or protocol
 *   and an empty name are refused. A client that does not know the reason a server gives
 *   (a later version's) returns TETHRA_E_FAILED.
 * - New users from one address: as many at once as the user limit and two more, then one a
 *   second; a join beyond that is refused (TETHRA_E_PACED), and nobody in the session hears
 *   of it. So a household or a LAN party behind one address joins at once, while an address
 *   that joins and leaves again and again costs each user about a join and a departure a
 *   second. The host's own client and a user back in his place after a fail-over are never
 *   refused so; a fail-over's new host knows nothing of earlier joins.
 * - Names are unique in a session as players read them. Only printable ASCII shows in the
 *   game's texts ('~' marks the next glyph instead, '|' ends a line, and the game's fonts
 *   have no glyph for other bytes), blanks go unseen at a name's ends and are easily missed
 *   inside it, and letter case does not tell two players apart. A name that reads, so, as
 *   one of the session's is refused (TETHRA_E_NAME_TAKEN), and so is one that shows nothing
 *   (TETHRA_E_NAME): nobody can speak under another's name. A name is free again once its
 *   user has left.
 * - A name also fits the game's seat table and its chat: one longer than
 *   TETHRA_MAX_NAME bytes would show cut there (TETHRA_E_NAME_LONG), and one holding ':'
 *   (the chat's mark between a speaker and his words) or '|' (a line's end) could print a
 *   line that reads as another's (TETHRA_E_NAME_SIGN).
 * - Strings handed back stay valid: a user's name until the client is destroyed, the
 *   session text until the next tethra_client_session_get of that client.
 * - Everything is bounded: a message holds at most TETHRA_MAX_MESSAGE bytes, a peer's
 *   queues are limited, a malformed frame drops that connection (never the process).
 * - Load: nothing other users send a player keeps the host's messages from him, and no
 *   user's reading pace holds up what the others send. At every user the host's messages
 *   (and the server's own notices) go before anything another user sent; the others' take
 *   turns behind them, fair in bytes (a sender who had nothing waiting starts half a kilobyte
 *   ahead, so a chat line said alone waits for the message begun only; the users who left go
 *   together as one sender), at most 8 KiB a second together, and only while his socket
 *   holds few bytes not yet sent. A message from a user other than the host to anybody but
 *   the host holds at most TETHRA_MAX_RELAYED bytes: the library refuses a longer
 *   one (-1), and the server drops a user who sends one. The server stops reading a sender
 *   (other than the host's own client) while 256 KiB of its messages wait for one user, so
 *   a flood goes at its pace (the flooder's sends queue, and a send whose own queue stays
 *   full for 5 s gives -1), and a sender held so at a user who reads is sent away once it
 *   has been held for the keep-alive time (about 11 s; what it has not begun to send is
 *   dropped). A user that takes nothing of its queue for the keep-alive time is sent away,
 *   and so is one that falls 4 MiB behind what the host and the server send it; what other
 *   users queued for it, present or gone, never counts for that. What a user said before
 *   leaving still reaches the others, ahead of its departure, up to 64 KiB of all the gone
 *   at one user; the host's own client hears all of it, and while 4 MiB of it wait there
 *   unread the server takes no new user. The host's own client is never sent away for load.
 *   Sockets keep small buffers (256 KiB to receive and 128 KiB to send asked of the kernel,
 *   and at most 16 KiB not yet sent on a server's socket), so what a user takes shows at its
 *   host at once.
 * - Connections before their hello: at most 16 (a new one pushes out the oldest), a frame
 *   no longer than the largest hello, 3 s to say it. A host out of file descriptors gives
 *   up such a connection for a newcomer, or stops accepting for a moment; its users go on.
 * - Pulling, asking whether messages wait, sending and kicking a user never wait for the
 *   I/O thread's work: the game's step takes no lock the network's work holds.
 * - The library runs its own I/O thread per context; every call may come from any thread.
 *   A thread works on the context it selected (tethra_context_select), the process-wide
 *   default context 0 until then.
 * - Environment: TETHRA_PORT (1..65535) replaces the port of every server and client start;
 *   TETHRA_BACKEND=loopback makes the default context use the in-process loopback.
 * - A user's address is its machine's numeric address; on the loopback each context counts
 *   as a machine of its own.
 */
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    TETHRA_MSG_DATA = 4,
    TETHRA_MSG_JOINED = 5,
    TETHRA_MSG_LEFT = 6,
    TETHRA_MSG_LOST = 7,
    TETHRA_MSG_KICKED = 8,
    TETHRA_MSG_HOST = 14
};

enum { TETHRA_TO_HOST = 1, TETHRA_TO_ALL = 2 };

enum { TETHRA_BACKEND_TCP = 0, TETHRA_BACKEND_LOOPBACK = 1 };

enum {
    TETHRA_E_FAILED = -1,
    TETHRA_E_NO_OBJECT = -2, /* no such handle, no default object, no such context */
    TETHRA_E_ARGUMENT = -3,
    TETHRA_E_BUSY = -4,        /* the object exists or runs already */
    TETHRA_E_CONNECT = -5,     /* no server answers at that address and port */
    TETHRA_E_TIMEOUT = -6,     /* the server did not answer the hello in time */
    TETHRA_E_CLOSED = -7,      /* refused: the session takes no more users */
    TETHRA_E_FULL = -8,        /* refused: the user limit is reached */
    TETHRA_E_GAME = -9,        /* refused: another game, version or protocol */
    TETHRA_E_NAME = -10,       /* refused: a name that shows nothing */
    TETHRA_E_PROTOCOL = -11,   /* the far end does not speak this protocol */
    TETHRA_E_PORT = -12,       /* the server cannot listen on its port */
    TETHRA_E_NAME_TAKEN = -13, /* refused: a user of the session has that name */
    TETHRA_E_NAME_LONG = -14,  /* refused: the name is longer than TETHRA_MAX_NAME bytes */
    TETHRA_E_NAME_SIGN = -15,  /* refused: the name holds ':' or '|' */
    TETHRA_E_BARRED = -16,     /* refused: the host barred that address for a while */
    TETHRA_E_PACED = -17       /* refused: too many users joined from that address just now */
};

/* Longest name a user may go by, in bytes. */
#define TETHRA_MAX_NAME 24u

/* Largest message a user may send, in bytes. */
#define TETHRA_MAX_MESSAGE (2u << 20)

/* Largest message a user other than the host may send to anybody but the host, in bytes. */
#define TETHRA_MAX_RELAYED 4096u

/* A received message; dispose of it with tethra_message_dispose. `data` points at
 * `length` bytes (never null, also for an empty message) for kind 4, else at 0 bytes. */
typedef struct tethra_message {
    int type;
    uint32_t user; /* the sender (4), the user who left (6) or joined (5), else 0 */
    uint8_t *data;
    uint32_t length;
} tethra_message;

/* flags of the user callback: bit 0 the user is the host, bit 1 the user is the caller.
 * The callback's result is not read. */
typedef int (*tethra_user_callback)(int id, const char *name, uint32_t flags, void *context);

/* Contexts: independent sets of one server and one client each, as if each ran in its
 * own process. Destroying a context drops its connections at once, without a goodbye,
 * like a process that was killed. */
int tethra_context_create(int backend); /* a new context id (> 0) or a TETHRA_E_* value */
int tethra_context_select(int context); /* this thread's context; 1, or TETHRA_E_NO_OBJECT */
int tethra_context_destroy(int context);

int tethra_client_init(const char *game, const char *version);
int tethra_client_destroy(int handle); /* 1 when one was destroyed, 0 when none exists */
int tethra_client_port_set(int handle, int port);
int tethra_client_protocol_set(int handle, int protocol);
int tethra_client_address_set(int handle, const char *address); /* null or "": this machine */
int tethra_client_name_set(int handle, const char *name);
int tethra_client_start(int handle, int flags); /* flags: not read; the start always waits */
int tethra_client_stop(int handle);             /* leaves the session; no message follows */
uint32_t tethra_client_serverid_get(int handle);
const char *tethra_client_session_get(int handle);
/* Null for an unknown user. A user who left is still named until the caller has pulled his
 * departure (6): what he said last comes just ahead of it. */
const char *tethra_client_name_get(int handle, uint32_t id);
/* Writes the address a user joined from, as the server told it (see "A user's address"
 * above; "" when it could not tell), with its terminating zero to `buffer`: 1 for a user of
 * the list, 0 for one that left and is still named (see tethra_client_name_get).
 * TETHRA_E_ARGUMENT for any other id, a null `buffer` or a `size` too small for the address
 * and its zero. */
int tethra_client_address_get(int handle, uint32_t id, char *buffer, uint32_t size);
int tethra_client_enumusers(int handle, tethra_user_callback callback, void *context);
int tethra_client_send(int handle, uint32_t target, int flags, const void *data, uint32_t length);
tethra_message *tethra_client_message_pull(int handle);
int tethra_client_messages_waiting(int handle); /* 1 when a message waits, else 0 */

int tethra_server_init(const char *game, const char *version);
int tethra_server_destroy(int handle); /* ends the session: every user gets 7 */
int tethra_server_port_set(int handle, int port);
int tethra_server_protocol_set(int handle, int protocol);
int tethra_server_maxusers_set(int handle, int users); /* 1..64 */
int tethra_server_session_set(int handle, const char *session);
int tethra_server_failover_set(int handle, int on);
int tethra_server_closed_set(int handle, int closed);
int tethra_server_start(int handle);
/* The user gets 8 and 7, the others 6, once the I/O thread has taken the kick: 1 at once;
 * TETHRA_E_ARGUMENT for an id that is no user of the session (nothing happens then). */
int tethra_server_disconnect_client(int handle, uint32_t id);
/* Once the user has left the session (sent away or on its own), no new user is taken from
 * its address (TETHRA_E_BARRED) until `ms` (1..3,600,000) after this call; the user itself
 * stays until it leaves. Other users of that address in the session stay too. A user that
 * has left already, within the last minute and among the last 64 that left, is barred by the
 * address it left from all the same (it may leave in the moment the host's game bars it). An
 * address the library does not know is not barred. 1 at once; TETHRA_E_ARGUMENT for any other
 * id or an `ms` out of range. A fail-over's new host knows no bars. */
int tethra_server_bar_client(int handle, uint32_t id, int ms);
/* Writes the address the user joined from (see "A user's address" above; "" when the library
 * cannot tell) with its terminating zero to `buffer`: 1 for a user of the session, 0 for one
 * that has left within the last minute, among the last 64 that left (the address it left
 * from). TETHRA_E_ARGUMENT for any other id, a null `buffer` or a `size` too small for the
 * address and its zero. Does not wait for the network's work. */
int tethra_server_address_get(int handle, uint32_t id, char *buffer, uint32_t size);
/* Calls `callback` for every user of the session with the number of data messages it has
 * sent to one user other than the host's own client since it joined (the host's game sees
 * every other message itself), so that the game's rules on how much a user sends count them
 * too; the count wraps at 2^32. Neither waits for the network's work nor may call the
 * library. 1; TETHRA_E_ARGUMENT for a null callback. */
typedef void (*tethra_count_callback)(uint32_t id, uint32_t count, void *context);
int tethra_server_aimed_enum(int handle, tethra_count_callback callback, void *context);
tethra_message *tethra_server_message_pull(int handle);
int tethra_server_messages_waiting(int handle);

void tethra_message_dispose(tethra_message *message);

#ifdef __cplusplus
}
#endif
