// Save games of the game object: the file names, the replacement of a slot's file, and what
// a loaded game sets up around the world it read. The sections themselves are read, checked
// and written by GLOBAL_GAME_SAVE.
#include "world/GLOBAL_GAME_DATA_STRUCT.h"

#include <cstdio>
#include <string>

#include "framework/QorvanFile.h"
#include "framework/QorvanMemory.h"
#include "framework/QorvanOS.h"
#include "world/GLOBAL_GAME_SAVE.h"
#include "world/GLOBAL_PLAYER_IRRATION_STRUCT.h"
#include "world/L_GLOBALS.h"
#include "world/L_MAPCURSOR.h"
#include "world/L_TALLY.h"
#include "world/L_WORLD_HOOKS.h"

namespace {

constexpr u8 WRITE_FLAGS = QORFILE_STORAGE | QORFILE_WRITE;
constexpr u8 READ_FLAGS = QORFILE_STORAGE | QORFILE_READ;

std::string LastError;

std::string SlotName(const char *format, u16 slot) {
    char name[32];
    snprintf(name, sizeof name, format, slot);
    return name;
}

// The path a save's name stands for (the storage folder's), for messages.
std::string Where(const char *name, u8 flags) {
    char path[QORFILE_PATH_SIZE];
    snprintf(path, sizeof path, "%s", name);
    return QorvanFile::ModifyPath(path, flags) ? path : name;
}

void Report(const std::string &text) {
    LastError = text;
    fprintf(stderr, "%s\n", text.c_str());
}

} // namespace

const char *GLOBAL_GAME_DATA_STRUCT::SaveGameError() { return LastError.c_str(); }

u32 GLOBAL_GAME_DATA_STRUCT::SaveGame(u16 slot) {
    return SaveGameFile(
        SlotName(GameMode == GLOBAL_GAME_MODE_NETWORK ? "gamem%3.3d.sav" : "game%3.3d.sav", slot).c_str());
}

u32 GLOBAL_GAME_DATA_STRUCT::SaveGameFile(const char *name) {
    LastError.clear();
    // A loaded game shows the place that was on screen.
    s32 x, y, width, height;
    L_HOOK_GetViewCursor(x, y, width, height);
    MinimapX = static_cast<u8>(x);
    MinimapY = static_cast<u8>(y);
    // The old save stays as it was unless the whole new one reached the disk.
    std::string why;
    if (!QorvanFile::FileReplace(
            name, WRITE_FLAGS, [&why](void *file) { return GLOBAL_GAME_SAVE::Write(file, &why) != 0; }, true,
            &why)) {
        Report("save game " + Where(name, WRITE_FLAGS) + " not written: " + why);
        return 0;
    }
    return 1;
}

u32 GLOBAL_GAME_DATA_STRUCT::LoadGame(u16 slot) {
    return LoadGameFile(SlotName("game%3.3d.sav", slot).c_str());
}

u32 GLOBAL_GAME_DATA_STRUCT::LoadGameFile(const char *name) {
    LastError.clear();
    void *file = QorvanFile::FileOpen(name, READ_FLAGS);
    if (!file) {
        Report("save game " + Where(name, READ_FLAGS) + " does not open");
        return 0;
    }
    GLOBAL_GAME_SAVE loaded;
    const u32 read = loaded.Read(file);
    QorvanFile::FileClose(file);
    if (!read) {
        Report("save game " + Where(name, READ_FLAGS) + " refused: " + loaded.Error());
        return 0;
    }

    // The file passed whole: it becomes the running game, and what ran goes with `loaded`.
    loaded.Swap();
    // A loaded game runs as a mission game, whatever it was saved from: the connection and
    // the package payloads of a network game are let go.
    GameMode = GLOBAL_GAME_MODE_MISSION;
    delete Connection;
    Connection = nullptr;
    for (u8 *&payload : PackagePayload) {
        QorvanMemory::FreeMemory(payload);
        payload = nullptr;
    }
    // The first frame after loading runs no catch-up.
    FrameTime = SpriteTimer = LogicTimer = MapTimer = QorvanOS::Time();
    L_GLOBALS_StartLoadedWorld();
    L_TALLY_Clear();

    L_HOOK_LoadMessages(loaded.Messages);
    L_HOOK_RefreshAllMessages();
    L_HOOK_RepaintMinimap();
    GLOBAL_PLAYER_IRRATION.Init();
    L_HOOK_NewMap();
    if (lpMAPCURSOR)
        lpMAPCURSOR->SetNewMap();
    L_HOOK_SetViewCursor(MinimapX, MinimapY);
    L_HOOK_SetPanelPlayer(LocalPlayer);
    L_HOOK_RebuildGameHandler();
    L_HOOK_RestorePalette();
    return 1;
}
