// The Stadium Snacks' and the Gourmet Bistro's level controllers, customers and
// serving holders in their real gameplay scenes.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "kitchen/worlds/gourmet_game_manager.hpp"
#include "kitchen/worlds/sports_game_manager.hpp"
#include "kitchen_play.hpp"
#include "world_level.hpp"
#include "world_start_checks.hpp"
#include "state/world_data_managers.hpp"

using kitchen_tests::SeatedCustomer;
using kitchen_tests::WorldLevel;
using kitchen_tests::expectEveryLevelOfTheTable;
using kitchen_tests::expectLevelSixStart;
using kitchen_tests::expectSecondTapBins;
using kitchen_tests::expectSpawnIntervals;
using kitchen_tests::expectTipsByLevelAndFill;
using fk::LevelDetail;
using fk::MyConstants;

namespace {

// Holds what differs between the two worlds, so the EachStand tests share one body and read these
// fields through GetParam().
struct SceneCase {
    const char* world;
    const char* scene;
    size_t seats;
    size_t lastLevelCustomers;  // level 40, a Hard level
    bool bySprite;              // the bar swaps sprites rather than colours
    eng::Vec3 coinPosition;
    const char* plate;
    const char* item;
};

// The fields are filled by position, and the seat count and the last level's customer count are
// neighbours of the same type. A swap of 5 and 17 would compile and show up only as failing tests.
const SceneCase Sports{"City2", "City2GamePlay", 5, 17, false, {-0.8f, 0.45f, 0}, "/BratTrays/B1", "SportsItem3"};
const SceneCase Gourmet{"City3", "City3GamePlay", 4, 16, true, {-0.8f, 1.4f, 0}, "/FinePlates/FP1", "GourmetItem3"};

class EachStand : public ::testing::TestWithParam<SceneCase> {};

// gtest appends this to each test's name, so it must be unique per row and hold only letters,
// digits or underscores. "City2" and "City3" meet that; the scene path of a plate would not.
std::string worldName(const ::testing::TestParamInfo<SceneCase>& info) { return std::string(info.param.world); }

}  // namespace

TEST_P(EachStand, TheSceneAndItsTemplatesLoadClean) {
    WorldLevel l(GetParam().world, 1);
    eng::ContentReport report = l.d.engine().scenes().checkScene(GetParam().scene);
    // ADD_FAILURE does not stop the test, so a broken scene lists all its errors in one run.
    for (const auto& e : report.errors) ADD_FAILURE() << e;
}

TEST_P(EachStand, StartUpShowsThePopUpCountsExtraClientsAndPlacesTheStarMarks) {
    WorldLevel l(GetParam().world, 6, 2, 140);
    l.load(GetParam().scene);
    // Start-up work shows only after a frame, so the expectations are read after this step and not
    // straight after the load.
    l.d.step();
    expectLevelSixStart(l, GetParam().seats);
}

TEST_P(EachStand, EveryLevelOfTheTableIsPresent) {
    expectEveryLevelOfTheTable(GetParam().world, GetParam().scene, GetParam().lastLevelCustomers);
}

// A tutorial that ends after the world's start finds the normal schedule
// already open and adds no second one.
TEST_P(EachStand, TheWorldStartLeavesNoSecondScheduleForALateTutorial) {
    WorldLevel l(GetParam().world, 8);  // a level without a lesson of its own
    l.load(GetParam().scene);
    // Runs just past the world's start, after which the customer schedule must be open. The
    // assertion below makes sure of that, since otherwise the final check would pass for the wrong
    // reason.
    l.d.advance(4.1);
    ASSERT_TRUE(l.gm->isInvoking("AddCustomer"));
    // Cancelling first makes a second schedule visible: if startNorMalGame() opened one,
    // isInvoking would turn true again.
    l.gm->cancelInvoke("AddCustomer");
    l.gm->startNorMalGame();
    EXPECT_FALSE(l.gm->isInvoking("AddCustomer"));
}

TEST(StandSpawnInterval, DrawsFromEachStandsTable) {
    WorldLevel l("City2", 1);  // a running engine for the random draws
    using D = LevelDetail::Difficulty;
    struct Row {
        D difficulty;
        // Holds the exact intervals a draw may return. A row with several values, such as 5 and 6,
        // accepts either one.
        std::set<float> sports, gourmet;  // an empty Sports set: the span 0.5 to 1
    };
    const Row rows[] = {
        {D::Hard, {}, {1}},
        {D::Intermediate, {6}, {9}},
        {D::Normal, {5}, {5, 6}},
        {D::Easy, {7}, {9, 10}},
    };
    for (const Row& row : rows) {
        // The 0.5 and 1 are the span used when the row's set is empty, which here is only the
        // stadium's Hard row. The bistro has a set in every row, so its call leaves the span out.
        expectSpawnIntervals(fk::SportsGameManager::spawnInterval, row.difficulty, row.sports, 0.5f, 1.f);
        expectSpawnIntervals(fk::GourmetGameManager::spawnInterval, row.difficulty, row.gourmet);
    }
}

// The bistro counts its customers in the table set on the controller itself.
TEST(GourmetStart, CountsTheCustomersOfItsOwnLevelTable) {
    WorldLevel l("City3", 6, 1);
    // Reads the scene from the source content and edits the parsed copy, so the file on disk stays
    // as it is.
    std::ifstream in(std::string(FK_SOURCE_CONTENT_DIR) + "/scenes/City3GamePlay.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    // Takes the table out of the controller's first component. Erasing a key that is not there
    // does nothing in this JSON library, so if the components were reordered the table would stay
    // and the count below would give it away.
    for (auto& o : scene["objects"])
        if (o["name"] == "LevelController") o["components"][0].erase("levelInfo");
    // The edited scene gets a name of its own, which keeps it apart from the real bistro scene.
    l.d.engine().scenes().addSceneSource("BistroWithoutTable", scene.dump());
    l.load("BistroWithoutTable");
    l.d.step();
    // With the table gone no customers come from the level itself, so the 1 that is left is the
    // extra one from the interior.
    EXPECT_EQ(l.gm->noOfCustomer, 1) << "only the interior's extra customer";
}

// ---- patience

TEST_P(EachStand, StartUpSetsTheCoinPlaceAndTheGreenLook) {
    SeatedCustomer s(GetParam().world, GetParam().scene);
    EXPECT_EQ(s.c->coinPosition, GetParam().coinPosition);
    EXPECT_FLOAT_EQ(s.c->CONSTANT_CUSTOMER_PATIENCE, 40);
    // The same bar is checked in two ways: the bistro's by the name of its sprite, the stadium's
    // by a pure green colour.
    auto& image = *s.c->bar->get<eng::Image>();
    if (GetParam().bySprite) {
        EXPECT_EQ(image.picture.name, s.c->greenbar.name);
    } else {
        EXPECT_EQ(image.color, (eng::Color{0, 1, 0, 1}));
    }
}

// Only the bistro's guests take the yellow look while a smelly customer sits.
TEST_P(EachStand, ASmellyCustomerUpsetsOnlyBistroGuests) {
    SeatedCustomer s(GetParam().world, GetParam().scene);
    s.l.gm->SmellyOn = true;
    s.l.d.step();
    // Drives both checks: in City3 the guest must be frustrated and not idle, in City2 idle and
    // not frustrated.
    bool upset = std::string(GetParam().world) == "City3";
    EXPECT_EQ(s.c->frustrate, upset);
    EXPECT_EQ(s.c->idle, !upset);
}

// A customer held by a celebrity still walks out when the level ends.
TEST_P(EachStand, TheLevelEndComesBeforeTheCelebrityHold) {
    SeatedCustomer s(GetParam().world, GetParam().scene);
    s.l.gm->CelebrityOn = true;
    s.l.d.advance(1);
    // Shows that the hold really works before the level ends: a whole second has passed and no
    // patience is used.
    EXPECT_FLOAT_EQ(s.c->patienceUsed(), 0) << "held";
    // CelebrityOn stays true here on purpose. If the customer looked at the hold before the level
    // end, isleaving would stay false.
    s.l.gm->EndGame = true;
    s.l.d.step();
    EXPECT_TRUE(s.c->isleaving);
}

// ---- tips

TEST_P(EachStand, TipsByLevelAndFill) { expectTipsByLevelAndFill(GetParam().world, GetParam().scene); }

// ---- serving holders

TEST_P(EachStand, ASecondTapWithinHalfASecondBins) {
    // One gap on each side of the half second: 0.4 must bin the item and 0.6 must not. Each gap
    // gets a fresh level, so the first round leaves nothing behind for the second.
    for (double gap : {0.4, 0.6}) {
        WorldLevel l(GetParam().world, 9);
        kitchen_tests::stadiumLessonsSeen(l.d);
        l.load(GetParam().scene);
        expectSecondTapBins(l, GetParam().plate, GetParam().item, gap, gap < 0.5);
    }
}

TEST(SportsHolders, AShirtHangerIsNeverBinned) {
    WorldLevel l("City2", 9);
    l.load("City2GamePlay");
    l.d.advance(4.0);
    // Stops new customers, so that none arrives to disturb the holder while it is tapped.
    l.gm->cancelInvoke("AddCustomer");
    l.put("/ShirtHangers/H1", "SportsItem6");
    fk::OrderManager& hanger = l.holder("/ShirtHangers/H1");
    // Six taps 0.1 seconds apart put each pair of neighbouring taps well inside the half second
    // that bins a plate's item.
    for (int i = 0; i < 6; ++i) {
        hanger.onTap();
        l.d.advance(0.1);
    }
    EXPECT_FALSE(hanger.isBinning());
}

namespace {

// One serving holder with the place and size its flight must end at. dx and dy are offsets from
// the customer's own position.
struct FlightCase {
    const char* world;
    const char* scene;
    const char* plate;
    float dx, dy;
    float scale;  // the size it flies at
};

class StandFlight : public ::testing::TestWithParam<FlightCase> {};

}  // namespace

TEST_P(StandFlight, EndsBesideTheCustomerAtItsSizeAndASecondTapBinsNothing) {
    const FlightCase& f = GetParam();
    WorldLevel l(f.world, 1);
    l.load(f.scene);
    l.d.advance(4.0);
    // The schedule has to run until this customer is seated, so it is cancelled only afterwards.
    // Cancelling it earlier could leave nobody to serve.
    fk::_CustomerOrderController& c = l.nextSeated();
    l.gm->cancelInvoke("AddCustomer");
    l.putFirstDish(f.plate, c);
    fk::OrderManager& plate = l.holder(f.plate);
    // A precondition for the flight: the dish must match the order before the tap, or the test
    // would not be about serving at all.
    ASSERT_TRUE(c.OrderMatch(plate.Ingredients, false));
    plate.onTap();
    ASSERT_TRUE(plate.serving);
    l.d.advance(0.1);
    plate.onTap();  // within the window, during the flight
    // Together with the 0.1 seconds above, 0.31 seconds have passed since the first tap, and the
    // holder must be at its end point by then. For a customer at (2, 0), the bistro's plate is
    // expected near (0.5, 3).
    l.d.advance(0.21);
    eng::Vec3 at = plate.object().position();
    eng::Vec3 to = c.object().position();
    EXPECT_NEAR(at.x, to.x + f.dx, 0.05);
    EXPECT_NEAR(at.y, to.y + f.dy, 0.05);
    EXPECT_NEAR(plate.object().localScale().x, f.scale, 1e-3);
    EXPECT_FALSE(plate.isBinning());
}

INSTANTIATE_TEST_SUITE_P(Stands, StandFlight,
                         ::testing::Values(FlightCase{"City2", "City2GamePlay", "/BratTrays/B1", -1.5f, 1, 1},
                                           FlightCase{"City2", "City2GamePlay", "/ShirtHangers/H1", -1.5f, 1, 0.6f},
                                           FlightCase{"City3", "City3GamePlay", "/FinePlates/FP1", -1.5f, 3, 1}),
                         [](const auto& info) {
                             // Test names cannot hold slashes, so only the part after the last one
                             // is kept: "/BratTrays/B1" in City2 becomes "City2_B1".
                             std::string p = info.param.plate;
                             return std::string(info.param.world) + "_" + p.substr(p.rfind('/') + 1);
                         });

INSTANTIATE_TEST_SUITE_P(Stands, EachStand, ::testing::Values(Sports, Gourmet), worldName);

// ---- a won level

// The stadium's count1 counts merchandise, so a won level leaves it alone;
// the bistro adds the customers served.
TEST(StandsWonLevel, CustomersServedReachOnlyTheBistroRecord) {
    struct Row {
        const char* world;
        const char* scene;
        // count1 starts at 4 and 7 customers are served, so the bistro's record must reach 11
        // while the stadium's stays at 4.
        int count1After;
    };
    for (const Row& row : {Row{"City2", "City2GamePlay", 4}, Row{"City3", "City3GamePlay", 11}}) {
        WorldLevel l(row.world, 3);
        l.load(row.scene);
        eng::Object* holder = eng::createObject("Record");
        // The two record classes are different pointer types, so one branch is cast to the shared
        // base to give the conditional a common type.
        fk::DataController* record =
            std::string(row.world) == "City2"
                ? static_cast<fk::DataController*>(holder->add<fk::SportsGameplayDataManager>())
                : holder->add<fk::GourmetDataManager>();
        // The record lives through a frame before its counters are set, so its own start-up cannot
        // overwrite the values the test relies on.
        l.d.step();
        record->count1 = 4;
        record->CupcakeCount = 5;
        // Ties the controller to this record. Without it, an unchanged count1 in the stadium row
        // could just mean that the controller was using another record.
        ASSERT_EQ(l.gm->GetCupcakeCount(), 5) << row.world << ": the controller reads its own world's record";
        l.gm->customerServed = 7;
        l.gm->OnWinExtraWork();
        EXPECT_EQ(record->count1, row.count1After) << row.world;
    }
}
