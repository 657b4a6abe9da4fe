// The 2D world the engine knows about without drawing it: the named, ordered
// sorting layers, the renderer base that gives draw order, the orthographic
// camera, and the 2D colliders that taps and raycasts hit.
#pragma once

#include <string>
#include <vector>

#include "platform/core/object.hpp"
#include "platform/core/types.hpp"

namespace eng {

// Sorting layers in draw order (first drawn first), kept in content/sorting_layers.json.
class SortingLayers {
public:
    void set(std::vector<std::string> names);
    const std::vector<std::string>& names() const { return names_; }
    int indexOf(std::string_view name) const;  // unknown names draw on the first layer
    bool has(std::string_view name) const;
    uint64_t generation() const { return generation_; }  // rises with every set()

private:
    std::vector<std::string> names_{"Default"};
    uint64_t generation_ = 1;
};
SortingLayers& sortingLayers();

// A sorting layer's index kept for a layer name that is read every frame.
class SortingLayerIndex {
public:
    int of(const std::string& layer) const {
        if (generation_ != sortingLayers().generation() || name_ != layer) {
            name_ = layer;
            index_ = sortingLayers().indexOf(layer);
            generation_ = sortingLayers().generation();
        }
        return index_;
    }

private:
    mutable std::string name_;
    mutable int index_ = 0;
    mutable uint64_t generation_ = 0;
};

// Base of everything drawn in the world: its place in the draw order.
class Renderer : public Behaviour {
public:
    static constexpr BehaviourKind kKind = BehaviourKind::Renderer;
    using KindClass = Renderer;
    Renderer() { markKind(kKind); }
    std::string sortingLayer = "Default";
    int sortingOrder = 0;
    // Larger keys are drawn later (on top).
    long long sortKey() const { return static_cast<long long>(sortingLayerIndex()) * (1LL << 32) + sortingOrder; }
    int sortingLayerIndex() const { return layerIndex_.of(sortingLayer); }
    static void describe(TypeBuilder<Renderer>& t);

private:
    SortingLayerIndex layerIndex_;
};

// Moves a whole tree to another sorting layer.
void setSortingLayerRecursive(Object& root, const std::string& layer);

// An orthographic camera; the last one woken is the one the engine uses.
// With minVisibleWidth set, a window narrower than that width at
// orthographicSize gets a taller view, so that the whole width stays visible.
class Camera : public Behaviour {
public:
    float orthographicSize = 5;  // half the visible world height (the least, with minVisibleWidth)
    float minVisibleWidth = 0;   // world units always visible across; 0: none
    Color background{0.1f, 0.1f, 0.12f, 1};
    void awake() override;
    void lateUpdate() override;
    // The half height the view uses on a screen of this size.
    float halfHeightFor(Vec2 screen) const;
    static void describe(TypeBuilder<Camera>& t);
};

class Collider2D : public Behaviour {
public:
    Vec2 offset{0, 0};
    bool isTrigger = false;
    virtual bool contains(Vec2 world) const = 0;
    // Distance along a unit direction at which the ray enters, or a negative value.
    virtual float rayHit(Vec2 origin, Vec2 dir) const = 0;
    long long drawOrder() const;  // from the renderer on this object or above it
    static void describe(TypeBuilder<Collider2D>& t);
};

class BoxCollider2D final : public Collider2D {
public:
    Vec2 size{1, 1};
    bool contains(Vec2 world) const override;
    float rayHit(Vec2 origin, Vec2 dir) const override;
    Rect worldRect() const;  // axis aligned; rotation is not applied to boxes
    static void describe(TypeBuilder<BoxCollider2D>& t);
};

class CircleCollider2D final : public Collider2D {
public:
    float radius = 0.5f;
    bool contains(Vec2 world) const override;
    float rayHit(Vec2 origin, Vec2 dir) const override;
    static void describe(TypeBuilder<CircleCollider2D>& t);
};

// Registers the engine's own core types (once).
void registerCoreTypes();

}  // namespace eng
