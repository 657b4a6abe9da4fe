// The rasterising half of the text engine and its cache: layouts from
// text_layout.cpp become one atlas bitmap per text. Game thread only.
#include "platform/text/text_engine.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <unordered_map>

#include <ft2build.h>
#include FT_OUTLINE_H

#include "platform/core/log.hpp"
#include "platform/text/font_library.hpp"
#include "platform/text/text_layout.hpp"

namespace eng {
namespace {

using text::Font;
using text::FontLibrary;

constexpr size_t kCacheSize = 300;
constexpr int kSubpixelSteps = 4;  // glyphs start on quarter pixels, so spacing stays even

// left and top place the bitmap relative to the pen, with top measured upwards from the baseline.
// A width of 0 means there is nothing to draw, which is also how a failed load or render is
// reported.
struct GlyphPixels {
    int width = 0, height = 0, left = 0, top = 0;
    std::vector<uint8_t> coverage;
    int atlasX = 0, atlasY = 0;
};

GlyphPixels rasterise(Font& font, uint32_t id, float size, int subpixel) {
    GlyphPixels out;
    font.setRasterSize(size);
    // Light hinting snaps shapes vertically and leaves their horizontal positions alone, which the
    // quarter-pixel offsets rely on. Embedded bitmaps are refused because they could not be
    // shifted that way.
    if (FT_Load_Glyph(font.face, id, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return out;
    FT_GlyphSlot slot = font.face->glyph;
    // Outline coordinates are 1/64 pixel, so step 1 of 4 shifts by 16 units, a quarter pixel. The
    // shift has to come before rendering, while the slot still holds an outline.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && subpixel != 0)
        FT_Outline_Translate(&slot->outline, subpixel * 64 / kSubpixelSteps, 0);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return out;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return out;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.coverage.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        // Rows are copied one at a time because the pitch may be larger than the width. A negative
        // pitch is read as bottom row first, so the top row is then taken from the end of the
        // buffer.
        const unsigned char* src = bm.pitch >= 0 ? bm.buffer + y * bm.pitch : bm.buffer + (out.height - 1 - y) * -bm.pitch;
        std::memcpy(&out.coverage[static_cast<size_t>(y) * out.width], src, out.width);
    }
    return out;
}

// Shelf packing, tallest first, one clear pixel around each glyph so filtering
// never picks up a neighbour.
std::shared_ptr<Bitmap> packAtlas(std::vector<GlyphPixels>& glyphs) {
    auto atlas = std::make_shared<Bitmap>();
    atlas->id = Bitmap::nextId();
    long area = 0;
    int widest = 0;
    for (const auto& g : glyphs) {
        area += static_cast<long>(g.width + 1) * (g.height + 1);
        widest = std::max(widest, g.width);
    }
    if (glyphs.empty()) {  // nothing visible: a single clear pixel, so callers never meet a null atlas
        atlas->width = atlas->height = 1;
        atlas->rgba = {255, 255, 255, 0};
        return atlas;
    }
    // Aims for a roughly square atlas, with 15% added for space lost at shelf ends, and leaves
    // room for the widest glyph plus a border on both sides. Four 9x9 glyphs give an area of 400
    // and a width of 24; two fit on a shelf, so the height becomes 21.
    const int width = std::max(widest + 2, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area)) * 1.15)) + 1);
    std::vector<size_t> order(glyphs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Only the indices are sorted. The glyphs keep their places, because render() finds them by
    // index afterwards.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return glyphs[a].height > glyphs[b].height; });
    int x = 1, y = 1, shelf = 0;
    for (size_t i : order) {
        GlyphPixels& g = glyphs[i];
        if (x + g.width + 1 > width) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        g.atlasX = x;
        g.atlasY = y;
        x += g.width + 1;
        shelf = std::max(shelf, g.height);
    }
    atlas->width = width;
    atlas->height = y + shelf + 1;
    // Clear pixels are white too, not black, so filtering at a glyph's edge blends only alpha and
    // leaves no dark fringe.
    atlas->rgba.assign(static_cast<size_t>(atlas->width) * atlas->height * 4, 255);
    for (size_t p = 3; p < atlas->rgba.size(); p += 4) atlas->rgba[p] = 0;
    for (const auto& g : glyphs)
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col)
                atlas->rgba[(static_cast<size_t>(g.atlasY + row) * atlas->width + g.atlasX + col) * 4 + 3] =
                    g.coverage[static_cast<size_t>(row) * g.width + col];
    return atlas;
}

// Shapes the text once, picks a size, lays it out at that size, then rasterises the distinct
// glyphs into one atlas and records where each visible glyph goes.
TextImage render(const std::string& utf8, const TextStyle& style, Vec2 box) {
    TextImage image;
    std::vector<Font*> fonts = FontLibrary::get().candidates(style.font);
    const float size = std::isfinite(style.size) ? std::max(1.f, style.size) : 32.f;
    image.fontSize = size;
    if (fonts.empty()) {
        static bool warned = false;
        if (!warned) logWarning("text: no font could be opened; texts are left blank");
        warned = true;
        std::vector<GlyphPixels> none;
        image.atlas = packAtlas(none);
        return image;
    }
    // The first font that opened sets the line metrics for the whole text, even where fallback
    // fonts supply the glyphs.
    const Font& metrics = *fonts.front();
    // Shaped advances are in ems, so the best-fit search below can measure many sizes without
    // shaping again.
    auto paragraphs = text::shapeText(text::decodeUtf8(utf8), fonts);
    TextStyle st = style;
    if (!std::isfinite(st.lineSpacing)) st.lineSpacing = 1;

    float chosen = size;
    if (style.bestFit) {
        // Measures without placing glyphs. A box side of 0 or less sets no limit, and a size at
        // which a word had to be split counts as too big.
        auto fits = [&](float s) {
            text::Layout m = text::layoutText(paragraphs, metrics, st, box, s, false);
            constexpr float slack = 0.01f;
            return !m.brokeWord && (box.x <= 0 || m.size.x <= box.x + slack) && (box.y <= 0 || m.size.y <= box.y + slack);
        };
        if (!fits(size)) {
            const float minSize = std::isfinite(style.minSize) ? std::clamp(style.minSize, 1.f, size) : 1.f;
            // The largest whole pixel size that fits, else the minimum.
            int lo = static_cast<int>(std::ceil(minSize)), hi = static_cast<int>(std::ceil(size)) - 1;
            // Used when no whole size fits, even if the minimum itself overflows. A fractional
            // minimum such as 10.5 survives here, while the search starts at 11.
            chosen = minSize;
            // Bisection that takes a size that fits to mean smaller ones fit too. From 10 to 31 it
            // tries 20 first, and if that fits goes on with 21 to 31.
            while (lo <= hi) {
                int mid = (lo + hi) / 2;
                if (fits(static_cast<float>(mid))) {
                    chosen = static_cast<float>(mid);
                    lo = mid + 1;
                } else {
                    hi = mid - 1;
                }
            }
        }
    }
    image.fontSize = chosen;
    text::Layout layout = text::layoutText(paragraphs, metrics, st, box, chosen, true);
    image.size = layout.size;

    // One atlas cell per distinct glyph image (font, glyph, quarter-pixel offset).
    struct Use {
        size_t cell;
        int x, y, order;
    };
    std::map<std::tuple<Font*, uint32_t, int>, size_t> cells;
    std::vector<GlyphPixels> pixels;
    std::vector<Use> uses;
    for (const auto& g : layout.glyphs) {
        float fx = std::floor(g.pen.x);
        // A pen at 12.3 rounds to step 1 of pixel 12. At 12.9 it rounds to step 4, which is step 0
        // of pixel 13, hence the carry below.
        int sub = static_cast<int>(std::lround((g.pen.x - fx) * kSubpixelSteps));
        if (sub == kSubpixelSteps) {
            fx += 1;
            sub = 0;
        }
        // The size is not part of the key, because all glyphs of this text are drawn at the chosen
        // size.
        auto key = std::make_tuple(g.font, g.id, sub);
        auto it = cells.find(key);
        if (it == cells.end()) {
            it = cells.emplace(key, pixels.size()).first;
            pixels.push_back(rasterise(*g.font, g.id, chosen, sub));
        }
        if (pixels[it->second].width == 0) continue;  // spaces draw nothing
        uses.push_back({it->second, static_cast<int>(fx), static_cast<int>(std::lround(g.pen.y)), g.order});
    }
    // Cells nobody draws are left out of the atlas.
    std::vector<GlyphPixels> packed;
    // Maps a cell to its place in packed, with SIZE_MAX for cells not moved yet. Moving empties
    // the old cell, so pixels must not be read for its coverage after this loop.
    std::vector<size_t> remap(pixels.size(), SIZE_MAX);
    for (const Use& u : uses)
        if (remap[u.cell] == SIZE_MAX) {
            remap[u.cell] = packed.size();
            packed.push_back(std::move(pixels[u.cell]));
        }
    image.atlas = packAtlas(packed);
    // Layout emits glyphs in visual order, left to right; this restores logical order. The sort is
    // stable so that several glyphs of one cluster keep their order.
    std::stable_sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) { return a.order < b.order; });
    image.glyphs.reserve(uses.size());
    for (const Use& u : uses) {
        const GlyphPixels& g = packed[remap[u.cell]];
        PlacedGlyph p;
        p.atlas = {static_cast<float>(g.atlasX), static_cast<float>(g.atlasY), static_cast<float>(g.width), static_cast<float>(g.height)};
        // The bitmap's top is measured upwards while box y grows downwards: a baseline at 40 with
        // top 22 puts the box at 18.
        p.box = {static_cast<float>(u.x + g.left), static_cast<float>(u.y - g.top), static_cast<float>(g.width), static_cast<float>(g.height)};
        image.glyphs.push_back(p);
    }
    return image;
}

// Most recently used first; the map finds entries by key.
struct Cache {
    std::list<std::pair<std::string, TextImage>> entries;
    std::unordered_map<std::string, std::list<std::pair<std::string, TextImage>>::iterator> index;
    unsigned generation = 0;

    // Both containers must be emptied together, because the index holds iterators into the list.
    void clear() {
        entries.clear();
        index.clear();
    }
};

Cache& cache() {
    static Cache c;
    return c;
}

// The style's numbers go in as raw bytes: cheap, and exact.
std::string cacheKey(const std::string& utf8, const TextStyle& s, Vec2 box) {
    // The key must cover whatever can change the picture. A new TextStyle field has to be added
    // here, or texts that differ only in that field would share an image.
    const float numbers[] = {s.size, s.lineSpacing, s.minSize, box.x, box.y};
    const char flags[] = {static_cast<char>(s.align), static_cast<char>(s.wrap), static_cast<char>(s.bestFit), '\0'};
    std::string k;
    k.reserve(s.font.size() + sizeof numbers + sizeof flags + utf8.size() + 1);
    // The zero byte ends the variable-length name, so its last letters cannot run into the numbers
    // that follow.
    k.append(s.font).push_back('\0');
    k.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
    k.append(flags, sizeof flags);
    k.append(utf8);
    return k;
}

}  // namespace

TextImage renderText(const std::string& utf8, const TextStyle& style, Vec2 box) {
    Cache& c = cache();
    // The library's generation moves on with each table load, and images made with the earlier
    // table are dropped on the next call.
    if (c.generation != FontLibrary::get().generation()) {
        c.clear();
        c.generation = FontLibrary::get().generation();
    }
    std::string key = cacheKey(utf8, style, box);
    if (auto it = c.index.find(key); it != c.index.end()) {
        // splice moves the node to the front without invalidating iterators, so the index needs no
        // update and it->second is still good on the next line.
        c.entries.splice(c.entries.begin(), c.entries, it->second);
        return it->second->second;
    }
    TextImage image = render(utf8, style, box);
    c.entries.emplace_front(key, image);
    c.index[key] = c.entries.begin();
    if (c.entries.size() > kCacheSize) {
        // The index entry goes first, because its key is read from the list node that pop_back
        // destroys.
        c.index.erase(c.entries.back().first);
        c.entries.pop_back();
    }
    return image;
}

void loadFontTable(const std::string& contentDir) { FontLibrary::get().load(contentDir); }

}  // namespace eng
