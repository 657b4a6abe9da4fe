#include "kitchen/worlds/bakery_customers.hpp"

#include "kitchen/worlds/burger_bakery_shared.hpp"

namespace fk {

void BakeryCustomers::start() {
    setBarLook(*this, 0, false);
    coinPosition = {-0.86f, 1.64f, 0};
    // Too late to count: go() has already fixed this customer's patience.
    CONSTANT_CUSTOMER_PATIENCE = 40;
}

void BakeryCustomers::update() { patienceStep(*this, false, false); }

void BakeryCustomers::Give_Tips() { tipByLevel(*this); }

}  // namespace fk
