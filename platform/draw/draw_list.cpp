/*
 * Builds one frame's batches in storage that outlives the frame. clear() only resets the count,
 * each request for a batch takes the next slot and gives it the innermost clip, and the quad
 * functions then fill that slot. buildDrawList() empties the list and lets the registered sources
 * draw into it in layer order.
 */
#include "platform/draw/draw_list.hpp"

#include <algorithm>
#include <atomic>
#include <utility>

namespace eng {

// Counting starts at 1, so 0, the default id of a Bitmap, is not handed out.
uint64_t Bitmap::nextId() {
    static std::atomic<uint64_t> id{1};
    return id++;
}

void DrawList::clear() {
    used_ = 0;
    clips_.clear();
}

// The reference holds only until another batch is requested, since growing batches_ may move its
// elements. Texture and origin keep the slot's earlier values, so the caller sets them.
DrawBatch& DrawList::nextUncleared() {
    if (used_ == batches_.size()) batches_.emplace_back();
    DrawBatch& b = batches_[used_++];
    b.label.clear();
    b.clipped = !clips_.empty();
    b.clip = clips_.empty() ? Rect{} : clips_.back();
    return b;
}

DrawBatch& DrawList::next() {
    DrawBatch& b = nextUncleared();
    b.vertices.clear();
    b.indices.clear();
    return b;
}

void DrawList::dropLast() {
    if (used_ > 0) --used_;
}

void DrawList::fillQuad(DrawBatch& b, const Vec2 corners[4], const Vec2 uvs[4], Color color) {
    b.vertices.resize(4);  // mostly already four
    Vertex* v = b.vertices.data();
    for (int i = 0; i < 4; ++i) v[i] = {corners[i], uvs[i], color};
    b.indices.resize(6);
    int* idx = b.indices.data();
    // Both triangles share the diagonal from corner 0 to corner 2.
    idx[0] = 0, idx[1] = 1, idx[2] = 2, idx[3] = 0, idx[4] = 2, idx[5] = 3;
}

void DrawList::quad(const TextureRef& tex, const Vec2 corners[4], const Vec2 uvs[4], Color color, const std::string& label) {
    DrawBatch& b = nextUncleared();
    b.texture = tex;
    b.origin.reset();
    b.label = label;
    fillQuad(b, corners, uvs, color);
}

void DrawList::pictureQuad(const std::string& pictureFile, const Vec2 corners[4], const Vec2 uvs[4], Color color, const Object& origin) {
    DrawBatch& b = nextUncleared();
    b.texture.file = pictureFile;  // into the string's old buffer
    b.texture.bitmap.reset();
    if (b.origin.get() != &origin) b.origin.reset(const_cast<Object*>(&origin));
    fillQuad(b, corners, uvs, color);
}

void DrawList::pushClip(Rect screen) {
    if (!clips_.empty()) {  // nested clips intersect
        Rect o = clips_.back();
        float x0 = std::max(o.x, screen.x), y0 = std::max(o.y, screen.y);
        float x1 = std::min(o.x + o.w, screen.x + screen.w), y1 = std::min(o.y + o.h, screen.y + screen.h);
        // With an outer clip {0, 0, 100, 100}, pushing {80, 50, 40, 20} gives {80, 50, 20, 20}.
        // Clips that do not meet get size 0 instead of a negative one.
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
    // Each source's layer asked once; equal layers keep the order they registered in.
    static std::vector<std::pair<int, DrawSource*>> ordered;
    ordered.clear();
    for (DrawSource* s : sources()) ordered.emplace_back(s->drawLayer(), s);
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Drawing walks the copied list, so a source that registers meanwhile joins at the next build.
    for (const auto& [layer, s] : ordered) s->draw(engine, out);
}

}  // namespace eng
