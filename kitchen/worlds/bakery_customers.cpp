#include "kitchen/worlds/bakery_customers.hpp"

#include "kitchen/worlds/world_play.hpp"

namespace fk {

void BakeryCustomers::start() {
    world_play::setBarLook(*this, world_play::barImage(*this), 0, false);
    coinPosition = {-0.86f, 1.64f, 0};
    // Too late to count: go() has already fixed this customer's patience.
    CONSTANT_CUSTOMER_PATIENCE = 40;
}

void BakeryCustomers::update() { world_play::patienceStep(*this, world_play::barImage(*this), false, false); }

void BakeryCustomers::Give_Tips() {
    eng::Image* bar = world_play::barImage(*this);
    world_play::tipByLevel(*this, bar ? bar->fillAmount : 0);
}

}  // namespace fk
