// The English text libraries: the game texts data/misc/text.eng and the menu texts
// data/misc/setup.eng. Each is a table of (id, text); the writer lays the texts out in a
// TEXT_LIB and writes it with the library's own writer. Texts use '|' for a line break and
// '~' before a menu button's access key; a text that the game uses as a printf format
// carries exactly the placeholders its caller passes.
#pragma once
#include <string>
#include <vector>

#include "base/TEXT_LIB.h"

struct MkText {
    u16 id;
    const char *text;
};

enum MkTextLibrary { MKTEXT_GAME, MKTEXT_SETUP };

// Adds a text to a library from another writer's file (a mission's goals, for instance);
// call it from a static initialiser through MKTEXT_ADD. A second text for one id fails the
// writer.
bool MkTexts_Add(MkTextLibrary library, u16 id, const char *text);
#define MKTEXT_ADD(name, library, id, text)                                                                  \
    static const bool mktext_added_##name = MkTexts_Add(library, id, text)

// Every text of a library, its own and the added ones, in id order.
std::vector<MkText> MkTexts_Table(MkTextLibrary library);
// Lays texts out as a library of max id + 1 entries; false when an id appears twice or
// the strings do not fit the library's 16-bit offsets.
bool MkTexts_Build(const std::vector<MkText> &texts, TEXT_LIB &library);
// Writes both libraries below the data folder, the texts of multi-line views broken into
// lines that fit them (MkTextLines).
bool MkTexts_Write(const char *dataFolder);

// The tables of the two libraries (MkGameTexts.cpp, MkSetupTexts.cpp).
std::vector<MkText> MkTexts_Game();
std::vector<MkText> MkTexts_Setup();

// The briefings of the campaign's missions 1..20 (menu texts 180..199) as the briefing's scroll
// shows them: broken into lines that fit its text field, MK_BRIEFING_WIDTH pixels wide and
// MK_BRIEFING_HEIGHT high, in the briefing font.
constexpr s32 MK_BRIEFING_WIDTH = 320, MK_BRIEFING_HEIGHT = 300;
std::vector<std::string> MkTexts_Briefings();
