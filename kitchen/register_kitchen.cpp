// Registers the behaviour types of kitchen play.
#include "kitchen/register_kitchen.hpp"

#include "kitchen/coin_tap.hpp"
#include "kitchen/customer_order_array.hpp"
#include "kitchen/customer_order_controller.hpp"
#include "kitchen/game_manager.hpp"
#include "kitchen/holder_script.hpp"
#include "kitchen/ingredient_detail.hpp"
#include "kitchen/level_end_buttons.hpp"
#include "kitchen/order_manager.hpp"
#include "kitchen/product_manager.hpp"
#include "kitchen/register_cooking.hpp"
#include "kitchen/register_sources.hpp"
#include "kitchen/register_tutorial.hpp"
#include "platform/core/types.hpp"
#include "state/inapp_store_controller.hpp"

namespace fk {

namespace {
// The level table is read by the level controller and the customers.
constexpr int DataOwnerStart = -50;
}  // namespace

// The once flag also covers registerTutorialTypes and registerSourceTypes, which keep none of
// their own, so they should be reached through here.
void registerKitchenTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // A finished doubling video pays through the scene's level controller.
    InappStoreController::payDoubledLevelCoins = [] {
        // A controller already marked for destruction is passed over, so the payout can't land on
        // a level that is going away.
        for (_GameManager* level : eng::findAll<_GameManager>(true))
            if (!level->object().destroyPending()) {
                // Returning right after the first live controller keeps one video from paying
                // twice when several controllers are found.
                level->Coin2X();
                return true;
            }
        // With no live controller nothing is paid, and the caller learns it from the false.
        return false;
    };
    eng::Registry& r = eng::registry();
    r.add<_IngredientDetail>("_IngredientDetail");
    r.add<_ProductManager>("_ProductManager");
    r.add<HolderScript>("HolderScript");
    // This is the one type here that is given a start order; the types that read its table keep
    // the default.
    r.add<customerOrderArray>("customerOrderArray", DataOwnerStart);
    r.add<_CustomerOrderController>("_CustomerOrderController");
    r.add<_AnimatorController>("_AnimatorController");
    r.add<temp>("temp");
    r.add<_GameManager>("_GameManager");
    r.add<OrderManager>("OrderManager");
    r.add<_SingleColliderHolders>("_SingleColliderHolders");
    r.add<SeatManager>("SeatManager");
    r.add<coinTap>("coinTap");
    // These calls add the types of the other station and level groups, so one call to
    // registerKitchenTypes brings in the whole kitchen.
    registerTutorialTypes();
    registerSourceTypes();
    registerCookingTypes();
    registerLevelEndTypes();
}

}  // namespace fk
