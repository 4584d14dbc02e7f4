// The unit pool's constructors and outdoor jobs: the working command (8) and the arrival
// that starts it.
//
// A constructor at a marking turns it into a street (phases 2 and 3: waiting for its board,
// then building), a field (4) or a vineyard (6 and 7: the ground, then waiting for its stone
// and planting), or levels a house site (9) and builds on a house under construction (10).
// The outdoor workers (tree worker 1, field worker 4, stone cutter 10) work at their house's
// work position for the time of their job and bring the result home.
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_CURSOR.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_MAPCHECK.h"
#include "world/L_MAPMODIFY.h"
#include "world/L_MARKING_POOL.h"
#include "world/L_ORDER_POOL.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_POOL.h"
#include "world/L_WHATTOBUILD.h"
#include "world/X_MAPELEMENT_STRUCT.h"
#include "world/ai/C_BUILDING.h"
#include "world/ai/C_CENTRAL.h"

namespace {

const u16 NONE = 0xFFFF;

// Unit record offsets: the constructor's and the outdoor worker's type data.
const u32 BUILDER_PHASE = 45, BUILDER_COUNTER = 46, BUILDER_WORD = 47, BUILDER_HEIGHT = 49;
const u32 BUILDER_HOUSE_TYPE = 50, BUILDER_LEVELLING = 51;
const u32 OUTDOOR_RESULT = 45, OUTDOOR_TIMER = 49, OUTDOOR_DIRECTION = 51;
// House record offsets: the outdoor producer's work position.
const u32 HOUSE_WORK_X = 41, HOUSE_WORK_Y = 42;

// Constructor phases.
const u8 PHASE_STREET_WAITING = 2, PHASE_STREET = 3, PHASE_FIELD = 4, PHASE_VINEYARD_GROUND = 6,
         PHASE_VINEYARD = 7, PHASE_LEVELLING = 9, PHASE_BUILDING = 10;
const u8 NO_LEVELLING = 255;

// Unit types with outdoor jobs and what the tree worker's walking action names.
const u8 TREE_WORKER = 1, FIELD_WORKER = 4, STONE_CUTTER = 10;
const u8 WALK_PLANTING = 9, WALK_FELLING = 10;
// Outdoor jobs of L_HOUSE_JOB_DEFINES whose work time the worker takes.
const u32 JOB_FELL = 0, JOB_PLANT = 1, JOB_STONE = 2, JOB_FIELD = 3;

// Map elements and ground patterns of the fields, vineyards and building sites.
const u8 ELEMENT_VINE = 54, ELEMENT_GRAPES = 57, ELEMENT_GRAIN = 59, ELEMENT_LEVELLED = 61;
const u8 PATTERN_VINEYARD = 55, PATTERN_SOWN = 61, PATTERN_FIELD = 62, PATTERN_STUBBLE = 63;
const u8 PATTERN_STONE_FIRST = 128, PATTERN_STONE_LAST = 137;
const u8 SOUND_TREE_FALLS = 26;

L_MAPPOS *Tile(s32 x, s32 y) {
    return lpMAP && lpMAP->tiles && lpMAP->CheckValidLongPosition(x, y) ? lpMAP->GetMapPos(x, y) : nullptr;
}

bool IsFieldPattern(u8 pattern) { return pattern == PATTERN_FIELD || pattern == PATTERN_STUBBLE; }

// The tree the feller works at: its own tile moved back from where it stands beside the
// tree (the work direction halved indexes the sides; 255 means the tree's own tile).
L_MAPPOS *FellingTile(const L_UNIT *u, u8 &x, u8 &y) {
    x = u->X;
    y = u->Y;
    const u8 side = u->TypeU8(OUTDOOR_DIRECTION) / 2;
    const u8 d = side < 4 ? L_HOUSE_LUMBERJACK_DIRECTIONS[side] : 255;
    if (d <= 7 && lpMAP) {
        L_CURSOR c;
        c.Construct(lpMAP->width, lpMAP->height, x, y);
        c.Move(static_cast<u8>((d + 4) & 7));
        x = c.x;
        y = c.y;
    }
    return Tile(x, y);
}

// The build hints of the 3 x 3 tiles around (x, y).
void UpdateAround(u8 x, u8 y) {
    SYS_RECT r = {x - 1, y - 1, x + 2, y + 2};
    L_WHATTOBUILD_Update(r);
}

// A computer player's builder, or null.
C_BUILDING *Builder(u8 player) {
    C_CENTRAL *central = GLOBAL_GAME_DATA.GetCentral(player);
    return central ? central->Building : nullptr;
}

// The sound keyed to the frame the unit shows of its action, at the unit's tile.
void PlayWorkSound(const L_UNIT *u) {
    if (u->Action == 255 || u->Type >= L_UNIT_TYPES || u->Action >= L_UNIT_ACTIONS)
        return;
    const L_UNIT_DESCRIPTION_STRUCT &d = L_UNIT_DESCRIPTION[u->Type];
    const u16 frames = d.Animation[u->Action][u->Direction & 7].FrameCount;
    if (!frames)
        return;
    const u8 sound = d.Sounds.CheckForValidFrame(static_cast<u16>(u->AnimCounter % frames));
    if (sound != X_SOUND_SET::NO_SOUND)
        GLOBAL_GAME_DATA.PlayPositionSample(sound, u->X, u->Y);
}

} // namespace

// --- outdoor jobs ---

void L_UNIT_POOL::FinishOutdoorJob(L_UNIT *unit, u16 index) {
    const L_HOUSE *home = WorkHouse(unit->Home);
    if (!home) {
        unit->ResetToNothing();
        return;
    }
    if (unit->X != home->TypeU8(HOUSE_WORK_X) || unit->Y != home->TypeU8(HOUSE_WORK_Y)) {
        if (unit->TurnToDir(0))
            EnterHouse(index, unit->Home);
        return;
    }
    const L_MAPPOS *t = Tile(unit->X, unit->Y);
    u8 action = 255;
    u16 timer = unit->TypeU16(OUTDOOR_TIMER);
    switch (t ? unit->Type : 0xFF) {
    case FIELD_WORKER:
        timer = L_HOUSE_JOB_DEFINES[JOB_FIELD].WorkTime;
        if (t->GetBorderType() == L_MAPPOS_BORDER_FIELD) {
            if (t->MapElement == ELEMENT_GRAIN)
                action = 1; // harvest
            else if (IsFieldPattern(t->Pattern))
                action = 4; // sow
        } else if (t->GetBorderType() == L_MAPPOS_BORDER_VINEYARD && t->MapElement == ELEMENT_GRAPES) {
            action = 5; // pick grapes
        }
        break;
    case TREE_WORKER:
        if (unit->WalkingAction == WALK_PLANTING) {
            if (t->CanPlantTree()) {
                action = 1;
                timer = L_HOUSE_JOB_DEFINES[JOB_PLANT].WorkTime;
            }
        } else if (unit->WalkingAction == WALK_FELLING) {
            u8 tx, ty;
            const L_MAPPOS *tree = FellingTile(unit, tx, ty);
            if (tree && tree->IsValidTreeToLumber()) {
                action = 1;
                timer = L_HOUSE_JOB_DEFINES[JOB_FELL].WorkTime;
            }
        } else {
            if (unit->TurnToDir(0))
                EnterHouse(index, unit->Home);
            return;
        }
        break;
    case STONE_CUTTER: {
        const L_MAPPOS *north = unit->Y > 0 ? Tile(unit->X, unit->Y - 1) : nullptr;
        if (north && north->Pattern >= PATTERN_STONE_FIRST && north->Pattern <= PATTERN_STONE_LAST) {
            action = 1;
            timer = L_HOUSE_JOB_DEFINES[JOB_STONE].WorkTime;
        }
        break;
    }
    default:
        break;
    }
    if (action == 255) {
        unit->Action = 255;
        if (!unit->SendBackToHomeDirectly())
            unit->ResetToNothing();
        return;
    }
    unit->SetTypeU16(OUTDOOR_TIMER, timer);
    u8 direction = unit->TypeU8(OUTDOOR_DIRECTION);
    if (direction > 7) {
        direction = unit->Direction;
        unit->SetTypeU8(OUTDOOR_DIRECTION, direction);
    }
    if (!unit->TurnToDir(direction))
        return; // still on the walk's last tile: the arrival is taken again next turn
    unit->AnimCounter = 0;
    unit->Command = L_UNIT_COMMAND_WORKING;
    unit->Action = action;
}

void L_UNIT_POOL::WorkOnWorkingUnit(u16 index, L_UNIT *unit) {
    if (unit->Mode == 4 || unit->Mode == 5) {
        WorkOnConstructor(index, unit);
        return;
    }
    if (unit->Mode != 6)
        return;
    const u8 direction = unit->TypeU8(OUTDOOR_DIRECTION);
    if (direction <= 7 && !unit->TurnToDir(direction))
        return;
    L_MAPPOS *t = Tile(unit->X, unit->Y);
    u16 timer = unit->TypeU16(OUTDOOR_TIMER);
    if (timer) {
        unit->SetTypeU16(OUTDOOR_TIMER, --timer);
        if (unit->Type == TREE_WORKER && unit->WalkingAction == WALK_FELLING) {
            u8 tx, ty;
            L_MAPPOS *tree = FellingTile(unit, tx, ty);
            const bool valid = tree && tree->IsValidTreeToLumber();
            if (timer >= 14) {
                unit->AnimCounter++;
                if (!valid) {
                    // The tree has gone: home empty-handed.
                    unit->Action = 255;
                    if (!unit->SendBackToHomeDirectly())
                        unit->ResetToNothing();
                    return;
                }
            } else if (timer == 13 && valid) {
                // The tree falls when its falling animation would start on its first frame.
                const u8 e = tree->MapElement;
                const u32 frames =
                    e + 1u < X_MAPELEMENT_COUNT ? X_MAPELEMENTS[e + 1].Animation.FrameCount : 0;
                if (frames && (tree->GetMapElementRandom() + GLOBAL_GAME_DATA.Tick) % frames != 0) {
                    unit->SetTypeU16(OUTDOOR_TIMER, ++timer);
                } else {
                    tree->MapElement = static_cast<u8>(e + 1);
                    GLOBAL_GAME_DATA.PlayPositionSample(SOUND_TREE_FALLS, unit->X, unit->Y);
                }
            }
        } else if (unit->Type == FIELD_WORKER && timer == 2 && t) {
            if (t->GetBorderType() == L_MAPPOS_BORDER_FIELD) {
                if (t->MapElement == ELEMENT_GRAIN) {
                    t->MapElement = X_MAPELEMENT_NONE;
                    lpMAP->SetTexture(unit->X, unit->Y, 0, PATTERN_STUBBLE);
                } else if (IsFieldPattern(t->Pattern)) {
                    lpMAP->SetTexture(unit->X, unit->Y, 0, PATTERN_SOWN);
                }
            } else if (t->GetBorderType() == L_MAPPOS_BORDER_VINEYARD) {
                t->MapElement = ELEMENT_VINE;
            }
            unit->AnimCounter++;
        } else {
            unit->AnimCounter++;
        }
    }
    if (timer) {
        PlayWorkSound(unit);
        return;
    }

    // The job is done: what the worker brings home.
    u32 result = 1;
    u8 walking = unit->WalkingAction;
    switch (unit->Type) {
    case FIELD_WORKER:
        if (!t || t->GetBorderType() != L_MAPPOS_BORDER_FIELD)
            walking = 12; // grapes
        else if (IsFieldPattern(t->Pattern))
            walking = 10; // sheaves
        else
            result = 0; // sown
        break;
    case TREE_WORKER:
        if (unit->WalkingAction == WALK_PLANTING) {
            result = 0;
            // No tree on the player's house site, nor just below a building (a house may have
            // risen there while the worker planted): it would be drawn over the house's walls.
            const bool belowBuilding = unit->Y > 0 && lpMAP->CheckValidLongPosition(unit->X, unit->Y - 1) &&
                                       lpMAP->GetMapPos(unit->X, unit->Y - 1)->IsBuilding();
            if (t && t->GetMarking(unit->Player) != L_MAPPOS_MARKING_HOUSE && !belowBuilding) {
                if (lpMAPMODIFY)
                    lpMAPMODIFY->SetNewTree(unit->X, unit->Y);
                UpdateAround(unit->X, unit->Y);
            }
            walking = 8;
        } else if (unit->WalkingAction == WALK_FELLING) {
            u8 tx, ty;
            L_MAPPOS *tree = FellingTile(unit, tx, ty);
            const u8 e = tree ? tree->MapElement : X_MAPELEMENT_NONE;
            if (e < X_MAPELEMENT_COUNT && (e == 0 || X_MAPELEMENTS[e - 1].ReadyToFell)) {
                const u8 after = X_MAPELEMENTS[e].AfterFelling;
                if (after != 255)
                    tree->MapElement = after;
                UpdateAround(tx, ty);
                walking = 11; // a log
            } else {
                result = 0;
            }
        }
        break;
    case STONE_CUTTER:
        if (lpMAPMODIFY && unit->Y > 0)
            lpMAPMODIFY->ReduceStoneAmount(unit->X, static_cast<u8>(unit->Y - 1));
        walking = 9; // a stone
        break;
    default:
        break;
    }
    unit->SetTypeU32(OUTDOOR_RESULT, result);
    unit->WalkingAction = walking;
    unit->Action = 255;
    if (!unit->SendBackToHomeDirectly())
        unit->ResetToNothing();
}

// --- constructors ---

void L_UNIT_POOL::StartConstructor(u16 index, L_UNIT *unit) {
    u16 m = unit->TypeU16(BUILDER_WORD);
    const L_MARKING *marking =
        lpMARKINGPOOL && lpMARKINGPOOL->Pool.IsValidIndex(m) ? lpMARKINGPOOL->GetPtr(m) : nullptr;
    L_MAPPOS *t = Tile(unit->X, unit->Y);
    if (!marking || !t) {
        ResetWorker(unit);
        return;
    }
    FreeWay(unit);
    const u8 kind = marking->Kind, mx = marking->X, my = marking->Y, houseType = marking->HouseType;
    const u8 player = unit->Player;
    // A marking that needs no work (a street already there, a kind that sets nothing up) is
    // dropped, so no constructor takes it again, and the constructor is free.
    if ((kind == L_MAPPOS_MARKING_STREET && t->IsStreet()) ||
        (kind != L_MAPPOS_MARKING_STREET && kind != L_MAPPOS_MARKING_HOUSE &&
         kind != L_MAPPOS_MARKING_FIELD && kind != L_MAPPOS_MARKING_VINEYARD)) {
        lpMARKINGPOOL->RemoveMarking(m);
        unit->ResetToNothing();
        return;
    }
    lpMARKINGPOOL->RemoveMarking(m);
    unit->SetTypeU16(BUILDER_WORD, NONE);

    if (kind == L_MAPPOS_MARKING_HOUSE) {
        if (houseType >= L_HOUSE_TYPES ||
            !L_MAPCHECK_CanBuildHouseMarking(mx, my, houseType, player, nullptr)) {
            if (C_BUILDING *builder = Builder(player))
                builder->HouseIsRemoved(0, 0, 0, 0);
            unit->ResetToNothing();
            return;
        }
        // The marking stands on the site's entrance.
        const L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[houseType];
        const u8 hx = static_cast<u8>(mx - d.EntranceX), hy = static_cast<u8>(my - d.EntranceY);
        unit->Command = L_UNIT_COMMAND_WORKING;
        unit->Mode = 5;
        unit->SetTypeU8(BUILDER_HOUSE_TYPE, houseType);
        unit->SetTypeU8(BUILDER_HEIGHT, lpMAPMODIFY ? lpMAPMODIFY->GetAverageHeight(hx, hy, houseType) : 0);
        unit->SetTypeU8(BUILDER_LEVELLING, static_cast<u8>(d.GetMaxAdjusting()));
        unit->SetTypeU8(BUILDER_PHASE, PHASE_LEVELLING);
        unit->SetTypeU8(BUILDER_COUNTER, 0);
        const u16 house = lpHOUSEPOOL ? lpHOUSEPOOL->AddHouse(hx, hy, houseType, player) : NONE;
        if (house == NONE) {
            unit->ResetToNothing();
            return;
        }
        unit->SetTypeU16(BUILDER_WORD, house);
        if (C_BUILDING *builder = Builder(player))
            builder->HouseAdjusting(house);
        if (lpMAPMODIFY)
            lpMAPMODIFY->SetConstructionBorder(houseType, player, hx, hy, 1, house);
    } else {
        unit->Command = L_UNIT_COMMAND_WORKING;
        unit->Mode = 4;
        unit->AnimCounter = 0;
        u8 ware = 0;
        switch (kind) {
        case L_MAPPOS_MARKING_STREET:
            unit->SetTypeU8(BUILDER_PHASE, PHASE_STREET_WAITING);
            unit->SetTypeU8(BUILDER_COUNTER, 25);
            ware = 1;
            break;
        case L_MAPPOS_MARKING_FIELD:
            unit->SetTypeU8(BUILDER_PHASE, PHASE_FIELD);
            unit->SetTypeU8(BUILDER_COUNTER, 120);
            break;
        default: // vineyard
            unit->SetTypeU8(BUILDER_PHASE, PHASE_VINEYARD_GROUND);
            unit->SetTypeU8(BUILDER_COUNTER, 97);
            ware = 2;
            break;
        }
        if (ware) {
            // A serf brings the ware to the constructor's tile.
            const u16 order =
                lpORDERPOOL ? lpORDERPOOL->CreatePositionOrder(unit->X, unit->Y, player, ware) : NONE;
            if (order == NONE) {
                unit->ResetToNothing();
                return;
            }
            unit->SetTypeU16(BUILDER_WORD, order);
        }
    }
    WorkOnConstructor(index, unit);
}

void L_UNIT_POOL::WorkOnConstructor(u16, L_UNIT *unit) {
    unit->Command = L_UNIT_COMMAND_WORKING;
    const u8 x = unit->X, y = unit->Y, player = unit->Player;
    L_MAPPOS *t = Tile(x, y);
    if (!t) {
        ResetWorker(unit);
        return;
    }
    SYS_RECT area = {x - 1, y - 1, x + 2, y + 2};
    lpMAP->CheckArea(area);
    // A street's stages of building show on its tile before it is one.
    auto streetStage = [&](u8 stage) {
        t->SetStreet(stage, 0);
        lpMAP->UpdateArea(area, 0xFF);
    };
    const u8 phase = unit->TypeU8(BUILDER_PHASE);
    u8 counter = unit->TypeU8(BUILDER_COUNTER);

    if (unit->Mode == 4) {
        switch (phase) {
        case PHASE_STREET_WAITING:
        case PHASE_VINEYARD_GROUND:
            if (counter == 0) {
                // Waiting for the serf: its delivery clears the order word.
                if (unit->TypeU16(BUILDER_WORD) == NONE) {
                    unit->SetTypeU8(BUILDER_PHASE,
                                    phase == PHASE_STREET_WAITING ? PHASE_STREET : PHASE_VINEYARD);
                    unit->SetTypeU8(BUILDER_COUNTER, phase == PHASE_STREET_WAITING ? 30 : 97);
                    unit->AnimCounter = 0;
                    unit->Action = 5;
                    unit->Mind = 255;
                } else if (phase == PHASE_VINEYARD_GROUND) {
                    unit->SetMind(4, 31);
                } else if (unit->Mind == 255) {
                    unit->SetMind(3, 31);
                }
                break;
            }
            unit->SetTypeU8(BUILDER_COUNTER, --counter);
            if (phase == PHASE_STREET_WAITING) {
                if (counter == 20)
                    streetStage(2);
                else if (counter == 10)
                    streetStage(4);
            } else if (counter == 5) {
                lpMAP->SetTexture(x, y, 0, PATTERN_VINEYARD);
                t->SetTextureDirection(0);
            }
            unit->AnimCounter++;
            unit->Action = 4;
            break;
        case PHASE_STREET:
        case PHASE_FIELD:
        case PHASE_VINEYARD:
            if (counter == 0) {
                unit->ResetToNothing();
                return;
            }
            unit->SetTypeU8(BUILDER_COUNTER, --counter);
            if (phase == PHASE_STREET) {
                if (counter == 5 && lpMAPMODIFY)
                    lpMAPMODIFY->SetNewStreet(x, y, player);
                else if (counter == 20)
                    streetStage(6);
                else if (counter == 10)
                    streetStage(8);
            } else if (phase == PHASE_FIELD) {
                if (counter == 60)
                    streetStage(2);
                else if (counter == 30)
                    streetStage(4);
                else if (counter == 5 && lpMAPMODIFY)
                    lpMAPMODIFY->SetBorder(player, L_MAPPOS_BORDER_FIELD, x, y);
                unit->Action = 4;
            } else if (counter == 5 && lpMAPMODIFY) {
                lpMAPMODIFY->SetBorder(player, L_MAPPOS_BORDER_VINEYARD, x, y);
            }
            unit->AnimCounter++;
            break;
        default:
            // A phase with no work step: the constructor would stand at work for ever.
            unit->ResetToNothing();
            return;
        }
        PlayWorkSound(unit);
        return;
    }

    L_HOUSE *h = unit->Mode == 5 ? WorkHouse(unit->TypeU16(BUILDER_WORD)) : nullptr;
    if (!h || (phase != PHASE_LEVELLING && phase != PHASE_BUILDING)) {
        unit->ResetToNothing();
        return;
    }
    const L_HOUSE_DESCRIPTION_STRUCT &d = L_HOUSE_DESCRIPTION[h->Type < L_HOUSE_TYPES ? h->Type : 0];
    const s32 ex = h->X + d.EntranceX, ey = h->Y + d.EntranceY;

    if (phase == PHASE_LEVELLING) {
        if (counter == 0) {
            u8 left = unit->TypeU8(BUILDER_LEVELLING);
            if (left == NO_LEVELLING) {
                // Every levelling place done: the building starts, by whoever comes.
                h->StartConstruction();
                unit->ResetToNothing();
                return;
            }
            // The levelling places are counted from the entrance, as the footprint lies.
            s32 lx = ex, ly = ey;
            if (d.GetAdjustingPosition(lx, ly, left) &&
                unit->Goto(static_cast<u8>(lx), static_cast<u8>(ly), 1, 0))
                unit->SetTypeU8(BUILDER_COUNTER, 32);
            unit->SetTypeU8(BUILDER_LEVELLING, left == 0 ? NO_LEVELLING : static_cast<u8>(left - 1));
            return;
        }
        unit->SetTypeU8(BUILDER_COUNTER, --counter);
        if (counter == 0) {
            lpMAP->SetNewHeight(x, y, static_cast<u8>((t->Height + unit->TypeU8(BUILDER_HEIGHT)) / 2));
            if (x == ex && y == ey + 1 && !t->IsStreet() && lpMAPMODIFY)
                lpMAPMODIFY->SetNewStreet(x, y, player);
            lpMAP->AdjustHeight(SYS_RECT{x, y, x + 2, y + 2});
            const s32 col = x - h->X + 5, row = y - h->Y + 5;
            if (col >= 0 && col < 10 && row >= 0 && row < 10 &&
                (d.Footprint[row][col] & L_HOUSE_DESCRIPTION_STRUCT::CELL_BUILDING)) {
                t->MapElement = ELEMENT_LEVELLED;
                L_WHATTOBUILD_Update(area);
            }
        }
        unit->AnimCounter++;
        unit->Action = 4;
        PlayWorkSound(unit);
        return;
    }

    // Building: a place at the house, then eleven ticks to every step of construction.
    if (counter == 0) {
        if (!h->CheckConstructing()) {
            unit->ResetToNothing();
            return;
        }
        s32 px = ex, py = ey;
        d.GetConstructingPosition(px, py);
        counter = 60;
        unit->SetTypeU8(BUILDER_COUNTER, counter);
        if (px != x || py != y) {
            if (!unit->Goto(static_cast<u8>(px), static_cast<u8>(py), 1, 0))
                unit->ResetToNothing();
            return;
        }
    }
    if (counter == 60 && !unit->TurnToDir(lpMAP->GetDirectionToHouse(x, y, h->X, h->Y)))
        return;
    unit->SetTypeU8(BUILDER_COUNTER, --counter);
    unit->AnimCounter++;
    unit->Action = 1;
    if (unit->AnimCounter % 11 == 4 && h->CheckConstructing() && !h->WorkOnConstruction()) {
        unit->ResetToNothing();
        return;
    }
    PlayWorkSound(unit);
}

void L_UNIT_POOL::DirectConstruct(u16 index, u16 house) {
    L_UNIT *unit = GetPtr(index);
    const L_HOUSE *h = WorkHouse(house);
    if (!h || h->Player != unit->Player)
        return;
    FreeWay(unit);
    unit->Command = L_UNIT_COMMAND_WORKING;
    unit->SetTypeU8(BUILDER_HOUSE_TYPE, h->Type);
    unit->Mode = 5;
    unit->SetTypeU16(BUILDER_WORD, house);
    unit->SetTypeU8(BUILDER_PHASE, PHASE_BUILDING);
    unit->SetTypeU8(BUILDER_COUNTER, 0);
    unit->SetMind(2, 60);
    WorkOnConstructor(index, unit);
}

void L_UNIT_POOL::DirectConstruct(u16 index, u8 x, u8 y) {
    const u16 house = lpMAP ? lpMAP->SearchForNextBuilding(x, y) : NONE;
    if (WorkHouse(house))
        DirectConstruct(index, house);
}
