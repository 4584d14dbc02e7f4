// The side panel's links as the game installs them: the settings record read and written
// back, setup.cfg rewritten, config.xml's StoreTestPattern key and the language's text ids.
#include <gtest/gtest.h>

#include <string>

#include "common/TestFiles.h"
#include "common/TestTmp.h"
#include "framework/QorvanFile.h"
#include "game/GT_TEXT_IDS.h"
#include "game/MAIN_GAME_SETTING_STRUCT.h"
#include "game/MAIN_PANEL_LINKS.h"
#include "ui/G_PANEL_LINKS.h"

namespace {

TEST(PanelLinks, ThePanelWorksOnTheGamesSettingsAndConfig) {
    // The settings and storage path are copied so the end of the test can put them back.
    const MAIN_GAME_SETTING_STRUCT saved = GLOBAL_GAME_SETTINGS;
    const std::string savedStorage = QorvanFile::StoragePath;
    const std::string dir = TestTmpDir() + "/";
    // Pointing storage at a scratch folder makes setup.cfg from G_LINK_SaveSettings land where it
    // is read back.
    QorvanFile::SetStoragePath(dir.c_str());
    // The links must be installed before any G_LINK_ call reaches the game's record.
    MAIN_InstallPanelLinks();

    GLOBAL_GAME_SETTINGS.Palette = 4;
    GLOBAL_GAME_SETTINGS.Scrolling = 1;
    G_PANEL_SETTINGS s = G_LINK_GetSettings();
    EXPECT_EQ(s.Palette, 4);
    EXPECT_EQ(s.Scrolling, 1u);
    EXPECT_EQ(s.SoundVolume, GLOBAL_GAME_SETTINGS.SoundVolume);
    s.Autosave = 1;
    s.SoundVolume = 3276;
    // Putting the record back copies the panel's values into GLOBAL_GAME_SETTINGS.
    G_LINK_PutSettings(s);
    EXPECT_EQ(GLOBAL_GAME_SETTINGS.Autosave, 1u);
    EXPECT_EQ(GLOBAL_GAME_SETTINGS.SoundVolume, 3276u);
    G_LINK_SaveSettings();
    const std::vector<u8> file = TestReadBytes(dir + "setup.cfg");
    const std::string text(file.begin(), file.end());
    // Each setting is written as "!NAME value " ended by CR LF.
    EXPECT_NE(text.find("!SOUND_VOLUME 3276 \r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("!AUTOSAVE 1 \r\n"), std::string::npos) << text;

    // Dropping the key first gives the absent case, whatever an earlier run left.
    QorvanFile::XMLDropItem("StoreTestPattern");
    EXPECT_EQ(G_LINK_StoreTestPattern(), nullptr);
    QorvanFile::XMLSetString("StoreTestPattern", "101");
    EXPECT_STREQ(G_LINK_StoreTestPattern(), "101");
    QorvanFile::XMLDropItem("StoreTestPattern");

    // Panel text id 10 becomes GT_MESSAGE_SET_ALLIANCE + 10.
    EXPECT_EQ(G_LINK_GameTextId(10), GT_MESSAGE_SET_ALLIANCE + 10);

    G_PANEL_LINKS_Set(nullptr);
    GLOBAL_GAME_SETTINGS = saved;
    QorvanFile::SetStoragePath(savedStorage.c_str());
}

} // namespace
