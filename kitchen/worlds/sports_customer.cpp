#include "kitchen/worlds/sports_customer.hpp"

#include "kitchen/worlds/world_play.hpp"

namespace fk {

void SportsCustomer::start() {
    world_play::setBarLook(*this, _patienceBar.get(), 0, false);
    coinPosition = {-0.8f, 0.45f, 0};
    // Too late to count: go() has already fixed this customer's patience.
    CONSTANT_CUSTOMER_PATIENCE = 40;
}

void SportsCustomer::update() { world_play::patienceStep(*this, _patienceBar.get(), false, false); }

void SportsCustomer::Give_Tips() {
    eng::Image* bar = _patienceBar.get();
    world_play::tipByLevel(*this, bar ? bar->fillAmount : 0);
}

}  // namespace fk
