/*
 * Keeps the local player's messages in an L_POOL of G_MESSAGE records, with texts and senders in
 * arrays indexed like the records. AddMessage takes a free record, marks it in use through its
 * Text field, stores the cut text and stamps the next serial. RemoveMessage frees the text, the
 * sender and the record together. SaveToSection copies the records slot for slot into a section,
 * with the texts of used slots. LoadFromSection swaps in a section of matching shape, restores the
 * pool's callbacks and forgets the senders.
 */
#include "ui/G_MESSAGE_POOL.h"

#include <cstring>
#include <new>

#include "framework/QorvanApp.h"
#include "world/EndianConvert.h"
#include "world/L_MAP.h"

G_MESSAGE_POOL *lpMESSAGEPOOL = nullptr;

void G_MESSAGE_POOL::Construct(u32 capacity) {
    // Destructing first frees an older pool when Construct is called again.
    Destruct();
    Clear();
    // The capacity is clamped to CAPACITY: a request for 80 gives 50.
    Pool.Construct(capacity < CAPACITY ? capacity : CAPACITY, sizeof(G_MESSAGE), G_MESSAGE_InUse,
                   G_MESSAGE_ClearUse);
}

void G_MESSAGE_POOL::ForgetSenders() {
    for (u8 &s : Sender)
        s = NO_SENDER;
}

void G_MESSAGE_POOL::Destruct() {
    Pool.Destruct();
    for (std::string &text : Text)
        std::string().swap(text);
    ForgetSenders();
    NextSerial = 0;
}

G_MESSAGE *G_MESSAGE_POOL::GetPtr(u16 index) {
    // The scratch record is zeroed and given no place on every call, so writes made through an
    // earlier bad index never show.
    if (index >= Pool.Capacity) {
        QorvanApp::Abort();
        static G_MESSAGE scratch;
        memset(&scratch, 0, sizeof scratch);
        scratch.X = scratch.Y = NO_PLACE;
        return &scratch;
    }
    return reinterpret_cast<G_MESSAGE *>(Pool.GetElementPtr(index));
}

const char *G_MESSAGE_POOL::GetText(u16 index) const {
    return Pool.IsValidIndex(index) ? Text[index].c_str() : nullptr;
}

u16 G_MESSAGE_POOL::AddMessage(const char *text, u8 kind) {
    return AddMessage(text, kind, NO_PLACE, NO_PLACE);
}

u16 G_MESSAGE_POOL::AddMessage(const char *text, u8 kind, u8 x, u8 y) {
    if (!Pool.Records)
        return NONE;
    const u32 index = Pool.AddElement();
    // The index is checked against CAPACITY as well, because Text and Sender hold only CAPACITY
    // entries.
    if (index == L_POOL::NONE || index >= CAPACITY)
        return NONE;
    G_MESSAGE *m = GetPtr(static_cast<u16>(index));
    m->Text = 1; // in use: the pool takes the record back through its in-use mark
    const char *t = text ? text : "";
    try {
        // Texts are cut at MAX_TEXT: a 1200-character text keeps its first 999.
        Text[index].assign(t, strnlen(t, MAX_TEXT));
    } catch (const std::bad_alloc &) {
        // No memory for the text: the message is lost and its record given back; callers
        // go on without it.
        Pool.RemoveElement(index);
        return NONE;
    }
    m->Serial = NextSerial++;
    m->Kind = kind;
    m->X = x;
    m->Y = y;
    // A reused slot must not keep the sender of an earlier chat line.
    Sender[index] = NO_SENDER;
    return static_cast<u16>(index);
}

u16 G_MESSAGE_POOL::AddChatMessage(const char *text, u8 sender) {
    const u16 index = AddMessage(text, KIND_RECEIVED);
    if (index != NONE)
        Sender[index] = sender < 6 ? sender : NO_SENDER;
    return index;
}

u8 G_MESSAGE_POOL::GetSender(u16 index) const {
    // The index is checked before Sender is read.
    return index < CAPACITY && Pool.IsValidIndex(index) ? Sender[index] : NO_SENDER;
}

void G_MESSAGE_POOL::RemoveMessage(u16 index) {
    if (!Pool.IsValidIndex(index))
        return;
    std::string().swap(Text[index]);
    Sender[index] = NO_SENDER;
    Pool.RemoveElement(index);
}

void G_MESSAGE_POOL::EndianFix() {
    if (Pool.Records)
        EndianConvert_Array(EndianConvert_G_MESSAGE, Pool.Records, Pool.Capacity);
}

u32 G_MESSAGE_POOL::SaveToSection(L_MESSAGE_SECTION &section) const {
    section.Clear();
    section.NextSerial = NextSerial;
    if (!Pool.Records)
        return 1;
    L_POOL &out = section.Pool;
    // A section whose pool differs in capacity or record size cannot take a slot-for-slot copy, so
    // 0 is returned.
    if (out.Capacity != Pool.Capacity || out.ElementSize != Pool.ElementSize)
        return 0;
    // Record for record, so that every message keeps its slot across a save and a load.
    memcpy(out.Records, Pool.Records, Pool.Capacity * Pool.ElementSize);
    // The free-slot bookkeeping is copied too, so a loaded pool hands out slots as this one would.
    out.Used = Pool.Used;
    out.NextFree = Pool.NextFree;
    out.HighestUsed = Pool.HighestUsed;
    for (u32 i = 0; i < Pool.Capacity; i++)
        section.Text[i] = Pool.IsValidIndex(i) ? Text[i] : std::string();
    return 1;
}

void G_MESSAGE_POOL::LoadFromSection(L_MESSAGE_SECTION &section) {
    // A section of another shape is ignored and the pool stays as it was.
    if (!Pool.Records || section.Pool.Capacity != Pool.Capacity ||
        section.Pool.ElementSize != Pool.ElementSize)
        return;
    Pool.Swap(section.Pool);
    // The in-use callbacks are set again after the swap so that they are the message record's own.
    Pool.InUse = G_MESSAGE_InUse;
    Pool.ClearUse = G_MESSAGE_ClearUse;
    // Texts of slots that the loaded pool does not use are dropped.
    for (u32 i = 0; i < CAPACITY; i++) {
        Text[i].swap(section.Text[i]);
        if (!Pool.IsValidIndex(i))
            std::string().swap(Text[i]);
    }
    ForgetSenders();
    NextSerial = section.NextSerial;
}

u32 G_MESSAGE_POOL::Save(void *file) const {
    L_MESSAGE_SECTION section;
    return SaveToSection(section) && section.Write(file) ? 1 : 0;
}

u32 G_MESSAGE_POOL::Load(void *file, std::string *why) {
    L_MESSAGE_SECTION section;
    // Without a map the section is checked against a 0 by 0 size.
    const u32 width = lpMAP ? lpMAP->width : 0, height = lpMAP ? lpMAP->height : 0;
    if (!section.Read(file, width, height, why))
        return 0;
    LoadFromSection(section);
    return 1;
}
