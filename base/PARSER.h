// The tokenizer of setup.cfg and the mission scripts: a cursor over a text in memory with
// skips to the next token of a character class and reads of one token. Reads are forgiving:
// each skips whatever stands before its token, and a read that finds nothing writes nothing
// and leaves the cursor where it was.
//
// Character classes come from one 128-entry table; a byte is looked up by its low 7 bits
// (0xC1 counts as a letter like 'A', 0xA0 as white space like ' '):
//   letter  'A'..'Z', 'a'..'z', '_' and ':'
//   digit   '0'..'9'
//   white   every code from 1 to 32, and '('
// The cursor never leaves [start, start + length] and no byte at or past start + length is
// read: the end of the buffer counts as a NUL, so a buffer without a terminator is safe
// (blocks from QorvanMemory::FileToMemory carry one anyway). Numbers wrap at 32 bits.
#pragma once
#include "framework/QorTypes.h"

class PARSER {
  public:
    char *current; // the cursor
    char *saved;   // the cursor when the last read began; restored when that read fails
    char *start;   // first byte of the buffer
    u32 length;    // bytes in the buffer

    PARSER() : current(nullptr), saved(nullptr), start(nullptr), length(0) {}

    void Construct(char *buffer, u32 bufferLength);

    // Skips: each starts at the cursor itself and returns the position it moved to, or null
    // (cursor unchanged) when a NUL or the end of the buffer comes first.
    char *NextChar(char c);
    char *NextAlpha();
    // The next digit; a '-' right before it (inside the buffer) is taken instead.
    char *NextNum();
    char *NextAlNum();
    // The position of the next white character; the cursor stays.
    char *NextWhite();

    // Reads: 1 with the cursor on the first character after the token, or 0 with nothing
    // written and the cursor unchanged.
    u32 ReadNum(s32 &value);
    // Integer and fraction digits; an 'e' after the number skips 5 characters and its
    // exponent is not applied.
    u32 ReadFloat(float &value);
    // Text reads copy at most outSize - 1 characters and always terminate the copy; the
    // cursor moves past the whole token even when the copy was cut. outSize 0 fails.
    // A run of letters and digits.
    u32 ReadLabel(char *out, u32 outSize);
    // A run of letters, digits, '.' and '\'.
    u32 ReadFilename(char *out, u32 outSize);
    // From the next letter or digit up to (not including) the next CR, LF or NUL, where the
    // cursor stops.
    u32 ReadLine(char *out, u32 outSize);

    // One byte forward while the cursor stays within start + length; 1 when moved.
    u32 StepForward();
    // One byte back while the cursor stays at or after start; 1 when moved.
    u32 StepBackward();
    // Exact search from the cursor; on a hit the cursor moves onto it and 1 is returned.
    u32 GotoString(const char *text);

    static u32 IsAlpha(char c);
    static u32 IsNum(char c);
    static u32 IsWhite(char c);
    static u32 IsAlNum(char c);
    static u32 StrLen(const char *text);

  private:
    // The byte at p, or 0 outside [start, start + length).
    char At(const char *p) const;
    char *End() const { return start + length; }
    // Moves to the first byte from the cursor for which test is true; null at a NUL or
    // the end.
    char *Next(u32 (*test)(char));
    // The copy of a run of bytes accepted by test, from the next letter or digit on; shared
    // by the label, file name and line reads.
    u32 ReadRun(char *out, u32 outSize, u32 (*test)(char));
    // The start shared by the number reads: saves the cursor, moves to the number and past
    // its '-' (negative tells whether there was one); 0 with the cursor back when no number.
    u32 BeginNumber(bool &negative);
};
