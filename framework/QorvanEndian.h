// Byte order: values are assembled byte by byte, so results are the same on any host.
// MSB = big-endian, LSB = little-endian. All stored game data is little-endian.
#pragma once
#include "framework/QorTypes.h"

class QorvanEndian {
  public:
    static u16 GetWordMSB(const void *p);
    static u32 GetLongMSB(const void *p);
    static u16 GetWordLSB(const void *p);
    static u32 GetLongLSB(const void *p);
    static void PutWordMSB(void *p, u16 value);
    static void PutLongMSB(void *p, u32 value);
    static void PutWordLSB(void *p, u16 value);
    static void PutLongLSB(void *p, u32 value);
    static void ConvertWordMSB(void *p);
    static void ConvertLongMSB(void *p);
    static void ConvertWordLSB(void *p);
    static void ConvertLongLSB(void *p);

    // On QorvanFile handles.
    static s32 FileWriteWordMSB(void *h, u16 value);
    static s32 FileWriteLongMSB(void *h, u32 value);
    static s32 FileWriteWordLSB(void *h, u16 value);
    static s32 FileWriteLongLSB(void *h, u32 value);
    static u16 FileReadWordMSB(void *h);
    static u32 FileReadLongMSB(void *h);
    static u16 FileReadWordLSB(void *h);
    static u32 FileReadLongLSB(void *h);
    static void FileWriteWordArrayLSB(void *h, const u16 *values, u32 n);
    static void FileWriteLongArrayLSB(void *h, const u32 *values, u32 n);
    static void FileWriteWordArrayMSB(void *h, const u16 *values, u32 n);
    static void FileWriteLongArrayMSB(void *h, const u32 *values, u32 n);
    static void FileReadWordArrayLSB(void *h, u16 *values, u32 n);
    static void FileReadLongArrayLSB(void *h, u32 *values, u32 n);
    static void FileReadWordArrayMSB(void *h, u16 *values, u32 n);
    static void FileReadLongArrayMSB(void *h, u32 *values, u32 n);
};

// Little-endian stored value to host order, in place.
void QorEndianFix(f32 &value);
void QorEndianFix(u16 &value);
void QorEndianFix(s16 &value);
void QorEndianFix(u32 &value);
void QorEndianFix(s32 &value);
