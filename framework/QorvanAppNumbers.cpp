/*
 * Clamping, min/max, absolute value, sign and square helpers for int and float, plus two
 * point-to-point distances on QorvanApp: an exact one that takes its root through the OS layer,
 * and an approximation that uses shifts only.
 */
#include "framework/QorvanApp.h"
#include "framework/QorvanOS.h"

// Overflowing products and negations wrap as they did on the 32-bit machines rather
// than being undefined.

int Limit(int v, int lo, int hi) {
    // hi is tested first: Limit(15, 0, 10) gives 10 and Limit(-3, 0, 10) gives 0.
    if (v > hi)
        return hi;
    if (v < lo)
        return lo;
    return v;
}

float Limit(float v, float lo, float hi) {
    if (v > hi)
        return hi;
    if (v < lo)
        return lo;
    return v;
}

int Max(int a, int b) { return a > b ? a : b; }
float Max(float a, float b) { return a > b ? a : b; }
int Min(int a, int b) { return a < b ? a : b; }
float Min(float a, float b) { return a < b ? a : b; }
int Abs(int v) { return v < 0 ? static_cast<int>(0u - static_cast<unsigned>(v)) : v; }
float Abs(float v) { return v < 0.0f ? -v : v; }
// Zero counts as positive, so Sign(0) is 1.
int Sign(int n) { return n < 0 ? -1 : 1; }
int Odd(int n) { return n & 1; }
int Square(int n) { return static_cast<int>(static_cast<unsigned>(n) * static_cast<unsigned>(n)); }

f64 QorvanApp::SquareRoot(f64 value) { return QorvanOS::OS->SystemSquareRoot(value); }

s32 QorvanApp::DistanceExact(s32 x1, s32 y1, s32 x2, s32 y2) {
    f64 dx = static_cast<f64>(x2) - static_cast<f64>(x1);
    f64 dy = static_cast<f64>(y2) - static_cast<f64>(y1);
    // The root is truncated toward zero: (0,0) to (3,4) gives 5, and (0,0) to (1,1) gives 1.
    return static_cast<s32>(SquareRoot(dx * dx + dy * dy));
}

// Octagonal approximation of the distance: big * (1 - 1/32 - 1/128) plus about 0.4
// of small, in shifts only.
s32 QorvanApp::Distance(s32 x1, s32 y1, s32 x2, s32 y2) {
    // Differences are taken in 64 bits so that coordinates at opposite ends of the s32 range
    // cannot overflow.
    s64 dx = static_cast<s64>(x2) - x1;
    s64 dy = static_cast<s64>(y2) - y1;
    if (dx < 0)
        dx = -dx;
    if (dy < 0)
        dy = -dy;
    s64 big = dx > dy ? dx : dy;
    s64 small = dx > dy ? dy : dx;
    // t is 3/8 of small, and adding t >> 4 brings it near 0.4 of small. For (0,0) to (100,100):
    // big and small are 100, t is 37, and the result is 100 - 3 - 0 + 37 + 2 = 136, against an
    // exact 141.
    s64 t = (small + (small >> 1)) >> 2;
    return static_cast<s32>(big - (big >> 5) - (big >> 7) + t + (t >> 4));
}
