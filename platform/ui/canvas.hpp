// A screen-space canvas: the root of a UI tree, drawn over the world. Its size in
// canvas units follows the window: the scale (screen pixels per canvas unit)
// blends the width ratio and the height ratio to the reference resolution,
// geometrically, by matchWidthOrHeight (0: match the width, 1: the height);
// in Expand mode it takes the smaller ratio, so that the whole reference area
// stays inside the window and the canvas grows the other way.
// Canvases draw in the order of their sorting layer (the table that sprites
// use), then of their sortingOrder (equal: the one enabled later on top); those
// of the "Default" layer and above draw over the world. Inside a canvas the
// hierarchy is the draw order, later siblings on top.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/types.hpp"
#include "platform/core/world2d.hpp"
#include "platform/draw/draw_list.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_enums.hpp"

namespace eng {

// One object of a canvas tree during a walk.
struct UiNode {
    Object* object = nullptr;
    Rect rect;           // in the object's own units
    UiXform toCanvas;
    Rect canvasRect;     // on the canvas
    bool clipped = false;
    Rect clip;           // canvas units: what the scroll views above let through
    bool clipsChildren = false;  // a scroll view's viewport: its children are clipped to it
};

class ContentSizeFitter;
class LayoutGroup;
class Canvas;

// A Renderer subclass that also implements this, placed under a canvas, is drawn
// by that canvas at its place in the hierarchy (after the graphics before it,
// under those after it), in the canvas's units, instead of by the world pass.
class CanvasDrawable {
public:
    virtual ~CanvasDrawable() = default;
    virtual void drawOnCanvas(const UiNode& node, const Canvas& canvas, DrawList& out) = 0;
};

class Canvas : public Behaviour, public DrawSource {
public:
    static constexpr BehaviourKind kKind = BehaviourKind::Canvas;
    using KindClass = Canvas;
    Canvas();
    std::string sortingLayer = "Default";
    int sortingOrder = 0;
    Vec2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;

    ~Canvas() override;

    float scaleFactor() const;  // screen pixels per canvas unit
    Vec2 size() const;          // canvas units
    Rect rect() const { Vec2 s = size(); return {0, 0, s.x, s.y}; }
    Vec2 canvasToScreen(Vec2 p) const;
    Vec2 screenToCanvas(Vec2 p) const;
    Rect canvasToScreen(const Rect& r) const;  // to a screen rectangle, x,y top-left

    // canvasToScreen for many points: the scale and the screen height, taken once.
    struct ScreenMapping {
        float scale = 1, screenHeight = 0;
        Vec2 operator()(Vec2 p) const { return {p.x * scale, screenHeight - p.y * scale}; }
    };
    ScreenMapping screenMapping() const;

    // 100 + sortingOrder on the "Default" layer; a layer further up the table
    // lifts the canvas over every canvas of the layers below it.
    int drawLayer() const override;
    void draw(Engine& engine, DrawList& out) override;

    // Runs the size fitters (children first) and the layout groups (parents first).
    // Which objects take part is found by a walk of the tree, redone only when the
    // tree changes shape; their fit and arrange run every time.
    void layout();

    // Visits the active objects of this canvas in draw order; enter returns false to
    // skip an object's children; leave runs after its children. Objects under a
    // canvas of their own are left to that canvas. The open pop-up goes last.
    // Which objects take part, and what draws or clips on each, is found again
    // only when the trees change shape or another pop-up opens; rectangles,
    // enabled flags and clips are read afresh on every walk.
    void walk(const std::function<bool(const UiNode&)>& enter,
              const std::function<void(const UiNode&)>& leave = {}) const;

    // A pop-up (an open drop-down list) drawn after everything else on this canvas,
    // unclipped, and hit first.
    void setPopup(Object* popup) { popup_.reset(popup); }
    Object* popup() const { return popup_.get(); }

    uint64_t enableSerial() const { return enableSerial_; }

    void onEnable() override;
    void onDisable() override;
    static void describe(TypeBuilder<Canvas>& t);

private:
    struct WalkTree;  // a tree of the canvas (or of its pop-up) as the walks see it
    void findLayoutParts();
    const WalkTree& walkTree(Object& root, const Object* excluded, std::unique_ptr<WalkTree>& kept) const;
    Object* openPopup() const;

    Ref<Object> popup_;
    uint64_t enableSerial_ = 0;
    SortingLayerIndex layerIndex_, defaultIndex_;
    std::vector<Ref<ContentSizeFitter>> fitters_;  // in fitting order: children first
    std::vector<Ref<LayoutGroup>> groups_;         // in arranging order: parents first
    uint64_t partsGeneration_ = 0;
    mutable std::unique_ptr<WalkTree> tree_, popupTree_;
    // The last scale factor and what it was found from.
    mutable Vec2 scaleScreen_{-1, -1}, scaleReference_;
    mutable float scaleMatch_ = 0, scale_ = 1;
    mutable ScreenMatchMode scaleMode_ = ScreenMatchMode::MatchWidthOrHeight;
};

}  // namespace eng
