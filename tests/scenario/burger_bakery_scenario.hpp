// Plays a Burger Diner or Sweet Bakery level in its real scene: every customer
// but the ones a scenario keeps waiting is served dish by dish from one plate as
// soon as it sits, and its coin is collected at once, so the schedule runs
// through the whole level.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kitchen/world_level.hpp"
#include "kitchen/coin_tap.hpp"

namespace scenario_tests {

struct Played {
    std::vector<double> arrivals;  // when each customer was made, in game seconds
    std::vector<int> expectedCoins, coins;
};

// Runs the level for `seconds`; `waits(c)` keeps a customer unserved; `tip(c,
// bill, fill)` gives the tip expected when its last dish is served.
inline Played play(kitchen_tests::WorldLevel& l, const std::string& plate, double seconds,
                   const std::function<bool(fk::_CustomerOrderController&)>& waits,
                   const std::function<int(fk::_CustomerOrderController&, int, float)>& tip) {
    Played out;
    // Refs, not pointers: a new customer may take a gone one's address.
    std::vector<eng::Ref<fk::_CustomerOrderController>> handled;
    auto done = [&](fk::_CustomerOrderController* c) {
        for (auto& h : handled)
            if (h.get() == c) return true;
        return false;
    };
    int left = l.gm->customerLeft;
    double until = l.d.engine().time.time + seconds;
    while (l.d.engine().time.time < until) {
        l.d.step();
        if (l.gm->customerLeft < left) {
            for (int k = l.gm->customerLeft; k < left; ++k) out.arrivals.push_back(l.d.engine().time.time);
            left = l.gm->customerLeft;
        }
        for (auto& ref : std::vector(l.gm->Activecustomers)) {
            fk::_CustomerOrderController* c = ref.get();
            if (!c || done(c) || !c->isOnSeat || c->isleaving || waits(*c)) continue;
            handled.emplace_back(c);
            int bill = 0;
            for (size_t k = 0; k < c->order->orders.size() && k < 3; ++k) {
                fk::_ProductManager& dish = *c->order->orders[k];
                for (const auto& part : dish.Ingredients) l.put(plate, part->object().name());
                int price = 0;  // the dish's parts at their upgrade levels
                for (const auto& item : l.holder(plate).Ingredients) price += item->coinsNow();
                bill += price;
                bool last = k + 1 == std::min<size_t>(c->order->orders.size(), 3);
                float fill = c->bar->get<eng::Image>()->fillAmount;
                int before = c->cost;
                l.holder(plate).onTap();
                EXPECT_EQ(c->cost - before, price + (last ? tip(*c, bill, fill) : 0));
                if (last) out.expectedCoins.push_back(bill + tip(*c, bill, fill));
                l.d.advance(0.5);  // the plate comes home empty
            }
        }
        // Collect every coin on the seats.
        for (auto& seat : l.gm->Holders)
            for (size_t i = 0; i < seat->childCount(); ++i)
                if (auto* coin = seat->child(i)->get<fk::coinTap>(); coin && !seat->child(i)->destroyPending()) {
                    if (!coin->tapped) {
                        out.coins.push_back(coin->money);
                        coin->onTap();
                    }
                }
    }
    return out;
}

// Level 9 of a world played while the first customer to sit is never served:
// it goes yellow at half its patience, red at 70 % and walks out at its end.
// `rounds` seconds of play leave it time to go.
inline void checkAWaitingCustomerGoesThroughTheBands(
    const char* world, const char* scene, const std::string& plate, int rounds,
    const std::function<int(fk::_CustomerOrderController&, int, float)>& tip) {
    kitchen_tests::WorldLevel l(world, 9);
    l.d.engine().prefs().setInt("K_Strawberry", 1);  // the bakery's level-9 lesson has been seen
    l.load(scene);
    l.d.advance(4.0);
    eng::Ref<fk::_CustomerOrderController> waiting;  // reads empty once it has gone
    bool seen = false;
    double seatedAt = 0;
    float patience = 0;
    auto waits = [&](fk::_CustomerOrderController& c) {
        if (!seen) {
            seen = true;
            waiting = &c;
            seatedAt = l.d.engine().time.time;
            patience = c.CustomerPatience;
        }
        return true;  // nobody is served: a plate would go to the first in line
    };
    double yellowAt = 0, redAt = 0, leftAt = 0;
    for (int round = 0; round < rounds; ++round) {
        play(l, plate, 1.0, waits, tip);
        if (!waiting) continue;
        double since = l.d.engine().time.time - seatedAt;
        if (yellowAt == 0 && waiting->frustrate) yellowAt = since;
        if (redAt == 0 && waiting->angry) redAt = since;
        if (leftAt == 0 && waiting->isleaving) leftAt = since;
    }
    ASSERT_TRUE(seen);
    EXPECT_NEAR(yellowAt, 0.5 * patience, 1.6);
    EXPECT_NEAR(redAt, 0.7 * patience, 1.6);
    EXPECT_NEAR(leftAt, patience, 1.6);
}

}  // namespace scenario_tests
