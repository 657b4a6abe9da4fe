// Burger Diner level 2 in "City1GamePlay", played by a scripted player who
// only taps, as a person would: buns from the basket, patties from the box and
// off the grill, cheese from its bowl, cola from the machine's cup, plates and
// cups to serve, coins to collect. The cheese introduction runs on the way.
// Every customer is served and none walks out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "burger_player.hpp"
#include "kitchen/product_manager.hpp"

using namespace kitchen_tests;

namespace {

struct LevelCase {
    int level;
    const char* introduction;  // the tutorial key this level shows ("" for none)
    int customers;
};

TEST(BurgerFirstLevelsScenario, AScriptedPlayerServesEveryCustomerByTapsAlone) {
    // Level 2 is the one asked for; its neighbours show the same stations with
    // the first tutorial and with none.
    for (const LevelCase& lc : {LevelCase{2, "B_Cheese", 6}, LevelCase{1, "BurgerCola", 5}, LevelCase{3, "", 7}}) {
        SCOPED_TRACE(testing::Message() << "level " << lc.level);
        CookingLevel c(lc.level, {}, false, false, 0, lc.introduction);
        fk::_GameManager& gm = *c.l.gm;
        ASSERT_EQ(gm.noOfCustomer, lc.customers);
        BurgerPlayer player{c.l};

        bool introduced = false;
        double limit = c.d().engine().time.time + 400;
        while (!gm.EndGame && c.d().engine().time.time < limit) {
            introduced = introduced ||
                         (c.tutorial()._IsTutorialPhaseActive && c.tutorial().currentPref == lc.introduction);
            if (!player.move()) c.d().advance(0.25);
            c.d().step(3);
        }
        EXPECT_EQ(introduced, *lc.introduction != 0) << "the level's introduction ran";
        EXPECT_TRUE(gm.EndGame) << "the level ended";
        EXPECT_EQ(gm.customerServed, lc.customers) << "nobody walked out unserved";
        EXPECT_GT(gm.TotalCoin(), 0);
        EXPECT_FALSE(gm.hasburn);
    }
}

}  // namespace
