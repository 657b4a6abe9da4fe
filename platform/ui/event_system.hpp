// Pointer routing for the UI. The engine asks the UI first for every press: the
// canvases are hit-tested topmost first (highest sorting order, then the last
// drawn object) on graphics that are raycast targets; a hit takes the pointer, so
// the world below gets nothing. The press goes to the nearest control (Selectable)
// at or above the hit graphic; a drag goes to the nearest drag handler (slider,
// scroll view): a slider follows at once, a scroll view once the pointer has moved
// dragThreshold pixels, which cancels the press below it. A click fires on release
// over the control that was pressed.
//
// Each frame (an engine system) the canvases run their layout and the scroll views
// clamp and report which rows they show.
#pragma once

#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/types.hpp"

namespace eng {

class Canvas;
class Graphic;
class Selectable;
class ScrollRect;

// A pointer on a canvas: where it is in screen pixels and in canvas units.
struct UiPointer {
    Vec2 screen;
    Vec2 position;
    Canvas* canvas = nullptr;
};

// Behaviours that follow a drag (a slider, a scroll view).
class UiDragHandler {
public:
    virtual ~UiDragHandler() = default;
    virtual void onUiBeginDrag(const UiPointer&) {}
    virtual void onUiDrag(const UiPointer&) {}
    virtual void onUiEndDrag(const UiPointer&) {}
};

class EventSystem final : public PointerTarget, public System {
public:
    struct Hit {
        Graphic* graphic = nullptr;
        Canvas* canvas = nullptr;
        Vec2 position;  // canvas units
    };

    float dragThreshold = 10;  // screen pixels

    // PointerTarget
    bool pointerDown(Vec2 screen) override;
    void pointerMove(Vec2 screen) override;
    void pointerUp(Vec2 screen) override;
    // Scrolls the innermost scroll view under the point.
    void wheel(Vec2 screen, Vec2 notches) override;
    // System
    void update(Engine& engine) override;
    void clear() override;

    // Registers this as the engine's pointer target and per-frame system.
    void install(Engine& engine);
    void addCanvas(Canvas* c);
    void removeCanvas(Canvas* c);
    void addScrollRect(ScrollRect* s);
    void removeScrollRect(ScrollRect* s);

    std::vector<Canvas*> canvasesTopFirst() const;
    // The topmost raycast target under a screen point (layouts run first).
    Hit raycast(Vec2 screen) const;
    // The control that a hit graphic belongs to, and the drag handler.
    static Selectable* selectableFor(const Graphic* g);
    static Behaviour* dragHandlerFor(const Graphic* g);

    Selectable* selected() const;
    void setSelected(Selectable* s);

    // The control whose pop-up is open (a drop-down): a press outside the pop-up
    // closes it and goes no further. Clearing with onlyIf clears only that owner.
    void setPopupOwner(Selectable* owner, Selectable* onlyIf = nullptr);

private:
    UiPointer pointerAt(Vec2 screen) const;
    void resetPress();

    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<ScrollRect>> scrollRects_;
    Ref<Selectable> selected_;
    Ref<Selectable> popupOwner_;
    Ref<Selectable> pressed_;
    Ref<Behaviour> drag_;
    Ref<Canvas> pressCanvas_;
    Vec2 pressScreen_;
    bool pressAccepted_ = false;  // the pressed control was interactable
    bool dragging_ = false;
};

EventSystem& eventSystem();

namespace ui {

// The control currently selected (the last one pressed), or nullptr.
Selectable* selected();
// The object of the control whose event is being delivered (a button during its
// onClick calls), or nullptr outside such a call.
Object* currentSender();

class SenderScope {
public:
    explicit SenderScope(Object* sender);
    ~SenderScope();
    SenderScope(const SenderScope&) = delete;
    SenderScope& operator=(const SenderScope&) = delete;

private:
    Object* previous_;
};

// Calls each bound method with its own argument (or with value, when given), the sender set.
void invokeAll(const std::vector<MethodCall>& calls, Object* sender);
void invokeAll(const std::vector<MethodCall>& calls, Object* sender, const Arg& value);

}  // namespace ui
}  // namespace eng
