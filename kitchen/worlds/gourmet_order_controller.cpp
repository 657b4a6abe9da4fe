/*
 * Stores the holder's resting place and size at start, then leaves tap judging and the serving
 * flight to world_play; the flight ends 1.5 left of the guest and 3 above.
 */
#include "kitchen/worlds/gourmet_order_controller.hpp"

#include "kitchen/game_manager.hpp"
#include "kitchen/worlds/world_play.hpp"
#include "platform/core/object.hpp"

namespace fk {

void GourmetOrderController::start() {
    if (_GameManager* gm = eng::findFirst<_GameManager>()) _gameManager = gm;
    initialpos = object().localPosition();
    oldscale = object().localScale();
}

void GourmetOrderController::update() { world_play::doubleTapStep(*this, TapReset); }

void GourmetOrderController::FlyOnServe(int id) {
    const eng::Vec3 full{1, 1, 1};
    world_play::flyToCustomer(*this, id, -1.5f, 2.5f, 3, &full);
}

}  // namespace fk
