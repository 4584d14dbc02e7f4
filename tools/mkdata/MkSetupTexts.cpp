// The English menu texts (data/misc/setup.eng), read by the main menu by id.
#include <cstdio>
#include <string>

#include "tools/mkdata/MkFonts.h"
#include "tools/mkdata/MkTextLines.h"
#include "tools/mkdata/MkTexts.h"

namespace {

// The briefings of the campaign's missions 1..20: a title, then paragraphs ("||" between
// them), each saying what the mission's script holds and what wins it.
const char *const BRIEFINGS[20] = {
    "THE NEW SETTLEMENT||Our people have reached the valley of Tarvolk. They bring a school and an inn, "
    "but the inn's food will not last for ever. A friendly neighbour settles the south-east.||Build a "
    "farm, a mill and a bakery before winter comes.",
    "THE FOREST ROAD||Bandits camp in the great forest to the north and raid the road. Your swordsmen and "
    "bowmen stand north of the town, facing the forest.||Train more soldiers at the barracks and beat the "
    "bandits' army. Do not lose the town.",
    "STONE AND ORE||At the eastern end of the valley the hills hold coal and iron. Our friends in the west "
    "will not dig them for us.||Build a coal mine, an iron mine and an iron smelter before the season "
    "ends.",
    "THE RIVER CROSSING||The Red Lord holds the east bank of the river and will cross it to burn our "
    "town.||Raise an army, cross the river at one of its fords and take his town.",
    "THE MARKET TOWN||In the south, between two friendly towns, a market town is to grow.||Build a farm, "
    "a pig farm, a butcher and a winery, so that the market has meat and wine, before the time runs out.",
    "THE NORTHERN PASS||Raiders hold the forest on the way north. Their camp lies deep among the trees, "
    "and their bands come south for our houses.||Beat the raiders and destroy their camp.",
    "THE OLD FORT||The Red Lord has taken the eastern hill beyond the ridge and builds his army there.||"
    "Train soldiers at the barracks and take his town.",
    "HIGHLANDS||The highlands of the north-west hold gold. Friendly towns lie to the south and across the "
    "river.||Build a gold mine, a gold smelter and a second school before the time runs out.",
    "THE SIEGE||Two lords close in on our town in the north-east: the Red Lord from the west, the Grey "
    "Lord from the south.||Hold the town and take both of theirs.",
    "THE COUNTER-STRIKE||The Red Lord gathers his army at the far end of the valley.||Strike before it is "
    "ready and take his town.",
    "THE ARMOURY||By the lake we shall arm the realm. A friendly town lies in the south.||Build a "
    "barracks, a weaponsmith, an armourer and a bowyer before the time runs out.",
    "THE SOUTHERN HILLS||Across the river two lords hold the hills: the Red Lord in the south-east, the "
    "Grey Lord in the north-east.||Take both of their towns.",
    "THE MARSHES||Raiders camp in the west, beyond the marshes, and come for our houses.||Beat their bands "
    "and destroy their camp.",
    "THE EASTERN MARCH||We guard the east bank of the river, with a friendly town in the south-east. The "
    "Grey Lord and the Black Lord hold the west bank.||Take both of their towns.",
    "THE IRON VALLEY||The valley holds the richest iron in the land, and the Red Lord wants it too.||Build "
    "an iron mine, an iron smelter and a weaponsmith, and take the Red Lord's town.",
    "THE FROZEN NORTH||Winter comes early in the north-east. Friendly towns lie to the west and to the "
    "south.||Build a pig farm, a tannery, an armourer and a second school before the winter.",
    "THE GREAT FOREST||The raiders have a stronghold in the great forest, and their bands are many.||Beat "
    "them and destroy the stronghold.",
    "THE HIGH KEEP||The Red Lord's keep stands in the west, and his army will come soon.||Take his town.",
    "TWO ENEMIES||The Red Lord holds the north-east of the east bank, and his raiders camp in the "
    "south-east.||Take his town, beat the raiders and destroy their camp.",
    "THE CROWN OF TARVOLK||Three lords hold the east bank: the Red Lord, the Grey Lord and the Black Lord. "
    "This is the last battle for the valley of Tarvolk.||Take all three towns.",
};

} // namespace

// Makes the briefing texts once per run and hands out copies. The lambda below runs on the first
// call only, and every later call copies the stored vector.
std::vector<std::string> MkTexts_Briefings() {
    // A function-local static is initialised once, on first use, and since C++11 that
    // initialisation is thread-safe.
    static const std::vector<std::string> briefings = [] {
        std::vector<std::string> texts;
        GFX_FONT font;
        // The briefing font decides where the lines break: MkTextLines_Break fits each text to
        // MK_BRIEFING_WIDTH with that font.
        const bool made = MkFonts_Make("briefing", font);
        // When the font cannot be made, a warning is printed and the texts are kept unbroken, so
        // the caller still gets all twenty.
        if (!made)
            fprintf(stderr, "mkdata: the briefings are not broken into lines\n");
        // BRIEFINGS is in mission order, so the first string belongs to mission 1.
        for (const char *b : BRIEFINGS)
            texts.push_back(made ? MkTextLines_Break(b, font, MK_BRIEFING_WIDTH) : b);
        return texts;
    }();
    // Returning copies the static vector, so a caller can change its own copy without touching the
    // stored one.
    return briefings;
}

// Lists the menu texts of setup.eng as pairs of id and text: the fixed ones first, then the
// briefings.
std::vector<MkText> MkTexts_Setup() {
    // The ids are not contiguous; they skip 4..7, 15, 19, 24, 26, 31 and 34 and jump from 65 to
    // 100. In the shown map entries a map's name is at 100 + map and its details at 150 + map, so
    // map 0 uses 100 and 150 and map 1 uses 101 and 151.
    static const MkText fixed[] = {
        // Main screen, load list, briefing, won and lost screens.
        {3, "Start the campaign"},
        {8, "Credits"},
        {9, "~Quit"},
        {10, "- empty -"},
        {11, "Load a saved game"},
        {12, "Start"},
        {13, "Try again"},
        {14, "Back"},
        // Network screens.
        {16, "Your name"},
        {17, "Continue"},
        {18, "Back"},
        {20, "Internet"},
        {21, "Local network"},
        {22, "Name of the new game"},
        {23, "Create"},
        {25, "Join"},
        {27, "Players"},
        {28, "Chat"},
        {29, "Message:"},
        {30, "Start"},
        {32, "Open"},
        {33, "Closed"},
        // Appended to the player's name to name a new game ("%s%s").
        {35, "'s game"},
        // A chat line, with the name of the player who was removed.
        {36, "%s was removed from the game."},
        {37, "Maps"},
        {38, "Map"},
        {39, "Details"},
        {40, "Starting wares"},
        {41, "Start positions"},
        {42, "The host chooses the map|and the rules."},
        {43, "Few"},
        {44, "Normal"},
        {45, "Many"},
        {46, "Fixed"},
        {47, "Shuffled"},
        {48, "Sending saved game"},
        {49, "Cancel"},
        {50, "%d%% done"},
        {51, "Saved game %d"},
        {52, "For up to %d players"},
        {53, "Autosave"},
        {54, "Victory!"},
        {55, "Defeat"},
        // Statistics after a mission.
        {56, "Units lost"},
        {57, "Enemies defeated"},
        {58, "Houses lost"},
        {59, "Houses destroyed"},
        {60, "Houses built"},
        {61, "Units trained"},
        {62, "Weapons made"},
        {63, "Soldiers trained"},
        {64, "Time played"},
        // The main screen's notice line.
        {65, "A demo of Tarvolk: the first mission of the campaign, the credits, and more to come."},
        // The network maps: their names and details (lines that fit the lobby's details field).
        {100, "Twin Valleys"},
        {150, "Two valleys divided by a river,|with stone and ore in the hills.|For two to six players."},
        {101, "The Duel"},
        {151, "Two towns face each other|across a hill of stone and ore.|For two players."},
        // 200 answers with the built-in credits; the entry only has to exist.
        {200, "Credits"},
    };
    // The fixed entries are copied into a fresh vector on each call. sizeof fixed / sizeof
    // fixed[0] counts them, so an entry added above needs no other change.
    std::vector<MkText> texts(fixed, fixed + sizeof fixed / sizeof fixed[0]);
    // The briefings of missions 1..20 (179 + mission).
    static const std::vector<std::string> briefings = MkTexts_Briefings();
    // Mission m + 1 takes id 180 + m, so mission 1 is 180 and mission 20 is 199, above the map
    // texts and below 200. briefings is static, so the strings behind each c_str() outlive this
    // function.
    for (size_t m = 0; m < briefings.size(); m++)
        texts.push_back({static_cast<u16>(180 + m), briefings[m].c_str()});
    // The result holds the fixed texts followed by the twenty briefings.
    return texts;
}
