// The framework's interface to the operating system. Defaults are the C library's
// stream and memory operations and empty hooks; the Linux back-end derives from it.
// Tests replace QorvanOS::OS with their own subclass to drive time and count OS calls.
#pragma once
#include "framework/QorTypes.h"

class OSGeneric {
  public:
    OSGeneric();
    virtual ~OSGeneric();

    virtual void *Malloc(u32 size, u32 type);
    virtual void Free(void *block, u32 size);
    virtual void MemSet(void *block, u8 byte, u32 n);
    virtual void MemCpy(void *destination, const void *source, u32 n);
    virtual void *SystemFileOpen(const char *path, u8 flags);
    virtual void SystemFileClose(void *file);
    virtual u32 SystemFileRead(void *file, void *buffer, u32 n);
    virtual u32 SystemFileWrite(void *file, const void *data, u32 n);
    virtual void SystemFileSeek(void *file, u32 position);
    virtual bool SystemFileDelete(const char *path);
    virtual void SystemFileRewind(void *file);
    virtual u32 SystemFileSize(void *file);
    virtual f64 SystemSquareRoot(f64 value);
    virtual bool MakeDir(const char *path);
    virtual bool ChangeDir(const char *path);
    virtual void ModifyPath(char *path);
    virtual void SetWindowTitle(const char *title);
    virtual bool SystemOpenURL(const char *address);
    virtual void SystemDebugConsoleOutput(const char *text);
    virtual bool SystemCreateDebugConsole();
    virtual void FailRequester(const char *text);
    virtual bool MutexInit();
    virtual void MutexLock();
    virtual void MutexUnLock();
    virtual u32 Time();
    virtual void Pause(u32 ms);
    virtual void CleanUp();
    virtual void SignalQorvan();
    virtual void ThreadRelease(u32 id);
    virtual void ThreadRegister(u32 id);
    virtual void RelaxThread();

    u32 MutexDepth;
    u8 MutexInitialised;
};

// Default answers of the sound back-end for settings it does not support.
class SoundGeneric {
  public:
    static bool SetSoundVolume(s32 sound, s32 volume);
    static bool SetSoundFrequency(s32 sound, s32 frequency);
    static bool SetSoundPan(s32 sound, s32 pan);
};
