// The sound back-end as the portable slot logic sees it. This base class is the
// back-end of a machine without a sound device: it never opens, so every slot
// operation does nothing. The Linux back-end (SoundEnvironment, over SDL_mixer)
// derives from it and is installed into QorvanAudio::OSAudio at start-up; tests
// install their own.
#pragma once
#include "framework/OSGeneric.h"
#include "framework/QorTypes.h"

class SoundSystem : public SoundGeneric {
  public:
    SoundSystem();
    virtual ~SoundSystem();

    virtual bool SystemSoundInit();
    virtual bool SystemUploadSound(u32 id);
    virtual bool SystemPlaySound(u32 id);
    virtual void SystemStopSound(u32 id);
    // Releases what the back-end holds for the slot, including its encoded image.
    virtual void SystemFreeSound(u32 id);
    // The same for a slot whose sound has had its time; the default stops it first, a
    // back-end may let it play out.
    virtual void SystemReleaseSound(u32 id);
    virtual void SystemSoundShutDown();

    // Settings the back-end may not support: the defaults accept and change nothing.
    virtual bool SetSoundVolume(u32 id, s16 volume);
    virtual bool SetSoundFrequency(u32 id, s32 frequency);
    virtual bool SetSoundPan(u32 id, s32 pan);
};
