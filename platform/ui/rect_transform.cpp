/*
 * Resolves UI rectangles by recursion up the object tree. The climb ends at a canvas; on the way
 * back, each RectTransform derives its rectangle from its parent's and chains its own scale and
 * offset onto the parent's transform. Nothing is cached here, so a query walks the ancestors again
 * and sees the latest field values.
 */
#include "platform/ui/rect_transform.hpp"

#include <algorithm>

#include "platform/ui/canvas.hpp"

namespace eng {

// Maps two opposite corners and sorts them, so a negative scale still gives a non-negative width
// and height.
Rect UiXform::apply(Rect r) const {
    Vec2 a = apply(Vec2{r.x, r.y}), b = apply(Vec2{r.x + r.w, r.y + r.h});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Rect RectTransform::rectIn(const Rect& p) const {
    Vec2 lo{p.x + anchorMin.x * p.w, p.y + anchorMin.y * p.h};
    Vec2 hi{p.x + anchorMax.x * p.w, p.y + anchorMax.y * p.h};
    float w = hi.x - lo.x + sizeDelta.x, h = hi.y - lo.y + sizeDelta.y;
    // Parent x 0 and width 200, anchors 0 and 1, sizeDelta -20, pivot 0.5: w is 180, at.x is 100,
    // and the left edge lands at 10.
    Vec2 at{lerp(lo.x, hi.x, pivot.x) + anchoredPosition.x, lerp(lo.y, hi.y, pivot.y) + anchoredPosition.y};
    return {at.x - pivot.x * w, at.y - pivot.y * h, w, h};
}

UiXform RectTransform::localXform(const Rect& r) const {
    Vec3 s = object().localScale();
    Vec3 p = object().localPosition();
    Vec2 pivotPoint{r.x + pivot.x * r.w, r.y + pivot.y * r.h};
    // p' = pivot + (p - pivot) * s + position
    return {{s.x, s.y}, {pivotPoint.x * (1 - s.x) + p.x, pivotPoint.y * (1 - s.y) + p.y}};
}

bool uiFrame(const Object& o, Rect& rect, UiXform& toCanvas) {
    if (auto* c = o.get<Canvas>()) {
        rect = c->rect();
        toCanvas = {};
        return true;
    }
    Object* parent = o.parent();
    if (!parent) return false;
    Rect pr;
    UiXform px;
    if (!uiFrame(*parent, pr, px)) return false;
    if (auto* rt = o.get<RectTransform>()) {
        rect = rt->rectIn(pr);
        toCanvas = rt->localXform(rect).then(px);
    } else {  // a plain object inside a canvas passes its parent's rectangle on
        rect = pr;
        toCanvas = px;
    }
    return true;
}

void RectTransform::parentFrame(Rect& parentRect, UiXform& parentToCanvas) const {
    parentRect = {};
    parentToCanvas = {};
    // uiFrame writes its outputs only on success, so off a canvas the zero rectangle and identity
    // transform set above remain.
    if (object().parent()) uiFrame(*object().parent(), parentRect, parentToCanvas);
}

Rect RectTransform::rect() const {
    Rect pr;
    UiXform px;
    if (!object().parent() || !uiFrame(*object().parent(), pr, px)) return {};
    return rectIn(pr);
}

Rect RectTransform::canvasRect() const {
    Rect r;
    UiXform x;
    if (!uiFrame(object(), r, x)) return {};
    return x.apply(r);
}

Canvas* RectTransform::canvas() const { return object().getInParent<Canvas>(); }

void RectTransform::setSize(Vec2 size) {
    Rect pr;
    UiXform px;
    parentFrame(pr, px);
    // Inverts the size formula in rectIn: for width 150 under a 200-wide parent with anchors 0 and
    // 1, sizeDelta.x becomes -50.
    sizeDelta = {size.x - (anchorMax.x - anchorMin.x) * pr.w, size.y - (anchorMax.y - anchorMin.y) * pr.h};
}

void RectTransform::describe(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin);
    t.field("anchorMax", &RectTransform::anchorMax);
    t.field("pivot", &RectTransform::pivot);
    t.field("anchoredPosition", &RectTransform::anchoredPosition);
    t.field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace eng
