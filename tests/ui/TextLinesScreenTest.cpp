// The texts of the side panel's pages and of the message window, on the screen of kit
// mission 0 with the kit's written texts and fonts, in the low-resolution layout (the
// narrower message window and help line): every text view breaks its lines only where its
// text has a '|', so no word is cut in two on screen, and every text that sits in a fixed
// box (a button's, an option's, a slider's label, each widget's help text in the help line)
// fits it. The pictures of the pages are written to the test's
// scratch folder, or to $TARVOLK_TEXT_LINES_PICTURES when it names a folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "GameScreen.h"
#include "base/GFX_FONT.h"
#include "base/TEXT_LIB.h"
#include "base/gui/GUI_OPTION_BUTTON.h"
#include "base/gui/GUI_STYLE.h"
#include "base/gui/GUI_TEXT_VIEW.h"
#include "common/TestTmp.h"
#include "common/TextFit.h"
#include "tools/mkdata/MkMissions.h"
#include "tools/mkdata/MkTextLines.h"
#include "ui/GGUI_DESKTOP.h"
#include "ui/G_DESKTOP_HELP_VIEW.h"
#include "ui/G_MESSAGE_POOL.h"
#include "ui/G_MESSAGE_WINDOW.h"
#include "ui/G_MISC.h"
#include "ui/G_MULTI_WINDOW.h"
#include "ui/G_SLIDE_CONTROL.h"
#include "ui/G_TEXT_REMAP_BUTTON.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MARKING_POOL.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_POOL.h"

namespace {

typedef G_MULTI_WINDOW P;

const u8 HOUSE_TYPES = 29, PERSON_TYPES = 14, MILITIA = 14;

// Every text view of the window breaks its text as its drawing does; a line that ends
// anywhere but at a '|' is a word cut in two (or a text wider than its view). The number of
// views with a text is added to views.
void ExpectWholeWords(const GUI_WINDOW &window, const std::string &where, u32 &views) {
    for (SYS_LIST_NODE *n = window.elements.first; n; n = n->next) {
        const auto *view = dynamic_cast<const GUI_TEXT_VIEW *>(static_cast<GUI_ELEMENT *>(n->data));
        const GUI_STYLE *look = view ? view->GetStyle() : nullptr;
        if (!view || !view->text || !look || !look->font)
            continue;
        views++;
        const SYS_RECT area = view->GetScreenArea();
        for (const char *rest = view->text; *rest;) {
            const u16 count = look->font->GetCharsToDraw(static_cast<u16>(area.right - area.left), rest);
            if (count == 0xFFFF)
                break;
            if (count == 0 || rest[count - 1] != '|') {
                ADD_FAILURE() << where << ": \"" << view->text << "\" is broken after \""
                              << std::string(rest, count) << "\" in a view " << area.right - area.left
                              << " wide";
                break;
            }
            rest += count;
        }
    }
}

// Every text of the window's widgets that sits in a fixed box, measured in the box as its
// widget draws it, and the help text of each widget in the help line; the number of texts
// is added to texts.
void ExpectFixedTextsFit(const GUI_WINDOW &window, const std::string &where, u32 &texts) {
    auto expect = [&](const std::string &what, const char *text, const GUI_STYLE *look, s32 room, s32 top,
                      s32 height) {
        if (!text || !*text || !look || !look->font)
            return;
        texts++;
        const std::string fault = TextFitFault(text, *look->font, room, top, height);
        if (!fault.empty())
            ADD_FAILURE() << where << ", " << what << ": " << fault;
    };
    const G_DESKTOP_HELP_VIEW *help = lpDESKTOP ? lpDESKTOP->helpLine : nullptr;
    for (SYS_LIST_NODE *n = window.elements.first; n; n = n->next) {
        const GUI_ELEMENT *e = static_cast<GUI_ELEMENT *>(n->data);
        const GUI_STYLE *look = e->GetStyle();
        const SYS_RECT a = e->GetScreenArea();
        const s32 w = a.right - a.left, h = a.bottom - a.top,
                  line = look && look->font ? look->font->height : 0;
        if (const auto *b = dynamic_cast<const G_TEXT_REMAP_BUTTON *>(e)) {
            expect("button", b->text, look, w, (h - line) / 2, h);
        } else if (const auto *o = dynamic_cast<const GUI_OPTION_BUTTON *>(e); o && o->text) {
            // Its shadow is a pixel to the right.
            expect("option", ("O " + std::string(o->text)).c_str(), look, w - 3, (h - line) / 2, h);
        } else if (const auto *slider = dynamic_cast<const G_SLIDE_CONTROL *>(e)) {
            // The label right of the icon, above the groove in the lower half.
            expect("slider", slider->text, look, w - 36, 0, h / 2 + 2);
        }
        if (help && e->helpText != GUI_ELEMENT::NoHelpText && e->helpText != 0) {
            const SYS_RECT room = help->GetScreenArea();
            expect("help text " + std::to_string(e->helpText), G_MISC_GetString(e->helpText),
                   help->GetStyle(), room.right - room.left, 0, room.bottom - room.top);
        }
    }
    for (SYS_LIST_NODE *n = window.windows.first; n; n = n->next)
        ExpectFixedTextsFit(*static_cast<GUI_WINDOW *>(n->data), where, texts);
}

// A finished house of the type for player 0 at the first place of the map, row by row,
// where the player may build it, else (a mine where the map has no ore) wherever the pool
// takes it; 0xFFFF none.
u16 FinishedHouse(u8 type) {
    for (int pass = 0; pass < 2; pass++)
        for (u32 ty = 2; ty + 2 < lpMAP->height; ty++)
            for (u32 tx = 2; tx + 2 < lpMAP->width; tx++) {
                const u8 x = static_cast<u8>(tx), y = static_cast<u8>(ty);
                if (pass == 0 && !lpMARKINGPOOL->CanMark(0, 2, x, y, type))
                    continue;
                const u16 house = lpHOUSEPOOL->AddFinishedHouse(x, y, type, 0);
                if (house != 0xFFFF)
                    return house;
            }
    return 0xFFFF;
}

} // namespace

TEST(TextLinesScreen, ThePanelsPagesAndTheMessageWindowCutNoWordAndOverrunNoBox) {
    GameScreen s;
    std::string why;
    ASSERT_TRUE(s.Start(0, false, why)) << why;
    const char *named = getenv("TARVOLK_TEXT_LINES_PICTURES");
    const std::string pictures = named && *named ? named : TestTmpDir();
    auto picture = [&](const char *name) {
        s.Input({400, 300});
        s.Draw();
        EXPECT_TRUE(s.SavePicture(pictures + "/" + name + ".bmp"));
    };
    u32 views = 0, fixed = 0;
    auto page = [&](u8 newPage, u32 object, const std::string &where) {
        lpMULTIWINDOW->SetNewMode(newPage, object);
        EXPECT_EQ(lpMULTIWINDOW->page, newPage) << where;
        ExpectWholeWords(*lpMULTIWINDOW, where, views);
        ExpectFixedTextsFit(*lpMULTIWINDOW, where, fixed);
    };
    ExpectFixedTextsFit(*lpDESKTOP->root, "desktop", fixed);

    // The pages without an object.
    for (u8 p : {P::PAGE_MAIN, P::PAGE_CONSTRUCTION, P::PAGE_STATISTIC, P::PAGE_MENU, P::PAGE_SETTINGS,
                 P::PAGE_QUIT})
        page(p, 0, "page " + std::to_string(p));
    picture("quit");
    for (u8 p = P::PAGE_ECONOMY; p < P::PAGE_ECONOMY + 4; p++) {
        page(p, 0, "economy page " + std::to_string(p));
        if (p == P::PAGE_ECONOMY)
            picture("economy");
    }

    // The unit page of every kind of person, and a soldier's with its prompts for a target.
    const MkMapStart start = MkMissions_All()[0].towns[0].start;
    for (u8 type = 0; type <= PERSON_TYPES; type++) {
        u8 x = static_cast<u8>(start.x), y = static_cast<u8>(start.y);
        ASSERT_TRUE(GameScreen::FreeTileNear(x, y));
        const u16 unit = lpUNITPOOL->AddUnit(type == PERSON_TYPES ? MILITIA : type, 0, x, y);
        ASSERT_NE(unit, 0xFFFF) << "unit type " << int(type);
        if (type < PERSON_TYPES) {
            page(P::PAGE_UNIT, unit, "unit page of type " + std::to_string(type));
            if (type == 0)
                picture("unit");
            continue;
        }
        page(P::PAGE_UNIT, unit, "soldier's page");
        for (u8 p = P::PAGE_WALK; p <= P::PAGE_ATTACK; p++)
            page(p, unit, "soldier's target page " + std::to_string(p));
        page(P::PAGE_WALK, unit, "soldier's walk page");
        picture("walk");
    }

    // The page of a house of every type, of a house under construction and the demolish page.
    for (u8 type = 0; type < HOUSE_TYPES; type++) {
        const u16 house = FinishedHouse(type);
        ASSERT_NE(house, 0xFFFF) << "no place for house type " << int(type);
        page(P::PAGE_HOUSE, house, "house page of type " + std::to_string(type));
        if (type == 0) {
            page(P::PAGE_DEMOLISH, house, "demolish page");
            picture("demolish");
        }
    }
    u16 site = 0xFFFF;
    for (u32 ty = 2; ty + 2 < lpMAP->height && site == 0xFFFF; ty++)
        for (u32 tx = 2; tx + 2 < lpMAP->width && site == 0xFFFF; tx++)
            if (lpMARKINGPOOL->CanMark(0, 2, static_cast<u8>(tx), static_cast<u8>(ty), 0))
                site = lpHOUSEPOOL->AddHouse(static_cast<u8>(tx), static_cast<u8>(ty), 0, 0);
    ASSERT_NE(site, 0xFFFF);
    page(P::PAGE_HOUSE, site, "house page of a site");
    picture("site");

    // Every text of the game's library that the message window shows as a message.
    u32 messages = 0;
    for (const MkTextView &v : MkTextLines_Views()) {
        if (v.library != MKTEXT_GAME || v.font != std::string("antiqua"))
            continue;
        for (u32 id = v.first; id <= v.last; id++) {
            const char *text = G_MISC_GetString(static_cast<u16>(id));
            if (!text || !*text)
                continue;
            const u16 m = lpMESSAGEPOOL->AddMessage(text, G_MESSAGE_POOL::KIND_GOAL, 10, 10);
            ASSERT_NE(m, 0xFFFF);
            lpDESKTOP->EnableMessage(1, m);
            ASSERT_NE(lpDESKTOP->messageWindow, nullptr);
            ExpectWholeWords(*lpDESKTOP->messageWindow, "message " + std::to_string(id), views);
            ExpectFixedTextsFit(*lpDESKTOP->messageWindow, "message " + std::to_string(id), fixed);
            if (messages++ == 0)
                picture("message");
            lpMESSAGEPOOL->RemoveMessage(m);
        }
    }
    EXPECT_GT(messages, 10u);
    EXPECT_GT(views, 100u);
    EXPECT_GT(fixed, 100u);
}
