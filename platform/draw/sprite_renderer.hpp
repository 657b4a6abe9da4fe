// World sprites: the sprite renderer, the sprite mask and the sorting group that
// draws a body of several parts as one unit.
//
// Draw order of the world pass: sorting layer (content/sorting_layers.json),
// then order in layer, then scene order (depth first). A SortingGroup sorts its
// whole subtree as one unit at the group's layer and order; inside it, the parts
// sort by their own layer and order. Groups nest.
#pragma once

#include "platform/core/engine.hpp"
#include "platform/core/world2d.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/draw/sprite_asset.hpp"

namespace eng {

// Masks here are rectangles: a renderer that is visible inside masks is clipped
// to the screen bounds of every active mask it overlaps (drawn once per mask),
// and not drawn where there is none. The mask's picture gives the rectangle, not
// its shape, and rotation widens it to the bounding box.
enum class SpriteMaskInteraction { None, VisibleInsideMask };

template <> struct FieldCodec<SpriteMaskInteraction> {
    static const char* kind() { return "\"None\" or \"VisibleInsideMask\""; }
    static void load(SpriteMaskInteraction& v, const Json& j, LoadContext& ctx);
    static Json save(const SpriteMaskInteraction& v);
    static void copy(const SpriteMaskInteraction& s, SpriteMaskInteraction& d, const CopyContext&) { d = s; }
};

// The four corners of a picture placed on an object (world units; top-left,
// top-right, bottom-right, bottom-left as seen) and their texture coordinates.
// size: world size before the object's scale. False when the size is empty.
bool placeSprite(const Object& object, const SpriteInfo& info, Vec2 size, bool flipX, bool flipY, Vec2 world[4], Vec2 uv[4]);

class SpriteRenderer : public Renderer, public Tintable, public SpriteHolder {
public:
    static constexpr BehaviourKind kKind = BehaviourKind::SpriteRenderer;
    using KindClass = SpriteRenderer;
    SpriteRenderer() { markKind(kKind); }
    Sprite picture;                 // "sprite" in content
    Color color = Color::white();
    bool flipX = false, flipY = false;
    Vec2 size{0, 0};                // world size before scale; (0, 0): the picture's own
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;

    // Changes to what the renderer covers after it started (picture, size,
    // flips) go through these setters, which tell the visibility pass; the
    // fields are set directly only while the renderer is being made.
    Color tint() const override { return color; }
    void setTint(Color c) override { color = c; }
    Sprite sprite() const override { return picture; }
    void setSprite(const Sprite& s) override;
    void setSize(Vec2 s);
    void setFlip(bool x, bool y);

    const SpriteInfo& info() const;
    Vec2 drawSize() const;  // size, or the picture's own
    // World corners as drawn (see placeSprite); false without a picture.
    bool corners(Vec2 world[4], Vec2 uv[4]) const;
    // World bounds, axis aligned; an empty rectangle at the position without a picture.
    Rect bounds() const;
    // Inside the camera view at the last visibility check.
    bool isVisible() const { return visible_; }

    ~SpriteRenderer() override;
    void onEnable() override;
    void onDisable() override;
    static void describe(TypeBuilder<SpriteRenderer>& t);

private:
    friend class SpriteVisibility;
    bool visible_ = false;
    uint64_t seenFrame_ = 0;
    // The visibility pass's book-keeping: the order of joining the visible set,
    // the place in the pass's list of renderers and that list's stamp, and
    // whether it waits on the pass's list of renderers to judge again.
    uint64_t visibleSeq_ = 0;
    size_t order_ = 0;
    uint64_t listedStamp_ = 0;
    bool queued_ = false;
    mutable const SpriteInfo* info_ = nullptr;
    mutable std::string infoName_;
    mutable uint64_t infoGeneration_ = 0;
    // The corners of the last ask, kept while nothing they depend on changed.
    struct Placed {
        const SpriteInfo* info = nullptr;
        uint64_t infoGeneration = 0, transformStamp = 0;
        Vec2 size;
        bool flipX = false, flipY = false, ok = false;
        Vec2 world[4], uv[4];
    };
    mutable Placed placed_;
};

class SpriteMask : public Behaviour {
public:
    static constexpr BehaviourKind kKind = BehaviourKind::SpriteMask;
    using KindClass = SpriteMask;
    SpriteMask() { markKind(kKind); }
    Sprite picture;  // "sprite" in content
    Rect bounds() const;  // world, axis aligned
    static void describe(TypeBuilder<SpriteMask>& t);
};

class SortingGroup : public Behaviour {
public:
    static constexpr BehaviourKind kKind = BehaviourKind::SortingGroup;
    using KindClass = SortingGroup;
    SortingGroup() { markKind(kKind); }
    std::string sortingLayer = "Default";
    int sortingOrder = 0;
    int sortingLayerIndex() const { return layerIndex_.of(sortingLayer); }
    static void describe(TypeBuilder<SortingGroup>& t);

private:
    SortingLayerIndex layerIndex_;
};

// Calls onBecameVisible / onBecameInvisible on the behaviours of a sprite
// renderer's object when its bounds enter or leave the camera view; checked once
// a frame, with the engine systems. A renderer that is switched off or whose
// object goes inactive leaves the view.
//
// The check is driven by change: a frame judges again only the renderers that
// something touched since the last one (a move of their object or of one above
// it, a new picture, size or flip, being switched on or off), and all of them
// when the camera view, the trees' shape or the pictures change. A frame in
// which nothing changed costs nothing per sprite. Entries come in scene order
// and exits in the order the renderers came into view, as a full check gives.
class SpriteVisibility final : public System {
public:
    void update(Engine& engine) override;
    void clear() override;
    // A renderer whose bounds or state may have changed: judged at the next check.
    void touch(SpriteRenderer& r);
    void forget(const SpriteRenderer& r);  // a touched renderer going away
    // How many renderers the last check placed against the view (for tests and benchmarks).
    size_t judgedAtLastCheck() const { return judged_; }

private:
    // Places one started, active renderer against the view: true when inside
    // (seen this frame; an entry when it was not visible).
    bool judge(SpriteRenderer& r, uint64_t frame, const Rect& view);
    void judgeAll(uint64_t frame, const Rect& view);
    void judgeTouched(uint64_t frame, const Rect& view);
    void takeMoves();

    std::vector<Ref<SpriteRenderer>> visible_;
    std::vector<Ref<SpriteRenderer>> entered_, left_;
    // The renderers of the loaded scenes in scene order, walked again only when
    // the trees change shape (a full walk every frame was most of a frame).
    std::vector<Ref<SpriteRenderer>> renderers_;
    uint64_t renderersGeneration_ = 0;
    uint64_t listStamp_ = 0;  // rises with each walk; renderers on the list carry it
    const Engine* renderersEngine_ = nullptr;
    // What the last check saw.
    Rect view_{};
    uint64_t infoGeneration_ = 0;
    uint64_t visibleSeq_ = 0;
    size_t judged_ = 0;
    std::vector<SpriteRenderer*> touched_, touchedNow_;  // a forgotten one reads as nullptr
};
SpriteVisibility& spriteVisibility();

}  // namespace eng
