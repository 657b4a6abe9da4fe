#include "kitchen/worlds/bakery_order_manager.hpp"

#include "kitchen/game_manager.hpp"
#include "kitchen/worlds/world_play.hpp"
#include "platform/core/object.hpp"

namespace fk {

void BakeryOrderManager::start() {
    if (_GameManager* gm = eng::findFirst<_GameManager>()) _gameManager = gm;
    initialpos = object().localPosition();
    oldscale = object().localScale();
}

void BakeryOrderManager::update() { world_play::doubleTapStep(*this, TapReset); }

void BakeryOrderManager::FlyOnServe(int id) { world_play::flyToCustomer(*this, id, -1.3f, 3, 2, nullptr); }

}  // namespace fk
