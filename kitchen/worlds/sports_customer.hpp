// A Stadium Snacks fan: its patience bar changes colour by band and it tips by
// the level number.
#pragma once

#include "kitchen/customer_order_controller.hpp"

namespace fk {

class SportsCustomer : public _CustomerOrderController {
public:
    void start() override;
    void update() override;
    void Give_Tips() override;

    static void describe(eng::TypeBuilder<SportsCustomer>&) {}
};

}  // namespace fk
