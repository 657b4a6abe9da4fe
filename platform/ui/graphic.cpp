/*
 * Turns images and texts into vertex batches for the frame. drawInto fixes the order: take a
 * batch, let populate fill it, run the mesh modifiers, build the indices from the final vertex
 * count, and map to the screen last. Image keeps its sprite entry and Text its last layout between
 * frames, so an unchanged graphic only rebuilds its quads. Both take their vertex colour from
 * finalColor.
 */
#include "platform/ui/graphic.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/draw/sprite_asset.hpp"
#include "platform/text/font_library.hpp"

namespace eng {

// ---- graphic ----

Color Graphic::finalColor() const {
    // The state tint is multiplied in here, channel by channel, so color keeps the value it was
    // given. An alpha of 0.5 under a tint alpha of 0.5 is drawn at 0.25.
    return {color.r * stateTint_.r, color.g * stateTint_.g, color.b * stateTint_.b, color.a * stateTint_.a};
}

void Graphic::drawInto(const UiNode& node, const Canvas& canvas, DrawList& out) {
    DrawBatch& batch = out.nextUncleared();  // the indices are set in full below
    std::vector<Vertex>& v = batch.vertices;
    // The batch may still hold an earlier frame's contents, so vertices and texture are emptied
    // before populate. A graphic that sets no texture would otherwise inherit a stale one.
    v.clear();
    batch.texture.bitmap.reset();
    batch.texture.file.clear();
    populate(node, canvas, v, batch.texture);
    // Empty text or an image filled to zero builds nothing, and its batch is handed back instead
    // of being drawn empty.
    if (v.empty()) {
        out.dropLast();
        return;
    }
    for (const auto& b : object().behaviours())
        if (auto* m = b->as<MeshModifier>(); m && m->isActiveAndEnabled()) m->modifyMesh(v);
    if (batch.origin.get() != &object()) batch.origin.reset(&object());
    // Counted after the modifiers, which may have added or removed quads. Eight vertices make two
    // quads and twelve indices, the second quad using 4, 5, 6 and 4, 6, 7.
    const size_t quads = v.size() / 4;
    batch.indices.resize(quads * 6);
    int* idx = batch.indices.data();
    for (size_t q = 0; q < quads; ++q, idx += 6) {
        const int i = static_cast<int>(q * 4);
        idx[0] = i, idx[1] = i + 1, idx[2] = i + 2, idx[3] = i, idx[4] = i + 2, idx[5] = i + 3;
    }
    // Mapping waits until here because the modifiers expect canvas units.
    const Canvas::ScreenMapping toScreen = canvas.screenMapping();
    for (auto& vert : v) vert.pos = toScreen(vert.pos);
}

void Graphic::describe(TypeBuilder<Graphic>& t) {
    t.field("color", &Graphic::color);
    t.field("raycastTarget", &Graphic::raycastTarget);
}

void appendQuad(std::vector<Vertex>& out, const Rect& r, Vec2 uvMin, Vec2 uvMax, Color c) {
    // y grows upwards in the rectangle but v grows downwards in the picture, so the top edge, r.y
    // + r.h, gets uvMin.y.
    const Vertex quad[4] = {{{r.x, r.y + r.h}, {uvMin.x, uvMin.y}, c},
                            {{r.x + r.w, r.y + r.h}, {uvMax.x, uvMin.y}, c},
                            {{r.x + r.w, r.y}, {uvMax.x, uvMax.y}, c},
                            {{r.x, r.y}, {uvMin.x, uvMax.y}, c}};
    out.insert(out.end(), quad, quad + 4);  // into the capacity an earlier frame left
}

// ---- image ----

namespace {

// The largest centred rectangle of the given aspect (width over height) inside r. For 200 by 100
// and an aspect of 1 the width becomes 100 and x moves by 50. An unusable aspect or an empty
// rectangle gives r back unchanged.
Rect fitAspect(const Rect& r, float aspect) {
    if (aspect <= 0 || r.w <= 0 || r.h <= 0) return r;
    if (r.w / r.h > aspect) {
        float w = r.h * aspect;
        return {r.x + (r.w - w) / 2, r.y, w, r.h};
    }
    float h = r.w / aspect;
    return {r.x, r.y + (r.h - h) / 2, r.w, h};
}

// The filled sector of a radial fill as a fan from the centre, two triangles per quad.
// Angles are measured in the rectangle mapped to a square, as the fill reads visually.
void radialFill(std::vector<Vertex>& out, const Rect& r, int origin, float amount, bool clockwise, Color c) {
    const float startDeg[4] = {-90, 0, 90, 180};  // bottom, right, top, left (y up)
    float a0 = startDeg[std::clamp(origin, 0, 3)];
    float dir = clockwise ? -1.f : 1.f;
    float sweep = amount * 360.f;
    // Holds the sweep angles at which the outline needs a point: start, end and each corner of the
    // square passed on the way. Without the corners, a straight edge would cut them off. Origin 0,
    // clockwise, amount 0.5 gives 0, 45, 135 and 180.
    std::vector<float> ts{0.f};
    for (int k = 0; k < 4; ++k) {
        float corner = 45.f + 90.f * static_cast<float>(k);
        // Adding 720 keeps the argument of fmod positive, since the difference can go down to -405
        // when turning clockwise.
        float t = std::fmod(dir * (corner - a0) + 720.f, 360.f);
        if (t > 0 && t < sweep) ts.push_back(t);
    }
    std::sort(ts.begin(), ts.end());
    ts.push_back(sweep);
    Vec2 centre = r.center();
    auto point = [&](float t) {
        float a = (a0 + dir * t) * kDegToRad;
        float cx = std::cos(a), cy = std::sin(a);
        // Dividing by the larger component pushes the point from the circle out to the square: at
        // 45 degrees it becomes (1, 1). The divisor cannot be zero, as sine and cosine do not
        // vanish together.
        float m = std::max(std::abs(cx), std::abs(cy));
        Vec2 sq{cx / m, cy / m};  // on the square's edge
        return Vertex{{centre.x + sq.x * r.w / 2, centre.y + sq.y * r.h / 2}, {(sq.x + 1) / 2, 1 - (sq.y + 1) / 2}, c};
    };
    Vertex mid{centre, {0.5f, 0.5f}, c};
    // Each quad covers two steps of the outline. When only one is left, p2 repeats p1 and the
    // second triangle has no area. Points 0, 45, 135, 180 give the quads 0-45-135 and 135-180-180.
    for (size_t i = 0; i + 1 < ts.size(); i += 2) {
        Vertex p0 = point(ts[i]), p1 = point(ts[i + 1]);
        Vertex p2 = i + 2 < ts.size() ? point(ts[i + 2]) : p1;
        out.insert(out.end(), {mid, p0, p1, p2});
    }
}

}  // namespace

const SpriteInfo* Image::info() const {
    if (picture.empty() || !hasEngine()) return nullptr;
    // The kept pointer is used only while both the name and the generation match; a new generation
    // forces a fresh lookup even for the same name.
    if (!info_ || infoName_ != picture.name || infoGeneration_ != spriteInfoGeneration()) {
        info_ = &spriteInfo(engine(), picture.name);
        infoName_ = picture.name;
        infoGeneration_ = spriteInfoGeneration();
    }
    return info_;
}

void Image::populate(const UiNode& node, const Canvas&, std::vector<Vertex>& quads, TextureRef& texture) {
    Vec2 pixels;
    if (const SpriteInfo* info = this->info(); info && info->found()) {
        texture.file = info->file;
        pixels = info->pixels;
    }
    Rect r = node.canvasRect;
    // If the sprite was not found, pixels stays zero: the aspect is ignored and the whole
    // rectangle is drawn in the plain colour, without a texture.
    if (preserveAspect && pixels.y > 0) r = fitAspect(r, pixels.x / pixels.y);
    Color c = finalColor();
    float f = std::clamp(fillAmount, 0.f, 1.f);
    // A simple image ignores fillAmount. A completely filled one takes this path too, so a full
    // radial fill is one ordinary quad.
    if (type == ImageType::Simple || f >= 1) {
        appendQuad(quads, r, {0, 0}, {1, 1}, c);
        return;
    }
    if (f <= 0) return;
    switch (fillMethod) {
        case FillMethod::Horizontal:
            // Rectangle and picture region are cut by the same fraction, so the picture is
            // uncovered, not squeezed. Filling a quarter of a width of 200 from the right draws
            // the last 50 units with u from 0.75 to 1.
            if (fillOrigin == 1) appendQuad(quads, {r.x + r.w * (1 - f), r.y, r.w * f, r.h}, {1 - f, 0}, {1, 1}, c);
            else appendQuad(quads, {r.x, r.y, r.w * f, r.h}, {0, 0}, {f, 1}, c);
            break;
        case FillMethod::Vertical:
            // v counts from the top, so a quarter filled from the bottom shows v from 0.75 to 1,
            // and one filled from the top shows 0 to 0.25.
            if (fillOrigin == 1) appendQuad(quads, {r.x, r.y + r.h * (1 - f), r.w, r.h * f}, {0, 0}, {1, f}, c);
            else appendQuad(quads, {r.x, r.y, r.w, r.h * f}, {0, 1 - f}, {1, 1}, c);
            break;
        case FillMethod::Radial360: radialFill(quads, r, fillOrigin, f, fillClockwise, c); break;
    }
}

void Image::SetNativeSize() {
    const SpriteInfo* info = this->info();
    if (!info || !info->found()) return;
    if (auto* rt = get<RectTransform>()) rt->setSize(info->pixels);
}

void Image::describe(TypeBuilder<Image>& t) {
    t.field("sprite", &Image::picture);
    t.field("imageType", &Image::type);  // "type" names the component
    t.field("fillMethod", &Image::fillMethod);
    t.field("fillOrigin", &Image::fillOrigin);
    t.field("fillAmount", &Image::fillAmount);
    t.field("fillClockwise", &Image::fillClockwise);
    t.field("preserveAspect", &Image::preserveAspect);
    t.method("SetNativeSize", &Image::SetNativeSize);
}

// ---- text ----

TextStyle Text::styleAt(float pixelsPerUnit) const {
    TextStyle s;
    s.font = font;
    // Text is laid out in screen pixels: a size of 32 at 1.5 pixels per unit becomes 48.
    s.size = fontSize * pixelsPerUnit;
    s.align = alignment;
    s.wrap = wrap;
    s.lineSpacing = lineSpacing;
    s.bestFit = bestFit;
    s.minSize = minSize * pixelsPerUnit;
    return s;
}

Vec2 Text::preferredSize(float width) const {
    if (text.empty()) return {0, 0};
    Canvas* canvas = object().getInParent<Canvas>();
    float px = canvas ? canvas->scaleFactor() : 1.f;
    TextStyle s = styleAt(px);
    // Best fit would shrink the text to the box, while this measures what the text wants at its
    // full size. The result is divided by the same scale that went in, which returns it to canvas
    // units.
    s.bestFit = false;
    if (width <= 0) s.wrap = false;
    TextImage img = renderText(text, s, {width > 0 ? width * px : 0.f, 0.f});
    return img.size / px;
}

void Text::populate(const UiNode& node, const Canvas& canvas, std::vector<Vertex>& quads, TextureRef& texture) {
    if (text.empty()) return;
    const Rect& r = node.canvasRect;
    float px = canvas.scaleFactor();
    // The object's own scale enters the font size, so enlarged text is laid out at its larger
    // size; the absolute value keeps a flipped object's size positive.
    float scale = std::abs(node.toCanvas.scale.y);
    const TextStyle style = styleAt(px * scale);
    const Vec2 box{r.w * px, r.h * px};
    const unsigned fonts = text::FontLibrary::get().generation();
    Laid& l = laid_;
    // Any input of renderText that differs forces a new layout, as does a new font generation.
    // Colour is not compared because it is applied to the quads below, so a fade does not lay the
    // text out again. A field added to styleAt must be added here too.
    if (!l.valid || l.fonts != fonts || l.box.x != box.x || l.box.y != box.y || l.text != text ||
        l.style.font != style.font || l.style.size != style.size || l.style.align != style.align ||
        l.style.wrap != style.wrap || l.style.lineSpacing != style.lineSpacing || l.style.bestFit != style.bestFit ||
        l.style.minSize != style.minSize) {
        l.image = renderText(text, style, box);
        l.text = text;
        l.style = style;
        l.box = box;
        l.fonts = fonts;
        l.valid = true;
    }
    const TextImage& img = l.image;
    if (!img.atlas || img.atlas->width <= 0 || img.atlas->height <= 0) return;
    texture.bitmap = img.atlas;
    float aw = static_cast<float>(img.atlas->width), ah = static_cast<float>(img.atlas->height);
    Color c = finalColor();
    float top = r.y + r.h;
    for (const PlacedGlyph& g : img.glyphs) {
        // Glyph boxes are measured in pixels downwards from the top of the text box. With top at
        // 100, 2 pixels per unit and a glyph at y 10 of height 20, the quad's lower edge is 100 -
        // 30 / 2 = 85 and its height 10.
        Rect q{r.x + g.box.x / px, top - (g.box.y + g.box.h) / px, g.box.w / px, g.box.h / px};
        appendQuad(quads, q, {g.atlas.x / aw, g.atlas.y / ah}, {(g.atlas.x + g.atlas.w) / aw, (g.atlas.y + g.atlas.h) / ah}, c);
    }
}

void Text::describe(TypeBuilder<Text>& t) {
    t.field("text", &Text::text);
    t.field("font", &Text::font);
    t.field("fontSize", &Text::fontSize);
    t.field("alignment", &Text::alignment);
    t.field("wrap", &Text::wrap);
    t.field("bestFit", &Text::bestFit);
    t.field("minSize", &Text::minSize);
    t.field("lineSpacing", &Text::lineSpacing);
}

}  // namespace eng
