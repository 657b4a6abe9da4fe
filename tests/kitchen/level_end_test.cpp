// The end of a Burger Diner level in its real scene: the wait for the last
// coins (by component, bounded, not held up by a celebrity), the result's pass
// or fail with its texts, wallet and first-clear bonus, the level-end
// achievements, the level-up pop-up (also beyond the experience table), the
// doubling video (only after the result, at most once, never taking coins),
// and the Next and Restart buttons.
#include "kitchen/level_end.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "kitchen/coin_tap.hpp"
#include "kitchen/holder_script.hpp"
#include "kitchen_play.hpp"
#include "platform/analytics/analytics.hpp"
#include "platform/ui/controls.hpp"
#include "state/currency_controller.hpp"
#include "state/data_controller.hpp"
#include "state/world_data_managers.hpp"
#include "world_level.hpp"

using namespace kitchen_tests;

namespace {

// The three paths are built from one another, so their order matters: constants of one source file
// are initialised from top to bottom.
const std::string Screen = "/LevelResult/Canvas";
const std::string Won = Screen + "/WonPopup";
const std::string LevelUp = Screen + "/LevelUpPopup";

// A Burger level whose play has just opened (no customer has come yet).
struct EndOfLevel : WorldLevel {
    // The analytics log is reached through a global, so it is emptied first; otherwise events of
    // an earlier test could satisfy or spoil a check. The preferences have to be set before the
    // scene loads, and the final advance carries the level past its opening.
    explicit EndOfLevel(int level = 3, int target = 100) : WorldLevel("City1", level, 0, target) {
        eng::analytics().clear();
        // The stations' introductions have been seen: play opens on its schedule.
        for (const char* seen : {"BurgerCola", "B_Cheese", "B_Fries", "SausageOlive", "B_Lettuce"})
            d.engine().prefs().setInt(seen, 1);
        load("City1GamePlay");
        d.advance(4.1);
    }

    // The wallet and the record are looked up at each call instead of being stored, so both
    // helpers still work after a test has reloaded the scene.
    fk::CurrencyController& wallet() { return *fk::CurrencyController::_currencyController; }
    fk::DataController& record() { return *fk::DovaRureDataController::_dovaRureDataController; }

    // Coins reach the bar as a collected coin's money does, stars and all.
    void earn(int coins) {
        // The coins need a moment to reach the bar. Without the advance a test could end the level
        // before the total and its stars are in.
        gm->playcoinbarAnim(coins);
        d.advance(0.8);
    }
    // Tells that the result has been decided, which is later than the Won pop-up becoming active:
    // in between, the stars are still showing and the wallet is unpaid.
    bool decided() { return d.active(Screen + "/Trans"); }
    // Allows 30 s of frames, well above the 15 s the level may wait for its last customers. A
    // failed ASSERT leaves only this helper, so the calling test still runs on.
    void endAndDecide() {
        gm->TimeUP();
        ASSERT_TRUE(d.stepUntil([&] { return decided(); }, 60 * 30));
    }
    // The money rows count up to their values, so tests advance 1.1 s before reading Earned, Tips,
    // Total or Balance.
    std::string row(const std::string& name) { return text(Won + "/" + name + "Row/Value"); }
    eng::Button& button(const std::string& path) { return *d.find(path)->get<eng::Button>(); }

    // Flattens each event to its name followed by key=value pairs, such as "LevelProgression
    // Completed=City1-Level3". The parameters have to hold strings: std::get throws for another
    // type.
    std::vector<std::string> events() {
        std::vector<std::string> out;
        for (const auto& e : eng::analytics().events()) {
            std::string line = e.name;
            for (const auto& [key, value] : e.parameters) line += " " + key + "=" + std::get<std::string>(value);
            out.push_back(line);
        }
        return out;
    }
    // Compares the whole line, so an event with one more parameter doesn't match its bare name.
    bool logged(const std::string& line) {
        for (const auto& e : events())
            if (e == line) return true;
        return false;
    }
};

// ---- pass or fail ----

TEST(LevelResult, DecidesPassOrFailAgainstTheTargetAndPaysTheWallet) {
    struct Case {
        int total;
        bool passes, confetti;
    };
    // The cases sit around the target of 100: reaching it exactly passes but brings no confetti,
    // one coin less fails, one more brings both.
    for (Case c : {Case{100, true, false}, Case{99, false, false}, Case{101, true, true}}) {
        SCOPED_TRACE(c.total);
        EndOfLevel l(3);  // level 3 has no bonus
        l.earn(c.total);
        // A fraction shows how the rows are cut. For a total of 100, Earned is 100 - 12.75 =
        // 87.25, shown as 87, and Tips shows 12, so the two rows may add up to one less than
        // Total.
        l.gm->tip = 12.75f;
        l.endAndDecide();
        EXPECT_EQ(l.text(Won + "/Status"), c.passes ? "Level Completed" : "Level Failed");
        EXPECT_EQ(l.d.active("/LevelResult/Confetti"), c.confetti);
        EXPECT_EQ(l.wallet().TotalCurrency(), c.passes ? c.total : 0);
        l.d.advance(1.1);
        EXPECT_EQ(l.row("Earned"), std::to_string(static_cast<int>(c.total - 12.75)))
            << "the total less the tip, fraction dropped";
        EXPECT_EQ(l.row("Tips"), "12");
        EXPECT_EQ(l.row("Total"), std::to_string(c.total));
        EXPECT_EQ(l.row("Balance"), std::to_string(c.passes ? c.total : 0));
        EXPECT_TRUE(l.button(Won + "/NextButton").interactable);
        EXPECT_TRUE(l.button(Won + "/RestartButton").interactable);
        const std::string outcome = c.passes ? "Completed" : "Failed";
        // One result is logged in three forms, and each has to name the same outcome and level.
        EXPECT_TRUE(l.logged((c.passes ? "Level_Complete3" : "Level_Fail3")));
        EXPECT_TRUE(l.logged("LevelProgression " + outcome + "=City1-Level3"));
        EXPECT_TRUE(l.logged((c.passes ? "LevelComplete-3" : "LevelFail-3")));
    }
}

TEST(LevelResult, ShowsServedAndLostCustomersAndTheStarsEarned) {
    EndOfLevel l(3);
    l.earn(130);  // stars 1 and 2
    l.gm->customerServed = 4;
    l.endAndDecide();
    EXPECT_EQ(l.row("Served"), "4");
    // Customers who never came count as lost too: the row is the level's whole number less those
    // served.
    EXPECT_EQ(l.row("Lost"), std::to_string(l.gm->noOfCustomer - 4));
    EXPECT_TRUE(l.d.active(Won + "/BigStar1/Glow"));
    EXPECT_TRUE(l.d.active(Won + "/BigStar2/Glow"));
    // The third star is hidden altogether, while for an earned star its glow is checked.
    EXPECT_FALSE(l.d.active(Won + "/BigStar3"));
    // The stars are stored from index 0, so level 3 is entry 2.
    EXPECT_EQ(l.record().Levelstars[2], 2);
    EXPECT_EQ(l.record().levelCount, 1) << "winning level 3 opens nothing while level 1 is the newest";
}

TEST(LevelResult, PaysTheFirstClearBonusOnlyForTheNewestOpenedLevel) {
    struct Case {
        int level, opened;
        bool paid;
    };
    // Bonuses of the Burger table: level 1 50, 5 100, 10 200, others 0.
    for (Case c : {Case{1, 1, true}, Case{5, 5, true}, Case{10, 10, true}, Case{5, 7, false}, Case{6, 6, false}}) {
        SCOPED_TRACE(c.level);
        EndOfLevel l(c.level, 100);
        // Overwritten after loading but before the end, because the result compares the played
        // level with the record at that moment. Level 5 with 5 opened pays 120 + 100 = 220; with 7
        // opened it pays only 120.
        l.record().levelCount = c.opened;
        l.earn(120);
        l.endAndDecide();
        // Read from the loaded order table, so the checks follow the level's own data. Level 6 has
        // a bonus of 0 and gives 120 either way.
        const int bonus = fk::customerOrderArray::_customerOrderArray->currentLevel()->bonus;
        EXPECT_EQ(l.row("Bonus"), std::to_string(bonus)) << "the bonus is shown whether or not it is paid";
        EXPECT_EQ(l.wallet().TotalCurrency(), 120 + (c.paid ? bonus : 0));
        l.d.advance(1.1);
        EXPECT_EQ(l.row("Balance"), std::to_string(l.wallet().TotalCurrency()));
    }
}

TEST(LevelResult, RestartAndWinAgainPaysNoSecondBonus) {
    EndOfLevel l(5, 100);
    l.record().levelCount = 5;
    // The count is saved because the restart below loads the level anew.
    l.record().SaveDetails();
    l.earn(120);
    l.endAndDecide();
    ASSERT_EQ(l.wallet().TotalCurrency(), 220);

    // In this level ResumeClicked is the restart: it loads the scene again and logs the restart
    // event.
    l.gm->ResumeClicked();
    l.d.step(3);
    // The reload replaces the controller. The helpers all go through gm, so it has to be renewed
    // before earn or endAndDecide is used.
    l.gm = &levelController(l.d);
    EXPECT_FALSE(l.gm->EndGame) << "a fresh level";
    EXPECT_EQ(fk::MyConstants::currentWorldLEevelCount, 5) << "the hand-over still names level 5 the newest";
    l.d.advance(4.1);
    l.earn(120);
    l.endAndDecide();
    // The first win paid 120 + 100 and moved the record to 6. Level 5 is then no longer the
    // newest, so the second win adds only its 120: 220 + 120 = 340.
    EXPECT_EQ(l.wallet().TotalCurrency(), 340);
    EXPECT_EQ(l.record().levelCount, 6);
    EXPECT_TRUE(l.logged("Restart Level No - 5"));
}

// ---- achievements at the end of a level ----

TEST(LevelResult, CountsTheLevelEndAchievements) {
    struct Case {
        const char* what;
        int total;
        float tip;
        bool lostOne, burnt;
        // 2, 19, 4, 6, 24, 16, 23, 25 after the level (24 starts at 2)
        std::vector<int> after;
    };
    // The order matters: each list of expected counts is matched to these ids by position.
    const std::vector<int> ids{2, 19, 4, 6, 24, 16, 23, 25};
    // Tips are rounded with halves going to the even number: 37.5 counts as 38, 36.5 as 36. Id 25
    // takes the tip at 250 over the target but not at 150. Ids 2 and 19 count even on a fail,
    // while 4 and 6 need a pass. The lost customer and the burnt dish come in the same case, so it
    // doesn't tell which of them stops a count.
    for (const Case& c : {
             Case{"perfect pass 250 over", 350, 37.5f, false, false, {1, 1, 1, 1, 0, 38, 38, 38}},
             Case{"pass 150 over", 250, 37.5f, false, false, {1, 1, 1, 1, 0, 38, 38, 0}},
             Case{"pass with a tip half", 350, 36.5f, false, false, {1, 1, 1, 1, 0, 36, 36, 36}},
             Case{"pass, one lost, burnt", 120, 10, true, true, {0, 0, 0, 0, 0, 10, 10, 0}},
             Case{"fail", 90, 10, false, false, {1, 1, 0, 0, 3, 0, 0, 0}},
         }) {
        SCOPED_TRACE(c.what);
        EndOfLevel l(3);
        fk::AchivementController& list = addAchievementList(ids);
        l.d.step(2);
        // Starting from 2 makes both outcomes of id 24 visible: a fail raises it to 3, a pass
        // returns it to 0.
        list.reset(24, 2);
        l.earn(c.total);
        l.gm->tip = c.tip;
        // Nobody is really served here. The number is set by hand so that either nobody or exactly
        // one customer counts as lost.
        l.gm->customerServed = l.gm->noOfCustomer - (c.lostOne ? 1 : 0);
        l.gm->hasburn = c.burnt;
        l.endAndDecide();
        std::vector<int> got;
        for (int id : ids) got.push_back(achievementCount(list, id));
        EXPECT_EQ(got, c.after);
    }
}

TEST(LevelResult, ShowsTheAchievementButtonWhenMoreWaitToBeClaimed) {
    EndOfLevel l(3);
    fk::AchivementController& list = addAchievementList({2});
    l.d.step(2);
    // A goal of 1 means that a single count finishes the achievement. No coins are earned, so the
    // button has to appear on a failed level too.
    list.achivement[2]->totalcount = 1;  // the level's end completes it
    l.endAndDecide();
    EXPECT_TRUE(l.d.active(Screen + "/AchivementBtn"));
    EXPECT_TRUE(l.d.active(Screen + "/AchivementBtn/Pointer"));
    EXPECT_EQ(l.d.engine().prefs().getInt("AchivementTutorial"), 1);

    // Tapped, it opens the achievement list through the scene's hub.
    list.object().child(0)->setActive(false);
    ASSERT_TRUE(l.d.tap(Screen + "/AchivementBtn"));
    EXPECT_TRUE(list.object().child(0)->activeSelf());
}

// ---- waiting for the last coins ----

// Serves every dish of the customer from plate P1.
void serveWhole(EndOfLevel& l, fk::_CustomerOrderController& c) {
    // Puts the parts of one dish on the plate, taps the plate to serve it, then waits before the
    // same plate is filled for the next dish.
    for (const auto& dish : c.order->orders) {
        for (const auto& part : dish->Ingredients) l.put("/Plates/P1", part->object().name());
        l.holder("/Plates/P1").onTap();
        l.d.advance(0.5);
    }
}

TEST(LevelEndWait, ShowsTheResultOnlyOnceTheLastCustomersCoinHasReachedTheBar) {
    EndOfLevel l(3, 10);
    fk::_CustomerOrderController& c = l.nextSeated();
    serveWhole(l, c);
    // With every dish served the customer has to be on its way out, which is what makes its coin
    // the last one to wait for.
    ASSERT_TRUE(c.isleaving);
    // Copied now, because the customer is leaving and its object may be gone by the time the total
    // is compared.
    const int bill = c.cost;
    l.gm->TimeUP();
    // Stops at the first frame that shows the pop-up, so the next check proves the order: the
    // money arrived before it, not at some point while it was open.
    ASSERT_TRUE(l.d.stepUntil([&] { return l.d.active(Won); }, 60 * 30));
    EXPECT_EQ(l.gm->TotalCoin(), bill) << "the coin's money is in before the result shows";
    EXPECT_TRUE(l.gm->star1got);
    ASSERT_TRUE(l.d.stepUntil([&] { return l.decided(); }, 60 * 5));
    EXPECT_TRUE(l.d.active(Won + "/BigStar1"));
    EXPECT_EQ(l.wallet().TotalCurrency(), bill);
}

TEST(LevelEndWait, CollectsACoinLeftOnASeatWhateverItsObjectIsCalled) {
    EndOfLevel l(3, 100);
    eng::Object* seat = l.gm->Holders[2].get();
    seat->get<fk::HolderScript>()->isFull = true;
    eng::Object* coin = eng::instantiate(*l.d.engine().scenes().templateRoot("BurgerCoin"), seat);
    // Takes away the usual name, so the coin can only be found by its coinTap component.
    coin->setName("money");
    // Does by hand what a leaving customer would set up: the coin belongs to seat 2, which is
    // marked full above, and carries 40 coins.
    coin->get<fk::coinTap>()->id = 2;
    coin->get<fk::coinTap>()->money = 40;
    l.d.step();
    l.gm->TimeUP();
    l.d.step(2);
    EXPECT_TRUE(coin->get<fk::coinTap>()->tapped) << "collected at once, not two seconds later by itself";
    ASSERT_TRUE(l.d.stepUntil([&] { return l.decided(); }, 60 * 30));
    // 40 is below the target of 100, so the level fails, yet the coin still counts in the total
    // shown.
    EXPECT_EQ(l.gm->TotalCoin(), 40);
    l.d.advance(1.1);
    EXPECT_EQ(l.row("Total"), "40");
}

// A customer served one of two dishes, held on its seat by a pause.
fk::_CustomerOrderController& halfServedAndHeld(EndOfLevel& l) {
    fk::_CustomerOrderController* c = nullptr;
    // Looks for a seated customer with at least two dishes, so that one can be served and one
    // stays open. EXPECT is used because a function that returns a reference can't contain an
    // ASSERT.
    EXPECT_TRUE(l.d.stepUntil(
        [&] {
            for (auto& a : l.gm->Activecustomers)
                if (a && a->isOnSeat && a->order && a->order->orders.size() >= 2) c = a.get();
            return c != nullptr;
        },
        60 * 120));
    l.d.advance(0.4);
    // Served straight from the plate's items: a tapped plate may go to an earlier customer.
    for (const auto& part : c->order->orders[0]->Ingredients) l.put("/Plates/P1", part->object().name());
    EXPECT_TRUE(c->OrderMatch(l.holder("/Plates/P1").Ingredients, true));
    // One dish is already paid for, so the customer owes a coin although its order is unfinished.
    // Both tests below build on this state, and each one stops the customer from leaving in its
    // own way.
    EXPECT_TRUE(c->coinToDrop());
    return *c;
}

TEST(LevelEndWait, GivesUpWaitingForACustomerThatNeverLeaves) {
    EndOfLevel l(7, 100);
    fk::UIcontroller& hub = addUiHub();
    l.d.step();
    fk::_CustomerOrderController& c = halfServedAndHeld(l);
    hub.GamePause = true;  // nothing walks out while the level stands still
    const double ended = l.d.engine().time.time;
    l.gm->TimeUP();
    // Still inside the 15 s limit, so neither the pop-up nor the customer's coin may have come
    // yet.
    l.d.advance(14.5);
    EXPECT_FALSE(l.d.active(Won));
    EXPECT_TRUE(c.coinToDrop());
    ASSERT_TRUE(l.d.stepUntil([&] { return l.decided(); }, 60 * 5));
    // The parts add up to 17 s, and the remaining 0.2 s leaves room for single frames. The start
    // is taken from the engine's clock, so real time plays no part.
    EXPECT_LT(l.d.engine().time.time - ended, 17.2) << "15 s of waiting, a second for the seats, a second of stars";
}

TEST(LevelEndWait, ACelebritysFreezeDoesNotHoldTheOthersBack) {
    EndOfLevel l(7, 10);
    fk::_CustomerOrderController& c = halfServedAndHeld(l);
    l.gm->CelebrityOn = true;  // everyone but the celebrity stands still
    const int bill = c.cost;
    l.gm->TimeUP();
    l.d.step(2);
    // Two frames after the end the customer must already be leaving, although the celebrity's
    // freeze is still on.
    EXPECT_TRUE(c.isleaving);
    // 12 s is shorter than the 15 s after which the level gives up, so the result has to come from
    // the coin arriving and not from the limit.
    ASSERT_TRUE(l.d.stepUntil([&] { return l.decided(); }, 60 * 12));
    EXPECT_EQ(l.gm->TotalCoin(), bill);
}

// ---- the level-up pop-up ----

TEST(LevelUpPopup, RewardsComeFromTheTableOrBeyondItFromTheWalletsRule) {
    EndOfLevel l;
    ASSERT_EQ(l.wallet().ExperienceLevel.size(), 60u);
    // Six entries cover levels 0 to 5, so 5 is the last one read from the table and 6 the first
    // one paid by the rule.
    l.wallet().ExperienceLevel.resize(6);  // a short table: past level 5 the wallet's rule pays
    struct Case {
        int level;
        fk::level_end::LevelUpReward reward;
    };
    // The coins are 50 times the level on both sides of the table's end: 5 gives 250, 6 gives 300,
    // 24 gives 1200. The gems rise more slowly.
    for (Case c : {Case{0, {0, 3}}, Case{5, {250, 4}}, Case{6, {300, 4}}, Case{14, {700, 5}}, Case{19, {950, 6}},
                   Case{24, {1200, 6}}}) {
        fk::level_end::LevelUpReward got = fk::level_end::levelUpReward(l.wallet(), c.level);
        EXPECT_EQ(got, c.reward) << c.level << ": " << got.coins << " coins, " << got.gems << " gems";
    }
}

TEST(LevelUpPopup, ShowsBeforeTheResultAndOkDecidesIt) {
    struct Case {
        int fromLevel, xp;
        const char* reached;
        const char* coins;
        const char* gems;
    };
    // Past the table's end (level 7), and two level-ups in one level (the first shows).
    for (Case c : {Case{0, 50, "1", "0", "3"}, Case{7, 50, "8", "350", "4"}, Case{1, 130, "2", "50", "3"}}) {
        SCOPED_TRACE(c.fromLevel);
        EndOfLevel l(3);
        l.wallet().ExperienceLevel.resize(6);  // a table that ends after level 5
        l.wallet().CurrentExperienceLevel = c.fromLevel;
        l.wallet().TargetExperienceLevel = 50;
        l.wallet().SaveDetails();
        // The controller noted the wallet's level when play opened, before this test changed it,
        // so the field is brought into line by hand.
        l.gm->levelno = c.fromLevel;
        // With a target of 50, an amount of 50 is just enough for one level, and 130 goes through
        // two.
        l.gm->UpdateXp(c.xp);
        l.earn(120);
        l.gm->TimeUP();
        ASSERT_TRUE(l.d.stepUntil([&] { return l.d.active(LevelUp); }, 60 * 10));
        l.d.advance(1.1);
        EXPECT_EQ(l.text(LevelUp + "/Panel/Experience"), std::string("You Have Reached Experience Level ") + c.reached);
        EXPECT_EQ(l.text(LevelUp + "/Panel/Coins"), c.coins);
        EXPECT_EQ(l.text(LevelUp + "/Panel/Gems"), c.gems);
        EXPECT_EQ(l.d.engine().prefs().getInt("LevelUpPopup"), 1);
        EXPECT_FALSE(l.decided()) << "the result waits for OK";
        // Taken with the pop-up open. OK then adds only the level's own 120, also in the cases
        // that show 350 or 50 coins of reward.
        const int before = l.wallet().TotalCurrency();

        l.button(LevelUp + "/Panel/OkButton").click();
        // No frame is stepped after the click: closing the pop-up and deciding the result both
        // happen inside it.
        EXPECT_FALSE(l.d.active(LevelUp));
        EXPECT_TRUE(l.decided());
        // OK brings the controller's level up to the wallet's, also when two levels were gained
        // and only the first was shown.
        EXPECT_EQ(l.gm->levelno, l.wallet().CurrentExperienceLevel);
        EXPECT_EQ(l.wallet().TotalCurrency(), before + 120);
    }
}

// ---- doubling ----

TEST(Doubling, AVideoEndingBeforeTheResultPaysNothingAndAfterItPaysOnce) {
    EndOfLevel l(3, 100);
    l.earn(120);
    l.gm->TimeUP();
    // The button is already visible while the stars show, but it can't be pressed until the result
    // is decided.
    ASSERT_TRUE(l.d.stepUntil([&] { return l.d.active(Won + "/Coin2xButton"); }, 60 * 10));
    EXPECT_FALSE(l.button(Won + "/Coin2xButton").interactable);
    l.gm->Coin2X();  // a video finishing while the stars still show
    EXPECT_EQ(l.gm->TotalCoin(), 120);
    EXPECT_EQ(l.wallet().TotalCurrency(), 0);
    ASSERT_TRUE(l.d.stepUntil([&] { return l.decided(); }, 60 * 5));
    EXPECT_EQ(l.wallet().TotalCurrency(), 120) << "the result is judged on the undoubled total";
    EXPECT_TRUE(l.button(Won + "/Coin2xButton").interactable);

    l.gm->Coin2X();
    // The pass has already paid 120. Doubling raises the total to 240 and pays that on top: 120 +
    // 240 = 360.
    EXPECT_EQ(l.wallet().TotalCurrency(), 360) << "a pass gives three times the total in all";
    EXPECT_FALSE(l.d.active(Won + "/Coin2xButton"));
    l.d.advance(1.1);
    EXPECT_EQ(l.row("Total"), "240");
    // Called directly although the button is gone, so the limit of one doubling has to be kept by
    // the method itself.
    l.gm->Coin2X();
    EXPECT_EQ(l.wallet().TotalCurrency(), 360) << "one doubling per level";
}

TEST(Doubling, AfterAFailPaysTwiceTheTotal) {
    EndOfLevel l(3, 100);
    l.earn(50);
    l.endAndDecide();
    EXPECT_EQ(l.wallet().TotalCurrency(), 0);
    l.gm->Coin2X();
    // The fail paid nothing, so only the doubled total arrives: 2 x 50 = 100.
    EXPECT_EQ(l.wallet().TotalCurrency(), 100);
}

TEST(Doubling, NeverTakesCoins) {
    for (int charge : {10, 25}) {  // a total of 0, and of -15
        SCOPED_TRACE(charge);
        EndOfLevel l(3, 100);
        // Gives the wallet something to lose. With a total of -15, paying out the double would
        // take 30 coins from it.
        l.wallet().UpdateCurrency(500);
        l.earn(10);
        l.gm->bindetuction(charge);
        l.endAndDecide();
        EXPECT_FALSE(l.d.active(Won + "/Coin2xButton"));
        // The hidden button alone wouldn't be enough: the call itself must leave the wallet at 500
        // and the total as it was.
        l.gm->Coin2X();
        EXPECT_EQ(l.wallet().TotalCurrency(), 500);
        EXPECT_EQ(l.gm->TotalCoin(), 10 - charge);
    }
}

// ---- leaving the result ----

TEST(LevelResult, NextHidesTheAfterLevelPopUpsAndGoesToTheWorldsStoreScreenThroughTheOverlay) {
    EndOfLevel l(3);
    // The overlay and the hub have to be in place before the level ends, because Next goes through
    // both.
    fk::loading& overlay = keepLoadingOverlay();
    fk::UIcontroller& hub = *fk::UIcontroller::_uiController;
    ASSERT_EQ(hub.afterLevelPopups.size(), 3u);
    l.earn(120);
    l.endAndDecide();
    EXPECT_TRUE(hub.GamePause) << "the result pauses the level";
    hub.afterLevelPopups[1]->setActive(true);  // as a level-end ad moment shows one
    EXPECT_FALSE(l.button(Won + "/NextButton").interactable) << "not while the balance counts up";
    l.d.advance(1.1);
    // Stops time after the balance has finished counting, so the check below shows that Next sets
    // the scale back to 1.
    l.d.engine().time.timeScale = 0;
    l.button(Won + "/NextButton").click();
    EXPECT_EQ(fk::MyConstants::message, "ShowStore");
    EXPECT_EQ(l.d.engine().time.timeScale, 1);
    for (const auto& popup : hub.afterLevelPopups) EXPECT_FALSE(popup->activeSelf()) << popup->path();
    EXPECT_TRUE(overlay.IsLoading());
    EXPECT_EQ(overlay.SceneName, "City1Store");
    // Just short of the 3 s, to show that the scene doesn't change while the cover has only begun.
    l.d.advance(2.9);
    EXPECT_EQ(l.d.engine().scenes().activeName(), "City1GamePlay") << "the cover shows for 3 s first";
    // The store screen is parsed on another thread: frames leave it a moment of real time.
    auto inTheStore = [&] {
        if (l.d.engine().scenes().activeName() == "City1Store") return true;
        // A sleep of 1 ms per frame gives the 5000 frames at least 5 s of real time, because
        // simulated frames alone could run out before the other thread has finished.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    };
    ASSERT_TRUE(l.d.stepUntil(inTheStore, 5000));
}

TEST(LevelResult, EndsOnceWhicheverComesFirst) {
    EndOfLevel l(3);
    l.earn(120);
    l.endAndDecide();
    // Both ways of ending are tried after the result is decided. A second pass through it would
    // pay another 120 and log the completion again.
    l.gm->TimeUP();
    l.gm->GameEnd();
    l.d.advance(3);
    EXPECT_EQ(l.wallet().TotalCurrency(), 120);
    int completes = 0;
    // The comparison is made first and adds 1 for a match or 0 otherwise, so this counts the
    // events instead of merely finding one.
    for (const auto& e : l.events()) completes += e == "Level_Complete3";
    EXPECT_EQ(completes, 1);
}

}  // namespace
