// Coins on the fixture level: a coin collecting itself or being tapped, its
// money reaching the level's total and the bar, the seat it frees, the stars at
// 100 %, 125 % and 150 % of the target, the bin charge that takes coins and
// stars back, a level without a usable target, and the curve the flights follow.
#include <gtest/gtest.h>

#include <cmath>

#include "kitchen/path_curve.hpp"
#include "kitchen_play.hpp"
#include "platform/core/log.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "platform/ui/rect_transform.hpp"
#include "state/currency_controller.hpp"

using namespace fk;
using kitchen_tests::Kitchen;

namespace {

// A coin dropped on a seat, as a leaving customer drops it.
eng::Object& dropCoin(Kitchen& k, int seat, int money) {
    // The seat number indexes Holders without a bounds check, so it must name an existing seat.
    eng::Object* s = k.gm->Holders[static_cast<size_t>(seat)].get();
    // The seat is marked taken by hand because no customer sat on it; otherwise the later check
    // that the coin frees it would prove nothing.
    s->get<HolderScript>()->isFull = true;
    eng::Object* coin = eng::instantiate(*k.d.engine().scenes().templateRoot("FixtureCoin"), s);
    coin->get<coinTap>()->id = seat;
    coin->get<coinTap>()->money = money;
    return *coin;
}

// The fill's x scale is the total divided by the target, so 1.0 means the target is met, and it
// stops growing at 1.5.
float barLength(Kitchen& k) { return k.d.find("/HUD/CoinBar/Fill")->localScale().x; }
std::vector<bool> stars(Kitchen& k) { return {k.gm->star1got, k.gm->star2got, k.gm->star3got}; }

// ---- the coin ----

TEST(Coin, CollectsItselfTwoSecondsAfterItWasDropped) {
    // Timeline in seconds since the drop: collected at 2.0, paid at 3.25, seat free at 4.25, coin
    // gone at 5.25. The checks fall at 1.9, 2.1, 3.35, 4.35 and 5.35, about 0.1 s to the side of
    // the event.
    Kitchen k({{"FixtureColaDish"}});
    eng::Object& coin = dropCoin(k, 0, 30);
    // The reference turns false once the object is destroyed, whereas `coin` and `pay` would
    // dangle, so after the last advance the test looks at `alive` alone.
    eng::Ref<eng::Object> alive(&coin);
    auto* pay = coin.get<coinTap>();
    k.d.advance(1.9);
    EXPECT_FALSE(pay->tapped);
    k.d.advance(0.2);
    EXPECT_TRUE(pay->tapped);
    EXPECT_FALSE(coin.find("Bundle")->activeSelf());
    EXPECT_TRUE(coin.find("Light")->activeSelf());
    EXPECT_EQ(Kitchen::played("coins_count"), 1);
    // Collecting starts the flight and the sound but pays nothing yet.
    EXPECT_EQ(k.gm->TotalCoin(), 0);
    k.d.advance(1.25);
    EXPECT_EQ(k.gm->TotalCoin(), 30) << "the money reaches the bar 1.25 s after the collection";
    EXPECT_EQ(k.text("/HUD/CoinsText"), "30");
    EXPECT_TRUE(k.seatFull(0));
    k.d.advance(1.0);
    EXPECT_FALSE(k.seatFull(0)) << "the seat is free a second later";
    EXPECT_TRUE(alive);
    k.d.advance(1.0);
    EXPECT_FALSE(alive) << "and the coin gone a second after that";
}

TEST(Coin, ATapCollectsItOnceAndTheLaterSelfCollectionDoesNothing) {
    Kitchen k({{"FixtureColaDish"}});
    k.open();  // the start pop-up no longer covers the seats
    eng::Object& coin = dropCoin(k, 1, 25);
    // The tip is switched on by hand so that finding it off after the tap means something.
    coin.find("Tip")->setActive(true);
    k.d.step();
    ASSERT_TRUE(k.d.tap("/Seats/Seat1/coins 2(Clone)"));
    EXPECT_TRUE(coin.get<coinTap>()->tapped);
    EXPECT_FALSE(coin.find("Tip")->activeSelf()) << "the tip mark goes with the bundle";
    // This tap still lands on the coin, so the coin itself has to ignore it; a second collection
    // would bring the total to 50.
    ASSERT_TRUE(k.d.tap("/Seats/Seat1/coins 2(Clone)"));
    k.d.advance(3.0);
    EXPECT_EQ(k.gm->TotalCoin(), 25);
    // The self-collection due at 2 s would pay only at about 3.25 s, after the advance has ended,
    // so it is the sound count that shows it did nothing.
    EXPECT_EQ(Kitchen::played("coins_count"), 1);
}

TEST(Coin, ItsLightFliesToTheCoinBar) {
    Kitchen k({{"FixtureColaDish"}});
    eng::Object& coin = dropCoin(k, 2, 10);
    eng::Object* light = coin.find("Light");
    eng::Vec3 bar = coin.get<coinTap>()->finalpos;
    // Calling the handler directly skips the hit test, so the start pop-up need not be opened away
    // first.
    coin.get<coinTap>()->OnMouseDown();
    k.d.advance(0.2);
    eng::Vec3 start = light->position();
    // 0.2 + 1.0 = 1.2 s after the collection, just before the money is due at 1.25 s, the light
    // must already be at the bar.
    k.d.advance(1.0);
    EXPECT_NEAR(light->position().x, bar.x, 1e-3) << "from " << start.x;
    EXPECT_NEAR(light->position().y, bar.y, 1e-3);
}

// ---- the bar and the stars ----

struct StarCase {
    int total;
    std::vector<bool> stars;
};

// With a target of 100 the total equals the percentage. 99 and 149 sit one coin below a star, and
// 400 shows that going far over the target changes nothing more. Stars are kept once won, so each
// case builds its own level.
TEST(CoinBar, StarsComeAtOneHundredOneTwentyFiveAndOneFiftyPercentOfTheTarget) {
    const std::vector<StarCase> cases = {{99, {false, false, false}}, {100, {true, false, false}},
                                         {125, {true, true, false}},  {149, {true, true, false}},
                                         {150, {true, true, true}},   {400, {true, true, true}}};
    for (const auto& c : cases) {
        Kitchen k({{"FixtureColaDish"}}, 100);
        k.gm->playcoinbarAnim(c.total);
        EXPECT_EQ(stars(k), (std::vector<bool>{false, false, false})) << "stars wait for the bar";
        k.d.advance(0.75);
        EXPECT_EQ(stars(k), c.stars) << c.total;
        // A total of 125 gives 1.25, while 400 would give 4 and is cut to 1.5.
        EXPECT_NEAR(barLength(k), std::min(c.total / 100.f, 1.5f), 1e-4) << c.total;
        // 1.3 s after the coins came, the star's pop has ended, at a scale of 1.2 and upright.
        k.d.advance(0.55);
        if (c.stars[0]) {
            EXPECT_NEAR(k.d.find("/HUD/CoinBar/Star1Slot/Star1")->localScale().x, 1.2f, 1e-3);
            EXPECT_NEAR(k.d.find("/HUD/CoinBar/Star1Slot/Star1")->localRotation(), 0.f, 1e-3);
        }
    }
}

// The running total goes 60, 130, 160, 200. The second payment crosses both 100 and 125 and so
// brings two stars at once; the last crosses nothing and must bring no further star sound.
TEST(CoinBar, CoinsAddUpAndEachStarComesOnce) {
    Kitchen k({{"FixtureColaDish"}}, 100);
    k.gm->playcoinbarAnim(60);
    k.d.advance(0.75);
    EXPECT_EQ(stars(k), (std::vector<bool>{false, false, false}));
    EXPECT_NEAR(barLength(k), 0.6f, 1e-4);
    // Clearing the log here makes the later sound counts cumulative from the second payment on: 2,
    // then 3, then still 3.
    eng::nullMixer()->clearLog();
    k.gm->playcoinbarAnim(70);
    k.d.advance(0.75);
    EXPECT_EQ(stars(k), (std::vector<bool>{true, true, false}));
    EXPECT_NEAR(barLength(k), 1.3f, 1e-4);
    EXPECT_EQ(Kitchen::played("star"), 2);
    k.gm->playcoinbarAnim(30);
    k.d.advance(0.75);
    EXPECT_EQ(stars(k), (std::vector<bool>{true, true, true}));
    EXPECT_NEAR(barLength(k), 1.5f, 1e-4);
    EXPECT_EQ(Kitchen::played("star"), 3);
    EXPECT_EQ(k.gm->TotalCoin(), 160);
    k.gm->playcoinbarAnim(40);
    k.d.advance(0.75);
    EXPECT_NEAR(barLength(k), 1.5f, 1e-4) << "full at 150 %";
    EXPECT_EQ(Kitchen::played("star"), 3);
}

// The first particle starts at 0 and is due to go at 0.7 s, the second starts at 0.3 s and is due
// at 1.0 s. The checks at 0.75 s and 1.05 s therefore separate the two.
TEST(CoinBar, EachCoinsParticleGoesSevenTenthsAfterItCame) {
    Kitchen k({{"FixtureColaDish"}}, 100);
    k.gm->playcoinbarAnim(10);
    // The next coin replaces `coinsParticle`, so the reference has to be taken before the second
    // call.
    eng::Ref<eng::Object> first(k.gm->coinsParticle.get());
    k.d.advance(0.3);
    k.gm->playcoinbarAnim(10);
    eng::Ref<eng::Object> second(k.gm->coinsParticle.get());
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    ASSERT_NE(first.get(), second.get());
    k.d.advance(0.45);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second) << "the second coin's particle is still on its way";
    k.d.advance(0.3);
    EXPECT_FALSE(second);
    EXPECT_EQ(k.d.find("/HUD/CoinBar/Rail")->childCount(), 0u);
}

TEST(CoinBar, ATargetOfZeroOrLessCountsAgainstOne) {
    for (int target : {0, -20}) {
        // The capture opens before the level is built so that a report made during loading is
        // caught as well.
        eng::LogCapture log;
        Kitchen k({{"FixtureColaDish"}}, target);
        k.open();
        EXPECT_TRUE(log.contains("coin target of " + std::to_string(target))) << target;
        // Against a target of 1, two coins are 200 %, which is enough for all three stars and a
        // full bar.
        k.gm->playcoinbarAnim(2);
        k.d.advance(0.75);
        EXPECT_EQ(stars(k), (std::vector<bool>{true, true, true})) << target;
        EXPECT_NEAR(barLength(k), 1.5f, 1e-4);
        k.gm->bindetuction(5);
        // 2 - 5 = -3 is below the target of 1, so the stars go back and the bar length must still
        // be a number.
        EXPECT_EQ(k.gm->TotalCoin(), -3);
        EXPECT_EQ(stars(k), (std::vector<bool>{false, false, false}));
        EXPECT_FALSE(std::isnan(barLength(k)));
    }
}

// ---- the bin charge ----

struct BinCase {
    int total;
    int charge;
    int after;
    std::vector<bool> starsAfter;
};

// A charge takes stars only when the new total is below the target, and then all of them. 160 - 30
// = 130 keeps star 3 although it was won at 150, while 160 - 70 = 90 loses all three. A total of
// exactly 0 is left alone, yet 10 - 25 may go down to -15.
TEST(BinCharge, TakesCoinsAndStarsBackOnlyWithTheFirstStar) {
    const std::vector<BinCase> cases = {
        {110, 20, 90, {false, false, false}},                                      // below the target: star 1 goes
        {0, 5, 0, {false, false, false}},                                          // nothing to take
        {10, 25, -15, {false, false, false}}, {160, 30, 130, {true, true, true}},  // stars 2 and 3 go only with star 1
        {160, 70, 90, {false, false, false}},
    };
    for (const auto& c : cases) {
        Kitchen k({{"FixtureColaDish"}}, 100);
        if (c.total) k.gm->playcoinbarAnim(c.total);
        k.d.advance(0.75);
        k.gm->bindetuction(c.charge);
        EXPECT_EQ(k.gm->TotalCoin(), c.after) << c.total << " - " << c.charge;
        EXPECT_EQ(k.text("/HUD/CoinsText"), std::to_string(c.after));
        EXPECT_EQ(stars(k), c.starsAfter) << c.total << " - " << c.charge;
        // No time passes between the charge and this check, so the bar must already be at its new
        // length: 130 gives 1.3, and -15 gives -0.15, below zero.
        EXPECT_NEAR(barLength(k), 1.5f * std::min(c.after / 150.f, 1.f), 1e-4);
    }
}

TEST(BinCharge, ShowsTheChargeOverTheOpenBinForASecond) {
    Kitchen k({{"FixtureColaDish"}}, 100);
    k.gm->playcoinbarAnim(110);
    k.d.advance(0.75);
    eng::Object* bigStar = k.d.find("/HUD/ResultPopup/BigStar1");
    // The result star is shown by hand, since the level has not ended here.
    bigStar->setActive(true);
    k.gm->bindetuction(20);
    auto* bin = k.d.find("/Dustbin")->get<eng::SpriteRenderer>();
    EXPECT_EQ(bin->picture.name, "smoke");
    EXPECT_TRUE(k.d.active("/HUD/BinText"));
    EXPECT_EQ(k.text("/HUD/BinText"), "-20");
    EXPECT_EQ(Kitchen::played("bin"), 1);
    EXPECT_FALSE(bigStar->activeSelf()) << "a star taken back leaves the result";
    k.d.advance(0.6);
    EXPECT_NEAR(k.d.find("/HUD/CoinBar/Star1Slot/Star1")->localScale().x, 0.f, 1e-3);
    // 0.6 + 0.5 = 1.1 s after the charge, just past the second it is shown for.
    k.d.advance(0.5);
    EXPECT_EQ(bin->picture.name, "trash");
    EXPECT_FALSE(k.d.active("/HUD/BinText"));
    EXPECT_EQ(k.d.find("/HUD/BinText")->localPosition().y, 1.f);
}

// The first charge meets a total of 0 and counts once. The second meets 10 and leaves 6, so the
// count must stay at 1.
TEST(BinCharge, AtAZeroTotalCountsTheNegativeBalanceAchievement) {
    Kitchen k({{"FixtureColaDish"}}, 100);
    AchivementController& list = kitchen_tests::addAchievementList({5});
    k.d.step();
    k.gm->bindetuction(4);
    EXPECT_EQ(kitchen_tests::achievementCount(list, 5), 1);
    k.gm->playcoinbarAnim(10);
    k.d.advance(0.75);
    k.gm->bindetuction(4);
    EXPECT_EQ(kitchen_tests::achievementCount(list, 5), 1);
}

// ---- the curve ----

TEST(PathCurve, PassesThroughEveryPointAndEndsOnTheLast) {
    std::vector<eng::Vec3> points = {{0, 0, 0}, {2, 3, 1}, {5, 0, 1}};
    // Eight samples for each of the two legs make 16, so index 7 closes the first leg and index 15
    // the second.
    std::vector<eng::Vec3> path = curveThrough(points, 8);
    ASSERT_EQ(path.size(), 16u) << "the first point is where the tween starts";
    EXPECT_EQ(path[7], points[1]);
    EXPECT_EQ(path.back(), points[2]);
    // A curve, not the two straight legs: a sample before the middle point lies above the first leg.
    eng::Vec3 s = path[3];
    // The first leg runs from (0, 0) to (2, 3), a slope of 1.5, so this is the straight line's
    // height at the sample's x.
    float onLeg = s.x * 1.5f;
    EXPECT_GT(s.y, onLeg);
    // A single point has no leg to sample.
    EXPECT_TRUE(curveThrough({{1, 1, 0}}).empty());
}

}  // namespace

// ---- doubling on the result screen ----

namespace {

TEST(Doubling, TheVideoDoublesTheLevelCoinsPaysThemAndCountsTheTextUp) {
    Kitchen k({{"FixtureColaDish"}});
    CurrencyController* wallet = CurrencyController::_currencyController.get();
    ASSERT_TRUE(wallet);
    // The wallet is compared with its own earlier balance, so the test does not depend on what it
    // held at the start.
    const int before = wallet->TotalCurrency();
    eng::Object* button = eng::createObject("Coin2xButton");
    eng::Object* earned = eng::createObject("Earned");
    earned->add<eng::RectTransform>();
    k.gm->Coin2xButton = button;
    k.gm->levelComplete_earnedNow = earned->add<eng::Text>();
    k.gm->TotalCoin(120);
    k.gm->GameEnd();  // the video pays only once the result is decided; this pass pays 120
    k.d.advance(1.1);

    k.gm->Coin2X();
    EXPECT_EQ(k.gm->TotalCoin(), 240);
    // The doubled 240 is paid on top of the 120 already paid at the level's end, so the wallet
    // gains 360 in all.
    EXPECT_EQ(wallet->TotalCurrency(), before + 120 + 240);
    EXPECT_FALSE(button->activeSelf());
    k.d.step(10);
    // Ten frames show 11, so the count runs one ahead of the frames.
    EXPECT_EQ(k.gm->levelComplete_earnedNow->text, "11") << "one step a frame";
    k.d.advance(1.1);
    EXPECT_EQ(k.gm->levelComplete_earnedNow->text, "240") << "after a second it jumps to the end";
}

}  // namespace
