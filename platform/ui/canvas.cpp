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

Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

Vec2 screenSize() { return hasEngine() ? engine().backend().screenSize() : Vec2{0, 0}; }

struct Walker {
    const std::function<bool(const UiNode&)>& enter;
    const std::function<void(const UiNode&)>& leave;
    const Object* popup;

    void visit(Object& o, const Rect& rect, const UiXform& x, bool clipped, const Rect& clip) const {
        UiNode n{&o, rect, x, x.apply(rect), clipped, clip, clipsChildren(o)};
        if (!enter(n)) return;
        bool childClipped = clipped;
        Rect childClip = clip;
        if (n.clipsChildren) {
            childClip = clipped ? intersect(clip, n.canvasRect) : n.canvasRect;
            childClipped = true;
        }
        for (size_t i = 0; i < o.childCount(); ++i) {
            Object* c = o.child(i);
            if (!c->activeSelf() || c == popup || c->get<Canvas>()) continue;
            if (auto* rt = c->get<RectTransform>()) {
                Rect r = rt->rectIn(rect);
                visit(*c, r, rt->localXform(r).then(x), childClipped, childClip);
            } else {
                visit(*c, rect, x, childClipped, childClip);
            }
        }
        if (leave) leave(n);
    }
};

uint64_t g_enableCounter = 0;

}  // namespace

Canvas::~Canvas() { unregisterDrawSource(this); }

float Canvas::scaleFactor() const {
    Vec2 s = screenSize();
    if (s.x <= 0 || s.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    if (screenMatchMode == ScreenMatchMode::Expand)
        return std::min(s.x / referenceResolution.x, s.y / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    float lw = std::log2(s.x / referenceResolution.x), lh = std::log2(s.y / referenceResolution.y);
    return std::exp2(lerp(lw, lh, m));
}

Vec2 Canvas::size() const { return screenSize() / scaleFactor(); }

Canvas::ScreenMapping Canvas::screenMapping() const { return {scaleFactor(), screenSize().y}; }

Vec2 Canvas::canvasToScreen(Vec2 p) const { return screenMapping()(p); }

Vec2 Canvas::screenToCanvas(Vec2 p) const {
    float s = scaleFactor();
    return {p.x / s, (screenSize().y - p.y) / s};
}

Rect Canvas::canvasToScreen(const Rect& r) const {
    float s = scaleFactor();
    return {r.x * s, screenSize().y - (r.y + r.h) * s, r.w * s, r.h * s};
}

void Canvas::walk(const std::function<bool(const UiNode&)>& enter, const std::function<void(const UiNode&)>& leave) const {
    Object* popup = popup_.get();
    if (popup && (!popup->activeInHierarchy() || !popup->isDescendantOf(&object()))) popup = nullptr;
    Walker w{enter, leave, popup};
    w.visit(object(), rect(), {}, false, {});
    if (popup) {
        Rect r;
        UiXform x;
        if (uiFrame(*popup, r, x)) w.visit(*popup, r, x, false, {});
    }
}

void Canvas::findLayoutParts() {
    fitters_.clear();
    groups_.clear();
    // Sizes first, from the leaves up: a fitted list takes its rows' sizes.
    std::function<void(Object&)> fit = [&](Object& o) {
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
    for (const auto& r : fitters_)
        if (ContentSizeFitter* f = r.get(); f && f->isActiveAndEnabled()) f->fit();
    for (const auto& r : groups_)
        if (LayoutGroup* g = r.get(); g && g->isActiveAndEnabled()) g->arrange();
}

void Canvas::draw(Engine&, DrawList& out) {
    if (!isActiveAndEnabled()) return;
    layout();
    walk(
        [&](const UiNode& n) {
            for (size_t i = 0; i < n.object->behaviours().size(); ++i)
                if (auto* g = n.object->behaviours()[i]->as<Graphic>()) {
                    if (g->isActiveAndEnabled()) g->drawInto(n, *this, out);
                } else if (auto* r = n.object->behaviours()[i]->as<Renderer>(); r && r->isActiveAndEnabled()) {
                    // Renderers are rare on a canvas, so only they pay for the cast.
                    if (auto* d = dynamic_cast<CanvasDrawable*>(r)) d->drawOnCanvas(n, *this, out);
                }
            if (n.clipsChildren) out.pushClip(canvasToScreen(n.canvasRect));
            return true;
        },
        [&](const UiNode& n) {
            if (n.clipsChildren) out.popClip();
        });
}

int Canvas::drawLayer() const {
    static const std::string kDefault = "Default";
    constexpr int kLayerStep = 1 << 16;  // wider than any sortingOrder a scene uses
    return 100 + sortingOrder + (layerIndex_.of(sortingLayer) - defaultIndex_.of(kDefault)) * kLayerStep;
}

void Canvas::onEnable() {
    enableSerial_ = ++g_enableCounter;
    registerDrawSource(this);
    eventSystem().addCanvas(this);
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
