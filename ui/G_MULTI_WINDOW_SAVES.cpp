// The load (16) and save (17) pages of the side panel: the slot names and what a click on a
// slot does.
#include <string>

#include "base/TEXT_FORMAT.h"
#include "ui/G_MISC.h"
#include "ui/G_MULTI_WINDOW.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"

namespace {

// 36000 logic ticks are one hour of game time.
constexpr u32 TICKS_PER_HOUR = 36000, TICKS_PER_MINUTE = 600;

u32 NetworkGame() { return GLOBAL_GAME_DATA.GameMode == GLOBAL_GAME_MODE_NETWORK; }

} // namespace

void G_MULTI_WINDOW::InitSaveGames() {
    if (!saveNames.Read(G_SAVE_NAMES::FileName(NetworkGame())))
        ResetSaveGames();
}

void G_MULTI_WINDOW::ResetSaveGames() {
    for (u32 slot = 0; slot < G_SAVE_NAMES::SLOTS; slot++)
        saveNames.SetName(slot, G_MISC_GetString(slot == G_SAVE_NAMES::AUTOSAVE_SLOT ? 203 : 202));
}

void G_MULTI_WINDOW::SaveSaveGames() { saveNames.Write(G_SAVE_NAMES::FileName(NetworkGame())); }

u32 G_MULTI_WINDOW::SaveGame(u8 slot) {
    if (slot >= G_SAVE_NAMES::SLOTS)
        return 0;
    // A slot keeps its name until a game is really in it.
    if (!GLOBAL_GAME_DATA.SaveGame(slot))
        return 0;
    const u32 tick = GLOBAL_GAME_DATA.Tick;
    const std::string name = TEXT_FORMAT::Print(
        G_MISC_GetString(NetworkGame() ? 206 : 205),
        {TEXT_FORMAT::Number(GLOBAL_GAME_DATA.MissionNumber), TEXT_FORMAT::Number(tick / TICKS_PER_HOUR),
         TEXT_FORMAT::Number((tick % TICKS_PER_HOUR) / TICKS_PER_MINUTE)},
        "%d %d:%2.2d");
    saveNames.SetName(slot, name.c_str());
    SaveSaveGames();
    return 1;
}

u32 G_MULTI_WINDOW::LoadGame(u8 slot) {
    if (slot >= G_SAVE_NAMES::SLOTS)
        return 0;
    return GLOBAL_GAME_DATA.LoadGame(slot);
}
