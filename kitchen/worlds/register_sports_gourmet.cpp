// Registers the Stadium Snacks' and the Gourmet Bistro's level types.
#include "kitchen/worlds/register_sports_gourmet.hpp"

#include "kitchen/worlds/gourmet_customers.hpp"
#include "kitchen/worlds/gourmet_game_manager.hpp"
#include "kitchen/worlds/gourmet_order_controller.hpp"
#include "kitchen/worlds/sports_customer.hpp"
#include "kitchen/worlds/sports_game_manager.hpp"
#include "kitchen/worlds/sports_order_manager.hpp"
#include "platform/core/types.hpp"

namespace fk {

// Only the first call registers anything; the flag is set before the first add, and later calls
// return at once.
void registerSportsGourmetTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::Registry& r = eng::registry();
    // Controllers, customers and holders are added with their kitchen base class as the second
    // type argument. The strings repeat the class names by hand, so a renamed class needs its
    // string checked too.
    r.add<SportsGameManager, _GameManager>("SportsGameManager");
    r.add<GourmetGameManager, _GameManager>("GourmetGameManager");
    r.add<SportsCustomer, _CustomerOrderController>("SportsCustomer");
    r.add<GourmetCustomers, _CustomerOrderController>("GourmetCustomers");
    r.add<SportsOrderManager, OrderManager>("SportsOrderManager");
    r.add<GourmetOrderController, OrderManager>("GourmetOrderController");
}

}  // namespace fk
