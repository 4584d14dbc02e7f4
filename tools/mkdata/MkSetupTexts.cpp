// The English menu texts (data/misc/setup.eng), read by the main menu by id.
#include "tools/mkdata/MkTexts.h"

std::vector<MkText> MkTexts_Setup() {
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
        {48, "Sending the saved game"},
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
        // Briefings of missions 1..20 (179 + mission).
        {180, "THE NEW SETTLEMENT||Our people have reached the valley of Tarvolk. Build a "
              "storehouse town, train workers at the school and feed them at the inn.||Build "
              "up a working economy."},
        {181, "THE FOREST ROAD||Bandits lurk in the forest to the north. Train soldiers and "
              "keep the road safe."},
        {182, "STONE AND ORE||The hills hold stone, coal and iron. Open the mines and forge "
              "weapons."},
        {183, "THE RIVER CROSSING||Hold the ford against the raiders from the east."},
        {184, "THE MARKET TOWN||Grow the town until it can feed a standing army."},
        {185, "THE NORTHERN PASS||Secure the pass before the snow closes it."},
        {186, "THE OLD FORT||Retake the ruined fort on the western hill."},
        {187, "HIGHLANDS||Settle the highlands and find gold in the mountains."},
        {188, "THE SIEGE||An enemy army gathers. Prepare the defence."},
        {189, "THE COUNTER-STRIKE||Strike back and break the enemy camps."},
        {190, "THE LAKE SHORE||Build a new town on the shore of the great lake."},
        {191, "THE SOUTHERN HILLS||Win the southern hills for the realm."},
        {192, "THE MARSHES||Lead your army through the marshes."},
        {193, "THE EASTERN MARCH||Guard the eastern border against the horsemen."},
        {194, "THE IRON VALLEY||Take the valley with the richest iron in the land."},
        {195, "THE FROZEN NORTH||Endure the winter in the far north."},
        {196, "THE GREAT FOREST||Clear a way through the great forest."},
        {197, "THE HIGH KEEP||Storm the high keep of the enemy lord."},
        {198, "THE LAST STAND||Hold out until help arrives."},
        {199, "THE CROWN OF TARVOLK||Win the final battle for the valley of Tarvolk."},
        // 200 answers with the built-in credits; the entry only has to exist.
        {200, "Credits"},
    };
    return std::vector<MkText>(fixed, fixed + sizeof fixed / sizeof fixed[0]);
}
