/*
 * Default bodies for the sound back-end. Start, upload and play report failure, while stop and
 * shut-down do nothing. Free releases the encoded image of a slot in QorvanAudio::Sound, and the
 * three settings defer to SoundGeneric.
 */
#include "framework/SoundSystem.h"

#include "framework/QorvanAudio.h"
#include "framework/QorvanMemory.h"

SoundSystem::SoundSystem() {}

SoundSystem::~SoundSystem() {}

// No device: the audio layer stays closed and plays nothing.
bool SoundSystem::SystemSoundInit() { return false; }

bool SoundSystem::SystemUploadSound(u32) { return false; }

bool SoundSystem::SystemPlaySound(u32) { return false; }

void SoundSystem::SystemStopSound(u32) {}

void SoundSystem::SystemFreeSound(u32 id) {
    // An id at or past QOR_SOUND_SLOTS is ignored.
    if (id >= QOR_SOUND_SLOTS)
        return;
    QorvanSound &slot = QorvanAudio::Sound[id];
    QorvanMemory::FreeMemory(slot.Encoded);
    // Pointer and size are cleared together, so no later read is bounded by the size of a freed
    // image.
    slot.Encoded = nullptr;
    slot.EncodedSize = 0;
}

void SoundSystem::SystemReleaseSound(u32 id) {
    // Both calls are virtual, so a derived back-end's stop runs before its free.
    SystemStopSound(id);
    SystemFreeSound(id);
}

void SoundSystem::SystemSoundShutDown() {}

bool SoundSystem::SetSoundVolume(u32 id, s16 volume) { return SoundGeneric::SetSoundVolume(id, volume); }

bool SoundSystem::SetSoundFrequency(u32 id, s32 frequency) {
    return SoundGeneric::SetSoundFrequency(id, frequency);
}

bool SoundSystem::SetSoundPan(u32 id, s32 pan) { return SoundGeneric::SetSoundPan(id, pan); }
