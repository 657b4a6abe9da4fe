// A Sweet Bakery customer: its patience bar is coloured by band and it tips by
// the level number.
#pragma once

#include "kitchen/customer_order_controller.hpp"

namespace fk {

class BakeryCustomers : public _CustomerOrderController {
public:
    void start() override;
    void update() override;
    void Give_Tips() override;

    static void describe(eng::TypeBuilder<BakeryCustomers>&) {}
};

}  // namespace fk
