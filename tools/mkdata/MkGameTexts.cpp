// The English game texts (data/misc/text.eng), read by the in-game interface by id.
#include "tools/mkdata/MkNames.h"
#include "tools/mkdata/MkTexts.h"

std::vector<MkText> MkTexts_Game() {
    std::vector<MkText> t;
    // Names: house type h at 1 + h, ware w at 40 + w, unit type u at 70 + u. Unit types
    // 30..34 (animals, never shown by name) share their ids with the first descriptions.
    for (u32 h = 0; h < MkNames::HouseTypes; h++)
        t.push_back({(u16)(1 + h), MkNames::House(h)});
    for (u32 w = 0; w < MkNames::Wares; w++)
        t.push_back({(u16)(40 + w), MkNames::Ware(w)});
    for (u32 u = 0; u < 30; u++)
        t.push_back({(u16)(70 + u), MkNames::Unit(u)});
    // The description on a unit's page: 100 + unit type.
    for (u32 u = 0; u < MkNames::UnitTypes; u++)
        t.push_back({(u16)(100 + u), MkNames::UnitDescription(u)});

    const MkText fixed[] = {
        // Side panel: the main buttons' help and the page titles.
        {160, "Build houses, roads and fields"},
        {161, "Economy: share scarce wares"},
        {162, "Statistics"},
        {164, "Game menu"},
        {165, "Back"},
        {166, "Build"},
        {167, "Economy"},
        {168, "Statistics"},
        {170, "Game Menu"},
        {172, "Load Game"},
        {173, "Save Game"},
        {174, "Load game"},
        {175, "Save game"},
        {176, "Do you really want to leave this game?"},
        {177, "Yes, leave the game"},
        {178, "No, play on"},
        {179, "Settings"},
        {180, "Quit game"},
        // Settings page.
        {181, "Brightness"},
        {182, "+"},
        {183, "-"},
        {184, "Brighter"},
        {185, "Darker"},
        {186, "Darkest"},
        {187, "Very dark"},
        {188, "Normal"},
        {189, "Bright"},
        {190, "Very bright"},
        {191, "Brightest"},
        {194, "Sound volume"},
        {195, "Volume of sounds and speech"},
        {196, "Music volume"},
        {197, "Music"},
        {199, "No music"},
        // 200 answers with the built-in credits; the entry only has to exist.
        {200, "Music: MIDI"},
        {201, "Music: CD"},
        {202, "- empty -"},
        {203, "Autosave"},
        {204, "Scroll at screen edge"},
        // Save names: mission number, hours, minutes of game time.
        {205, "Mission %d  %d:%2.2d"},
        {206, "Network game %d  %d:%2.2d"},
        {207, "Music"},
        {209, "Next piece of music"},
        // Construction page tools.
        {210, "Demolish"},
        {211, "Demolish a house, road or field"},
        {212, "Road"},
        {213, "Build roads"},
        {214, "Field"},
        {215, "Fence fields for grain"},
        {218, "Vineyard"},
        {219, "Plant vineyards"},
        // House and unit pages.
        {225, "Unit in training"},
        {227, "Needs:"},
        {228, "Condition"},
        {229, "Produces"},
        {230, "Under construction.|Builders need boards and stone."},
        {231, "Yes, demolish it"},
        {232, "Do you really want to|demolish this house?"},
        {233, "Demolish the house"},
        {234, "Order one less"},
        {235, "Order one more"},
        {237, "Previous kind of soldier"},
        {238, "Next kind of soldier"},
        {240, "Train this soldier"},
        {241, "Next kind of unit"},
        {242, "Previous kind of unit"},
        {243, "Add to the training queue"},
        {245, "Made from:"},
        {246, "Accept or refuse deliveries"},
        {247, "Repair this house"},
        {248, "Not available yet"},
        {249, "Not available in this edition"},
        {250, "No unit"},
        {251, "Food"},
        {252, "Turn left"},
        {253, "Turn right"},
        {254, "Attack"},
        {255, "Stop"},
        {256, "Walk"},
        {257, "Join another group"},
        {258, "Split the group in half"},
        {259, "Send food"},
        {260, "Storm"},
        {261, "More soldiers per line"},
        {262, "Fewer soldiers per line"},
        {266, "Choose a place"},
        {267, "Choose a target"},
        {268, "Click where the group shall go."},
        {269, "Click the group to join."},
        {270, "Click the enemy|to attack."},
        {271, "Cancel"},
        {272, "Not trained yet"},
        // Message window buttons and their help.
        {273, "Delete"},
        {274, "Delete this message"},
        {275, "Send"},
        {276, "Send the message"},
        {277, "Go to"},
        {278, "Show the place of this message"},
        {279, "Close"},
        {280, "Close the window"},
        {281, "Reply"},
        {282, "Write an answer"},
        // The 22 message texts from 283 (English).
        {283, "Choose your allies"},
        {284, "Set who you are allied with"},
        {285, "is your ally"},
        {286, "is your enemy"},
        {287, "A quarry has run out of stone."},
        {288, "A coal mine has run out of coal."},
        {289, "An iron mine has run out of iron ore."},
        {290, "A gold mine has run out of gold ore."},
        {291, "A house has no worker."},
        {292, "Your soldiers are hungry."},
        // The economy tabs' help lines, each followed by its page's info, a short line
        // beside the ware's icon.
        {293, "Share iron among the smithies"},
        {294, "Iron"},
        {295, "Share coal among the smelters and smithies"},
        {296, "Coal"},
        {297, "Share boards among the workshops"},
        {298, "Boards"},
        {299, "Share grain among mill and animal farms"},
        {300, "Grain"},
        {301, "Write a message"},
        {302, "%s: %s"},
        {303, "Alliances"},
        {304, "Game paused"},
        // The message window, when a chat line is sent with nobody ticked.
        {305, "Tick the players who shall get your message."},
        // Network error box: title, then by kind (kind 0 names the player).
        {479, "Network"},
        {480, "%s has left the game."},
        {481, "The connection to the host was lost."},
        {482, "The network game cannot go on."},
        // A network game's wait for a turn: who is awaited, and how long the host waits.
        {483, "Waiting for %s."},
        {484, "The game goes on without them in %s s."},
        // Under the network error box's message: how the player answers it.
        {485, "Press Space or Return, or click here, to go on."},
        // Tutorial steps: each asks for the next house.
        {500, "Your people need food. Build an inn near the storehouse."},
        {501, "Welcome! Start with a school, where new workers are trained."},
        {502, "Houses are built from stone. Build a quarry near the rocks."},
        {503, "Build a woodcutter near the forest for logs."},
        {504, "A sawmill cuts logs into boards. Build one."},
        {505, "Build a farm with fields for grain."},
        {506, "A mill grinds the grain into flour. Build one."},
        {507, "Build a bakery to bake bread from the flour."},
        {508, "A pig farm raises pigs on grain. Build one."},
        {509, "The pig farm's hides make leather. Build a tannery."},
        {510, "Well done! Your town can feed itself now."},
        // Goals of the missions.
        {511, "The town of the Red Lord has fallen."},
        {512, "The town of the Grey Lord has fallen."},
        {513, "Your town has fallen. The valley is lost."},
        {514, "The bandits of the forest are beaten. The road is safe again!"},
        {515, "Winter has come, and the town cannot feed itself."},
        {516, "A rival town has fallen."},
        {517, "The town of the Black Lord has fallen."},
        {518, "The raiders' camp has fallen."},
        {519, "The raiders are beaten."},
        {520, "Time has run out, and the task is not done."},
        // Names of the music pieces.
        {540, "The Green Valley"},
        {541, "Market Day"},
        {542, "Into Battle"},
        {543, "Winter Hall"},
        {544, "The Long Road"},
        {545, "Harvest Song"},
    };
    for (const MkText &f : fixed)
        t.push_back(f);
    return t;
}
