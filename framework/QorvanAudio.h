// The audio layer: 32 numbered sound slots, WAV and Microsoft ADPCM decoding and the
// in-memory WAV images that the back-end plays. Every slot operation goes through
// the back-end object OSAudio.
#pragma once
#include "framework/QorTypes.h"
#include "framework/QorvanSound.h"

class SoundSystem;

#define QOR_SOUND_SLOTS 32

class QorvanAudio {
  public:
    static QorvanSound Sound[QOR_SOUND_SLOTS];
    static u32 MaxSounds;
    static u8 SoundActiveStatus; // the back-end is open
    static u8 UseSoundStatus;    // sound is wanted: QorvanApp::Init starts it only then
    static u8 PrimaryChannels;
    static u8 PrimaryBitRate;
    static u32 PrimaryFrequency;
    static u8 CurrentSoundPriority;
    static u32 CurrentSoundEnd;
    // The back-end; never null. The default one has no device.
    static SoundSystem *OSAudio;

    // Start and stop: QorvanApp::Init calls SoundInit when UseSoundStatus is set,
    // QorvanApp::ShutDown calls SoundShutDown.
    static void SetSoundMode(u8 channels, u8 bits, u32 rate);
    static bool SoundInit();
    static void SoundActivate();
    static void SoundDeActivate();
    static void SoundShutDown();
    static bool SoundActive();

    static bool ValidSound(u32 id);
    static bool ValidSoundPriority(u32 id);
    static s32 FindFreeSoundID();
    static bool UploadSound(u32 id);
    static bool PlaySound(u32 id, u8 flags, s16 volume, s32 frequency, s32 pan);
    static void StopSound(u32 id);
    static void StopAllSounds();
    static void FreeAllSounds();
    static void FreeSound(u32 id);
    // Frees a slot whose sound has had its time by the game's clock. Unlike FreeSound it
    // does not stop the sound: a device that runs behind the clock plays it to its end.
    static void ReleaseSound(u32 id);
    // 0 closed or free, 1 played to its end (or never played), 2 playing, 3 loop flag set.
    static u8 SoundStatus(u32 id);
    static u32 SoundLength(u32 id);
    static void WhilePlaying(u32 id);
    static bool SetSoundVolume(u32 id, s16 volume);
    static bool SetSoundFreq(u32 id, s32 frequency);
    static bool SetSoundPan(u32 id, s32 pan);
    static void SoundUpdate();
    static void SetMaxSounds(u32 n);

    // WAV images. An image is outside input: every read is bounded by its size.
    static bool ParseWAV(QorvanSound *slot);
    // The chunk header (id, size) of the first chunk with that id, or null.
    static const u8 *GetChunk(const u8 *riff, u32 size, u32 id);
    // Decodes a framework block (its size is the block's size); freeFlag 1 hands the
    // image over: it is freed whatever the outcome.
    static bool DecodeWAV(u32 id, u8 *image, u8 freeFlag);
    // The same for an image of known size that need not be a framework block.
    static bool DecodeWAV(u32 id, u8 *image, u32 size, u8 freeFlag);
    static bool LoadSound(u32 id, const char *name);
    static void UpdateSoundPlayTime(u32 id);
    // A framework block with a 16-bit mono PCM WAV image of the slot's samples, or null.
    static u8 *EncodeWAV(u32 id);

    // The back-end, through OSAudio.
    static bool SystemSoundInit();
    static bool SystemUploadSound(u32 id);
    static bool SystemPlaySound(u32 id);
    static void SystemStopSound(u32 id);
    static void SystemFreeSound(u32 id);
    static void SystemReleaseSound(u32 id);
    static void SystemSoundShutDown();

  private:
    // A slot number below MaxSounds and inside the table.
    static bool SlotInRange(u32 id);
    static void ReleaseSlot(u32 id);
};
