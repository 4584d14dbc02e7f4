/*
 * Keeps a bank of waves, holding data, id and size at each index, and a pool of sound objects that
 * name a wave by index, and plays them through the audio back-end's slots. ReadFromFile and
 * WriteToFile carry the bank and the pool image in little-endian order. AddObject and RemoveObject
 * load and release waves as objects refer to them. Each play takes a slot through
 * InitNewSoundBuffer, which stamps the start order and counts Playing; Update and StopAllBuffers
 * release slots and lower the count. Positional plays scale volume by distance to ListenerX and
 * ListenerY within HearingRange.
 */
#include "display/X_SOUND_POOL.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/SYS_SOUND_LIBRARY_OBJECT.h"
#include "framework/QorvanAudio.h"
#include "framework/QorvanEndian.h"
#include "framework/QorvanFile.h"
#include "framework/QorvanMemory.h"
#include "world/EndianConvert.h"

X_SOUND_POOL *lpSOUND_POOL = nullptr;

// The game's start-up installs the speech archive's reader, the language of the preferences
// and the settings' SOUND_VOLUME (MAIN_InitGlobalObjects).
u8 *(*X_SOUND_POOL::LoadSpeech)(char *name) = nullptr;
u32 (*X_SOUND_POOL::SettingsVolume)() = nullptr;
u8 (*X_SOUND_POOL::Language)() = nullptr;

namespace {
// trunc toward zero, kept as the 16-bit value the original arithmetic held.
s16 Trunc16(f64 v) {
    // Truncates toward zero, so -2.7 gives -2, and clamps to the s32 range before narrowing to 16
    // bits.
    const f64 t = std::trunc(v);
    const s32 wide = t > 2147483647.0 ? 2147483647 : t < -2147483648.0 ? INT32_MIN : static_cast<s32>(t);
    return static_cast<s16>(wide);
}

// Takes the sum of the axis distances times the square root of two, truncated: dx 3 and dy 4 give
// 7 x 1.414 = 9.899, so 9.
s16 Distance(s32 x, s32 y, s32 lx, s32 ly) {
    return Trunc16((std::abs(static_cast<f64>(x) - lx) + std::abs(static_cast<f64>(y) - ly)) *
                   1.414213562373);
}

// The level of a sound (100 at full volume, 80 next to the listener) scaled by the
// settings' step.
s16 Volume(s16 level) { return Trunc16(level * X_SOUND_POOL::SettingsStep() * 0.05); }

// Flag bit 2 of PlaySound: the back-end gives the sound a channel even when every one is
// busy.
constexpr u8 PLAY_PRIORITY = 0x04;

// At volumes below 4 nothing is started.
void PlaySlot(s8 slot, s16 volume, u8 flags = 0) {
    if (volume >= 4)
        QorvanAudio::PlaySound(static_cast<u32>(slot), flags, volume, 0, 0);
}
} // namespace

// A raw setting of 65535 gives 16383 / 819 = 20, so Volume(100) = 100 x 20 x 0.05 = 100. With no
// reader installed the step is 0, and every later volume is below 4 and silent.
s32 X_SOUND_POOL::SettingsStep() {
    const u32 raw = SettingsVolume ? SettingsVolume() : 0;
    return static_cast<s32>((raw / 4) / 819);
}

X_SOUND_POOL::X_SOUND_POOL() {
    // The arrays are set before Construct because Construct calls Destruct, which frees every
    // WaveData pointer.
    for (u32 i = 0; i < MAX_WAVES; i++) {
        WaveData[i] = nullptr;
        WaveId[i] = 0xFFFF;
        WaveSize[i] = 0;
    }
    WaveCount = ObjectCapacity = 0;
    Construct(0, 0);
}

X_SOUND_POOL::X_SOUND_POOL(const char *path) : X_SOUND_POOL() {
    void *file = QorvanFile::FileOpen(path, QORFILE_READ);
    // A file that cannot be opened leaves an empty, enabled bank, and ReadFromFile also empties
    // the bank of a damaged one.
    if (file) {
        if (!ReadFromFile(file))
            fprintf(stderr, "%s: the sound bank is damaged; the game stays silent\n", path);
        QorvanFile::FileClose(file);
    }
    Enabled = 1;
}

X_SOUND_POOL::X_SOUND_POOL(void *file) : X_SOUND_POOL() {
    if (file)
        ReadFromFile(file);
    Enabled = 1;
}

X_SOUND_POOL::~X_SOUND_POOL() { Destruct(); }

void X_SOUND_POOL::Clear() {
    Enabled = 0;
    Playing = 0;
    Started = 0;
    for (u32 slot = 0; slot < SLOTS; slot++) {
        SlotStarted[slot] = 0;
        SlotUse[slot] = SLOT_OTHER;
    }
    ListenerX = ListenerY = 0;
    // Kept at least 1 because the positional plays divide by the range.
    HearingRange = 1;
    for (u32 slot = 0; slot < SLOTS; slot++)
        QorvanAudio::FreeSound(slot);
}

void X_SOUND_POOL::Construct(u16 capacity, u16 waves) {
    Destruct();
    Clear();
    // ObjectCapacity takes the capacity the pool actually got, which ReadFromFile compares with
    // the file's value.
    Objects.Construct(capacity, sizeof(SYS_SOUND_OBJECT), SYS_SOUND_OBJECT_InUse, SYS_SOUND_OBJECT_ClearUse);
    ObjectCapacity = static_cast<u16>(Objects.Capacity);
    // Waves beyond MAX_WAVES are dropped because the arrays hold no more.
    WaveCount = static_cast<u16>(waves > MAX_WAVES ? MAX_WAVES : waves);
    Enabled = 1;
}

void X_SOUND_POOL::Destruct() {
    for (u32 i = 0; i < MAX_WAVES; i++) {
        QorvanMemory::FreeMemory(WaveData[i]);
        WaveData[i] = nullptr;
        WaveId[i] = 0xFFFF;
        WaveSize[i] = 0;
    }
    WaveCount = 0;
    Objects.Destruct();
    ObjectCapacity = 0;
}

u32 X_SOUND_POOL::ReadFromFile(void *file) {
    // Starts from an empty bank, so every early return leaves one.
    Construct(0, 0);
    const u32 fileSize = QorvanFile::FileSize(file);
    auto left = [&]() -> u64 {
        const u32 at = QorvanFile::FilePoss(file);
        return at < fileSize ? fileSize - at : 0;
    };
    u8 head[4];
    if (QorvanFile::FileRead(file, head, 4) != 4)
        return 0;
    const u16 capacity = QorvanEndian::GetWordLSB(head), count = QorvanEndian::GetWordLSB(head + 2);
    // The tables hold 4 bytes of size and 2 of id per wave ahead of the data, so fewer than 6 x
    // count remaining bytes cannot hold them.
    if (count > MAX_WAVES || left() < 6ull * count)
        return 0;
    u32 sizes[MAX_WAVES];
    u16 ids[MAX_WAVES];
    QorvanEndian::FileReadLongArrayLSB(file, sizes, count);
    QorvanEndian::FileReadWordArrayLSB(file, ids, count);

    // Into a fresh bank; kept only when all of it holds up.
    Construct(capacity, count);
    // Fails when the pool could not be built at the header's capacity.
    bool ok = Objects.Capacity == capacity;
    for (u32 i = 0; ok && i < count; i++) {
        WaveId[i] = ids[i];
        u8 flag[4];
        if (QorvanFile::FileRead(file, flag, 4) != 4) {
            ok = false;
            break;
        }
        const u32 present = QorvanEndian::GetLongLSB(flag);
        // The flag must be 0 or 1; any other value marks the file as damaged.
        if (present > 1) {
            ok = false;
            break;
        }
        // An absent wave or a wave of size 0 has no data bytes in the file.
        if (!present || sizes[i] == 0)
            continue;
        // A size larger than the rest of the file is refused before anything is allocated.
        if (sizes[i] > left()) {
            ok = false;
            break;
        }
        WaveData[i] = static_cast<u8 *>(QorvanMemory::AllocMemory(sizes[i]));
        ok = WaveData[i] && QorvanFile::FileRead(file, WaveData[i], static_cast<s32>(sizes[i])) ==
                                static_cast<s32>(sizes[i]);
        WaveSize[i] = sizes[i];
    }
    // The pool image, checked against its own header and against the bank.
    L_POOL read;
    ok = ok &&
         read.ReadFromFile(file, sizeof(SYS_SOUND_OBJECT), L_POOL::MAX_CAPACITY, SYS_SOUND_OBJECT_InUse) &&
         read.Capacity == capacity;
    // Each record is converted to host order first; then its wave index must be 0xFFFF or below
    // the bank's wave count.
    for (u32 i = 0; ok && i < read.Capacity; i++) {
        SYS_SOUND_OBJECT *o = reinterpret_cast<SYS_SOUND_OBJECT *>(read.GetElementPtr(i));
        EndianConvert_SYS_SOUND_OBJECT(o);
        if (o->Wave != 0xFFFF && o->Wave >= count)
            ok = false;
    }
    if (!ok) {
        // Any failure discards what was read and leaves an empty bank.
        Construct(0, 0);
        return 0;
    }
    Objects.Swap(read);
    // The callbacks are set again after the swap so the live pool carries both.
    Objects.InUse = SYS_SOUND_OBJECT_InUse;
    Objects.ClearUse = SYS_SOUND_OBJECT_ClearUse;
    return 1;
}

u32 X_SOUND_POOL::Load(void *file) {
    Destruct();
    return ReadFromFile(file);
}

u32 X_SOUND_POOL::WriteToFile(void *file) {
    if (!file)
        return 0;
    // Writes the layout ReadFromFile expects: capacity, count, the sizes, the ids, then a presence
    // flag and the bytes for each wave, and last the pool image.
    bool ok = QorvanEndian::FileWriteWordLSB(file, ObjectCapacity) == 2 &&
              QorvanEndian::FileWriteWordLSB(file, WaveCount) == 2;
    for (u32 i = 0; ok && i < WaveCount; i++)
        ok = QorvanEndian::FileWriteLongLSB(file, WaveData[i] ? WaveSize[i] : 0) == 4;
    for (u32 i = 0; ok && i < WaveCount; i++)
        ok = QorvanEndian::FileWriteWordLSB(file, WaveId[i]) == 2;
    for (u32 i = 0; ok && i < WaveCount; i++) {
        const bool present = WaveData[i] != nullptr;
        ok = QorvanEndian::FileWriteLongLSB(file, present ? 1 : 0) == 4;
        if (ok && present && WaveSize[i])
            ok = QorvanFile::FileWrite(file, WaveData[i], static_cast<s32>(WaveSize[i])) ==
                 static_cast<s32>(WaveSize[i]);
    }
    if (!ok)
        return 0;
    // The records are converted to file order in place for the write and converted again after it,
    // so the pool in memory ends as it was. The second pass runs whatever the write returned.
    for (u32 i = 0; i < Objects.Capacity; i++)
        EndianConvert_SYS_SOUND_OBJECT(reinterpret_cast<SYS_SOUND_OBJECT *>(Objects.GetElementPtr(i)));
    const u32 written = Objects.WriteToFile(file);
    for (u32 i = 0; i < Objects.Capacity; i++)
        EndianConvert_SYS_SOUND_OBJECT(reinterpret_cast<SYS_SOUND_OBJECT *>(Objects.GetElementPtr(i)));
    return written;
}

// Searches linearly; the first index with the id wins, and 0xFFFF means none has it.
u16 X_SOUND_POOL::SearchWaveNum(u16 id) const {
    for (u32 i = 0; i < WaveCount; i++)
        if (WaveId[i] == id)
            return static_cast<u16>(i);
    return 0xFFFF;
}

u16 X_SOUND_POOL::AddWave(u16 id, const char *path) {
    // Takes the first index below WaveCount that has no data. The bank never grows past the count
    // set at Construct, so a full bank, or one with zero waves, returns 0xFFFF.
    for (u32 i = 0; i < WaveCount; i++) {
        if (WaveData[i])
            continue;
        u8 *data = static_cast<u8 *>(QorvanMemory::FileToMemory(path));
        if (!data)
            return 0xFFFF;
        WaveData[i] = data;
        WaveId[i] = id;
        WaveSize[i] = QorvanMemory::MemorySize(data);
        return static_cast<u16>(i);
    }
    return 0xFFFF;
}

u32 X_SOUND_POOL::AddObject(const SYS_SOUND_OBJECT *object, const char *path) {
    // object->Wave comes in as an id, while the stored record holds the bank index instead. The
    // file is loaded only when no wave has that id yet.
    u16 wave = SearchWaveNum(object->Wave);
    if (wave == 0xFFFF)
        wave = AddWave(object->Wave, path);
    if (wave == 0xFFFF)
        return 0;
    const u32 index = Objects.AddElement();
    if (index == L_POOL::NONE)
        return 0;
    SYS_SOUND_OBJECT *record = reinterpret_cast<SYS_SOUND_OBJECT *>(Objects.GetElementPtr(index));
    *record = *object;
    record->Wave = wave;
    return 1;
}

void X_SOUND_POOL::RemoveObject(u16 index) {
    if (!Objects.IsValidIndex(index))
        return;
    const u16 wave = reinterpret_cast<SYS_SOUND_OBJECT *>(Objects.GetElementPtr(index))->Wave;
    Objects.RemoveElement(index);
    // The wave is freed only when no record of the pool still names it.
    for (u32 i = 0; i < Objects.Capacity; i++)
        if (reinterpret_cast<SYS_SOUND_OBJECT *>(Objects.GetElementPtr(i))->Wave == wave)
            return;
    if (wave < WaveCount) {
        QorvanMemory::FreeMemory(WaveData[wave]);
        WaveData[wave] = nullptr;
        WaveSize[wave] = 0;
        WaveId[wave] = 0xFFFF;
    }
}

void X_SOUND_POOL::Update() {
    // A sound whose time is up by the game's clock may still be on its way through the
    // device: its slot is freed, the sound is left to end.
    for (u32 slot = 0; slot < SLOTS; slot++)
        if (QorvanAudio::SoundStatus(slot) == 1) {
            QorvanAudio::ReleaseSound(slot);
            if (Playing)
                Playing--;
        }
}

void X_SOUND_POOL::StopAllBuffers() {
    for (u32 slot = 0; slot < SLOTS; slot++)
        if (QorvanAudio::SoundStatus(slot) != 0) {
            QorvanAudio::FreeSound(slot);
            if (Playing)
                Playing--;
        }
}

s8 X_SOUND_POOL::InitNewSoundBuffer(u8 *wave, u32 size) {
    // Takes the first idle slot that decodes the wave. The stamp from the ever-growing Started
    // counter records the start order that FreeOldestMapSound compares.
    for (u32 slot = 0; slot < SLOTS; slot++)
        if (QorvanAudio::SoundStatus(slot) == 0 && QorvanAudio::DecodeWAV(slot, wave, size, 0)) {
            Playing++;
            SlotStarted[slot] = ++Started;
            SlotUse[slot] = SLOT_OTHER;
            return static_cast<s8>(slot);
        }
    return -1;
}

bool X_SOUND_POOL::FreeOldestMapSound() {
    s32 chosen = -1;
    // Finds the oldest by signed difference, which holds across the counter's wrap: stamps
    // 0xFFFFFFFF and 1 differ by 0xFFFFFFFE, read as -2, so the sound stamped 0xFFFFFFFF is older.
    for (u32 slot = 0; slot < SLOTS; slot++)
        if (SlotUse[slot] == SLOT_POSITIONAL && QorvanAudio::SoundStatus(slot) != 0 &&
            (chosen < 0 || static_cast<s32>(SlotStarted[slot] - SlotStarted[chosen]) < 0))
            chosen = static_cast<s32>(slot);
    if (chosen < 0)
        return false;
    QorvanAudio::FreeSound(static_cast<u32>(chosen));
    SlotUse[chosen] = SLOT_OTHER;
    if (Playing)
        Playing--;
    return true;
}

u8 *X_SOUND_POOL::ObjectWave(u16 n, u32 &size) {
    if (!Objects.IsValidIndex(n))
        return nullptr;
    const u16 wave = reinterpret_cast<SYS_SOUND_OBJECT *>(Objects.GetElementPtr(n))->Wave;
    // Returns nullptr for an unused record, a wave index out of range or a wave without data.
    if (wave >= WaveCount || !WaveData[wave])
        return nullptr;
    size = WaveSize[wave];
    return WaveData[wave];
}

u32 X_SOUND_POOL::PlayObject(u16 n) {
    // A sound without position answers the player (a refusal, a page opened, a message):
    // a busy town's own sounds never swallow it. From eleven sounds on it takes the place of
    // the map's sound that started first, never the last slot, which is kept for a unit's
    // word; with none of the map's playing it is refused. The back-end gives it a channel.
    u32 size = 0;
    u8 *wave = Enabled ? ObjectWave(n, size) : nullptr;
    if (!wave || (Playing > 10 && !FreeOldestMapSound()))
        return 0;
    const s8 slot = InitNewSoundBuffer(wave, size);
    if (slot < 0)
        return 0;
    SYS_SOUND_OBJECT *object = reinterpret_cast<SYS_SOUND_OBJECT *>(Objects.GetElementPtr(n));
    // A real volume of -2000, for example, gives 100 - trunc(20) = 80.
    const s16 level = static_cast<s16>(100 - Trunc16(SYS_SOUND_OBJECT_GetRealVolume(object) * -0.01));
    PlaySlot(slot, Volume(level), PLAY_PRIORITY);
    return 1;
}

u32 X_SOUND_POOL::Play2DObject(u16 n, s32 x, s32 y) {
    u32 size = 0;
    // Positional sounds are refused once eleven are playing, and nothing is evicted for them.
    u8 *wave = Enabled && Playing <= 10 ? ObjectWave(n, size) : nullptr;
    if (!wave)
        return 0;
    const s32 range = HearingRange > 0 ? HearingRange : 1;
    const s16 d = Distance(x, y, ListenerX, ListenerY);
    // A sound out of range counts as played: the function returns 1 without using a slot.
    if (d >= range)
        return 1;
    const SYS_SOUND_OBJECT *object = reinterpret_cast<SYS_SOUND_OBJECT *>(Objects.GetElementPtr(n));
    s16 w = static_cast<s16>(object->Volume);
    // The spread moves the volume to between w - Spread and w + Spread + 1, because rand() % (2 x
    // Spread + 2) lies in 0..2 x Spread + 1.
    if (object->RandomSpread && w > object->Spread)
        w = static_cast<s16>(w - object->Spread + rand() % (2 * object->Spread + 2));
    // Range 20, distance 5 and w 100 give a = 100 - 15 x 100 / 20 = 25. Any a above 99 is too
    // quiet and skipped.
    s16 a = static_cast<s16>(100 - (range - d) * w / range);
    if (a > 99)
        return 1;
    a = a < 0 ? 0 : a;
    // a = 25 gives q = -250 and a level of 80 - trunc(1.5) = 79. a = 0 gives 80 and a = 99 gives
    // 80 - 23 = 57, so positional levels lie between 57 and 80.
    const s16 q = Trunc16(a * a * -0.4);
    const s8 slot = InitNewSoundBuffer(wave, size);
    if (slot < 0)
        return 0;
    // Marked positional so that FreeOldestMapSound may take its slot.
    SlotUse[slot] = SLOT_POSITIONAL;
    PlaySlot(slot, Volume(static_cast<s16>(80 - Trunc16(q * -0.006))));
    return 1;
}

u32 X_SOUND_POOL::SpeechName(u8 type, u8 kind, u32 variant, char *name, u32 size) {
    const char *base;
    if (type >= 14 && type <= 23) {
        if (kind >= 13)
            return 0;
        // Five names per kind; the other languages draw up to eight variants.
        base = X_SOUND_SOLDIER_SOUNDS[type - 14][kind][variant % 5];
    } else if (type < 14) {
        base = X_SOUND_CITIZEN_SOUNDS[type][kind == 0 ? 0 : 1];
    } else {
        return 0; // animals say nothing
    }
    // At most 30 characters, which leaves room in the caller's 48-byte buffer for the .wav it
    // appends.
    snprintf(name, size, "%.30s", base);
    return 1;
}

u32 X_SOUND_POOL::Play2DObjectFromDisk(u8 type, u8 kind, s32 x, s32 y) {
    // Once twelve or more sounds are playing, nothing new starts.
    if (!Enabled || Playing > 11)
        return 0;
    // x = -1 plays the speech without position, at level 80.
    const bool positioned = x != -1;
    const s32 range = HearingRange > 0 ? HearingRange : 1;
    s16 d = 0;
    if (positioned) {
        d = Distance(x, y, ListenerX, ListenerY);
        if (d >= range)
            return 1;
    }
    u32 variant = 0;
    // Language 0 draws from 5 variants and other languages from the per-kind count; SpeechName
    // then takes the result modulo 5.
    if (type >= 14 && type <= 23 && kind < 13)
        variant = static_cast<u32>(rand()) %
                  ((Language ? Language() : 0) == 0 ? 5 : X_SOUND_SOLDIER_MAX_DIFF[kind]);
    char name[48];
    if (!SpeechName(type, kind, variant, name, 40))
        return 0;
    strcat(name, ".wav");
    // The loaded buffer is freed below whether or not a slot was found, and the call returns 1
    // either way.
    u8 *member = LoadSpeech ? LoadSpeech(name) : nullptr;
    if (!member)
        return 0;
    const s8 slot = InitNewSoundBuffer(member, QorvanMemory::MemorySize(member));
    if (slot >= 0) {
        s16 q = 0;
        if (positioned) {
            SlotUse[slot] = SLOT_POSITIONAL;
            s16 a = static_cast<s16>(100 - (range - d) * 100 / range);
            a = a < 0 ? 0 : a;
            q = Trunc16(a * a * -0.4);
        }
        PlaySlot(slot, Volume(static_cast<s16>(80 - Trunc16(q * -0.006))));
    }
    QorvanMemory::FreeMemory(member);
    return 1;
}

u32 X_SOUND_POOL::Play2DFileFromDisk(const char *name) {
    // The volume is the step times 5, so step 20 gives 100. At 4 or below the call reports success
    // without loading anything.
    const s16 volume = Trunc16(SettingsStep() * 100.0 * 0.05);
    if (!Enabled || Playing > 11)
        return 0;
    if (volume <= 4)
        return 1;
    char file[300];
    // The name is cut to 250 characters so the suffix always fits.
    snprintf(file, sizeof file, "%.250s.wav", name);
    u8 *member = LoadSpeech ? LoadSpeech(file) : nullptr;
    if (!member)
        return 0;
    const s8 slot = InitNewSoundBuffer(member, QorvanMemory::MemorySize(member));
    if (slot >= 0)
        PlaySlot(slot, volume);
    QorvanMemory::FreeMemory(member);
    // A missing slot returns 0 here, whereas the positional speech function returns 1.
    return slot >= 0;
}
