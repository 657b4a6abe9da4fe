#include "kitchen/worlds/gourmet_customers.hpp"

#include "kitchen/worlds/world_play.hpp"

namespace fk {

void GourmetCustomers::start() {
    world_play::setBarLook(*this, _patienceBar.get(), 0, true);
    coinPosition = {-0.8f, 1.4f, 0};
    // Too late to count: go() has already fixed this customer's patience.
    CONSTANT_CUSTOMER_PATIENCE = 40;
}

void GourmetCustomers::update() { world_play::patienceStep(*this, _patienceBar.get(), true, true); }

void GourmetCustomers::Give_Tips() {
    eng::Image* bar = _patienceBar.get();
    world_play::tipByLevel(*this, bar ? bar->fillAmount : 0);
}

}  // namespace fk
