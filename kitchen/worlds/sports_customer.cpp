#include "kitchen/worlds/sports_customer.hpp"

#include "kitchen/worlds/sports_gourmet_shared.hpp"

namespace fk {

void SportsCustomer::start() {
    stands::setBarLook(*this, _patienceBar.get(), 0, false);
    coinPosition = {-0.8f, 0.45f, 0};
    // Too late to count: go() has already fixed this customer's patience.
    CONSTANT_CUSTOMER_PATIENCE = 40;
}

void SportsCustomer::update() { stands::patienceStep(*this, _patienceBar.get(), false, false); }

void SportsCustomer::Give_Tips() {
    eng::Image* bar = _patienceBar.get();
    stands::tipByLevel(*this, bar ? bar->fillAmount : 0);
}

}  // namespace fk
