/*
 * ASCII-only string helpers that work in place on buffers the caller owns; nothing here allocates,
 * and the only stack buffer is StringReplace's work area. Only the case loops, StringLength,
 * StringSearch and IntegerToString check for null. Every other function expects valid
 * NUL-terminated input and a target large enough for its result.
 */
#include "framework/QorvanString.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

bool QorvanString::IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool QorvanString::IsDigit(char c) { return c >= '0' && c <= '9'; }
bool QorvanString::IsAlphaNum(char c) { return IsAlpha(c) || IsDigit(c); }
char QorvanString::ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char QorvanString::ToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

void QorvanString::StringToUpper(char *s) {
    // The null check lets a null pointer pass as an empty string.
    for (; s && *s; s++)
        *s = ToUpper(*s);
}

void QorvanString::StringToLower(char *s) {
    for (; s && *s; s++)
        *s = ToLower(*s);
}

u32 QorvanString::StringLength(const char *s) { return s ? static_cast<u32>(std::strlen(s)) : 0; }

// memmove, not strcpy, so overlapping source and target still copy correctly.
void QorvanString::StringCopy(char *to, const char *from) { std::memmove(to, from, std::strlen(from) + 1); }

// Like strncpy: the rest of the n bytes is zero-filled, and a source of n bytes or
// more leaves the target without a terminator.
void QorvanString::StringCopy(char *to, const char *from, int n) {
    int i = 0;
    for (; i < n && from[i]; i++)
        to[i] = from[i];
    for (; i < n; i++)
        to[i] = 0;
}

void QorvanString::StringAttach(char *s, const char *tail) {
    std::memmove(s + std::strlen(s), tail, std::strlen(tail) + 1);
}

void QorvanString::StringInsert(char *s, const char *head) {
    size_t ls = std::strlen(s);
    size_t lh = std::strlen(head);
    if (ls == 0 || lh == 0)
        return;
    std::memmove(s + lh, s, ls + 1);
    std::memmove(s, head, lh);
}

void QorvanString::StringClear(char *s) { s[0] = 0; }

// exact nonzero compares the bytes as they are; zero compares them after ToLower. Both strings are
// walked together until the first difference or a shared terminator.
bool QorvanString::StringCompare(const char *a, const char *b, u8 exact) {
    for (;; a++, b++) {
        char x = exact ? *a : ToLower(*a);
        char y = exact ? *b : ToLower(*b);
        if (x != y)
            return false;
        if (x == 0)
            return true;
    }
}

const char *QorvanString::StringSearch(const char *text, const char *needle, u8 exact) {
    if (!text || !needle)
        return nullptr;
    // An empty needle matches at the very start of text.
    if (!*needle)
        return text;
    for (const char *t = text; *t; t++) {
        const char *a = t;
        const char *b = needle;
        // Each start position is matched afresh from its first byte, so "aab" is found in "aaab"
        // at the second 'a'.
        while (*a && *b && (exact ? *a == *b : ToLower(*a) == ToLower(*b))) {
            a++;
            b++;
        }
        if (!*b)
            return t;
        if (!*a)
            return nullptr; // the rest of text is shorter than needle
    }
    return nullptr;
}

// A result that would not fit the 10,000-byte work buffer leaves s unchanged: a half
// replaced string is worse than none, and the caller's buffer could not hold it anyway.
void QorvanString::StringReplace(char *s, const char *find, const char *with) {
    const size_t scratchSize = 10000;
    char scratch[scratchSize];
    size_t lf = std::strlen(find);
    if (!*s || lf == 0)
        return;
    size_t lw = std::strlen(with);
    size_t out = 0;
    // Matches are taken left to right, do not overlap, and the inserted text is never scanned
    // again. For example, s "aaa", find "aa", with "b": the match at 0 writes "b" and jumps to p =
    // 2, where the single 'a' fails strncmp and is copied, giving "ba".
    for (size_t p = 0; s[p];) {
        if (std::strncmp(s + p, find, lf) == 0) {
            if (out + lw >= scratchSize)
                return;
            std::memcpy(scratch + out, with, lw);
            out += lw;
            p += lf;
        } else {
            if (out + 1 >= scratchSize)
                return;
            scratch[out++] = s[p++];
        }
    }
    scratch[out] = 0;
    // The terminator is copied with the text, so s ends exactly at the new length.
    std::memcpy(s, scratch, out + 1);
}

char *QorvanString::StringLeftPart(const char *s, char *out, char c) {
    size_t i = 0;
    // A c that never appears, or c of 0, copies all of s. out must hold that many bytes plus the
    // terminator.
    for (; s[i] && s[i] != c; i++)
        out[i] = s[i];
    out[i] = 0;
    return out;
}

void QorvanString::StringStripLeft(char *s, u32 n) {
    size_t len = std::strlen(s);
    // Stripping n or more characters leaves an empty string rather than moving bytes from past the
    // end.
    if (len <= n) {
        s[0] = 0;
        return;
    }
    std::memmove(s, s + n, len - n + 1);
}

void QorvanString::StringStripRight(char *s, u32 n) {
    size_t len = std::strlen(s);
    // For example, "hello" with n 2 puts the terminator at index 3, giving "hel".
    s[len <= n ? 0 : len - n] = 0;
}

void QorvanString::StringStripLead(char *s, char c) {
    // A c of 0 would match the terminator of an empty string and walk past it.
    if (c == 0)
        return;
    size_t i = 0;
    while (s[i] == c)
        i++;
    if (i)
        std::memmove(s, s + i, std::strlen(s + i) + 1);
}

void QorvanString::StringStripTrail(char *s, char c) {
    size_t len = std::strlen(s);
    while (len > 0 && s[len - 1] == c)
        s[--len] = 0;
}

// Stripping both ends once already leaves no blank or tab at either end, which is
// where repeating until the length settles ends too.
void QorvanString::StringStripWhitespace(char *s) {
    size_t len = std::strlen(s);
    while (len > 0 && (s[len - 1] == ' ' || s[len - 1] == '\t'))
        s[--len] = 0;
    size_t i = 0;
    while (s[i] == ' ' || s[i] == '\t')
        i++;
    if (i)
        std::memmove(s, s + i, len - i + 1);
}

void QorvanString::StringStripNonPrint(char *s) {
    char *to = s;
    for (const char *from = s; *from; from++) {
        u8 c = static_cast<u8>(*from);
        // Keeps bytes 32 to 127 and tabs; newlines, other control bytes and every byte from 128 up
        // are dropped, and the rest close up in place.
        if ((c >= 32 && c < 128) || c == '\t')
            *to++ = *from;
    }
    *to = 0;
}

s32 QorvanString::StringPrint(char *to, const char *format, ...) {
    va_list args;
    va_start(args, format);
    // vsprintf puts no bound on the output, so to must hold the whole formatted text. The count of
    // characters written is returned.
    int n = std::vsprintf(to, format, args);
    va_end(args);
    return n;
}

s32 QorvanString::StringToInteger(const char *s) {
    while (*s == ' ' || *s == '\t')
        s++;
    bool negative = false;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';
    // Unsigned accumulation: too many digits wrap as on the 32-bit machines instead
    // of being undefined.
    u32 value = 0;
    // Digits are read until the first non-digit, so "  -12x" gives -12 and a string with no digits
    // gives 0.
    for (; IsDigit(*s); s++)
        value = value * 10u + static_cast<u32>(*s - '0');
    if (negative)
        value = 0u - value;
    return static_cast<s32>(value);
}

void QorvanString::IntegerToString(char *to, s32 n) {
    if (to)
        std::sprintf(to, "%d", static_cast<int>(n));
}

void QorvanString::StringToPascal(u8 *to, const char *from) {
    size_t len = std::strlen(from);
    if (len > 255)
        len = 255;
    to[0] = static_cast<u8>(len);
    // No terminator is written: to holds a length byte followed by at most 255 characters, and a
    // source of 300 characters stores 255.
    std::memcpy(to + 1, from, len);
}

void QorvanString::StringToUnicode(u16 *to, const char *from) {
    do {
        *to++ = static_cast<u16>(static_cast<s16>(static_cast<s8>(*from)));
    } while (*from++);
}

void QorvanString::UnicodeToString(char *to, const u16 *from) {
    // Only the low byte is tested and kept, so a unit such as 0x0100 also ends the string.
    for (; (*from & 0xFF) != 0; from++)
        *to++ = static_cast<char>(*from & 0xFF);
    *to = 0;
}
