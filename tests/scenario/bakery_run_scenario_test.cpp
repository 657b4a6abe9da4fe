// A player's Sweet Bakery, all 40 levels in order through the store screen, the
// level map and the result, played by taps alone with the upgrades the
// bakery's own coins buy: every level is passed, every level-bound lesson is
// met at its level and the level-up lesson never shows.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "bakery_run.hpp"
#include "state/state_test_support.hpp"

using namespace scenario_tests;

namespace {

TEST(BakeryRunScenario, APlayerPassesEveryBakeryLevelByTapsAlone) {
    state_tests::TempFolder folder;
    BakeryRun run(state_tests::savedIn(folder.path()));
    std::vector<LevelOutcome> outcomes = run.run(40);
    EXPECT_EQ(run.error, "");
    const std::map<int, std::string> atLevel = {
        {1, "K_Cake"},      {3, "K_Croissant"}, {5, "K_MilkFoam"}, {6, "K_Chocolate"}, {7, "K_Butter"},
        {9, "K_Strawberry"}, {11, "K_Donut"},   {14, "K_Lemon"},   {16, "K_Sprinkles"}, {22, "K_Honey"},
        {24, "K_Cinnamon"}, {27, "K_Cherries"}, {31, "K_Cream"}};
    int level = 0;
    for (const LevelOutcome& o : outcomes) {
        SCOPED_TRACE(testing::Message() << "level " << o.level << " play " << o.attempt);
        EXPECT_TRUE(o.finished);
        if (o.stars > 0) level = o.level;
        EXPECT_EQ(o.lessons.count("LevelUpPopup"), 0u);
        if (o.attempt > 1) continue;
        std::set<std::string> expected;
        if (auto it = atLevel.find(o.level); it != atLevel.end()) expected.insert(it->second);
        EXPECT_EQ(o.lessons, expected);
    }
    EXPECT_EQ(level, 40) << "the last level passed";
}

}  // namespace
