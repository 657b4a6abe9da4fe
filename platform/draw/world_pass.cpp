/*
 * Draws the world's sprites and drawables in sorting order, once per frame. The object trees are
 * flattened into a parts list only when the tree generation changes; each frame that list is
 * replayed into items, sort keys and mask rectangles, and the items are then drawn in key order.
 * Sorting is skipped while renderers and keys match those of the last sort, since the order found
 * then still holds. One static pass object keeps these lists between frames, so the pointers
 * cached in them rely on the generation changing whenever objects or behaviours come or go.
 */
#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "platform/draw/world_view.hpp"

namespace eng {

WorldView WorldView::of(Engine& engine) {
    WorldView v;
    v.screen = engine.backend().screenSize();
    v.center = engine.camera.center;
    // A screen 1080 pixels high with a half height of 5 gives 1080 / 10 = 108 pixels per unit.
    // Zero marks a camera that cannot be used, and both visibleWorld() and the pass test for it
    // before they divide or draw.
    v.pixelsPerUnit = engine.camera.halfHeight > 0 ? v.screen.y / (2 * engine.camera.halfHeight) : 0;
    return v;
}

Rect WorldView::visibleWorld() const {
    if (pixelsPerUnit <= 0) return {center.x, center.y, 0, 0};
    // At 1920 x 1080 and 108 pixels per unit the half extents are about 8.89 and 5 units.
    float hw = screen.x / 2 / pixelsPerUnit, hh = screen.y / 2 / pixelsPerUnit;
    return {center.x - hw, center.y - hh, 2 * hw, 2 * hh};
}

Color cameraBackground() {
    Color c = Color::black();
    // There is no break, so a later enabled camera overwrites an earlier one; black stays when
    // none is enabled.
    for (Camera* cam : findAll<Camera>(false))
        if (cam->enabled()) c = cam->background;
    return c;
}

namespace {

// One step of a renderer's sort key: its own, or that of a sorting group above it.
struct Level {
    int layer, order, index;
    // The defaulted comparison goes through the fields in declaration order: layer, then order,
    // then index. Rearranging them would change what is drawn on top.
    auto operator<=>(const Level&) const = default;
};

// Keys live in one shared array, reused frame after frame.
struct Item {
    Renderer* renderer;
    SpriteRenderer* sprite;        // or
    WorldDrawable* drawable;
    // An offset rather than a pointer, because the key array may move in memory while gather()
    // still appends to it.
    uint32_t keyStart, keyLength;  // outermost group first, the renderer itself last
};

struct Mask {
    Rect screen;  // top-left corner
};

// A world rectangle starts at its lower edge, so its top is y + h; that corner becomes the screen
// rectangle's origin because screen y points down.
Rect screenRectOf(const WorldView& view, const Rect& world) {
    Vec2 tl = view.toScreen({world.x, world.y + world.h});
    return {tl.x, tl.y, world.w * view.pixelsPerUnit, world.h * view.pixelsPerUnit};
}

// Rectangles that only touch along an edge do not count as overlapping, and out is left as it was
// when the answer is false.
bool intersect(const Rect& a, const Rect& b, Rect& out) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return false;
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

class WorldPass final : public DrawSource {
public:
    int drawLayer() const override { return 0; }

    void draw(Engine& engine, DrawList& out) override {
        items_.clear();
        keys_.clear();
        masks_.clear();
        groups_.clear();
        view_ = WorldView::of(engine);
        if (view_.pixelsPerUnit <= 0) return;
        // Both lists are rebuilt together, because GroupOpen parts hold offsets into groupLists_.
        // The counter runs on across all roots, which makes each index unique in the scene.
        if (shapeGeneration_ != treeGeneration()) {
            parts_.clear();
            groupLists_.clear();
            int counter = 0;
            for (Object* root : allRootObjects()) walk(*root, counter);
            shapeGeneration_ = treeGeneration();
        }
        gather();
        // The same renderers with the same keys as last frame sort the same way.
        bool same = items_.size() == lastRenderers_.size() && keys_ == lastKeys_;
        // Lengths are compared too, since the same flat run of levels can be split differently:
        // three levels may be keys of 1 and 2 levels, or of 2 and 1.
        for (size_t i = 0; same && i < items_.size(); ++i)
            same = items_[i].renderer == lastRenderers_[i] && items_[i].keyLength == lastLengths_[i];
        if (!same) {
            const Level* keys = keys_.data();
            const Item* items = items_.data();
            order_.resize(items_.size());
            // Positions are sorted instead of the items, so that the result can be applied again
            // to next frame's freshly gathered items.
            for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<uint32_t>(i);
            // Outer groups are compared first, which keeps a group's members together. A member
            // with key {0,5,2},{0,9,3} comes before a lone renderer with {0,5,4}, because 2 < 4
            // decides before the member's own order 9 is looked at. Unique indices rule out ties,
            // so an unstable sort is enough.
            std::sort(order_.begin(), order_.end(), [keys, items](uint32_t ia, uint32_t ib) {
                const Item &a = items[ia], &b = items[ib];
                return std::lexicographical_compare(keys + a.keyStart, keys + a.keyStart + a.keyLength, keys + b.keyStart,
                                                    keys + b.keyStart + b.keyLength);
            });
            lastKeys_ = keys_;
            lastRenderers_.clear();
            lastLengths_.clear();
            for (const Item& item : items_) {
                lastRenderers_.push_back(item.renderer);
                lastLengths_.push_back(item.keyLength);
            }
        }
        for (uint32_t i : order_) {
            const Item& item = items_[i];
            // walk() keeps a renderer only if it is a sprite or a drawable, so the other pointer
            // is set whenever sprite is null.
            if (item.sprite) drawSprite(*item.sprite, out);
            else item.drawable->drawWorld(view_, out);
        }
    }

private:
    // What the pass needs of the trees, in walk order, found again only when the
    // trees change shape: renderers, masks, and the sorting groups around them.
    // Enabled flags, layers and orders are read afresh every frame.
    struct Part {
        enum Kind : uint8_t { GroupOpen, GroupClose, Draw, MaskArea } kind;
        int index = 0;                   // place in walk order
        Behaviour* behaviour = nullptr;  // the renderer or mask
        SpriteRenderer* sprite = nullptr;
        WorldDrawable* drawable = nullptr;
        uint32_t groupStart = 0, groupCount = 0;  // GroupOpen: the object's sorting groups
    };

    void walk(Object& o, int& counter) {
        // An inactive object leaves out its whole subtree. This is tested only during a walk, so a
        // changed flag takes effect once treeGeneration() moves.
        if (!o.activeSelf()) return;
        const uint32_t groupStart = static_cast<uint32_t>(groupLists_.size());
        // Disabled groups are collected as well, because gather() tests their flags each frame
        // without a new walk.
        for (const auto& b : o.behaviours())
            if (auto* g = b->as<SortingGroup>()) groupLists_.push_back(g);
        const uint32_t groupCount = static_cast<uint32_t>(groupLists_.size()) - groupStart;
        if (groupCount > 0) {
            Part p{Part::GroupOpen};
            p.index = counter++;
            p.groupStart = groupStart;
            p.groupCount = groupCount;
            parts_.push_back(p);
        }
        for (const auto& b : o.behaviours()) {
            // Behaviours that draw nothing use up an index too; the gaps do no harm, as only the
            // relative order counts.
            int index = counter++;
            if (auto* r = b->as<Renderer>()) {
                // Only the few renderers that are not sprites pay for a cast.
                SpriteRenderer* sprite = r->as<SpriteRenderer>();
                WorldDrawable* drawable = sprite ? nullptr : dynamic_cast<WorldDrawable*>(r);
                if (!sprite && (!drawable || !drawable->drawnInWorld())) continue;
                Part p{Part::Draw};
                p.index = index;
                p.behaviour = r;
                p.sprite = sprite;
                p.drawable = drawable;
                parts_.push_back(p);
            } else if (auto* m = b->as<SpriteMask>()) {
                Part p{Part::MaskArea};
                p.index = index;
                p.behaviour = m;
                parts_.push_back(p);
            }
        }
        // Children come after the object's own behaviours, so at equal layer and order a child is
        // drawn over its parent.
        for (size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i), counter);
        // Closing after the children makes the group cover the whole subtree and keeps opens and
        // closes properly nested.
        if (groupCount > 0) parts_.push_back(Part{Part::GroupClose});
    }

    // This frame's keys and masks from the kept parts.
    void gather() {
        pushed_.clear();
        for (const Part& p : parts_) {
            switch (p.kind) {
                case Part::GroupOpen: {
                    SortingGroup* chosen = nullptr;  // the object's first enabled group
                    for (uint32_t i = 0; i < p.groupCount && !chosen; ++i)
                        if (groupLists_[p.groupStart + i]->enabled()) chosen = groupLists_[p.groupStart + i];
                    if (chosen) groups_.push_back({chosen->sortingLayerIndex(), chosen->sortingOrder, p.index});
                    // Recorded even when no group is enabled, so that the matching GroupClose
                    // knows whether to pop. Without it, closing a disabled group would remove the
                    // level of an enclosing one.
                    pushed_.push_back(chosen != nullptr);
                    break;
                }
                case Part::GroupClose:
                    if (pushed_.back()) groups_.pop_back();
                    pushed_.pop_back();
                    break;
                case Part::Draw: {
                    auto* r = static_cast<Renderer*>(p.behaviour);
                    if (!r->enabled()) break;
                    // The start is taken before the levels are appended. Inside two enabled groups
                    // the key has 2 + 1 = 3 levels.
                    Item item{r, p.sprite, p.drawable, static_cast<uint32_t>(keys_.size()),
                              static_cast<uint32_t>(groups_.size() + 1)};
                    keys_.insert(keys_.end(), groups_.begin(), groups_.end());
                    keys_.push_back({r->sortingLayerIndex(), r->sortingOrder, p.index});
                    items_.push_back(item);
                    break;
                }
                case Part::MaskArea: {
                    auto* m = static_cast<SpriteMask*>(p.behaviour);
                    if (!m->enabled()) break;
                    Rect world = m->bounds();
                    // Masks are all gathered before the first sprite is drawn, so a mask works
                    // wherever it stands in the trees. One with empty bounds reveals nothing.
                    if (world.w > 0 && world.h > 0) masks_.push_back({screenRectOf(view_, world)});
                    break;
                }
            }
        }
    }

    void drawSprite(SpriteRenderer& s, DrawList& out) {
        if (s.color.a <= 0) return;
        Vec2 world[4], uv[4], px[4];
        if (!s.corners(world, uv)) return;
        for (int i = 0; i < 4; ++i) px[i] = view_.toScreen(world[i]);
        // The corners may come from a rotated sprite, so the box is taken over all four rather
        // than from two opposite ones.
        float x0 = px[0].x, x1 = px[0].x, y0 = px[0].y, y1 = px[0].y;
        for (int i = 1; i < 4; ++i) {
            x0 = std::min(x0, px[i].x);
            x1 = std::max(x1, px[i].x);
            y0 = std::min(y0, px[i].y);
            y1 = std::max(y1, px[i].y);
        }
        Rect box{x0, y0, x1 - x0, y1 - y0}, onScreen;
        // The overlap serves only as a test; the quad itself is passed on uncut.
        if (!intersect(box, {0, 0, view_.screen.x, view_.screen.y}, onScreen)) return;  // off screen
        const std::string& file = s.info().file;
        if (s.maskInteraction != SpriteMaskInteraction::VisibleInsideMask) {
            out.pictureQuad(file, px, uv, s.color, s.object());
            return;
        }
        // The quad is drawn once for each mask rectangle that its box overlaps, cut to the common
        // part. If no mask overlaps it, nothing is drawn.
        for (const Mask& m : masks_) {
            Rect clip;
            if (!intersect(box, m.screen, clip)) continue;
            out.pushClip(clip);
            out.pictureQuad(file, px, uv, s.color, s.object());
            out.popClip();
        }
    }

    WorldView view_;
    std::vector<Item> items_;
    std::vector<Level> keys_;
    std::vector<Mask> masks_;
    // The stack of enabled groups around the current part, outermost first; it is empty again once
    // gather() has replayed the balanced parts.
    std::vector<Level> groups_;
    // Last frame's renderers and keys, and the draw order they sorted into.
    std::vector<Renderer*> lastRenderers_;
    std::vector<uint32_t> lastLengths_;
    std::vector<Level> lastKeys_;
    std::vector<uint32_t> order_;
    std::vector<Part> parts_;
    std::vector<SortingGroup*> groupLists_;
    std::vector<bool> pushed_;
    uint64_t shapeGeneration_ = 0;
};

}  // namespace

// Built on the first call and kept until the program ends; later calls return the same pass with
// its cached lists.
DrawSource& worldPass() {
    static WorldPass pass;
    return pass;
}

}  // namespace eng
