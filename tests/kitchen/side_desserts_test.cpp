// Side desserts in the Burger Diner's real scene: the cupcake tray lays out
// what the world's stock allows (at most 8) from the dessert's unlock level, a
// tap gives a cupcake to the first seated customer showing a dessert bubble and
// spends one from the stock, a served cupcake takes no second tap, the dessert
// lesson's tap step, every world spending its own stock and never below 0, and
// the countdown bar.
#include <gtest/gtest.h>

#include <cmath>

#include "kitchen/side_desserts.hpp"
#include "kitchen/world_level.hpp"
#include "platform/storage/prefs.hpp"
#include "state/world_data_managers.hpp"
#include "station_fixture.hpp"

using namespace fk;
using kitchen_tests::WorldLevel;

namespace {

constexpr const char* Tray = "/CupcakeTray";

// Places count from 1, so place(1) is "/CupcakeTray/Place1" and place(8) is the last one laidOut()
// looks at.
std::string place(int k) { return std::string(Tray) + "/Place" + std::to_string(k); }

// A Burger Diner level with its dessert tray, opened and ready for taps. The scene is loaded once
// to get the record and, when a stock is given, a second time so that the tray is laid out from
// that stock.
struct DessertLevel {
    WorldLevel l;

    // `stock`: the Burger record's cupcakes when the level starts (-1: as a first run leaves it).
    explicit DessertLevel(int level, int stock = -1, bool lessonSeen = true) : l("City1", level) {
        for (const char* key : {"BurgerCola", "B_Cheese", "B_Fries", "SausageOlive", "B_Lettuce", "B_Tomato", "HotDog",
                                "BurnTutorial", "B_Bacon", "B_Ketchup", "B_Onion", "B_Pickles", "B_Ice"})
            l.d.engine().prefs().setInt(key, 1);
        // Left unset, this key lets the dessert lesson start in the level, which the lesson test
        // needs.
        if (lessonSeen) l.d.engine().prefs().setInt("CTutorial", 1);
        l.load("City1GamePlay");
        // A stock of 0 is a real case and takes the second load; only a negative one skips it.
        if (stock >= 0) {
            // The stock a player left in the record, read by the next level.
            record().CupcakeCount = stock;
            // Saving has to come before the second load, because the tray of the first load was
            // laid out before the count was changed.
            record().SaveDetails();
            l.load("City1GamePlay");
        }
        l.d.advance(4.0);
    }
    // Read through the global pointer without a check, so a scene must have been loaded first.
    static DovaRureDataController& record() { return *DovaRureDataController::_dovaRureDataController; }
    cupcakeManager& tray() { return *l.d.find(Tray)->get<cupcakeManager>(); }
    // The live cupcake on place k, or null when the place is missing or bare. A cupcake already
    // marked for destruction can still hang under its place, so it is passed over and doesn't
    // count as laid out.
    _CupcakeScript* cupcakeOn(int k) {
        eng::Object* p = l.d.find(place(k));
        for (size_t i = 0; p && i < p->childCount(); ++i)
            if (!p->child(i)->destroyPending())
                if (auto* c = p->child(i)->get<_CupcakeScript>()) return c;
        return nullptr;
    }
    int laidOut() {
        int n = 0;
        for (int k = 1; k <= 8; ++k) n += cupcakeOn(k) != nullptr;
        return n;
    }
    // A seated customer that wants a cupcake, as its walk-in shows it.
    _CustomerOrderController& wanting() {
        // The wish and its bubble are set by hand, so the test doesn't depend on what the level's
        // own customer list asks for.
        _CustomerOrderController& c = l.nextSeated();
        c.CupcakeActive = true;
        c.cupcakePopup->setActive(true);
        return c;
    }
    // Taps through the scene by the cupcake's path. A failed ASSERT here leaves only this helper
    // and the calling test runs on, so later checks may fail as well.
    void tapCupcake(int k) {
        ASSERT_TRUE(cupcakeOn(k)) << k;
        ASSERT_TRUE(l.d.tap(cupcakeOn(k)->object().path()));
    }
};

TEST(CupcakeTray, LaysOutWhatTheStockAllowsUpToEightAndLiftsTheLid) {
    struct Case {
        int stock, laid;
    };
    // With 12 in stock the bag still counts 12 while the tray lays out 8; with 3 both are 3; with
    // 0 the tray is bare but still shown, with its lid off.
    for (Case c : {Case{12, 8}, Case{3, 3}, Case{0, 0}}) {
        DessertLevel level(12, c.stock);
        EXPECT_TRUE(level.l.d.active(Tray)) << c.stock;
        EXPECT_EQ(level.tray().cupcakebag, c.stock);
        EXPECT_EQ(level.tray().cupcaketray, c.laid);
        EXPECT_EQ(level.laidOut(), c.laid) << c.stock;
        EXPECT_FALSE(level.l.d.active(std::string(Tray) + "/Lid")) << c.stock;
    }
}

TEST(CupcakeTray, StaysHiddenAndEmptyBeforeTheCupcakesUnlock) {
    DessertLevel level(9);
    EXPECT_FALSE(level.l.d.active(Tray));
    EXPECT_EQ(level.laidOut(), 0);
}

TEST(Cupcake, ATapWithNobodyWantingOneLeavesItOnTheTrayAndTheStockAsItWas) {
    DessertLevel level(12, 5);
    // Seated without wanting(), so the test gives this customer no dessert bubble.
    level.l.nextSeated();
    level.tapCupcake(1);
    // Longer than the 0.35 s after which a served cupcake is gone, so one served by mistake would
    // be missing by now.
    level.l.d.advance(0.5);
    EXPECT_TRUE(level.cupcakeOn(1));
    EXPECT_EQ(DessertLevel::record().CupcakeCount, 5);
}

TEST(Cupcake, GoesToTheFirstSeatedWishTakesOneFromTheSavedStockAndCannotBeServedTwice) {
    DessertLevel level(12, 5);
    _CustomerOrderController& first = level.wanting();
    _CustomerOrderController& second = level.wanting();
    // The bills are running totals, so they are read before the tap and compared as differences.
    const int firstBill = first.cost, secondBill = second.cost;
    _CupcakeScript& cupcake = *level.cupcakeOn(1);
    // This reference turns false once the object is destroyed, while the plain `cupcake` reference
    // must not be used after that.
    eng::Ref<eng::Object> dessert(&cupcake.object());
    level.tapCupcake(1);
    EXPECT_EQ(first.cost, firstBill + 10) << "the cupcake's coins at level 0";
    EXPECT_FALSE(first.CupcakeActive);
    EXPECT_FALSE(first.cupcakePopup->activeSelf());
    EXPECT_TRUE(second.cupcakePopup->activeSelf());
    EXPECT_EQ(DessertLevel::record().CupcakeCount, 4);
    // Reading the record back overwrites the count in memory. Had the tap changed only the memory,
    // the 5 saved at the start would return here.
    DessertLevel::record().LoadDetails();
    EXPECT_EQ(DessertLevel::record().CupcakeCount, 4) << "saved";

    // On its way it takes no tap: the second customer is not served by it.
    cupcake.onTap();
    // A second serving would have added to this bill and taken the stock from 4 to 3.
    EXPECT_EQ(second.cost, secondBill);
    EXPECT_EQ(DessertLevel::record().CupcakeCount, 4);
    level.l.d.advance(0.35);
    EXPECT_FALSE(dessert) << "removed once it has reached its customer";
    EXPECT_EQ(first.remainingOrders, first.currentOrders) << "the dishes and the patience are not touched";
}

TEST(Cupcake, TheDessertLessonWaitsForATapOnACupcakeAtItsSecondStep) {
    DessertLevel level(12, 5, false);
    auto& tutorial = *level.l.d.find("/Tutorial")->get<_GamePlayTutorial>();
    // Every entry wants a cupcake, so whichever customer is seated next brings the lesson on.
    for (auto& entry : customerOrderArray::_customerOrderArray->currentLevel()->customers) entry.CupcakeOn = true;
    _CustomerOrderController& c = level.l.nextSeated();
    ASSERT_TRUE(tutorial._IsTutorialPhaseActive);
    ASSERT_EQ(tutorial.currentPref, "CTutorial");
    level.l.d.advance(3.1);  // its first step goes by itself
    // Steps count from 0, so 1 is the second step, the one that waits for the tap.
    ASSERT_EQ(tutorial.GetCurrentSequenceCount(), 1);
    level.tapCupcake(1);
    EXPECT_EQ(tutorial.GetCurrentSequenceCount(), 2);
    EXPECT_FALSE(c.CupcakeActive);
}

TEST(Cupcake, ANewCustomerOnASeatWhoseLastCustomerLeftWithoutItsCupcakeShowsNoDessertBubble) {
    DessertLevel level(12, 5);
    _CustomerOrderController& c = level.wanting();
    // Kept now, because the customer may be gone by the time the seat is looked up again.
    const int seat = c.slotNo;
    c.isleaving = true;
    // It leaves with its wish and bubble still on, the state that must not pass to the next
    // customer on this seat.
    c.Leave();
    level.l.d.advance(2);
    _CustomerOrderController* next = nullptr;
    level.l.d.stepUntil(
        [&] {
            // The leaving customer may still be listed with the same seat, so it is skipped, as
            // are empty entries.
            for (auto& a : level.l.gm->Activecustomers)
                if (a && a->slotNo == seat && !a->isleaving) next = a.get();
            return next != nullptr;
        },
        60 * 60);
    ASSERT_TRUE(next);
    level.l.d.advance(0.5);
    // Compared with the new customer's own wish and not with false, since it may rightly want a
    // cupcake too.
    EXPECT_EQ(next->cupcakePopup->activeSelf(), next->CupcakeActive);
}

// Each world's level controller spends its own world's stock, never below 0.
TEST(DessertStock, EachWorldSpendsItsOwnStockAndNeverGoesBelowZero) {
    struct World {
        const char* code;
        const char* scene;
    };
    for (World w : {World{"City1", "City1GamePlay"}, World{"City2", "City2GamePlay"}, World{"City4", "City4GamePlay"},
                    World{"City3", "City3GamePlay"}}) {
        WorldLevel l(w.code, 12);
        l.load(w.scene);
        DataController* own = l.gm->worldRecord();
        ASSERT_TRUE(own) << w.code;
        // One cupcake is enough: the first call takes the stock to 0 and the second one meets the
        // floor.
        own->CupcakeCount = 1;
        DovaRureDataController& burger = *DovaRureDataController::_dovaRureDataController;
        const int burgerStock = burger.CupcakeCount;
        l.gm->UpdateCupcake();
        EXPECT_EQ(own->CupcakeCount, 0) << w.code;
        l.gm->UpdateCupcake();
        EXPECT_EQ(own->CupcakeCount, 0) << w.code << ": never below 0";
        own->LoadDetails();
        EXPECT_EQ(own->CupcakeCount, 0) << w.code;
        // In City1 the world's own record is the Burger one, so there is no other stock to
        // compare.
        if (own != &burger) {
            EXPECT_EQ(burger.CupcakeCount, burgerStock) << w.code;
        }
    }
}

// The countdown bar on a small kitchen.
struct Countdown : station_tests::Station {
    // The item's level is set before the load and picks the entry of `timer` that the bar counts
    // down.
    void build(std::vector<int> timer, int level) {
        MyConstants::IngredientCount[17] = level;
        add({{"name", "Item"}, {"components", {{{"type", "_IngredientDetail"}, {"id", 17}, {"Timer", timer}}}}});
        add({{"name", "Bar"},
             {"components",
              {{{"type", "Image"}, {"fillAmount", 1}},
               {{"type", "CupcakeScript"}, {"ingredientPrefab", "/Item"}, {"bar", "/Bar"}}}}});
        add(station_tests::tutorial(1));
        load();
    }
    CupcakeScript& bar() { return get<CupcakeScript>("/Bar"); }
};

TEST(CupcakeCountdown, EmptiesOverItsItemsTimeHoldsInALessonAndHidesItsObjectForGood) {
    Countdown k;
    k.build({6, 2}, 1);
    // Level 1 picks the second entry of {6, 2}, so the bar runs 2 s and is half empty after one.
    EXPECT_FLOAT_EQ(k.bar().totalTime, 2);
    k.d.advance(1);
    EXPECT_NEAR(k.get<eng::Image>("/Bar").fillAmount, 0.5, 0.02);
    k.runTutorial("Lesson");
    const float held = k.bar().t;
    k.d.advance(1);
    EXPECT_FLOAT_EQ(k.bar().t, held);
    // Moving the lesson on lets the bar run again. About 1 s was left when it was held, so 1.2 s
    // empties it.
    k.get<_GamePlayTutorial>("/Tutorial").UpdateCount();
    k.d.advance(1.2);
    EXPECT_FALSE(k.shown("/Bar"));
    k.d.find("/Bar")->setActive(true);
    k.d.step();
    EXPECT_FALSE(k.shown("/Bar")) << "run out: it hides again";
}

TEST(CupcakeCountdown, NoTimeRunsOutOnTheNextFrame) {
    Countdown k;
    // Level 3 lies past the only entry, and that entry is 0. Dividing by such a time would give a
    // value that isn't finite, hence the check on `t`.
    k.build({0}, 3);
    k.d.step(3);
    EXPECT_FALSE(k.shown("/Bar"));
    EXPECT_TRUE(std::isfinite(k.bar().t));
}

}  // namespace
