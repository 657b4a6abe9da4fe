// Automatic layout. A layout group places its active children (with a
// RectTransform) in sibling order inside its rectangle less the padding; inactive
// children are skipped. Placed children are anchored at the group's top-left. A
// content size fitter sizes its own rectangle to what its layout group or text
// wants.
#pragma once

#include <vector>

#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_enums.hpp"

namespace eng {

class LayoutGroup : public Behaviour {
public:
    RectOffset padding;
    TextAlign childAlignment = TextAlign::UpperLeft;

    virtual void arrange() = 0;
    // The size this group needs for its children, padding included.
    virtual Vec2 preferredSize() const = 0;
    // The children it places, in sibling order.
    std::vector<RectTransform*> layoutChildren() const;
    static void describe(TypeBuilder<LayoutGroup>& t);

protected:
    // Puts a child's rectangle at an offset from the group's top-left (x right, y down).
    void place(RectTransform& child, Vec2 fromTopLeft, Vec2 size) const;
};

// A row or a column. With controlChildWidth/Height the group also sets the
// children's size on that axis: the full inner size across, or equal shares along.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool controlChildWidth = false;
    bool controlChildHeight = false;

    void arrange() override;
    Vec2 preferredSize() const override;
    static void describe(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t);

protected:
    virtual bool vertical() const = 0;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
protected:
    bool vertical() const override { return false; }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
protected:
    bool vertical() const override { return true; }
};

// Cells of one size, filled row by row from the top-left. The column count is
// fixed (FixedColumnCount), follows from a fixed row count, or is as many as fit.
class GridLayoutGroup : public LayoutGroup {
public:
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    int columns(size_t childCount) const;
    void arrange() override;
    Vec2 preferredSize() const override;
    static void describe(TypeBuilder<GridLayoutGroup>& t);
};

class ContentSizeFitter : public Behaviour {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void fit();
    static void describe(TypeBuilder<ContentSizeFitter>& t);
};

// Keeps a UI rectangle's centre over a point of the game world (a label over a
// kitchen object), moving its anchored position every frame, before it draws.
class FollowWorldPoint : public Behaviour {
public:
    Ref<Object> target;  // the world object followed
    Vec2 offset;         // world units from the target's position
    void follow();
    void update() override { follow(); }
    void start() override { follow(); }
    static void describe(TypeBuilder<FollowWorldPoint>& t);
};

}  // namespace eng
