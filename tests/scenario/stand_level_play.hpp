// A Stadium Snacks or Gourmet Bistro level played on the simulated clock: when
// each customer sat down, how its patience ran, and a quick serve that tips.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kitchen/world_level.hpp"

namespace stands_tests {

// One customer's road from its seat: seconds after it sat until it turned
// yellow, red and left (negative: not seen).
struct PatienceRun {
    float patience = 0;  // its CustomerPatience
    double seated = -1, yellow = -1, red = -1, left = -1;
};

// Steps the level until `until` seconds after play opened, noting every
// customer's arrival (seconds after the opening) and the bands of the
// customer that arrived as number `watch` (0 the first).
struct LevelLog {
    size_t watch = 1;
    std::vector<double> arrivals;
    PatienceRun watched;
    eng::Ref<fk::_CustomerOrderController> watchedRef;  // empty once it has gone
    int customers = 0;
};

inline void play(kitchen_tests::WorldLevel& l, double opened, double until, LevelLog& log,
                 std::vector<eng::Ref<fk::_CustomerOrderController>>& seen) {
    auto& time = l.d.engine().time;
    while (time.time - opened < until) {
        l.d.step();
        double now = time.time - opened;
        for (const auto& c : l.gm->Activecustomers) {
            if (!c || !c->isOnSeat) continue;
            bool known = false;
            for (const auto& s : seen) known = known || s.get() == c.get();
            if (known) continue;
            seen.emplace_back(c.get());
            log.arrivals.push_back(now);
            if (log.arrivals.size() == log.watch + 1) {
                log.watched.seated = now;
                log.watched.patience = c->CustomerPatience;
                log.watchedRef = c.get();
            }
        }
        PatienceRun& f = log.watched;
        if (fk::_CustomerOrderController* c = log.watchedRef.get()) {
            if (f.yellow < 0 && c->frustrate) f.yellow = now - f.seated;
            if (f.red < 0 && c->angry) f.red = now - f.seated;
            if (f.left < 0 && c->isleaving) f.left = now - f.seated;
        }
    }
    log.customers = static_cast<int>(seen.size());
}

// Serves every dish of `c` at once from the given holders (one per dish) and
// returns the bar's fill at the moment of its last dish, the tip's moment.
inline float serveAll(kitchen_tests::WorldLevel& l, fk::_CustomerOrderController& c, const std::vector<std::string>& holders) {
    float fill = -1;
    const auto& dishes = c.order->orders;
    for (size_t i = 0; i < dishes.size(); ++i) {
        const std::string& path = holders.at(i);
        for (const auto& part : dishes[i]->Ingredients) l.put(path, part->object().name());
        l.holder(path).onTap();
        EXPECT_TRUE(l.holder(path).serving) << path;
        fill = l.fill(c);
    }
    return fill;
}

}  // namespace stands_tests
