// A scroll view: a content rectangle moved by drags inside a viewport that clips
// it. Movement is clamped: a content larger than the viewport always covers it; a
// smaller one sits at the viewport's top-left. normalizedPosition runs from 0 to 1:
// x 0 shows the content's left edge, y 1 shows its top.
//
// Rows are the content's direct children. A row whose rectangle leaves the
// viewport entirely becomes invisible: the behaviours on the row's object get
// onBecameInvisible; when any part of it is inside again they get
// onBecameVisible. Rows start out invisible, so the rows in view at the first
// frame get onBecameVisible.
#pragma once

#include <utility>
#include <vector>

#include "platform/ui/event_system.hpp"
#include "platform/ui/rect_transform.hpp"

namespace eng {

// Clips drawing and hits under its object to the object's rectangle (a window
// onto content larger than itself).
class RectMask2D : public Behaviour {};

class ScrollRect : public Behaviour, public UiDragHandler {
public:
    static constexpr BehaviourKind kKind = BehaviourKind::ScrollRect;
    using KindClass = ScrollRect;
    ScrollRect() { markKind(kKind); }
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // none: this object's rectangle
    bool horizontal = false;
    bool vertical = true;
    float scrollSensitivity = 100;  // canvas units a mouse-wheel notch moves the content

    const Object& viewportObject() const { return viewport ? viewport->object() : object(); }
    Rect viewRect() const;  // canvas units
    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 p);
    // Moves the content back inside the limits.
    void clamp();
    // Tells rows that came into view or left it.
    void updateVisibility();
    bool rowVisible(const Object& row) const;

    // A mouse wheel over the view: turned away from the user it shows what lies
    // above (or, in a list that only scrolls sideways, to the left).
    void scrollByWheel(Vec2 notches);

    void onUiBeginDrag(const UiPointer& p) override;
    void onUiDrag(const UiPointer& p) override;
    void onEnable() override;
    void onDisable() override;
    static void describe(TypeBuilder<ScrollRect>& t);

private:
    void moveContent(Vec2 canvasDelta);
    Vec2 dragStartContent_;
    Vec2 dragStartPointer_;
    std::vector<std::pair<Ref<Object>, bool>> rows_;
};

}  // namespace eng
