#include "world/EndianConvert.h"

#include <cstddef>

#include "base/SYS_RECT.h"
#include "framework/QorvanEndian.h"
#include "world/C_REGION_STRUCT.h"
#include "world/GLOBAL_GAME_DATA_STORED.h"
#include "world/G_MESSAGE.h"
#include "world/L_COMMAND_POOL_COMMANDO.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_HOUSE_GENERAL_DESCRIPTION_STRUCT.h"
#include "world/L_MAPPOS.h"
#include "world/L_MARKING.h"
#include "world/L_MISSILE.h"
#include "world/L_ORDER.h"
#include "world/L_STATISTIC_STRUCT.h"
#include "world/L_STOCK.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_GENERAL_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_GROUP.h"
#include "world/L_WAYLIST.h"
#include "world/SYS_SOUND_OBJECT.h"
#include "world/X_ANIMATION.h"
#include "world/X_MAPELEMENT_STRUCT.h"
#include "world/X_SOUND_SET.h"
#include "world/ai/C_BUILDING.h"
#include "world/ai/C_CENTRAL_CHARACTER_STRUCT.h"
#include "world/ai/C_CENTRAL_STORED.h"
#include "world/ai/C_MILITARY_STORED.h"

namespace {

bool simulateBigEndian = false;

// The maps work on byte offsets, as the formats are defined; the record headers pin every
// offset that a map names with a static_assert.
inline u8 *At(void *record, u32 offset) { return static_cast<u8 *>(record) + offset; }

void W(void *record, u32 offset) {
    u8 *p = At(record, offset);
    if (simulateBigEndian) {
        u8 t = p[0];
        p[0] = p[1];
        p[1] = t;
    } else {
        QorvanEndian::ConvertWordLSB(p);
    }
}

void L(void *record, u32 offset) {
    u8 *p = At(record, offset);
    if (simulateBigEndian) {
        u8 t = p[0];
        p[0] = p[3];
        p[3] = t;
        t = p[1];
        p[1] = p[2];
        p[2] = t;
    } else {
        QorvanEndian::ConvertLongLSB(p);
    }
}

// Every u16 from first to last inclusive, stepping by 2.
void Words(void *record, u32 first, u32 last) {
    for (u32 o = first; o <= last; o += 2)
        W(record, o);
}

void Longs(void *record, u32 first, u32 last) {
    for (u32 o = first; o <= last; o += 4)
        L(record, o);
}

u8 Byte(const void *record, u32 offset) { return static_cast<const u8 *>(record)[offset]; }

} // namespace

void EndianConvert_SimulateBigEndianHost(bool on) { simulateBigEndian = on; }

void EndianConvert_X_ANIMATION(X_ANIMATION *p) {
    Words(p, 0, 58);
    W(p, 60);
    L(p, 62);
    L(p, 66);
}

void EndianConvert_X_SOUND_SET(X_SOUND_SET *p) { Words(p, 12, 34); }

void EndianConvert_L_MAPPOS(L_MAPPOS *p) {
    W(p, 7);
    W(p, 9);
    W(p, 11);
    L(p, 17);
}

void EndianConvert_X_MAPELEMENT_STRUCT(X_MAPELEMENT_STRUCT *p) {
    EndianConvert_X_ANIMATION(&p->Animation);
    Longs(p, 70, 90);
    L(p, 95);
}

void EndianConvert_L_UNIT_DESCRIPTION_STRUCT(L_UNIT_DESCRIPTION_STRUCT *p) {
    Words(p, 0, 14);
    L(p, 18);
    for (int a = 0; a < 14; a++)
        for (int d = 0; d < 8; d++)
            EndianConvert_X_ANIMATION(&p->Animation[a][d]);
    EndianConvert_X_SOUND_SET(&p->Sounds);
}

void EndianConvert_L_UNIT_GENERAL_DESCRIPTION_STRUCT(L_UNIT_GENERAL_DESCRIPTION_STRUCT *p) {
    for (int a = 0; a < 27; a++)
        for (int d = 0; d < 8; d++)
            EndianConvert_X_ANIMATION(&p->Animation[a][d]);
}

void EndianConvert_L_HOUSE_DESCRIPTION_STRUCT(L_HOUSE_DESCRIPTION_STRUCT *p) {
    Words(p, 0, 86);
    for (int a = 0; a < 19; a++)
        EndianConvert_X_ANIMATION(&p->Animation[a]);
    Words(p, 1418, 1422);
    // All six (x, y) positions of both construction ware slots are i32 fields; the
    // layout has them at 1530..1577 and 1578..1625.
    Longs(p, 1530, 1622);
    W(p, 1626);
    W(p, 1628);
    W(p, 1634);
    W(p, 1636);
    W(p, 1647);
    W(p, 1649);
    EndianConvert_X_SOUND_SET(&p->Sounds);
}

void EndianConvert_L_HOUSE_GENERAL_DESCRIPTION_STRUCT(L_HOUSE_GENERAL_DESCRIPTION_STRUCT *p) {
    for (int a = 0; a < 30; a++)
        EndianConvert_X_ANIMATION(&p->Animation[a]);
}

void EndianConvert_L_STATISTIC_STRUCT(L_STATISTIC_STRUCT *p) {
    Words(p, 0, 118);
    Words(p, 120, 188);
    W(p, 190);
}

void EndianConvert_L_COMMAND_POOL_COMMANDO(L_COMMAND_POOL_COMMANDO *p) { Longs(p, 2, 14); }

void EndianConvert_GLOBAL_PLAYER_MISSION_STRUCT(GLOBAL_PLAYER_MISSION_STRUCT *p) {
    L(p, 1);
    L(p, 5);
    W(p, 10);
    if (p->Type == 2) // a time goal holds its tick as a u32
        L(p, 12);
}

void EndianConvert_GLOBAL_PLAYER_DATA_STRUCT(GLOBAL_PLAYER_DATA_STRUCT *p) {
    // The computer-player slot at 12 is a pointer of the old layout and always 0.
    L(p, 0);
    L(p, 4);
    L(p, 8);
    Longs(p, 18, 46);
    for (int g = 0; g < 10; g++)
        EndianConvert_GLOBAL_PLAYER_MISSION_STRUCT(&p->Goal[g]);
}

void EndianConvert_GLOBAL_GAME_DATA_STRUCT(GLOBAL_GAME_DATA_STORED *p) {
    Longs(p, 0, 24);
    Words(p, 102, 116);
    L(p, 118);
    for (int pl = 0; pl < 8; pl++)
        EndianConvert_GLOBAL_PLAYER_DATA_STRUCT(&p->Player[pl]);
    L(p, 134);
    L(p, 138);
    // 142, the network-step flag, stays as it is; 130 and the package headers are rebuilt
    // at run time.
    Longs(p, 146, 174);
    W(p, 850);
}

void EndianConvert_SYS_NET_PACKAGE_HEADER(SYS_NET_PACKAGE_HEADER *p) {
    L(p, 0);
    L(p, 4);
    L(p, 9);
}

void EndianConvert_SYS_RECT(SYS_RECT *p) { Longs(p, 0, 12); }

void EndianConvert_SYS_SOUND_OBJECT(SYS_SOUND_OBJECT *p) {
    Longs(p, 0, 12);
    L(p, 20);
    W(p, 16);
    W(p, 18);
    W(p, 24);
}

void EndianConvert_C_CENTRAL_CHARACTER_STRUCT(C_CENTRAL_CHARACTER_STRUCT *p) {
    Words(p, 0, 20);
    L(p, 22);
    W(p, 35);
}

void EndianConvert_C_CENTRAL(C_CENTRAL_STORED *p) {
    EndianConvert_C_CENTRAL_CHARACTER_STRUCT(&p->Character);
    L(p, 39);
    Words(p, 43, 47);
}

void EndianConvert_C_CONSTRUCTION(C_CONSTRUCTION *p) {
    L(p, 2);
    W(p, 8);
    EndianConvert_SYS_RECT(&p->SearchArea);
    Words(p, 30, 36);
}

void EndianConvert_C_BUILDING(C_BUILDING *p) {
    EndianConvert_C_CONSTRUCTION(&p->Construction);
    Words(p, 42, 98);
    L(p, 100);
    W(p, 104);
}

void EndianConvert_C_MILITARY_TROUP_STRUCT(C_MILITARY_TROUP_STRUCT *p) {
    W(p, 0);
    W(p, 5);
    L(p, 7);
    W(p, 11);
    if (p->State == 3) // the threat index is valid only while answering a threat
        W(p, 13);
}

void EndianConvert_C_MILITARY_IRRATION_STRUCT(C_MILITARY_IRRATION_STRUCT *p) {
    W(p, 0);
    W(p, 2);
    W(p, 6);
}

void EndianConvert_C_MILITARY_DEFENSE_POSITION_STRUCT(C_MILITARY_DEFENSE_POSITION_STRUCT *p) {
    W(p, 4);
    L(p, 6);
}

void EndianConvert_C_MILITARY_ATTACK_STRUCT(C_MILITARY_ATTACK_STRUCT *p) {
    L(p, 1);
    L(p, 11);
    W(p, 16);
}

void EndianConvert_C_MILITARY(C_MILITARY_STORED *p) {
    // The owner slot at 65 is a pointer of the old layout and always 0.
    Words(p, 1, 43);
    EndianConvert_SYS_RECT(&p->Influence);
    W(p, 61);
    W(p, 63);
    for (int i = 0; i < 30; i++)
        EndianConvert_C_MILITARY_TROUP_STRUCT(&p->Troup[i]);
    for (int i = 0; i < 10; i++)
        EndianConvert_C_MILITARY_IRRATION_STRUCT(&p->Irration[i]);
    for (int i = 0; i < 20; i++)
        EndianConvert_C_MILITARY_DEFENSE_POSITION_STRUCT(&p->Defense[i]);
    L(p, 869);
    for (int i = 0; i < 10; i++)
        EndianConvert_C_MILITARY_ATTACK_STRUCT(&p->Attack[i]);
    W(p, 1384);
}

void EndianConvert_C_REGION_STRUCT(C_REGION_STRUCT *p) { EndianConvert_SYS_RECT(&p->Area); }

void EndianConvert_L_UNIT(L_UNIT *p) {
    W(p, 1);
    L(p, 4);
    Words(p, 12, 14);
    W(p, 17);
    Words(p, 20, 28);
    L(p, 30);
    switch (p->Command) {
    case 0: // waiting counter
    case 9: // frames left of a dying unit
        W(p, 34);
        break;
    case 1: // going: the way list, and the evasion words of the walking state at 38
        W(p, 36);
        if (Byte(p, 38) == 2)
            W(p, 43);
        else if (Byte(p, 38) == 3 || Byte(p, 38) == 5)
            W(p, 41);
        break;
    case 3: // house door: house and the entering word
    case 5: // berserk: steps left and the berserk flag
        W(p, 34);
        L(p, 36);
        break;
    case 4: // attacking a house or a unit: target and pause counter
    case 6:
    case 11: // staying: house and next inhabitant
        W(p, 34);
        W(p, 36);
        break;
    case 10: // visitor: next visitor, house and timer
        Words(p, 34, 38);
        break;
    default:
        break;
    }
    u8 type = p->Type;
    if (type == 0) {
        W(p, 46);
    } else if (type == 9) {
        W(p, 47);
    } else if (type == 1 || type == 4 || type == 10) {
        L(p, 45);
        W(p, 49);
    } else if (type >= 14 && type <= 23) {
        W(p, 45);
        W(p, 47);
        L(p, 50);
    }
}

void EndianConvert_L_HOUSE(L_HOUSE *p) {
    W(p, 4);
    W(p, 8);
    u8 mode = p->Mode;
    if (mode == 1) {
        W(p, 10);
        W(p, 12);
    } else if (mode >= 2 && mode <= 5) {
        W(p, 26);
        Words(p, 29, 35);
    }
    switch (p->Type) {
    case 8:
    case 9:
    case 14:
    case 28:
        W(p, 43);
        break;
    case 11:
    case 17:
        W(p, 41);
        break;
    case 21:
        W(p, 52);
        break;
    case 27:
        Words(p, 41, 51);
        break;
    default:
        break;
    }
}

void EndianConvert_L_WAYLIST(L_WAYLIST *p) {
    W(p, 240);
    W(p, 242);
}

void EndianConvert_L_ORDER(L_ORDER *p) {
    W(p, 1);
    if (p->Kind != 2) // a position order holds two coordinate bytes there
        W(p, 3);
    W(p, 8);
}

void EndianConvert_L_STOCK(L_STOCK *p) {
    W(p, 0);
    Words(p, 3, 109);
}

void EndianConvert_L_MARKING(L_MARKING *) {}

void EndianConvert_L_UNIT_GROUP(L_UNIT_GROUP *p) {
    W(p, 2);
    W(p, 6);
    W(p, 8);
    Words(p, 10, 168);
    switch (p->Command) {
    case 2:
    case 3:
        W(p, 174);
        break;
    case 10:
        W(p, 174);
        W(p, 176);
        break;
    case 13:
        L(p, 174);
        break;
    default:
        break;
    }
    Longs(p, 178, 186);
    W(p, 190);
}

void EndianConvert_L_MISSILE(L_MISSILE *p) {
    Longs(p, 2, 22);
    W(p, 30);
    W(p, 32);
}

void EndianConvert_G_MESSAGE(G_MESSAGE *p) { L(p, 0); }
