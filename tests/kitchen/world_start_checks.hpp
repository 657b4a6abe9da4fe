// Checks that every world's level controller passes alike, each run on the
// world's own gameplay scene: the start of a level, the level table, the
// spawn intervals it draws, the tips of its customers and the double tap that
// bins a holder.
#pragma once

#include <gtest/gtest.h>

#include <set>

#include "kitchen/customer_order_array.hpp"
#include "kitchen_play.hpp"
#include "platform/ui/graphic.hpp"
#include "world_level.hpp"

namespace kitchen_tests {

// Level 6 just loaded with two extra clients and a target of 140 (its lessons
// seen): the start pop-up shows the level and its target, the star marks
// stand on the bar, and play opens after 4 s with all ten customers to come
// and `seats` seats.
inline void expectLevelSixStart(WorldLevel& l, size_t seats) {
    // Level 6 of every table has 8 entries; the interior adds 2.
    EXPECT_EQ(l.gm->noOfCustomer, 10);
    EXPECT_EQ(l.gm->TargetCoins, 140);
    EXPECT_EQ(l.gm->customers.size(), 8u);
    EXPECT_TRUE(l.d.find("/HUD/StartPopUp")->activeSelf());
    EXPECT_EQ(l.text("/HUD/StartPopUp/Title"), "Level 6");
    EXPECT_EQ(l.text("/HUD/StartPopUp/Target"), "140");
    EXPECT_NEAR(l.gm->star1->parent()->localPosition().x, 300, 1e-3);
    EXPECT_NEAR(l.gm->star2->parent()->localPosition().x, 375, 1e-2);
    EXPECT_NEAR(l.gm->star3->parent()->localPosition().x, 450, 1e-3);

    l.d.advance(3.9);
    EXPECT_TRUE(l.d.find("/HUD/StartPopUp")->activeSelf());
    EXPECT_TRUE(l.gm->Activecustomers.empty());
    l.d.advance(0.2);
    EXPECT_FALSE(l.d.find("/HUD/StartPopUp")->activeSelf());
    EXPECT_EQ(l.gm->customerLeft, 10);
    EXPECT_EQ(l.gm->slots.size(), seats);
    EXPECT_TRUE(l.gm->isInvoking("AddCustomer"));
}

// Level 40 loaded: the table holds all 40 levels, the last a Hard one of
// `customers` customers.
inline void expectEveryLevelOfTheTable(const char* world, const char* scene, size_t customers) {
    WorldLevel l(world, 40);
    l.load(scene);
    auto* table = fk::customerOrderArray::_customerOrderArray.get();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->levels.size(), 40u);
    EXPECT_EQ(table->currentLevel()->customers.size(), customers);
    EXPECT_EQ(table->currentLevel()->difficulty, fk::LevelDetail::Difficulty::Hard);
}

// 200 draws of a world's spawn interval at one difficulty: exactly the values
// of `exact`, or, when it is empty, all within `low` to `high`.
inline void expectSpawnIntervals(float (*draw)(fk::LevelDetail::Difficulty), fk::LevelDetail::Difficulty difficulty,
                                 const std::set<float>& exact, float low = 0, float high = 0) {
    std::set<float> seen;
    for (int i = 0; i < 200; ++i) {
        float s = draw(difficulty);
        if (exact.empty()) {
            EXPECT_GE(s, low);
            EXPECT_LE(s, high);
        } else {
            seen.insert(s);
        }
    }
    if (!exact.empty()) {
        EXPECT_EQ(seen, exact) << static_cast<int>(difficulty);
    }
}

// A seated customer's tip by the level and the bar's fill: into the level's
// total and onto the customer's bill.
inline void expectTipsByLevelAndFill(const char* world, const char* scene) {
    struct Row {
        int level;
        float fill;
        int bonus;
        float toTotal;
        int toBill;
    };
    const Row rows[] = {
        {1, 1, 0, 25, 20}, {1, 0.5f, 0, 12, 10}, {2, 1, 0, 15, 15}, {3, 1, 0, 10, 10}, {9, 0.75f, 2, 9, 9},
    };
    for (const Row& row : rows) {
        SeatedCustomer s(world, scene, row.level);
        fk::MyConstants::TipAmount = row.bonus;
        s.l.gm->tip = 0;
        s.c->cost = 0;
        s.c->bar->get<eng::Image>()->fillAmount = row.fill;
        s.c->Give_Tips();
        EXPECT_FLOAT_EQ(s.l.gm->tip, row.toTotal) << row.level << " " << row.fill;
        EXPECT_EQ(s.c->cost, row.toBill) << row.level << " " << row.fill;
        EXPECT_TRUE(s.c->hasTip);
    }
}

// A level just loaded, once play has opened and with nobody to serve: `item`
// on the holder at `plate`, then two taps `gap` seconds apart; the second
// bins the holder, and costs coins, exactly when `binned`.
inline void expectSecondTapBins(WorldLevel& l, const char* plate, const char* item, double gap, bool binned) {
    l.d.advance(4.1);  // past the start pop-up: no tap counts while it shows
    l.gm->cancelInvoke("AddCustomer");  // nobody to serve
    l.gm->TotalCoin(100);
    l.put(plate, item);
    fk::OrderManager& holder = l.holder(plate);
    holder.onTap();
    l.d.advance(gap);
    holder.onTap();
    l.d.step();
    EXPECT_EQ(holder.isBinning(), binned) << plate << " " << gap;
    EXPECT_EQ(l.gm->TotalCoin() < 100, binned) << gap;
}

}  // namespace kitchen_tests
