// A new player's Burger Diner, all 40 levels in order through the store screen,
// the level map and the result, played by taps alone with the upgrades its own
// coins buy: every level is passed, every level-bound lesson is met at its
// level and the level-up lesson never shows.
#include <gtest/gtest.h>

#include "diner_run.hpp"
#include "state/state_test_support.hpp"

using namespace scenario_tests;

namespace {

TEST(DinerRunScenario, ANewPlayerPassesEveryBurgerLevelByTapsAlone) {
    state_tests::TempFolder folder;
    DinerRun run(state_tests::savedIn(folder.path()));
    std::vector<LevelOutcome> outcomes = run.run(40);
    EXPECT_EQ(run.error, "");
    std::set<std::string> lessons;
    int level = 0;
    for (const LevelOutcome& o : outcomes) {
        SCOPED_TRACE(testing::Message() << "level " << o.level << " play " << o.attempt);
        EXPECT_TRUE(o.finished);
        if (o.stars > 0) level = o.level;
        if (o.attempt == 1) lessons.insert(o.lessons.begin(), o.lessons.end());
    }
    EXPECT_EQ(level, 40) << "the last level passed";
    EXPECT_EQ(lessons.count("LevelUpPopup"), 0u);
    for (const char* key : {"BurgerCola", "B_Cheese", "B_Fries", "SausageOlive", "B_Lettuce", "B_Tomato", "HotDog",
                            "B_Bacon", "B_Ketchup", "B_Onion", "B_Pickles", "B_Ice", "CTutorial"})
        EXPECT_EQ(lessons.count(key), 1u) << key;
}

}  // namespace
