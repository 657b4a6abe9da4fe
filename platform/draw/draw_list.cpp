#include "platform/draw/draw_list.hpp"

#include <algorithm>
#include <atomic>

namespace eng {

uint64_t Bitmap::nextId() {
    static std::atomic<uint64_t> id{1};
    return id++;
}

void DrawList::quad(const TextureRef& tex, const Vec2 corners[4], const Vec2 uvs[4], Color color, const std::string& source) {
    DrawBatch b;
    b.texture = tex;
    b.source = source;
    for (int i = 0; i < 4; ++i) b.vertices.push_back({corners[i], uvs[i], color});
    b.indices = {0, 1, 2, 0, 2, 3};
    if (!clips_.empty()) {
        b.clipped = true;
        b.clip = clips_.back();
    }
    batches_.push_back(std::move(b));
}

void DrawList::pushClip(Rect screen) {
    if (!clips_.empty()) {  // nested clips intersect
        Rect o = clips_.back();
        float x0 = std::max(o.x, screen.x), y0 = std::max(o.y, screen.y);
        float x1 = std::min(o.x + o.w, screen.x + screen.w), y1 = std::min(o.y + o.h, screen.y + screen.h);
        screen = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    clips_.push_back(screen);
}

void DrawList::popClip() {
    if (!clips_.empty()) clips_.pop_back();
}

namespace {
std::vector<DrawSource*>& sources() {
    static std::vector<DrawSource*> s;
    return s;
}
}  // namespace

void registerDrawSource(DrawSource* source) {
    if (std::find(sources().begin(), sources().end(), source) == sources().end()) sources().push_back(source);
}

void unregisterDrawSource(DrawSource* source) { std::erase(sources(), source); }

void buildDrawList(Engine& engine, DrawList& out) {
    out.clear();
    std::vector<DrawSource*> ordered = sources();
    std::stable_sort(ordered.begin(), ordered.end(), [](DrawSource* a, DrawSource* b) { return a->drawLayer() < b->drawLayer(); });
    for (DrawSource* s : ordered) s->draw(engine, out);
}

}  // namespace eng
