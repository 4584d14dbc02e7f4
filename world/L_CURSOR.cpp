#include "world/L_CURSOR.h"

#include "framework/QorvanApp.h"

L_CURSOR *lpCURSOR = nullptr;

void L_CURSOR::Construct(u32 width, u32 height, u8 px, u8 py) {
    SetNewValues(width, height);
    x = px;
    y = py;
}

void L_CURSOR::SetNewValues(u32 width, u32 height) {
    maxX = width >= 2 ? width - 2 : 0;
    maxY = height >= 2 ? height - 2 : 0;
}

u32 L_CURSOR::Move(u8 dir) {
    // A bad direction moves nothing and says so: a caller that steps back with MoveBack
    // after a "successful" step would otherwise walk off in the opposite direction.
    bool n = y > 0, s = y<maxY, w = x> 0, e = x < maxX;
    switch (dir) {
    case 0:
        if (!n)
            return 0;
        y--;
        return 1;
    case 1:
        if (!n || !e)
            return 0;
        y--;
        x++;
        return 1;
    case 2:
        if (!e)
            return 0;
        x++;
        return 1;
    case 3:
        if (!e || !s)
            return 0;
        x++;
        y++;
        return 1;
    case 4:
        if (!s)
            return 0;
        y++;
        return 1;
    case 5:
        if (!s || !w)
            return 0;
        y++;
        x--;
        return 1;
    case 6:
        if (!w)
            return 0;
        x--;
        return 1;
    case 7:
        if (!n || !w)
            return 0;
        y--;
        x--;
        return 1;
    default:
        QorvanApp::Abort(); // the assertion hook; it does nothing, and the step is refused
        return 0;
    }
}

u32 L_CURSOR::MoveBack(u8 dir) {
    if (dir > 7)
        return 0;
    return Move(static_cast<u8>((dir + 4) & 7));
}

u32 L_CURSOR::IsNeighbour(u8 px, u8 py) const {
    int dx = px - x, dy = py - y;
    if (dx == 0 && dy == 0)
        return 0;
    return dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
}

u8 L_CURSOR::GetNeighbourDir(u8 px, u8 py) const {
    if (px > x)
        return py < y ? 1 : (py == y ? 2 : 3);
    if (px == x)
        return py > y ? 4 : 0;
    return py < y ? 7 : (py == y ? 6 : 5);
}
