// The customer on the fixture level: its patience, the walk to its seat with the
// order bubble and the bell, serving dish by dish (which dish a plate serves,
// the mood, the patience given back, the tip window), leaving with or without a
// coin, what it gives back to the pool, the level's end, the body's animation
// events, and level tables with customers who order nothing.
#include <gtest/gtest.h>

#include <set>

#include "kitchen_play.hpp"
#include "platform/core/log.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "state/my_utils.hpp"

using namespace fk;
using kitchen_tests::Kitchen;
using kitchen_tests::seated;

namespace {

using Items = std::vector<eng::Ref<_IngredientDetail>>;

// The details are read from the loaded template roots, so no plate or ingredient object is created
// in the scene. Each name has to be a known template, because the lookup result is used without a
// check.
Items items(Kitchen& k, const std::vector<std::string>& names) {
    Items out;
    for (const auto& n : names) out.emplace_back(k.d.engine().scenes().templateRoot(n)->get<_IngredientDetail>());
    return out;
}
// The two plates most tests serve. On the bill a burger is worth 14 and a cola 5, which is where
// totals such as 19 (one of each) and 28 (two burgers) come from.
const std::vector<std::string> Burger = {"FixtureBun", "FixturePatty"};
const std::vector<std::string> Cola = {"FixtureCola"};

// The dish is the first child of its place, and a tick is added behind it once served, so child 0
// stays the dish. The tests read nullptr as "no dish shown here".
eng::Object* dishIn(eng::Object* bubble, int place) {
    eng::Object* p = bubble->find("Orders/Place" + std::to_string(place));
    return p ? p->child(0) : nullptr;
}

// ---- arrival ----

TEST(CustomerArrival, WalksInOnItsSeatsLayerThenSitsOnTheSeatedLayerWithItsBubbleOpen) {
    Kitchen k({{"FixtureBurgerDish", "FixtureColaDish"}});
    k.open();
    // Stepping stops as soon as the customer exists, so the checks below see it at the start of
    // its walk, before it has moved half a unit.
    ASSERT_TRUE(k.d.stepUntil([&] { return !seated(*k.gm).empty(); }, 120));
    double created = k.d.engine().time.time;
    _CustomerOrderController& c = *seated(*k.gm)[0];
    auto* body = c.object().find("Body")->get<eng::SpriteRenderer>();

    EXPECT_FALSE(c.isOnSeat);
    EXPECT_TRUE(k.gm->Activecustomers.empty()) << "plates are offered to seated customers only";
    EXPECT_LT(c.object().localPosition().x, -9.5f) << "direction 0 comes in from x = -10";
    EXPECT_EQ(body->sortingLayer, "L0");
    EXPECT_EQ(c.object().localScale().x, 1.5f);
    EXPECT_EQ(c.currentOrders, 2);
    EXPECT_EQ(c.remainingOrders, 2);
    eng::Object* bubble = k.d.find("/HUD/Bubble0");
    ASSERT_NE(dishIn(bubble, 0), nullptr);
    EXPECT_EQ(dishIn(bubble, 0)->name(), "FixtureBurgerDish(Clone)");
    EXPECT_EQ(dishIn(bubble, 1)->name(), "FixtureColaDish(Clone)");
    EXPECT_TRUE(k.d.active("/HUD/Bubble0/Orders/Place1"));
    EXPECT_FALSE(k.d.active("/HUD/Bubble0/Orders/Place2"));
    EXPECT_EQ(k.d.find("/HUD/Bar0")->get<eng::Image>()->fillAmount, 1.f);
    EXPECT_EQ(bubble->localScale().x, 0.f) << "the bubble opens once the customer sits";

    // isOnSeat turns true first. The bell has not rung at that point, and the two steps further
    // down give the exact position, the seated layer and the bell time to follow.
    ASSERT_TRUE(k.d.stepUntil([&] { return c.isOnSeat; }, 600));
    EXPECT_NEAR(k.d.engine().time.time - created, 10.0 / 6.0, 0.05) << "10 units at 6 units a second";
    ASSERT_EQ(k.gm->Activecustomers.size(), 1u);
    EXPECT_EQ(k.played("order_bell"), 0);
    k.d.step(2);
    EXPECT_EQ(c.object().localPosition().x, 0.f);
    EXPECT_EQ(body->sortingLayer, "L5");
    EXPECT_EQ(c.object().find("Body/Choti")->get<eng::SpriteRenderer>()->sortingLayer, "L5");
    EXPECT_EQ(k.played("order_bell"), 1);
    // The bubble grows from scale 0 to its full 0.2 over a short animation, so the check has to
    // wait for it to finish.
    k.d.advance(0.35);
    EXPECT_NEAR(bubble->localScale().x, 0.2f, 1e-4);
}

TEST(CustomerArrival, ComesInFromTheSideItsEntrySaysAndLeavesTowardsTheOther) {
    for (int direction : {0, 1}) {
        Kitchen k({{"FixtureColaDish"}, {"FixtureColaDish"}});
        // Every entry gets the direction, so it does not matter which one the first customer is
        // made from. This has to happen before the kitchen opens and customers are created.
        for (auto& entry : customerOrderArray::_customerOrderArray->currentLevel()->customers)
            entry.Direction = direction;
        k.open();
        ASSERT_TRUE(k.d.stepUntil([&] { return !seated(*k.gm).empty(); }, 120));
        _CustomerOrderController& c = *seated(*k.gm)[0];
        // Multiplying by the sign mirrors the axis, so one pair of checks serves both directions:
        // starting at -10 with side -1 and at 10 with side 1 both give 10, and the far side is
        // negative in both.
        float side = direction == 0 ? -1.f : 1.f;
        EXPECT_GT(side * c.object().localPosition().x, 9.5f) << direction;
        ASSERT_TRUE(k.d.stepUntil([&] { return c.isOnSeat; }, 600));
        // Sending a customer away by hand takes both steps: the flag first, then Leave(). The
        // other tests that dismiss an unserved customer use the same pair.
        c.isleaving = true;
        c.Leave();
        k.d.advance(3.0);
        EXPECT_LT(side * c.object().localPosition().x, -1.f) << direction << ": walks out the other way";
    }
}

struct PatienceCase {
    int level;
    float bonus;
    int templateId;  // 0: 40 s, 1: 50 s
    float patience;
};

TEST(CustomerArrival, PatienceIsTheTemplatesPlusTheBonusAndLongerUpToLevelFive) {
    // The bonus is added before the factor: at level 3, (40 + 5) * 1.75 = 78.75, not 40 * 1.75 + 5
    // = 75. Levels 5 and 6 sit on either side of the limit, so level 6 gets the plain 45 or 50.
    const std::vector<PatienceCase> cases = {
        {3, 5, 0, 45 * 1.75f}, {5, 0, 1, 50 * 1.75f}, {6, 5, 0, 45}, {6, 0, 1, 50}};
    for (const auto& c : cases) {
        Kitchen k({{"FixtureColaDish"}}, 100, c.level);
        // The bonus is a global and has to be set before the customer appears, because its
        // patience is compared as soon as it exists.
        MyConstants::customerPatience = c.bonus;
        k.open();
        // The templates differ in their base patience, so the pool is narrowed to one of them;
        // otherwise the expected value would depend on which customer came.
        k.onlyTemplate(c.templateId);
        ASSERT_TRUE(k.d.stepUntil([&] { return !seated(*k.gm).empty(); }, 120));
        EXPECT_FLOAT_EQ(seated(*k.gm)[0]->CustomerPatience, c.patience) << "level " << c.level;
    }
}

// A patience of a moment (a template or a bonus that leaves too little) is a second.
TEST(CustomerArrival, APatienceBelowOneSecondIsRaisedToOne) {
    // Added to the 40 s template these give -5, 0.3 and -20, so both negative totals and a
    // positive fraction have to end at 1. Level 6 keeps the factor of the early levels out of the
    // sum.
    for (float bonus : {-45.f, -40.f + 0.3f, -60.f}) {
        Kitchen k({{"FixtureColaDish"}}, 100, 6);
        MyConstants::customerPatience = bonus;
        k.open();
        k.onlyTemplate(0);
        ASSERT_TRUE(k.d.stepUntil([&] { return !seated(*k.gm).empty(); }, 120));
        EXPECT_FLOAT_EQ(seated(*k.gm)[0]->CustomerPatience, 1) << bonus;
    }
}

// ---- serving ----

struct Seated {
    Kitchen k;
    // Points into the kitchen's scene and does not keep the customer alive. A test that waits
    // until the customer has gone takes an eng::Ref first and asks that instead.
    _CustomerOrderController* c = nullptr;
    // Opens the kitchen and waits for the first customer, so a test body starts with someone who
    // can be served at once. Level 1 is the default.
    explicit Seated(kitchen_tests::OrderList orders, int level = 1) : k(orders, 100, level) {
        k.open();
        c = &k.nextSeated();
    }
};

TEST(Serving, APlateMatchingTheSecondDishServesItWhileTheFirstWaits) {
    Seated s({{"FixtureBurgerDish", "FixtureColaDish"}});
    _CustomerOrderController& c = *s.c;
    // The second argument decides whether a match is really served or only reported. The cola does
    // not fit the burger in place 0, so the search goes on to place 1.
    EXPECT_TRUE(c.OrderMatch(items(s.k, Cola), true));
    EXPECT_FALSE(c.served[0]);
    EXPECT_TRUE(c.served[1]);
    EXPECT_EQ(c.remainingOrders, 1);
    EXPECT_EQ(c.cost, 5);
    EXPECT_TRUE(c.Orders[0]);
    EXPECT_FALSE(c.Orders[1]) << "a served place's entry is cleared";
    eng::Object* place = s.k.d.find("/HUD/Bubble0/Orders/Place1");
    ASSERT_EQ(place->childCount(), 2u) << "the served dish stays shown, with its tick after it";
    EXPECT_EQ(place->child(1)->name(), "FixtureTick(Clone)");
    EXPECT_FALSE(c.isleaving);
    // The same plate again finds nothing left to serve.
    EXPECT_FALSE(c.OrderMatch(items(s.k, Cola), true));
    // The cola's place is already marked served, so a repeated plate cannot be billed twice: the
    // cost stays 5 instead of becoming 10.
    EXPECT_EQ(c.cost, 5);
}

TEST(Serving, TwoOrderedDishesAlikeAreServedOneAtATimeInTheirOrder) {
    Seated s({{"FixtureBurgerDish", "FixtureBurgerDish"}});
    _CustomerOrderController& c = *s.c;
    ASSERT_TRUE(c.OrderMatch(items(s.k, Burger), true));
    EXPECT_TRUE(c.served[0]);
    EXPECT_FALSE(c.served[1]);
    // Place 0 is marked served by now, so the same plate passes over it and lands on place 1. That
    // brings the bill to 14 + 14 = 28 and leaves nothing to wait for, which makes OrderMatch set
    // isleaving itself.
    ASSERT_TRUE(c.OrderMatch(items(s.k, Burger), true));
    EXPECT_TRUE(c.served[1]);
    EXPECT_EQ(c.cost, 28);
    EXPECT_TRUE(c.isleaving);
}

TEST(Serving, AskingWithoutServingOrWithNoMatchChangesNothing) {
    Seated s({{"FixtureBurgerDish"}});
    _CustomerOrderController& c = *s.c;
    EXPECT_TRUE(c.OrderMatch(items(s.k, Burger), false));
    EXPECT_FALSE(c.OrderMatch(items(s.k, Cola), true));
    // A bun alone is only part of the burger; a plate has to match a dish completely, not just
    // contain some of its ingredients.
    EXPECT_FALSE(c.OrderMatch(items(s.k, {"FixtureBun"}), true));
    EXPECT_FALSE(c.served[0]);
    EXPECT_EQ(c.remainingOrders, 1);
    EXPECT_EQ(c.cost, 0);
    EXPECT_EQ(s.k.d.engine().prefs().getInt("TotalXp", 0), 0);
}

TEST(Serving, EachDishPaysItsExperienceAtOnce) {
    Seated s({{"FixtureCheeseburgerDish", "FixtureColaDish"}});
    ASSERT_TRUE(s.c->OrderMatch(items(s.k, {"FixtureCheese", "FixtureBun", "FixturePatty"}), true));
    // The default of -1 tells a stored total from a missing one. The cola is still open here, so
    // the experience is paid per dish and not when the customer leaves.
    EXPECT_EQ(s.k.d.engine().prefs().getInt("TotalXp", -1), 3);
    EXPECT_EQ(s.k.text("/HUD/XpText"), "3");
    EXPECT_EQ(s.c->cost, 19);
}

struct MoodCase {
    const char* mood;
    bool turnsHappy;
};

TEST(Serving, OnlyACustomerInNoMoodTurnsHappy) {
    for (const MoodCase& m :
         {MoodCase{"calm", true}, MoodCase{"frustrate", false}, MoodCase{"angry", false}, MoodCase{"happy", false}}) {
        // Two colas are ordered so that the one served below is not the last dish, and the mood
        // change is seen without the customer starting to leave.
        Seated s({{"FixtureColaDish", "FixtureColaDish"}});
        _CustomerOrderController& c = *s.c;
        std::string mood = m.mood;
        // "calm" matches none of the three names, so all flags are false in that case; each of the
        // other cases sets exactly one.
        c.frustrate = mood == "frustrate";
        c.angry = mood == "angry";
        c.happy = mood == "happy";
        // Sounds from the arrival are dropped, so the count below covers this one serving only.
        eng::nullMixer()->clearLog();
        ASSERT_TRUE(c.OrderMatch(items(s.k, Cola), true));
        EXPECT_EQ(c.animator()->triggerSet("happy"), m.turnsHappy) << mood;
        // Turning happy may play either of the two sounds. Summing them accepts both but still
        // fails if none or more than one is heard.
        int chimes = Kitchen::played("happy") + Kitchen::played("tip");
        EXPECT_EQ(chimes, m.turnsHappy ? 1 : 0) << mood;
        if (m.turnsHappy) {
            EXPECT_TRUE(c.happy);
            EXPECT_FALSE(c.idle);
        }
        EXPECT_EQ(c.frustrate, mood == "frustrate") << mood;
        EXPECT_EQ(c.angry, mood == "angry") << mood;
    }
}

struct PatienceBackCase {
    float used, after;
};

TEST(Serving, ADishWithMoreToComeGivesFiveSecondsOfPatienceBack) {
    // With 50 s of patience, 5 s are a share of 0.1; near the start it goes below 0.
    for (const PatienceBackCase& p : {PatienceBackCase{0.2f, 0.1f}, PatienceBackCase{0.05f, -0.05f}}) {
        Seated s({{"FixtureColaDish", "FixtureBurgerDish"}});
        _CustomerOrderController& c = *s.c;
        c.CustomerPatience = 50;
        // The bar shows 1 minus the used share. Both are set by hand, and no step runs before
        // serving, so nothing drains in between: used 0.2 with the bar at 0.8 becomes 0.1 with the
        // bar at 0.9.
        c.setPatienceUsed(p.used);
        eng::Image* bar = s.k.d.find("/HUD/Bar0")->get<eng::Image>();
        bar->fillAmount = 1 - p.used;
        ASSERT_TRUE(c.OrderMatch(items(s.k, Cola), true));
        EXPECT_FLOAT_EQ(c.patienceUsed(), p.after);
        // Neither value is clamped: with 0.05 used, giving back 0.1 leaves -0.05, and the bar's
        // fill amount becomes 1.05.
        EXPECT_FLOAT_EQ(bar->fillAmount, 1 - p.after);
        // The last dish gives nothing back: the customer goes.
        ASSERT_TRUE(c.OrderMatch(items(s.k, Burger), true));
        EXPECT_FLOAT_EQ(c.patienceUsed(), p.after);
    }
}

// A customer whose world tips: 10 coins on the bill.
class TippingCustomer : public _CustomerOrderController {
public:
    int tips = 0;
    // The extra 10 goes onto the bill before the coin is made, so the coin carries it, and hasTip
    // makes the coin show its tip mark. The counter lets a test see that the hook ran exactly once
    // or not at all.
    void Give_Tips() override {
        ++tips;
        cost += 10;
        hasTip = true;
    }
};

// Seats the customer without the game manager's own spawning: the object is created under seat 0
// and given its bubble, bar, seat number, patience and coin by hand. All of this has to be in
// place before go() starts the walk.
TippingCustomer& seatTippingCustomer(Kitchen& k) {
    // The registry outlives a single kitchen and this helper runs once per case, so the type is
    // registered only the first time.
    if (!eng::registry().has("TestTippingCustomer"))
        eng::registry().add<TippingCustomer, _CustomerOrderController>("TestTippingCustomer");
    eng::Object* seat = k.gm->Holders[0].get();
    seat->get<HolderScript>()->isFull = true;
    auto* c = eng::createObject("Tipper", seat)->add<TippingCustomer>();
    c->popUp = k.d.find("/HUD/Bubble0");
    c->bar = k.d.find("/HUD/Bar0");
    c->_gameManager = k.gm;
    c->slotNo = 0;
    c->CONSTANT_CUSTOMER_PATIENCE = 40;
    c->coinPrefab = k.d.engine().scenes().templateRoot("FixtureCoin");
    c->go();
    // A fatal ASSERT needs a function returning void, so this helper, which returns a reference,
    // uses EXPECT. The short wait after it lets the bubble finish opening.
    EXPECT_TRUE(k.d.stepUntil([&] { return c->isOnSeat; }, 600));
    k.d.advance(0.4);
    return *c;
}

struct TipCase {
    float used;     // share of the patience used at the last dish
    float tipTime;  // the interior bonus
    bool tips;
};

TEST(Serving, TheLastDishWithinTheTipWindowBringsATip) {
    // The edge itself still earns a tip: 0.40 does and 0.41 does not. A bonus of 10 moves that
    // edge to 0.50, with 0.51 outside. A share below 0, possible after patience was given back,
    // counts as early.
    for (const TipCase& tc : {TipCase{0.4f, 0, true}, TipCase{0.41f, 0, false}, TipCase{0.5f, 10, true},
                              TipCase{0.51f, 10, false}, TipCase{-0.1f, 0, true}}) {
        Kitchen k({{"FixtureColaDish"}});
        MyConstants::TipTime = tc.tipTime;
        TippingCustomer& c = seatTippingCustomer(k);
        c.setPatienceUsed(tc.used);
        ASSERT_TRUE(c.OrderMatch(items(k, Cola), true));
        EXPECT_EQ(c.tips, tc.tips ? 1 : 0) << tc.used << " with " << tc.tipTime;
        // The coin drops two seconds after the last dish. It is worth 5 for the cola, or 5 + 10 =
        // 15 with the tip.
        k.d.advance(2.1);
        eng::Object* coin = k.coinOn(0);
        ASSERT_NE(coin, nullptr);
        EXPECT_EQ(coin->get<coinTap>()->money, tc.tips ? 15 : 5);
        EXPECT_EQ(coin->find("Tip")->activeSelf(), tc.tips) << "the tip mark";
    }
}

// ---- leaving ----

TEST(Leaving, AServedCustomerLeavesACoinWorthItsBillAndKeepsTheSeatUntilItIsCollected) {
    Seated s({{"FixtureBurgerDish", "FixtureColaDish"}, {"FixtureColaDish"}});
    _CustomerOrderController& c = *s.c;
    ASSERT_TRUE(c.OrderMatch(items(s.k, Burger), true));
    ASSERT_TRUE(c.OrderMatch(items(s.k, Cola), true));
    EXPECT_TRUE(c.isleaving);
    // Both counters move with the last dish, well before the coin drops or the customer walks
    // away.
    EXPECT_EQ(s.k.gm->customerServed, 1);
    EXPECT_EQ(s.k.gm->customerLeave, 1);
    // The waits of 1.9 s and 0.2 s bracket the two seconds between the last dish and the coin:
    // absent just before, present just after.
    s.k.d.advance(1.9);
    EXPECT_EQ(s.k.coinOn(0), nullptr);
    s.k.d.advance(0.2);
    eng::Object* coin = s.k.coinOn(0);
    ASSERT_NE(coin, nullptr);
    // 14 for the burger and 5 for the cola.
    EXPECT_EQ(coin->get<coinTap>()->money, 19);
    EXPECT_EQ(coin->get<coinTap>()->id, 0);
    EXPECT_FLOAT_EQ(coin->localScale().x, 0.8f);
    EXPECT_FLOAT_EQ(coin->localPosition().y, c.coinPosition.y);
    EXPECT_FALSE(coin->find("Tip")->activeSelf());
    EXPECT_TRUE(s.k.seatFull(0));
    EXPECT_EQ(Kitchen::played("coin"), 1) << "the coin drops";
    EXPECT_EQ(c.object().localPosition().x, 0.f) << "it waits half a second before it walks";
    s.k.d.advance(0.6);
    EXPECT_GT(c.object().localPosition().x, 0.f);
}

TEST(Leaving, AnUnservedCustomerFreesItsSeatAfterTwoSecondsAndTheSeatTakesOthersOnceItHasGone) {
    Seated s({{"FixtureBurgerDish"}, {"FixtureColaDish"}, {"FixtureColaDish"}});
    _CustomerOrderController& c = *s.c;
    // The reference turns false when the customer's object is destroyed, which is how the test
    // notices that it has walked out.
    eng::Ref<_CustomerOrderController> walker(&c);
    eng::Object* bubble = s.k.d.find("/HUD/Bubble0");
    // Counted while this customer's own template is out of the pool, hence the "+ 1" expected
    // after it has gone.
    size_t pool = s.k.gm->customers.size();
    c.isleaving = true;
    c.Leave();
    EXPECT_EQ(s.k.gm->customerLeave, 1);
    s.k.d.advance(1.9);
    EXPECT_TRUE(s.k.seatFull(0));
    EXPECT_LT(bubble->localScale().x, 0.1f) << "the bubble closes meanwhile";
    s.k.d.advance(0.2);
    // The seat's flag is cleared at two seconds, but the customer's object is still under the
    // seat. The checks below show that the flag alone is not enough to seat someone new.
    EXPECT_FALSE(s.k.seatFull(0));
    EXPECT_EQ(s.k.coinOn(0), nullptr) << "nothing served, nothing paid";
    EXPECT_EQ(dishIn(bubble, 0), nullptr) << "the unserved dish is taken off the bubble";
    EXPECT_FALSE(s.k.gm->slots[0]);

    // Still walking out on the seat: nobody new sits there yet.
    s.k.gm->Holders[1]->get<HolderScript>()->isFull = true;
    s.k.gm->Holders[2]->get<HolderScript>()->isFull = true;
    s.k.gm->AddCustomer();
    s.k.d.step(3);
    // The one customer found is still the one walking out; the call to AddCustomer seated nobody.
    EXPECT_EQ(seated(*s.k.gm).size(), 1u);
    EXPECT_TRUE(s.k.d.stepUntil([&] { return !walker; }, 600));
    EXPECT_EQ(s.k.gm->customers.size(), pool + 1) << "its template is back in the pool";
    EXPECT_TRUE(s.k.gm->Activecustomers.empty());
    s.k.gm->AddCustomer();
    ASSERT_TRUE(s.k.d.stepUntil([&] { return !seated(*s.k.gm).empty(); }, 10));
    EXPECT_EQ(seated(*s.k.gm)[0]->slotNo, 0);
}

TEST(Leaving, ACustomerServedSomeOfItsDishesPaysForThose) {
    Seated s({{"FixtureBurgerDish", "FixtureColaDish"}, {"FixtureColaDish"}});
    ASSERT_TRUE(s.c->OrderMatch(items(s.k, Cola), true));
    s.c->isleaving = true;
    s.c->Leave();
    s.k.d.advance(2.1);
    ASSERT_NE(s.k.coinOn(0), nullptr);
    // Only the cola is paid. The burger's 14 is left off because that dish was never served.
    EXPECT_EQ(s.k.coinOn(0)->get<coinTap>()->money, 5);
    EXPECT_EQ(s.k.gm->customerServed, 0) << "it counts as lost";
}

TEST(Leaving, ASpecialCustomerGivesNoTemplateBackAndCountsItsPaidVisit) {
    Kitchen k({{"FixtureColaDish"}, {"FixtureColaDish"}, {"FixtureColaDish"}}, 100, 9);
    // A special customer whose number is also an ordinary template's index.
    k.d.engine().scenes().templateRoot("FixtureCelebrity")->get<_CustomerOrderController>()->id = 1;
    k.open();
    k.gm->customerServed = 1;
    _CustomerOrderController& special = k.nextSeated();
    // Confirms that the setup above really brought the special customer; the pool checks below
    // would mean little with an ordinary one.
    ASSERT_TRUE(special.isSpecial);
    EXPECT_FALSE(special.fromPool);
    // Both ordinary templates are still in the pool while the special customer sits. If returning
    // went by its id of 1 alone, the pool would end up with a third entry.
    ASSERT_EQ(k.gm->customers.size(), 2u);
    eng::Ref<_CustomerOrderController> gone(&special);
    ASSERT_TRUE(special.OrderMatch(items(k, Cola), true));
    ASSERT_TRUE(k.d.stepUntil([&] { return !gone; }, 600));
    EXPECT_EQ(k.gm->customers.size(), 2u) << "nothing was taken, nothing is given back";
    EXPECT_EQ(MyUtils::GetInt("City1Count3"), 1);

    // An ordinary customer after it gives its own template back.
    _CustomerOrderController& ordinary = k.nextSeated();
    EXPECT_TRUE(ordinary.fromPool);
    // An ordinary customer does take a template out, so the pool goes from 2 to 1 and returns to 2
    // when it has gone.
    EXPECT_EQ(k.gm->customers.size(), 1u);
    eng::Ref<_CustomerOrderController> left(&ordinary);
    ordinary.isleaving = true;
    ordinary.Leave();
    ASSERT_TRUE(k.d.stepUntil([&] { return !left; }, 600));
    EXPECT_EQ(k.gm->customers.size(), 2u);
    EXPECT_EQ(MyUtils::GetInt("City1Count3"), 1);
}

TEST(Leaving, TheLastCustomerGoneEndsTheLevelOnce) {
    Seated s({{"FixtureColaDish"}});
    // The only customer has already come in, so nobody is left to arrive and its departure decides
    // the end of the level.
    ASSERT_EQ(s.k.gm->customerLeft, 0);
    ASSERT_TRUE(s.c->OrderMatch(items(s.k, Cola), true));
    s.k.d.advance(1.9);
    EXPECT_FALSE(s.k.gm->EndGame);
    s.k.d.advance(0.7);
    EXPECT_TRUE(s.k.gm->EndGame) << "after its coin has dropped";
    // The repeating call that brings customers in has to stop as well, or it would keep running
    // after the level's end.
    EXPECT_FALSE(s.k.gm->isInvoking("AddCustomer"));
}

TEST(Leaving, AchievementsCountLostAndFullyServedCustomers) {
    Seated s({{"FixtureColaDish"}, {"FixtureColaDish"}, {"FixtureColaDish"}});
    AchivementController& list = kitchen_tests::addAchievementList({1, 4, 6, 8, 17, 21, 28});
    s.k.d.step();
    // Entries 4 and 6 start at 3, so it shows whether they are kept or dropped: 4 still reads 3
    // after the served customer, and both read 0 after the lost one.
    list.reset(4, 3);
    list.reset(6, 3);
    ASSERT_TRUE(s.c->OrderMatch(items(s.k, Cola), true));
    EXPECT_EQ(kitchen_tests::achievementCount(list, 1), 1);
    EXPECT_EQ(kitchen_tests::achievementCount(list, 8), 1) << "a drink";
    EXPECT_EQ(kitchen_tests::achievementCount(list, 17), 1);
    s.k.d.advance(2.6);
    EXPECT_EQ(kitchen_tests::achievementCount(list, 28), 1);
    EXPECT_EQ(kitchen_tests::achievementCount(list, 4), 3);

    _CustomerOrderController& next = s.k.nextSeated();
    next.isleaving = true;
    next.Leave();
    s.k.d.advance(2.1);
    EXPECT_EQ(kitchen_tests::achievementCount(list, 21), 1);
    EXPECT_EQ(kitchen_tests::achievementCount(list, 4), 0);
    EXPECT_EQ(kitchen_tests::achievementCount(list, 6), 0);
    EXPECT_EQ(kitchen_tests::achievementCount(list, 28), 1);
}

// ---- the body ----

TEST(CustomerBody, IdleEventsPickVariationsWhileCalmAndMoveTheBodyPart) {
    Seated s({{"FixtureColaDish"}});
    eng::Animator* body = s.c->animator();
    ASSERT_NE(body, nullptr);
    auto* part = s.c->object().find("Body/Choti")->get<eng::SpriteRenderer>();
    std::set<std::string> states;
    std::set<int> orders;
    // The variations come up at random moments, so the states and sorting orders of 1800 steps are
    // collected and only then checked for each expected value.
    for (int frame = 0; frame < 60 * 30; ++frame) {
        s.k.d.step();
        states.insert(body->currentState());
        orders.insert(part->sortingOrder);
    }
    EXPECT_TRUE(states.count("Idle1")) << "trigger \"1\"";
    EXPECT_TRUE(states.count("Idle2")) << "trigger \"2\"";
    EXPECT_TRUE(orders.count(-1)) << "behind the body";
    EXPECT_TRUE(orders.count(15)) << "in front again";

    // Not calm: no more variations.
    s.c->idle = false;
    // A variation may still be playing when idle is switched off. It has to run out before the set
    // is cleared, or its state would be recorded as a new pick.
    ASSERT_TRUE(s.k.d.stepUntil([&] { return body->currentState() == "Idle"; }, 600));
    states.clear();
    for (int frame = 0; frame < 60 * 10; ++frame) {
        s.k.d.step();
        states.insert(body->currentState());
    }
    EXPECT_EQ(states, std::set<std::string>{"Idle"});
}

TEST(CustomerBody, ThePickedVariationIsOneOfTheIdleTriggers) {
    Seated s({{"FixtureColaDish"}});
    auto* picker = s.c->object().find("Body")->get<_AnimatorController>();
    eng::Animator* body = s.c->animator();
    std::set<std::string> fired;
    for (int i = 0; i < 40; ++i) {
        // A trigger stays set until it is used or reset. Clearing both in every round, with no
        // step in between, means that what is found afterwards comes from this pick alone.
        body->ResetTrigger("1");
        body->ResetTrigger("2");
        picker->SetTrigger();
        // "3" and "0" lie just outside the valid range, so a pick that is off by one would show
        // up. Forty rounds make it very likely that both valid triggers come up.
        for (const char* name : {"1", "2", "3", "0"})
            if (body->triggerSet(name)) fired.insert(name);
    }
    EXPECT_EQ(fired, (std::set<std::string>{"1", "2"}));
}

TEST(CustomerBody, ClosingAnOrderEmptiesItsPlace) {
    Seated s({{"FixtureBurgerDish", "FixtureColaDish"}});
    // The method is called by its name; it closes the first place and leaves the cola in the
    // second alone.
    ASSERT_TRUE(s.c->call("closeOrder"));
    s.k.d.step();
    EXPECT_FALSE(s.k.d.active("/HUD/Bubble0/Orders/Place0"));
    EXPECT_EQ(dishIn(s.k.d.find("/HUD/Bubble0"), 0), nullptr);
    EXPECT_FALSE(s.c->Orders[0]);
    EXPECT_FALSE(s.c->OrderMatch(items(s.k, Burger), true)) << "a closed order is not served";
    ASSERT_TRUE(s.c->call("closeOrder"));  // already closed: nothing
}

// ---- customers who order nothing ----

TEST(LevelTableOrders, EntriesWithoutADishAreLeftOutWhenTheTableStarts) {
    // Capturing has to begin before the kitchen is built, because the message is logged while the
    // level table starts.
    eng::LogCapture log;
    Kitchen k({{}, {"FixtureColaDish"}, {}});
    EXPECT_TRUE(log.contains("orders no dish; left out"));
    // Of the three entries only the one with a cola remains. Counting the empty ones would leave
    // the level waiting for customers who never order, and it could not end below.
    ASSERT_EQ(kitchen_tests::entriesOfCurrentLevel(), 1);
    k.open();
    EXPECT_EQ(k.gm->noOfCustomer, 1) << "only real orders count as the level's customers";
    _CustomerOrderController& c = k.nextSeated();
    EXPECT_EQ(c.currentOrders, 1);
    ASSERT_TRUE(c.OrderMatch(items(k, Cola), true));
    k.d.advance(2.6);
    EXPECT_TRUE(k.gm->EndGame) << "the one real customer was the last";
}

TEST(LevelTableOrders, ACustomerWithNothingToOrderGoesAtOnceAndFreesItsSeat) {
    eng::LogCapture log;
    Kitchen k({{}});
    k.open();
    // The level has no real order to bring in, so the test asks for a customer itself to reach the
    // case of one without dishes.
    k.gm->AddCustomer();
    ASSERT_TRUE(k.d.stepUntil([&] { return !seated(*k.gm).empty(); }, 120));
    _CustomerOrderController& c = *seated(*k.gm)[0];
    EXPECT_TRUE(c.isleaving);
    // It turns round without ever sitting, yet the seat was reserved for it, so the usual two
    // seconds must still free that seat.
    EXPECT_FALSE(c.isOnSeat);
    EXPECT_TRUE(log.contains("no dishes to order"));
    k.d.advance(2.1);
    EXPECT_FALSE(k.seatFull(0));
    EXPECT_EQ(k.coinOn(0), nullptr);
}

}  // namespace
