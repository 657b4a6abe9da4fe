// A new player's Burger Diner, all 40 levels in order through the store screen,
// the level map and the result, played by taps alone with the upgrades its own
// coins buy: every level is passed, every level-bound lesson is met at its
// level and the level-up lesson never shows.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "diner_run.hpp"
#include "state/state_test_support.hpp"

using namespace scenario_tests;

namespace {

TEST(DinerRunScenario, ANewPlayerPassesEveryBurgerLevelByTapsAlone) {
    state_tests::TempFolder folder;
    DinerRun run(state_tests::savedIn(folder.path()));
    std::vector<LevelOutcome> outcomes = run.run(40);
    // The lesson each level brings, and the dessert lesson at the first dessert wish (level 10).
    const std::map<int, std::string> atLevel = {
        {1, "BurgerCola"}, {2, "B_Cheese"}, {4, "B_Fries"},  {6, "SausageOlive"}, {8, "B_Lettuce"},
        {10, "CTutorial"}, {12, "B_Tomato"}, {15, "HotDog"}, {17, "B_Bacon"},      {22, "B_Ketchup"},
        {25, "B_Onion"},   {28, "B_Pickles"}, {31, "B_Ice"}};
    expectEveryLevelPassed(run, outcomes, atLevel);
}

}  // namespace
