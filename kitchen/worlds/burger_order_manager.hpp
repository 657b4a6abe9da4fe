// A Burger Diner serving holder (burger plate, hot-dog tray, cup, fry box):
// a second tap within 0.5 s bins it, and a served holder flies to its customer.
// A bun's stack of fillings hops each time a filling lands on it, any other
// holder's new item hops alone; served burgers and sausages are counted.
#pragma once

#include "kitchen/order_manager.hpp"
#include "platform/core/routine.hpp"

namespace fk {

class BurgerOrderManager : public OrderManager {
public:
    static constexpr float TapReset = 0.5f;

    bool isbun = false;        // a bun that collects fillings
    bool ishamburger = false;  // a serve counts a burger
    bool isSausage = false;    // a serve counts a sausage
    bool animRunning = false;  // the stack hop is running

    void start() override;
    void update() override;
    void FlyOnServe(int id) override;
    bool AddIngredient(_IngredientDetail* ingredient) override;
    void OnServingExtraWork() override;

    // The whole stack above the bun rises and settles again.
    eng::Routine stackHop();

    static void describe(eng::TypeBuilder<BurgerOrderManager>& t);
};

}  // namespace fk
