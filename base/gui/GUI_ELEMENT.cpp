/*
 * The base widget: it normalises its area, maps it to screen coordinates through the owner window,
 * makes clipped sub-views to draw in, keeps the redraw and enable flags, and holds the drawing
 * helpers shared by the raised buttons. An element reaches its style and its background only
 * through its owner window, so those calls do nothing until it is added. Deleting an element
 * raises GUI_WINDOW::RemovalCount, which the window's input pass reads to stop walking a list that
 * may have changed.
 */
#include "base/gui/GUI_ELEMENT.h"

#include <cstring>
#include <new>

#include "base/gui/GUI_STYLE.h"
#include "base/gui/GUI_WINDOW.h"

GUI_ELEMENT::GUI_ELEMENT() { Clear(); }

// Deleting an element may free what a walk over its window's list holds: the input pass
// watches this count and stops when a command handler deleted anything.
GUI_ELEMENT::~GUI_ELEMENT() { GUI_WINDOW::RemovalCount++; }

void GUI_ELEMENT::Clear() {
    style = 0;
    area = SYS_RECT{0, 0, 0, 0};
    flags = 0;
    commandId = 0;
    accessKey = NoAccessKey;
    helpText = NoHelpText;
    owner = nullptr;
}

void GUI_ELEMENT::Construct(const SYS_RECT &newArea, u16 id, u8 newStyle, u16 help) {
    // Width and height are computed in 64 bits so extreme coordinates cannot overflow. A reversed
    // rect with left 10 and right 4 gives w = -6, so right becomes 16: left stays put and the
    // width is kept.
    const s64 w = (s64)newArea.right - newArea.left;
    const s64 h = (s64)newArea.bottom - newArea.top;
    area.left = newArea.left;
    area.top = newArea.top;
    area.right = (s32)(newArea.left + (w < 0 ? -w : w));
    area.bottom = (s32)(newArea.top + (h < 0 ? -h : h));
    commandId = id;
    style = newStyle;
    helpText = help;
    // Only the redraw bit is set: the element is drawn at the window's next Draw, starts enabled,
    // and has no behaviour flags.
    flags = FLAG_REDRAW;
    accessKey = NoAccessKey;
    owner = nullptr;
}

void GUI_ELEMENT::Draw(GFX_VIEW *) {}

u32 GUI_ELEMENT::PointIn(lPoint *point) {
    if (!point)
        return 0;
    return GetScreenArea().CheckPosition(point->x, point->y);
}

u32 GUI_ELEMENT::InformAboutPosition(s32, s32) { return 1; }

SYS_RECT GUI_ELEMENT::GetScreenArea() const {
    SYS_RECT screen = area;
    // The offset is the owner's own area exactly as stored, one level only.
    if (owner)
        screen.Move(owner->area.left, owner->area.top);
    return screen;
}

GFX_VIEW GUI_ELEMENT::CreateElementView(const GFX_VIEW *view) const {
    GFX_VIEW element{0, 0, 0, nullptr};
    if (!view)
        return element;
    element.pitch = view->pitch;
    element.pixels = view->pixels;
    const SYS_RECT s = GetScreenArea();
    const s64 w = (s64)s.right - s.left, h = (s64)s.bottom - s.top;
    s64 x0 = s.left, y0 = s.top;
    // Example of the clipping: an area from x 310 to 330 in a 320-wide view gets width 10. An area
    // that starts left of 0 is cut at 0, and the pixel pointer moves to the clipped corner.
    s64 x1 = x0 + (w < 0 ? -w : w), y1 = y0 + (h < 0 ? -h : h);
    if (x0 < 0)
        x0 = 0;
    if (y0 < 0)
        y0 = 0;
    if (x1 > view->width)
        x1 = view->width;
    if (y1 > view->height)
        y1 = view->height;
    // An area wholly outside keeps the view's pitch and base pointer but gets width and height 0.
    if (x1 <= x0 || y1 <= y0)
        return element;
    element.width = (u16)(x1 - x0);
    element.height = (u16)(y1 - y0);
    // The start lies y0 rows of pitch down and x0 along, counted in the units of the pixel
    // pointer.
    element.pixels = view->pixels + y0 * view->pitch + x0;
    return element;
}

void GUI_ELEMENT::Redraw() {
    if (owner)
        owner->SetRedraw(this);
}

void GUI_ELEMENT::Enable(u32 on) {
    const u16 was = flags;
    if (on)
        flags &= (u16)~FLAG_DISABLED;
    else
        flags |= FLAG_DISABLED;
    // The element is marked for drawing only on a real change, so repeated calls with the same
    // value draw nothing.
    if (flags != was)
        Redraw();
}

// Comparing against NoAccessKey stops an element without a key from matching key 126.
u32 GUI_ELEMENT::AccessKey(u32 &key) const { return accessKey != NoAccessKey && accessKey == key ? 1 : 0; }

GUI_STYLE *GUI_ELEMENT::GetStyle() const { return owner ? owner->GetStyle(style) : nullptr; }

void GUI_ELEMENT::RefreshBackground(GFX_VIEW *view) {
    if (!owner)
        return;
    SYS_RECT region = area; // the window may move it while it repaints
    owner->RefreshRegion(view, region, style);
}

void GUI_ELEMENT::ReplaceText(char *&text, const char *newText) {
    char *copy = nullptr;
    // The copy is made before the old text is freed, so newText may point into text itself. When
    // the allocation fails, the old text is still freed and text becomes null.
    if (newText) {
        const size_t length = strlen(newText);
        copy = new (std::nothrow) char[length + 1];
        if (copy)
            memcpy(copy, newText, length + 1);
    }
    delete[] text;
    text = copy;
}

void GUI_ELEMENT::DrawRaised(GFX_VIEW *view, const SYS_RECT &rect, GFX_COLOR fill, GFX_COLOR light,
                             GFX_COLOR dark) {
    SYS_RECT bar = rect; // Bar lowers the edges to the view in the rectangle it is given
    view->Bar(bar, fill);
    view->Draw3DFrame(rect, light, dark);
}

s32 GUI_ELEMENT::DrawButtonFace(GFX_VIEW *view, const GUI_STYLE &look) const {
    GFX_COLOR light = look.frameLight, fill = look.face, dark = look.frameDark;
    s32 shift = 0;
    // Disabled wins over held, so a disabled button never looks pressed.
    if (flags & FLAG_DISABLED) {
        light = look.face;
        fill = look.frameDark;
        dark = look.disabledDark;
    } else if (flags & (FLAG_LEFT_HELD | FLAG_RIGHT_HELD)) {
        // Swapping the light and dark edges makes the bevel look sunken.
        light = look.frameDark;
        dark = look.frameLight;
        shift = 1;
    }
    DrawRaised(view, GetScreenArea(), fill, light, dark);
    return shift;
}
