// Sound slots: the portable front end. The back-end behind OSAudio plays them.
#include "framework/QorvanAudio.h"

#include "framework/QorMutexGuard.h"
#include "framework/QorvanMemory.h"
#include "framework/QorvanOS.h"
#include "framework/SoundSystem.h"

namespace {

// The framework mutex is taken around slot work for form only: one thread runs the game.
using SlotLock = QorMutexGuard;

// OSAudio points here until another back-end is set, so calls through OSAudio always have an
// object.
SoundSystem NoSoundDevice;

} // namespace

// Zeroes every field without freeing anything, so Name and Samples must be freed first, as
// ReleaseSlot does.
void QorvanSound::Clear() {
    Used = 0;
    FormatTag = 0;
    PriorityBias = 0;
    Channels = 0;
    Rate = 0;
    BlockAlign = 0;
    BytesPerSecond = 0;
    Bits = 0;
    DataLength = 0;
    DataOffset = 0;
    Length = 0;
    EndTime = 0;
    Loop = 0;
    Name = nullptr;
    Samples = nullptr;
    Encoded = nullptr;
    EncodedSize = 0;
}

QorvanSound QorvanAudio::Sound[QOR_SOUND_SLOTS] = {};
u32 QorvanAudio::MaxSounds = QOR_SOUND_SLOTS;
u8 QorvanAudio::SoundActiveStatus = 0;
u8 QorvanAudio::UseSoundStatus = 0;
u8 QorvanAudio::PrimaryChannels = 2;
u8 QorvanAudio::PrimaryBitRate = 8;
u32 QorvanAudio::PrimaryFrequency = 22050;
u8 QorvanAudio::CurrentSoundPriority = 156;
u32 QorvanAudio::CurrentSoundEnd = 0;
SoundSystem *QorvanAudio::OSAudio = &NoSoundDevice;

// Both bounds are tested, so the table size still guards the index whatever MaxSounds holds.
bool QorvanAudio::SlotInRange(u32 id) { return id < MaxSounds && id < QOR_SOUND_SLOTS; }

// Channels 0 marks sound as not wanted and stops what is playing, but it leaves the back-end open,
// because SoundActiveStatus is not changed.
void QorvanAudio::SetSoundMode(u8 channels, u8 bits, u32 rate) {
    SlotLock lock;
    PrimaryChannels = channels;
    PrimaryBitRate = bits;
    PrimaryFrequency = rate;
    if (channels == 0) {
        UseSoundStatus = 0;
        if (SoundActiveStatus)
            StopAllSounds();
    } else {
        UseSoundStatus = 1;
    }
}

bool QorvanAudio::SoundInit() {
    SlotLock lock;
    // Opening twice would drop the chunks of the open back-end: empty the slots instead.
    if (SoundActiveStatus) {
        FreeAllSounds();
        return true;
    }
    // If the open fails, the status stays 0 and the slots are left as they were.
    if (!SystemSoundInit())
        return false;
    SoundActiveStatus = 1;
    // This runs after the status is set, because FreeAllSounds does nothing while it is 0.
    FreeAllSounds();
    return true;
}

void QorvanAudio::SoundActivate() {
    SlotLock lock;
    // Only an opened back-end counts as active: a failed open leaves sound off.
    if (!SoundActiveStatus && SystemSoundInit())
        SoundActiveStatus = 1;
}

// Deactivation is a full shutdown that empties the slots, while SoundActivate only reopens the
// back-end.
void QorvanAudio::SoundDeActivate() {
    if (SoundActiveStatus)
        SoundShutDown();
}

void QorvanAudio::SoundShutDown() {
    SlotLock lock;
    if (!SoundActiveStatus)
        return;
    // Stopping and freeing go through calls that return early when SoundActiveStatus is 0, so the
    // status is cleared only after them. The back-end is closed last.
    StopAllSounds();
    FreeAllSounds();
    SoundActiveStatus = 0;
    // Slots that failed half-way may still hold a name; nothing survives the close.
    for (u32 id = 0; id < QOR_SOUND_SLOTS; ++id)
        ReleaseSlot(id);
    SystemSoundShutDown();
}

bool QorvanAudio::SoundActive() { return SoundActiveStatus != 0; }

bool QorvanAudio::ValidSound(u32 id) { return SlotInRange(id) && Sound[id].Used; }

bool QorvanAudio::ValidSoundPriority(u32) { return true; }

// Finds the lowest unused slot, or returns -1 when every slot in range is used.
s32 QorvanAudio::FindFreeSoundID() {
    SlotLock lock;
    for (u32 id = 0; SlotInRange(id); ++id)
        if (!Sound[id].Used)
            return static_cast<s32>(id);
    return -1;
}

bool QorvanAudio::UploadSound(u32 id) {
    if (!SlotInRange(id))
        return false;
    SlotLock lock;
    QorvanSound &slot = Sound[id];
    // Samples is freed whether or not the back-end accepts it, so afterwards the slot keeps only
    // its fields. Used is set only on success.
    bool ok = SystemUploadSound(id);
    if (ok) {
        slot.Used = 1;
        slot.Loop = 0;
        slot.PriorityBias = 0;
    }
    QorvanMemory::FreeMemory(slot.Samples);
    slot.Samples = nullptr;
    return ok;
}

// Sound being closed or the slot being unused returns true, so callers without sound carry on.
// False comes only from the back-end refusing to play. The frequency argument is not used.
bool QorvanAudio::PlaySound(u32 id, u8 flags, s16 volume, s32, s32 pan) {
    SlotLock lock;
    if (!SoundActiveStatus || !ValidSound(id))
        return true;
    QorvanSound &slot = Sound[id];
    // Stopping first restarts a sound that is already playing. Because StopSound also clears Loop,
    // the flags must be applied after it.
    StopSound(id);
    SetSoundVolume(id, volume);
    SetSoundPan(id, pan);
    // 0x02 is tested after 0x01, so flags 0x03 leave looping off. Flags 0x05 give looping with a
    // bias of 10, and 0x10 alone gives -10.
    if (flags & 0x01)
        slot.Loop = 1;
    if (flags & 0x02)
        slot.Loop = 0;
    slot.PriorityBias = (flags & 0x04) ? 10 : (flags & 0x10) ? -10 : 0;
    if (!SystemPlaySound(id))
        return false;
    // SoundStatus and WhilePlaying both measure against this end time.
    slot.EndTime = QorvanOS::Time() + slot.Length;
    return true;
}

void QorvanAudio::StopSound(u32 id) {
    SlotLock lock;
    if (!SoundActiveStatus || !ValidSound(id))
        return;
    SystemStopSound(id);
    Sound[id].EndTime = 0;
    Sound[id].Loop = 0;
}

void QorvanAudio::StopAllSounds() {
    if (!SoundActiveStatus)
        return;
    // The loop takes no lock of its own, because each StopSound call locks.
    for (u32 id = 0; SlotInRange(id); ++id)
        StopSound(id);
}

void QorvanAudio::FreeAllSounds() {
    if (!SoundActiveStatus)
        return;
    for (u32 id = 0; SlotInRange(id); ++id)
        FreeSound(id);
}

void QorvanAudio::FreeSound(u32 id) {
    SlotLock lock;
    if (!SoundActiveStatus || !ValidSound(id))
        return;
    // The sound is stopped and the back-end frees its copy before the slot's own memory is
    // returned.
    StopSound(id);
    SystemFreeSound(id);
    ReleaseSlot(id);
}

void QorvanAudio::ReleaseSound(u32 id) {
    SlotLock lock;
    if (!SoundActiveStatus || !ValidSound(id))
        return;
    SystemReleaseSound(id);
    Sound[id].EndTime = 0;
    Sound[id].Loop = 0;
    ReleaseSlot(id);
}

// Returns everything the slot owns and leaves it free.
void QorvanAudio::ReleaseSlot(u32 id) {
    QorvanSound &slot = Sound[id];
    QorvanMemory::FreeMemory(slot.Name);
    QorvanMemory::FreeMemory(slot.Samples);
    slot.Clear();
}

u8 QorvanAudio::SoundStatus(u32 id) {
    SlotLock lock;
    if (!SoundActiveStatus || !ValidSound(id))
        return 0;
    const QorvanSound &slot = Sound[id];
    // A set loop flag reports 3 before the end time is looked at. StopSound clears that flag.
    if (slot.Loop)
        return 3;
    // Compared as a difference, so the answer holds across the clock's wrap.
    if (slot.EndTime != 0 && static_cast<s32>(slot.EndTime - QorvanOS::Time()) > 0)
        return 2;
    return 1;
}

u32 QorvanAudio::SoundLength(u32 id) {
    if (!SoundActiveStatus || !ValidSound(id))
        return 0;
    return Sound[id].Length;
}

void QorvanAudio::WhilePlaying(u32 id) {
    // EndTime 0 means the sound was never played or has been stopped, so there is nothing to wait
    // for.
    if (!SoundActiveStatus || !ValidSound(id) || Sound[id].EndTime == 0)
        return;
    // The difference is signed, so an end time in the past gives 0 or less and no pause.
    s32 left = static_cast<s32>(Sound[id].EndTime - QorvanOS::Time());
    if (left > 0)
        QorvanOS::Pause(static_cast<u32>(left));
}

bool QorvanAudio::SetSoundVolume(u32 id, s16 volume) {
    SlotLock lock;
    if (!SoundActiveStatus || !ValidSound(id))
        return false;
    // Only volume passes on the back-end's answer; frequency and pan report true for any valid
    // slot.
    return OSAudio->SetSoundVolume(id, volume);
}

bool QorvanAudio::SetSoundFreq(u32 id, s32 frequency) {
    SlotLock lock;
    if (!SoundActiveStatus || !ValidSound(id))
        return false;
    OSAudio->SetSoundFrequency(id, frequency);
    return true;
}

bool QorvanAudio::SetSoundPan(u32 id, s32 pan) {
    SlotLock lock;
    if (!SoundActiveStatus || !ValidSound(id))
        return false;
    OSAudio->SetSoundPan(id, pan);
    return true;
}

void QorvanAudio::SoundUpdate() {}

// The argument is ignored, so MaxSounds keeps its value.
void QorvanAudio::SetMaxSounds(u32) {}

// The System calls forward without checking status; the public calls above do those checks.
bool QorvanAudio::SystemSoundInit() { return OSAudio->SystemSoundInit(); }

bool QorvanAudio::SystemUploadSound(u32 id) { return OSAudio->SystemUploadSound(id); }

bool QorvanAudio::SystemPlaySound(u32 id) { return OSAudio->SystemPlaySound(id); }

void QorvanAudio::SystemStopSound(u32 id) { OSAudio->SystemStopSound(id); }

void QorvanAudio::SystemFreeSound(u32 id) { OSAudio->SystemFreeSound(id); }

void QorvanAudio::SystemReleaseSound(u32 id) { OSAudio->SystemReleaseSound(id); }

void QorvanAudio::SystemSoundShutDown() { OSAudio->SystemSoundShutDown(); }
