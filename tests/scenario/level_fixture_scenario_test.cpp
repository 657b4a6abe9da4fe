// Level 1 of the fixture kitchen played from the start pop-up to the end on the
// simulated clock: customers come on the Easy schedule and wait for free seats,
// every served dish pays experience into the wallet (with a level-up on the
// way), and the level ends once, when the last customer has gone, with the
// clock's time-up a moment later changing nothing.
#include <gtest/gtest.h>

#include "kitchen/level_fixture.hpp"
#include "platform/storage/prefs.hpp"
#include "state/currency_controller.hpp"

using namespace fk;

namespace {

TEST(LevelFixtureScenario, ALevelFromStartToTimeUp) {
    kitchen_tests::ConstantsGuard guard;
    eng::TestDriver d(testing_support::gameContent());
    MyConstants::CurrentWorld = "City1";
    MyConstants::CurrentLevel = 1;
    MyConstants::currentWorldLEevelCount = 1;
    MyConstants::TargetCoins = 40;
    ASSERT_TRUE(d.loadScene("LevelFixture"));
    _GameManager& gm = kitchen_tests::levelController(d);
    CurrencyController::_currencyController->Updatexp(45);  // five points short of level 1
    auto text = [&](const std::string& path) { return d.find(path)->get<eng::Text>()->text; };

    double sceneStart = d.engine().time.time;
    kitchen_tests::prepareLevel(gm);
    EXPECT_EQ(gm.noOfCustomer, 4);
    EXPECT_EQ(gm.TargetCoins, 40);
    d.advance(3.9);
    EXPECT_TRUE(d.active("/HUD/StartPopUp")) << "play opens 4 s after the scene";
    d.advance(0.2);
    EXPECT_FALSE(d.active("/HUD/StartPopUp"));

    // Easy level 1: the first customer 1 s after play opens, then one every 15 s.
    double opened = sceneStart + 4;
    std::vector<double> seatedAt;
    std::vector<int> seatOf;
    size_t before = 0;
    while (d.engine().time.time - opened < 60) {
        d.step();
        auto now = kitchen_tests::seated(gm);
        if (now.size() > before) {
            seatedAt.push_back(d.engine().time.time - opened);
            seatOf.push_back(now.back()->slotNo);
        }
        before = now.size();
    }
    // Two templates: two customers at a time, the third tick finds the pool empty.
    ASSERT_EQ(seatedAt.size(), 2u);
    EXPECT_NEAR(seatedAt[0], 1.0, 0.05);
    EXPECT_NEAR(seatedAt[1], 16.0, 0.05);
    EXPECT_EQ(seatOf, (std::vector<int>{0, 1}));
    EXPECT_EQ(text("/HUD/CustomersLeft"), "2");

    // Serve the first customer: one point per dish part reaches the wallet at once.
    _CustomerOrderController& first = *kitchen_tests::onSeat(gm, 0);
    ASSERT_NE(first.order, nullptr);
    int parts = 0;
    for (auto& dish : first.order->orders) parts += static_cast<int>(dish->Ingredients.size());
    kitchen_tests::serveAndLeave(gm, first);
    EXPECT_EQ(gm.customerServed, 1);
    EXPECT_EQ(d.engine().prefs().getInt("TotalXp", -1), (45 + parts) % 50);
    EXPECT_EQ(text("/HUD/XpText"), std::to_string((45 + parts) % 50));

    // The next tick (at 61 s) seats a customer in the freed first seat.
    d.advance(2.0);
    ASSERT_EQ(kitchen_tests::seated(gm).size(), 2u);
    EXPECT_NE(kitchen_tests::onSeat(gm, 0), nullptr);
    EXPECT_EQ(text("/HUD/CustomersLeft"), "1");

    // Serve everyone as they come; the last one leaving ends the level.
    while (!gm.EndGame && d.engine().time.time - opened < 170) {
        for (auto* c : kitchen_tests::seated(gm)) kitchen_tests::serveAndLeave(gm, *c);
        d.advance(1.0);
    }
    ASSERT_TRUE(gm.EndGame);
    EXPECT_EQ(gm.customerServed, 4);
    EXPECT_EQ(gm.customerLeave, 4);
    EXPECT_EQ(gm.customerLeft, 0);
    EXPECT_EQ(text("/HUD/CustomersLeft"), "0");
    EXPECT_FALSE(gm.isInvoking("AddCustomer"));

    // Every entry of level 1 was handed out once: 3 + 2 + 1 + 3 dish parts = 9 points
    // on top of 45: level 1 reached on the way, 4 points toward the next.
    EXPECT_EQ(d.engine().prefs().getInt("TotalXp", -1), 4);
    EXPECT_EQ(text("/HUD/XpLevel"), "1");
    EXPECT_EQ(text("/HUD/XpText"), "4");
    auto wallet = d.readSaveFile("Currency.dat");
    ASSERT_TRUE(wallet);
    EXPECT_NE(wallet->find("CurrentExperienceLevel=\"1\""), std::string::npos) << *wallet;
    EXPECT_NE(wallet->find("TotalGems=\"3\""), std::string::npos) << *wallet;

    // The clock runs out later: the level has ended already.
    d.advance(180 - (d.engine().time.time - opened));
    gm.TimeUP();
    EXPECT_EQ(gm.customerServed, 4);
    EXPECT_TRUE(kitchen_tests::seated(gm).empty());
}

}  // namespace
