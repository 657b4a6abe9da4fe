// A Stadium Snacks player new to the stadium, all 40 levels in order through the
// store screen, the level map and the result, played by taps alone with the
// upgrades its own coins buy: every level is passed, every level-bound lesson
// is met at its level and the level-up lesson never shows.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "stadium_run.hpp"
#include "state/state_test_support.hpp"

using namespace scenario_tests;

namespace {

TEST(StadiumRunScenario, APlayerNewToTheStadiumPassesEveryLevelByTapsAlone) {
    state_tests::TempFolder folder;
    StadiumRun run(state_tests::savedIn(folder.path()));
    std::vector<LevelOutcome> outcomes = run.run(40);
    const std::map<int, std::string> atLevel = {
        {1, "S_BratSoda"}, {2, "S_Merch"},    {3, "S_Mustard"},  {5, "S_Popcorn"},  {7, "S_Cap"},
        {9, "S_Nachos"},   {13, "S_Onions"},  {15, "S_Caramel"}, {17, "S_Scarf"},   {19, "S_Jalapeno"},
        {23, "S_Ketchup"}, {26, "S_Sauerkraut"}, {29, "S_Ice"}};
    expectEveryLevelPassed(run, outcomes, atLevel);

    // The shirts, caps and scarves sold, counted for the world card and saved.
    auto* record = fk::SportsGameplayDataManager::_sportsGameManager.get();
    ASSERT_NE(record, nullptr);
    const int sold = record->count1;
    EXPECT_GT(sold, 40);
    record->count1 = 0;
    record->LoadDetails();
    EXPECT_EQ(record->count1, sold);
}

}  // namespace
