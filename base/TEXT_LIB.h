// A library of numbered texts, one file per language. All text the player reads comes
// from here by id. Id 200 is special: when the file has an entry for it, the library
// answers with the credits text built into the program.
//
// Text library file (little-endian):
//   0       u16 count N
//   2       u32 data size S
//   6       N u16 offsets of texts 0 .. N-1 into the string data; 0xFFFF = absent
//   6 + 2N  S bytes of NUL-terminated strings
// A file that ends early is refused whole. The last data byte is always made a NUL and an
// offset outside the data answers null, so a look-up never reads past the data.
#pragma once
#include "framework/QorTypes.h"

class TEXT_LIB {
  public:
    static const u16 NoText = 0xFFFF;
    static const u16 CreditsId = 200;
    static const u32 CreditsSize = 3000;

    u16 count;    // number of text ids (0 .. count - 1)
    u32 dataSize; // bytes of string data
    u16 *offsets; // count entries, NoText = absent; framework allocator
    char *data;   // dataSize bytes of NUL-terminated strings; framework allocator

    TEXT_LIB();
    // Reads the file at path; an empty library (every look-up null) when it cannot be
    // opened or is refused.
    explicit TEXT_LIB(const char *path);
    ~TEXT_LIB();
    TEXT_LIB(const TEXT_LIB &) = delete;
    TEXT_LIB &operator=(const TEXT_LIB &) = delete;

    void Clear();
    // count absent texts and no data; rebuilds the credits text. Empty (count 0) when the
    // offsets cannot be allocated.
    void Construct(u16 count);
    void Destruct();

    // 1, or 0 when the file is refused (the library is then empty).
    u32 ReadfromFile(void *file);
    u32 WriteToFile(void *file) const;
    u32 Load(void *file);

    // The text with that id, read in place (never freed by the caller); null when absent,
    // out of range, outside the data, or when the library holds no data.
    const char *GetString(u16 id) const;
    // Texts are only ever read from files: does nothing and returns 1.
    u32 AddString(u16 id, const char *text);

    // The credits text shared by all libraries, as last rebuilt by Construct.
    static const char *GetCredits();

  private:
    static char NewCredits[CreditsSize];
    static void BuildCredits();
};
