/*
 * Reads forward through a character buffer. current marks the reading place, and saved holds the
 * place a read started from so that a failed read can put it back. Reads never look past End() or
 * past a 0 byte. A table built at compile time sorts characters into letters (A-Z, a-z, _ and :),
 * digits, and white space (codes 1 to 32 and the opening parenthesis). The Next functions move
 * current to the next character of a class, and the Read functions skip to such a character,
 * consume a run and leave current just after it.
 */
#include "base/PARSER.h"

namespace {
enum : u8 { LETTER = 1, DIGIT = 2, WHITE = 4 };

struct ClassTable {
    u8 c[128];
    constexpr ClassTable() : c() {
        for (int i = 1; i <= 32; i++)
            c[i] = WHITE;
        c[(int)'('] = WHITE;
        for (int i = 'A'; i <= 'Z'; i++)
            c[i] = LETTER;
        for (int i = 'a'; i <= 'z'; i++)
            c[i] = LETTER;
        c[(int)'_'] = LETTER;
        c[(int)':'] = LETTER;
        for (int i = '0'; i <= '9'; i++)
            c[i] = DIGIT;
    }
};
constexpr ClassTable CLASSES;

// Bytes 128..255 take the class of the byte 128 lower.
u8 ClassOf(char c) { return CLASSES.c[(u8)c & 0x7F]; }

u32 IsFilenameChar(char c) { return PARSER::IsAlNum(c) || c == '.' || c == '\\'; }

// Accepts every byte except 0, CR and LF, so a line stops at its end marker.
u32 IsLineChar(char c) { return c != 0 && c != '\r' && c != '\n'; }
} // namespace

void PARSER::Construct(char *buffer, u32 bufferLength) {
    current = saved = start = buffer;
    // A null buffer gives a length of 0.
    length = buffer ? bufferLength : 0;
}

char PARSER::At(const char *p) const {
    // Reading outside [start, End()) gives 0, so scans treat the end of the buffer like a 0 byte.
    if (!start || p < start || p >= End())
        return 0;
    return *p;
}

char *PARSER::Next(u32 (*test)(char)) {
    if (!current)
        return nullptr;
    // On a match current moves to it; on failure current stays where it was. A 0 byte ends the
    // search, since no test passed in here accepts 0.
    for (char *p = current; p < End(); p++) {
        const char c = *p;
        if (test(c)) {
            current = p;
            return p;
        }
        if (c == 0)
            return nullptr;
    }
    return nullptr;
}

char *PARSER::NextChar(char c) {
    if (!current)
        return nullptr;
    // The loop runs up to End() inclusive, where At gives 0, so NextChar(0) finds the end of the
    // text even when the buffer holds no 0 byte.
    for (char *p = current; p <= End(); p++) {
        const char b = At(p);
        if (b == c) {
            current = p;
            return p;
        }
        if (b == 0)
            return nullptr;
    }
    return nullptr;
}

char *PARSER::NextAlpha() { return Next(IsAlpha); }

char *PARSER::NextNum() {
    char *p = Next(IsNum);
    // A minus sign just before the digit becomes part of the number: in "x-12" current lands on
    // the minus. The p > start test keeps p[-1] inside the buffer.
    if (p && p > start && p[-1] == '-') {
        current = p - 1;
        return current;
    }
    return p;
}

char *PARSER::NextAlNum() { return Next(IsAlNum); }

// Unlike the other Next functions, this one only returns the place; current does not move.
char *PARSER::NextWhite() {
    if (!current)
        return nullptr;
    for (char *p = current; p < End(); p++) {
        const char c = *p;
        if (IsWhite(c))
            return p;
        if (c == 0)
            return nullptr;
    }
    return nullptr;
}

// On success current is on the first digit, and negative tells whether a minus sign was passed
// over.
u32 PARSER::BeginNumber(bool &negative) {
    saved = current;
    if (!NextNum()) {
        current = saved;
        return 0;
    }
    negative = At(current) == '-';
    if (negative)
        current++;
    return 1;
}

u32 PARSER::ReadNum(s32 &value) {
    bool negative;
    if (!BeginNumber(negative))
        return 0;
    // Unsigned arithmetic: a number too long for 32 bits wraps instead of overflowing.
    u32 v = 0;
    while (IsNum(At(current))) {
        v = v * 10u + (u32)(At(current) - '0');
        current++;
    }
    // Example: "-42" gives v = 42, and 0u - 42 read as s32 is -42.
    value = (s32)(negative ? 0u - v : v);
    return 1;
}

u32 PARSER::ReadFloat(float &value) {
    bool negative;
    if (!BeginNumber(negative))
        return 0;
    // Example: "3.25" builds 3, then adds 0.2 and 0.05; each digit after the point adds a tenth of
    // the one before.
    double v = 0.0, f = 0.1;
    bool fraction = false;
    for (;;) {
        const char c = At(current);
        if (IsNum(c)) {
            const double digit = (double)(c - '0');
            if (fraction) {
                v += digit * f;
                f *= 0.1;
            } else {
                v = v * 10.0 + digit;
            }
        } else if (c == '.') {
            fraction = true;
        } else {
            break;
        }
        current++;
    }
    // An exponent such as e+002 is passed over, not applied.
    if (At(current) == 'e')
        current = (u32)(End() - current) > 5 ? current + 5 : End();
    value = (float)(negative ? -v : v);
    return 1;
}

u32 PARSER::ReadRun(char *out, u32 outSize, u32 (*test)(char)) {
    saved = current;
    // The run must start at a letter or digit, and whatever lies before it is skipped; when none
    // follows, current goes back.
    if (!out || outSize == 0 || !NextAlNum()) {
        current = saved;
        return 0;
    }
    u32 n = 0;
    while (test(At(current))) {
        // At most outSize - 1 characters are kept, but the whole run is consumed and out is always
        // terminated. Example: outSize 4 on "abcdef" gives "abc", with current after the f.
        if (n + 1 < outSize)
            out[n++] = *current;
        current++;
    }
    out[n] = 0;
    return 1;
}

u32 PARSER::ReadLabel(char *out, u32 outSize) { return ReadRun(out, outSize, IsAlNum); }

u32 PARSER::ReadFilename(char *out, u32 outSize) { return ReadRun(out, outSize, IsFilenameChar); }

u32 PARSER::ReadLine(char *out, u32 outSize) { return ReadRun(out, outSize, IsLineChar); }

u32 PARSER::StepForward() {
    // current may reach End() but never pass it.
    if (!current || current >= End())
        return 0;
    current++;
    return 1;
}

u32 PARSER::StepBackward() {
    if (!current || current <= start)
        return 0;
    current--;
    return 1;
}

u32 PARSER::GotoString(const char *text) {
    if (!current || !text)
        return 0;
    const u32 n = StrLen(text);
    // On a match current is left at its start, not after it. An empty text matches at once, and a
    // match must fit before End().
    for (char *p = current; p <= End(); p++) {
        const u32 room = (u32)(End() - p);
        u32 k = 0;
        while (k < n && k < room && p[k] == text[k])
            k++;
        if (k == n) {
            current = p;
            return 1;
        }
        // A 0 byte ends the search, so text beyond it is never found.
        if (At(p) == 0)
            return 0;
    }
    return 0;
}

u32 PARSER::IsAlpha(char c) { return (ClassOf(c) & LETTER) ? 1 : 0; }

u32 PARSER::IsNum(char c) { return (ClassOf(c) & DIGIT) ? 1 : 0; }

u32 PARSER::IsWhite(char c) { return (ClassOf(c) & WHITE) ? 1 : 0; }

u32 PARSER::IsAlNum(char c) { return (ClassOf(c) & (LETTER | DIGIT)) ? 1 : 0; }

u32 PARSER::StrLen(const char *text) {
    u32 n = 0;
    // A null text has length 0.
    if (text)
        while (text[n])
            n++;
    return n;
}
