#include "kitchen/worlds/sports_order_manager.hpp"

#include "kitchen/game_manager.hpp"
#include "kitchen/worlds/world_play.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/log.hpp"
#include "platform/core/object.hpp"

namespace fk {

void SportsOrderManager::start() {
    if (_GameManager* gm = eng::findFirst<_GameManager>()) _gameManager = gm;
    initialpos = object().localPosition();
    oldscale = object().localScale();
}

void SportsOrderManager::update() { world_play::doubleTapStep(*this, TapReset); }

void SportsOrderManager::FlyOnServe(int id) {
    if (isShirt) {
        if (eng::Animation* fold = object().get<eng::Animation>())
            fold->Play(clip);
        else
            eng::logWarning(object().path(), ": a shirt holder without an Animation; nothing folds");
    }
    eng::Vec3 size = scale_on_Serve == eng::Vec3{} ? eng::Vec3{1, 1, 1} : scale_on_Serve;
    world_play::flyToCustomer(*this, id, -1.5f, 2, 1, &size);
}

void SportsOrderManager::describe(eng::TypeBuilder<SportsOrderManager>& t) {
    t.field("isShirt", &SportsOrderManager::isShirt);
    t.field("clip", &SportsOrderManager::clip);
    t.field("scale_on_Serve", &SportsOrderManager::scale_on_Serve);
}

}  // namespace fk
