/*
 * One component redraws a random number every frame; the other sets a collider's enabled state at
 * start, so changing toclose later has no effect by itself.
 */
#include "state/scene_components.hpp"

#include "platform/core/engine.hpp"

namespace fk {

void LightControl::update() { nRand = eng::engine().random.range(4.f, 5.f); }

void LightControl::describe(eng::TypeBuilder<LightControl>& t) { t.field("nRand", &LightControl::nRand); }

void CloseParentCollider::start() {
    if (colObj) colObj->setEnabled(!toclose);
}

void CloseParentCollider::describe(eng::TypeBuilder<CloseParentCollider>& t) {
    t.field("toclose", &CloseParentCollider::toclose);
    t.field("colObj", &CloseParentCollider::colObj);
}

}  // namespace fk
