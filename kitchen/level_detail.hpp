// The levels of a world as the designers set them: which customers come, what
// each one orders, the first-clear bonus and the difficulty.
#pragma once

#include <vector>

#include "kitchen/product_manager.hpp"
#include "platform/core/types.hpp"

namespace fk {

// One customer entry of a level.
struct Customer {
    std::vector<eng::Ref<_ProductManager>> orders;  // dish templates, one to three
    bool CupcakeOn = false;                         // also wants a side dessert
    int Direction = 0;                              // 0: walks in from the negative-x side, 1: from the other

    static void describe(eng::FieldList<Customer>& f) {
        f.field("orders", &Customer::orders);
        f.field("CupcakeOn", &Customer::CupcakeOn);
        f.field("Direction", &Customer::Direction);
    }
};

struct LevelDetail {
    enum class Difficulty { Hard = 0, Intermediate = 1, Normal = 2, Easy = 3 };

    std::vector<Customer> customers;
    int bonus = 0;  // coins of the first-clear bonus
    Difficulty difficulty = Difficulty::Hard;

    static void describe(eng::FieldList<LevelDetail>& f) {
        f.field("customers", &LevelDetail::customers);
        f.field("bonus", &LevelDetail::bonus);
        f.field("difficulty", &LevelDetail::difficulty);
    }
};

}  // namespace fk
