/*
 * Arranges the children of layout groups, sizes objects to their content and keeps a UI object
 * over a world point. The groups compute positions rightwards and downwards from their own top
 * left corner, and place turns these into anchors and pivots. ContentSizeFitter sizes an object
 * from the preferredSize of a group or text on it, so preferredSize and arrange must count the
 * same children, gaps and padding.
 */
#include "platform/ui/layout.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"

namespace eng {

namespace {
Rect ownRect(const Behaviour& b) {
    Rect r;
    UiXform x;
    uiFrame(b.object(), r, x);
    return r;
}
}  // namespace

std::vector<RectTransform*> LayoutGroup::layoutChildren() const {
    std::vector<RectTransform*> out;
    for (size_t i = 0; i < object().childCount(); ++i) {
        Object* c = object().child(i);
        // Inactive children take no space, so hiding one closes its gap, and an inactive template
        // row is left out.
        if (!c->activeSelf()) continue;
        if (auto* rt = c->get<RectTransform>()) out.push_back(rt);
    }
    return out;
}

void LayoutGroup::place(RectTransform& c, Vec2 at, Vec2 size) const {
    // Any anchors the child had are replaced by a single point at the parent's top left, which
    // makes sizeDelta the full size. The position is that of the pivot, with y negative going
    // down: at (10, 20), size (100, 40) and a centred pivot give (60, -40).
    c.anchorMin = c.anchorMax = {0, 1};
    c.sizeDelta = size;
    c.anchoredPosition = {at.x + c.pivot.x * size.x, -(at.y + (1 - c.pivot.y) * size.y)};
}

void LayoutGroup::describe(TypeBuilder<LayoutGroup>& t) {
    t.field("padding", &LayoutGroup::padding);
    t.field("childAlignment", &LayoutGroup::childAlignment);
}

// ---- rows and columns ----

void HorizontalOrVerticalLayoutGroup::arrange() {
    Rect r = ownRect(*this);
    auto kids = layoutChildren();
    if (kids.empty()) return;
    const bool v = vertical();
    const float n = static_cast<float>(kids.size());
    Vec2 inner{r.w - padding.left - padding.right, r.h - padding.top - padding.bottom};
    std::vector<Vec2> sizes;
    float total = spacing * (n - 1);
    for (RectTransform* k : kids) {
        Rect kr = k->rectIn(r);
        Vec2 s{kr.w, kr.h};
        // Along the group's direction the controlled size is an equal share of what the gaps
        // leave; across it, the whole inner extent. A row of 3 in 320 units with a spacing of 10
        // gives each child (320 - 20) / 3 = 100.
        if (controlChildWidth) s.x = v ? inner.x : (inner.x - spacing * (n - 1)) / n;
        if (controlChildHeight) s.y = v ? (inner.y - spacing * (n - 1)) / n : inner.y;
        total += v ? s.y : s.x;
        sizes.push_back(s);
    }
    Vec2 align = alignmentFactors(childAlignment);
    // The factor says which share of the free space goes before the first child: 300 units holding
    // 200 at factor 0.5 start 50 in. If the children need more than there is, the free space is
    // negative and they overflow, at 0.5 equally on both ends.
    float along = v ? padding.top + (inner.y - total) * align.y : padding.left + (inner.x - total) * align.x;
    for (size_t i = 0; i < kids.size(); ++i) {
        Vec2 s = sizes[i];
        Vec2 at = v ? Vec2{padding.left + (inner.x - s.x) * align.x, along}
                    : Vec2{along, padding.top + (inner.y - s.y) * align.y};
        place(*kids[i], at, s);
        along += (v ? s.y : s.x) + spacing;
    }
}

Vec2 HorizontalOrVerticalLayoutGroup::preferredSize() const {
    Rect r = ownRect(*this);
    auto kids = layoutChildren();
    Vec2 sum{0, 0}, most{0, 0};
    for (RectTransform* k : kids) {
        Rect kr = k->rectIn(r);
        // Both the sum and the maximum are gathered, as the direction decides at the end which
        // axis adds up and which takes the largest child. Three rows 40 high with a spacing of 10
        // and 5 of padding above and below want 120 + 20 + 10 = 150.
        sum += Vec2{kr.w, kr.h};
        most = {std::max(most.x, kr.w), std::max(most.y, kr.h)};
    }
    float gaps = kids.empty() ? 0 : spacing * static_cast<float>(kids.size() - 1);
    Vec2 pad{padding.left + padding.right, padding.top + padding.bottom};
    return vertical() ? Vec2{pad.x + most.x, pad.y + sum.y + gaps} : Vec2{pad.x + sum.x + gaps, pad.y + most.y};
}

void HorizontalOrVerticalLayoutGroup::describe(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t) {
    t.field("spacing", &HorizontalOrVerticalLayoutGroup::spacing);
    t.field("controlChildWidth", &HorizontalOrVerticalLayoutGroup::controlChildWidth);
    t.field("controlChildHeight", &HorizontalOrVerticalLayoutGroup::controlChildHeight);
}

// ---- grid ----

int GridLayoutGroup::columns(size_t n) const {
    // A count below one is treated as one, which also keeps the division below from dividing by
    // zero.
    int count = std::max(1, constraintCount);
    int cols = 1;
    switch (constraint) {
        case GridConstraint::FixedColumnCount: cols = count; break;
        // Rounds up so that the children fit in the given number of rows: 7 children in 3 rows
        // need 3 columns.
        case GridConstraint::FixedRowCount: cols = static_cast<int>((n + count - 1) / count); break;
        case GridConstraint::Flexible: {
            float inner = ownRect(*this).w - padding.left - padding.right;
            float step = cellSize.x + spacing.x;
            // The last column has no gap after it, so one spacing is added to the width before
            // dividing by cell plus gap: 320 units, cells of 100 and gaps of 10 give 330 / 110 =
            // 3. The small addend keeps a rounding error from losing a column that fits exactly.
            cols = step > 0 ? static_cast<int>(std::floor((inner + spacing.x + 0.001f) / step)) : 1;
            break;
        }
    }
    // There are no more columns than children, so a short row is aligned by the cells it really
    // has. The result is at least 1 even without children, since callers divide by it.
    return std::clamp(cols, 1, std::max(1, static_cast<int>(n)));
}

void GridLayoutGroup::arrange() {
    auto kids = layoutChildren();
    if (kids.empty()) return;
    Rect r = ownRect(*this);
    int cols = columns(kids.size());
    int rows = static_cast<int>((kids.size() + cols - 1) / cols);
    Vec2 block{cols * cellSize.x + (cols - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y};
    Vec2 inner{r.w - padding.left - padding.right, r.h - padding.top - padding.bottom};
    Vec2 align = alignmentFactors(childAlignment);
    // The block of cells is aligned as a whole; an incomplete last row still starts at the block's
    // left edge.
    Vec2 start{padding.left + (inner.x - block.x) * align.x, padding.top + (inner.y - block.y) * align.y};
    for (size_t i = 0; i < kids.size(); ++i) {
        // Cells fill row by row whatever the constraint: with 3 columns, index 4 goes to column 1
        // of row 1.
        int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
        place(*kids[i], {start.x + col * (cellSize.x + spacing.x), start.y + row * (cellSize.y + spacing.y)}, cellSize);
    }
}

Vec2 GridLayoutGroup::preferredSize() const {
    size_t n = layoutChildren().size();
    // With no children columns still returns 1, so the count is tested again below and only the
    // padding remains.
    int cols = columns(n);
    int rows = n == 0 ? 0 : static_cast<int>((n + cols - 1) / cols);
    auto extent = [](int k, float cell, float gap) { return k <= 0 ? 0.f : k * cell + (k - 1) * gap; };
    return {padding.left + padding.right + extent(n == 0 ? 0 : cols, cellSize.x, spacing.x),
            padding.top + padding.bottom + extent(rows, cellSize.y, spacing.y)};
}

void GridLayoutGroup::describe(TypeBuilder<GridLayoutGroup>& t) {
    t.field("cellSize", &GridLayoutGroup::cellSize);
    t.field("spacing", &GridLayoutGroup::spacing);
    t.field("constraint", &GridLayoutGroup::constraint);
    t.field("constraintCount", &GridLayoutGroup::constraintCount);
}

// ---- fitter ----

void ContentSizeFitter::fit() {
    auto* rt = get<RectTransform>();
    if (!rt || (horizontalFit == FitMode::Unconstrained && verticalFit == FitMode::Unconstrained)) return;
    Vec2 want;
    // An active layout group takes precedence over a text on the same object. A text whose width
    // is fitted too is measured unbounded, on unwrapped lines; otherwise it wraps at the current
    // width and only its height follows.
    if (auto* g = get<LayoutGroup>(); g && g->isActiveAndEnabled()) want = g->preferredSize();
    else if (auto* t = get<Text>()) want = t->preferredSize(horizontalFit == FitMode::PreferredSize ? 0 : rt->rect().w);
    else return;
    Rect pr;
    UiXform px;
    rt->parentFrame(pr, px);
    // Stretched anchors already contribute their share of the parent, so sizeDelta holds just the
    // difference. To be 300 wide with anchors 0 to 1 in a parent of 400 it becomes -100.
    if (horizontalFit == FitMode::PreferredSize) rt->sizeDelta.x = want.x - (rt->anchorMax.x - rt->anchorMin.x) * pr.w;
    if (verticalFit == FitMode::PreferredSize) rt->sizeDelta.y = want.y - (rt->anchorMax.y - rt->anchorMin.y) * pr.h;
}

void FollowWorldPoint::follow() {
    auto* rt = object().get<RectTransform>();
    Canvas* canvas = rt ? rt->canvas() : nullptr;
    if (!canvas || !target || !hasEngine()) return;
    const Vec3 at = target->position();
    // The offset is added in world units, before the projection to the screen.
    const Vec2 want = canvas->screenToCanvas(engine().worldToScreen({at.x + offset.x, at.y + offset.y}));
    // Layout must run before the rectangle is read, or the correction would start from an outdated
    // place. Moving by the difference works for any anchor and pivot: a centre at (100, 50) wanted
    // at (130, 40) adds (30, -10).
    canvas->layout();
    const Vec2 now = rt->canvasRect().center();
    rt->anchoredPosition = {rt->anchoredPosition.x + want.x - now.x, rt->anchoredPosition.y + want.y - now.y};
}

void FollowWorldPoint::describe(TypeBuilder<FollowWorldPoint>& t) {
    t.field("target", &FollowWorldPoint::target);
    t.field("offset", &FollowWorldPoint::offset);
}

void ContentSizeFitter::describe(TypeBuilder<ContentSizeFitter>& t) {
    t.field("horizontalFit", &ContentSizeFitter::horizontalFit);
    t.field("verticalFit", &ContentSizeFitter::verticalFit);
}

}  // namespace eng
