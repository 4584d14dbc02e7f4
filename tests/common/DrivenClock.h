// A clock that moves only when a test tells it to, and by every sleep the code under
// test asks for, over any OS object (the default one or the Linux back-end's).
#pragma once
#include <vector>

#include "framework/QorTypes.h"

template <class OSBase> class DrivenClockOver : public OSBase {
  public:
    explicit DrivenClockOver(u32 start) : now(start) {}
    u32 now;
    std::vector<u32> pauses;
    u32 Time() override { return now; }
    void Pause(u32 ms) override {
        pauses.push_back(ms);
        now += ms;
    }
};
