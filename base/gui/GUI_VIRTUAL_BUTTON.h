// An invisible hit zone: it draws nothing and only takes input (screen edges, hot keys
// without a button, the character keys of an input line).
#pragma once
#include "base/gui/GUI_ELEMENT.h"

class GUI_VIRTUAL_BUTTON : public GUI_ELEMENT {
  public:
    GUI_VIRTUAL_BUTTON() {}
    ~GUI_VIRTUAL_BUTTON() override { Destruct(); }

    // Style 0, no help text, the given access key (126 = none).
    void Construct(const SYS_RECT &newArea, u16 id, u32 key);
    void Destruct() {}
};
