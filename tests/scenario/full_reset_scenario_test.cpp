// A player with progress in all four worlds resets everything from the
// globe's settings pop-up: the save files come out as a first run's, no
// preference key is left until the main menu writes its first-run settings,
// and the next launch asks for consent again, runs the globe's first-run
// tutorial and owns only the Burger Diner.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/core/types.hpp"
#include "shell/shell_fixture.hpp"
#include "state/save_document.hpp"
#include "state/task_manager.hpp"

using namespace shell_tests;
namespace fs = std::filesystem;

namespace {

const fs::path Fixture = fs::path(FK_TEST_CONTENT_DIR) / "saves" / "ProgressInAllWorlds";

class FullResetScenario : public ShellFixture {
protected:
    pugi::xml_node root(const std::string& name) {
        docs_.push_back(fk::SaveDocument::load(folder_.path() / name, name).document);
        return docs_.back().root();
    }
    std::set<std::string> storedKeys() {
        prefs().flush();
        std::ifstream in(prefs().file());
        std::stringstream s;
        s << in.rdbuf();
        std::set<std::string> keys;
        const eng::Json doc = eng::Json::parse(s.str());
        for (auto it = doc.begin(); it != doc.end(); ++it) keys.insert(it.key());
        return keys;
    }
    std::vector<eng::XmlDocument> docs_;
};

TEST_F(FullResetScenario, FromTheGlobeToAFirstRun) {
    for (const auto& f : fs::directory_iterator(Fixture)) fs::copy_file(f.path(), folder_.path() / f.path().filename());
    toMenu([](eng::Prefs& p) {
        answered(p);
        claimedToday(p);
        p.setInt("FirstTimeGameStart", 1);
        p.setInt("SelectionTutorialDone", 1);
        p.setInt("StoreTutorial", 1);
        p.setInt("TotalXp", 1900);
        for (const char* seen : {"SportsRecord", "BakeryRecord", "GourmetRecord", "BurgerCola", "SportsWorldPack"})
            p.setInt(seen, 1);
    });
    ASSERT_TRUE(driver().tap("/Canvas/PlayButton"));
    ASSERT_TRUE(stepUntil([this] { return activeScene() == "Selection"; }));
    driver().step(2);
    // The Sports world, marked as downloaded, loads its package when the globe starts.
    ASSERT_TRUE(stepUntil([this] { return active("/Canvas/Downloads/SportsDownload/Play"); }));
    EXPECT_FALSE(active("/Canvas/Tutorial/Step1")) << "a player well past the first run";

    ASSERT_TRUE(driver().tap("/Canvas/Buttons/SettingsButton"));
    ASSERT_TRUE(active("/Canvas/SettingPopup"));
    ASSERT_TRUE(driver().tap("/Canvas/SettingPopup/Panel/ResetButton"));
    driver().step();

    for (const char* emptied : {"StoreData.dat", "DovaRureKitchenInteriorStore.dat", "Achivements.dat"}) {
        pugi::xml_node r = root(emptied);
        EXPECT_STREQ(r.name(), "item") << emptied;
        EXPECT_TRUE(r.first_child().empty() && r.first_attribute().empty()) << emptied << " keeps only its root";
    }
    // The tasks as the definitions write them: nothing counted, nothing done.
    int tasks = 0;
    for (pugi::xml_node world : root("Task.dat").children("GamePlay"))
        for (pugi::xml_node task : world.children("Task")) {
            ++tasks;
            EXPECT_STREQ(task.child_value("CurrentCount"), "0") << world.attribute("name").value();
            EXPECT_STREQ(task.child_value("Completed"), "False");
        }
    EXPECT_EQ(tasks, 100);
    int slot = 0;
    for (pugi::xml_node s : root("GamePlayStatus.dat").children("StatusData"))
        EXPECT_STREQ(s.attribute("Status").value(), slot++ == 0 ? "BOUGHT" : "LOCK");
    for (const char* world : {"Burger", "SportsGamePlay", "Bakery", "Gourmet"}) {
        pugi::xml_node data = root("GamePlayData.dat").child(world).child("Data");
        EXPECT_STREQ(data.attribute("LevelCount").value(), "1") << world;
        for (int level = 1; level <= 40; ++level)
            EXPECT_STREQ(data.attribute(("Level" + std::to_string(level)).c_str()).value(), "0") << world << level;
    }
    pugi::xml_node wallet = root("Currency.dat").child("Currency");
    EXPECT_STREQ(wallet.attribute("TotalCurrency").value(), "0");
    EXPECT_STREQ(wallet.attribute("TotalGems").value(), "0");
    EXPECT_TRUE(storedKeys().empty()) << "no preference key survives the reset";

    // A second later the overlay takes the player to the main menu, which
    // writes its first-run settings again.
    ASSERT_TRUE(stepUntil([this] { return activeScene() == MenuScene; }));
    driver().step(2);
    EXPECT_EQ(storedKeys(), (std::set<std::string>{"FirstTimeGameStart", "Language", "Music", "Sound",
                                                   "StoreInteriorTutorial"}));
    EXPECT_FALSE(active("/Canvas/SupportButton")) << "the main menu's first run";

    // The next launch plays like the first.
    launch();
    ASSERT_TRUE(load(SplashScene));
    EXPECT_TRUE(active("/SplashCanvas/ConsentDialog")) << "the consent question again";
    ASSERT_TRUE(driver().tap("/SplashCanvas/ConsentDialog/Panel/YesButton"));
    ASSERT_TRUE(stepUntil([this] { return activeScene() == MenuScene; }));
    driver().step(2);
    ASSERT_TRUE(driver().tap("/Canvas/PlayButton"));
    ASSERT_TRUE(stepUntil([this] { return activeScene() == "Selection"; }));
    driver().step(2);
    EXPECT_TRUE(active("/Canvas/Tutorial/Step1")) << "the globe's first-run tutorial";
    docs_.clear();
    slot = 0;
    for (pugi::xml_node s : root("GamePlayStatus.dat").children("StatusData"))
        EXPECT_STREQ(s.attribute("Status").value(), slot++ == 0 ? "BOUGHT" : "LOCK") << "one world bought";
    ASSERT_NE(fk::_TaskManager::_taskManager.get(), nullptr);
}

}  // namespace
