// The flat XML preferences table of QorvanFile: one level of elements whose names are
// the keys and whose texts are the values.
#include "framework/QorvanFile.h"

#include <cstdio>
#include <cstring>

#include "framework/QorvanString.h"

QorXMLEntry QorvanFile::XMLData[QORXML_MAX_ENTRIES];
s32 QorvanFile::XMLEntries = 0;

namespace {

// One text buffer of the scanner: leading spaces are never stored, so indentation does not
// count toward the limit, nor do spaces past it that stripping would remove. A longer text
// keeps what fits and is marked too long: its pair is left out, not the whole file.
struct XMLText {
    char text[QORXML_MAX_TEXT + 2];
    u32 length;
    bool tooLong;

    void Clear() {
        length = 0;
        text[0] = 0;
        tooLong = false;
    }
    void Append(char c, u32 limit) {
        if (length == 0 && c == ' ')
            return;
        if (length >= limit) {
            tooLong = tooLong || c != ' ';
            return;
        }
        text[length++] = c;
        text[length] = 0;
    }
    const char *Stripped() {
        while (length > 0 && text[length - 1] == ' ')
            length--;
        text[length] = 0;
        return text;
    }
};

// The two-state scanner. A pair whose key or value is too long is left out, with a line on
// stderr naming it when the scanner reads a file (`file` is its name); every other pair is
// stored when `store` is set.
class XMLScanner {
  public:
    XMLScanner(bool store, const char *file)
        : store(store), file(file), inTag(false), haveTag(false), overflowed(false) {
        tag.Clear();
        value.Clear();
    }

    void Feed(u8 byte) {
        // Control bytes and bytes of 128 and above are looked at as spaces.
        char c = (byte < 32 || byte >= 128) ? ' ' : static_cast<char>(byte);
        if (inTag) {
            if (c != '>') {
                // The closing tag of the longest key is one longer than the key.
                tag.Append(c, tag.text[0] == '/' ? QORXML_MAX_TEXT + 1 : QORXML_MAX_TEXT);
                overflowed = overflowed || tag.tooLong;
                return;
            }
            tag.Stripped();
            haveTag = true;
            value.Clear();
            inTag = false;
            return;
        }
        if (c == '<') {
            if (haveTag)
                Pair();
            haveTag = false;
            inTag = true;
            tag.Clear();
            return;
        }
        if (haveTag) {
            value.Append(c, QORXML_MAX_TEXT);
            overflowed = overflowed || value.tooLong;
        }
    }
    void Feed(const char *text) {
        for (; *text; text++)
            Feed(static_cast<u8>(*text));
    }

    // A tag or value still open at the end of the file (one cut short) is dropped; what
    // came before it is kept. A closing tag cut short loses nothing.
    void Finish() {
        if (!file)
            return;
        if (inTag && tag.length && tag.text[0] != '/')
            fprintf(stderr, "%s: the file ends inside the tag <%.40s; left out\n", file, tag.text);
        else if (!inTag && haveTag && value.Stripped()[0])
            fprintf(stderr, "%s: the file ends inside the value of <%.40s>; left out\n", file, tag.text);
    }
    // Whether a key or value was too long anywhere in what was fed.
    bool Overflowed() const { return overflowed; }
    // Outside a tag with no text pending: what comes next is read as if from the start.
    bool Settled() const { return !inTag && value.length == 0; }

  private:
    bool store;
    const char *file;
    bool inTag;
    bool haveTag;
    bool overflowed;
    XMLText tag;
    XMLText value;

    // The text after a tag ends: a pair unless it is empty (after a closing tag, the
    // declaration or the root).
    void Pair() {
        const char *text = value.Stripped();
        if (!text[0])
            return;
        if (tag.tooLong || value.tooLong) {
            if (!file)
                return;
            if (tag.tooLong)
                fprintf(stderr, "%s: a key longer than %u characters (<%.40s...>) is left out\n", file,
                        QORXML_MAX_TEXT, tag.text);
            else
                fprintf(stderr, "%s: the value of <%s>, longer than %u characters, is left out\n", file,
                        tag.text, QORXML_MAX_TEXT);
            return;
        }
        if (store)
            QorvanFile::XMLSetString(tag.text, text);
    }
};

// The line of one preference, handed piece by piece to `put` (false stops it): a long
// value is never cut by a format buffer.
template <class Put> bool EntryLine(const char *key, const char *value, Put put) {
    return put("\t<") && put(key) && put(">") && put(value) && put("</") && put(key) && put(">\n");
}

// Whether the line of the pair loads again as it is and leaves nothing behind that could
// change the next line: a pair that does not would be lost, or cost a neighbour.
bool LineLoadsBack(const char *key, const char *value) {
    XMLScanner scanner(false, nullptr);
    EntryLine(key, value, [&](const char *text) {
        scanner.Feed(text);
        return true;
    });
    return !scanner.Overflowed() && scanner.Settled();
}

void ScanFile(void *file, const char *name) {
    XMLScanner scanner(true, name);
    u8 chunk[32];
    for (;;) {
        s32 got = QorvanFile::FileRead(file, chunk, sizeof(chunk), 1);
        if (got <= 0)
            break;
        for (s32 i = 0; i < got; i++)
            scanner.Feed(chunk[i]);
    }
    scanner.Finish();
}

QorXMLEntry *FindEntry(const char *key) {
    if (!key)
        return nullptr;
    for (s32 i = 0; i < QorvanFile::XMLEntries; i++) {
        QorXMLEntry &entry = QorvanFile::XMLData[i];
        if (entry.used && entry.label && QorvanString::StringCompare(entry.label, key, 0))
            return &entry;
    }
    return nullptr;
}

bool WriteText(void *file, const char *text) {
    s32 length = static_cast<s32>(strlen(text));
    return length == 0 || QorvanFile::FileWrite(file, text, length) == length;
}

} // namespace

void QorvanFile::XMLInit() {
    for (s32 i = XMLEntries - 1; i >= 0; i--)
        XMLData[i].Free();
    XMLEntries = 0;
}

bool QorvanFile::XMLSetString(const char *key, const char *value) {
    if (!key)
        return false;
    // What the table holds must load again as it is: the loader leaves out a key or
    // value that is too long.
    if (!LineLoadsBack(key, value ? value : ""))
        return false;
    if (QorXMLEntry *entry = FindEntry(key)) {
        entry->SetLabel(key);
        entry->SetString(value);
        return true;
    }
    if (XMLEntries >= static_cast<s32>(QORXML_MAX_ENTRIES))
        return false;
    QorXMLEntry &entry = XMLData[XMLEntries++];
    entry.SetLabel(key);
    entry.SetString(value);
    entry.used = 1;
    return true;
}

bool QorvanFile::XMLSetValue(const char *key, s32 number) {
    char text[16];
    QorvanString::IntegerToString(text, number);
    return XMLSetString(key, text);
}

const char *QorvanFile::XMLGetString(const char *key) {
    QorXMLEntry *entry = FindEntry(key);
    return entry ? entry->string : nullptr;
}

s32 QorvanFile::XMLGetValue(const char *key) {
    const char *text = XMLGetString(key);
    return text ? QorvanString::StringToInteger(text) : 0;
}

bool QorvanFile::XMLCompareString(const char *key, const char *text) {
    const char *value = XMLGetString(key);
    return value && text && QorvanString::StringCompare(value, text, 0);
}

void QorvanFile::XMLDropItem(const char *key) {
    if (!key)
        return;
    for (s32 i = 0; i < XMLEntries; i++) {
        QorXMLEntry &entry = XMLData[i];
        if (entry.used && entry.label && QorvanString::StringCompare(entry.label, key, 0))
            entry.Free();
    }
}

bool QorvanFile::XMLLoad(const char *path, u8 flags) {
    void *file = FileOpen(path, flags);
    if (!file)
        return false;
    // A damaged entry costs only itself: every good one is kept.
    ScanFile(file, path);
    FileClose(file);
    return true;
}

bool QorvanFile::XMLSave(const char *path, u8 flags) {
    // The old file is replaced only once the new one is complete.
    return FileReplace(path, flags, [](void *file) {
        bool ok = WriteText(file, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n") &&
                  WriteText(file, "<QorvanXML>\n");
        for (s32 i = 0; ok && i < XMLEntries; i++) {
            const QorXMLEntry &entry = XMLData[i];
            if (!entry.used || !entry.label)
                continue;
            const char *value = entry.string ? entry.string : "";
            // An entry that would not load back is left out rather than cost the others.
            if (LineLoadsBack(entry.label, value))
                ok =
                    EntryLine(entry.label, value, [file](const char *text) { return WriteText(file, text); });
        }
        return ok && WriteText(file, "</QorvanXML>\n");
    });
}
