// The Linux OS object: directories with mode 0700, the application-path rewrite, the
// SDL window caption, and SDL's millisecond clock and sleep. Everything else keeps
// OSGeneric's behaviour. Tests derive from it to drive the clock.
#pragma once
#include "framework/OSGeneric.h"

class OSEnvironment : public OSGeneric {
  public:
    bool MakeDir(const char *path) override;
    // Puts QorvanOS::AppPath in front of a path that starts with neither '.' nor '/'.
    // The caller's buffer has room for the prefix (the file layer's work buffer does).
    void ModifyPath(char *path) override;
    void SetWindowTitle(const char *title) override;
    bool SystemOpenURL(const char *address) override;
    u32 Time() override;
    void Pause(u32 ms) override;

    // No threads on Linux: nothing starts, nothing ends.
    static s32 ThreadStart(u16 id);
    static void ThreadEnd(u16 id);

    static OSEnvironment Environment; // the one object main installs
};
