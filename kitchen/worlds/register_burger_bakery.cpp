// Registers the Burger Diner's and the Sweet Bakery's level types.
#include "kitchen/worlds/bakery_customers.hpp"
#include "kitchen/worlds/bakery_game_manager.hpp"
#include "kitchen/worlds/bakery_order_manager.hpp"
#include "kitchen/worlds/burger_customers.hpp"
#include "kitchen/worlds/burger_game_manager.hpp"
#include "kitchen/worlds/burger_order_manager.hpp"
#include "platform/core/types.hpp"

namespace fk {

// The static flag makes a repeated call return before it touches the registry, so no type is added
// twice.
void registerBurgerBakeryTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::Registry& r = eng::registry();
    // Each type is added together with its kitchen base class. The name is a plain string, so
    // renaming a class does not change the name it is registered under.
    r.add<BurgerGameManager, _GameManager>("BurgerGameManager");
    r.add<BakeryGameManager, _GameManager>("BakeryGameManager");
    r.add<DovaRureCustomers, _CustomerOrderController>("DovaRureCustomers");
    r.add<BakeryCustomers, _CustomerOrderController>("BakeryCustomers");
    r.add<BurgerOrderManager, OrderManager>("BurgerOrderManager");
    r.add<BakeryOrderManager, OrderManager>("BakeryOrderManager");
}

}  // namespace fk
