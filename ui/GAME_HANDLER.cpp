/*
 * Turns the local player's mouse input on the map into queued commands, side-panel pages and
 * pointer images. AccessMouseButtons is the entry: it finds new presses by comparing with the
 * previous button state, hands left clicks to MarkingClick or TargetClick according to Mode,
 * handles right clicks, and otherwise refreshes the pointer. The attack and link modes act on the
 * soldier group of the unit stored by InitUnitMode. A right-click send starts a drag: StartGoing
 * locks the mouse, AccessGoing turns the summed motion into one of eight directions, and
 * FinishGoing sends the group that way and unlocks.
 */
#include "ui/GAME_HANDLER.h"

#include "base/SYS_MOUSE.h"
#include "framework/QorvanOS.h"
#include "ui/G_MAP.h"
#include "ui/G_MISC.h"
#include "ui/G_MULTI_WINDOW.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_COMMAND_POOL.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MAPCURSOR.h"
#include "world/L_MARKING_POOL.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_GROUP.h"
#include "world/L_UNIT_GROUP_POOL.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WORLD_HOOKS.h"

GAME_HANDLER *lpGAME_HANDLER = nullptr;
GFX_BOB *lpMOUSE_BOB[9] = {};

namespace {

// Speech of the commanded unit (without position).
constexpr u8 SPEECH_SEND = 1;
constexpr u8 SPEECH_ATTACK = 2;
constexpr u8 SPEECH_LINK = 8;
// Side panel pages.
constexpr u8 PAGE_EMPTY = 0;
constexpr u8 PAGE_HOUSE = 1;
constexpr u8 PAGE_UNIT = 3;

// The player number is masked to 0..7, so a LocalPlayer of 9 gives 1.
u8 Player() { return static_cast<u8>(GLOBAL_GAME_DATA.LocalPlayer & 7); }

// Without a command pool the order is dropped without any refusal sound.
void Command(u8 kind, u32 p0, u32 p1, u32 p2, u32 p3) {
    if (lpCOMMANDPOOL)
        lpCOMMANDPOOL->AddNewCommand(Player(), kind, p0, p1, p2, p3);
}

void Panel(u8 page, u32 object) {
    if (lpMULTIWINDOW)
        lpMULTIWINDOW->SetNewMode(page, object);
}

// Gives null for a missing pool or an index the pool rejects, so callers test a single pointer.
L_UNIT *UnitAt(u32 index) {
    return lpUNITPOOL && lpUNITPOOL->Pool.IsValidIndex(index) ? lpUNITPOOL->GetPtr(index) : nullptr;
}

L_HOUSE *HouseAt(u32 index) {
    return lpHOUSEPOOL && lpHOUSEPOOL->Pool.IsValidIndex(index) ? lpHOUSEPOOL->GetPtr(index) : nullptr;
}

void Speech(const L_UNIT *unit, u8 kind) {
    if (unit)
        L_HOOK_Play2DObjectFromDisk(unit->Type, kind, -1, -1);
}

// The soldier group a unit belongs to, 0xFFFF when it is no soldier in a group in use.
u16 GroupOf(const L_UNIT *unit) {
    if (!unit || !unit->IsSoldier() || !lpUNITGROUPPOOL)
        return L_UNIT_GROUP::NONE;
    const u16 group = unit->TypeU16(L_UNIT::SOLDIER_GROUP);
    return lpUNITGROUPPOOL->Pool.IsValidIndex(group) ? group : L_UNIT_GROUP::NONE;
}

// What lies under the pointer.
struct Target {
    L_UNIT *unit = nullptr;
    u16 unitIndex = L_UNIT::NONE;
    L_HOUSE *house = nullptr;
    u16 houseIndex = 0xFFFF;
};

// At most one of unit and house is filled; if GetObject fails or the index is no longer valid,
// both stay empty.
Target UnderPointer() {
    Target t;
    if (!lpGMAP)
        return t;
    lPoint point{QorvanOS::MouseX, QorvanOS::MouseY};
    u32 object = 0;
    u8 kind = 0;
    if (!lpGMAP->GetObject(&point, object, kind))
        return t;
    if (kind == G_MAP::OBJECT_UNIT && (t.unit = UnitAt(object)) != nullptr)
        t.unitIndex = static_cast<u16>(object);
    else if (kind == G_MAP::OBJECT_HOUSE && (t.house = HouseAt(object)) != nullptr)
        t.houseIndex = static_cast<u16>(object);
    return t;
}

bool Attackable(const Target &t) {
    return (t.unit && t.unit->CanAttackUnit(Player())) || (t.house && t.house->CanAttackHouse(Player()));
}

// The cursor's coordinates are truncated to u8.
bool CursorTile(u8 &x, u8 &y) {
    if (!lpMAPCURSOR)
        return false;
    x = static_cast<u8>(lpMAPCURSOR->x);
    y = static_cast<u8>(lpMAPCURSOR->y);
    return true;
}

// A tile counts as walkable only when the map has tiles, the position is valid and bit 0 of its
// flags is set.
bool Walkable(u8 x, u8 y) {
    return lpMAP && lpMAP->tiles && lpMAP->CheckValidPosition(x, y) && (lpMAP->GetMapPos(x, y)->Flags & 1);
}

} // namespace

// Leaves the mouse lock alone; Destruct releases it first when a drag is running.
void GAME_HANDLER::Clear() {
    Mode = MODE_NORMAL;
    LastLeft = LastRight = 0;
    DirectWalking = 0;
    Pointer = nullptr;
    MarkingType = HouseType = 0;
    Unit = 0;
    Direction = 0;
    MoveX = MoveY = 0;
}

// The lock is released before Clear, because Clear zeroes DirectWalking, the only sign that a drag
// locked the mouse.
void GAME_HANDLER::Destruct() {
    if (DirectWalking && lpMouse)
        lpMouse->locked = 0;
    Clear();
}

void GAME_HANDLER::InitMarkingMode(u8 type, u8 house) {
    Mode = MODE_MARKING;
    SetModeMouseBob();
    MarkingType = type;
    HouseType = house;
}

// Does not change the pointer; the next idle call to UpdatePointer picks the mode's image.
void GAME_HANDLER::InitUnitMode(u8 mode, u16 unit) {
    Mode = mode;
    Unit = unit;
}

void GAME_HANDLER::ResetMode() {
    Mode = MODE_NORMAL;
    SetModeMouseBob();
}

// Skips the call to the mouse when the image is already shown.
void GAME_HANDLER::SetMouseBob(GFX_BOB *bob) {
    if (bob == Pointer)
        return;
    Pointer = bob;
    if (lpMouse)
        lpMouse->SetMouseBob(bob);
}

void GAME_HANDLER::SetModeMouseBob() { SetMouseBob(lpMOUSE_BOB[0]); }

void GAME_HANDLER::Refuse() { L_HOOK_PlayObject(SOUND_REFUSED); }

// Gives NONE when the mode's unit is gone, belongs to another player, or is not in a valid group,
// which is how clicks guard against changes made while a mode is active.
u16 GAME_HANDLER::ModeGroup() const {
    const L_UNIT *unit = UnitAt(Unit);
    return unit && unit->Player == Player() ? GroupOf(unit) : L_UNIT_GROUP::NONE;
}

// Left presses are taken on the change from up to down, except in walk mode, where a held left
// button repeats TargetClick on every call. With neither a new press nor a held walk, only a new
// right press acts; otherwise the pointer is refreshed outside marking mode.
u32 GAME_HANDLER::AccessMouseButtons(u32 left, u32 right) {
    u32 result = 0;
    if (left && !LastLeft) {
        if (Mode == MODE_MARKING)
            MarkingClick();
        else
            TargetClick(result);
    } else if (left && Mode == MODE_WALK) {
        TargetClick(result);
    } else {
        u8 x = 0, y = 0;
        if (right && !LastRight) {
            if (Mode == MODE_MARKING) {
                Panel(PAGE_EMPTY, 0);
                ResetMode();
            } else if (CursorTile(x, y)) {
                CheckForDirectSend(x, y, 0);
            }
        } else if (Mode != MODE_MARKING) {
            UpdatePointer();
        }
    }
    LastLeft = left;
    LastRight = right;
    return result;
}

void GAME_HANDLER::MarkingClick() {
    u8 x = 0, y = 0;
    if (!CursorTile(x, y) || !lpMARKINGPOOL || !lpMAP || !lpMAP->tiles || !lpMAP->CheckValidPosition(x, y)) {
        Refuse();
        return;
    }
    const u8 player = Player();
    // Type 0 is the removal tool: CanMark with type 0 decides whether this tile's marking may be
    // removed.
    if (MarkingType == 0) {
        if (lpMARKINGPOOL->CanMark(player, 0, x, y, 0))
            Command(L_COMMAND_REMOVE_MARKING, x, y, MarkingType, HouseType);
        else
            Refuse();
        return;
    }
    // Clicking one's own marking of the kind again takes it away (a house site is removed
    // with the demolish tool only).
    if (MarkingType != L_MAPPOS_MARKING_HOUSE && lpMAP->GetMapPos(x, y)->GetMarking(player) == MarkingType) {
        Command(L_COMMAND_REMOVE_MARKING, x, y, MarkingType, HouseType);
        return;
    }
    if (!lpMARKINGPOOL->CanMark(player, MarkingType, x, y, HouseType)) {
        Refuse();
        return;
    }
    Command(L_COMMAND_ADD_MARKING, x, y, MarkingType, HouseType);
    // Only placing a house site ends marking mode; other kinds stay active so several tiles can be
    // marked in a row.
    if (MarkingType == L_MAPPOS_MARKING_HOUSE) {
        ResetMode();
        if (lpMULTIWINDOW)
            lpMULTIWINDOW->ResetConstruction();
    }
}

// In normal mode result becomes 1 for the player's own unit or house, or for empty ground; it
// stays 0 on another player's unit or house.
void GAME_HANDLER::TargetClick(u32 &result) {
    const u8 player = Player();
    u8 x = 0, y = 0;
    switch (Mode) {
    case MODE_ATTACK: {
        const Target t = UnderPointer();
        const u16 group = ModeGroup();
        if (!Attackable(t) || group == L_UNIT_GROUP::NONE || !CursorTile(x, y)) {
            Refuse();
            return;
        }
        // The attack is aimed at the cursor tile, not at the index of the target found.
        Command(L_COMMAND_GROUP_ATTACK, group, x, y, 0);
        Speech(UnitAt(Unit), SPEECH_ATTACK);
        ResetMode();
        Panel(PAGE_UNIT, Unit);
        return;
    }
    case MODE_WALK:
        if (CursorTile(x, y) && Walkable(x, y))
            StartGoing();
        else
            Refuse();
        return;
    case MODE_LINK: {
        const Target t = UnderPointer();
        const L_UNIT *own = UnitAt(Unit);
        const u16 group = ModeGroup(), target = GroupOf(t.unit);
        // The conditions are tested in this order so that own, read last, is known to exist:
        // ModeGroup is NONE whenever UnitAt(Unit) is null.
        if (!t.unit || t.unit->Player != player || group == L_UNIT_GROUP::NONE ||
            target == L_UNIT_GROUP::NONE || target == group ||
            t.unit->GetSoldierType() != own->GetSoldierType()) {
            Refuse();
            return;
        }
        Command(L_COMMAND_GROUP_BIND, group, target, 0, 0);
        Speech(own, SPEECH_LINK);
        ResetMode();
        Panel(PAGE_UNIT, Unit);
        return;
    }
    default: {
        const Target t = UnderPointer();
        if (t.unit && t.unit->Player == player) {
            Panel(PAGE_UNIT, t.unitIndex);
            result = 1;
        } else if (t.house && t.house->Player == player) {
            Panel(PAGE_HOUSE, t.houseIndex);
            result = 1;
        } else if (!t.unit && !t.house) {
            result = 1;
        }
        return;
    }
    }
}

// Each mode picks an image for what lies under the pointer; in normal mode an own house takes
// precedence over an own unit, and anything else keeps the plain pointer.
void GAME_HANDLER::UpdatePointer() {
    const u8 player = Player();
    GFX_BOB *bob = lpMOUSE_BOB[0];
    u8 x = 0, y = 0;
    switch (Mode) {
    case MODE_WALK:
        bob = G_MISC_GetIconBob(CursorTile(x, y) && Walkable(x, y) ? POINTER_WALK : POINTER_NOT_HERE);
        break;
    case MODE_ATTACK:
        bob = G_MISC_GetIconBob(Attackable(UnderPointer()) ? POINTER_ATTACK : POINTER_NOT_HERE);
        break;
    case MODE_LINK: {
        const Target t = UnderPointer();
        const L_UNIT *own = UnitAt(Unit);
        const u16 group = ModeGroup(), target = GroupOf(t.unit);
        // As in TargetClick, own is dereferenced only after group has proved it non-null.
        const bool joinable = t.unit && t.unit->Player == player && group != L_UNIT_GROUP::NONE &&
                              target != L_UNIT_GROUP::NONE && target != group &&
                              t.unit->GetSoldierType() == own->GetSoldierType();
        bob = G_MISC_GetIconBob(joinable ? POINTER_LINK : POINTER_NO_LINK);
        break;
    }
    default: {
        const Target t = UnderPointer();
        if (t.house && t.house->Player == player)
            bob = G_MISC_GetIconBob(POINTER_OWN_HOUSE);
        else if (t.unit && t.unit->Player == player)
            bob = G_MISC_GetIconBob(POINTER_OWN_UNIT);
        break;
    }
    }
    SetMouseBob(bob);
}

// Acts for the group shown in the side panel, with its first member as the speaker and as the
// mode's unit, so that FinishGoing's ModeGroup finds the group again. Every path returns 1.
u32 GAME_HANDLER::CheckForDirectSend(u8 x, u8 y, u32 fromOverview) {
    const u16 group = lpMULTIWINDOW ? lpMULTIWINDOW->GetCurrentUnitGroup() : L_UNIT_GROUP::NONE;
    if (group == L_UNIT_GROUP::NONE || !lpUNITGROUPPOOL || !lpUNITGROUPPOOL->Pool.IsValidIndex(group))
        return 1;
    const u16 first = lpUNITGROUPPOOL->GetPtr(group)->Members[0];
    const L_UNIT *unit = UnitAt(first);
    // An attack is tried only from the map, where the pointer lies over the tile.
    if (!fromOverview && Attackable(UnderPointer())) {
        Command(L_COMMAND_GROUP_ATTACK, group, x, y, 0);
        Speech(unit, SPEECH_ATTACK);
        ResetMode();
        Panel(PAGE_UNIT, first);
        return 1;
    }
    if (!Walkable(x, y)) {
        Refuse();
        return 1;
    }
    // From the overview there is no drag, so the group is sent at once with no direction.
    if (fromOverview) {
        Command(L_COMMAND_GROUP_SEND, group, x, y, NO_DIRECTION);
        Speech(unit, SPEECH_SEND);
        return 1;
    }
    // The drag that follows chooses the direction; it ends in a walk (FinishGoing).
    InitUnitMode(MODE_ATTACK, first);
    StartGoing();
    Panel(PAGE_UNIT, first);
    return 1;
}

u8 GAME_HANDLER::DirectionFromSigns(s32 sx, s32 sy) {
    static const u8 TABLE[3][3] = {
        {7, 0, 1},            // north-west, north, north-east
        {6, NO_DIRECTION, 2}, // west, none, east
        {5, 4, 3},            // south-west, south, south-east
    };
    // The signs select a cell: sx 1 and sy -1 give column 2, row 0, so north-east (1); negative y
    // is north.
    const s32 col = sx < 0 ? 0 : sx > 0 ? 2 : 1, row = sy < 0 ? 0 : sy > 0 ? 2 : 1;
    return TABLE[row][col];
}

void GAME_HANDLER::StartGoing() {
    DirectWalking = 1;
    if (lpMouse)
        lpMouse->Lock();
    MoveX = MoveY = 0;
    Direction = NO_DIRECTION;
    SetMouseBob(G_MISC_GetIconBob(POINTER_GOING_NONE));
}

void GAME_HANDLER::AccessGoing() {
    if (lpMouse) {
        MoveX += lpMouse->moveX;
        MoveY += lpMouse->moveY;
    }
    // Integer division truncates towards zero, so an axis counts only once its sum reaches a whole
    // GOING_STEP either way.
    const s32 qx = MoveX / GOING_STEP, qy = MoveY / GOING_STEP;
    const s32 sx = qx < 0 ? -1 : qx > 0 ? 1 : 0, sy = qy < 0 ? -1 : qy > 0 ? 1 : 0;
    const u8 direction = DirectionFromSigns(sx, sy);
    // While the direction holds, the sums keep growing unclamped.
    if (direction == Direction)
        return;
    Direction = direction;
    // On a change both sums are set to exactly one step in their sign, dropping the surplus;
    // moving back even one pixel below the step then returns that axis to zero.
    MoveX = GOING_STEP * sx;
    MoveY = GOING_STEP * sy;
    SetMouseBob(G_MISC_GetIconBob(direction == NO_DIRECTION ? POINTER_GOING_NONE
                                                            : static_cast<u16>(POINTER_GOING + direction)));
}

void GAME_HANDLER::FinishGoing() {
    DirectWalking = 0;
    if (lpMouse)
        lpMouse->locked = 0;
    // The unit may have died or changed hands while the direction was chosen.
    const u16 group = ModeGroup();
    u8 x = 0, y = 0;
    if (group != L_UNIT_GROUP::NONE && CursorTile(x, y)) {
        // Direction is still NO_DIRECTION when the drag never passed a whole step.
        Command(L_COMMAND_GROUP_SEND, group, x, y, Direction);
        Speech(UnitAt(Unit), SPEECH_SEND);
    }
    // The mode is reset and the unit page shown even when no command was sent.
    ResetMode();
    Panel(PAGE_UNIT, Unit);
}
