/*
 * Turns scene state into what drawing and hit testing need. Layer names become indices that feed
 * the renderers' sort keys, the camera copies its object's position and a view size into the
 * engine, and colliders answer point and ray queries in world space from their object's transform.
 * Colliders borrow their draw order from a renderer, so hits can be ranked like the picture. The
 * describe functions expose the designer fields once registerCoreTypes has run.
 */
#include "platform/core/world2d.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/engine.hpp"

namespace eng {

void SortingLayers::set(std::vector<std::string> names) {
    names_ = std::move(names);
    // The list is never left empty, so the index 0 that indexOf returns for an unknown name still
    // has a layer behind it.
    if (names_.empty()) names_.push_back("Default");
    // Cached SortingLayerIndex values compare this number and look their name up again after it
    // changes.
    ++generation_;
}

int SortingLayers::indexOf(std::string_view name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<int>(i);
    return 0;
}

bool SortingLayers::has(std::string_view name) const {
    return std::find(names_.begin(), names_.end(), name) != names_.end();
}

SortingLayers& sortingLayers() {
    static SortingLayers layers;
    return layers;
}

void Renderer::describe(TypeBuilder<Renderer>& t) {
    t.field("sortingLayer", &Renderer::sortingLayer);
    t.field("sortingOrder", &Renderer::sortingOrder);
}

void setSortingLayerRecursive(Object& root, const std::string& layer) {
    for (auto* r : root.getAllInChildren<Renderer>(true)) r->sortingLayer = layer;
}

void Camera::awake() { lateUpdate(); }

void Camera::lateUpdate() {
    if (!hasEngine()) return;
    engine().camera.center = object().position().xy();
    engine().camera.halfHeight = halfHeightFor(engine().backend().screenSize());
}

float Camera::halfHeightFor(Vec2 screen) const {
    if (minVisibleWidth <= 0 || screen.x <= 0 || screen.y <= 0) return orthographicSize;
    // With orthographicSize 5 and minVisibleWidth 12, a 600x1200 screen gives 6 * 1200 / 600 = 12,
    // while 1200x600 gives 3 and keeps 5.
    return std::max(orthographicSize, minVisibleWidth / 2 * screen.y / screen.x);
}

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("orthographicSize", &Camera::orthographicSize);
    t.field("minVisibleWidth", &Camera::minVisibleWidth);
    t.field("background", &Camera::background);
}

long long Collider2D::drawOrder() const {
    for (const Object* o = &object(); o; o = o->parent())
        if (auto* r = o->get<Renderer>()) return r->sortKey();
    // Without a renderer up the parent chain, the key lies below any a Renderer can produce.
    return std::numeric_limits<long long>::min() / 2;
}

void Collider2D::describe(TypeBuilder<Collider2D>& t) {
    t.field("offset", &Collider2D::offset);
    t.field("isTrigger", &Collider2D::isTrigger);
}

Rect BoxCollider2D::worldRect() const {
    Vec2 c = object().transformPoint(offset);
    Vec3 s = object().lossyScale();
    float w = std::abs(size.x * s.x), h = std::abs(size.y * s.y);
    return {c.x - w / 2, c.y - h / 2, w, h};
}

bool BoxCollider2D::contains(Vec2 world) const { return worldRect().contains(world); }

float BoxCollider2D::rayHit(Vec2 o, Vec2 d) const {
    Rect r = worldRect();
    float tmin = 0, tmax = 1e30f;
    const float lo[2] = {r.x, r.y}, hi[2] = {r.x + r.w, r.y + r.h}, org[2] = {o.x, o.y}, dir[2] = {d.x, d.y};
    for (int i = 0; i < 2; ++i) {
        // A ray parallel to this axis can't be divided by its direction; it misses unless it
        // starts between the two sides.
        if (std::abs(dir[i]) < 1e-9f) {
            if (org[i] < lo[i] || org[i] > hi[i]) return -1;
            continue;
        }
        float t1 = (lo[i] - org[i]) / dir[i], t2 = (hi[i] - org[i]) / dir[i];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return -1;
    }
    // Since tmin starts at 0, an origin inside the box yields 0 and a box behind the ray has
    // already returned -1.
    return tmin;
}

void BoxCollider2D::describe(TypeBuilder<BoxCollider2D>& t) { t.field("size", &BoxCollider2D::size); }

namespace {
float worldRadius(const CircleCollider2D& c) {
    Vec3 s = c.object().lossyScale();
    return c.radius * std::max(std::abs(s.x), std::abs(s.y));
}
}  // namespace

bool CircleCollider2D::contains(Vec2 world) const {
    Vec2 c = object().transformPoint(offset);
    return (world - c).length() <= worldRadius(*this);
}

float CircleCollider2D::rayHit(Vec2 o, Vec2 d) const {
    Vec2 c = object().transformPoint(offset);
    float r = worldRadius(*this);
    Vec2 oc = o - c;
    if (oc.length() <= r) return 0;
    float b = oc.dot(d);
    // The quadratic's leading term is dropped, which holds only for a unit d. Centre (5, 0),
    // radius 1, ray from (0, 0) along +x: b = -5, disc = 1, t = 4.
    float disc = b * b - (oc.dot(oc) - r * r);
    if (disc < 0) return -1;
    float t = -b - std::sqrt(disc);
    return t >= 0 ? t : -1;
}

void CircleCollider2D::describe(TypeBuilder<CircleCollider2D>& t) { t.field("radius", &CircleCollider2D::radius); }

void registerCoreTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Registry& r = registry();
    r.add<Renderer>("Renderer");
    r.add<Camera>("Camera");
    r.add<Collider2D>("Collider2D");
    // Collider2D must already be registered, or add throws.
    r.add<BoxCollider2D, Collider2D>("BoxCollider2D");
    r.add<CircleCollider2D, Collider2D>("CircleCollider2D");
}

}  // namespace eng
