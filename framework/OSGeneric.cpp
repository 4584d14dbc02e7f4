/*
 * Forwards memory, file and square-root calls to the C library and gives fixed answers for the
 * window, thread, mutex, timing and console hooks. File handles are FILE pointers passed around as
 * void pointers. Every file method casts the handle back, so it needs a handle that came from
 * SystemFileOpen.
 */
#include "framework/OSGeneric.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

OSGeneric::OSGeneric() : MutexDepth(0), MutexInitialised(0) {}
OSGeneric::~OSGeneric() = default;

// The type and size arguments are ignored, so these are a plain malloc and free pair.
void *OSGeneric::Malloc(u32 size, u32) { return malloc(size); }
void OSGeneric::Free(void *block, u32) { free(block); }
void OSGeneric::MemSet(void *block, u8 byte, u32 n) { memset(block, byte, n); }
// Uses memmove rather than memcpy, so overlapping ranges copy correctly.
void OSGeneric::MemCpy(void *destination, const void *source, u32 n) { memmove(destination, source, n); }

void *OSGeneric::SystemFileOpen(const char *path, u8 flags) {
    // The first mode bit set wins, in this order.
    const char *mode = "rb";
    // For example, flags 0x0A take the 0x02 branch and open "r+", but the file is still made
    // unbuffered below because 0x08 is set. Flags 0 open "rb".
    if (flags & 0x02)
        mode = "r+";
    else if (flags & 0x04)
        mode = "a+";
    else if (flags & (0x01 | 0x08))
        mode = "wb";
    FILE *f = fopen(path, mode);
    // A folder opens for reading on Linux and then reports a nonsense size; it is no file.
    struct stat st;
    if (f && fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        fclose(f);
        return nullptr;
    }
    // With buffering off, each fwrite passes its bytes straight through rather than holding them
    // in the stream.
    if (f && (flags & 0x08))
        setvbuf(f, nullptr, _IONBF, 0);
    return f;
}

void OSGeneric::SystemFileClose(void *file) {
    if (file)
        fclose(static_cast<FILE *>(file));
}

u32 OSGeneric::SystemFileRead(void *file, void *buffer, u32 n) {
    return static_cast<u32>(fread(buffer, 1, n, static_cast<FILE *>(file)));
}

u32 OSGeneric::SystemFileWrite(void *file, const void *data, u32 n) {
    FILE *f = static_cast<FILE *>(file);
    size_t written = fwrite(data, 1, n, f);
    // A flush that fails (full disk) means the bytes did not arrive.
    if (fflush(f) != 0)
        return 0;
    return static_cast<u32>(written);
}

void OSGeneric::SystemFileSeek(void *file, u32 position) {
    fseek(static_cast<FILE *>(file), static_cast<long>(position), SEEK_SET);
}
bool OSGeneric::SystemFileDelete(const char *) { return false; }
void OSGeneric::SystemFileRewind(void *file) { fseek(static_cast<FILE *>(file), 0, SEEK_SET); }

u32 OSGeneric::SystemFileSize(void *file) {
    FILE *f = static_cast<FILE *>(file);
    // Measures the file by seeking to the end and back, so the read position is kept. A failed
    // ftell gives 0.
    long here = ftell(f);
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    fseek(f, here, SEEK_SET);
    return size < 0 ? 0 : static_cast<u32>(size);
}

f64 OSGeneric::SystemSquareRoot(f64 value) { return sqrt(value); }
bool OSGeneric::MakeDir(const char *) { return false; }
bool OSGeneric::ChangeDir(const char *) { return false; }
void OSGeneric::ModifyPath(char *) {}
void OSGeneric::SetWindowTitle(const char *) {}
bool OSGeneric::SystemOpenURL(const char *) { return false; }
void OSGeneric::SystemDebugConsoleOutput(const char *) {}
bool OSGeneric::SystemCreateDebugConsole() { return true; }
void OSGeneric::FailRequester(const char *) {}
// MutexInit reports success even though MutexLock and MutexUnLock do nothing and leave MutexDepth
// untouched.
bool OSGeneric::MutexInit() { return true; }
void OSGeneric::MutexLock() {}
void OSGeneric::MutexUnLock() {}
// These give fixed answers: Time is always 0 and Pause returns at once.
u32 OSGeneric::Time() { return 0; }
void OSGeneric::Pause(u32) {}
void OSGeneric::CleanUp() {}
void OSGeneric::SignalQorvan() {}
void OSGeneric::ThreadRelease(u32) {}
void OSGeneric::ThreadRegister(u32) {}
void OSGeneric::RelaxThread() {}

// Each setting is reported as accepted without being applied.
bool SoundGeneric::SetSoundVolume(s32, s32) { return true; }
bool SoundGeneric::SetSoundFrequency(s32, s32) { return true; }
bool SoundGeneric::SetSoundPan(s32, s32) { return true; }
