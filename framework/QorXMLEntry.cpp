#include "framework/QorXMLEntry.h"

#include <cstring>

#include "framework/QorvanMemory.h"

namespace {

// A fresh copy of text; null when the allocation fails. A null text counts as empty.
char *CopyText(const char *text) {
    if (!text)
        text = "";
    u32 length = static_cast<u32>(strlen(text));
    char *copy = static_cast<char *>(QorvanMemory::AllocMemory(length + 1));
    if (copy)
        memcpy(copy, text, length + 1);
    return copy;
}

void Release(char *&text) {
    if (text)
        QorvanMemory::FreeMemory(text);
    text = nullptr;
}

} // namespace

QorXMLEntry::QorXMLEntry() : label(nullptr), string(nullptr), used(0) {}

QorXMLEntry::~QorXMLEntry() { Free(); }

// The copy is made before the old one goes, so a text that is the old copy itself
// (a caller passing back what the table gave it) stays readable.
void QorXMLEntry::SetLabel(const char *text) {
    char *copy = CopyText(text);
    Release(label);
    label = copy;
}

void QorXMLEntry::SetString(const char *text) {
    char *copy = CopyText(text);
    Release(string);
    string = copy;
}

void QorXMLEntry::Free() {
    if (!used)
        return;
    Release(label);
    Release(string);
    used = 0;
}
