// One preference of the flat XML preferences table: a key and its text value, both
// owned copies from the framework allocator.
#pragma once
#include "framework/QorTypes.h"

enum : u32 {
    QORXML_MAX_ENTRIES = 100, // entries appended since the last XMLInit, dropped ones included
    QORXML_MAX_TEXT = 255,    // longest key or value the loader accepts
};

struct QorXMLEntry {
    char *label;  // the key; null when unused or when the copy could not be allocated
    char *string; // the value
    u8 used;      // 1 while the entry holds a key

    QorXMLEntry();
    ~QorXMLEntry();
    QorXMLEntry(const QorXMLEntry &) = delete;
    QorXMLEntry &operator=(const QorXMLEntry &) = delete;

    void SetLabel(const char *text);
    void SetString(const char *text);
    void Free();
};
