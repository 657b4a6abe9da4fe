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
    const std::map<int, std::string> atLevel = {{1, "G_SteakTea"}, {3, "G_Pepper"},  {5, "G_Lemon"},
                                                {7, "G_Noodles"},  {11, "G_Herbs"},  {13, "G_Salmon"},
                                                {16, "G_Shrimp"},  {21, "G_Soup"}};
    expectEveryLevelPassed(run, outcomes, atLevel);
}

}  // namespace
