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
    const std::map<int, std::string> atLevel = {
        {1, "K_Cake"},      {3, "K_Croissant"}, {5, "K_MilkFoam"}, {6, "K_Chocolate"}, {7, "K_Butter"},
        {9, "K_Strawberry"}, {11, "K_Donut"},   {14, "K_Lemon"},   {16, "K_Sprinkles"}, {22, "K_Honey"},
        {24, "K_Cinnamon"}, {27, "K_Cherries"}, {31, "K_Cream"}};
    expectEveryLevelPassed(run, outcomes, atLevel);
}

}  // namespace
