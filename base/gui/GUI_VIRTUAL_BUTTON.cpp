/*
 * Sets up an input-only element: style 0, no help text, and the given id and access key.
 */
#include "base/gui/GUI_VIRTUAL_BUTTON.h"

void GUI_VIRTUAL_BUTTON::Construct(const SYS_RECT &newArea, u16 id, u32 key) {
    GUI_ELEMENT::Construct(newArea, id, 0, NoHelpText);
    accessKey = key;
}
