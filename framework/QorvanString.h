// Operations on NUL-terminated 8-bit strings; ASCII-only character classes and case.
#pragma once
#include "framework/QorTypes.h"

// Every member is static and none keeps state; the class only groups the functions.
class QorvanString {
  public:
    static bool IsAlpha(char c);
    static bool IsDigit(char c);
    static bool IsAlphaNum(char c);
    static char ToUpper(char c);
    static char ToLower(char c);
    static void StringToUpper(char *s);
    static void StringToLower(char *s);
    static u32 StringLength(const char *s);
    static void StringCopy(char *to, const char *from);
    static void StringCopy(char *to, const char *from, int n);
    static void StringAttach(char *s, const char *tail);
    static void StringInsert(char *s, const char *head);
    static void StringClear(char *s);
    // exact nonzero compares bytes as they are, zero ignores ASCII case. True only when both
    // strings end together.
    static bool StringCompare(const char *a, const char *b, u8 exact);
    // Returns a pointer into text at the first match, or null when there is none or either
    // argument is null.
    static const char *StringSearch(const char *text, const char *needle, u8 exact);
    // s is rewritten in place; an empty s or an empty find changes nothing.
    static void StringReplace(char *s, const char *find, const char *with);
    static char *StringLeftPart(const char *s, char *out, char c);
    static void StringStripLeft(char *s, u32 n);
    static void StringStripRight(char *s, u32 n);
    static void StringStripLead(char *s, char c);
    static void StringStripTrail(char *s, char c);
    static void StringStripWhitespace(char *s);
    static void StringStripNonPrint(char *s);
    // The attribute lets the compiler check the arguments against the format string.
    static s32 StringPrint(char *to, const char *format, ...) __attribute__((format(printf, 2, 3)));
    static s32 StringToInteger(const char *s);
    // Prints a 32-bit value, whatever the host's `long` is.
    static void IntegerToString(char *to, s32 n);
    static void StringToPascal(u8 *to, const char *from);
    static void StringToUnicode(u16 *to, const char *from);
    static void UnicodeToString(char *to, const u16 *from);
};
