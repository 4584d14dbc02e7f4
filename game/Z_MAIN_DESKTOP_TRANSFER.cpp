// The saved-game transfer (mode 18): before a network game that continues a saved one
// starts, the host sends the save to every seated client, so that every peer builds the game
// from the same "temp.sav" in its storage folder.
//
// The host reads its save of the lobby's map ("gamem%3.3d.sav", map - 50), checks it whole as
// any save game is checked, marks the players of the empty seats inactive and writes it as
// its own temp.sav; then it announces the transfer (type 7, the table) and waits until every
// seat has answered that it is ready (type 9), sends the size (type 8) and waits until every
// seat has acknowledged it (type 10), then one chunk of 4000 bytes a frame (type 11), each
// acknowledged by every seat before the next, and at last type 13 until every seat has
// acknowledged the end. Each of these waits pumps the window's events; a closed window ends
// the session and the program. A seat whose player leaves answers every wait from then on.
// A seat that keeps the others waiting is removed from the session and the transfer goes on
// without it: one that says nothing for 30 s, and one whose answers have come 30 s later in
// all than an honest seat's on a slow link would (see ANSWER_ALLOWANCE), so no seat can
// stretch the transfer by more than that. Each message goes to everybody once; only a seat
// whose answer is overdue is sent it again, ever less often (see POLL_MS).
//
// A client's side runs as steps of its frames: 2 s after the announcement it says it is
// ready; it takes the size once, and only then allocates the save; 2 s later it acknowledges
// the size; it copies each chunk by its index and acknowledges it once, when it first
// arrives (a late seat is sent a chunk again, so repeats are dropped); when every chunk is
// in, the save is written as temp.sav (a temporary file renamed over it); the host's type
// 13 then ends the menu into the network game, whose start reads and checks temp.sav like
// any save game. A client whose host goes or stays silent 40 s (see HOST_SILENCE_MS), or
// whose save cannot be allocated or arrives incomplete, goes back to the connection screen.
//
// Peer input is checked like the lobby's: types 8, 11 and 13 only from the host, 9 and 10
// only for the sender's own seat; a size within 8796 bytes and 64 MiB whose chunk count is
// its own; a chunk only with its index below the count, its length exactly that chunk's and
// its bytes there. From type 13 sent or received every later message but the answers goes to
// the session, which keeps what the game takes, as after the start of a game on a map.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "base/TEXT_FORMAT.h"
#include "display/X_LAYOUT.h"
#include "framework/QorvanApp.h"
#include "framework/QorvanEndian.h"
#include "framework/QorvanFile.h"
#include "framework/QorvanMemory.h"
#include "framework/QorvanOS.h"
#include "game/Z_MAIN_DESKTOP.h"
#include "game/Z_MAIN_DESKTOP_LOBBY.h"
#include "game/Z_MAIN_TEXT_BUTTON.h"
#include "game/net/SYS_NET_DPLAY.h"
#include "game/net/Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT.h"
#include "ui/Z_MAIN_TEXT_VIEW.h"
#include "world/EndianConvert.h"
#include "world/GLOBAL_GAME_DATA_STORED.h"
#include "world/GLOBAL_GAME_SAVE.h"
#include "world/L_GLOBALS.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"

namespace {

constexpr u32 HEADER = 56;
constexpr u32 SLOTS = Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT::SLOTS;
constexpr u8 NO_SLOT = Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT::NO_SLOT;
constexpr u16 UNKNOWN = 0xFFFF;
constexpr u32 CLIENT_PAUSE_MS = 2000;
// The host looks for answers this often (ms) while it waits. A message goes to everybody once:
// the library loses nothing and keeps the order, so a copy helps only a seat that dropped
// it, and on a slow link it waits in front of the next message, which it delays by as much.
// A seat whose answer is overdue (later than the wait's allowance, below) is sent the
// message again, alone, then after twice the time, and so on, at most COPY_GAP_MAX apart.
constexpr u32 POLL_MS = 10;
constexpr u32 COPY_GAP_MAX = 8000;
// The ms an honest seat may take to answer a chunk or the end: an answer within 500 ms, as
// on a slow link, with a client's frame and the host's polling on top. The announcement
// and the size are answered only after the client's own pause besides. A seat is charged
// only what its answers take beyond this (its debt, SeatDebt), and goes once that reaches
// Z_MAIN_LOBBY_WAIT_MS, or when one wait lasts so long: an honest seat never pays however
// many chunks there are, one answering 2 s late goes after some 22 chunks, and a transfer
// of n chunks waits for any one seat at most (n + 1) x 0.6 s + 2 x 2.6 s + 30 s and a poll
// a wait (3 min 36 s for a save of 1.2 MB), however it times its answers.
constexpr u32 ANSWER_ALLOWANCE = 600;
constexpr u32 PAUSED_ANSWER_ALLOWANCE = CLIENT_PAUSE_MS + ANSWER_ALLOWANCE;
// A client gives its host up after this much silence (ms). The host sends the others nothing
// while it waits for a seat, for up to Z_MAIN_LOBBY_WAIT_MS, and the next message then takes
// a frame and its way over the link on top.
constexpr u32 HOST_SILENCE_MS = Z_MAIN_LOBBY_WAIT_MS + 10000;
const char *const TRANSFER_FILE = "temp.sav";

// Menu texts of the screen.
enum : u16 { TEXT_TITLE = 48, TEXT_CANCEL = 49, TEXT_PROGRESS = 50 };

const char *const WHY_NO_MEMORY = "There is not enough memory for the saved game.";
const char *const WHY_INCOMPLETE = "The saved game arrived incomplete.";
const char *const WHY_SILENT = "The host stopped sending the saved game.";

SYS_RECT Rect(s32 x, s32 y, s32 w, s32 h) {
    SYS_RECT r;
    r.Assign(x, y, w, h);
    return r;
}

bool HostStage(u8 stage) {
    return stage >= Z_MAIN_TRANSFER_HOST_NOTHING && stage <= Z_MAIN_TRANSFER_HOST_ALL_SENT;
}

// The seat the message's one byte names, when it is the sender's own: else NO_SLOT.
u8 OwnSeatOf(u32 user, const u8 *payload, u32 length) {
    if (length < 1 || payload[0] >= SLOTS)
        return NO_SLOT;
    const Z_MAIN_MULTIPLAYER_PLAYER_STRUCT &seat = Z_MAIN_MULTIPLAYER_DATA.Player[payload[0]];
    return seat.Used && user != 0 && seat.UserId == user ? payload[0] : NO_SLOT;
}

// The save is checked against the house and unit definitions, which no game may have loaded.
void LoadSaveDefinitions() {
    L_GLOBALS_LoadDefinitions("data/defines/unit.dat", L_UNIT_DESCRIPTION_LOAD, L_UNIT_DESCRIPTION_Error);
    L_GLOBALS_LoadDefinitions("data/defines/houses.dat", L_HOUSE_DESCRIPTION_LOAD, L_HOUSE_DESCRIPTION_Error);
}

} // namespace

u16 Z_MAIN_TransferChunkCount(u32 size) {
    return u16((u64(size) + Z_MAIN_TRANSFER_CHUNK - 1) / Z_MAIN_TRANSFER_CHUNK);
}

u32 Z_MAIN_TransferChunkLength(u32 size, u32 index) {
    const u64 start = u64(index) * Z_MAIN_TRANSFER_CHUNK;
    if (start >= size)
        return 0;
    const u64 rest = size - start;
    return rest < Z_MAIN_TRANSFER_CHUNK ? u32(rest) : Z_MAIN_TRANSFER_CHUNK;
}

bool Z_MAIN_RemoveTransferredSave() {
    char path[QORFILE_PATH_SIZE];
    snprintf(path, sizeof path, "%s", TRANSFER_FILE);
    if (!QorvanFile::ModifyPath(path, QORFILE_STORAGE, sizeof path))
        return false;
    return remove(path) == 0 || errno == ENOENT;
}

void Z_MAIN_MarkEmptySeatsInactive(u8 *image, const Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT &table) {
    GLOBAL_GAME_DATA_STORED stored;
    memcpy(&stored, image, sizeof stored);
    EndianConvert_GLOBAL_GAME_DATA_STRUCT(&stored);
    for (u32 p = 0; p < SLOTS; p++)
        if (stored.Player[p].Active && !table.Player[p].Used)
            stored.Player[p].Active = 0;
    EndianConvert_GLOBAL_GAME_DATA_STRUCT(&stored);
    memcpy(image, &stored, sizeof stored);
}

void Z_MAIN_DESKTOP_MESSAGE_HANDLER_B(tethra_message *message) {
    if (lpMAINDESKTOP)
        lpMAINDESKTOP->MessageHandlerB(message);
}

void Z_MAIN_DESKTOP::FreeTransfer() {
    // A transfer that ends otherwise than in the game leaves the table to a new lobby.
    if (TransferStage != Z_MAIN_TRANSFER_NONE || Mode == 18)
        TableFrozen = 0;
    QorvanMemory::FreeMemory(TransferBuffer);
    TransferBuffer = TransferPosition = nullptr;
    delete[] ChunkMap;
    ChunkMap = nullptr;
    TransferStage = Z_MAIN_TRANSFER_NONE;
    TransferAllSent = 0;
    ChunksDone = 0;
    ChunkCount = UNKNOWN;
    TransferSize = 0;
    GoneSeats = 0;
}

void Z_MAIN_DESKTOP::AddTransferScreen() {
    const s32 x0 = Z_MAIN_X_START, y0 = Z_MAIN_Y_START;
    using V = Z_MAIN_TEXT_VIEW;
    AddTextView(Rect(x0 + 270, y0 + 220, 260, 24), Z_MAIN_LobbyText(TEXT_TITLE), 0, 0, V::ALIGN_CENTRED);
    ProgressView = AddTextView(Rect(x0 + 270, y0 + 268, 260, 24), "", 0, 0, V::ALIGN_CENTRED);
    // The status line takes the room between the progress and the cancel button, three lines
    // as wide as the corner pillars leave them.
    StatusLine = AddStatusLine(Rect(x0 + 250, y0 + 296, 300, 60), false);
    Z_MAIN_TEXT_BUTTON *cancel = new (std::nothrow) Z_MAIN_TEXT_BUTTON();
    if (!cancel)
        return;
    cancel->Construct(Rect(x0 + 270, y0 + 360, 260, 34), Z_MAIN_CMD_TRANSFER_CANCEL,
                      Z_MAIN_LobbyText(TEXT_CANCEL), 0, GUI_ELEMENT::NoAccessKey);
    if (!AddElement(cancel))
        delete cancel;
}

void Z_MAIN_DESKTOP::ShowProgress() {
    if (!ProgressView)
        return;
    // Nothing is done while the count is not known (or there is nothing to send).
    const s64 done = ChunkCount == UNKNOWN || ChunkCount == 0 ? 0 : s64(ChunksDone) * 100 / ChunkCount;
    const std::string text =
        TEXT_FORMAT::Print(Z_MAIN_LobbyText(TEXT_PROGRESS), {TEXT_FORMAT::Number(done)}, "%d%% done");
    if (!ProgressView->text || text != ProgressView->text)
        ProgressView->SetText(text.c_str());
}

// ---- The host ----------------------------------------------------------------------------

bool Z_MAIN_DESKTOP::PrepareSavedGame(std::string &why) {
    const Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT &table = Z_MAIN_MULTIPLAYER_DATA;
    if (table.Map < Z_MAIN_LOBBY_SAVED_GAME) {
        why = "The lobby's map is no saved game.";
        return false;
    }
    char name[32];
    snprintf(name, sizeof name, "gamem%3.3u.sav", unsigned(table.Map - Z_MAIN_LOBBY_SAVED_GAME));
    void *file = QorvanFile::FileOpen(name, QORFILE_STORAGE | QORFILE_READ);
    if (!file) {
        why = std::string(name) + " cannot be opened.";
        return false;
    }
    // Checked whole first, as the game start on every peer will check it.
    const u32 size = QorvanFile::FileSize(file);
    GLOBAL_GAME_SAVE save;
    bool ok = size >= Z_MAIN_TRANSFER_MIN_SIZE && size <= Z_MAIN_TRANSFER_MAX_SIZE;
    if (!ok) {
        why = std::string(name) + " is no saved game of a size that can be sent.";
    } else {
        LoadSaveDefinitions();
        ok = save.Read(file) != 0;
        if (!ok)
            why = std::string(name) + " refused: " + save.Error();
    }
    save.Release();
    if (ok) {
        TransferBuffer = static_cast<u8 *>(QorvanMemory::AllocMemory(size));
        ok = TransferBuffer != nullptr;
        if (!ok)
            why = WHY_NO_MEMORY;
    }
    if (ok) {
        QorvanFile::FileRewind(file);
        ok = QorvanFile::FileRead(file, TransferBuffer, s32(size)) == s32(size);
        if (!ok)
            why = std::string(name) + " cannot be read.";
    }
    QorvanFile::FileClose(file);
    if (!ok)
        return false;
    TransferSize = size;
    Z_MAIN_MarkEmptySeatsInactive(TransferBuffer, table);
    std::string failed;
    const u8 *bytes = TransferBuffer;
    if (!QorvanFile::FileReplace(
            TRANSFER_FILE, QORFILE_STORAGE | QORFILE_WRITE,
            [&](void *out) { return QorvanFile::FileWrite(out, bytes, s32(size)) == s32(size); }, false,
            &failed)) {
        why = std::string(TRANSFER_FILE) + " not written: " + failed;
        return false;
    }
    return true;
}

void Z_MAIN_DESKTOP::ResetAcknowledged() {
    for (u32 s = 0; s < SLOTS; s++) {
        const Z_MAIN_MULTIPLAYER_PLAYER_STRUCT &seat = Z_MAIN_MULTIPLAYER_DATA.Player[s];
        Acknowledged[s] = !seat.Used || seat.Host || (GoneSeats & (1u << s)) ? 1 : 0;
    }
}

bool Z_MAIN_DESKTOP::WaitForAnswers(u32 type, const u8 *payload, u32 length, u32 allowanceMs) {
    ResetAcknowledged();
    u32 pending = 0;
    for (u32 s = 0; s < SLOTS; s++)
        pending |= Acknowledged[s] ? 0 : 1u << s;
    const u32 start = QorvanOS::Time();
    u32 copyAt = allowanceMs, copyGap = allowanceMs;
    SendMessage(type, payload, length);
    for (;;) {
        QorvanOS::Pause(POLL_MS);
        if (Session)
            Session->WorkOnMessages(Z_MAIN_DESKTOP_MESSAGE_HANDLER_B);
        Z_MAIN_PumpWindow();
        if (!QorvanApp::AppContinue || !Session) {
            // The window was closed: the others hear that the session is gone.
            DeleteDPlay();
            FreeTransfer();
            ChosenGameMode = 3;
            KeepRunning = 0;
            return false;
        }
        const u32 now = QorvanOS::Time(), waited = now - start;
        const u32 late = waited > allowanceMs ? waited - allowanceMs : 0;
        for (u32 s = 0; s < SLOTS; s++) {
            const u32 bit = 1u << s;
            if (!(pending & bit))
                continue;
            if (Acknowledged[s]) {
                // Answered: what the answer took beyond an honest one's is the seat's debt.
                pending &= ~bit;
                SeatDebt[s] =
                    SeatDebt[s] + late < Z_MAIN_LOBBY_WAIT_MS ? SeatDebt[s] + late : Z_MAIN_LOBBY_WAIT_MS;
            } else if (waited >= Z_MAIN_LOBBY_WAIT_MS || SeatDebt[s] + late >= Z_MAIN_LOBBY_WAIT_MS) {
                // Silent, or too late too often: removed, and the others go on.
                fprintf(stderr, "The player in seat %u kept the transfer waiting too long and is removed.\n",
                        s + 1);
                Session->RemovePlayer(Z_MAIN_MULTIPLAYER_DATA.Player[s].UserId);
                GoneSeats |= bit;
                Acknowledged[s] = 1;
                pending &= ~bit;
            }
        }
        if (!pending)
            break;
        if (waited >= copyAt) {
            // Overdue: a copy to each seat that has not answered, and to nobody else.
            for (u32 s = 0; s < SLOTS; s++)
                if (pending & (1u << s))
                    SendMessageToUser(Z_MAIN_MULTIPLAYER_DATA.Player[s].UserId, type, payload, length);
            copyGap = copyGap * 2 < COPY_GAP_MAX ? copyGap * 2 : COPY_GAP_MAX;
            copyAt = waited + copyGap;
        }
    }
    return true;
}

u32 Z_MAIN_DESKTOP::InitGameTransfer() {
    AddTransferScreen();
    ShowProgress();
    if (!Session)
        return 0;
    if (!Session->IsHost)
        return TransferStage == Z_MAIN_TRANSFER_NONE ? 0 : 1;

    TransferStage = Z_MAIN_TRANSFER_HOST_NOTHING;
    TableFrozen = 1;
    ChunkCount = UNKNOWN;
    ChunksDone = 0;
    GoneSeats = 0;
    for (u32 &debt : SeatDebt)
        debt = 0;
    Session->SavedGameReceived = false;
    std::string why;
    if (!PrepareSavedGame(why)) {
        // Nothing goes out; the player leaves with the cancel button.
        QorvanMemory::FreeMemory(TransferBuffer);
        TransferBuffer = nullptr;
        fprintf(stderr, "The saved game cannot be sent: %s\n", why.c_str());
        ShowStatus(why.c_str());
        return 0;
    }
    Session->SavedGameReceived = true;
    u32 others = 0;
    for (const Z_MAIN_MULTIPLAYER_PLAYER_STRUCT &seat : Z_MAIN_MULTIPLAYER_DATA.Player)
        others += seat.Used && seat.UserId != Session->OwnId;
    if (others == 0) {
        // Nobody to send it to: the game starts at once.
        QorvanMemory::FreeMemory(TransferBuffer);
        TransferBuffer = nullptr;
        HandOver();
        EnterNetworkGame();
        return 1;
    }
    ChunkCount = Z_MAIN_TransferChunkCount(TransferSize);
    ChunksDone = 0;
    TransferStage = Z_MAIN_TRANSFER_HOST_SENDING;

    u8 table[sizeof(Z_MAIN_DESKTOP_MULTIPLAYER_STRUCT)];
    Z_MAIN_WriteMultiplayerTable(Z_MAIN_MULTIPLAYER_DATA, table);
    if (!WaitForAnswers(Z_MAIN_MSG_TRANSFER, table, sizeof table, PAUSED_ANSWER_ALLOWANCE))
        return 1;
    u8 size[6];
    QorvanEndian::PutWordLSB(size, ChunkCount);
    QorvanEndian::PutLongLSB(size + 2, TransferSize);
    if (!WaitForAnswers(Z_MAIN_MSG_TRANSFER_SIZE, size, sizeof size, PAUSED_ANSWER_ALLOWANCE))
        return 1;
    TransferPosition = TransferBuffer;
    ShowStatus(" ");
    return 1;
}

// ---- A client ----------------------------------------------------------------------------

void Z_MAIN_DESKTOP::BeginClientTransfer() {
    FreeTransfer();
    TableFrozen = 1;
    TransferStage = Z_MAIN_TRANSFER_CLIENT_READY;
    if (Session)
        Session->SavedGameReceived = false;
    TransferClock = TransferHeard = QorvanOS::Time();
    RequestedMode = 18;
}

void Z_MAIN_DESKTOP::EndTransfer(const char *why) {
    if (TransferStage == Z_MAIN_TRANSFER_FAILED)
        return;
    QorvanMemory::FreeMemory(TransferBuffer);
    TransferBuffer = TransferPosition = nullptr;
    TransferStage = Z_MAIN_TRANSFER_FAILED;
    fprintf(stderr, "The saved game's transfer ended: %s\n", why);
    snprintf(PendingStatus, sizeof PendingStatus, "%s", why);
    RequestedMode = 14;
}

void Z_MAIN_DESKTOP::TakeTransferSize(const u8 *payload, u32 length) {
    // Taken once: a seat whose answer is overdue is sent it again.
    if (ChunkCount != UNKNOWN || length < 6)
        return;
    const u16 count = QorvanEndian::GetWordLSB(payload);
    const u32 size = QorvanEndian::GetLongLSB(payload + 2);
    if (size < Z_MAIN_TRANSFER_MIN_SIZE || size > Z_MAIN_TRANSFER_MAX_SIZE ||
        count != Z_MAIN_TransferChunkCount(size))
        return;
    // Zero-filled, so that no byte of the save is ever undefined.
    TransferBuffer = static_cast<u8 *>(QorvanMemory::AllocMemory(size));
    ChunkMap = new (std::nothrow) u8[(count + 7) / 8]();
    if (!TransferBuffer || !ChunkMap) {
        EndTransfer(WHY_NO_MEMORY);
        return;
    }
    memset(TransferBuffer, 0, size);
    TransferPosition = TransferBuffer;
    TransferSize = size;
    ChunkCount = count;
    ChunksDone = 0;
}

void Z_MAIN_DESKTOP::TakeChunk(const u8 *payload, u32 length) {
    if (TransferStage != Z_MAIN_TRANSFER_CLIENT_RECEIVING || !TransferBuffer || !ChunkMap || length < 4)
        return;
    const u16 index = QorvanEndian::GetWordLSB(payload);
    const u16 bytes = QorvanEndian::GetWordLSB(payload + 2);
    if (index >= ChunkCount || bytes != Z_MAIN_TransferChunkLength(TransferSize, index) || length - 4 < bytes)
        return;
    const u8 bit = u8(1u << (index & 7));
    if (ChunkMap[index / 8] & bit)
        return; // a repeat: answered when it first came
    memcpy(TransferBuffer + u32(index) * Z_MAIN_TRANSFER_CHUNK, payload + 4, bytes);
    ChunkMap[index / 8] |= bit;
    ChunksDone++;
    const u8 seat = Z_MAIN_MULTIPLAYER_DATA.GetPlayerFromID(Session->OwnId);
    if (seat != NO_SLOT)
        SendMessage(Z_MAIN_MSG_TRANSFER_ACKNOWLEDGED, &seat, 1);
}

// ---- Messages ----------------------------------------------------------------------------

void Z_MAIN_DESKTOP::MessageHandlerB(tethra_message *m) {
    if (!m || !Session || TransferStage == Z_MAIN_TRANSFER_FAILED)
        return;
    const bool data = m->type == SYS_NET_MESSAGE_DATA;
    const u32 length = data && m->length >= HEADER ? QorvanEndian::GetLongLSB(m->data + 9) : 0;
    // Shorter than its header says (or than a header): dropped.
    if (data && (m->length < HEADER || length > m->length - HEADER))
        return;
    const u32 type = data ? QorvanEndian::GetLongLSB(m->data) : 0;
    const u8 *payload = data ? m->data + HEADER : nullptr;
    const bool host = HostStage(TransferStage);

    if (Session->HandedOver) {
        // The end is sent or received: what comes now is the game's, but for the answers to
        // the end and the transfer's own repeats.
        const bool transfer = data && type >= Z_MAIN_MSG_TRANSFER && type <= Z_MAIN_MSG_TRANSFER_ALL_SENT;
        if (transfer) {
            const u8 seat =
                host && (type == Z_MAIN_MSG_TRANSFER_READY || type == Z_MAIN_MSG_TRANSFER_ACKNOWLEDGED)
                    ? OwnSeatOf(m->user, payload, length)
                    : NO_SLOT;
            if (seat != NO_SLOT)
                Acknowledged[seat] = 1;
            return;
        }
        if (m->type == TETHRA_MSG_JOINED)
            return;
        if (m->type == SYS_NET_MESSAGE_PLAYER_LEFT && host) {
            const u8 seat = Z_MAIN_MULTIPLAYER_DATA.GetPlayerFromID(m->user);
            if (seat != NO_SLOT) {
                GoneSeats |= 1u << seat;
                Acknowledged[seat] = 1;
            }
        }
        Session->KeepForGame(u32(m->type), m->user, data ? m->data : nullptr, data ? m->length : 0);
        return;
    }

    switch (m->type) {
    case SYS_NET_MESSAGE_DATA:
        TransferMessage(m->user, type, payload, length);
        break;
    case SYS_NET_MESSAGE_PLAYER_LEFT:
        TransferUserLeft(m->user);
        break;
    case SYS_NET_MESSAGE_SERVER_GONE:
        if (!host)
            EndTransfer(Z_MAIN_WHY_LOST);
        break;
    case SYS_NET_MESSAGE_DISCONNECTED:
        if (!host)
            EndTransfer(Z_MAIN_WHY_REMOVED);
        break;
    case SYS_NET_MESSAGE_BECAME_HOST:
        // The host has vanished and this client took its place: there is nobody to send the
        // save any more.
        if (!host)
            EndTransfer(Z_MAIN_WHY_HOST_LEFT);
        break;
    default:
        break;
    }
}

void Z_MAIN_DESKTOP::TransferMessage(u32 user, u32 type, const u8 *payload, u32 length) {
    if (HostStage(TransferStage)) {
        // A seat's answer, for the sender's own seat only.
        if (type == Z_MAIN_MSG_TRANSFER_READY || type == Z_MAIN_MSG_TRANSFER_ACKNOWLEDGED) {
            const u8 seat = OwnSeatOf(user, payload, length);
            if (seat != NO_SLOT)
                Acknowledged[seat] = 1;
        }
        return;
    }
    if (!FollowHost()) {
        EndTransfer(Z_MAIN_WHY_HOST_LEFT);
        return;
    }
    if (user == 0 || user != HostUser)
        return;
    switch (type) {
    case Z_MAIN_MSG_HOST_CLOSED:
        EndTransfer(Z_MAIN_WHY_CLOSED);
        return;
    case Z_MAIN_MSG_TRANSFER:
        break; // the announcement again: this peer's answer is on its way
    case Z_MAIN_MSG_TRANSFER_SIZE:
        TakeTransferSize(payload, length);
        break;
    case Z_MAIN_MSG_TRANSFER_CHUNK:
        TakeChunk(payload, length);
        break;
    case Z_MAIN_MSG_TRANSFER_ALL_SENT:
        if (TransferStage < Z_MAIN_TRANSFER_CLIENT_RECEIVING || ChunkCount == UNKNOWN ||
            ChunksDone < ChunkCount) {
            EndTransfer(WHY_INCOMPLETE);
            return;
        }
        TransferAllSent = 1;
        HandOver();
        break;
    default:
        return; // the lobby's messages are over
    }
    TransferHeard = QorvanOS::Time();
}

void Z_MAIN_DESKTOP::TransferUserLeft(u32 user) {
    const u8 seat = Z_MAIN_MULTIPLAYER_DATA.GetPlayerFromID(user);
    if (HostStage(TransferStage)) {
        if (seat == NO_SLOT)
            return;
        // The game hears of it; every wait counts the seat as answered.
        Session->KeepForGame(SYS_NET_MESSAGE_PLAYER_LEFT, user, nullptr, 0);
        GoneSeats |= 1u << seat;
        Acknowledged[seat] = 1;
        return;
    }
    if (user == Session->OwnId)
        EndTransfer(Z_MAIN_WHY_LOST);
    else if (user != 0 && user == HostUser)
        EndTransfer(Z_MAIN_WHY_HOST_LEFT);
    else if (seat != NO_SLOT)
        Session->KeepForGame(SYS_NET_MESSAGE_PLAYER_LEFT, user, nullptr, 0);
}

// ---- The step of a frame -------------------------------------------------------------------

u32 Z_MAIN_DESKTOP::UpdateGameTransfer() {
    ShowProgress();
    if (!Session)
        return 0;
    const u8 ownSeat = Z_MAIN_MULTIPLAYER_DATA.GetPlayerFromID(Session->OwnId);
    switch (TransferStage) {
    case Z_MAIN_TRANSFER_HOST_NOTHING:
        // Nothing to send; what arrives is dropped until the player leaves.
        Session->WorkOnMessages(Z_MAIN_DESKTOP_MESSAGE_HANDLER_B);
        return 1;
    case Z_MAIN_TRANSFER_HOST_SENDING: {
        if (ChunksDone < ChunkCount && TransferBuffer) {
            const u32 bytes = Z_MAIN_TransferChunkLength(TransferSize, ChunksDone);
            u8 chunk[4 + Z_MAIN_TRANSFER_CHUNK];
            QorvanEndian::PutWordLSB(chunk, ChunksDone);
            QorvanEndian::PutWordLSB(chunk + 2, u16(bytes));
            memcpy(chunk + 4, TransferPosition, bytes);
            if (!WaitForAnswers(Z_MAIN_MSG_TRANSFER_CHUNK, chunk, 4 + bytes, ANSWER_ALLOWANCE))
                return 0;
            ChunksDone++;
            TransferPosition += bytes;
        }
        if (ChunksDone < ChunkCount)
            return 1;
        QorvanMemory::FreeMemory(TransferBuffer);
        TransferBuffer = TransferPosition = nullptr;
        TransferStage = Z_MAIN_TRANSFER_HOST_ALL_SENT;
        return 1;
    }
    case Z_MAIN_TRANSFER_HOST_ALL_SENT:
        // From here on whatever arrives but the answers is the game's.
        HandOver();
        if (!WaitForAnswers(Z_MAIN_MSG_TRANSFER_ALL_SENT, nullptr, 0, ANSWER_ALLOWANCE))
            return 0;
        EnterNetworkGame();
        return 1;
    case Z_MAIN_TRANSFER_NONE:
    case Z_MAIN_TRANSFER_FAILED:
        return 0;
    default:
        break;
    }

    // A client.
    Session->WorkOnMessages(Z_MAIN_DESKTOP_MESSAGE_HANDLER_B);
    if (TransferStage == Z_MAIN_TRANSFER_FAILED || !Session)
        return 0;
    const u32 now = QorvanOS::Time();
    switch (TransferStage) {
    case Z_MAIN_TRANSFER_CLIENT_READY:
        if (now - TransferClock < CLIENT_PAUSE_MS)
            break;
        if (ownSeat != NO_SLOT)
            SendMessage(Z_MAIN_MSG_TRANSFER_READY, &ownSeat, 1);
        TransferStage = Z_MAIN_TRANSFER_CLIENT_SIZE;
        [[fallthrough]];
    case Z_MAIN_TRANSFER_CLIENT_SIZE:
        if (ChunkCount == UNKNOWN)
            break;
        TransferStage = Z_MAIN_TRANSFER_CLIENT_SIZE_PAUSE;
        TransferClock = now;
        break;
    case Z_MAIN_TRANSFER_CLIENT_SIZE_PAUSE:
        if (now - TransferClock < CLIENT_PAUSE_MS)
            break;
        if (ownSeat != NO_SLOT)
            SendMessage(Z_MAIN_MSG_TRANSFER_ACKNOWLEDGED, &ownSeat, 1);
        TransferStage = Z_MAIN_TRANSFER_CLIENT_RECEIVING;
        ShowStatus(" ");
        break;
    case Z_MAIN_TRANSFER_CLIENT_RECEIVING: {
        if (ChunksDone < ChunkCount)
            break;
        std::string failed;
        const u8 *bytes = TransferBuffer;
        const u32 size = TransferSize;
        const bool written = QorvanFile::FileReplace(
            TRANSFER_FILE, QORFILE_STORAGE | QORFILE_WRITE,
            [&](void *out) { return QorvanFile::FileWrite(out, bytes, s32(size)) == s32(size); }, false,
            &failed);
        QorvanMemory::FreeMemory(TransferBuffer);
        TransferBuffer = TransferPosition = nullptr;
        if (!written) {
            EndTransfer((std::string(TRANSFER_FILE) + " not written: " + failed).c_str());
            return 0;
        }
        TransferStage = Z_MAIN_TRANSFER_CLIENT_WRITTEN;
        Session->SavedGameReceived = true;
        break;
    }
    default:
        break;
    }
    if (TransferStage == Z_MAIN_TRANSFER_CLIENT_WRITTEN && TransferAllSent) {
        if (ownSeat != NO_SLOT)
            SendMessage(Z_MAIN_MSG_TRANSFER_ACKNOWLEDGED, &ownSeat, 1);
        EnterNetworkGame();
        return 1;
    }
    if (now - TransferHeard >= HOST_SILENCE_MS) {
        EndTransfer(WHY_SILENT);
        return 0;
    }
    return 1;
}
