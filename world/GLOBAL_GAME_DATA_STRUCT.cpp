#include "world/GLOBAL_GAME_DATA_STRUCT.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "framework/QorvanFile.h"
#include "framework/QorvanMemory.h"
#include "framework/QorvanOS.h"
#include "world/C_REGION_POOL.h"
#include "world/GLOBAL_GAME_SAVE.h"
#include "world/GLOBAL_PLAYER_IRRATION_STRUCT.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_GLOBALS.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MAPCURSOR.h"
#include "world/L_MAPMODIFY.h"
#include "world/L_MISSILE_POOL.h"
#include "world/L_NET_SESSION.h"
#include "world/L_TALLY.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WORLD_HOOKS.h"
#include "world/X_MAPELEMENT_STRUCT.h"
#include "world/X_PATTERN.h"
#include "world/ai/C_CENTRAL.h"

GLOBAL_GAME_DATA_STRUCT GLOBAL_GAME_DATA;
u32 GLOBAL_SERVER_QUIT = 0;
u32 GLOBAL_SERVER_IS_FINISHED = 0;
u32 linuxserverdisconnected = 0;

namespace {

constexpr u8 BARRACKS_FIRST_SOLDIER = 14;
constexpr u32 FIRST_DUE_TICK = 6;
// Lobby map numbers from here on continue a saved game ("temp.sav").
constexpr u32 LOBBY_SAVED_GAME = 50;
constexpr u8 AUTOSAVE_SLOT = 9;
constexpr u32 AUTOSAVE_PERIOD = 2520;
// Message kinds of the network game's two standing entries.
constexpr u8 MESSAGE_WRITE = 3;
constexpr u8 MESSAGE_ALLIANCES = 5;
constexpr u8 NO_SLOT = 0xFF;

u32 FramesPerSecond() {
    const u32 fps = L_HOOK_FramesPerSecond();
    return fps < 26 ? 26 : fps > 56 ? 56 : fps;
}

// A network host whose turn exchange still runs: its end waits for the exchange to stop.
bool UnfinishedHost(const GLOBAL_GAME_DATA_STRUCT &game) {
    return game.GameMode == GLOBAL_GAME_MODE_NETWORK && game.Connection && game.Connection->IsHost() &&
           !GLOBAL_SERVER_IS_FINISHED;
}

// The game flow ends the game (and calls RemoveAllData); without it the game object does.
void EndGame(GLOBAL_GAME_DATA_STRUCT &game) {
    if (L_WORLD_Hooks.EndGame)
        L_HOOK_EndGame();
    else
        game.RemoveAllData();
}

// The map elements and the terrain patterns; a file that does not open is skipped.
void LoadMapDefinitions() {
    lpPATTERN = new X_PATTERN;
    lpPATTERN->Construct();
    L_GLOBALS_LoadDefinitions("data/defines/mapelem.dat", X_MAPELEMENT_LOAD, nullptr);
    L_GLOBALS_LoadDefinitions(
        "data/defines/pattern.dat", [](void *file) -> u32 { return lpPATTERN->Load(file) ? 1 : 0; }, nullptr);
}

// The lobby slot of this peer: in use and of this peer's user id; NO_SLOT without one.
u8 OwnLobbySlot(L_NET_TRANSPORT &connection) {
    return lpNETSESSION ? lpNETSESSION->SlotOfUser(connection.GetOwnId()) : NO_SLOT;
}

// Whether the player has explored the tile, brought onto the map's valid positions first.
bool ExploredBy(u8 player, s32 x, s32 y) {
    if (!lpMAP || !lpMAP->tiles || lpMAP->width < 2 || lpMAP->height < 2)
        return false;
    x = std::clamp(x, 0, static_cast<s32>(lpMAP->width) - 2);
    y = std::clamp(y, 0, static_cast<s32>(lpMAP->height) - 2);
    return (lpMAP->GetMapPos(x, y)->Reconnaissance >> (player & 7)) & 1;
}

// A save keeps the place on screen of the peer who wrote it. In the resumed network game that
// place is only his: every other peer (and he too, where it lies in his fog) opens on his own
// town, as a new network game opens, not on another's corner in black. The view is the local
// player's alone and no part of the world, so the peers may look at different places.
void OpenResumedView(const GLOBAL_GAME_DATA_STRUCT &game, const GLOBAL_GAME_DATA_STORED &image) {
    s32 x = 0, y = 0, width = 0, height = 0;
    L_HOOK_GetViewCursor(x, y, width, height);
    const u8 local = game.LocalPlayer;
    if (image.LocalPlayer == local &&
        ExploredBy(local, image.MinimapX + width / 2, image.MinimapY + height / 2)) {
        L_HOOK_SetViewCursor(image.MinimapX, image.MinimapY);
        return;
    }
    // The town: where the mission placed the player's storehouse.
    const GLOBAL_PLAYER_DATA_STRUCT &own = game.Player[local];
    L_HOOK_SetViewCursor(own.StartX - width / 2, own.StartY - height / 2);
}

// The transferred save of a network game that continues a saved one. A peer's file is
// outside input: it is read and checked whole like any save game, and only then are the
// game object's tick, player records and player count, the computer players and the world
// taken from it (its messages are not). Any refusal stops the start.
u32 ReadTransferredGame(GLOBAL_GAME_DATA_STRUCT &game, void *file) {
    GLOBAL_GAME_SAVE save;
    if (!save.Read(file)) {
        fprintf(stderr, "temp.sav refused: %s\n", save.Error().c_str());
        return 0;
    }
    const GLOBAL_GAME_DATA_STORED &image = save.Image;
    if (image.PlayerCount == 0)
        return 0;
    // A peer that has no place in the lobby has no player to play.
    const u8 local = OwnLobbySlot(*game.Connection);
    if (local == NO_SLOT || local >= image.PlayerCount)
        return 0;

    game.Tick = image.Tick;
    game.DueTick = FIRST_DUE_TICK + image.Tick;
    memcpy(game.Player, image.Player, sizeof game.Player);
    game.PlayerCount = image.PlayerCount;
    game.LocalPlayer = local;
    // The computer players and the world change places with the empty ones the set-up
    // built, which go with the save object.
    std::swap_ranges(save.ComputerPlayer, save.ComputerPlayer + 8, game.ComputerPlayer);
    L_GLOBALS_SwapWorld(save.World);
    L_GLOBALS_StartLoadedWorld();
    L_HOOK_NewMap();
    if (lpMAPCURSOR)
        lpMAPCURSOR->SetNewMap();
    OpenResumedView(game, image);
    return 1;
}

// The network part of InitAllData: the lock-step's start state, and for a lobby map of a
// saved game the transferred save first.
u32 StartNetworkGame(GLOBAL_GAME_DATA_STRUCT &game) {
    game.DueTick = FIRST_DUE_TICK;
    if (lpNETSESSION && lpNETSESSION->GetMapNumber() >= LOBBY_SAVED_GAME) {
        void *file = QorvanFile::FileOpen("temp.sav", QORFILE_STORAGE | QORFILE_READ);
        if (!file)
            return 0;
        const u32 ok = ReadTransferredGame(game, file);
        QorvanFile::FileClose(file);
        if (!ok)
            return 0;
    }
    game.TurnArrived = game.TurnReady = game.SendNow = game.ResendRequest = 0;
    game.TimeOut = game.InStep = game.NetTickCleared = 0;
    game.TurnSequence = 1;
    if (game.Connection->IsHost()) {
        game.NetState = 0;
        for (u32 p = 0; p < L_NET_SESSION::SLOTS; p++)
            game.Player[p].TurnReceived = 0;
    } else {
        game.NetState = 2;
        game.SendNow = 1;
    }
    if (!game.CreateNetworkThread())
        return 0;
    L_HOOK_AddMessage(L_HOOK_GetGameText(L_GAME_TEXT_NETWORK_MESSAGE_ALLIANCES), MESSAGE_ALLIANCES);
    L_HOOK_AddMessage(L_HOOK_GetGameText(L_GAME_TEXT_NETWORK_MESSAGE_WRITE), MESSAGE_WRITE);
    // The desktop's buttons were filled before: they show the two entries from the start (the
    // chat opens with Return on the second one).
    L_HOOK_RefreshAllMessages();
    return 1;
}

} // namespace

GLOBAL_GAME_DATA_STRUCT::GLOBAL_GAME_DATA_STRUCT()
    : Connection(nullptr), PackagePayload(), ComputerPlayer(), LastTurnPayload(nullptr), LastTurnLength(0),
      LastTurnTick(0), LastTurnLeft(0), GoneSlots(0), TurnLeftSlots(0), Wait() {
    memset(&Stored(), 0, sizeof(GLOBAL_GAME_DATA_STORED));
}

void GLOBAL_GAME_DATA_STRUCT::ClearAllData() {
    lpPATTERN = nullptr;
    FrameTime = SpriteCounter = Unused12 = SpriteTimer = LogicTimer = MapTimer = 0;
    SpriteRedraw = MapRedraw = 1;
    TacticFlag = 0;
    for (u8 p = 0; p < 8; p++) {
        GLOBAL_PLAYER_DATA_STRUCT &r = Player[p];
        r.Active = r.Computer = 0;
        r.Central = 0;
        ComputerPlayer[p] = nullptr;
        r.StartX = r.StartY = 0;
        for (u8 o = 0; o < 8; o++)
            r.Relation[o] = o == p ? 1 : 0;
        r.Economy.ResetAll();
        for (GLOBAL_PLAYER_MISSION_STRUCT &goal : r.Goal)
            goal.Clear();
        PlayerRemap[p][0] = 0xFF;
        PlayerMapColor[p] = 0xFF;
    }
    NetConnection = 0;
    Connection = nullptr;
    NetStepFlag = 0;
    for (u32 i = 0; i < GLOBAL_PACKAGE_SLOTS; i++) {
        Package[i].Payload = 0;
        PackagePayload[i] = nullptr;
    }
    LastTurnPayload = nullptr;
    LastTurnLength = LastTurnTick = 0;
    LastTurnLeft = GoneSlots = TurnLeftSlots = 0;
    Wait = TURN_WAIT();
}

u32 GLOBAL_GAME_DATA_STRUCT::InitAllData(u8 mode, u32 missionNumber, L_NET_TRANSPORT *connection) {
    GLOBAL_PLAYER_IRRATION.Init();
    ClearAllData();
    GLOBAL_SERVER_QUIT = 0;
    GLOBAL_SERVER_IS_FINISHED = 0;
    // A host that vanished at the end of the last game must not end this one.
    linuxserverdisconnected = 0;
    GameMode = mode;
    if (mode == GLOBAL_GAME_MODE_MISSION)
        MissionNumber = u8(missionNumber);
    else if (mode == GLOBAL_GAME_MODE_NETWORK)
        MissionNumber = u8((lpNETSESSION ? lpNETSESSION->GetMapNumber() : 0) + 1);
    Tick = 0;
    SchoolPage = 0;
    BarracksPage = BARRACKS_FIRST_SOLDIER;
    if (mode == GLOBAL_GAME_MODE_NETWORK) {
        Connection = connection;
        if (!Connection)
            return 0;
    }

    // The world first (the views are built over its map); the map elements and patterns
    // after it, as the empty map holds none of them.
    u32 ok = L_GLOBALS_InitAll(nullptr);
    LoadMapDefinitions();
    ok = ok && L_HOOK_CreateGameViews(mode);
    if (ok && mode == GLOBAL_GAME_MODE_NETWORK)
        ok = StartNetworkGame(*this);
    if (!ok) {
        RemoveAllData();
        return 0;
    }
    L_HOOK_StartMusic();
    memset(EndCounter, 0, sizeof EndCounter);
    L_TALLY_Clear();
    return 1;
}

void GLOBAL_GAME_DATA_STRUCT::RemoveAllData() {
    RemoveNetworkThread();
    delete Connection;
    Connection = nullptr;
    for (u8 *&payload : PackagePayload) {
        QorvanMemory::FreeMemory(payload);
        payload = nullptr;
    }
    QorvanMemory::FreeMemory(LastTurnPayload);
    LastTurnPayload = nullptr;
    LastTurnLength = LastTurnTick = 0;
    LastTurnLeft = GoneSlots = TurnLeftSlots = 0;
    // Music, display, interface sprites, fonts, texts, messages, desktop, handler and views.
    L_HOOK_DestroyGameViews();
    L_GLOBALS_DestructAll();
    delete lpPATTERN;
    lpPATTERN = nullptr;
    for (C_CENTRAL *&central : ComputerPlayer) {
        delete central;
        central = nullptr;
    }
    ClearAllData();
}

u32 GLOBAL_GAME_DATA_STRUCT::LogicPeriod() { return 2500 / FramesPerSecond(); }

u32 GLOBAL_GAME_DATA_STRUCT::WorkOnGame() {
    L_HOOK_DrawFrame();
    L_HOOK_PumpInput();
    const u32 fps = FramesPerSecond();
    const u32 logic = 2500 / fps;
    const u32 sprite = logic;
    const u32 map = 1250 / fps;
    const u32 now = QorvanOS::Time();
    FrameTime = now;
    if (now > SpriteTimer + sprite) {
        SpriteCounter++;
        SpriteRedraw = 1;
        L_HOOK_AdvanceColorCycles();
        SpriteTimer = now;
    }
    if (now + map / 2 > MapTimer + map) {
        MapRedraw = 1;
        MapTimer = now + map / 2;
    }
    // At most one tick a frame; a late frame does not make up the ticks it missed. A network
    // tick whose turn has not come does not begin: the next frames (drawn, the window
    // alive) go on waiting for it, and it runs whole once the turn is here; the time
    // waited is not made up.
    const bool due = now + logic / 2 >= LogicTimer + logic;
    bool ticked = false;
    if (Wait.Pending || due) {
        if (!Wait.Pending)
            LogicTimer = now + logic / 2;
        if (AwaitNetworkTurn(logic / 2)) {
            BeginLogicTick();
            WorkOnCommands(0xFFFFFFFFu); // the turn is here: it executes at once
            ticked = true;
        }
    }
    Wait.Pending = !ticked && (Wait.Pending || due) ? 1 : 0;
    if (ticked) {
        const u32 result = EndLogicTick();
        if (result != 1) {
            // Won because the last opponents left: the player reads who left first.
            if (result == 2)
                TellDepartedOpponents();
            EndGame(*this);
            return result == 2 ? 2 : 1;
        }
    }
    // The desktop works once a logic period, also while a turn is awaited (the player may
    // look around, write to the others or leave).
    const bool desktop = ticked || (Wait.Pending && due);
    if (Wait.Pending && due)
        LogicTimer = now + logic / 2;
    if (desktop && !L_HOOK_WorkDesktop()) {
        if (!UnfinishedHost(*this)) {
            EndGame(*this);
            return 1;
        }
        GLOBAL_SERVER_QUIT = 1;
    }
    if (linuxserverdisconnected) {
        linuxserverdisconnected = 0;
        EndGame(*this);
        return 2;
    }
    return 0;
}

u32 GLOBAL_GAME_DATA_STRUCT::WorkOnLogicTick() {
    BeginLogicTick();
    while (!WorkOnCommands(0xFFFFFFFFu)) {
    }
    return EndLogicTick();
}

void GLOBAL_GAME_DATA_STRUCT::BeginLogicTick() {
    Tick++;
    L_HOOK_UpdateSounds();
    if (lpMAP)
        lpMAP->ClearChangedWords();
    if (lpMISSILEPOOL)
        lpMISSILEPOOL->WorkOnAllMissiles();
    if (lpUNITPOOL)
        lpUNITPOOL->WorkOnAllUnits();
    if (lpUNITGROUPPOOL)
        lpUNITGROUPPOOL->WorkOnGroups();
    if (lpHOUSEPOOL)
        lpHOUSEPOOL->WorkOnAllHouseAnimCounter();
}

u32 GLOBAL_GAME_DATA_STRUCT::WorkOnCommands(u32 waitMs) {
    if (GameMode == GLOBAL_GAME_MODE_NETWORK)
        return WorkOnNetworkTurn(waitMs);
    if (lpCOMMANDPOOL)
        lpCOMMANDPOOL->WorkOnAllCommands();
    return 1;
}

u32 GLOBAL_GAME_DATA_STRUCT::EndLogicTick() {
    const bool network = GameMode == GLOBAL_GAME_MODE_NETWORK;
    // The heavier work, once per ten ticks each, on different ticks.
    switch (Tick % 10) {
    case 0:
        if (lpHOUSEPOOL)
            lpHOUSEPOOL->WorkOnAllHouses();
        break;
    case 3:
        if (!network)
            for (u8 p = 0; p < PlayerCount && p < 8; p++)
                if (Player[p].Computer && ComputerPlayer[p])
                    ComputerPlayer[p]->WorkOnAI();
        break;
    case 5:
        if (lpUNITPOOL)
            lpUNITPOOL->UpdateOrders();
        break;
    case 8:
        if (lpMAPMODIFY)
            lpMAPMODIFY->CheckForGrowing(Tick / 10);
        break;
    default:
        break;
    }
    if (lpMAP)
        lpMAP->AddDisplayFlags();

    if (Tick % 100 == 20) {
        if (lpMAP && lpMAP->regions)
            lpMAP->regions->WorkOnRegionChecking();
        if (lpUNITPOOL)
            lpUNITPOOL->UpdateFoodCounter();
        const u32 result = WorkOnAllGoals();
        if (result == 2 || result == 3) {
            if (!UnfinishedHost(*this))
                return result;
            GLOBAL_SERVER_QUIT = 1;
        }
        // A failed autosave keeps the last one (SaveGame replaces a slot's file only whole).
        if (AutosaveDue())
            SaveGame(AUTOSAVE_SLOT);
    }
    return 1;
}

u32 GLOBAL_GAME_DATA_STRUCT::AutosaveDue() const {
    if (Tick % 100 != 20 || Tick % AUTOSAVE_PERIOD != 0 || !L_HOOK_AutosaveEnabled())
        return 0;
    return GameMode != GLOBAL_GAME_MODE_NETWORK || (Connection && Connection->IsHost()) ? 1 : 0;
}

u32 GLOBAL_GAME_DATA_STRUCT::LoadNewMap(const char *name) {
    L_GLOBALS_DeleteGameData();
    const u32 ok = L_GLOBALS_InitAll(name);
    L_HOOK_NewMap();
    if (lpMAPCURSOR)
        lpMAPCURSOR->SetNewMap();
    return ok;
}

void GLOBAL_GAME_DATA_STRUCT::SetThisPlayer(u8 player) {
    if (player < 8)
        LocalPlayer = player;
}

void GLOBAL_GAME_DATA_STRUCT::SetPlayerAmount(u8 count) { PlayerCount = count <= 8 ? count : 8; }

void GLOBAL_GAME_DATA_STRUCT::PlayPositionSample(u16 sound, s32 x, s32 y) {
    if (!lpMAP || !lpMAP->tiles || !lpMAP->CheckValidLongPosition(x, y) || LocalPlayer >= 8)
        return;
    if (lpMAP->GetMapPos(x, y)->Reconnaissance & (1u << LocalPlayer))
        L_HOOK_Play2DObject(sound, x, y);
}

void GLOBAL_GAME_DATA_STRUCT::CheckForLostIrration(u16 group) {
    for (u8 p = 0; p < 8; p++)
        if (Player[p].Active && Player[p].Computer && ComputerPlayer[p])
            ComputerPlayer[p]->CheckForLostIrration(group);
}

bool GLOBAL_GAME_DATA_STRUCT::CheckIntegrity(std::string *why) const {
    std::string fault;
    if (PlayerCount > 8)
        fault = "game: player count above 8";
    else if (LocalPlayer >= 8)
        fault = "game: local player above 7";
    else if (NetConnection != 0)
        fault = "game: the stored connection slot is not 0";
    for (u32 i = 0; fault.empty() && i < GLOBAL_PACKAGE_SLOTS; i++)
        if (Package[i].Payload != 0)
            fault = "game: a stored payload slot is not 0";
    for (u8 p = 0; fault.empty() && p < 8; p++) {
        const GLOBAL_PLAYER_DATA_STRUCT &r = Player[p];
        if (r.Central != 0)
            fault = "game: a stored computer-player slot is not 0";
        else if (ComputerPlayer[p] && !r.Computer)
            fault = "game: a computer player for a player without the computer flag";
        else if (ComputerPlayer[p] && ComputerPlayer[p]->Player != p)
            fault = "game: a computer player plays for another player";
        else if (ComputerPlayer[p])
            ComputerPlayer[p]->CheckIntegrity(&fault); // names its fault when it has one
        if (p >= PlayerCount || !fault.empty())
            continue;
        for (u8 g = 0; fault.empty() && g < 10; g++) {
            const GLOBAL_PLAYER_MISSION_STRUCT &goal = r.Goal[g];
            if (goal.Type == GLOBAL_PLAYER_MISSION_STRUCT::EMPTY)
                continue;
            if (!goal.IsValid())
                fault = "game: a goal names what does not exist";
            else if (goal.Type == GLOBAL_GOAL_TUTORIAL &&
                     goal.Param[1] != GLOBAL_PLAYER_MISSION_STRUCT::NO_WAIT &&
                     (goal.Param[1] == g ||
                      r.Goal[goal.Param[1]].Type == GLOBAL_PLAYER_MISSION_STRUCT::EMPTY))
                fault = "game: a tutorial goal waits for no goal";
        }
    }
    if (fault.empty())
        return true;
    if (why)
        *why = fault;
    return false;
}

u32 GLOBAL_GAME_DATA_STRUCT::CreateNetworkThread() { return 1; }

void GLOBAL_GAME_DATA_STRUCT::RemoveNetworkThread() { NetStepFlag = 0; }
