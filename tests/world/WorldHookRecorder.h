// The world's hooks to the display, sound and interface, recorded: a test installs the
// recorder, lets the world call out and reads what arrived, in order. What the hooks answer
// is set by the test (a full message pool, the view cursor, the frames per second, ...).
// One recorder at a time; it uninstalls itself.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "world/L_MESSAGE_SECTION.h"
#include "world/L_WORLD_HOOKS.h"

class WorldHookRecorder {
  public:
    struct Message {
        std::string text;
        u8 kind, x, y;
        u8 sender = 0xFF; // the slot of a received chat line (AddChatMessage)
    };

    // A message of the message pool as a save game carries it.
    struct StoredMessage {
        u32 serial;
        u8 kind;
        std::string text;
        u8 x, y;
        bool operator==(const StoredMessage &o) const {
            return serial == o.serial && kind == o.kind && text == o.text && x == o.x && y == o.y;
        }
    };

    // What the world called.
    std::vector<u16> sounds;                    // PlayObject
    std::vector<std::string> speech;            // Play2DFileFromDisk
    std::vector<Message> messages;              // AddMessage
    std::vector<std::pair<s32, s32>> viewMoves; // SetViewCursor
    std::vector<u16> placedSounds;              // Play2DObject
    u32 refreshes = 0, playerUpdates = 0, ends = 0, desktopWorks = 0, viewsBuilt = 0, viewsDestroyed = 0;
    u32 pumps = 0;                       // PumpInput
    std::vector<std::string> errorBoxes; // NetworkErrorBox
    // ShowAwaited, each change of the lines (its end: "-" for both).
    std::vector<std::pair<std::string, std::string>> awaited;
    // The set-up after a loaded game, in order: "messages", "minimap", "map", "panel <player>",
    // "handler", "palette".
    std::vector<std::string> loadSteps;

    // The message pool seen by save games: SaveMessages writes these (slots 0, 1, ... in
    // order) with the next serial; LoadMessages replaces them by the loaded ones.
    std::vector<StoredMessage> storedMessages;
    u32 nextSerial = 0;

    // What the hooks answer.
    bool messagePoolFull = false;
    bool speechPlays = true;
    u32 desktopResult = 1;
    u32 viewsResult = 1;
    u32 autosave = 0;
    u32 fps = 28;
    s32 viewX = 0, viewY = 0, viewWidth = 20, viewHeight = 19;
    // Texts (GetString) and game texts (GetGameText) by number; a number not here reads
    // "text N" or "game text N".
    std::map<u16, std::string> strings;
    std::map<u8, std::string> gameTexts;
    // Called from inside PlayObject, after the sound was recorded (commands issued while the
    // queue runs, say).
    std::function<void(u16)> onSound;
    // Called from inside PumpInput (a peer waiting for its turn pumps the window's events).
    std::function<void()> onPump;

    WorldHookRecorder() {
        current = this;
        L_WORLD_HOOKS h = {};
        h.PlayObject = [](u16 n) -> u32 {
            current->sounds.push_back(n);
            if (current->onSound)
                current->onSound(n);
            return 1;
        };
        h.Play2DObject = [](u16 n, s32, s32) -> u32 {
            current->placedSounds.push_back(n);
            return 1;
        };
        h.Play2DFileFromDisk = [](const char *name) -> u32 {
            current->speech.push_back(name);
            return current->speechPlays ? 1 : 0;
        };
        h.GetString = [](u16 id) -> const char * {
            const auto it = current->strings.find(id);
            current->text = it != current->strings.end() ? it->second : "text " + std::to_string(id);
            return current->text.c_str();
        };
        h.GetGameText = [](u8 n) -> const char * {
            const auto it = current->gameTexts.find(n);
            current->text = it != current->gameTexts.end() ? it->second : "game text " + std::to_string(n);
            return current->text.c_str();
        };
        h.AddMessage = [](const char *text, u8 kind, u8 x, u8 y) -> u16 {
            if (current->messagePoolFull)
                return 0xFFFF;
            current->messages.push_back({text, kind, x, y});
            return static_cast<u16>(current->messages.size() - 1);
        };
        h.AddChatMessage = [](const char *text, u8 sender) -> u16 {
            current->messages.push_back({text, 4, 0xFF, 0xFF, sender});
            return static_cast<u16>(current->messages.size() - 1);
        };
        h.RefreshAllMessages = [] { current->refreshes++; };
        h.UpdatePlayerData = [] { current->playerUpdates++; };
        h.WorkDesktop = []() -> u32 {
            current->desktopWorks++;
            return current->desktopResult;
        };
        h.GetViewCursor = [](s32 &x, s32 &y, s32 &w, s32 &hh) {
            x = current->viewX;
            y = current->viewY;
            w = current->viewWidth;
            hh = current->viewHeight;
        };
        h.SetViewCursor = [](s32 x, s32 y) { current->viewMoves.push_back({x, y}); };
        h.EndGame = [] { current->ends++; };
        h.NetworkErrorBox = [](const char *text, u8) -> u32 {
            current->errorBoxes.push_back(text);
            return 1;
        };
        h.ShowAwaited = [](const char *who, const char *when) {
            const std::pair<std::string, std::string> shown(who ? who : "-", when ? when : "-");
            if (current->awaited.empty() || current->awaited.back() != shown)
                current->awaited.push_back(shown);
        };
        h.PumpInput = [] {
            current->pumps++;
            if (current->onPump)
                current->onPump();
        };
        h.CreateGameViews = [](u8) -> u32 {
            current->viewsBuilt++;
            return current->viewsResult;
        };
        h.DestroyGameViews = [] { current->viewsDestroyed++; };
        h.SaveMessages = [](L_MESSAGE_SECTION &section) -> u32 {
            section.NextSerial = current->nextSerial;
            for (const StoredMessage &m : current->storedMessages)
                if (section.Add(m.serial, m.kind, m.text.c_str(), m.x, m.y) == 0xFFFF)
                    return 0;
            return 1;
        };
        h.LoadMessages = [](L_MESSAGE_SECTION &section) {
            current->loadSteps.push_back("messages");
            current->nextSerial = section.NextSerial;
            current->storedMessages.clear();
            for (u32 i = 0; i < L_MESSAGE_SECTION::CAPACITY; i++)
                if (section.Pool.IsValidIndex(i)) {
                    const G_MESSAGE *m = reinterpret_cast<const G_MESSAGE *>(section.Pool.GetElementPtr(i));
                    current->storedMessages.push_back({m->Serial, m->Kind, section.Text[i], m->X, m->Y});
                }
        };
        h.RepaintMinimap = [] { current->loadSteps.push_back("minimap"); };
        h.NewMap = [] { current->loadSteps.push_back("map"); };
        h.SetPanelPlayer = [](u8 player) { current->loadSteps.push_back("panel " + std::to_string(player)); };
        h.RebuildGameHandler = [] { current->loadSteps.push_back("handler"); };
        h.RestorePalette = [] { current->loadSteps.push_back("palette"); };
        h.AutosaveEnabled = []() -> u32 { return current->autosave; };
        h.FramesPerSecond = []() -> u32 { return current->fps; };
        L_WORLD_SetHooks(&h);
    }
    ~WorldHookRecorder() {
        L_WORLD_SetHooks(nullptr);
        current = nullptr;
    }
    WorldHookRecorder(const WorldHookRecorder &) = delete;
    WorldHookRecorder &operator=(const WorldHookRecorder &) = delete;

  private:
    std::string text;
    static inline WorldHookRecorder *current = nullptr;
};
