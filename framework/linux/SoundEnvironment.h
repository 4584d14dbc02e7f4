// The Linux sound back-end over SDL_mixer: each slot's samples become an in-memory
// 16-bit mono WAV image, loaded as a mixer chunk and played once on a free channel.
// Panning and frequency changes are accepted and not carried out.
#pragma once
#include "framework/QorvanAudio.h"
#include "framework/SoundSystem.h"

struct Mix_Chunk;

class SoundEnvironment : public SoundSystem {
  public:
    static const int MixChannels = 8;

    SoundEnvironment();

    // Makes this back-end the one the audio layer uses. The Linux start-up calls it
    // before QorvanApp::Init opens sound.
    static void Install();
    static SoundEnvironment Environment;

    // Mixer volume 0..128 for a game volume: trunc(volume x 1.28) with 1.28 held as a
    // single-precision constant, so 100 gives 127 and 50 gives 63.
    static s32 MixerVolume(s16 volume);

    bool SystemSoundInit() override;
    bool SystemUploadSound(u32 id) override;
    bool SystemPlaySound(u32 id) override;
    void SystemStopSound(u32 id) override;
    void SystemFreeSound(u32 id) override;
    // A chunk still on its channel plays out there and is freed afterwards: the game's
    // clock runs ahead of the device by the device's buffers (far more on a slow one), and
    // freed at once a short sound lost its end, or all of it.
    void SystemReleaseSound(u32 id) override;
    void SystemSoundShutDown() override;
    bool SetSoundVolume(u32 id, s16 volume) override;

    Mix_Chunk *MixChunk[QOR_SOUND_SLOTS]; // the slot's mixer chunk, null when none
    s32 SoundVolumes[QOR_SOUND_SLOTS];    // mixer volume 0..128
    s32 UsedChannel[QOR_SOUND_SLOTS];     // mixing channel of the last play, -1 when none
    u32 PlayOrder[QOR_SOUND_SLOTS];       // when the slot last started, in plays (later is higher)

  private:
    void ResetSlots();
    // Every channel busy: halts the sound that started first (an ordinary one before one
    // with priority) for the slot's play and returns its channel; -1 when no slot's sound
    // holds a channel.
    int YieldChannel(u32 id);
    // Frees the chunks that have played out (all of them with force).
    void FreeDrained(bool force);

    // Chunks of released slots still playing, with their image and channel.
    struct Draining {
        Mix_Chunk *chunk;
        u8 *image;
        s32 channel;
    };
    Draining Drain[QOR_SOUND_SLOTS] = {};

    u32 Plays = 0; // plays started since the mixer opened
};
