// Texts of the text library that the game fills in like printf formats (a goal's
// numbers, a lobby line with a player's name, a received chat line). The library is a
// data file, so such a text is checked before it is used: every conversion in it must take
// the next of the values the caller supplies, of its kind, in order. A text that asks for
// anything else (more values, another kind, '*' widths, positional or unknown
// conversions) is not used; the caller's fixed fallback is printed instead.
//
// Conversions taken: %d %i %u %x %X %c for a number, %s for a text, %% for a per-cent
// sign; flags "-+ 0#", a width and a precision of up to two digits each.
#pragma once
#include <initializer_list>
#include <string>

#include "framework/QorTypes.h"

class TEXT_FORMAT {
  public:
    // One value the caller supplies.
    struct Arg {
        bool isText;
        s64 number;
        const char *text; // null prints as an empty text
    };
    static Arg Number(s64 n) { return Arg{false, n, nullptr}; }
    static Arg Text(const char *s) { return Arg{true, 0, s}; }

    // 1 when every conversion of format takes the next of args, of its kind (it may
    // take fewer than all); 0 for a null format or any other conversion.
    static u32 Accepts(const char *format, std::initializer_list<Arg> args);
    // The format filled in with args when it is accepted; else the fallback filled in
    // (a format of the program's own); "" when neither is accepted.
    static std::string Print(const char *format, std::initializer_list<Arg> args, const char *fallback);

  private:
    // Walks the format; with out set, writes the filled-in text. 0 at the first
    // conversion that is not taken.
    static u32 Walk(const char *format, const Arg *args, size_t count, std::string *out);
};
