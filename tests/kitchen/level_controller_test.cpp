// The level controller on the fixture level: seating on the schedule, the
// choice of ordinary and special customers, the counts, experience through the
// wallet, and the end of the level.
#include <gtest/gtest.h>

#include "level_fixture.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/prefs.hpp"
#include "state/currency_controller.hpp"

using namespace fk;
using kitchen_tests::ConstantsGuard;
using kitchen_tests::leaveSeat;
using kitchen_tests::levelController;
using kitchen_tests::prepareLevel;
using kitchen_tests::seated;
using kitchen_tests::serveAndLeave;

namespace {

using D = LevelDetail::Difficulty;

// Checks both intervals against a table of difficulty and level. The two Easy rows at 8 and 9 pin
// the step: level 8 still gives 15 and 16, level 9 already 10 and 12. The values are whole
// numbers, so the floats can be compared exactly.
TEST(SpawnInterval, FollowsTheDifficultyAndTheLevelNumber) {
    struct Case {
        D difficulty;
        int level;
        float base, normal;
    };
    const std::vector<Case> cases = {
        {D::Hard, 10, 3, 2},  {D::Intermediate, 7, 5, 10}, {D::Normal, 12, 5, 5}, {D::Easy, 1, 15, 16},
        {D::Easy, 8, 15, 16}, {D::Easy, 9, 10, 12},        {D::Easy, 40, 10, 12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(_GameManager::baseStartInterval(c.difficulty, c.level), c.base)
            << static_cast<int>(c.difficulty) << " level " << c.level;
        EXPECT_EQ(_GameManager::normalGameInterval(c.difficulty, c.level), c.normal)
            << static_cast<int>(c.difficulty) << " level " << c.level;
    }
}

// A driver on the fixture, or on a variant of it, at a level of City1.
struct Level {
    // Members are built in this order and destroyed in reverse, so the guard exists before the
    // driver and outlives it. Keep it first, since the constructor body overwrites the static
    // constants.
    ConstantsGuard guard;
    eng::TestDriver d{testing_support::gameContent()};
    // Points into the loaded scene. A test that loads another scene has to look its controller up
    // again instead of using this pointer.
    _GameManager* gm = nullptr;

    // The static constants are written before the scene loads, so the controller finds its world,
    // level and opened count from its first frame. The load is checked with EXPECT because ASSERT
    // returns from the function, which a constructor doesn't allow.
    explicit Level(int level, int openedLevels = 1, const std::string& scene = "LevelFixture") {
        MyConstants::CurrentWorld = "City1";
        MyConstants::CurrentLevel = level;
        MyConstants::currentWorldLEevelCount = openedLevels;
        if (!d.engine().scenes().sceneExists(scene)) kitchen_tests::addFixtureVariant(d, scene, 12);
        EXPECT_TRUE(d.loadScene(scene));
        gm = &levelController(d);
    }
    // Leaves the level with play open and nobody seated yet. Tests that need the first customer
    // advance another 1.05 s after this.
    void open() {
        prepareLevel(*gm);
        d.advance(4.0);
    }
    std::string text(const std::string& path) { return d.find(path)->get<eng::Text>()->text; }
};

TEST(LevelController, OpensPlayAndSeatsTheFirstCustomerOneSecondLater) {
    Level l(1);
    l.open();
    EXPECT_FALSE(l.d.active("/HUD/StartPopUp"));
    EXPECT_EQ(l.text("/HUD/CustomersLeft"), "4");
    EXPECT_EQ(l.gm->slots, std::vector<bool>(3, false));
    EXPECT_TRUE(seated(*l.gm).empty());
    // Slightly more than the one second of the schedule, so that the tick falls inside the
    // advance.
    l.d.advance(1.05);
    auto now = seated(*l.gm);
    // Has to be an ASSERT, because the next line reads the first element.
    ASSERT_EQ(now.size(), 1u);
    _CustomerOrderController* c = now[0];
    EXPECT_EQ(c->object().parent(), l.d.find("/Seats/Seat0"));
    EXPECT_EQ(c->slotNo, 0);
    EXPECT_EQ(c->popUp.get(), l.d.find("/HUD/Bubble0"));
    EXPECT_EQ(c->bar.get(), l.d.find("/HUD/Bar0"));
    EXPECT_EQ(c->cupcakePopup.get(), l.d.find("/HUD/Bubble0/Dessert"));
    EXPECT_EQ(c->_gameManager.get(), l.gm);
    EXPECT_NE(c->order, nullptr) << "it took its entry from the order bag";
    EXPECT_TRUE(l.d.find("/Seats/Seat0")->get<HolderScript>()->isFull);
    EXPECT_EQ(l.gm->customerLeft, 3);
    EXPECT_EQ(l.text("/HUD/CustomersLeft"), "3");
    // An ordinary customer is drawn out of the pool, so the same template can't be seated again
    // until it is put back.
    EXPECT_EQ(l.gm->customers.size(), 1u) << "its template left the pool";
    EXPECT_EQ(l.gm->AvailableSlots(), 2);
}

TEST(LevelController, SeatingClearsTheSeatsOrderBubble) {
    Level l(1);
    // The third place: no order of the level fills it again.
    eng::Object* place = l.d.find("/HUD/Bubble0/Orders/Place2");
    // Stands for a dish left behind by an earlier customer. With the shrunken scale it gives the
    // place three traces to lose: the child, the active state and the scale, which has to return
    // to 1.
    eng::Object* leftover = eng::createObject("OldDish", place);
    place->setLocalScale({0.2f, 0.2f, 1});
    // The reference turns false once its object is destroyed, which a raw pointer could not show.
    eng::Ref<eng::Object> gone(leftover);
    l.open();
    l.d.advance(1.05);
    EXPECT_FALSE(gone);
    EXPECT_FALSE(place->activeSelf());
    EXPECT_EQ(place->localScale().x, 1.f);
}

TEST(LevelController, WithEverySeatTakenATickSeatsNobodyAndCountsNothing) {
    Level l(3);  // Hard: a tick every 3 s
    l.open();
    // Two templates would fill two seats only: one of them twice fills all three.
    l.gm->customers.push_back(l.gm->CustomersPrefab[0]);
    // The ticks come 1, 4 and 7 s after opening, and this advance ends at 7.05 s, so three
    // customers fill the three seats.
    l.d.advance(1.05 + 3 * 2);
    ASSERT_EQ(seated(*l.gm).size(), 3u);
    // Three of the six entries are used by now, so 3 is kept here. The three ticks that follow
    // find no seat and must leave it at 3.
    int left = l.gm->customerLeft;
    l.d.advance(3 * 3);
    EXPECT_EQ(seated(*l.gm).size(), 3u);
    EXPECT_EQ(l.gm->customerLeft, left);
    // A full room only skips the tick. Creation stays allowed and the repeating call stays
    // scheduled, otherwise the freed seat below would stay empty.
    EXPECT_TRUE(l.gm->cancreatecustomer);
    EXPECT_TRUE(l.gm->isInvoking("AddCustomer"));
    // A freed seat takes the next customer on the next tick.
    eng::Ref<_CustomerOrderController> second(seated(*l.gm)[1]);
    leaveSeat(*l.gm, *second);
    l.d.advance(3.0);
    EXPECT_EQ(seated(*l.gm).size(), 3u);
    ASSERT_NE(kitchen_tests::onSeat(*l.gm, 1), nullptr);
    EXPECT_FALSE(second);
    EXPECT_EQ(l.gm->customerLeft, left - 1);
}

TEST(LevelController, ExtraClientsComeOnTopOfTheTableThenTheScheduleCloses) {
    Level l(3);  // six entries
    // Set after the scene has loaded but before play opens, which is early enough for the count: 6
    // entries + 2 extra = 8 customers.
    MyConstants::ExtraClient = 2;
    l.open();
    int created = 0;
    // Twenty ticks are far more than the eight customers need, so a schedule that failed to close
    // would push the count above 8. Each customer is sent off in the tick it is counted, so none
    // is counted twice and no tick lacks a seat.
    for (int tick = 0; tick < 20; ++tick) {
        l.d.advance(tick == 0 ? 1.05 : 3.0);
        for (_CustomerOrderController* c : seated(*l.gm)) {
            ++created;
            leaveSeat(*l.gm, *c);
        }
    }
    EXPECT_EQ(created, 8);
    EXPECT_EQ(l.gm->customerLeft, 0);
    EXPECT_FALSE(l.gm->isInvoking("AddCustomer"));
}

TEST(LevelController, AnEmptyPoolSeatsNobodyAndFreesTheSeatAgain) {
    Level l(3);
    l.open();
    // With no template to draw, the creation has to undo itself: the seat is free again,
    // customerLeft stays at 6 and creation is allowed again. If one of these were missed, the
    // level would lose a seat or a customer for good.
    l.gm->customers.clear();
    l.d.advance(1.05);
    EXPECT_TRUE(seated(*l.gm).empty());
    EXPECT_EQ(l.gm->AvailableSlots(), 3);
    EXPECT_EQ(l.gm->customerLeft, 6);
    EXPECT_TRUE(l.gm->cancreatecustomer);
    // The next tick tries again.
    l.gm->customers = l.gm->CustomersPrefab;
    l.d.advance(3.0);
    EXPECT_EQ(seated(*l.gm).size(), 1u);
}

TEST(LevelController, CustomersMadeBeyondTheLevelShowZeroLeft) {
    Level l(1);
    l.open();
    for (int i = 0; i < 6; ++i) {
        // The customer isn't there when the call returns, so the test steps up to ten frames until
        // one is seated.
        l.gm->AddCustomer();  // as tutorial steps do, beside the schedule
        ASSERT_TRUE(l.d.stepUntil([&] { return !seated(*l.gm).empty(); }, 10)) << i;
        // Make room without anyone leaving, which would end the level.
        for (_CustomerOrderController* c : seated(*l.gm)) {
            // Undoes a seating by hand: the seat is marked free, the template goes back to the
            // pool and the active list is emptied. For an ordinary customer the id is its index in
            // CustomersPrefab, which is how the template is found.
            l.gm->Holders[static_cast<size_t>(c->slotNo)]->get<HolderScript>()->isFull = false;
            l.gm->customers.push_back(l.gm->CustomersPrefab[static_cast<size_t>(c->id)]);
            l.gm->Activecustomers.clear();
            eng::destroy(&c->object());
        }
        l.d.step();
    }
    // Six creations against four entries take the counter to 4 - 6 = -2. The field keeps the
    // negative value, and only the text stops at 0.
    EXPECT_EQ(l.gm->customerLeft, -2);
    EXPECT_EQ(l.text("/HUD/CustomersLeft"), "0");
}

TEST(LevelController, ServingPaysExperienceThroughTheWalletAndShowsIt) {
    Level l(1);
    l.open();
    l.gm->UpdateXp(30);
    EXPECT_EQ(l.text("/HUD/XpText"), "30");
    EXPECT_EQ(l.text("/HUD/XpTarget"), "50");
    EXPECT_EQ(l.text("/HUD/XpLevel"), "0");
    // 30 of the 50 needed fill 0.6 of the bar.
    EXPECT_FLOAT_EQ(l.d.find("/HUD/XpBar")->get<eng::Image>()->fillAmount, 0.6f);
    // 30 + 25 = 55 passes the target of 50, so the level rises to 1 and the remaining 5 carry
    // over.
    l.gm->UpdateXp(25);
    EXPECT_EQ(l.text("/HUD/XpText"), "5");
    EXPECT_EQ(l.text("/HUD/XpLevel"), "1");
    // The gain has to be stored as well as shown: the level goes to the wallet's save file, the
    // remaining experience to the preferences.
    auto file = l.d.readSaveFile("Currency.dat");
    ASSERT_TRUE(file);
    EXPECT_NE(file->find("CurrentExperienceLevel=\"1\""), std::string::npos);
    EXPECT_EQ(l.d.engine().prefs().getInt("TotalXp", -1), 5);
    l.gm->AfterCustomerServed();
    EXPECT_EQ(l.gm->customerServed, 1);
}

TEST(LevelController, TheBaseStartNotesTheWalletsLevel) {
    Level l(1);
    // Exactly 50 is enough to reach level 1. It is given before play opens, so levelno shows the
    // wallet's value at that moment and not a default of 0.
    CurrencyController::_currencyController->Updatexp(50);
    l.open();
    EXPECT_EQ(l.gm->levelno, 1);
}

// ---- special customers ----

struct SpecialCase {
    const char* name;
    int level;
    // Becomes currentWorldLEevelCount, which is compared with the celebrity's unlock level and is
    // separate from the level being played.
    int openedLevels;
    int servedBefore;  // customers served before the tick
    bool special;
};

// GoogleTest finds this by the type's namespace, so it has to stay beside SpecialCase. Failures
// then show the case's name instead of its raw bytes.
void PrintTo(const SpecialCase& c, std::ostream* out) { *out << c.name; }

class SpecialCustomer : public ::testing::TestWithParam<SpecialCase> {};

// Three conditions must hold together: the level played is at least 9, at least 9 levels are
// opened, and somebody has been served. Each false case breaks just one of them; level 12 with 8
// opened fails on the unlock alone. An id of 100 marks the special customer.
TEST_P(SpecialCustomer, ComesOnlyByTheRules) {
    const SpecialCase& c = GetParam();
    Level l(c.level, c.openedLevels, "LevelFixtureTwelve");
    l.open();
    l.gm->customerServed = c.servedBefore;
    l.d.advance(1.05);
    ASSERT_EQ(seated(*l.gm).size(), 1u);
    EXPECT_EQ(seated(*l.gm)[0]->id == 100, c.special);
}

// The celebrity of the fixture opens at 9 opened levels.
INSTANTIATE_TEST_SUITE_P(Rules, SpecialCustomer,
                         ::testing::Values(SpecialCase{"Level8Never", 8, 12, 1, false},
                                           SpecialCase{"Level9AfterAServe", 9, 12, 1, true},
                                           SpecialCase{"Level9BeforeAnyServe", 9, 12, 0, false},
                                           SpecialCase{"StillLocked", 12, 8, 3, false},
                                           SpecialCase{"UnlockedExactly", 12, 9, 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpecialCustomers, AtMostOnePerLevelAndThePoolIsLeftAlone) {
    Level l(10, 12, "LevelFixtureTwelve");
    l.open();
    l.gm->customerServed = 1;
    int specials = 0;
    for (int tick = 0; tick < 6; ++tick) {
        l.d.advance(tick == 0 ? 1.05 : 5.0);
        for (_CustomerOrderController* c : seated(*l.gm)) {
            if (c->id == 100) {
                ++specials;
                // An ordinary seating would have left one template fewer here.
                EXPECT_EQ(l.gm->customers.size(), 2u) << "a special customer takes no template from the pool";
                // The first visit opens this panel, so it is closed before the ticks go on.
                l.gm->CloseTutorial(l.d.find("/HUD/SpecialPanel0"));
            }
            leaveSeat(*l.gm, *c);
        }
    }
    EXPECT_EQ(specials, 1);
}

// When noOfCustomer is 1, one serve is not enough: served = 1 gives an ordinary customer, served =
// 2 the special one. Each pass builds its own level, because a special customer comes at most once
// per level.
TEST(SpecialCustomers, ALevelWithOneCustomerWaitsForMoreThanOneServe) {
    for (int served : {1, 2}) {
        Level l(9, 12, "LevelFixtureTwelve");
        l.open();
        l.gm->noOfCustomer = 1;
        l.gm->customerServed = served;
        l.d.advance(1.05);
        ASSERT_EQ(seated(*l.gm).size(), 1u);
        EXPECT_EQ(seated(*l.gm)[0]->id == 100, served == 2) << served;
    }
}

TEST(SpecialCustomers, NoCustomersInTheLevelMeansNoSpecialCustomer) {
    Level l(9, 12, "LevelFixtureTwelve");
    l.open();
    // Five serves would satisfy the serve rule, so the zero count alone keeps the special customer
    // away. An ordinary one is still seated.
    l.gm->noOfCustomer = 0;
    l.gm->customerServed = 5;
    l.gm->AddCustomer();
    ASSERT_TRUE(l.d.stepUntil([&] { return !seated(*l.gm).empty(); }, 10));
    EXPECT_NE(seated(*l.gm)[0]->id, 100);
}

TEST(SpecialCustomers, TheFirstVisitShowsItsPanelOnceEver) {
    Level l(9, 12, "LevelFixtureTwelve");
    l.open();
    l.gm->customerServed = 1;
    l.d.advance(1.05);
    ASSERT_EQ(seated(*l.gm)[0]->id, 100);
    EXPECT_TRUE(l.d.active("/HUD/SpecialPanel0"));
    // The preference key ends in the customer's id, so the panel is remembered for each special
    // customer separately.
    EXPECT_EQ(l.d.engine().prefs().getInt("SpecialCustomer100", 0), 1);
    ASSERT_TRUE(l.d.tap("/HUD/SpecialPanel0/Close"));
    EXPECT_FALSE(l.d.active("/HUD/SpecialPanel0"));

    // The next level: it comes again, without the panel.
    MyConstants::CurrentLevel = 10;
    // The same driver is kept on purpose: its preferences carry the mark of the first visit into
    // the next level. From here on the old controller is gone and only next may be used.
    ASSERT_TRUE(l.d.loadScene("LevelFixtureTwelve"));
    _GameManager& next = levelController(l.d);
    prepareLevel(next);
    l.d.advance(4.0);
    next.customerServed = 1;
    l.d.advance(1.05);
    ASSERT_EQ(seated(next)[0]->id, 100);
    EXPECT_FALSE(l.d.active("/HUD/SpecialPanel0"));
}

// ---- the end of the level ----

TEST(LevelEnd, TimeUpEndsTheLevelOnceAndClosesTheSchedule) {
    Level l(3);
    l.open();
    l.d.advance(1.05);
    l.gm->TimeUP();
    EXPECT_TRUE(l.gm->EndGame);
    EXPECT_FALSE(l.gm->cancreatecustomer);
    EXPECT_FALSE(l.gm->isInvoking("AddCustomer"));
    // Taken after the end, so the comparison below shows that neither the second TimeUP nor a
    // direct AddCustomer adds anyone.
    size_t seatedAtEnd = seated(*l.gm).size();
    l.gm->TimeUP();  // the last customer leaving a moment later
    l.gm->AddCustomer();
    l.d.advance(10);
    EXPECT_TRUE(l.gm->EndGame);
    EXPECT_EQ(seated(*l.gm).size(), seatedAtEnd);
}

TEST(LevelEnd, ACreationWhoseWaitEndsAfterTheEndSeatsNobody) {
    ConstantsGuard guard;
    eng::TestDriver d(testing_support::gameContent());
    // Built without the Level helper, because this variant takes its own arguments, among them the
    // 2 s a creation waits before it seats anyone.
    kitchen_tests::addFixtureVariant(d, "LevelFixtureSlowSeating", 3, -1, 2);
    MyConstants::CurrentLevel = 1;
    ASSERT_TRUE(d.loadScene("LevelFixtureSlowSeating"));
    _GameManager& gm = levelController(d);
    prepareLevel(gm);
    d.advance(4.0 + 1.05);  // the first creation is waiting its 2 s
    // False here means that a creation is under way, not that the level has ended.
    EXPECT_FALSE(gm.cancreatecustomer);
    // The end falls about 0.05 s into the 2 s wait, and the next 3 s carry the test past it. The
    // pending creation has to look at the end again after waiting: nobody is seated and
    // customerLeft stays at 4.
    gm.TimeUP();
    d.advance(3.0);
    EXPECT_TRUE(seated(gm).empty());
    EXPECT_FALSE(gm.cancreatecustomer);
    EXPECT_EQ(gm.customerLeft, 4);
}

TEST(LevelEnd, TheLastCustomerLeavingEndsTheLevelAndTheClockLaterChangesNothing) {
    Level l(1);
    l.open();
    l.d.advance(1.05);
    // Serves whoever is seated, once a second, until the level ends by itself. The limit of 200
    // rounds turns a level that doesn't end into a failure instead of an endless loop.
    for (int guard = 0; guard < 200 && !l.gm->EndGame; ++guard) {
        for (_CustomerOrderController* c : seated(*l.gm)) serveAndLeave(*l.gm, *c);
        l.d.advance(1.0);
    }
    ASSERT_TRUE(l.gm->EndGame);
    EXPECT_EQ(l.gm->customerServed, 4);
    EXPECT_EQ(l.gm->customerLeave, 4);
    // The clock running out after the last customer has left must not end the level a second time.
    l.gm->TimeUP();
    EXPECT_EQ(l.gm->customerServed, 4);
}

}  // namespace
