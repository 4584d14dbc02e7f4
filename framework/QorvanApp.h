// The application object (static members only): the zones, the random generator and
// the number helpers, and the start-up order, the game's hooks, the outer loop and
// the frame pacing. It stands on the OS layer, the file layer and the graphics class.
#pragma once
#include "framework/QorRandom.h"
#include "framework/QorRect.h"
#include "framework/QorTypes.h"
#include "framework/QorvanFile.h"
#include "framework/QorvanGFX.h"
#include "framework/QorvanOS.h"

class QorvanApp : public QorvanOS, public QorvanFile, public QorvanGFX {
  public:
    // Zones
    static bool ValidZoneID(s16 id);
    static void SetMaxZones(s16 n);
    static void AddZone(s16 id, s16 x, s16 y, u16 w, u16 h);
    static void ZoneFree(s16 id);
    static void InitZones();
    static bool ZoneHit(s16 id, u16 x, u16 y);
    static s16 ZoneFind(u16 x, u16 y, u8 last);
    static s16 MouseZone(u8 last);
    static s16 MaxZones;  // 200 until set; the array is allocated by Init
    static QorZone *Zone; // the zone array, null outside Init .. QorvanCleanUp

    // Random numbers: the world draws only from here.
    static void Randomize(s32 seed);
    static u32 RandomValue(u32 n);
    static s32 Rand();
    static s32 RRand(s32 lo, s32 hi);
    static void RandomPush();
    static void RandomPop();
    static QorRandom Random;
    static QorRandom RandomStack[4];
    static s32 RandomStackPos;

    // Numbers
    static f64 SquareRoot(f64 value);
    static s32 DistanceExact(s32 x1, s32 y1, s32 x2, s32 y2);
    static s32 Distance(s32 x1, s32 y1, s32 x2, s32 y2);

    // ---- Application object and frame loop ----
    QorvanApp();
    ~QorvanApp();

    static u8 AppContinue;  // the outer loop runs while set
    static u8 QorvanActive; // set once the install hook passed; ShutDown acts only then
    static bool (*QorvanAppInstall)();
    static bool (*QorvanAppExit)();
    static u32 FullScreenKeyVal; // key indices, stored only
    static u32 NormalWindowKeyVal;
    static u32 DoubleWindowKeyVal;

    // The game's three named hooks (QorvanAppConfig, QorvanAppSetup, QorvanMain of
    // framework/QorvanHooks.h) are bound here by main, so the framework library
    // itself links without a game. A hook left null is skipped.
    static void (*ConfigHook)();
    static bool (*SetupHook)();
    static void (*MainHook)();
    static void SetGameHooks(void (*config)(), bool (*setup)(), void (*frame)());

    // Exit status of a start-up that Init refused: 1 (a failure) unless a hook
    // ended start-up on purpose (the help and version texts) and set 0.
    static s32 RefusedStartStatus;

    static bool Init();
    static void QorvanOSMain();
    static void MainThread();
    static void ShutDown();
    static void QorvanCleanUp();
    static void ApplicationEnded();
    static void Abort();
    static void MemoryUsageReport();
    static void SetInstallFunction(bool (*install)());
    static void SetExitFunction(bool (*exit)());
    static void SetFullScreenKey(u32 key);
    static void SetNormalWindowKey(u32 key);
    static void SetDoubleWindowKey(u32 key);
    static u32 FullScreenKey();
    static u32 NormalWindowKey();
    static u32 DoubleWindowKey();
};

// The framework's one application object.
extern QorvanApp Qorvan;

int Limit(int v, int lo, int hi);
float Limit(float v, float lo, float hi);
int Max(int a, int b);
float Max(float a, float b);
int Min(int a, int b);
float Min(float a, float b);
int Abs(int v);
float Abs(float v);
int Sign(int n);
int Odd(int n);
int Square(int n);
