// The load list (mode 2): the ten save slots by the names in saves.dat, and the start of the
// saved game of a slot whose save file exists.
#include <cstdio>
#include <new>

#include "display/X_LAYOUT.h"
#include "framework/QorvanFile.h"
#include "game/Z_MAIN_DESKTOP.h"
#include "game/Z_MAIN_TEXT_BUTTON.h"
#include "ui/G_SAVE_NAMES.h"
#include "ui/Z_MAIN_TEXT_VIEW.h"

namespace {

constexpr u16 TEXT_TITLE = 11, TEXT_EMPTY_SLOT = 10, TEXT_AUTOSAVE = 53, TEXT_BACK = 18;
constexpr u32 KEY_ESCAPE = 13;

SYS_RECT Rect(s32 x, s32 y, s32 w, s32 h) {
    SYS_RECT r;
    r.Assign(x, y, w, h);
    return r;
}

} // namespace

void Z_MAIN_DESKTOP::InitLoadGame() {
    const s32 x = Z_MAIN_X_START + 280, y = Z_MAIN_Y_START;
    AddTextView(Rect(x, y + 120, 240, 26), Text(TEXT_TITLE), 0, 0, Z_MAIN_TEXT_VIEW::ALIGN_CENTRED);

    // The names of the single-player games; the menu never runs inside a network game.
    G_SAVE_NAMES names;
    if (!names.Read(G_SAVE_NAMES::FileName(0)))
        for (u32 slot = 0; slot < G_SAVE_NAMES::SLOTS; slot++)
            names.SetName(slot, Text(slot == G_SAVE_NAMES::AUTOSAVE_SLOT ? TEXT_AUTOSAVE : TEXT_EMPTY_SLOT));
    for (u32 slot = 0; slot < G_SAVE_NAMES::SLOTS; slot++) {
        Z_MAIN_TEXT_BUTTON *button = new (std::nothrow) Z_MAIN_TEXT_BUTTON();
        if (!button)
            continue;
        button->Construct(Rect(x, y + 146 + 30 * s32(slot), 240, 26), u16(Z_MAIN_CMD_LOAD_SLOT + slot),
                          names.Name[slot], 0, GUI_ELEMENT::NoAccessKey);
        if (!AddElement(button))
            delete button;
    }
    Z_MAIN_TEXT_BUTTON *back = new (std::nothrow)
        Z_MAIN_TEXT_BUTTON(Rect(x, y + 492, 240, 33), Z_MAIN_CMD_LOAD_BACK, TEXT_BACK, 0, KEY_ESCAPE);
    if (back && !AddElement(back))
        delete back;
}

void Z_MAIN_DESKTOP::LoadSlot(u16 slot) {
    if (slot >= G_SAVE_NAMES::SLOTS)
        return;
    // The name comes from the slot number alone; the game start reads the file itself.
    char name[16];
    snprintf(name, sizeof name, "game%3.3u.sav", u32(slot));
    void *file = QorvanFile::FileOpen(name, QORFILE_STORAGE | QORFILE_READ);
    if (!file)
        return;
    QorvanFile::FileClose(file);
    ChosenGameMode = 1;
    Parameter = slot;
    KeepRunning = 0;
}
