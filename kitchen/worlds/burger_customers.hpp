// A Burger Diner customer: its patience bar swaps sprites by band, it tips by
// its own factor of the bill, and a celebrity or smelly customer tells the
// level controller while it sits.
#pragma once

#include "kitchen/customer_order_controller.hpp"

namespace fk {

class DovaRureCustomers : public _CustomerOrderController {
public:
    void start() override;
    void update() override;
    void Give_Tips() override;
    void Check_ForSpecialCustomers(bool start) override;

    static void describe(eng::TypeBuilder<DovaRureCustomers>&) {}
};

}  // namespace fk
