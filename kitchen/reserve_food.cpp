/*
 * Decides once, when the holder starts, whether it stays in the scene, by comparing the kitchen
 * item on the same object with the world's level count and the required upgrade.
 */
#include "kitchen/reserve_food.hpp"

#include "kitchen/ingredient_detail.hpp"
#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "state/my_constants.hpp"

namespace fk {

void ReserveFood::start() {
    const _IngredientDetail* item = object().get<_IngredientDetail>();
    if (!item) {
        eng::logError(object().path(), ": a reserve holder needs an _IngredientDetail; hidden");
        object().setActive(false);
        return;
    }
    // Both conditions must hold. With UnlockAt 12 and RequiredUpgrade 1, level count 12 at upgrade
    // 0 hides the holder, and at upgrade 1 it stays.
    bool open = MyConstants::currentWorldLEevelCount >= item->UnlockAt && item->upgradeLevel() >= RequiredUpgrade;
    if (!open) object().setActive(false);
}

void ReserveFood::describe(eng::TypeBuilder<ReserveFood>& t) {
    t.field("isReserved", &ReserveFood::isReserved);
    t.field("RequiredUpgrade", &ReserveFood::RequiredUpgrade);
}

}  // namespace fk
