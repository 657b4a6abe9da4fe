/*
 * Lays out a tree of UI objects, walks it for drawing and other visitors, and converts between
 * canvas units and screen pixels. Walks run over a flat copy of the tree, kept until the tree's
 * generation, its root or the excluded popup changes; rectangles, transforms and clips are worked
 * out afresh on each pass. Drawing first applies size fitters and layout groups, since the walk
 * reads the rectangles they write. An open popup is left out of the main walk and visited
 * afterwards from its own frame, so it lands on top and free of its ancestors' clips.
 */
#include "platform/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/scroll_rect.hpp"

namespace eng {

namespace {

// Rectangles that don't meet give a zero size, never a negative one: spans 0..10 and 20..30 give x
// 20 and width 0.
Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

Vec2 screenSize() { return hasEngine() ? engine().backend().screenSize() : Vec2{0, 0}; }

uint64_t g_enableCounter = 0;

}  // namespace

// What a walk needs of a tree, kept while the tree keeps its shape: the objects
// in draw order with their RectTransforms, what draws on each (graphics and
// canvas drawables, in behaviour order) and what may clip their children.
struct Canvas::WalkTree {
    // Nodes are stored parent first, each followed by its whole subtree, so jumping to `end` skips
    // a branch. The pointers are raw, so a kept tree may only be used after walkTree has checked
    // its generation.
    struct Node {
        Object* object = nullptr;
        RectTransform* rect = nullptr;   // none: it passes its parent's rectangle on
        uint32_t end = 0;                // one past the last node of its subtree
        uint32_t drawStart = 0, drawEnd = 0;      // into draws
        uint32_t scrollStart = 0, scrollEnd = 0;  // into scrolls
        RectMask2D* mask = nullptr;      // its first one
        bool drawsBelow = false;         // something draws on it or under it
    };
    struct Draw {
        Graphic* graphic = nullptr;      // or
        Renderer* renderer = nullptr;
        CanvasDrawable* drawable = nullptr;
    };
    std::vector<Node> nodes;
    std::vector<Draw> draws;
    std::vector<ScrollRect*> scrolls;  // those on a node or its parent, which may view through it
    uint64_t generation = 0;
    const Object* root = nullptr;
    const Object* excluded = nullptr;

    void build(Object& root, const Object* excluded) {
        nodes.clear();
        draws.clear();
        scrolls.clear();
        add(root, excluded);
        this->root = &root;
        this->excluded = excluded;
        generation = treeGeneration();
    }

    // Whether the node's children are clipped to its rectangle (a scroll view's viewport, or a mask).
    bool clips(const Node& n) const {
        // Enabled flags are read on each walk instead of being stored in the tree, so switching a
        // mask or scroll view doesn't depend on a rebuild.
        if (n.mask && n.mask->enabled()) return true;
        for (uint32_t i = n.scrollStart; i < n.scrollEnd; ++i)
            if (scrolls[i]->enabled() && &scrolls[i]->viewportObject() == n.object) return true;
        return false;
    }

    // Visits node i and its subtree (below a parent of that rectangle and
    // transform); returns the index past the subtree. Draw walks leave out the
    // subtrees with nothing to draw.
    template <bool kDrawOnly, class Enter, class Leave>
    uint32_t visit(uint32_t i, const Rect& rect, const UiXform& x, bool clipped, const Rect& clip, Enter& enter,
                   Leave& leave) const {
        const Node& node = nodes[i];
        UiNode n{node.object, rect, x, x.apply(rect), clipped, clip, clips(node)};
        // Refusing a node skips its subtree and its leave call, so a visitor must not open
        // anything in enter that only leave would close.
        if (!enter(n, node)) return node.end;
        bool childClipped = clipped;
        Rect childClip = clip;
        if (n.clipsChildren) {
            // Nested clips can only narrow. The node itself is still reported with the clip it
            // inherited; the smaller one starts with its children.
            childClip = clipped ? intersect(clip, n.canvasRect) : n.canvasRect;
            childClipped = true;
        }
        // Each step returns the index after the child's subtree, which is the next sibling: if
        // child 1 ends at 4, the next one visited is 4.
        for (uint32_t c = i + 1; c < node.end;) {
            const Node& child = nodes[c];
            if (kDrawOnly && !child.drawsBelow) {
                c = child.end;
            } else if (RectTransform* rt = child.rect) {
                // The child's rectangle is worked out inside the parent's, and its own transform
                // is applied before the parent's.
                Rect r = rt->rectIn(rect);
                c = visit<kDrawOnly>(c, r, rt->localXform(r).then(x), childClipped, childClip, enter, leave);
            } else {
                c = visit<kDrawOnly>(c, rect, x, childClipped, childClip, enter, leave);
            }
        }
        leave(n);
        return node.end;
    }

private:
    // Appends the object, then its active children recursively. The draws and scrolls of a node
    // are pushed before its children are visited, which keeps each of its ranges contiguous.
    void add(Object& o, const Object* excluded) {
        const uint32_t index = static_cast<uint32_t>(nodes.size());
        Node node;
        node.object = &o;
        node.rect = o.get<RectTransform>();
        node.mask = o.get<RectMask2D>();
        node.drawStart = static_cast<uint32_t>(draws.size());
        for (const auto& b : o.behaviours()) {
            if (auto* g = b->as<Graphic>()) {
                // The first test wins, so a behaviour gets one draw entry at most. Renderers that
                // can't draw on a canvas get none.
                draws.push_back({g, nullptr, nullptr});
            } else if (auto* r = b->as<Renderer>()) {
                if (auto* d = dynamic_cast<CanvasDrawable*>(r)) draws.push_back({nullptr, r, d});
            }
        }
        node.drawEnd = static_cast<uint32_t>(draws.size());
        node.scrollStart = static_cast<uint32_t>(scrolls.size());
        // A scroll view may use its own object or a child as viewport, so both the object and its
        // parent are searched. The parent can be null at the top of a tree.
        const Object* holders[] = {&o, o.parent()};
        for (const Object* holder : holders)
            for (size_t k = 0; holder && k < holder->behaviours().size(); ++k)
                if (auto* s = holder->behaviours()[k]->as<ScrollRect>()) scrolls.push_back(s);
        node.scrollEnd = static_cast<uint32_t>(scrolls.size());
        node.drawsBelow = node.drawEnd > node.drawStart;
        nodes.push_back(node);
        bool below = false;
        for (size_t i = 0; i < o.childCount(); ++i) {
            Object* c = o.child(i);
            // These are left out with everything below them. A nested canvas registers as a draw
            // source of its own, and the excluded popup gets a separate walk.
            if (!c->activeSelf() || c == excluded || c->get<Canvas>()) continue;
            const size_t at = nodes.size();
            add(*c, excluded);
            below = below || nodes[at].drawsBelow;
        }
        // Written through the index, because adding children may have moved the vector's storage
        // and `node` was only copied into it.
        nodes[index].end = static_cast<uint32_t>(nodes.size());
        if (below) nodes[index].drawsBelow = true;
    }
};

Canvas::Canvas() { markKind(kKind); }

Canvas::~Canvas() { unregisterDrawSource(this); }

float Canvas::scaleFactor() const {
    Vec2 s = screenSize();
    // The logarithms are only worked out again when the screen size or one of the scaling fields
    // differs from the last call.
    if (s.x == scaleScreen_.x && s.y == scaleScreen_.y && referenceResolution.x == scaleReference_.x &&
        referenceResolution.y == scaleReference_.y && matchWidthOrHeight == scaleMatch_ && screenMatchMode == scaleMode_)
        return scale_;
    float scale = 1;
    if (s.x <= 0 || s.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) {
        scale = 1;
    } else if (screenMatchMode == ScreenMatchMode::Expand) {
        // The smaller ratio makes the whole reference area fit. A 1920x1440 screen with a 960x960
        // reference gives min(2, 1.5) = 1.5, and so a canvas of 1280x960.
        scale = std::min(s.x / referenceResolution.x, s.y / referenceResolution.y);
    } else {
        float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
        // Blending logarithms treats doubling and halving as equal and opposite: ratios of 2 and
        // 0.5 at an even match give a scale of 1, where a plain average would give 1.25.
        float lw = std::log2(s.x / referenceResolution.x), lh = std::log2(s.y / referenceResolution.y);
        scale = std::exp2(lerp(lw, lh, m));
    }
    scaleScreen_ = s;
    scaleReference_ = referenceResolution;
    scaleMatch_ = matchWidthOrHeight;
    scaleMode_ = screenMatchMode;
    scale_ = scale;
    return scale;
}

Vec2 Canvas::size() const { return screenSize() / scaleFactor(); }

Canvas::ScreenMapping Canvas::screenMapping() const { return {scaleFactor(), screenSize().y}; }

Vec2 Canvas::canvasToScreen(Vec2 p) const { return screenMapping()(p); }

Vec2 Canvas::screenToCanvas(Vec2 p) const {
    float s = scaleFactor();
    // Canvas y goes up from the bottom edge and screen y down from the top, hence the flip before
    // scaling.
    return {p.x / s, (screenSize().y - p.y) / s};
}

Rect Canvas::canvasToScreen(const Rect& r) const {
    float s = scaleFactor();
    // The screen rectangle starts at the canvas rectangle's top edge, y + h. At scale 2 on a 1080
    // high screen, y 100 and h 50 become y 780 and height 100.
    return {r.x * s, screenSize().y - (r.y + r.h) * s, r.w * s, r.h * s};
}

Object* Canvas::openPopup() const {
    Object* popup = popup_.get();
    // A popup that was hidden or moved out of this canvas counts as closed, though the reference
    // to it is kept.
    if (popup && (!popup->activeInHierarchy() || !popup->isDescendantOf(&object()))) popup = nullptr;
    return popup;
}

const Canvas::WalkTree& Canvas::walkTree(Object& root, const Object* excluded, std::unique_ptr<WalkTree>& kept) const {
    if (!kept) kept = std::make_unique<WalkTree>();
    // The excluded object is part of the key because opening or closing a popup changes which
    // nodes belong in the tree.
    if (kept->generation != treeGeneration() || kept->root != &root || kept->excluded != excluded)
        kept->build(root, excluded);
    return *kept;
}

void Canvas::walk(const std::function<bool(const UiNode&)>& enter, const std::function<void(const UiNode&)>& leave) const {
    Object* popup = openPopup();
    auto enterNode = [&](const UiNode& n, const WalkTree::Node&) { return enter(n); };
    auto leaveNode = [&](const UiNode& n) {
        if (leave) leave(n);
    };
    // Unlike drawing, this visits objects that draw nothing as well.
    walkTree(object(), popup, tree_).visit<false>(0, rect(), {}, false, {}, enterNode, leaveNode);
    if (popup) {
        Rect r;
        UiXform x;
        // The popup's ancestors aren't visited here, so its rectangle and transform are looked up
        // separately. It is skipped if it has none.
        if (uiFrame(*popup, r, x)) walkTree(*popup, nullptr, popupTree_).visit<false>(0, r, x, false, {}, enterNode, leaveNode);
    }
}

void Canvas::findLayoutParts() {
    fitters_.clear();
    groups_.clear();
    // Sizes first, from the leaves up: a fitted list takes its rows' sizes.
    std::function<void(Object&)> fit = [&](Object& o) {
        // Children are fitted before their parent. Inactive branches and nested canvases are left
        // out, just as in the walk.
        for (size_t i = 0; i < o.childCount(); ++i)
            if (Object* c = o.child(i); c->activeSelf() && !c->get<Canvas>()) fit(*c);
        if (auto* f = o.get<ContentSizeFitter>()) fitters_.emplace_back(f);
    };
    // Then positions, from the root down: a group places its children before they place theirs.
    std::function<void(Object&)> arrange = [&](Object& o) {
        if (auto* g = o.get<LayoutGroup>()) groups_.emplace_back(g);
        for (size_t i = 0; i < o.childCount(); ++i)
            if (Object* c = o.child(i); c->activeSelf() && !c->get<Canvas>()) arrange(*c);
    };
    fit(object());
    arrange(object());
    partsGeneration_ = treeGeneration();
}

void Canvas::layout() {
    // Fitting and arranging only write sizes and positions, so the parts stay valid throughout.
    if (partsGeneration_ != treeGeneration()) findLayoutParts();
    // The lists hold references that may have gone empty, and the enabled state can change without
    // a new search, so both are checked on each pass.
    for (const auto& r : fitters_)
        if (ContentSizeFitter* f = r.get(); f && f->isActiveAndEnabled()) f->fit();
    for (const auto& r : groups_)
        if (LayoutGroup* g = r.get(); g && g->isActiveAndEnabled()) g->arrange();
}

void Canvas::draw(Engine&, DrawList& out) {
    if (!isActiveAndEnabled()) return;
    layout();
    // Every object a walk reaches is active under this active canvas, so a
    // behaviour on it is active and enabled when it is enabled.
    auto enter = [&](const UiNode& n, const WalkTree::Node& node, const WalkTree& tree) {
        for (uint32_t i = node.drawStart; i < node.drawEnd; ++i) {
            const WalkTree::Draw& d = tree.draws[i];
            if (d.graphic) {
                if (d.graphic->enabled()) d.graphic->drawInto(n, *this, out);
            } else if (d.renderer->enabled()) {
                d.drawable->drawOnCanvas(n, *this, out);
            }
        }
        // Pushed after the node's own drawing, so the clip applies to its children only. enter
        // returns true for each node, so leave follows and pops it.
        if (n.clipsChildren) out.pushClip(canvasToScreen(n.canvasRect));
        return true;
    };
    auto leave = [&](const UiNode& n) {
        if (n.clipsChildren) out.popClip();
    };
    Object* popup = openPopup();
    const WalkTree& tree = walkTree(object(), popup, tree_);
    auto enterMain = [&](const UiNode& n, const WalkTree::Node& node) { return enter(n, node, tree); };
    // Takes the draw-only form, which passes over branches that hold nothing to draw.
    tree.visit<true>(0, rect(), {}, false, {}, enterMain, leave);
    if (popup) {
        Rect r;
        UiXform x;
        if (!uiFrame(*popup, r, x)) return;
        const WalkTree& popupTree = walkTree(*popup, nullptr, popupTree_);
        auto enterPopup = [&](const UiNode& n, const WalkTree::Node& node) { return enter(n, node, popupTree); };
        popupTree.visit<true>(0, r, x, false, {}, enterPopup, leave);
    }
}

int Canvas::drawLayer() const {
    static const std::string kDefault = "Default";
    constexpr int kLayerStep = 1 << 16;  // wider than any sortingOrder a scene uses
    // The sorting layer outweighs the order within it: order 5 in a layer two places after the
    // default gives 100 + 5 + 2 * 65536 = 131177. Layers before the default come out negative.
    return 100 + sortingOrder + (layerIndex_.of(sortingLayer) - defaultIndex_.of(kDefault)) * kLayerStep;
}

void Canvas::onEnable() {
    // Rises with each enabling, so a canvas switched off and on again counts as the newest.
    enableSerial_ = ++g_enableCounter;
    registerDrawSource(this);
    eventSystem().addCanvas(this);
    // Without an engine there is nothing to install into; the canvas is registered all the same.
    if (hasEngine()) eventSystem().install(engine());
}

void Canvas::onDisable() {
    unregisterDrawSource(this);
    eventSystem().removeCanvas(this);
}

void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.field("sortingLayer", &Canvas::sortingLayer);
    t.field("sortingOrder", &Canvas::sortingOrder);
    t.field("referenceResolution", &Canvas::referenceResolution);
    t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.field("screenMatchMode", &Canvas::screenMatchMode);
}

}  // namespace eng
