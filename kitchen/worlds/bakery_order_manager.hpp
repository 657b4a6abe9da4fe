// A Sweet Bakery serving holder (tray, cake plate, basket, cup): a second tap
// within 0.3 s bins it, and a served holder flies to its customer at the size
// of its lift.
#pragma once

#include "kitchen/order_manager.hpp"

namespace fk {

class BakeryOrderManager : public OrderManager {
public:
    static constexpr float TapReset = 0.7f;

    void start() override;
    void update() override;
    void FlyOnServe(int id) override;

    static void describe(eng::TypeBuilder<BakeryOrderManager>&) {}
};

}  // namespace fk
