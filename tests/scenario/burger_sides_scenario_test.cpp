// A late Burger Diner level played by taps alone, with fresh preferences: the
// player fries a batch, mixes milkshakes, serves fries and a milkshake to the
// seated customers who ordered them, takes the dessert lesson when the first
// customer asks for a cupcake and gives it one from the tray, and collects the
// coins. The Burger stock loses the cupcake served.
#include <gtest/gtest.h>

#include <string>

#include "kitchen/coin_tap.hpp"
#include "kitchen/cooking_station.hpp"
#include "kitchen/side_desserts.hpp"
#include "kitchen/tap_machine_script.hpp"
#include "kitchen/world_level.hpp"
#include "state/world_data_managers.hpp"

using namespace kitchen_tests;

namespace {

constexpr fk::KitchenItemId Fries = 10, Milkshake = 24;

struct SidesPlayer {
    WorldLevel& l;
    int fries = 0, shakes = 0, cupcakes = 0, coins = 0;

    std::vector<fk::_CustomerOrderController*> seated() {
        std::vector<fk::_CustomerOrderController*> out;
        for (auto& c : l.gm->Activecustomers)
            if (c && c->isOnSeat && !c->isleaving) out.push_back(c.get());
        return out;
    }
    bool wanted(const fk::OrderManager& h) {
        if (h.isEmpty || h.serving || h.Ingredients.empty() || !h.object().activeInHierarchy()) return false;
        for (auto* c : seated())
            if (c->OrderMatch(h.Ingredients, false)) return true;
        return false;
    }
    fk::_GamePlayTutorial& lesson() { return *l.d.find("/Tutorial")->get<fk::_GamePlayTutorial>(); }
    std::string cupcake() {
        for (int k = 1; k <= 8; ++k) {
            eng::Object* place = l.d.find("/CupcakeTray/Place" + std::to_string(k));
            for (size_t i = 0; place && i < place->childCount(); ++i)
                if (auto* c = place->child(i)->get<fk::_CupcakeScript>(); c && !c->served()) return c->object().path();
        }
        return "";
    }

    // One tap, or none when there is nothing to do yet.
    void move() {
        for (auto& seat : l.gm->Holders)
            for (size_t i = 0; i < seat->childCount(); ++i)
                if (auto* coin = seat->child(i)->get<fk::coinTap>();
                    coin && !coin->tapped && !seat->child(i)->destroyPending()) {
                    EXPECT_TRUE(l.d.tap(seat->child(i)->path()));
                    ++coins;
                    return;
                }
        // A special customer's first visit pauses the level behind its introduction.
        for (const char* panel : {"/HUD/SpecialPanel0", "/HUD/SpecialPanel1"})
            if (l.d.active(panel)) {
                EXPECT_TRUE(l.d.tap(std::string(panel) + "/Close"));
                return;
            }
        fk::_GamePlayTutorial& t = lesson();
        bool wish = false;
        for (auto* c : seated()) wish = wish || (c->cupcakePopup && c->cupcakePopup->activeSelf());
        // The dessert lesson's second step asks for a tap on a cupcake.
        if (wish && (!t._IsTutorialPhaseActive || (t.currentPref == "CTutorial" && t.GetCurrentSequenceCount() == 1))) {
            std::string path = cupcake();
            ASSERT_FALSE(path.empty());
            EXPECT_TRUE(l.d.tap(path));
            auto* dessert = l.d.find(path)->get<fk::_CupcakeScript>();
            cupcakes += dessert->served();
            return;
        }
        if (t._IsTutorialPhaseActive) return;
        for (auto [holder, count] : {std::pair{"/Fryer/F1", &fries}, std::pair{"/Fryer/F2", &fries},
                                     std::pair{"/ShakeMixer/M1", &shakes}, std::pair{"/ShakeMixer/M2", &shakes}})
            if (wanted(l.holder(holder))) {
                EXPECT_TRUE(l.d.tap(holder));
                // A holder whose part is still hopping into place takes the tap next time.
                *count += l.holder(holder).serving;
                return;
            }
        auto idleWithRoom = [&](const char* machine, std::initializer_list<const char*> holders) {
            if (!l.d.find(machine)->get<fk::_TapMachineScript>()->machineOn) return false;
            for (const char* h : holders)
                if (l.holder(h).isEmpty) return true;
            return false;
        };
        if (idleWithRoom("/Fryer", {"/Fryer/F1", "/Fryer/F2"})) {
            EXPECT_TRUE(l.d.tap("/Fryer"));
            return;
        }
        if (idleWithRoom("/ShakeMixer", {"/ShakeMixer/M1", "/ShakeMixer/M2"})) {
            EXPECT_TRUE(l.d.tap("/ShakeMixer"));
        }
    }
};

TEST(BurgerSidesScenario, FriesAMilkshakeAndACupcakeServedByTapsInALateLevel) {
    WorldLevel l("City1", 38);  // fries, milkshakes and cupcake wishes; no station introduced here
    l.load("City1GamePlay");
    fk::DovaRureDataController& record = *fk::DovaRureDataController::_dovaRureDataController;
    const int stock = record.CupcakeCount;
    ASSERT_GT(stock, 0) << "a first run's stock";
    EXPECT_TRUE(l.d.active("/Fryer"));
    EXPECT_TRUE(l.d.active("/Fryer/F2"));
    EXPECT_FALSE(l.d.active("/Fryer/F3")) << "two fry boxes at the fryer's first level";
    EXPECT_TRUE(l.d.active("/ShakeMixer/M1"));
    EXPECT_TRUE(l.d.active("/CupcakeTray/Place1"));
    l.d.advance(4.0);

    SidesPlayer p{l};
    const double opened = l.d.engine().time.time;
    while (l.d.engine().time.time - opened < 175 && !l.gm->EndGame &&
           !(p.fries > 0 && p.shakes > 0 && p.cupcakes > 0)) {
        p.move();
        l.d.advance(0.25);
    }
    l.d.advance(4);  // the lesson's last step goes by itself
    EXPECT_GT(p.fries, 0);
    EXPECT_GT(p.shakes, 0);
    EXPECT_GT(p.cupcakes, 0);
    EXPECT_EQ(fk::MyConstants::CurrentLevel, 38);
    EXPECT_EQ(record.CupcakeCount, stock - p.cupcakes);
    EXPECT_EQ(l.d.engine().prefs().getInt("CTutorial", 0), 1) << "the dessert lesson was taken";
}

}  // namespace

// The fryer's lesson at level 4, where fries first come: the fryer asks for it,
// a tap on the fryer is its first step, the batch fills one fry box as the
// second, serving that box to the lesson's customer the third, its coin the
// fourth; the last step goes by itself and the regular schedule opens.
TEST(BurgerSidesScenario, TheFryerLessonIsFollowedThroughTheFryerAndAFryBox) {
    CookingLevel c(4, {}, false, false, 0, "B_Fries");
    WorldLevel& l = c.l;
    fk::_GamePlayTutorial& tut = c.tutorial();
    constexpr int FryerLesson = 2;
    auto shown = [&] {
        const auto& steps = tut.Tutorials[FryerLesson].tutorialSequence;
        for (size_t i = 0; i < steps.size(); ++i)
            if (steps[i]->activeSelf()) return static_cast<int>(i);
        return -1;
    };
    auto reaches = [&](int n, double seconds) {
        EXPECT_TRUE(l.d.stepUntil([&] { return shown() == n; }, static_cast<int>(seconds * 60))) << "step " << n;
    };
    EXPECT_TRUE(tut._IsTutorialPhaseActive) << "the fryer asked when it started";
    fk::_CustomerOrderController& customer = l.nextSeated(10);
    reaches(0, 8);
    EXPECT_EQ(tut.currentPref, "B_Fries");
    ASSERT_TRUE(l.d.tap("/Fryer"));
    reaches(1, 1);
    reaches(2, 16);  // the batch of 15 s
    EXPECT_TRUE(l.holder("/Fryer/F1").SearchIngredient(Fries));
    EXPECT_TRUE(l.holder("/Fryer/F2").isEmpty) << "during the lesson the batch fills one box";
    l.d.advance(0.25);  // the fries hop into the box
    ASSERT_TRUE(l.d.tap("/Fryer/F1"));
    reaches(3, 1);
    EXPECT_EQ(customer.remainingOrders, 0) << "the lesson's customer wanted fries";
    eng::Object* coin = nullptr;
    ASSERT_TRUE(l.d.stepUntil(
        [&] {
            for (auto& seat : l.gm->Holders)
                for (size_t i = 0; i < seat->childCount(); ++i)
                    if (seat->child(i)->get<fk::coinTap>() && !seat->child(i)->destroyPending()) coin = seat->child(i);
            return coin != nullptr;
        },
        60 * 5));
    ASSERT_TRUE(l.d.tap(coin->path()));
    reaches(4, 2);
    l.d.advance(3.2);
    EXPECT_FALSE(tut._IsTutorialPhaseActive);
    EXPECT_EQ(l.d.engine().prefs().getInt("B_Fries", 0), 1);
    EXPECT_TRUE(l.gm->isInvoking("AddCustomer")) << "the regular schedule";
}
