// The network providers the menu offers: at most five, each a 7-bit name and the value the
// menu hands to the session object when it is chosen.
#pragma once
#include "framework/QorTypes.h"

struct SYS_NET_PROVIDER_ENTRY {
    char *Name; // framework block, every character below 128
    void *Id;   // the provider's value, pointer-sized
};

class SYS_NET_PROVIDER {
  public:
    static const u8 MAX_PROVIDERS = 5;

    SYS_NET_PROVIDER_ENTRY Entry[MAX_PROVIDERS];
    u8 Count;

    SYS_NET_PROVIDER() { Clear(); }
    ~SYS_NET_PROVIDER() { Destruct(); }
    SYS_NET_PROVIDER(const SYS_NET_PROVIDER &) = delete;
    SYS_NET_PROVIDER &operator=(const SYS_NET_PROVIDER &) = delete;

    void Clear();
    void Construct();
    void Destruct();
    // 1 when stored; 0 when five entries exist or no memory.
    u32 AddNewProvider(void *id, const char *name);
};
