#include "kitchen/customer_order_controller.hpp"

#include "kitchen/customer_order_array.hpp"
#include "kitchen/game_manager.hpp"
#include "platform/core/log.hpp"

namespace fk {

void _CustomerOrderController::go() {
    if (customerOrderArray* table = customerOrderArray::_customerOrderArray.get())
        order = table->TakeOrder();
    else
        eng::logWarning(object().path(), ": no level table in the scene; no order taken");
    // Reaches its seat at once.
    object().setLocalPosition({0, 0, 0});
    if (_GameManager* manager = _gameManager.get()) manager->Activecustomers.emplace_back(this);
}

void _CustomerOrderController::describe(eng::TypeBuilder<_CustomerOrderController>& t) {
    t.field("bar", &_CustomerOrderController::bar);
    t.field("slotNo", &_CustomerOrderController::slotNo);
    t.field("cupcakePopup", &_CustomerOrderController::cupcakePopup);
    t.field("popUp", &_CustomerOrderController::popUp);
    t.field("id", &_CustomerOrderController::id);
    t.field("_gameManager", &_CustomerOrderController::_gameManager);
    t.field("UnlockAt", &_CustomerOrderController::UnlockAt);
    t.field("TutorialId", &_CustomerOrderController::TutorialId);
}

}  // namespace fk
