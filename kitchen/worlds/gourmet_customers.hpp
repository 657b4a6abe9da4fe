// A Gourmet Bistro guest: its patience bar swaps sprites by band, a smelly
// guest upsets it and a frustrated celebrity lets it go on, and it tips by the
// level number.
#pragma once

#include "kitchen/customer_order_controller.hpp"

namespace fk {

class GourmetCustomers : public _CustomerOrderController {
public:
    void start() override;
    void update() override;
    void Give_Tips() override;

    static void describe(eng::TypeBuilder<GourmetCustomers>&) {}
};

}  // namespace fk
