// The application object's static side. This header holds the zones, the random
// generator and the number helpers; the frame loop and hooks join it with the
// application layer.
#pragma once
#include "framework/QorRandom.h"
#include "framework/QorRect.h"
#include "framework/QorTypes.h"

class QorvanApp {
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
    static s16 MaxZones; // 200 until set; the array is allocated by Init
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
};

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
