/*
 * Turns the globe between slots in answer to horizontal drags, and tells a tap on a slot from a
 * swipe. A press reaches BeginDrag, which records the start point; later moves reach DragTo, which
 * measures from that point and chooses a turn or a bump. GlobeSlotButton forwards its presses and
 * moves to the GlobeRotation in its parent chain. New presses need canrotate, moves need begin,
 * and a delayed call sets canrotate again after each turn or bump.
 */
#include "shell/globe_rotation.hpp"

#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/tween/tween.hpp"
#include "platform/ui/event_system.hpp"
#include "shell/shell_events.hpp"

namespace fk {

void GlobeRotation::start() {
    // During the first-run tutorial the globe stays on the Burger Diner.
    canrotate = shell::tutorialDone() == 1;
}

void GlobeRotation::BeginDrag() {
    if (!canrotate) return;
    begin = true;
    eng::Engine& e = eng::engine();
    eng::Vec2 world = e.screenToWorld(e.pointerPosition());
    startpoint = {world.x, world.y, object().position().z};
}

void GlobeRotation::DragTo(eng::Vec2 world) {
    if (!begin) return;
    secondPoint = {world.x, world.y, object().position().z};
    // Positive when the pointer has gone left: pressed at x 2.0 and now at 0.9, d is 1.1, so slot
    // 0 gives way to slot 1. At exactly 1.0 nothing happens yet.
    const float d = startpoint.x - secondPoint.x;
    const int last = static_cast<int>(z_points.size()) - 1;
    if (d > SwipeDistance && count < last) {
        ++count;
        // Clearing begin ends the gesture, so one long drag moves a single slot and the next needs
        // a new press.
        begin = canrotate = false;
        turn();
    } else if (-d > SwipeDistance && count >= 1) {
        --count;
        begin = canrotate = false;
        turn();
    } else if (-d > SwipeDistance && count == 0 && !z_points.empty()) {
        // A bump leaves begin set: a drag that goes on bumps again.
        canrotate = false;
        bump(static_cast<float>(z_points.front()) - BumpDegrees);
    } else if (d > SwipeDistance && count == last && last >= 0) {
        canrotate = false;
        bump(static_cast<float>(z_points.back()) + BumpDegrees);
    }
}

float GlobeRotation::worldAngle(float local) const {
    const eng::Object* parent = object().parent();
    return (parent ? parent->rotation() : 0.f) + local;
}

void GlobeRotation::turn() {
    if (count < 0 || count >= static_cast<int>(z_points.size())) return;
    eng::tween(object())
        .rotateTo(worldAngle(static_cast<float>(z_points[static_cast<size_t>(count)])), TurnSeconds)
        .ease(eng::Ease::OutBack);
    invoke("canRotate", RearmSeconds);
}

void GlobeRotation::bump(float degrees) {
    eng::tween(object()).rotateTo(worldAngle(degrees), BumpSeconds).ease(eng::Ease::Linear);
    invoke("RotateBack", BumpSeconds);
}

// The target is looked up from count when the bump ends, so the globe settles on whichever slot is
// current by then.
void GlobeRotation::RotateBack() {
    if (count >= 0 && count < static_cast<int>(z_points.size()))
        eng::tween(object())
            .rotateTo(worldAngle(static_cast<float>(z_points[static_cast<size_t>(count)])), BumpSeconds)
            .ease(eng::Ease::Linear);
    canrotate = true;
}

void GlobeRotation::describe(eng::TypeBuilder<GlobeRotation>& t) {
    t.field("z_points", &GlobeRotation::z_points);
    t.field("count", &GlobeRotation::count);
    t.method("BeginDrag", &GlobeRotation::BeginDrag);
    // This name and "RotateBack" are the strings turn() and bump() pass to invoke, so rename them
    // together.
    t.method("canRotate", &GlobeRotation::canRotate);
    t.method("RotateBack", &GlobeRotation::RotateBack);
}

// ---- world slots ----

GlobeRotation* GlobeSlotButton::globe() const { return object().getInParent<GlobeRotation>(); }

void GlobeSlotButton::onTap() {
    eng::Engine& e = eng::engine();
    pressedAt_ = e.screenToWorld(e.pointerPosition());
    moved_ = false;
    if (GlobeRotation* g = globe()) g->BeginDrag();
}

void GlobeSlotButton::onDrag(const eng::PointerEvent& e) {
    // Once set, moved_ lasts until the next press, so a drag that returns to its starting point is
    // still no tap.
    if (std::hypot(e.world.x - pressedAt_.x, e.world.y - pressedAt_.y) >= TapTravel) moved_ = true;
    if (GlobeRotation* g = globe()) g->DragTo(e.world);
}

void GlobeSlotButton::onRelease(const eng::PointerEvent& e) {
    if (moved_ || std::hypot(e.world.x - pressedAt_.x, e.world.y - pressedAt_.y) >= TapTravel) return;
    eng::ui::invokeAll(onClick, &object());
}

void GlobeSlotButton::describe(eng::TypeBuilder<GlobeSlotButton>& t) { t.field("onClick", &GlobeSlotButton::onClick); }

}  // namespace fk
