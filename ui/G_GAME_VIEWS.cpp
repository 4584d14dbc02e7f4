/*
 * Builds and frees the globals of a running game's display and interface. G_GAME_VIEWS_Create
 * frees any earlier set, then builds objects in dependency order: the colour tables before the map
 * view that uses them, and the overview before the map views whose size comes from its cursor. It
 * then hands two read-only callbacks to the display source. G_GAME_VIEWS_Destroy clears those
 * callbacks first and frees the objects in roughly reverse order. G_GAME_VIEWS_FillWorldHooks
 * wraps each global in a lambda that looks it up at call time, so the hooks keep working across
 * create and destroy cycles.
 */
#include "ui/G_GAME_VIEWS.h"

#include "base/BOB_RESOURCE.h"
#include "base/GFX_FONT.h"
#include "base/SYS_MOUSE.h"
#include "base/TEXT_LIB.h"
#include "display/X_BOBDISPLAY.h"
#include "display/X_DISPLAY.h"
#include "display/X_DISPLAY_SOURCE.h"
#include "display/X_LAYOUT.h"
#include "display/X_MAPDISPLAY.h"
#include "display/X_MAPOVERVIEW.h"
#include "display/X_SOUND_POOL.h"
#include "ui/GAME_HANDLER.h"
#include "ui/GGUI_DESKTOP.h"
#include "ui/G_GAME_LINKS.h"
#include "ui/G_MAP.h"
#include "ui/G_MAPOVERVIEW.h"
#include "ui/G_MESSAGE_POOL.h"
#include "ui/G_MISC.h"
#include "ui/G_MULTI_WINDOW.h"
#include "world/L_WORLD_HOOKS.h"

// Set by G_GAME_VIEWS_Create, deleted and nulled by G_GAME_VIEWS_Destroy.
GFX_FONT *lpFONT_NORMAL = nullptr;
GFX_FONT *lpFONT_SMALL = nullptr;
GFX_FONT *lpFONT_LARGE = nullptr;
GFX_FONT *lpFONT_NORMAL_OUTLINE = nullptr;
GFX_FONT *lpFONT_GREY = nullptr;
GFX_FONT *lpFONT_METAL = nullptr;

namespace {

// The overview map's panel (its picture is centred in it by the map's size).
constexpr s32 OVERVIEW_X = 12, OVERVIEW_Y = 13, OVERVIEW_SIZE = 128;

// In the order of G_GAME_FILES::Font.
GFX_FONT **const FONTS[6] = {&lpFONT_NORMAL,         &lpFONT_SMALL, &lpFONT_LARGE,
                             &lpFONT_NORMAL_OUTLINE, &lpFONT_GREY,  &lpFONT_METAL};

// The side panel shows the chosen group; the handler tells its marking mode.
u16 ChosenGroup() { return lpMULTIWINDOW ? lpMULTIWINDOW->GetChoosedGroup() : 0xFFFF; }

// Fills kind and houseType and returns 1 only while the handler is in marking mode; otherwise
// returns 0 and leaves both untouched.
u32 MarkingMode(u8 &kind, u8 &houseType) {
    if (!lpGAME_HANDLER || lpGAME_HANDLER->Mode != GAME_HANDLER::MODE_MARKING)
        return 0;
    kind = lpGAME_HANDLER->MarkingType;
    houseType = lpGAME_HANDLER->HouseType;
    return 1;
}

} // namespace

u32 G_GAME_VIEWS_Create(u8) {
    // A second call therefore replaces the previous objects instead of overwriting their pointers.
    G_GAME_VIEWS_Destroy();
    G_GAME_FILES files;
    G_LINK_GameFiles(files);

    lpDISPLAY = new X_DISPLAY();
    lpDISPLAY->Construct(files.Palette);

    lpNAME_LIBRARY = new TEXT_LIB(files.Text);
    lpGUIBOBRESOURCE = new BOB_RESOURCE(files.Gui);
    // The nine pointers are interface icons 0..8; pointer 0 becomes the current one when a mouse
    // exists.
    for (u32 i = 0; i < 9; i++)
        lpMOUSE_BOB[i] = G_MISC_GetIconBob(static_cast<u16>(i));
    if (lpMouse)
        lpMouse->SetMouseBob(lpMOUSE_BOB[0]);
    // G_GAME_VIEWS_Destroy resets X_DISPLAY_WORLD before it deletes this resource, so the display
    // source never keeps the freed pointer.
    X_DISPLAY_WORLD.Gui = lpGUIBOBRESOURCE;

    lpMAPOVERVIEW = new X_MAPOVERVIEW();
    SYS_RECT panel;
    panel.Assign(OVERVIEW_X, OVERVIEW_Y, OVERVIEW_SIZE, OVERVIEW_SIZE);
    lpMAPOVERVIEW->Construct(&panel);
    lpMAPOVERVIEW->SetCursorSize(MAP_DISPLAY_WIDTH, MAP_DISPLAY_HEIGHT);
    // The view rectangle is derived from the overview's cursor, so the overview must be
    // constructed and sized first; a cursor W wide and H high gives a view running from
    // MAPDISPLAY_X to MAPDISPLAY_X + W and from MAPDISPLAY_Y to MAPDISPLAY_Y + H.
    SYS_RECT view{MAPDISPLAY_X, MAPDISPLAY_Y, MAPDISPLAY_X + lpMAPOVERVIEW->CursorWidth,
                  MAPDISPLAY_Y + lpMAPOVERVIEW->CursorHeight};
    lpMAPDISPLAY = new X_MAPDISPLAY();
    // The map view takes lpDISPLAY's texture page and light table, so the display has to exist
    // before it.
    lpMAPDISPLAY->Construct(&view, lpDISPLAY->TexturePage, lpDISPLAY->LightTable);
    lpBOBDISPLAY = new X_BOBDISPLAY();
    lpBOBDISPLAY->Construct(view);
    lpBOBDISPLAY->SetRemaps(*lpDISPLAY);

    // FONTS is in G_GAME_FILES::Font order, so font file f fills the global at the same index.
    for (u32 f = 0; f < 6; f++)
        *FONTS[f] = new GFX_FONT(files.Font[f]);

    lpDESKTOP = new GGUI_DESKTOP();
    SYS_RECT screen{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    lpDESKTOP->Construct(screen);
    lpGAME_HANDLER = new GAME_HANDLER();
    lpGAME_HANDLER->Construct();
    lpMESSAGEPOOL = new G_MESSAGE_POOL();
    lpMESSAGEPOOL->Construct(G_MESSAGE_POOL::CAPACITY);

    // ChosenGroup reads lpMULTIWINDOW, which this function does not build; it answers 0xFFFF until
    // the side panel exists.
    X_DISPLAY_WORLD.ChosenGroup = ChosenGroup;
    X_DISPLAY_WORLD.MarkingMode = MarkingMode;
    L_HOOK_RefreshAllMessages();
    // Returns 1 on every path.
    return 1;
}

void G_GAME_VIEWS_Destroy() {
    // Cleared first, so the display source holds no callback or sprite pointer into the objects
    // freed below.
    X_DISPLAY_WORLD = X_DISPLAY_SOURCE{};
    // The desktop's tree holds the side panel and the click targets the game's start added.
    if (lpDESKTOP) {
        lpDESKTOP->Destruct();
        // Runs the desktop's own Destruct, then the base GUI_DESKTOP::Destruct explicitly, then
        // deletes the object.
        lpDESKTOP->GUI_DESKTOP::Destruct();
        delete lpDESKTOP;
        lpDESKTOP = nullptr;
    }
    // These globals are only reset, not deleted here, so nothing reaches the objects that went
    // with the desktop.
    lpMULTIWINDOW = nullptr;
    lpGMAP = nullptr;
    lpGMAPOVERVIEW = nullptr;
    if (lpGAME_HANDLER) {
        lpGAME_HANDLER->Destruct();
        delete lpGAME_HANDLER;
        lpGAME_HANDLER = nullptr;
    }
    delete lpMESSAGEPOOL;
    lpMESSAGEPOOL = nullptr;
    // Each font is deleted through the pointer table and its global set to null.
    for (GFX_FONT **font : FONTS) {
        delete *font;
        *font = nullptr;
    }
    delete lpBOBDISPLAY;
    lpBOBDISPLAY = nullptr;
    delete lpMAPDISPLAY;
    lpMAPDISPLAY = nullptr;
    delete lpMAPOVERVIEW;
    lpMAPOVERVIEW = nullptr;
    // The mouse forgets its pointer before the sprites go.
    if (lpMouse && lpGUIBOBRESOURCE)
        lpMouse->ReleaseResource(lpGUIBOBRESOURCE);
    // The pointers were taken from the sprite resource, so they are nulled before that resource is
    // deleted.
    for (GFX_BOB *&bob : lpMOUSE_BOB)
        bob = nullptr;
    delete lpGUIBOBRESOURCE;
    lpGUIBOBRESOURCE = nullptr;
    delete lpNAME_LIBRARY;
    lpNAME_LIBRARY = nullptr;
    delete lpDISPLAY;
    lpDISPLAY = nullptr;
}

// Each object is touched only if it exists, so this can run before G_GAME_VIEWS_Create or after
// G_GAME_VIEWS_Destroy.
void G_GAME_VIEWS_NewMap() {
    if (lpMAPOVERVIEW) {
        lpMAPOVERVIEW->SetNewMap();
        // Set again after SetNewMap so the cursor matches the map view's size on the new map.
        lpMAPOVERVIEW->SetCursorSize(MAP_DISPLAY_WIDTH, MAP_DISPLAY_HEIGHT);
        lpMAPOVERVIEW->DrawAllLines();
    }
    if (lpMAPDISPLAY)
        lpMAPDISPLAY->FullRedraw = 1;
    if (lpGMAPOVERVIEW)
        lpGMAPOVERVIEW->SetNewSize();
}

// Every lambda is captureless and reads its global when called; an absent object gives 0, or 1 for
// SaveMessages and WorkDesktop.
void G_GAME_VIEWS_FillWorldHooks(L_WORLD_HOOKS &h) {
    h.PlayObject = [](u16 n) -> u32 { return lpSOUND_POOL ? lpSOUND_POOL->PlayObject(n) : 0; };
    h.Play2DObject = [](u16 n, s32 x, s32 y) -> u32 {
        return lpSOUND_POOL ? lpSOUND_POOL->Play2DObject(n, x, y) : 0;
    };
    h.Play2DObjectFromDisk = [](u8 type, u8 kind, s32 x, s32 y) -> u32 {
        return lpSOUND_POOL ? lpSOUND_POOL->Play2DObjectFromDisk(type, kind, x, y) : 0;
    };
    h.Play2DFileFromDisk = [](const char *name) -> u32 {
        return lpSOUND_POOL ? lpSOUND_POOL->Play2DFileFromDisk(name) : 0;
    };
    h.UpdateSounds = [] {
        if (lpSOUND_POOL)
            lpSOUND_POOL->Update();
    };

    // A game without its message pool takes every message, as a headless game does.
    h.AddMessage = [](const char *text, u8 kind, u8 x, u8 y) -> u16 {
        return lpMESSAGEPOOL ? lpMESSAGEPOOL->AddMessage(text, kind, x, y) : 0;
    };
    h.AddChatMessage = [](const char *text, u8 sender) -> u16 {
        return lpMESSAGEPOOL ? lpMESSAGEPOOL->AddChatMessage(text, sender) : 0;
    };
    h.SaveMessages = [](L_MESSAGE_SECTION &section) -> u32 {
        // Without a pool nothing is written into the section, and the call still returns 1.
        return lpMESSAGEPOOL ? lpMESSAGEPOOL->SaveToSection(section) : 1;
    };
    h.LoadMessages = [](L_MESSAGE_SECTION &section) {
        if (lpMESSAGEPOOL)
            lpMESSAGEPOOL->LoadFromSection(section);
    };

    h.RefreshAllMessages = [] {
        if (lpDESKTOP)
            lpDESKTOP->RefreshAllMessages();
    };
    h.UpdatePlayerData = [] {
        if (lpDESKTOP)
            lpDESKTOP->UpdatePlayerData();
    };
    // Without a desktop this returns 1.
    h.WorkDesktop = []() -> u32 { return lpDESKTOP ? lpDESKTOP->Work() : 1; };
    h.RepaintMinimap = [] {
        if (lpDESKTOP)
            lpDESKTOP->minimapRepaint = 1;
    };

    // Without an overview the four outputs are left as the caller set them.
    h.GetViewCursor = [](s32 &x, s32 &y, s32 &width, s32 &height) {
        if (!lpMAPOVERVIEW)
            return;
        x = lpMAPOVERVIEW->CursorX;
        y = lpMAPOVERVIEW->CursorY;
        width = lpMAPOVERVIEW->CursorWidth;
        height = lpMAPOVERVIEW->CursorHeight;
    };
    h.SetViewCursor = [](s32 x, s32 y) {
        if (lpMAPOVERVIEW)
            lpMAPOVERVIEW->SetCursorPosition(x, y);
    };
    h.NewMap = G_GAME_VIEWS_NewMap;

    h.OpenDemolishPage = [](u16 house) {
        // Mode 2 with the house number opens the demolish page; the handler's mode is reset as
        // well.
        if (lpMULTIWINDOW)
            lpMULTIWINDOW->SetNewMode(2, house);
        if (lpGAME_HANDLER)
            lpGAME_HANDLER->ResetMode();
    };
    h.SetPanelPlayer = [](u8 player) {
        if (lpMULTIWINDOW)
            lpMULTIWINDOW->SetNewPlayer(player);
    };
    h.RebuildGameHandler = [] {
        if (!lpGAME_HANDLER)
            return;
        // Rebuilt in place, so lpGAME_HANDLER keeps pointing at the same object.
        lpGAME_HANDLER->Destruct();
        lpGAME_HANDLER->Construct();
    };

    h.GetString = G_MISC_GetString;

    h.CreateGameViews = G_GAME_VIEWS_Create;
    h.DestroyGameViews = G_GAME_VIEWS_Destroy;
}
