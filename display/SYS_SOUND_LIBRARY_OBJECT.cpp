/*
 * Implements the sound object's record helpers and the library object, which wraps one sound
 * object with 12 keyword slots and a heap-held description. Clear sets the empty state: no
 * description, every keyword 0xFFFF, and a cleared sound object. Destruct frees the description
 * and then clears. Copy construction and assignment both go through CopyTo, which destructs the
 * target before copying the description into a new block. Save and ReadFromFile use the same
 * order: the sound object, then the keywords, then the zero-terminated text.
 */
#include "display/SYS_SOUND_LIBRARY_OBJECT.h"

#include <cmath>
#include <cstring>

#include "framework/QorvanEndian.h"
#include "framework/QorvanFile.h"
#include "framework/QorvanMemory.h"
#include "world/EndianConvert.h"

void SYS_SOUND_OBJECT_Clear(SYS_SOUND_OBJECT *o) {
    memset(o, 0, sizeof *o);
    o->Volume = 100;
    o->Wave = 0xFFFF;
}

u32 SYS_SOUND_OBJECT_Load(SYS_SOUND_OBJECT *o, void *file) {
    if (QorvanFile::FileRead(file, o, sizeof *o) != static_cast<s32>(sizeof *o))
        return 0;
    EndianConvert_SYS_SOUND_OBJECT(o);
    return 1;
}

s16 SYS_SOUND_OBJECT_GetRealVolume(SYS_SOUND_OBJECT *o) {
    if (o->Volume == 100)
        return 0;
    const s16 volume = static_cast<s16>(o->Volume);
    if (o->Volume == 0)
        o->Volume = 1;
    const s32 below = 100 - volume;
    // Worked values: volume 80 gives 100 - 80 = 20, and -0.4 x 400 = -160. Volume 0 gives -0.4 x
    // 10000 = -4000, which still fits an s16.
    return static_cast<s16>(static_cast<s32>(std::trunc(-0.4 * below * below)));
}

u32 SYS_SOUND_OBJECT_InUse(const void *record) {
    return static_cast<const SYS_SOUND_OBJECT *>(record)->Wave != 0xFFFF;
}

void SYS_SOUND_OBJECT_ClearUse(void *record) { static_cast<SYS_SOUND_OBJECT *>(record)->Wave = 0xFFFF; }

void SYS_SOUND_LIBRARY_OBJECT::Clear() {
    Description = nullptr;
    for (u16 &k : Keyword)
        k = 0xFFFF;
    SYS_SOUND_OBJECT_Clear(&Object);
}

void SYS_SOUND_LIBRARY_OBJECT::Destruct() {
    QorvanMemory::FreeMemory(Description);
    Clear();
}

SYS_SOUND_LIBRARY_OBJECT::SYS_SOUND_LIBRARY_OBJECT(const SYS_SOUND_LIBRARY_OBJECT &other) {
    // Clear must run first because CopyTo destructs the target, which frees Description; a new
    // object's pointer has to be null before that happens.
    Clear();
    other.CopyTo(*this);
}

SYS_SOUND_LIBRARY_OBJECT &SYS_SOUND_LIBRARY_OBJECT::operator=(const SYS_SOUND_LIBRARY_OBJECT &other) {
    // Without this guard, CopyTo would destruct the object and free its own description before
    // copying it.
    if (this != &other)
        other.CopyTo(*this);
    return *this;
}

void SYS_SOUND_LIBRARY_OBJECT::CopyTo(SYS_SOUND_LIBRARY_OBJECT &other) const {
    // After Destruct, the target has no description. A source without one leaves the target
    // without one, because SetDescription ignores null.
    other.Destruct();
    other.Object = Object;
    memcpy(other.Keyword, Keyword, sizeof Keyword);
    other.SetDescription(Description);
}

void SYS_SOUND_LIBRARY_OBJECT::SetDescription(const char *text) {
    if (!text || !*text)
        return;
    // strnlen stops at MAX_DESCRIPTION, so a 600-character text becomes 499 characters in a
    // 500-byte block.
    const size_t length = strnlen(text, MAX_DESCRIPTION);
    char *copy = static_cast<char *>(QorvanMemory::AllocMemory(static_cast<u32>(length + 1)));
    if (!copy)
        return;
    memcpy(copy, text, length);
    copy[length] = 0;
    // The old block is freed only after the new copy exists, so a failed allocation keeps the
    // previous description.
    QorvanMemory::FreeMemory(Description);
    Description = copy;
}

u32 SYS_SOUND_LIBRARY_OBJECT::AddKeyword(u16 k) {
    // Adding 0xFFFF always returns 0. If any slot is empty, HasKeyword matches that slot; if none
    // is empty, no slot takes it.
    if (HasKeyword(k))
        return 0;
    for (u16 &entry : Keyword)
        if (entry == 0xFFFF) {
            entry = k;
            return 1;
        }
    return 0;
}

void SYS_SOUND_LIBRARY_OBJECT::RemoveKeyword(u16 k) {
    for (u16 &entry : Keyword)
        if (entry == k) {
            entry = 0xFFFF;
            return;
        }
}

u32 SYS_SOUND_LIBRARY_OBJECT::HasKeyword(u16 k) const {
    for (u16 entry : Keyword)
        if (entry == k)
            return 1;
    return 0;
}

u32 SYS_SOUND_LIBRARY_OBJECT::HasAnyKeyword() const {
    for (u16 entry : Keyword)
        if (entry < 0xFFFF)
            return 1;
    return 0;
}

u32 SYS_SOUND_LIBRARY_OBJECT::Save(void *file) const {
    // The byte-order conversion works on a copy, so Object stays in host order.
    SYS_SOUND_OBJECT stored = Object;
    EndianConvert_SYS_SOUND_OBJECT(&stored);
    if (QorvanFile::FileWrite(file, &stored, sizeof stored) != static_cast<s32>(sizeof stored))
        return 0;
    for (u16 k : Keyword)
        if (QorvanEndian::FileWriteWordLSB(file, k) != 2)
            return 0;
    // A missing description is written as one space, which reads back as a one-space description.
    const char *text = Description ? Description : " ";
    const s32 length = static_cast<s32>(strlen(text)) + 1;
    return QorvanFile::FileWrite(file, text, length) == length;
}

u32 SYS_SOUND_LIBRARY_OBJECT::ReadFromFile(void *file) {
    Destruct();
    SYS_SOUND_OBJECT object;
    if (!SYS_SOUND_OBJECT_Load(&object, file))
        return 0;
    u8 words[2 * KEYWORDS];
    if (QorvanFile::FileRead(file, words, sizeof words) != static_cast<s32>(sizeof words))
        return 0;
    char text[MAX_DESCRIPTION + 1];
    u32 length = 0;
    // Lengths 0..499 are read into text. Reaching 500 means no terminator came within 500 bytes.
    for (;; length++) {
        if (length > MAX_DESCRIPTION)
            return 0; // no end within the stored form's limit
        u8 c;
        if (QorvanFile::FileRead(file, &c, 1) != 1)
            return 0;
        text[length] = static_cast<char>(c);
        if (!c)
            break;
    }
    // Members are set only after every read succeeds, so any failure leaves the state cleared by
    // Destruct.
    Object = object;
    for (u32 i = 0; i < KEYWORDS; i++)
        Keyword[i] = static_cast<u16>(words[2 * i] | (words[2 * i + 1] << 8));
    SetDescription(text);
    return 1;
}

u32 SYS_SOUND_LIBRARY_OBJECT::Load(void *file) {
    Destruct();
    return ReadFromFile(file);
}
