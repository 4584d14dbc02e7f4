// A message button of the in-game screen: the sprite of its message's kind (interface
// sprites 490..495), lit while the pointer is over it. Without a message it is disabled.
// It lies on the desktop's frame, so the desktop repaints under it.
#pragma once
#include "base/gui/GUI_ELEMENT.h"

class G_MESSAGE_ELEMENT : public GUI_ELEMENT {
  public:
    static constexpr u16 NoMessage = 0xFFFF;

    u16 message; // index of a record of the message pool; 0xFFFF = none

    G_MESSAGE_ELEMENT() { Clear(); }
    ~G_MESSAGE_ELEMENT() override { Destruct(); }

    void Clear();
    // No help text, access key 0, disabled until it holds a message.
    void Construct(const SYS_RECT &area, u16 id, u8 style);
    void Destruct() { Clear(); }

    // Holds a message (enabled) or none (0xFFFF, disabled); redraws when either changed.
    void SetMessage(u16 index);

    void Draw(GFX_VIEW *view) override;
};
