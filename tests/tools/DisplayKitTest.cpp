// The data kit's files for the world display and the sound pool, read back with the game's
// own readers: the light table and the menu's remap tables, the sound bank with every sound
// the game plays, the speech archive's members, the units' overlay bytes, and a picture of
// the first mission's map drawn from the kit's palettes, textures and sprites.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "common/TestFiles.h"
#include "common/TestTmp.h"
#include "display/X_DISPLAY.h"
#include "display/X_DISPLAY_SOURCE.h"
#include "display/X_PICTURE.h"
#include "display/X_SOUND_POOL.h"
#include "framework/QorvanAudio.h"
#include "framework/QorvanFile.h"
#include "tools/mkdata/MkDefines.h"
#include "tools/mkdata/MkGui.h"
#include "tools/mkdata/MkHouses.h"
#include "tools/mkdata/MkLight.h"
#include "tools/mkdata/MkMaps.h"
#include "tools/mkdata/MkPaletteIndex.h"
#include "tools/mkdata/MkPalettes.h"
#include "tools/mkdata/MkSounds.h"
#include "tools/mkdata/MkSpeech.h"
#include "tools/mkdata/MkTexts.h"
#include "tools/mkdata/MkTextures.h"
#include "tools/mkdata/MkTrees.h"
#include "tools/mkdata/MkUnits.h"
#include "world/GLOBAL_GAME_DATA_STRUCT.h"
#include "world/L_HOUSE.h"
#include "world/L_HOUSE_DESCRIPTION_STRUCT.h"
#include "world/L_HOUSE_POOL.h"
#include "world/L_MAP.h"
#include "world/L_POOL.h"
#include "world/L_UNIT.h"
#include "world/L_UNIT_DESCRIPTION_STRUCT.h"
#include "world/L_UNIT_POOL.h"
#include "world/X_MAPELEMENT_STRUCT.h"
#include "world/X_PATTERN.h"

namespace {

// The game reads its files from the content folder; the kit writes with whole paths, so
// the folder is the scratch folder only while the game reads.
struct ContentFolder {
    std::string saved;
    explicit ContentFolder(const std::string &dir) : saved(QorvanFile::ContentPath) {
        QorvanFile::SetContentPath((dir + "/").c_str());
    }
    ~ContentFolder() { QorvanFile::SetContentPath(saved.c_str()); }
};

class DisplayKit : public testing::Test {
  protected:
    std::string dir = TestTmpDir();
    void TearDown() override {
        L_HOUSE_DESCRIPTION_RESET();
        L_UNIT_DESCRIPTION_RESET();
        X_MAPELEMENT_RESET();
        memset(X_PATTERN_DESCRIPTION, 0, sizeof X_PATTERN_DESCRIPTION);
        if (!HasFailure())
            (void)!system(("rm -rf '" + dir + "'").c_str());
    }
    std::string Path(const char *relative) const { return dir + "/" + relative; }
};

double Brightness(const GFX_PALETTE &p, u8 i) {
    return 0.3 * p.entries[i].red + 0.59 * p.entries[i].green + 0.11 * p.entries[i].blue;
}

bool Cycling(u32 i) { return i >= MkPal::Selection && i <= 250; }

TEST_F(DisplayKit, LightAndRemapTablesShadeTheirWayAndLoadWithTheDisplay) {
    ASSERT_TRUE(MkLight_Write(dir.c_str()));
    X_DISPLAY display;
    {
        ContentFolder content(dir);
        ASSERT_EQ(display.Construct(2), 1u);
    }
    const std::vector<u8> file = TestReadBytes(Path("data/gfx/gouraud.dat"));
    ASSERT_EQ(file.size(), X_DISPLAY::LIGHT_TABLE_SIZE);
    EXPECT_EQ(std::vector<u8>(display.LightTable, display.LightTable + file.size()), file);

    GFX_PALETTE p;
    MkPalettes_Base(p);
    const u8 *light = display.LightTable;
    for (u32 i = 0; i < 256; i++)
        ASSERT_EQ(light[16 * 256 + i], i); // level ground keeps every colour, water cycling
    for (u32 row = 0; row < 33; row++) {
        EXPECT_EQ(light[row * 256 + 0], 0);
        EXPECT_EQ(light[row * 256 + 255], 255);
        for (u32 i = 1; row != 16 && i < 255; i++)
            ASSERT_FALSE(Cycling(light[row * 256 + i])) << row << " " << i; // shades never flicker
    }
    for (u32 i : {MkPal::Grass(8), MkPal::Rock(10), MkPal::Earth(6), MkPal::Water(5)}) {
        EXPECT_LT(Brightness(p, light[0 * 256 + i]), 8) << i; // darkness
        for (u32 row = 1; row < 33; row++)
            EXPECT_GE(Brightness(p, light[row * 256 + i]) + 12, Brightness(p, light[(row - 1) * 256 + i]))
                << "colour " << i << " row " << row;
        EXPECT_GT(Brightness(p, light[32 * 256 + i]), Brightness(p, light[16 * 256 + i]));
    }

    for (const char *name : {"data/gfx/remap.dat", "data/gfx/remap2.dat"}) {
        const std::vector<u8> remap = TestReadBytes(Path(name));
        ASSERT_EQ(remap.size(), 1280u) << name;
        MkPalettes_Menu(p, std::string(name) == "data/gfx/remap.dat" ? MK_MENU_SETUP : MK_MENU_WON);
        const u8 grey = MkPal::Grey(9);
        EXPECT_LT(Brightness(p, remap[0 * 256 + grey]), Brightness(p, grey)) << name; // background
        EXPECT_LT(Brightness(p, remap[1 * 256 + grey]), Brightness(p, grey)) << name; // dark bevel
        EXPECT_GT(Brightness(p, remap[2 * 256 + grey]), Brightness(p, grey)) << name; // light bevel
        EXPECT_GT(Brightness(p, remap[3 * 256 + grey]), Brightness(p, grey)) << name; // hover
        EXPECT_LT(Brightness(p, remap[4 * 256 + MkPal::White]), 60) << name;          // cursor
    }
    const std::string again = dir + "/again";
    ASSERT_TRUE(MkLight_Write(again.c_str()));
    for (const char *name : {"data/gfx/gouraud.dat", "data/gfx/remap.dat", "data/gfx/remap2.dat"})
        EXPECT_EQ(TestReadBytes(again + "/" + name), TestReadBytes(Path(name))) << name;
}

// The pause darkens the whole screen through light row 4, and the dark rows shade sunken
// tiles and button edges: a red there must stay red. A red that fell to a neutral near-black
// would show black-green, since the screen lifts green more than red and blue.
TEST_F(DisplayKit, DarkRowsKeepRedsRed) {
    GFX_PALETTE p;
    MkPalettes_Base(p);
    const std::vector<u8> light = MkLight_Table(p);
    for (u32 row = 4; row < 16; row++)
        for (int i = 1; i < 8; i++) {
            const GFX_RGB &shade = p.entries[light[row * 256 + MkPal::Red(i)]];
            EXPECT_GE(shade.red, shade.green + 8) << "row " << row << " red " << i;
            EXPECT_GE(shade.red, shade.blue + 8) << "row " << row << " red " << i;
        }
}

TEST_F(DisplayKit, TheSoundBankHoldsEverySoundTheGamePlays) {
    ASSERT_TRUE(MkSounds_Write(dir.c_str()));
    // The sound ids the game plays by number: accepted commands, farm animals, the
    // interface, messages, melee blows, bows and crossbows, the tower, a house falling
    // and a new unit.
    std::set<u16> played = {8,  15, 16, 17, 18, 20, 29, 30, 31, 32, 57,
                            58, 59, 60, 61, 65, 66, 67, 68, 69, 70, 71};
    for (u16 id = 33; id <= 56; id++)
        played.insert(id);
    X_SOUND_POOL bank(Path("data/sfx/sounds.dat").c_str());
    ASSERT_EQ(bank.Objects.Used, played.size());
    for (u32 n = 0; n < bank.Objects.Capacity; n++) {
        u32 size = 0;
        u8 *wave = bank.ObjectWave(static_cast<u16>(n), size);
        ASSERT_EQ(wave != nullptr, played.count(static_cast<u16>(n)) == 1) << n;
        if (!wave)
            continue;
        QorvanSound slot;
        slot.Clear();
        slot.Encoded = wave;
        slot.EncodedSize = size;
        ASSERT_TRUE(QorvanAudio::ParseWAV(&slot)) << n;
        EXPECT_EQ(slot.Rate, 22050u);
        EXPECT_GT(slot.DataLength, 1000u) << n;
        EXPECT_LE(slot.DataLength, 22050u * 2 * 2) << n;
        const SYS_SOUND_OBJECT *o = reinterpret_cast<const SYS_SOUND_OBJECT *>(bank.Objects.GetElementPtr(n));
        EXPECT_EQ(+bank.WaveId[o->Wave], n);
        EXPECT_LE(+o->Volume, 100u);
    }
    // A melee blow varies; the interface does not.
    EXPECT_NE(+reinterpret_cast<const SYS_SOUND_OBJECT *>(bank.Objects.GetElementPtr(40))->RandomSpread, 0u);
    EXPECT_EQ(+reinterpret_cast<const SYS_SOUND_OBJECT *>(bank.Objects.GetElementPtr(29))->RandomSpread, 0u);

    const std::string again = dir + "/again";
    ASSERT_TRUE(MkSounds_Write(again.c_str()));
    EXPECT_EQ(TestReadBytes(again + "/data/sfx/sounds.dat"), TestReadBytes(Path("data/sfx/sounds.dat")));
}

// The members of an archive file (count, then size, offset and name each, big-endian).
std::vector<std::pair<std::string, std::vector<u8>>> ReadArchive(const std::vector<u8> &f) {
    std::vector<std::pair<std::string, std::vector<u8>>> members;
    auto be = [&f](size_t at) {
        return static_cast<u32>(f.at(at)) << 24 | f.at(at + 1) << 16 | f.at(at + 2) << 8 | f.at(at + 3);
    };
    const u32 count = be(0);
    size_t at = 4;
    std::vector<std::pair<u32, u32>> places;
    for (u32 i = 0; i < count; i++) {
        places.push_back({be(at), be(at + 4)});
        at += 8;
        std::string name;
        while (f.at(at))
            name.push_back(static_cast<char>(f[at++]));
        at++;
        members.push_back({name, {}});
    }
    for (u32 i = 0; i < count; i++)
        members[i].second.assign(f.begin() + at + places[i].second,
                                 f.begin() + at + places[i].second + places[i].first);
    return members;
}

TEST_F(DisplayKit, SpeechCoversEveryNameTheSoundPoolAsksForAndIsTheSameEveryRun) {
    // Every name of the two tables, the alarms and the briefings of the kit's missions has a
    // line (without speaking them all: the whole archive takes espeak-ng many seconds).
    const std::vector<MkSpeechLine> lines = MkSpeech_Lines();
    std::set<std::string> names;
    for (const MkSpeechLine &l : lines) {
        names.insert(l.name);
        EXPECT_FALSE(l.text.empty()) << l.name;
    }
    for (const auto &type : X_SOUND_SOLDIER_SOUNDS)
        for (const auto &kind : type)
            for (const auto &name : kind)
                EXPECT_EQ(names.count(name), 1u) << name;
    for (const auto &type : X_SOUND_CITIZEN_SOUNDS)
        for (const auto &name : type)
            EXPECT_EQ(names.count(name), 1u) << name;
    for (const char *alarm : {"units00", "units01", "town00", "town01", "citiz00", "citiz01"})
        EXPECT_EQ(names.count(alarm), 1u) << alarm;
    // The campaign's twenty briefings, each spoken from its text: the title first.
    const std::vector<std::string> briefings = MkTexts_Briefings();
    ASSERT_EQ(briefings.size(), 20u);
    for (u32 m = 1; m <= 20; m++) {
        char name[32];
        snprintf(name, sizeof name, "briefings/miss%2.2u", m);
        auto line =
            std::find_if(lines.begin(), lines.end(), [&](const MkSpeechLine &l) { return l.name == name; });
        ASSERT_NE(line, lines.end()) << name;
        const std::string &text = briefings[m - 1];
        EXPECT_EQ(line->text.substr(0, text.find('|')), text.substr(0, text.find('|'))) << name;
        EXPECT_EQ(line->text.find('|'), std::string::npos) << name;
    }
    EXPECT_EQ(names.size(), lines.size());

    // A few lines spoken twice give the same archive; the members are named as the game's
    // lookup folds names and hold 8-bit speech.
    std::vector<MkSpeechLine> some;
    for (const MkSpeechLine &l : lines)
        if (l.name == "militia/halt1" || l.name == "tarvolk/battle4" || l.name == "town00")
            some.push_back(l);
    ASSERT_EQ(some.size(), 3u);
    ASSERT_TRUE(MkSpeech_WriteLines(dir.c_str(), some));
    const std::vector<u8> first = TestReadBytes(Path("data/sfx/speech-eng.wav"));
    // The second time into a folder whose path is over 300 characters long.
    const std::string again =
        dir + "/again/" + std::string(100, 'a') + "/" + std::string(100, 'b') + "/" + std::string(100, 'c');
    ASSERT_TRUE(MkSpeech_WriteLines(again.c_str(), some));
    EXPECT_EQ(TestReadBytes(again + "/data/sfx/speech-eng.wav"), first);
    const auto members = ReadArchive(first);
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].first, "militia\\halt1.wav");
    EXPECT_EQ(members[1].first, "tarvolk\\battle4.wav");
    EXPECT_EQ(members[2].first, "town00.wav");
    for (const auto &m : members) {
        QorvanSound slot;
        slot.Clear();
        slot.Encoded = const_cast<u8 *>(m.second.data());
        slot.EncodedSize = static_cast<u32>(m.second.size());
        ASSERT_TRUE(QorvanAudio::ParseWAV(&slot)) << m.first;
        EXPECT_EQ(slot.Rate, 11025u);
        EXPECT_EQ(slot.Bits, 8u);
        EXPECT_GT(slot.DataLength, 11025u / 10) << m.first; // some words, not silence
    }
}

TEST_F(DisplayKit, SerfsCarryTheirWareAsAnOverlayAndNoOtherTypeHasOne) {
    ASSERT_TRUE(MkUnits_Write(dir.c_str()));
    const std::vector<u8> file = TestReadBytes(Path("data/defines/unit.dat"));
    ASSERT_EQ(file.size(), L_UNIT_DESCRIPTION_FILE_SIZE);
    for (u32 t = 0; t < L_UNIT_TYPES; t++) {
        const u8 *record = &file[15120 + 7898 * t];
        EXPECT_EQ(record[6] | record[7] << 8, t == 0 ? 1 : 0) << t; // overlay flag
        EXPECT_EQ(record[18], 0xFF) << t;                           // overlay action: none, action 8
    }
    void *f = QorvanFile::FileOpen(Path("data/defines/unit.dat").c_str(), QORFILE_READ);
    ASSERT_EQ(L_UNIT_DESCRIPTION_LOAD(f), 1u);
    QorvanFile::FileClose(f);
    EXPECT_EQ(L_UNIT_DESCRIPTION[0].OverlayFlag, 1);
    EXPECT_EQ(L_UNIT_DESCRIPTION[14].OverlayAction & 0xFF, 0xFFu);
}

u32 InUseUnit(const void *r) { return static_cast<const L_UNIT *>(r)->Type != 0xFF; }
void ClearUnit(void *r) { static_cast<L_UNIT *>(r)->Type = 0xFF; }

TEST_F(DisplayKit, APictureOfTheFirstMissionsMapFromTheKitsFiles) {
    for (auto write : {MkPalettes_Write, MkTextures_Write, MkLight_Write, MkDefines_Write, MkHouses_Write,
                       MkUnits_Write, MkTrees_Write, MkGui_Write, MkMaps_Write})
        ASSERT_TRUE(write(dir.c_str()));
    ContentFolder content(dir);
    auto load = [](const char *name, u32 (*reader)(void *)) {
        void *f = QorvanFile::FileOpen(name, QORFILE_READ);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_NE(reader(f), 0u) << name;
        QorvanFile::FileClose(f);
    };
    load("data/defines/mapelem.dat", X_MAPELEMENT_LOAD);
    load("data/defines/unit.dat", L_UNIT_DESCRIPTION_LOAD);
    load("data/defines/houses.dat", L_HOUSE_DESCRIPTION_LOAD);
    load("data/defines/pattern.dat", [](void *f) { return X_PATTERN().Load(f); });
    X_PATTERN().CalculateTextureCoordinates();
    L_UNIT_GENERAL_CREATE_SINUS_TABLE();

    L_MAP map(MK_MAP_FIRST_MISSION);
    ASSERT_GT(map.width, 40u);
    for (u32 i = 0; i < map.width * map.height; i++)
        map.tiles[i].Reconnaissance = 0x01;
    L_UNIT_POOL units;
    ASSERT_EQ(units.Pool.Construct(16, sizeof(L_UNIT), InUseUnit, ClearUnit), 1u);
    L_HOUSE_POOL housePool;
    ASSERT_EQ(housePool.Construct(4), 1u);
    L_POOL &houses = housePool.Pool;
    const s32 cx = static_cast<s32>(map.width / 2), cy = static_cast<s32>(map.height / 2);
    // A finished storehouse and a serf carrying a ware beside it.
    L_HOUSE *store = reinterpret_cast<L_HOUSE *>(houses.GetElementPtr(houses.AddElement()));
    memset(store, 0, sizeof *store);
    store->Type = 11;
    store->Mode = 3;
    store->X = static_cast<u8>(cx);
    store->Y = static_cast<u8>(cy);
    store->ModeData[18] = 0xFF;
    map.GetMapPos(cx, cy)->House = 0;
    L_UNIT *serf = units.GetPtr(units.Pool.AddElement());
    memset(serf, 0, sizeof *serf);
    serf->Type = 0;
    serf->X = static_cast<u8>(cx + 3);
    serf->Y = static_cast<u8>(cy + 3);
    serf->Direction = 4;
    serf->TargetDirection = serf->Mind = serf->Action = 0xFF;
    serf->TypeData[0] = 5;
    map.GetMapPos(cx + 3, cy + 3)->Unit = 0;

    L_MAP *savedMap = lpMAP;
    L_UNIT_POOL *savedUnits = lpUNITPOOL;
    L_HOUSE_POOL *savedHouses = lpHOUSEPOOL;
    const X_DISPLAY_SOURCE savedSource = X_DISPLAY_WORLD;
    lpMAP = &map;
    lpUNITPOOL = &units;
    lpHOUSEPOOL = &housePool;
    X_DISPLAY_WORLD = X_DISPLAY_SOURCE{};
    // The players' colours as a game that was set up has them: not remapped.
    u8 savedRemap[8];
    for (u32 p = 0; p < 8; p++) {
        savedRemap[p] = GLOBAL_GAME_DATA.PlayerRemap[p][0];
        GLOBAL_GAME_DATA.PlayerRemap[p][0] = 0xFF;
    }
    map.GetMapPos(10, 10)->Changed = 0x05;
    s32 x = 0, y = 0;
    X_PICTURE::DefaultCamera(x, y, 0);
    EXPECT_EQ(x, cx);
    EXPECT_EQ(y, cy);
    const std::string bmp = dir + "/view.bmp";
    const u32 saved = X_PICTURE::SaveView(bmp.c_str(), x, y, 0);
    lpMAP = savedMap;
    lpUNITPOOL = savedUnits;
    lpHOUSEPOOL = savedHouses;
    X_DISPLAY_WORLD = savedSource;
    for (u32 p = 0; p < 8; p++)
        GLOBAL_GAME_DATA.PlayerRemap[p][0] = savedRemap[p];
    ASSERT_EQ(saved, 1u);

    // The world is as it was: changed bits and the serf's last sprite.
    EXPECT_EQ(map.GetMapPos(10, 10)->Changed, 0x05);
    EXPECT_EQ(serf->LastSprite, 0);

    const std::vector<u8> file = TestReadBytes(bmp);
    const u32 offset = 14 + 40 + 1024;
    ASSERT_EQ(file.size(), offset + 1024u * 768u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[28], 8); // bits per pixel
    std::set<u8> colours;
    u32 unset = 0;
    for (u32 i = offset; i < file.size(); i++) {
        colours.insert(file[i]);
        unset += file[i] == 0;
    }
    EXPECT_GT(colours.size(), 60u); // terrain, trees, the house and the serf
    EXPECT_EQ(unset, 0u);           // every pixel drawn
    // The palette is the game's at brightness 2: grass green, and the fixed yellow 0.
    EXPECT_GT(file[54 + 4 * MkPal::Grass(8) + 1], file[54 + 4 * MkPal::Grass(8) + 2]);
    EXPECT_EQ(file[54 + 0 + 1], 255);
}

} // namespace
