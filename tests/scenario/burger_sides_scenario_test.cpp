// A late Burger Diner level played by taps alone, with fresh preferences: the
// player fries a batch, mixes milkshakes, serves fries and a milkshake to the
// seated customers who ordered them, takes the dessert lesson when the first
// customer asks for a cupcake and gives it one from the tray, and collects the
// coins. The Burger stock loses the cupcake served.
#include <gtest/gtest.h>

#include <string>

#include "kitchen/coin_tap.hpp"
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
        fk::_GamePlayTutorial& t = lesson();
        bool wish = false;
        for (auto* c : seated()) wish = wish || (c->cupcakePopup && c->cupcakePopup->activeSelf());
        // The dessert lesson's second step asks for a tap on a cupcake.
        if (wish && (!t._IsTutorialPhaseActive || (t.currentPref == "CTutorial" && t.GetCurrentSequenceCount() == 1))) {
            std::string path = cupcake();
            ASSERT_FALSE(path.empty());
            EXPECT_TRUE(l.d.tap(path));
            ++cupcakes;
            return;
        }
        if (t._IsTutorialPhaseActive) return;
        for (const char* box : {"/Fryer/F1", "/Fryer/F2"})
            if (wanted(l.holder(box))) {
                EXPECT_TRUE(l.d.tap(box));
                EXPECT_TRUE(l.holder(box).serving) << box;
                ++fries;
                return;
            }
        for (const char* cup : {"/ShakeMixer/M1", "/ShakeMixer/M2"})
            if (wanted(l.holder(cup))) {
                EXPECT_TRUE(l.d.tap(cup));
                EXPECT_TRUE(l.holder(cup).serving) << cup;
                ++shakes;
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
    EXPECT_GT(p.fries, 0);
    EXPECT_GT(p.shakes, 0);
    EXPECT_GT(p.cupcakes, 0);
    EXPECT_EQ(fk::MyConstants::CurrentLevel, 38);
    EXPECT_EQ(record.CupcakeCount, stock - p.cupcakes);
    EXPECT_EQ(l.d.engine().prefs().getInt("CTutorial", 0), 1) << "the dessert lesson was taken";
}

}  // namespace
