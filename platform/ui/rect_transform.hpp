// UI rectangles: anchors, pivot, anchored position and size delta, laid out in
// canvas units (origin at the canvas's lower-left corner, y up) from the parent's
// rectangle. A rectangle's corners sit at the anchors (fractions of the parent),
// widened by sizeDelta; the pivot is the point placed at anchoredPosition from
// the anchors, and the point the object's scale grows from.
//
// The object's own transform still counts, so tweens of position and scale move
// UI too: localPosition (x, y) adds to anchoredPosition, and localScale scales the
// rectangle and its children about the pivot. Rotation is not applied to UI.
#pragma once

#include "platform/core/math.hpp"
#include "platform/core/types.hpp"

namespace eng {

class Canvas;

// An axis-aligned scale and offset: from a UI object's own units to canvas units.
struct UiXform {
    Vec2 scale{1, 1};
    Vec2 offset{0, 0};
    Vec2 apply(Vec2 p) const { return {p.x * scale.x + offset.x, p.y * scale.y + offset.y}; }
    Rect apply(Rect r) const;
    UiXform then(const UiXform& outer) const {  // this first, then outer
        return {{scale.x * outer.scale.x, scale.y * outer.scale.y}, outer.apply(offset)};
    }
};

// Padding of layout groups, in canvas units.
struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    static void describe(FieldList<RectOffset>& f) {
        f.field("left", &RectOffset::left);
        f.field("right", &RectOffset::right);
        f.field("top", &RectOffset::top);
        f.field("bottom", &RectOffset::bottom);
    }
};

class RectTransform : public Behaviour {
public:
    static constexpr BehaviourKind kKind = BehaviourKind::RectTransform;
    using KindClass = RectTransform;
    RectTransform() { markKind(kKind); }
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // The rectangle from a parent rectangle, before this object's scale.
    Rect rectIn(const Rect& parent) const;
    // This object's step from its own units to its parent's (scale about the pivot, position offset).
    UiXform localXform(const Rect& rectInParent) const;

    // The laid-out rectangle in the parent's units, and the rectangle on the canvas
    // (every scale above applied). Both are zero-sized outside a canvas.
    Rect rect() const;
    Rect canvasRect() const;
    Vec2 size() const { Rect r = rect(); return {r.w, r.h}; }
    // The parent's rectangle and the transform from the parent's units to the canvas.
    void parentFrame(Rect& parentRect, UiXform& parentToCanvas) const;
    Canvas* canvas() const;

    // Sets the size along the current anchors so the rectangle is w x h.
    void setSize(Vec2 size);

    static void describe(TypeBuilder<RectTransform>& t);
};

// The rectangle and transform of a UI object, also for an object that is the canvas
// (its rectangle is the whole canvas). False when the object is on no canvas.
bool uiFrame(const Object& o, Rect& rect, UiXform& toCanvas);

}  // namespace eng
