#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "platform/draw/world_view.hpp"

namespace eng {

WorldView WorldView::of(Engine& engine) {
    WorldView v;
    v.screen = engine.backend().screenSize();
    v.center = engine.camera.center;
    v.pixelsPerUnit = engine.camera.halfHeight > 0 ? v.screen.y / (2 * engine.camera.halfHeight) : 0;
    return v;
}

Rect WorldView::visibleWorld() const {
    if (pixelsPerUnit <= 0) return {center.x, center.y, 0, 0};
    float hw = screen.x / 2 / pixelsPerUnit, hh = screen.y / 2 / pixelsPerUnit;
    return {center.x - hw, center.y - hh, 2 * hw, 2 * hh};
}

Color cameraBackground() {
    Color c = Color::black();
    for (Camera* cam : findAll<Camera>(false))
        if (cam->enabled()) c = cam->background;
    return c;
}

namespace {

// One step of a renderer's sort key: its own, or that of a sorting group above it.
struct Level {
    int layer, order, index;
    auto operator<=>(const Level&) const = default;
};

// Keys live in one shared array, reused frame after frame.
struct Item {
    Renderer* renderer;
    SpriteRenderer* sprite;        // or
    WorldDrawable* drawable;
    uint32_t keyStart, keyLength;  // outermost group first, the renderer itself last
};

struct Mask {
    Rect screen;  // top-left corner
};

Rect screenRectOf(const WorldView& view, const Rect& world) {
    Vec2 tl = view.toScreen({world.x, world.y + world.h});
    return {tl.x, tl.y, world.w * view.pixelsPerUnit, world.h * view.pixelsPerUnit};
}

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
        int counter = 0;
        for (Object* root : allRootObjects()) walk(*root, counter);
        const Level* keys = keys_.data();
        std::sort(items_.begin(), items_.end(), [keys](const Item& a, const Item& b) {
            return std::lexicographical_compare(keys + a.keyStart, keys + a.keyStart + a.keyLength, keys + b.keyStart,
                                                keys + b.keyStart + b.keyLength);
        });
        for (const Item& item : items_) {
            if (item.sprite) drawSprite(*item.sprite, out);
            else item.drawable->drawWorld(view_, out);
        }
    }

private:
    void walk(Object& o, int& counter) {
        if (!o.activeSelf()) return;
        bool grouped = false;
        for (const auto& b : o.behaviours())
            if (auto* g = b->as<SortingGroup>(); g && g->enabled()) {
                groups_.push_back({sortingLayers().indexOf(g->sortingLayer), g->sortingOrder, counter++});
                grouped = true;
                break;
            }
        for (const auto& b : o.behaviours()) {
            int index = counter++;
            if (!b->enabled()) continue;
            if (auto* r = b->as<Renderer>()) {
                // Only the few renderers that are not sprites pay for a cast.
                SpriteRenderer* sprite = r->as<SpriteRenderer>();
                WorldDrawable* drawable = sprite ? nullptr : dynamic_cast<WorldDrawable*>(r);
                if (!sprite && !drawable) continue;
                Item item{r, sprite, drawable, static_cast<uint32_t>(keys_.size()), static_cast<uint32_t>(groups_.size() + 1)};
                keys_.insert(keys_.end(), groups_.begin(), groups_.end());
                keys_.push_back({sortingLayers().indexOf(r->sortingLayer), r->sortingOrder, index});
                items_.push_back(item);
            } else if (auto* m = b->as<SpriteMask>()) {
                Rect world = m->bounds();
                if (world.w > 0 && world.h > 0) masks_.push_back({screenRectOf(view_, world)});
            }
        }
        for (size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i), counter);
        if (grouped) groups_.pop_back();
    }

    void drawSprite(SpriteRenderer& s, DrawList& out) {
        if (s.color.a <= 0) return;
        Vec2 world[4], uv[4], px[4];
        if (!s.corners(world, uv)) return;
        for (int i = 0; i < 4; ++i) px[i] = view_.toScreen(world[i]);
        float x0 = px[0].x, x1 = px[0].x, y0 = px[0].y, y1 = px[0].y;
        for (int i = 1; i < 4; ++i) {
            x0 = std::min(x0, px[i].x);
            x1 = std::max(x1, px[i].x);
            y0 = std::min(y0, px[i].y);
            y1 = std::max(y1, px[i].y);
        }
        Rect box{x0, y0, x1 - x0, y1 - y0}, onScreen;
        if (!intersect(box, {0, 0, view_.screen.x, view_.screen.y}, onScreen)) return;  // off screen
        const std::string& file = s.info().file;
        if (s.maskInteraction != SpriteMaskInteraction::VisibleInsideMask) {
            out.pictureQuad(file, px, uv, s.color, s.object());
            return;
        }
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
    std::vector<Level> groups_;
};

}  // namespace

DrawSource& worldPass() {
    static WorldPass pass;
    return pass;
}

}  // namespace eng
