// The world's only ways out to the display, sound, speech, messages, the in-game interface
// and the game flow. The world never includes their headers: the game installs a table of
// function pointers (L_WORLD_SetHooks) when it builds its display and interface objects,
// and every call goes through an inline L_HOOK_ wrapper that does nothing when its entry is
// null. So a mission runs headless, tick by tick, with no screen and no sound device.
//
// Rule for every wrapper: the world must change the same whether a hook is installed or
// not, or peers and headless runs part. A hook whose result decides world state answers,
// when absent, what a working interface answers in the normal case (a message is taken, a
// goal text is shown), never "failed". Results that only feed local things (sounds,
// alarms, the view) answer 0 when absent.
//
// Coordinates are tiles unless said otherwise. Text ids are ids of the game's text library.
#pragma once
#include "framework/QorTypes.h"

class L_MESSAGE_SECTION;

// The game's language-dependent text ids, as offsets from GT_MESSAGE_SET_ALLIANCE.
enum eL_GAME_TEXT : u8 {
    L_GAME_TEXT_SET_ALLIANCE = 0,
    L_GAME_TEXT_SET_ALLIANCE_HELP = 1,
    L_GAME_TEXT_PLAYER_ALLIED = 2,
    L_GAME_TEXT_PLAYER_HOSTILE = 3,
    L_GAME_TEXT_QUARRY_NO_RESOURCE = 4,
    L_GAME_TEXT_COALMINE_NO_RESOURCE = 5,
    L_GAME_TEXT_IRONMINE_NO_RESOURCE = 6,
    L_GAME_TEXT_GOLDMINE_NO_RESOURCE = 7,
    L_GAME_TEXT_HOUSE_NO_INHABITENT = 8,
    L_GAME_TEXT_UNIT_HAVE_TO_EAT = 9,
    L_GAME_TEXT_ECONOMY_IRON_HELP = 10,
    L_GAME_TEXT_ECONOMY_IRON_INFO = 11,
    L_GAME_TEXT_ECONOMY_COAL_HELP = 12,
    L_GAME_TEXT_ECONOMY_COAL_INFO = 13,
    L_GAME_TEXT_ECONOMY_BOARD_HELP = 14,
    L_GAME_TEXT_ECONOMY_BOARD_INFO = 15,
    L_GAME_TEXT_ECONOMY_GRAIN_HELP = 16,
    L_GAME_TEXT_ECONOMY_GRAIN_INFO = 17,
    L_GAME_TEXT_NETWORK_MESSAGE_WRITE = 18,
    L_GAME_TEXT_NETWORK_MESSAGE_RECEIVE = 19,
    L_GAME_TEXT_NETWORK_MESSAGE_ALLIANCES = 20,
    L_GAME_TEXT_PAUSE = 21,
};

struct L_WORLD_HOOKS {
    // --- Sound pool (X_SOUND_POOL) ---
    // PlayObject(n): a sound object without position (commands, messages).
    u32 (*PlayObject)(u16 n);
    // Play2DObject(n, x, y): a sound object at a map tile (PlayPositionSample).
    u32 (*Play2DObject)(u16 n, s32 x, s32 y);
    // Play2DObjectFromDisk(unit type, speech kind, x, y): a unit's speech at a tile (dying
    // kind 10, storm kind 11, a leader's call kind 12).
    u32 (*Play2DObjectFromDisk)(u8 unitType, u8 speechKind, s32 x, s32 y);
    // Play2DFileFromDisk(name): a speech file by name (the attack alarm).
    u32 (*Play2DFileFromDisk)(const char *name);
    // Update(): frees finished sound slots; once per logic tick.
    void (*UpdateSounds)();

    // --- Texts (G_MISC_GetString) ---
    const char *(*GetString)(u16 textId);
    // The text of one of the game's 22 language-dependent text ids (eL_GAME_TEXT: the id
    // GT_MESSAGE_SET_ALLIANCE + n, whose base the language sets).
    const char *(*GetGameText)(u8 n);

    // --- Message pool (G_MESSAGE_POOL) ---
    // AddMessage(text, kind, x, y): 0xFF, 0xFF for no place. The message index, 0xFFFF when
    // the pool is full.
    u16 (*AddMessage)(const char *text, u8 kind, u8 x, u8 y);
    // AddChatMessage(text, sender): a chat line received from a player slot (kind 4), so
    // that an answer can go back to the sender.
    u16 (*AddChatMessage)(const char *text, u8 sender);
    // The message section of a save game (L_MESSAGE_SECTION): SaveMessages fills the empty
    // section with the pool's messages (1 done); LoadMessages hands the pool the checked
    // section of a game just loaded (it may take the records and texts out of it).
    u32 (*SaveMessages)(L_MESSAGE_SECTION &section);
    void (*LoadMessages)(L_MESSAGE_SECTION &section);

    // --- In-game desktop (GGUI_DESKTOP) ---
    void (*RefreshAllMessages)();
    // An alliance command concerned the local player.
    void (*UpdatePlayerData)();
    // Work(): once per frame after the logic tick; 0 when the player chose to quit.
    u32 (*WorkDesktop)();
    // The desktop's minimap repaint flag := 1 (after loading a game).
    void (*RepaintMinimap)();

    // --- Overview map and its view cursor (X_MAPOVERVIEW, G_MAPOVERVIEW) ---
    void (*GetViewCursor)(s32 &x, s32 &y, s32 &width, s32 &height);
    // SetCursorPosition(x, y): the view's top-left tile.
    void (*SetViewCursor)(s32 x, s32 y);
    // The world got a new map (LoadNewMap, LoadGame): the overview takes the map and the
    // main view's cursor size, the landscape view redraws in full, the overview draws all
    // its lines and its click target takes the new size.
    void (*NewMap)();

    // --- Side panel and map handler (G_MULTI_WINDOW, GAME_HANDLER) ---
    // The demolish confirmation for one of the local player's houses
    // (G_MULTI_WINDOW::SetNewMode(2, house), then GAME_HANDLER::ResetMode).
    void (*OpenDemolishPage)(u16 house);
    // After loading: the side panel gets the local player, the map handler is built anew.
    void (*SetPanelPlayer)(u8 player);
    void (*RebuildGameHandler)();

    // --- Display (X_DISPLAY) ---
    // After a mission script: the players' minimap colours and remap tables are rebuilt
    // and the palette is shown.
    void (*UpdatePlayerColors)();
    // After loading: the settings' palette, the player remap, the palette shown.
    void (*RestorePalette)();
    // Sprite period: the display palette's colour cycles advance (shown when changed).
    void (*AdvanceColorCycles)();

    // --- Game flow ---
    // InitAllData's display and interface objects (display, texts, interface sprites and
    // pointers, overview, landscape and sprite views, fonts, desktop, handler, message
    // pool; palette shown, input pumped, music stopped, messages refreshed): 1 built.
    u32 (*CreateGameViews)(u8 mode);
    // RemoveAllData's counterpart (music stopped, every object above freed).
    void (*DestroyGameViews)();
    // Music restart and volumes at the end of InitAllData.
    void (*StartMusic)();
    // The frame drawn over render image 0 (SetQorvanDisplay(MAIN_DisplayAll)).
    void (*DrawFrame)();
    // MAIN_UpdateInput: window events and input pumped (also while a peer waits).
    void (*PumpInput)();
    // MAIN_DestroyGame: the game ends (it calls RemoveAllData).
    void (*EndGame)();
    // The AUTOSAVE setting.
    u32 (*AutosaveEnabled)();
    // The frames per second of the game speed (26..56); 0 or absent: 28.
    u32 (*FramesPerSecond)();
    // TarvolkLoadMission: a mission script member of the missions archive as a block of
    // the framework's allocator (the caller frees it) and its size; null when missing.
    u8 *(*LoadMission)(const char *name, u32 &size);
    // The network error box (GLOBAL_NETWORK_EXCEPTION_HANDLER's screen part): shows the
    // text until the player closes it; 1 Space, 0 F1 (kind 2 only).
    u32 (*NetworkErrorBox)(const char *text, u8 kind);
    // A network game waits for a turn: the line naming the players awaited and the line of
    // how long until the game goes on without them ("" none), shown over the game until
    // the wait ends (both null).
    void (*ShowAwaited)(const char *who, const char *when);
};

// The installed table; every entry null at start (headless).
extern L_WORLD_HOOKS L_WORLD_Hooks;
// Installs a table (null: all entries null again).
void L_WORLD_SetHooks(const L_WORLD_HOOKS *hooks);

inline u32 L_HOOK_PlayObject(u16 n) { return L_WORLD_Hooks.PlayObject ? L_WORLD_Hooks.PlayObject(n) : 0; }
inline u32 L_HOOK_Play2DObject(u16 n, s32 x, s32 y) {
    return L_WORLD_Hooks.Play2DObject ? L_WORLD_Hooks.Play2DObject(n, x, y) : 0;
}
inline u32 L_HOOK_Play2DObjectFromDisk(u8 unitType, u8 speechKind, s32 x, s32 y) {
    return L_WORLD_Hooks.Play2DObjectFromDisk ? L_WORLD_Hooks.Play2DObjectFromDisk(unitType, speechKind, x, y)
                                              : 0;
}
inline u32 L_HOOK_Play2DFileFromDisk(const char *name) {
    return L_WORLD_Hooks.Play2DFileFromDisk ? L_WORLD_Hooks.Play2DFileFromDisk(name) : 0;
}
inline void L_HOOK_UpdateSounds() {
    if (L_WORLD_Hooks.UpdateSounds)
        L_WORLD_Hooks.UpdateSounds();
}
// Never null: an absent library or text gives "".
inline const char *L_HOOK_GetString(u16 textId) {
    const char *text = L_WORLD_Hooks.GetString ? L_WORLD_Hooks.GetString(textId) : nullptr;
    return text ? text : "";
}
// Never null: an absent text gives "".
inline const char *L_HOOK_GetGameText(u8 n) {
    const char *text = L_WORLD_Hooks.GetGameText ? L_WORLD_Hooks.GetGameText(n) : nullptr;
    return text ? text : "";
}
// Absent: the message counts as taken (index 0), so goals and tutorial steps go on the same
// headless as on screen.
inline u16 L_HOOK_AddMessage(const char *text, u8 kind, u8 x = 0xFF, u8 y = 0xFF) {
    return L_WORLD_Hooks.AddMessage ? L_WORLD_Hooks.AddMessage(text, kind, x, y) : 0;
}
// Absent: the line is added as any message of its kind would be.
inline u16 L_HOOK_AddChatMessage(const char *text, u8 kind, u8 sender) {
    return L_WORLD_Hooks.AddChatMessage ? L_WORLD_Hooks.AddChatMessage(text, sender)
                                        : L_HOOK_AddMessage(text, kind);
}
// Absent: the section stays empty, done (a headless game has no messages).
inline u32 L_HOOK_SaveMessages(L_MESSAGE_SECTION &section) {
    return L_WORLD_Hooks.SaveMessages ? L_WORLD_Hooks.SaveMessages(section) : 1;
}
// Absent: the loaded messages are dropped.
inline void L_HOOK_LoadMessages(L_MESSAGE_SECTION &section) {
    if (L_WORLD_Hooks.LoadMessages)
        L_WORLD_Hooks.LoadMessages(section);
}
inline void L_HOOK_RefreshAllMessages() {
    if (L_WORLD_Hooks.RefreshAllMessages)
        L_WORLD_Hooks.RefreshAllMessages();
}
inline void L_HOOK_UpdatePlayerData() {
    if (L_WORLD_Hooks.UpdatePlayerData)
        L_WORLD_Hooks.UpdatePlayerData();
}
// Absent: the player goes on playing.
inline u32 L_HOOK_WorkDesktop() { return L_WORLD_Hooks.WorkDesktop ? L_WORLD_Hooks.WorkDesktop() : 1; }
inline void L_HOOK_RepaintMinimap() {
    if (L_WORLD_Hooks.RepaintMinimap)
        L_WORLD_Hooks.RepaintMinimap();
}
// Absent: a view of size 0 at (0, 0).
inline void L_HOOK_GetViewCursor(s32 &x, s32 &y, s32 &width, s32 &height) {
    x = y = width = height = 0;
    if (L_WORLD_Hooks.GetViewCursor)
        L_WORLD_Hooks.GetViewCursor(x, y, width, height);
}
inline void L_HOOK_SetViewCursor(s32 x, s32 y) {
    if (L_WORLD_Hooks.SetViewCursor)
        L_WORLD_Hooks.SetViewCursor(x, y);
}
inline void L_HOOK_NewMap() {
    if (L_WORLD_Hooks.NewMap)
        L_WORLD_Hooks.NewMap();
}
inline void L_HOOK_OpenDemolishPage(u16 house) {
    if (L_WORLD_Hooks.OpenDemolishPage)
        L_WORLD_Hooks.OpenDemolishPage(house);
}
inline void L_HOOK_SetPanelPlayer(u8 player) {
    if (L_WORLD_Hooks.SetPanelPlayer)
        L_WORLD_Hooks.SetPanelPlayer(player);
}
inline void L_HOOK_RebuildGameHandler() {
    if (L_WORLD_Hooks.RebuildGameHandler)
        L_WORLD_Hooks.RebuildGameHandler();
}
inline void L_HOOK_UpdatePlayerColors() {
    if (L_WORLD_Hooks.UpdatePlayerColors)
        L_WORLD_Hooks.UpdatePlayerColors();
}
inline void L_HOOK_RestorePalette() {
    if (L_WORLD_Hooks.RestorePalette)
        L_WORLD_Hooks.RestorePalette();
}
inline void L_HOOK_AdvanceColorCycles() {
    if (L_WORLD_Hooks.AdvanceColorCycles)
        L_WORLD_Hooks.AdvanceColorCycles();
}
// Absent: nothing to build, which a headless game takes as built.
inline u32 L_HOOK_CreateGameViews(u8 mode) {
    return L_WORLD_Hooks.CreateGameViews ? L_WORLD_Hooks.CreateGameViews(mode) : 1;
}
inline void L_HOOK_DestroyGameViews() {
    if (L_WORLD_Hooks.DestroyGameViews)
        L_WORLD_Hooks.DestroyGameViews();
}
inline void L_HOOK_StartMusic() {
    if (L_WORLD_Hooks.StartMusic)
        L_WORLD_Hooks.StartMusic();
}
inline void L_HOOK_DrawFrame() {
    if (L_WORLD_Hooks.DrawFrame)
        L_WORLD_Hooks.DrawFrame();
}
inline void L_HOOK_PumpInput() {
    if (L_WORLD_Hooks.PumpInput)
        L_WORLD_Hooks.PumpInput();
}
inline void L_HOOK_EndGame() {
    if (L_WORLD_Hooks.EndGame)
        L_WORLD_Hooks.EndGame();
}
inline u32 L_HOOK_AutosaveEnabled() {
    return L_WORLD_Hooks.AutosaveEnabled ? L_WORLD_Hooks.AutosaveEnabled() : 0;
}
inline u32 L_HOOK_FramesPerSecond() {
    const u32 fps = L_WORLD_Hooks.FramesPerSecond ? L_WORLD_Hooks.FramesPerSecond() : 0;
    return fps ? fps : 28;
}
inline u8 *L_HOOK_LoadMission(const char *name, u32 &size) {
    size = 0;
    return L_WORLD_Hooks.LoadMission ? L_WORLD_Hooks.LoadMission(name, size) : nullptr;
}
// Absent: closed at once with Space.
inline u32 L_HOOK_NetworkErrorBox(const char *text, u8 kind) {
    return L_WORLD_Hooks.NetworkErrorBox ? L_WORLD_Hooks.NetworkErrorBox(text, kind) : 1;
}
inline void L_HOOK_ShowAwaited(const char *who, const char *when) {
    if (L_WORLD_Hooks.ShowAwaited)
        L_WORLD_Hooks.ShowAwaited(who, when);
}
