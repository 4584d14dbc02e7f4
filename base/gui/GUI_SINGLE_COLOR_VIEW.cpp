/*
 * Fills the element's screen area with one stored colour. It is built passive with no help text,
 * so the input pass skips it, and SetColor stores the colour and queues a repaint.
 */
#include "base/gui/GUI_SINGLE_COLOR_VIEW.h"

void GUI_SINGLE_COLOR_VIEW::Construct(const SYS_RECT &newArea, GFX_COLOR newColour) {
    GUI_ELEMENT::Construct(newArea, 0, 0, NoHelpText);
    flags |= FLAG_PASSIVE;
    colour = newColour;
}

void GUI_SINGLE_COLOR_VIEW::SetColor(GFX_COLOR newColour) {
    colour = newColour;
    Redraw();
}

void GUI_SINGLE_COLOR_VIEW::Draw(GFX_VIEW *view) {
    SYS_RECT s = GetScreenArea();
    view->Bar(s, colour);
}
