// A Burger Diner serving holder (burger plate, hot-dog tray, cup, fry box):
// a second tap within 0.5 s bins it, and a served holder flies to its customer.
#pragma once

#include "kitchen/order_manager.hpp"

namespace fk {

class BurgerOrderManager : public OrderManager {
public:
    static constexpr float TapReset = 0.5f;

    void start() override;
    void update() override;
    void FlyOnServe(int id) override;

    static void describe(eng::TypeBuilder<BurgerOrderManager>&) {}
};

}  // namespace fk
