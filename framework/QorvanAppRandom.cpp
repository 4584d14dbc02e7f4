#include "framework/QorvanApp.h"

QorRandom QorvanApp::Random;
QorRandom QorvanApp::RandomStack[4];
s32 QorvanApp::RandomStackPos = 0;

namespace {
// The application object seeds with 1 when it is built; doing it here as well means
// the generator is never drawn from unseeded, whatever order statics start in.
struct QorRandomInitialSeed {
    QorRandomInitialSeed() { QorvanApp::Random.Randomize(1); }
} initialSeed;
} // namespace

void QorvanApp::Randomize(s32 seed) { Random.Randomize(seed); }

// RandomValue(0) is 0: the rule "a result equal to n becomes n - 1" would wrap to
// 0xFFFFFFFF, which no caller asking for "one of 0 things" can use. The draw is still
// made so that the sequence advances the same way for every n.
u32 QorvanApp::RandomValue(u32 n) {
    f64 u = Random.RanMar();
    if (n == 0)
        return 0;
    u32 r = static_cast<u32>(u * static_cast<f64>(n));
    return r >= n ? n - 1 : r;
}

s32 QorvanApp::Rand() { return static_cast<s32>(Random.RanMar() * 32767.0); }

s32 QorvanApp::RRand(s32 lo, s32 hi) {
    f64 r = Random.RanMar() * (static_cast<f64>(hi) - static_cast<f64>(lo) + 1.0) + static_cast<f64>(lo);
    if (r > static_cast<f64>(hi))
        return hi;
    return static_cast<s32>(r);
}

void QorvanApp::RandomPush() {
    if (RandomStackPos < 4)
        RandomStack[RandomStackPos++] = Random;
}

void QorvanApp::RandomPop() {
    if (RandomStackPos > 0)
        Random = RandomStack[--RandomStackPos];
}
