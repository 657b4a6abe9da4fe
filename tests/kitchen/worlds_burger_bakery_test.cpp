// The Burger Diner's and the Sweet Bakery's level controllers, customers and
// serving holders in their real gameplay scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "world_level.hpp"
#include "world_start_checks.hpp"
#include "kitchen/worlds/bakery_game_manager.hpp"
#include "kitchen/worlds/burger_customers.hpp"
#include "kitchen/worlds/burger_game_manager.hpp"
#include "kitchen_play.hpp"
#include "state/world_data_managers.hpp"

using namespace kitchen_tests;
using fk::LevelDetail;
using fk::MyConstants;

namespace {

// Plays City1 and City4 levels in their real scenes and checks where the two worlds agree and
// where they differ. Common checks take their cases from parameter structs or row tables, and some
// hand the work to the shared expect helpers. The usual order is to build a WorldLevel, write the
// preferences that mark lessons as seen, load the scene, and let the 4-second start pop-up pass
// before tapping or seating customers. Cancelling AddCustomer then keeps further arrivals out of
// the test. SeatedCustomer and WithSpecial do this set-up in their constructors.
struct SceneCase {
    const char* world;
    const char* scene;
};

const SceneCase Burger{"City1", "City1GamePlay"};
const SceneCase Bakery{"City4", "City4GamePlay"};

class EachWorld : public ::testing::TestWithParam<SceneCase> {};

}  // namespace

TEST_P(EachWorld, StartUpShowsThePopUpCountsExtraClientsAndPlacesTheStarMarks) {
    WorldLevel l(GetParam().world, 6, 2, 140);
    // The lessons of level 6 (the diner's hot dogs, the bakery's chocolate) have
    // been seen: play opens on its schedule.
    l.d.engine().prefs().setInt("SausageOlive", 1);
    l.d.engine().prefs().setInt("K_Chocolate", 1);
    l.load(GetParam().scene);
    // Only one frame may pass here: the helper expects the pop-up to be still up 3.9 s later and
    // gone 0.2 s after that, around the 4-second mark.
    l.d.step();
    expectLevelSixStart(l, 4);
}

TEST_P(EachWorld, EveryLevelOfTheTableIsPresent) {
    expectEveryLevelOfTheTable(GetParam().world, GetParam().scene, 16);
}

INSTANTIATE_TEST_SUITE_P(Worlds, EachWorld, ::testing::Values(Burger, Bakery),
                         [](const auto& info) { return std::string(info.param.world); });

TEST(WorldSpawnInterval, DrawsFromEachWorldsTable) {
    WorldLevel l("City1", 1);  // a running engine for the random draws
    using D = LevelDetail::Difficulty;
    struct Row {
        D difficulty;
        std::set<float> burger, bakery;  // empty: a span
    };
    const Row rows[] = {
        {D::Hard, {}, {1}},
        {D::Intermediate, {6, 7, 8}, {9}},
        {D::Normal, {5}, {5, 6}},
        {D::Easy, {8, 9}, {9, 10}},
    };
    for (const Row& row : rows) {
        // The bounds 0.5 to 2 count only where the burger set is empty, as for Hard; the other
        // rows must produce exactly their listed values over 200 draws, none missing and none
        // extra.
        expectSpawnIntervals(fk::BurgerGameManager::spawnInterval, row.difficulty, row.burger, 0.5f, 2.f);
        // No bounds are passed, so an empty bakery set would demand intervals of exactly 0; a
        // bakery row therefore has to list its values.
        expectSpawnIntervals(fk::BakeryGameManager::spawnInterval, row.difficulty, row.bakery);
    }
}

TEST(BurgerStart, TheNonStickGrillShowsOnlyWhenSwitchedOn) {
    // -1 leaves the preference unwritten. 0 and 2 check that the grill needs exactly 1, not just a
    // non-zero value.
    for (int value : {-1, 0, 2, 1}) {
        WorldLevel l("City1", 3);
        if (value >= 0) l.d.engine().prefs().setInt("City1BurnProof", value);
        l.load("City1GamePlay");
        l.d.step();
        EXPECT_EQ(l.d.find("/Grill/GrillImage")->activeSelf(), value == 1) << value;
        EXPECT_EQ(l.d.find("/Grill/Lock")->activeSelf(), value != 1) << value;
    }
}

TEST(WorldStart, ATutorialThatEndsLaterAddsNoSecondSchedule) {
    for (const char* scene : {"City1GamePlay", "City4GamePlay"}) {
        WorldLevel l(scene == std::string("City1GamePlay") ? "City1" : "City4", 7);
        l.d.engine().prefs().setInt("K_Butter", 1);  // the bakery's level-7 lesson has been seen
        l.load(scene);
        l.d.advance(4.1);
        ASSERT_TRUE(l.gm->isInvoking("AddCustomer")) << scene;
        // The world's start marked the normal game as started.
        l.gm->cancelInvoke("AddCustomer");
        // The first schedule was cancelled just above, so a schedule found after this call could
        // only be a second one.
        l.gm->startNorMalGame();
        EXPECT_FALSE(l.gm->isInvoking("AddCustomer")) << scene;
    }
}

// ---- patience

// ---- tips

TEST(BakeryTips, ByLevelAndFill) { expectTipsByLevelAndFill(Bakery.world, Bakery.scene); }

TEST(BurgerTips, ByTheCustomersFactorOfTheBill) {
    SeatedCustomer s(Burger.world, Burger.scene);
    MyConstants::TipAmount = 2;
    s.c->_tipMultiple = 0.5f;
    s.c->cost = 30;
    s.l.gm->tip = 0;
    s.c->Give_Tips();
    // The same 18 goes to both places: the level's tip rises from 0 to 18 and the bill from 30 to
    // 48.
    EXPECT_FLOAT_EQ(s.l.gm->tip, 18);
    EXPECT_EQ(s.c->cost, 48);
    EXPECT_TRUE(s.c->hasTip);
}

TEST(WorldCustomers, StartUpSetsTheCoinPlaceAndTheGreenLook) {
    {
        // The inner block closes the burger level, engine included, before the bakery one is
        // built.
        SeatedCustomer burger(Burger.world, Burger.scene);
        EXPECT_EQ(burger.c->coinPosition, (eng::Vec3{-0.8f, 1.6f, 0}));
        EXPECT_EQ(burger.c->bar->get<eng::Image>()->picture.name, burger.c->greenbar.name);
        // The template's two chimes are kept; the voice is added only to an empty list.
        EXPECT_EQ(burger.c->happySounds.size(), 2u);
    }
    SeatedCustomer bakery(Bakery.world, Bakery.scene);
    EXPECT_EQ(bakery.c->coinPosition, (eng::Vec3{-0.86f, 1.64f, 0}));
    EXPECT_EQ(bakery.c->bar->get<eng::Image>()->color, (eng::Color{0, 1, 0, 1}));
}

// ---- special customers

namespace {

// A Burger level with an ordinary customer and a special one seated.
struct WithSpecial {
    WorldLevel l{"City1", 21};
    fk::_CustomerOrderController* other = nullptr;
    fk::_CustomerOrderController* special = nullptr;
    explicit WithSpecial(int specialIndex) {
        // The lessons a level 21 may ask for have been seen: each would pause the level.
        for (const char* seen : {"SausageOlive", "CTutorial"}) l.d.engine().prefs().setInt(seen, 1);
        // The specials' ids come from the manager, which is null until the scene loads, so their
        // preferences can only be written after this. They still have to be in place before a
        // special customer is seated.
        l.load("City1GamePlay");
        // So have the specials' introduction panels, which would pause the level until closed.
        for (const auto& sp : l.gm->SpecialCustomers)
            l.d.engine().prefs().setInt("SpecialCustomer" + std::to_string(sp->id), 1);
        l.d.advance(4.1);  // past the start pop-up, which pauses the level
        l.gm->customers = {l.gm->CustomersPrefab[0]};
        other = &l.nextSeated();
        // Seated second, so the ordinary customer is already there to be affected. specialIndex
        // must lie within SpecialCustomers; the tests use 0 for the celebrity and 1 for the smelly
        // one.
        l.gm->customers = {l.gm->SpecialCustomers[static_cast<size_t>(specialIndex)]};
        special = &l.nextSeated();
        l.gm->cancelInvoke("AddCustomer");
        // The first customer may have used patience while the second was on the way, so both
        // restart from 0 of 40 seconds.
        for (auto* c : {other, special}) {
            c->CustomerPatience = 40;
            c->setPatienceUsed(0);
        }
    }
};

}  // namespace

TEST(BurgerCelebrity, HoldsTheOthersUntilItsBarPassesHalf) {
    WithSpecial w(0);
    ASSERT_TRUE(w.special->isCelebrity);
    EXPECT_TRUE(w.l.gm->CelebrityOn);
    w.l.d.advance(10);
    EXPECT_FLOAT_EQ(w.other->patienceUsed(), 0);
    EXPECT_GT(w.special->patienceUsed(), 0.2f);
    w.l.d.advance(10.5);  // the celebrity passes half
    EXPECT_FALSE(w.l.gm->CelebrityOn);
    // The celebrity reaches half at 20 s and the clock now stands at 20.5 s, so the other may have
    // used a little already. Growth is measured from this value, not from 0.
    float held = w.other->patienceUsed();
    w.l.d.advance(1);
    EXPECT_GT(w.other->patienceUsed(), held);
}

TEST(BurgerCelebrity, TheLevelEndSendsOutTheHeldCustomersToo) {
    WithSpecial w(0);
    w.l.gm->EndGame = true;
    // The other customer has used no patience, so its walk out comes from EndGame and not from
    // waiting too long.
    w.l.d.step();
    EXPECT_TRUE(w.other->isleaving);
    EXPECT_TRUE(w.special->isleaving);
}

TEST(BurgerSmelly, UpsetsTheOthersButNotItself) {
    WithSpecial w(1);
    ASSERT_TRUE(w.special->isSmelly);
    EXPECT_TRUE(w.l.gm->SmellyOn);
    w.l.d.step();
    // One frame uses almost none of the 40 seconds, so this frustration comes from the smelly
    // customer and not from the patience band.
    EXPECT_TRUE(w.other->frustrate);
    EXPECT_FALSE(w.other->idle);
    EXPECT_TRUE(w.special->idle);
    EXPECT_FALSE(w.special->frustrate);
    // Once the smelly one has gone the others calm down below half.
    w.special->Check_ForSpecialCustomers(false);
    // The smelly customer was not walked out, only its effect switched off, so the other is judged
    // by its own near-zero share again.
    w.l.d.step();
    EXPECT_TRUE(w.other->idle);
}

// ---- serving holders

namespace {

struct BinCase {
    const char* world;
    const char* scene;
    const char* plate;
    const char* item;
    double gap;
    bool binned;
};

class DoubleTap : public ::testing::TestWithParam<BinCase> {};

}  // namespace

TEST_P(DoubleTap, BinsOnlyWithinTheWorldsWindow) {
    const BinCase& c = GetParam();
    WorldLevel l(c.world, 9);
    l.d.engine().prefs().setInt("K_Strawberry", 1);  // the bakery's level-9 lesson has been seen
    l.load(c.scene);
    expectSecondTapBins(l, c.plate, c.item, c.gap, c.binned);
}

// A gap of 0.4 s bins in City1 but not in City4: the first window closes between 0.4 and 0.6 s,
// the second between 0.2 and 0.4 s. With no name function given, the cases are numbered from 0.
INSTANTIATE_TEST_SUITE_P(
    Worlds, DoubleTap,
    ::testing::Values(BinCase{"City1", "City1GamePlay", "/Plates/P1", "BurgerItem3", 0.4, true},
                      BinCase{"City1", "City1GamePlay", "/Plates/P1", "BurgerItem3", 0.6, false},
                      BinCase{"City4", "City4GamePlay", "/CakePlates/K1", "BakeryItem2", 0.4, false},
                      BinCase{"City4", "City4GamePlay", "/CakePlates/K1", "BakeryItem2", 0.2, true}));

TEST(DoubleTap, AHolderThatCannotGoInTheBinNeverDoes) {
    WorldLevel l("City1", 9);
    l.load("City1GamePlay");
    l.d.advance(4.0);
    l.gm->cancelInvoke("AddCustomer");
    l.put("/Plates/P2", "BurgerItem3");
    fk::OrderManager& plate = l.holder("/Plates/P2");
    plate.CantGoInBin = true;
    // Taps 0.1 s apart fall well inside City1's window, where 0.4 s still bins, so CantGoInBin is
    // what keeps the holder out.
    for (int i = 0; i < 6; ++i) {
        plate.onTap();
        l.d.advance(0.1);
    }
    EXPECT_FALSE(plate.isBinning());
}

namespace {

struct FlightCase {
    const char* world;
    const char* scene;
    const char* plate;
    // Where the holder should end, measured from the customer's position: -1.5 and 3 mean 1.5 to
    // the left and 3 above.
    float dx, dy;
};

class Flight : public ::testing::TestWithParam<FlightCase> {};

}  // namespace

TEST_P(Flight, EndsLeftOfAndAboveTheCustomerAndASecondTapBinsNothing) {
    const FlightCase& f = GetParam();
    WorldLevel l(f.world, 1);
    l.load(f.scene);
    l.d.advance(4.0);
    fk::_CustomerOrderController& c = l.nextSeated();
    l.gm->cancelInvoke("AddCustomer");
    ASSERT_TRUE(c.order);
    for (const auto& part : c.order->orders[0]->Ingredients) l.put(f.plate, part->object().name());
    fk::OrderManager& plate = l.holder(f.plate);
    ASSERT_TRUE(c.OrderMatch(plate.Ingredients, false)) << c.order->orders[0]->object().name() << " " << plate.Ingredients.size() << " " << c.isOnSeat << c.isleaving << c.remainingOrders;
    plate.onTap();
    ASSERT_TRUE(plate.serving);
    l.d.advance(0.1);
    plate.onTap();  // within the window, during the flight
    // Makes 0.31 s since the first tap, when the holder should be within 0.05 of its end point on
    // both axes.
    l.d.advance(0.21);
    eng::Vec3 at = plate.object().position();
    eng::Vec3 to = c.object().position();
    EXPECT_NEAR(at.x, to.x + f.dx, 0.05);
    EXPECT_NEAR(at.y, to.y + f.dy, 0.05);
    EXPECT_FALSE(plate.isBinning());
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, Flight,
    ::testing::Values(FlightCase{"City1", "City1GamePlay", "/Plates/P1", -1.5f, 3},
                      FlightCase{"City4", "City4GamePlay", "/CakePlates/K1", -1.3f, 2}),
    [](const auto& info) { return std::string(info.param.world); });

// ---- won levels

TEST(WonLevel, RecordsServedCustomersAndStarsInTheWorldsRecord) {
    struct Row {
        const char* world;
        const char* scene;
        bool star2, star3;
        // One star for the win, plus one for each of the two flags that is set.
        int stars;
    };
    const Row rows[] = {{"City1", "City1GamePlay", true, true, 3}, {"City4", "City4GamePlay", false, false, 1},
                        {"City1", "City1GamePlay", true, false, 2}};
    for (const Row& row : rows) {
        WorldLevel l(row.world, 3);
        l.load(row.scene);
        l.d.step();
        // The cast gives both arms of the choice a common type, as the two worlds keep their
        // records in different classes.
        fk::DataController* record = row.world == std::string("City1")
                                         ? static_cast<fk::DataController*>(
                                               fk::DovaRureDataController::_dovaRureDataController.get())
                                         : fk::BakeryDataManager::_BakeryDataController.get();
        ASSERT_NE(record, nullptr) << row.world;
        int served = record->count1;
        l.gm->customerServed = 5;
        l.gm->star2got = row.star2;
        l.gm->star3got = row.star3;
        l.gm->OnWinExtraWork();
        EXPECT_EQ(record->count1, served + 5) << row.world;
        // Levels count from 1 and the list from 0, so level 3 is at index 2.
        EXPECT_EQ(record->Levelstars[2], row.stars) << row.world;

        int tasks = record->NoOfTaskCompleted;
        l.gm->UpdateTaskCount();
        EXPECT_EQ(record->NoOfTaskCompleted, tasks + 1);
        int cupcakes = l.gm->GetCupcakeCount();
        l.gm->UpdateCupcake();
        EXPECT_EQ(l.gm->GetCupcakeCount(), cupcakes - 1);
    }
}
