/*
 * A press runs through three calls: pointerDown hit-tests and stores the control, drag handler and
 * canvas it found, pointerMove and pointerUp work from that stored state, and resetPress forgets
 * it. The selection and the pop-up owner outlive a press. Everything stored is a Ref that can turn
 * empty, which is why several steps test it again after running a control's callback. Canvases and
 * scroll views register themselves in two lists that hit-testing and the per-frame update read.
 * The ui functions at the end deliver bound calls while a global holds the sender.
 */
#include "platform/ui/event_system.hpp"

#include <algorithm>

#include "platform/ui/canvas.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/scroll_rect.hpp"

namespace eng {

EventSystem& eventSystem() {
    static EventSystem system;
    return system;
}

void EventSystem::install(Engine& e) {
    e.setPointerTarget(this);
    e.addSystem(this);
}

void EventSystem::addCanvas(Canvas* c) {
    // Handles that have gone empty are swept out at each registration, and registering the same
    // canvas twice leaves one entry.
    std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.emplace_back(c);
}

void EventSystem::removeCanvas(Canvas* c) {
    std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return !r || r.get() == c; });
}

void EventSystem::addScrollRect(ScrollRect* s) {
    std::erase_if(scrollRects_, [](const Ref<ScrollRect>& r) { return !r; });
    if (std::find(scrollRects_.begin(), scrollRects_.end(), s) == scrollRects_.end()) scrollRects_.emplace_back(s);
}

void EventSystem::removeScrollRect(ScrollRect* s) {
    std::erase_if(scrollRects_, [s](const Ref<ScrollRect>& r) { return !r || r.get() == s; });
}

// Higher layers come first; within a layer the higher enable serial does. Layer and serial pairs
// (0,7), (5,2), (5,9) come out as (5,9), (5,2), (0,7).
std::vector<Canvas*> EventSystem::canvasesTopFirst() const {
    std::vector<Canvas*> out;
    for (const auto& r : canvases_)
        if (Canvas* c = r.get(); c && c->isActiveAndEnabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->drawLayer() != b->drawLayer()) return a->drawLayer() > b->drawLayer();
        return a->enableSerial() > b->enableSerial();
    });
    return out;
}

EventSystem::Hit EventSystem::raycast(Vec2 screen) const {
    for (Canvas* c : canvasesTopFirst()) {
        // Layout comes before the test so that the point is compared with current rectangles, not
        // those of the last frame.
        c->layout();
        Vec2 p = c->screenToCanvas(screen);
        Graphic* top = nullptr;
        c->walk([&](const UiNode& n) {
            if (n.clipped && !n.clip.contains(p)) return false;  // clipped away, children too
            // Each match overwrites the one before, so the last graphic reached by the walk wins,
            // which is the one drawn over the others.
            for (const auto& b : n.object->behaviours())
                if (auto* g = b->as<Graphic>(); g && g->raycastTarget && g->isActiveAndEnabled() && n.canvasRect.contains(p))
                    top = g;
            return true;
        });
        // A canvas without a hit lets the point fall through to the next one down.
        if (top) return {top, c, p};
    }
    return {};
}

Selectable* EventSystem::selectableFor(const Graphic* g) {
    // The climb ends at the first object carrying a canvas, after that object's own behaviours
    // were tried. A control that is enabled but not interactable is still returned, so it takes
    // the press instead of passing it to a control further up.
    for (Object* o = g ? &g->object() : nullptr; o; o = o->parent()) {
        for (const auto& b : o->behaviours())
            if (auto* s = dynamic_cast<Selectable*>(b.get()); s && s->isActiveAndEnabled()) return s;
        if (o->get<Canvas>()) break;
    }
    return nullptr;
}

Behaviour* EventSystem::dragHandlerFor(const Graphic* g) {
    for (Object* o = g ? &g->object() : nullptr; o; o = o->parent()) {
        for (const auto& b : o->behaviours()) {
            // UiDragHandler is not itself a Behaviour, so it is found by a cast across the
            // object's base classes.
            if (!dynamic_cast<UiDragHandler*>(b.get()) || !b->isActiveAndEnabled()) continue;
            // A control that cannot be used does not take the drag from a scroll view around it.
            if (auto* s = dynamic_cast<Selectable*>(b.get()); s && !s->isInteractable()) continue;
            return b.get();
        }
        if (o->get<Canvas>()) break;
    }
    return nullptr;
}

Selectable* EventSystem::selected() const { return selected_.get(); }

void EventSystem::setSelected(Selectable* s) {
    Selectable* old = selected_.get();
    if (old == s) return;
    // The new selection is stored before either callback, so code in onUiDeselect already sees it.
    // If that code selects something else, the test below keeps s from being told that it is
    // selected.
    selected_.reset(s);
    if (old) old->onUiDeselect();
    if (s && selected_.get() == s) s->onUiSelect();
}

void EventSystem::setPopupOwner(Selectable* owner, Selectable* onlyIf) {
    // With onlyIf, a control that has already lost ownership cannot clear the pop-up of the one
    // that replaced it.
    if (onlyIf && popupOwner_.get() != onlyIf) return;
    popupOwner_.reset(owner);
}

UiPointer EventSystem::pointerAt(Vec2 screen) const {
    // Positions stay in the units of the canvas that was pressed, even when the pointer has moved
    // over another one. Without a pressed canvas the screen point is used unchanged.
    Canvas* c = pressCanvas_.get();
    return {screen, c ? c->screenToCanvas(screen) : screen, c};
}

void EventSystem::resetPress() {
    pressed_.reset();
    drag_.reset();
    pressCanvas_.reset();
    pressAccepted_ = false;
    dragging_ = false;
}

void EventSystem::wheel(Vec2 screen, Vec2 notches) {
    if (notches.x == 0 && notches.y == 0) return;
    Hit hit = raycast(screen);
    if (!hit.graphic) return;
    // Unlike the searches above, this climb does not stop at a canvas; it goes on to the root
    // until an active scroll view is found.
    for (Object* o = &hit.graphic->object(); o; o = o->parent())
        if (auto* s = o->get<ScrollRect>(); s && s->isActiveAndEnabled()) {
            s->scrollByWheel(notches);
            return;
        }
}

bool EventSystem::pointerDown(Vec2 screen) {
    resetPress();
    Hit hit = raycast(screen);
    if (Selectable* owner = popupOwner_.get()) {
        Canvas* pc = owner->object().getInParent<Canvas>();
        Object* popup = pc ? pc->popup() : nullptr;
        // Being inside means that the hit object is the pop-up or lies below it. With no pop-up
        // object or no hit, the press counts as outside.
        bool inside = popup && hit.graphic && (&hit.graphic->object() == popup || hit.graphic->object().isDescendantOf(popup));
        if (!inside) {
            // Ownership is cleared before the callback, so an owner registered during the callback
            // survives. Returning true uses up the press: whatever lies under the pointer is not
            // pressed by the same tap.
            popupOwner_.reset();
            owner->onPopupDismissed();
            return true;
        }
    }
    // A press on no graphic drops the selection and returns false, which leaves the press to the
    // world.
    if (!hit.graphic) {
        setSelected(nullptr);
        return false;
    }
    pressCanvas_.reset(hit.canvas);
    pressScreen_ = screen;
    Selectable* s = selectableFor(hit.graphic);
    pressed_.reset(s);
    drag_.reset(dragHandlerFor(hit.graphic));
    // A control that is not interactable is remembered and still takes the pointer, but the press
    // is not accepted: it clears the selection and leads to no click.
    pressAccepted_ = s && s->isInteractable();
    setSelected(pressAccepted_ ? s : nullptr);
    // Selecting runs callbacks that may destroy the control, so the Ref is tested again before s
    // is used.
    if (pressAccepted_ && pressed_) {
        s->setPressed(true);
        s->onUiPress(pointerAt(screen));
    }
    return true;
}

void EventSystem::pointerMove(Vec2 screen) {
    Behaviour* d = drag_.get();
    auto* handler = dynamic_cast<UiDragHandler*>(d);
    if (!handler) return;
    Selectable* s = pressed_.get();
    // True when the pressed control handles its own drag, as a slider does; then there is no
    // threshold and the press is kept.
    bool sameAsPress = s && static_cast<Behaviour*>(s) == d;
    if (!dragging_) {
        if (sameAsPress && !pressAccepted_) return;
        // The distance is measured from the press point, not summed over moves. With a threshold
        // of 10, an offset of (6, 7) is about 9.2 and waits, while (6, 8) is exactly 10 and starts
        // the drag.
        if (!sameAsPress && (screen - pressScreen_).length() < dragThreshold) return;
        dragging_ = true;
        if (!sameAsPress && s) {  // the press becomes a scroll: no click
            s->setPressed(false);
            pressAccepted_ = false;
        }
        // The drag begins at the press point and the current point follows in the same call, so
        // the distance covered below the threshold is not lost. The begin callback may remove the
        // handler, hence the test after it.
        handler->onUiBeginDrag(pointerAt(pressScreen_));
        if (!drag_) return;
    }
    handler->onUiDrag(pointerAt(screen));
}

void EventSystem::pointerUp(Vec2 screen) {
    UiPointer p = pointerAt(screen);
    if (dragging_)
        if (auto* handler = dynamic_cast<UiDragHandler*>(drag_.get())) handler->onUiEndDrag(p);
    if (Selectable* s = pressed_.get()) {
        bool accepted = pressAccepted_;
        s->setPressed(false);
        // The control must have been interactable at the press and still be so now. The release
        // may land on a different graphic, such as the button's label instead of its background,
        // as long as both lead to the same control.
        if (accepted && s->isInteractable()) {
            Hit h = raycast(screen);
            if (h.graphic && selectableFor(h.graphic) == s) s->onUiClick(p);
        }
    }
    resetPress();
}

void EventSystem::update(Engine&) {
    // The loop runs over a copy, so a canvas registered or removed during layout cannot invalidate
    // it. The scroll views come second because clamping needs the rectangles that layout has
    // settled.
    std::vector<Ref<Canvas>> canvases = canvases_;
    for (const auto& r : canvases)
        if (Canvas* c = r.get(); c && c->isActiveAndEnabled()) c->layout();
    std::vector<Ref<ScrollRect>> scrolls = scrollRects_;
    for (const auto& r : scrolls) {
        if (ScrollRect* s = r.get(); s && s->isActiveAndEnabled()) {
            s->clamp();
            s->updateVisibility();
        }
    }
}

// Registered canvases and scroll views stay in their lists; only the state of the interaction is
// dropped.
void EventSystem::clear() {
    resetPress();
    selected_.reset();
    popupOwner_.reset();
}

namespace ui {

namespace {
Object* g_sender = nullptr;
}

Selectable* selected() { return eventSystem().selected(); }
Object* currentSender() { return g_sender; }

// Scopes nest: if a handler called for A triggers calls for B, the sender is B during those and A
// again afterwards.
SenderScope::SenderScope(Object* sender) : previous_(g_sender) { g_sender = sender; }
SenderScope::~SenderScope() { g_sender = previous_; }

void invokeAll(const std::vector<MethodCall>& calls, Object* sender) {
    std::vector<MethodCall> copy = calls;  // a handler may change the list it was called from
    SenderScope scope(sender);
    for (const auto& c : copy) c.invoke();
}

void invokeAll(const std::vector<MethodCall>& calls, Object* sender, const Arg& value) {
    std::vector<MethodCall> copy = calls;
    SenderScope scope(sender);
    // A call with an argument of its own keeps it; the others get the value.
    for (const auto& c : copy) c.invoke(std::holds_alternative<std::monostate>(c.arg) ? value : c.arg);
}

}  // namespace ui
}  // namespace eng
