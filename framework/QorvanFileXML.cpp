// The flat XML preferences table of QorvanFile: one level of elements whose names are
// the keys and whose texts are the values.
#include "framework/QorvanFile.h"

#include <cstring>

#include "framework/QorvanString.h"

QorXMLEntry QorvanFile::XMLData[QORXML_MAX_ENTRIES];
s32 QorvanFile::XMLEntries = 0;

namespace {

// One text buffer of the scanner: leading spaces are never stored, so indentation
// does not count toward the limit; a longer text makes the scanner refuse the file.
struct XMLText {
    char text[QORXML_MAX_TEXT + 2];
    u32 length;

    void Clear() {
        length = 0;
        text[0] = 0;
    }
    bool Append(char c, u32 limit) {
        if (length == 0 && c == ' ')
            return true;
        if (length >= limit)
            return false;
        text[length++] = c;
        text[length] = 0;
        return true;
    }
    const char *Stripped() {
        while (length > 0 && text[length - 1] == ' ')
            length--;
        text[length] = 0;
        return text;
    }
};

// The two-state scanner. Run once to check the whole file and once to store, so a
// broken file changes nothing in the table.
class XMLScanner {
  public:
    explicit XMLScanner(bool store) : store(store), inTag(false), haveTag(false) {
        tag.Clear();
        value.Clear();
    }

    bool Feed(u8 byte) {
        // Control bytes and bytes of 128 and above are looked at as spaces.
        char c = (byte < 32 || byte >= 128) ? ' ' : static_cast<char>(byte);
        if (inTag) {
            if (c != '>') {
                // The closing tag of the longest key is one longer than the key.
                return tag.Append(c, tag.text[0] == '/' ? QORXML_MAX_TEXT + 1 : QORXML_MAX_TEXT);
            }
            tag.Stripped();
            haveTag = true;
            value.Clear();
            inTag = false;
            return true;
        }
        if (c == '<') {
            if (haveTag) {
                const char *text = value.Stripped();
                if (store && text[0])
                    QorvanFile::XMLSetString(tag.text, text);
            }
            haveTag = false;
            inTag = true;
            tag.Clear();
            return true;
        }
        return haveTag ? value.Append(c, QORXML_MAX_TEXT) : true;
    }
    bool Feed(const char *text) {
        for (; *text; text++) {
            if (!Feed(static_cast<u8>(*text)))
                return false;
        }
        return true;
    }

    // A tag still open at the end means a cut or broken file; an open value is dropped.
    bool Finish() const { return !inTag; }
    // Outside a tag with no text pending: what comes next is read as if from the start.
    bool Settled() const { return !inTag && value.length == 0; }

  private:
    bool store;
    bool inTag;
    bool haveTag;
    XMLText tag;
    XMLText value;
};

// The line of one preference, handed piece by piece to `put` (false stops it): a long
// value is never cut by a format buffer.
template <class Put> bool EntryLine(const char *key, const char *value, Put put) {
    return put("\t<") && put(key) && put(">") && put(value) && put("</") && put(key) && put(">\n");
}

// Whether the line of the pair loads again and leaves nothing behind that could make
// the next line too long: a pair that fails would cost the whole file.
bool LineLoadsBack(const char *key, const char *value) {
    XMLScanner scanner(false);
    return EntryLine(key, value, [&](const char *text) { return scanner.Feed(text); }) && scanner.Settled();
}

bool ScanFile(void *file, bool store) {
    XMLScanner scanner(store);
    u8 chunk[32];
    for (;;) {
        s32 got = QorvanFile::FileRead(file, chunk, sizeof(chunk), 1);
        if (got <= 0)
            break;
        for (s32 i = 0; i < got; i++) {
            if (!scanner.Feed(chunk[i]))
                return false;
        }
    }
    return scanner.Finish();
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
    // What the table holds must load again: a key or value the loader refuses would
    // cost the whole file.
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
    bool ok = ScanFile(file, false);
    if (ok) {
        FileRewind(file);
        ScanFile(file, true);
    }
    FileClose(file);
    return ok;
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
