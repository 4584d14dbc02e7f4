/*
 * Checks and fills printf-like texts with one walker: a pass without output decides whether a
 * format is taken, and only then a second pass builds the text, so a refused format never leaves
 * partial output. Each conversion is rebuilt as its own small printf spec and given one value
 * widened to 64 bits.
 */
#include "base/TEXT_FORMAT.h"

#include <cstdio>
#include <cstring>

namespace {
// Reads up to two digits; 0 when a third follows.
bool ReadDigits(const char *&p, std::string &spec) {
    u32 n = 0;
    while (*p >= '0' && *p <= '9') {
        if (++n > 2)
            return false;
        spec += *p++;
    }
    return true;
}
} // namespace

u32 TEXT_FORMAT::Walk(const char *format, const Arg *args, size_t count, std::string *out) {
    if (!format)
        return 0;
    size_t next = 0;
    for (const char *p = format; *p; p++) {
        if (*p != '%') {
            if (out)
                *out += *p;
            continue;
        }
        p++;
        if (*p == '%') {
            if (out)
                *out += '%';
            continue;
        }
        std::string spec = "%", flags;
        // The *p test is needed because strchr also finds the terminating NUL; a '%' at the very
        // end reaches a NUL conversion and is refused below.
        while (*p && strchr("-+ 0#", *p))
            flags += *p++;
        spec += flags;
        if (!ReadDigits(p, spec))
            return 0;
        bool precision = false;
        if (*p == '.') {
            precision = true;
            spec += *p++;
            if (!ReadDigits(p, spec))
                return 0;
        }
        const char conversion = *p;
        // A '*' width, an 'l' length or a '$' after digits lands here as an unknown conversion;
        // next >= count refuses a format that asks for more values than were supplied.
        if (!conversion || !strchr("diuxXcs", conversion) || next >= count)
            return 0;
        // Flags that printf leaves undefined for a conversion are refused with it.
        const bool text = conversion == 's' || conversion == 'c';
        if ((flags.find('#') != std::string::npos && conversion != 'x' && conversion != 'X') ||
            (text && flags.find('0') != std::string::npos) || (conversion == 'c' && precision))
            return 0;
        const Arg &arg = args[next++];
        if (arg.isText != (conversion == 's'))
            return 0;
        if (!out)
            continue;
        char piece[256]; // widths and precisions stay below 100
        if (conversion == 's') {
            // The text itself may be long: only its width is formatted through printf.
            const char *text = arg.text ? arg.text : "";
            std::string s = spec + "s";
            // The first call only measures: "%-5s" with "ab" gives 5, the buffer gets one more
            // byte for the terminator, and resize drops it again.
            const int n = snprintf(nullptr, 0, s.c_str(), text);
            if (n > 0) {
                std::string filled((size_t)n + 1, '\0');
                snprintf(&filled[0], filled.size(), s.c_str(), text);
                filled.resize((size_t)n);
                *out += filled;
            }
            continue;
        }
        if (conversion == 'c') {
            // Only the low byte of the number is printed, so 321 prints as 'A'.
            snprintf(piece, sizeof piece, (spec + "c").c_str(), (int)(unsigned char)arg.number);
        } else if (conversion == 'd' || conversion == 'i') {
            snprintf(piece, sizeof piece, (spec + "lld").c_str(), (long long)arg.number);
        } else {
            // Unsigned conversions see all 64 bits: -1 with %u prints 18446744073709551615.
            snprintf(piece, sizeof piece, (spec + "ll" + conversion).c_str(), (unsigned long long)arg.number);
        }
        *out += piece;
    }
    return 1;
}

u32 TEXT_FORMAT::Accepts(const char *format, std::initializer_list<Arg> args) {
    return Walk(format, args.begin(), args.size(), nullptr);
}

std::string TEXT_FORMAT::Print(const char *format, std::initializer_list<Arg> args, const char *fallback) {
    std::string out;
    if (Walk(format, args.begin(), args.size(), nullptr)) {
        Walk(format, args.begin(), args.size(), &out);
        return out;
    }
    // The fallback is checked the same way, and nothing is printed when it is refused too.
    if (Walk(fallback, args.begin(), args.size(), nullptr))
        Walk(fallback, args.begin(), args.size(), &out);
    return out;
}
