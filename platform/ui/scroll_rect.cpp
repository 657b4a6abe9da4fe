/*
 * Moves a content rectangle under a viewport and tells its rows when they enter or leave view.
 * Limits are worked out in canvas units, while the content's anchored position is in its parent's
 * units, so movements are divided by the parent's scale. Wheel, drag and normalized positioning
 * all finish with clamp, which brings the content back within its limits. Row visibility is a
 * separate pass that compares each active row with the viewport and notifies only on a change.
 */
#include "platform/ui/scroll_rect.hpp"

#include <algorithm>

#include "platform/ui/canvas.hpp"

namespace eng {

namespace {
Rect frameRect(const Object& o) {
    Rect r;
    UiXform x;
    if (!uiFrame(o, r, x)) return {};
    return x.apply(r);
}
}  // namespace

Rect ScrollRect::viewRect() const { return frameRect(viewportObject()); }

void ScrollRect::moveContent(Vec2 d) {
    RectTransform* c = content.get();
    if (!c) return;
    Rect pr;
    UiXform px;
    c->parentFrame(pr, px);
    // With a parent scale of 2, a canvas movement of 10 adds 5. A zero scale cannot be divided by,
    // so that axis stays put.
    if (px.scale.x != 0) c->anchoredPosition.x += d.x / px.scale.x;
    if (px.scale.y != 0) c->anchoredPosition.y += d.y / px.scale.y;
}

void ScrollRect::clamp() {
    if (!content) return;
    Rect c = content->canvasRect(), v = viewRect();
    Vec2 d{0, 0};
    if (horizontal) {
        // Content 300 wide in a view 100 wide at x 0 may sit from -200 to 0. The size test also
        // keeps std::clamp from getting a lower bound above its upper one.
        float target = c.w > v.w ? std::clamp(c.x, v.x + v.w - c.w, v.x) : v.x;
        d.x = target - c.x;
    }
    if (vertical) {
        // The y axis points up, so aligning the tops of smaller content and view takes the
        // difference of their heights.
        float target = c.h > v.h ? std::clamp(c.y, v.y + v.h - c.h, v.y) : v.y + v.h - c.h;
        d.y = target - c.y;
    }
    if (d.x != 0 || d.y != 0) moveContent(d);
}

Vec2 ScrollRect::normalizedPosition() const {
    if (!content) return {0, 1};
    Rect c = content->canvasRect(), v = viewRect();
    // Content 500 high in a view 200 high at y 0 has its top in view at c.y -300, giving 300 / 300
    // = 1. An axis that fits reports its resting end, 0 or 1.
    return {c.w > v.w ? (v.x - c.x) / (c.w - v.w) : 0.f, c.h > v.h ? (v.y - c.y) / (c.h - v.h) : 1.f};
}

void ScrollRect::setNormalizedPosition(Vec2 n) {
    if (!content) return;
    Rect c = content->canvasRect(), v = viewRect();
    Vec2 d{0, 0};
    if (horizontal && c.w > v.w) d.x = (v.x - std::clamp(n.x, 0.f, 1.f) * (c.w - v.w)) - c.x;
    if (vertical && c.h > v.h) d.y = (v.y - std::clamp(n.y, 0.f, 1.f) * (c.h - v.h)) - c.y;
    moveContent(d);
    clamp();
}

void ScrollRect::onUiBeginDrag(const UiPointer& p) {
    if (content) dragStartContent_ = content->anchoredPosition;
    dragStartPointer_ = p.position;
}

void ScrollRect::scrollByWheel(Vec2 notches) {
    if (!content) return;
    Vec2 d{0, 0};
    if (vertical) d.y = -notches.y * scrollSensitivity;
    // A list that scrolls only sideways also takes the vertical wheel: notches.y of 1 at
    // sensitivity 100 moves the content 100 right, revealing its left side.
    if (horizontal) d.x = (vertical ? -notches.x : notches.y - notches.x) * scrollSensitivity;
    moveContent(d);
    clamp();
    updateVisibility();
}

void ScrollRect::onUiDrag(const UiPointer& p) {
    if (!content) return;
    // The position is rebuilt from the drag's start, so clamped overshoot does not accumulate; an
    // axis that does not scroll keeps this current value.
    Vec2 now = content->anchoredPosition;
    Vec2 d = p.position - dragStartPointer_;
    // Back to where the drag started, then by the pointer's travel on the scrolling axes.
    content->anchoredPosition = dragStartContent_;
    Rect pr;
    UiXform px;
    content->parentFrame(pr, px);
    if (!horizontal) content->anchoredPosition.x = now.x;
    else if (px.scale.x != 0) content->anchoredPosition.x += d.x / px.scale.x;
    if (!vertical) content->anchoredPosition.y = now.y;
    else if (px.scale.y != 0) content->anchoredPosition.y += d.y / px.scale.y;
    clamp();
}

bool ScrollRect::rowVisible(const Object& row) const {
    for (const auto& [r, visible] : rows_)
        if (r.get() == &row) return visible;
    return false;
}

void ScrollRect::updateVisibility() {
    // Forgets rows that were destroyed or are no longer direct children of the content, without
    // notifying them.
    std::erase_if(rows_, [this](const auto& e) {
        return !e.first || !content || e.first->parent() != &content->object();
    });
    if (!content) return;
    Rect v = viewRect();
    Object& holder = content->object();
    for (size_t i = 0; i < holder.childCount(); ++i) {
        Object* row = holder.child(i);
        if (!row->activeInHierarchy()) continue;
        Rect r = frameRect(*row);
        // The comparisons are strict, so a row that merely touches the viewport's edge, or has no
        // area, counts as outside.
        bool inside = std::min(r.x + r.w, v.x + v.w) > std::max(r.x, v.x) && std::min(r.y + r.h, v.y + v.h) > std::max(r.y, v.y);
        auto it = std::find_if(rows_.begin(), rows_.end(), [row](const auto& e) { return e.first.get() == row; });
        if (it == rows_.end()) it = rows_.emplace(rows_.end(), Ref<Object>(row), false);
        if (it->second == inside) continue;
        // Recorded before the callbacks run, so a callback that asks rowVisible gets the new
        // state.
        it->second = inside;
        // A callback may destroy the row; this reference then turns empty and ends the loop before
        // the row is touched again.
        Ref<Object> alive(row);
        for (size_t b = 0; alive && b < row->behaviours().size(); ++b) {
            Behaviour* beh = row->behaviours()[b].get();
            if (!beh->isActiveAndEnabled()) continue;
            if (inside) beh->onBecameVisible();
            else beh->onBecameInvisible();
        }
    }
}

void ScrollRect::onEnable() { eventSystem().addScrollRect(this); }
void ScrollRect::onDisable() { eventSystem().removeScrollRect(this); }

void ScrollRect::describe(TypeBuilder<ScrollRect>& t) {
    t.field("content", &ScrollRect::content);
    t.field("viewport", &ScrollRect::viewport);
    t.field("horizontal", &ScrollRect::horizontal);
    t.field("vertical", &ScrollRect::vertical);
    t.field("scrollSensitivity", &ScrollRect::scrollSensitivity);
}

}  // namespace eng
