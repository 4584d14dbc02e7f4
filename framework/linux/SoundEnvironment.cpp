#include "framework/linux/SoundEnvironment.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "framework/QorvanMemory.h"

SoundEnvironment SoundEnvironment::Environment;

SoundEnvironment::SoundEnvironment() { ResetSlots(); }

void SoundEnvironment::Install() {
    if (!QorvanAudio::SoundActiveStatus)
        QorvanAudio::OSAudio = &Environment;
}

void SoundEnvironment::ResetSlots() {
    for (u32 id = 0; id < QOR_SOUND_SLOTS; ++id) {
        MixChunk[id] = nullptr;
        SoundVolumes[id] = MIX_MAX_VOLUME;
        UsedChannel[id] = -1;
        PlayOrder[id] = 0;
    }
    Plays = 0;
}

s32 SoundEnvironment::MixerVolume(s16 volume) {
    // The factor is the float nearest 1.28 (a little below it); the product is in double.
    const f32 factor = 1.28f;
    s32 v = static_cast<s32>(static_cast<f64>(volume) * static_cast<f64>(factor));
    if (v < 0)
        v = 0;
    if (v > MIX_MAX_VOLUME)
        v = MIX_MAX_VOLUME;
    return v;
}

bool SoundEnvironment::SystemSoundInit() {
    ResetSlots();
    if (Mix_OpenAudio(22050, AUDIO_S16LSB, 1, 512) < 0)
        return false;
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    Mix_AllocateChannels(MixChannels);
    return true;
}

bool SoundEnvironment::SystemUploadSound(u32 id) {
    if (id >= QOR_SOUND_SLOTS)
        return false;
    FreeDrained(false);
    QorvanSound &slot = QorvanAudio::Sound[id];
    u8 *image = QorvanAudio::EncodeWAV(id);
    if (!image)
        return false;
    // The chunk plays straight out of the image: it lives as long as the chunk does.
    Mix_Chunk *chunk = Mix_QuickLoad_WAV(image);
    if (!chunk) {
        QorvanMemory::FreeMemory(image);
        return false;
    }
    slot.Encoded = image;
    slot.EncodedSize = QorvanMemory::MemorySize(image);
    MixChunk[id] = chunk;
    SoundVolumes[id] = MIX_MAX_VOLUME;
    UsedChannel[id] = -1;
    return true;
}

bool SoundEnvironment::SystemPlaySound(u32 id) {
    if (id >= QOR_SOUND_SLOTS || !MixChunk[id])
        return false;
    FreeDrained(false);
    // The highest channel that is not playing.
    int channel = -1;
    for (int c = 0; c < MixChannels; ++c)
        if (!Mix_Playing(c))
            channel = c;
    // A sound played with priority (one the player caused, the film's) is never lost to
    // a busy mixer: it takes over a channel from an ordinary sound.
    if (channel < 0 && QorvanAudio::Sound[id].PriorityBias > 0)
        channel = YieldChannel(id);
    if (channel >= 0)
        Mix_Volume(channel, SoundVolumes[id]);
    int used = Mix_PlayChannelTimed(channel, MixChunk[id], 0, -1);
    UsedChannel[id] = used < 0 ? -1 : used;
    if (used < 0)
        return false;
    Mix_Volume(used, SoundVolumes[id]);
    PlayOrder[id] = ++Plays;
    // A channel belongs to the slot that played on it last: another slot that still
    // remembers it must not stop the new sound.
    for (u32 other = 0; other < QOR_SOUND_SLOTS; ++other)
        if (other != id && UsedChannel[other] == used)
            UsedChannel[other] = -1;
    return true;
}

int SoundEnvironment::YieldChannel(u32 id) {
    // A chunk playing out after its time started before every slot's sound on a channel.
    for (Draining &d : Drain)
        if (d.chunk && Mix_Playing(d.channel) && Mix_GetChunk(d.channel) == d.chunk) {
            const int channel = d.channel;
            Mix_HaltChannel(channel);
            FreeDrained(false);
            return channel;
        }
    // Else the slot whose sound started first among those still heard on their channel; an
    // ordinary sound goes before one that has priority too.
    s32 chosen = -1;
    for (u32 other = 0; other < QOR_SOUND_SLOTS; ++other) {
        const int c = UsedChannel[other];
        if (other == id || c < 0 || !MixChunk[other] || !Mix_Playing(c) || Mix_GetChunk(c) != MixChunk[other])
            continue;
        if (chosen < 0) {
            chosen = static_cast<s32>(other);
            continue;
        }
        const bool urgent = QorvanAudio::Sound[other].PriorityBias > 0;
        const bool chosenUrgent = QorvanAudio::Sound[chosen].PriorityBias > 0;
        if (urgent != chosenUrgent ? chosenUrgent
                                   : static_cast<s32>(PlayOrder[other] - PlayOrder[chosen]) < 0)
            chosen = static_cast<s32>(other);
    }
    if (chosen < 0)
        return -1;
    const int channel = UsedChannel[chosen];
    Mix_HaltChannel(channel);
    UsedChannel[chosen] = -1;
    // Cut off, the sound has ended: its slot reads as finished and is freed by its owner.
    QorvanAudio::Sound[chosen].EndTime = 0;
    return channel;
}

void SoundEnvironment::SystemStopSound(u32 id) {
    if (id >= QOR_SOUND_SLOTS || UsedChannel[id] < 0)
        return;
    // Halt only this slot's chunk: the channel may have passed to a sound of the
    // movie or music code since.
    if (Mix_GetChunk(UsedChannel[id]) == MixChunk[id])
        Mix_HaltChannel(UsedChannel[id]);
    UsedChannel[id] = -1;
}

void SoundEnvironment::SystemFreeSound(u32 id) {
    if (id >= QOR_SOUND_SLOTS)
        return;
    // The mixer stops every channel that plays the chunk before freeing it.
    if (MixChunk[id])
        Mix_FreeChunk(MixChunk[id]);
    MixChunk[id] = nullptr;
    UsedChannel[id] = -1;
    SoundVolumes[id] = MIX_MAX_VOLUME;
    SoundSystem::SystemFreeSound(id);
}

void SoundEnvironment::SystemReleaseSound(u32 id) {
    if (id >= QOR_SOUND_SLOTS)
        return;
    FreeDrained(false);
    const int c = UsedChannel[id];
    if (MixChunk[id] && c >= 0 && Mix_Playing(c) && Mix_GetChunk(c) == MixChunk[id])
        for (Draining &d : Drain)
            if (!d.chunk) {
                d = Draining{MixChunk[id], QorvanAudio::Sound[id].Encoded, c};
                // The chunk and its image are the drain's now.
                MixChunk[id] = nullptr;
                QorvanAudio::Sound[id].Encoded = nullptr;
                break;
            }
    SystemStopSound(id);
    SystemFreeSound(id);
}

void SoundEnvironment::FreeDrained(bool force) {
    for (Draining &d : Drain) {
        if (!d.chunk || (!force && Mix_Playing(d.channel) && Mix_GetChunk(d.channel) == d.chunk))
            continue;
        // The mixer halts whatever channel still plays the chunk before freeing it.
        Mix_FreeChunk(d.chunk);
        QorvanMemory::FreeMemory(d.image);
        d = Draining{};
    }
}

void SoundEnvironment::SystemSoundShutDown() {
    FreeDrained(true);
    Mix_CloseAudio();
}

bool SoundEnvironment::SetSoundVolume(u32 id, s16 volume) {
    if (id >= QOR_SOUND_SLOTS)
        return false;
    SoundVolumes[id] = MixerVolume(volume);
    return true;
}
