// A Gourmet Bistro player, all 40 levels in order through the store screen,
// the level map and the result, played by taps alone with the upgrades its own
// coins buy: every level is passed and every level-bound lesson is met at its
// level.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "gourmet_run.hpp"
#include "state/state_test_support.hpp"

using namespace scenario_tests;

namespace {

TEST(GourmetRunScenario, APlayerPassesEveryGourmetLevelByTapsAlone) {
    state_tests::TempFolder folder;
    GourmetRun run(state_tests::savedIn(folder.path()));
    std::vector<LevelOutcome> outcomes = run.run(40);
    EXPECT_EQ(run.error, "");
    const std::map<int, std::string> atLevel = {{1, "G_SteakTea"}, {3, "G_Pepper"},  {5, "G_Lemon"},
                                                {7, "G_Noodles"},  {11, "G_Herbs"},  {13, "G_Salmon"},
                                                {16, "G_Shrimp"},  {21, "G_Soup"}};
    int level = 0;
    for (const LevelOutcome& o : outcomes) {
        SCOPED_TRACE(testing::Message() << "level " << o.level << " play " << o.attempt);
        EXPECT_TRUE(o.finished);
        if (o.stars > 0) level = o.level;
        if (o.attempt > 1) continue;
        std::set<std::string> expected;
        if (auto it = atLevel.find(o.level); it != atLevel.end()) expected.insert(it->second);
        EXPECT_EQ(o.lessons, expected);
    }
    EXPECT_EQ(level, 40) << "the last level passed";
}

}  // namespace
