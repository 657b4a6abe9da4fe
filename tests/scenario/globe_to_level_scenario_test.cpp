// A first run from the main menu into a level: Play, the globe with its
// tutorial, the Burger Diner's card, the level map through the loading
// overlay, level 1's target and the gameplay scene running that level.
#include <gtest/gtest.h>

#include "kitchen/customer_order_array.hpp"
#include "kitchen/game_manager.hpp"
#include "platform/ui/graphic.hpp"
#include "shell/shell_fixture.hpp"
#include "state/my_constants.hpp"
#include "state/task_manager.hpp"

using namespace shell_tests;

namespace {

class GlobeToLevel : public ShellFixture {};

TEST_F(GlobeToLevel, FromTheMenuThroughTheGlobeIntoBurgerLevelOne) {
    toMenu();
    ASSERT_TRUE(driver().tap("/Canvas/PlayButton"));
    ASSERT_TRUE(stepUntil([this] { return activeScene() == "Selection"; }));
    driver().step(2);

    // The first-run tutorial points at the Burger Diner; the globe stays put.
    EXPECT_TRUE(active("/Canvas/Tutorial/Step1"));
    ASSERT_TRUE(driver().tap("/Globe/Slot0"));
    EXPECT_TRUE(active("/Canvas/WorldCard"));
    EXPECT_TRUE(active("/Canvas/Tutorial/Step2"));
    EXPECT_EQ(fk::MyConstants::CurrentWorld, "City1");
    EXPECT_EQ(driver().find("/Canvas/WorldCard/Panel/Header")->get<eng::Text>()->text, "Burger Diner");

    ASSERT_TRUE(driver().tap("/Canvas/WorldCard/Panel/PlayButton"));
    ASSERT_TRUE(stepUntil([this] { return activeScene() == "City1Store"; }));
    driver().step(2);
    ASSERT_NE(fk::_TaskManager::_taskManager.get(), nullptr);
    EXPECT_FALSE(fk::_TaskManager::_taskManager->task.empty()) << "the Burger Diner's tasks were loaded on the way";
    EXPECT_EQ(fk::MyConstants::currentWorldLEevelCount, 1);

    const std::string map = "/Canvas/City1LevelPopup";
    ASSERT_TRUE(driver().tap(map + "/Map/LevelButtons/Level1"));
    EXPECT_TRUE(active(map + "/TargetPopup"));
    EXPECT_EQ(driver().find(map + "/TargetPopup/Panel/Goal")->get<eng::Text>()->text, "40");
    EXPECT_EQ(prefs().getInt("SelectionTutorialDone"), 0);

    ASSERT_TRUE(driver().tap(map + "/TargetPopup/Panel/PlayButton"));
    EXPECT_EQ(prefs().getInt("SelectionTutorialDone"), 1);
    ASSERT_TRUE(stepUntil([this] { return activeScene() == "City1GamePlay"; }));
    driver().step(2);

    EXPECT_EQ(fk::MyConstants::CurrentLevel, 1);
    EXPECT_EQ(fk::MyConstants::TargetCoins, 40);
    EXPECT_EQ(fk::MyConstants::TargetCustomers, 5);
    EXPECT_EQ(fk::MyConstants::TargetTime, 180);
    auto* level = eng::findFirst<fk::_GameManager>();
    ASSERT_NE(level, nullptr);
    fk::customerOrderArray* table = fk::customerOrderArray::_customerOrderArray.get();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->currentLevel(), &table->levels.at(0)) << "the scene plays the chosen level";

    // The level runs: a customer comes in.
    ASSERT_TRUE(stepUntil([level] { return !level->Activecustomers.empty(); }, 60 * 90));
}

// The same road for a player who chose Chinese: the start pop-up names the level in the player's language.
TEST_F(GlobeToLevel, TheStartPopUpNamesTheLevelInThePlayersLanguage) {
    toMenu([](eng::Prefs& p) {
        answered(p);
        p.setInt("FirstTimeGameStart", 1);  // not the first run, which starts in English
        p.setString("Language", "localizedText_Chinese");
    });
    ASSERT_TRUE(driver().tap("/Canvas/PlayButton"));
    ASSERT_TRUE(stepUntil([this] { return activeScene() == "Selection"; }));
    driver().step(2);
    ASSERT_TRUE(driver().tap("/Globe/Slot0"));
    ASSERT_TRUE(driver().tap("/Canvas/WorldCard/Panel/PlayButton"));
    ASSERT_TRUE(stepUntil([this] { return activeScene() == "City1Store"; }));
    driver().step(2);
    const std::string map = "/Canvas/City1LevelPopup";
    ASSERT_TRUE(driver().tap(map + "/Map/LevelButtons/Level1"));
    ASSERT_TRUE(driver().tap(map + "/TargetPopup/Panel/PlayButton"));
    ASSERT_TRUE(stepUntil([this] { return activeScene() == "City1GamePlay"; }));
    driver().step(2);
    ASSERT_TRUE(active("/HUD/StartPopUp"));
    EXPECT_EQ(driver().find("/HUD/StartPopUp/Title")->get<eng::Text>()->text, "关卡 1");
}

}  // namespace
