/*
 * Reads a save game into an object kept apart from the running game, checks it, and lets the
 * caller take it over, while Write goes straight from the running game to the file. Read frees
 * whatever was held, then runs ReadSections (image, computer players, world, messages, then no
 * bytes left) and CheckWhole. On any refusal it frees everything again, so nothing half-read
 * remains. Swap moves the image, the eight computer-player pointers and the world between this
 * object and the globals, so ownership travels with each swap and the destructor frees whatever
 * the object holds last.
 */
#include "world/GLOBAL_GAME_SAVE.h"

#include <algorithm>
#include <cstring>

#include "framework/QorvanFile.h"
#include "world/EndianConvert.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_MAP.h"
#include "world/L_READER.h"
#include "world/L_WORLD_CHECK.h"
#include "world/L_WORLD_HOOKS.h"
#include "world/ai/C_CENTRAL.h"

namespace {

// The slots of the stored image that hold pointers in the game's 32-bit layout: they mean
// nothing in a file, are written 0 and set to 0 on reading.
void ClearPointerSlots(GLOBAL_GAME_DATA_STORED &image) {
    image.NetConnection = 0;
    for (SYS_NET_PACKAGE_HEADER &package : image.Package)
        package.Payload = 0;
    for (GLOBAL_PLAYER_DATA_STRUCT &player : image.Player)
        player.Central = 0;
}

// Always yields 0, so each failing step in Write can return it directly; a null why only loses the
// text.
u32 Refuse(std::string *why, const std::string &what) {
    if (why)
        *why = what;
    return 0;
}

} // namespace

// ComputerPlayer() sets all eight pointers to null, which Release depends on when nothing was
// read.
GLOBAL_GAME_SAVE::GLOBAL_GAME_SAVE() : ComputerPlayer() { memset(&Image, 0, sizeof Image); }

GLOBAL_GAME_SAVE::~GLOBAL_GAME_SAVE() { Release(); }

void GLOBAL_GAME_SAVE::Release() {
    // Deleting and then nulling each pointer lets Release run again without a double delete, as
    // Read calls it both before and after a refused read.
    for (C_CENTRAL *&central : ComputerPlayer) {
        delete central;
        central = nullptr;
    }
    L_GLOBALS_DeleteWorld(World);
    Messages.Clear();
    memset(&Image, 0, sizeof Image);
}

u32 GLOBAL_GAME_SAVE::Write(void *file, std::string *why) {
    if (!file)
        return Refuse(why, "no file");
    const GLOBAL_GAME_DATA_STRUCT &game = GLOBAL_GAME_DATA;
    GLOBAL_GAME_DATA_STORED image;
    // The image is a copy, so clearing pointer slots and converting byte order never touch the
    // running game.
    memcpy(&image, &game.Stored(), sizeof image);
    ClearPointerSlots(image);
    EndianConvert_GLOBAL_GAME_DATA_STRUCT(&image);
    if (QorvanFile::FileWrite(file, &image, sizeof image) != s32(sizeof image))
        return Refuse(why, "the game object could not be written");

    // A reader expects one block for every computer flag: a flag without its computer
    // player would leave a file that cannot be read back.
    for (u8 p = 0; p < 8; p++) {
        if (!game.Player[p].Computer)
            continue;
        C_CENTRAL *central = game.GetCentral(p);
        if (!central)
            return Refuse(why,
                          "player " + std::to_string(p) + " has the computer flag and no computer player");
        if (!central->Save(file))
            return Refuse(why, "computer player " + std::to_string(p) + " could not be written");
    }

    if (!L_GLOBALS_SaveAll(file))
        return Refuse(why, "the world could not be written");

    L_MESSAGE_SECTION messages;
    if (!L_HOOK_SaveMessages(messages))
        return Refuse(why, "the messages could not be had");
    if (!messages.Write(file))
        return Refuse(why, "the messages could not be written");
    return 1;
}

u32 GLOBAL_GAME_SAVE::Read(void *file) {
    // Without this, pointers from an earlier read would be overwritten by ReadSections and never
    // freed.
    Release();
    error.clear();
    if (ReadSections(file) && CheckWhole())
        return 1;
    // Release leaves error alone, so Error() still explains the refusal.
    Release();
    return 0;
}

bool GLOBAL_GAME_SAVE::ReadSections(void *file) {
    auto fail = [this](const std::string &what) {
        error = what;
        return false;
    };
    if (!file)
        return fail("no file");
    {
        L_READER in(file);
        if (!in.Read(&Image, sizeof Image))
            return fail("the game object is cut short");
    }
    // Byte order is converted before any field is range-checked, so the checks see host-order
    // values.
    EndianConvert_GLOBAL_GAME_DATA_STRUCT(&Image);
    ClearPointerSlots(Image);
    if (Image.PlayerCount > 8)
        return fail("game object: player count " + std::to_string(Image.PlayerCount));
    if (Image.LocalPlayer >= 8)
        return fail("game object: local player " + std::to_string(Image.LocalPlayer));
    // Every record's goals, also of players the count leaves out: a network start takes all
    // eight records.
    for (u8 p = 0; p < 8; p++)
        for (const GLOBAL_PLAYER_MISSION_STRUCT &goal : Image.Player[p].Goal)
            if (goal.Type != GLOBAL_PLAYER_MISSION_STRUCT::EMPTY && !goal.IsValid())
                return fail("game object: player " + std::to_string(p) +
                            " has a goal that names what does not exist");

    for (u8 p = 0; p < 8; p++) {
        if (!Image.Player[p].Computer)
            continue;
        // The pointer is stored before Loaded() is tested, so a refused block is still freed by
        // Read's Release.
        ComputerPlayer[p] = new C_CENTRAL(file);
        if (!ComputerPlayer[p]->Loaded())
            return fail("computer player " + std::to_string(p) + ": its block is refused");
        // A readable block that plays for someone else is refused, e.g. the block read for record
        // 3 saying player 5.
        if (ComputerPlayer[p]->Player != p)
            return fail("computer player " + std::to_string(p) + " plays for player " +
                        std::to_string(ComputerPlayer[p]->Player));
    }

    std::string why;
    if (!L_GLOBALS_ReadAll(file, World, &why))
        return fail("world: " + why + " refused");
    // Runs only after the world read succeeded, since the section is checked against the map's
    // width and height just read.
    if (!Messages.Read(file, World.Map->width, World.Map->height, &why))
        return fail(why);
    L_READER end(file);
    if (end.Remaining() != 0)
        return fail(std::to_string(end.Remaining()) + " bytes after the message section");
    return true;
}

bool GLOBAL_GAME_SAVE::CheckWhole() {
    // The world check looks at the globals: the read game stands in for the running one
    // while it runs, and steps out again whatever it finds.
    Swap();
    std::string why;
    const bool ok = L_WORLD_CheckIntegrity(&why);
    Swap();
    if (!ok)
        error = why;
    return ok;
}

void GLOBAL_GAME_SAVE::Swap() {
    GLOBAL_GAME_DATA_STORED &running = GLOBAL_GAME_DATA.Stored();
    GLOBAL_GAME_DATA_STORED held;
    memcpy(&held, &running, sizeof held);
    memcpy(&running, &Image, sizeof held);
    memcpy(&Image, &held, sizeof held);
    // Only pointers change places; after the loader's Swap this object owns the previous game's
    // computer players and frees them.
    std::swap_ranges(ComputerPlayer, ComputerPlayer + 8, GLOBAL_GAME_DATA.ComputerPlayer);
    L_GLOBALS_SwapWorld(World);
}
