// What a frame draws, independent of the backend: textured triangles in screen
// pixels, in draw order, each batch with its texture and clip rectangle. World
// renderers and the UI fill it; the SDL backend draws it; the headless backend
// keeps it for tests.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/core/object.hpp"

namespace eng {

class Engine;

// Pixels made in memory (rendered text, generated shapes), RGBA 8-bit, rows top first.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    uint64_t id = 0;       // unique per content; backends cache uploads by it
    static uint64_t nextId();
};

// A texture is either a picture file (by its resolved path) or a bitmap.
struct TextureRef {
    std::string file;                        // absolute path of a picture, or empty
    std::shared_ptr<const Bitmap> bitmap;    // or pixels made in memory
    bool empty() const { return file.empty() && !bitmap; }
    std::string key() const { return bitmap ? "#" + std::to_string(bitmap->id) : file; }
};

struct Vertex {
    Vec2 pos;    // screen pixels, origin top-left
    Vec2 uv;     // 0..1
    Color color;
};

struct DrawBatch {
    TextureRef texture;        // empty: untextured (vertex colours only)
    std::vector<Vertex> vertices;
    std::vector<int> indices;  // triangles
    bool clipped = false;
    Rect clip;                 // screen pixels, x,y top-left corner here
    Ref<Object> origin;        // the object that drew it, or
    std::string label;         // a name for what drew it when no object did
    // The path of the object that drew it, or the label (tests, debugging).
    std::string source() const { return origin ? origin->path() : label; }
};

// Batches and their vertex and index storage are kept from frame to frame: a
// frame's batches reuse the previous frame's in the same places, so building a
// steady picture allocates and moves nothing.
class DrawList {
public:
    void clear();
    // A fresh batch at the end, empty, clipped by the current clip; its vectors
    // keep the capacity of an earlier frame's batch.
    DrawBatch& next();
    // The same, but its vertex and index vectors still hold what an earlier frame
    // left in them, sizes included: for a caller that sets both in full.
    DrawBatch& nextUncleared();
    // Takes back the last batch (one that turned out to have nothing to draw).
    void dropLast();
    // A quad from four corners (top-left, top-right, bottom-right, bottom-left).
    void quad(const TextureRef& tex, const Vec2 corners[4], const Vec2 uvs[4], Color color, const std::string& label);
    void pictureQuad(const std::string& pictureFile, const Vec2 corners[4], const Vec2 uvs[4], Color color, const Object& origin);
    void add(DrawBatch batch) { next() = std::move(batch); }
    // Clipping applies to batches added while it is pushed (scroll views).
    void pushClip(Rect screen);
    void popClip();
    bool clipping() const { return !clips_.empty(); }
    Rect currentClip() const { return clips_.empty() ? Rect{} : clips_.back(); }
    std::span<const DrawBatch> batches() const { return {batches_.data(), used_}; }
    std::span<DrawBatch> batches() { return {batches_.data(), used_}; }

private:
    void fillQuad(DrawBatch& b, const Vec2 corners[4], const Vec2 uvs[4], Color color);

    std::vector<DrawBatch> batches_;  // the first used_ are this frame's; the rest wait for reuse
    size_t used_ = 0;
    std::vector<Rect> clips_;
};

// Something that adds to the frame's draw list. Layers draw in ascending order:
// the world (sprites, particles) at 0, screen-space UI canvases at 100 and up.
class DrawSource {
public:
    virtual ~DrawSource() = default;
    virtual int drawLayer() const = 0;
    virtual void draw(Engine& engine, DrawList& out) = 0;
};

// The frame builder: asks every registered source, in layer order.
void registerDrawSource(DrawSource* source);
void unregisterDrawSource(DrawSource* source);
void buildDrawList(Engine& engine, DrawList& out);

}  // namespace eng
