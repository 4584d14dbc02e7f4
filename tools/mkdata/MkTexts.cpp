/*
 * Holds the two English text libraries' tables, extended by texts that other writers register
 * during static initialisation, and lays each table out as a TEXT_LIB. For each library,
 * WriteLibrary merges and sorts the table and breaks multi-line texts into lines in a deque that
 * outlives the table. It then builds the offsets and data block and writes the result. The game
 * library is written first.
 */
#include "tools/mkdata/MkTexts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "framework/QorvanMemory.h"
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkOutput.h"
#include "tools/mkdata/MkTextLines.h"

// A function-local static is built on its first call, so MkTexts_Add works even from another
// file's static initialisers. Any library other than MKTEXT_SETUP uses the first list.
static std::vector<MkText> &Added(MkTextLibrary library) {
    static std::vector<MkText> added[2];
    return added[library == MKTEXT_SETUP ? 1 : 0];
}

bool MkTexts_Add(MkTextLibrary library, u16 id, const char *text) {
    // Stores the pointer only, so the text must outlive the writer. It returns true so it can
    // initialise MKTEXT_ADD's static bool.
    Added(library).push_back({id, text});
    return true;
}

std::vector<MkText> MkTexts_Table(MkTextLibrary library) {
    std::vector<MkText> texts = library == MKTEXT_SETUP ? MkTexts_Setup() : MkTexts_Game();
    const std::vector<MkText> &added = Added(library);
    texts.insert(texts.end(), added.begin(), added.end());
    // A stable sort keeps duplicates next to each other in their original order; MkTexts_Build
    // then rejects them.
    std::stable_sort(texts.begin(), texts.end(),
                     [](const MkText &a, const MkText &b) { return a.id < b.id; });
    return texts;
}

bool MkTexts_Build(const std::vector<MkText> &texts, TEXT_LIB &library) {
    u32 count = 0, size = 0;
    for (size_t i = 0; i < texts.size(); i++) {
        for (size_t j = 0; j < i; j++) {
            if (texts[j].id == texts[i].id) {
                fprintf(stderr, "mkdata: text %u is defined twice\n", texts[i].id);
                return false;
            }
        }
        if (texts[i].id == TEXT_LIB::NoText) {
            fprintf(stderr, "mkdata: text id %u is reserved\n", texts[i].id);
            return false;
        }
        count = std::max(count, (u32)texts[i].id + 1);
        // The check comes before a text is added, so every offset stored below stays under NoText
        // and fits a u16.
        if (size >= TEXT_LIB::NoText) {
            fprintf(stderr, "mkdata: the texts do not fit 16-bit offsets\n");
            return false;
        }
        size += (u32)strlen(texts[i].text) + 1;
    }
    library.Construct((u16)count);
    // With no texts the count is 0 and no offsets are needed.
    if (count && !library.offsets)
        return false;
    char *data = size ? (char *)QorvanMemory::AllocMemory(size) : nullptr;
    if (size && !data)
        return false;
    u32 at = 0;
    for (const MkText &t : texts) {
        const u32 n = (u32)strlen(t.text) + 1;
        memcpy(data + at, t.text, n);
        // Offsets are indexed by id; ids with no text keep whatever Construct set.
        library.offsets[t.id] = (u16)at;
        at += n;
    }
    library.data = data;
    library.dataSize = size;
    return true;
}

static bool WriteLibrary(const char *dataFolder, MkTextLibrary which, const char *relative) {
    std::vector<MkText> texts = MkTexts_Table(which);
    std::deque<std::string> broken;
    TEXT_LIB library;
    if (!MkTextLines_Apply(which, texts, broken) || !MkTexts_Build(texts, library))
        return false;
    return MkOutput::Write(dataFolder, relative, library);
}

bool MkTexts_Write(const char *dataFolder) {
    return WriteLibrary(dataFolder, MKTEXT_GAME, "data/misc/text.eng") &&
           WriteLibrary(dataFolder, MKTEXT_SETUP, "data/misc/setup.eng");
}

MKDATA_WRITER(texts, 130, MkTexts_Write);
