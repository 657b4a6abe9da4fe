// Renders the game's pictures listed in content/pictures/pictures.json: emoji glyphs from a colour
// bitmap font (Noto Color Emoji, CBDT strikes) and a few drawn UI shapes, each into a PNG.
//
// usage: render_emoji <emoji-font.ttf> <pictures.json> <out-dir>
//
// Any entry that cannot be drawn (an emoji the font lacks, a bad field) is reported by name and the
// tool exits non-zero, so the list never claims a picture the build cannot make.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;

// The message is only a fragment: main puts the entry's label in front of it. Thrown while an
// entry is being drawn, it fails that entry alone; thrown earlier, it ends the run.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Premultiplied RGBA, 0..1. Premultiplied so that resampling does not bleed the colour of
// transparent pixels into the edges.
struct Pixel {
    // The default is fully transparent, so a new Image is a clear canvas to blend onto.
    float r = 0, g = 0, b = 0, a = 0;
};

// Straight (not premultiplied) colour as written in the list.
struct Colour {
    // Alpha defaults to 1, so a colour written without alpha is opaque.
    float r = 0, g = 0, b = 0, a = 1;
};

// Pixels lie row by row from the top: in an image 4 wide, (1, 2) is px[9]. at() does not check its
// arguments, so callers must stay within w and h.
struct Image {
    int w = 0, h = 0;
    std::vector<Pixel> px;

    Image(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height) {}
    Pixel& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
    const Pixel& at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// Gives -1 for anything that is not a hex digit, which parseColour turns into an error.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Colour parseColour(const std::string& text) {
    // Besides rejecting short forms such as #fff, the length check guarantees whole digit pairs,
    // so text[i + 1] below stays inside the string.
    if (text.size() != 7 && text.size() != 9) throw Error("colour \"" + text + "\" is not #rrggbb or #rrggbbaa");
    if (text[0] != '#') throw Error("colour \"" + text + "\" must start with #");
    float parts[4] = {0, 0, 0, 1};
    for (size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
        int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) throw Error("colour \"" + text + "\" has a non-hex digit");
        // For "#ff8000" the pairs give 255, 128 and 0, so 1.0, about 0.502 and 0.0; the alpha slot
        // keeps its 1 when there is no fourth pair.
        parts[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {parts[0], parts[1], parts[2], parts[3]};
}

// Moves each channel the given share of its way to white: 0.2 with amount 0.35 becomes 0.2 + 0.8 *
// 0.35 = 0.48. Alpha is kept.
Colour lighten(Colour c, float amount) {
    return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, c.a};
}

// Source-over with a coverage factor, which is how every shape gets its anti-aliased edge.
void blend(Pixel& dst, const Colour& c, float coverage) {
    // The colour comes in straight and is multiplied by its effective alpha here, which keeps dst
    // premultiplied. Opaque white at coverage 0.5 on a clear pixel leaves 0.5 in all four
    // channels, which is half-transparent white.
    float a = c.a * coverage;
    if (a <= 0) return;
    dst.r = c.r * a + dst.r * (1 - a);
    dst.g = c.g * a + dst.g * (1 - a);
    dst.b = c.b * a + dst.b * (1 - a);
    dst.a = a + dst.a * (1 - a);
}

// ---- reading the list ----

const json& field(const json& entry, const char* key) {
    // The result refers into the entry itself, so the entry must outlive it.
    auto it = entry.find(key);
    if (it == entry.end()) throw Error(std::string("missing field \"") + key + "\"");
    return *it;
}

int intField(const json& entry, const char* key, int fallback) {
    auto it = entry.find(key);
    if (it == entry.end()) return fallback;
    if (!it->is_number()) throw Error(std::string("field \"") + key + "\" must be a number");
    double v = it->get<double>();
    // Checked before rounding, so 0.6 is refused rather than becoming 1. The lower bound also
    // keeps zero out of the divisions by an image size or a checker cell. A fallback is returned
    // as given, without this check.
    if (v < 1 || v > 4096) throw Error(std::string("field \"") + key + "\" is out of range 1..4096");
    return static_cast<int>(std::lround(v));
}

float floatField(const json& entry, const char* key, float fallback) {
    auto it = entry.find(key);
    if (it == entry.end()) return fallback;
    if (!it->is_number()) throw Error(std::string("field \"") + key + "\" must be a number");
    // Has no range check, unlike intField; callers clamp where a limit matters, as addBadge and
    // roundRectDistance do.
    return it->get<float>();
}

Colour colourField(const json& entry, const char* key) {
    const json& v = field(entry, key);
    if (!v.is_string()) throw Error(std::string("field \"") + key + "\" must be a colour string");
    return parseColour(v.get<std::string>());
}

// The name becomes the PNG's file name. Allowing only lowercase ASCII letters, digits and "_"
// keeps out separators and dots, and two names cannot differ by case alone.
bool validName(const std::string& name) {
    if (name.empty() || !(name[0] >= 'a' && name[0] <= 'z')) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

// Used only for the label in error messages, where an emoji may not be readable on the terminal.
std::string codepoints(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the sequence length and each following byte adds six bits: F0 9F 8D
        // 94 runs through 0, 1F and 7CD to U+1F354.
        int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        // The size test keeps a sequence cut off at the end of the string from being read past its
        // end.
        for (int k = 1; k < len && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%sU+%04X", out.empty() ? "" : " ", cp);
        out += buf;
        i += len;
    }
    return out;
}

// ---- emoji ----

class EmojiFont {
public:
    // The same file is opened by two libraries: HarfBuzz chooses the glyph and FreeType delivers
    // its pixels. Glyph ids can pass from one to the other because both use face 0 of the same
    // font. The FreeType calls return nonzero on failure.
    explicit EmojiFont(const std::string& path) {
        if (FT_Init_FreeType(&ft_)) throw Error("cannot start FreeType");
        if (FT_New_Face(ft_, path.c_str(), 0, &face_)) throw Error("cannot open font " + path);
        if (!FT_HAS_COLOR(face_) || face_->num_fixed_sizes < 1) throw Error(path + " is not a colour bitmap font");
        // The bitmap strikes are the only sizes there are; take the largest and scale it down.
        int best = 0;
        for (int i = 1; i < face_->num_fixed_sizes; ++i)
            if (face_->available_sizes[i].height > face_->available_sizes[best].height) best = i;
        // Chosen once; every later render uses this strike, and fitSquare does the scaling.
        if (FT_Select_Size(face_, best)) throw Error("cannot select the bitmap strike of " + path);

        // HarfBuzz does the shaping so that ZWJ sequences (a chef is man + ZWJ + frying pan) and
        // variation selectors resolve to the font's single ligature glyph.
        hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
        if (!blob) throw Error("cannot read font " + path);
        hb_face_t* face = hb_face_create(blob, 0);
        hb_font_ = hb_font_create(face);
        // The font keeps a reference to the face and the face one to the blob, so the local
        // references can be released here.
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }
    ~EmojiFont() {
        hb_font_destroy(hb_font_);
        // The face has to go before the library, because closing the library also frees the faces
        // that belong to it.
        FT_Done_Face(face_);
        FT_Done_FreeType(ft_);
    }
    // The object owns raw handles; a copy would release them a second time.
    EmojiFont(const EmojiFont&) = delete;
    EmojiFont& operator=(const EmojiFont&) = delete;

    // The glyph's own bitmap, trimmed to its visible pixels.
    Image render(const std::string& text) {
        hb_buffer_t* buf = hb_buffer_create();
        hb_buffer_add_utf8(buf, text.c_str(), static_cast<int>(text.size()), 0, -1);
        hb_buffer_guess_segment_properties(buf);
        // Shaping rewrites the buffer in place: before it, the codepoint field holds characters,
        // afterwards glyph ids.
        hb_shape(hb_font_, buf, nullptr, 0);
        unsigned count = 0;
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
        std::vector<unsigned> glyphs;
        for (unsigned i = 0; i < count; ++i) glyphs.push_back(info[i].codepoint);
        // The infos belong to the buffer, so the ids are copied out first. Releasing it here also
        // means the throws below leave nothing behind.
        hb_buffer_destroy(buf);

        std::vector<Image> drawn;
        for (unsigned gid : glyphs) {
            // Glyph 0 is the font's "missing glyph" entry.
            if (gid == 0) throw Error("the font has no glyph for it");
            if (FT_Load_Glyph(face_, gid, FT_LOAD_COLOR)) continue;  // no bitmap: an invisible helper glyph
            // This is FreeType's single glyph slot, overwritten by the next load, so the pixels
            // are copied into an Image of their own.
            const FT_Bitmap& bm = face_->glyph->bitmap;
            if (bm.width == 0 || bm.rows == 0) continue;
            if (bm.pixel_mode != FT_PIXEL_MODE_BGRA) throw Error("the glyph is not a colour bitmap");
            Image img(static_cast<int>(bm.width), static_cast<int>(bm.rows));
            for (int y = 0; y < img.h; ++y) {
                // Rows are pitch bytes apart, which may be more than 4 * width because of padding.
                const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
                for (int x = 0; x < img.w; ++x) {
                    // FreeType hands BGRA out premultiplied, which is what Image holds.
                    const unsigned char* p = row + 4 * x;
                    // The bytes lie in the order blue, green, red, alpha, hence the indices 2, 1,
                    // 0, 3.
                    img.at(x, y) = {p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f, p[3] / 255.0f};
                }
            }
            drawn.push_back(std::move(img));
        }
        if (drawn.empty()) throw Error("the font draws nothing for it");
        // An unsupported sequence falls apart into its members, a chef into a man and a frying pan
        // for example; drawing only the first would silently give the wrong picture.
        if (drawn.size() > 1)
            throw Error("it shapes into " + std::to_string(drawn.size()) +
                        " separate glyphs (the font has no single glyph for this sequence)");
        return trim(drawn.front());
    }

private:
    static Image trim(const Image& img) {
        // The box starts inside out, so the first visible pixel sets all four sides, and x1 is
        // still -1 if there was none.
        int x0 = img.w, y0 = img.h, x1 = -1, y1 = -1;
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x)
                if (img.at(x, y).a > 0) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        if (x1 < 0) throw Error("the glyph is fully transparent");
        // Both ends belong to the box, hence the + 1: columns 3 to 10 make a width of 8.
        Image out(x1 - x0 + 1, y1 - y0 + 1);
        for (int y = 0; y < out.h; ++y)
            for (int x = 0; x < out.w; ++x) out.at(x, y) = img.at(x0 + x, y0 + y);
        return out;
    }

    FT_Library ft_ = nullptr;
    FT_Face face_ = nullptr;
    hb_font_t* hb_font_ = nullptr;
};

// ---- resampling ----

struct Tap {
    // A source column or row, depending on the axis. The weights for one output pixel add up to 1,
    // so brightness and alpha are kept.
    int index;
    float weight;
};

// Per output pixel, the source pixels that feed it: an area average when shrinking (every source
// pixel counts by how much of it the output pixel covers), a linear blend when growing.
std::vector<std::vector<Tap>> axisTaps(int src, int dst) {
    std::vector<std::vector<Tap>> taps(dst);
    double ratio = static_cast<double>(src) / dst;
    for (int i = 0; i < dst; ++i) {
        if (ratio >= 1.0) {
            // Shrinking 5 pixels to 2 gives a ratio of 2.5: output 0 spans 0 to 2.5 and takes
            // pixels 0 and 1 at 0.4 each and pixel 2 at 0.2; output 1 takes the other half of
            // pixel 2 and all of 3 and 4.
            double lo = i * ratio, hi = (i + 1) * ratio;
            for (int j = static_cast<int>(lo); j < src && j < hi; ++j) {
                double overlap = std::min(hi, j + 1.0) - std::max(lo, static_cast<double>(j));
                if (overlap > 0) taps[i].push_back({j, static_cast<float>(overlap / ratio)});
            }
        } else {
            // Lines up pixel centres rather than corners. Growing 2 to 4, output 1 sits at 0.25
            // and blends pixels 0 and 1 as 0.75 and 0.25. Output 0 sits at -0.25, where both taps
            // clamp to pixel 0 and their weights still add up to 1.
            double centre = (i + 0.5) * ratio - 0.5;
            int j = static_cast<int>(std::floor(centre));
            auto t = static_cast<float>(centre - j);
            taps[i].push_back({std::clamp(j, 0, src - 1), 1 - t});
            taps[i].push_back({std::clamp(j + 1, 0, src - 1), t});
        }
    }
    return taps;
}

// Works in two passes, first across into an image of the new width and old height, then down. Each
// axis can shrink or grow by itself, and a pixel costs the sum of its two tap lists rather than
// their product.
Image resize(const Image& src, int w, int h) {
    auto xs = axisTaps(src.w, w), ys = axisTaps(src.h, h);
    Image mid(w, src.h);
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < w; ++x) {
            Pixel acc;
            for (const Tap& t : xs[x]) {
                const Pixel& p = src.at(t.index, y);
                acc.r += p.r * t.weight, acc.g += p.g * t.weight, acc.b += p.b * t.weight, acc.a += p.a * t.weight;
            }
            mid.at(x, y) = acc;
        }
    Image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Pixel acc;
            for (const Tap& t : ys[y]) {
                const Pixel& p = mid.at(x, t.index);
                acc.r += p.r * t.weight, acc.g += p.g * t.weight, acc.b += p.b * t.weight, acc.a += p.a * t.weight;
            }
            out.at(x, y) = acc;
        }
    return out;
}

// Scales the glyph to fit a size x size square, keeping its aspect, centred, with a hair of
// transparent margin so the game's own filtering never smears the edge pixels.
Image fitSquare(const Image& glyph, int size) {
    // Size 128 gets a margin of 2, sizes 32 to 127 get 1, and smaller pictures none, as they have
    // no pixels to spare.
    int margin = size >= 32 ? std::max(1, size / 64) : 0;
    double inner = size - 2 * margin;
    // The tighter side decides. A 136 x 128 glyph in size 128 has 124 to fill, so the scale is 124
    // / 136 and the result 124 x 117. The lower clamp keeps a very thin glyph at least one pixel
    // wide.
    double scale = std::min(inner / glyph.w, inner / glyph.h);
    int w = std::clamp(static_cast<int>(std::lround(glyph.w * scale)), 1, size);
    int h = std::clamp(static_cast<int>(std::lround(glyph.h * scale)), 1, size);
    Image scaled = resize(glyph, w, h);
    Image out(size, size);
    // When the spare space is odd, integer division leaves the extra pixel at the right or bottom.
    int ox = (size - w) / 2, oy = (size - h) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.at(ox + x, oy + y) = scaled.at(x, y);
    return out;
}

// A second, smaller emoji in the bottom-right corner, for dishes the font has no glyph of their own
// for (a cheeseburger is a burger wearing a cheese badge).
void addBadge(Image& img, EmojiFont& font, const json& entry) {
    auto it = entry.find("badge");
    if (it == entry.end()) return;
    if (!it->is_string()) throw Error("field \"badge\" must be an emoji string");
    // The scale is a share of the picture's width: 0.5 of 128 gives a 64-pixel badge. Clamping to
    // the width keeps the corner offsets below from going negative.
    int size = std::clamp(static_cast<int>(std::lround(img.w * floatField(entry, "badge_scale", 0.5f))), 1, img.w);
    Image badge = fitSquare(font.render(it->get<std::string>()), size);
    int ox = img.w - size, oy = img.h - size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Pixel& s = badge.at(x, y);
            Pixel& d = img.at(ox + x, oy + y);
            // Source-over written out here because both sides are already premultiplied; blend
            // expects a straight colour and would apply alpha twice.
            d = {s.r + d.r * (1 - s.a), s.g + d.g * (1 - s.a), s.b + d.b * (1 - s.a), s.a + d.a * (1 - s.a)};
        }
}

// "gray" takes the colour out; "tint" then multiplies what is left (a grey tint darkens).
void recolour(Image& img, const json& entry) {
    bool gray = false;
    if (auto it = entry.find("gray"); it != entry.end()) {
        if (!it->is_boolean()) throw Error("field \"gray\" must be true or false");
        gray = it->get<bool>();
    }
    bool tinted = entry.contains("tint");
    Colour tint = tinted ? colourField(entry, "tint") : Colour{};
    if (!gray && !tinted) return;
    for (Pixel& p : img.px) {
        if (gray) {
            // Works on premultiplied values directly: the weights add up to 1, so the grey cannot
            // exceed the pixel's alpha. Pure opaque red becomes 0.299.
            float y = 0.299f * p.r + 0.587f * p.g + 0.114f * p.b;
            p.r = p.g = p.b = y;
        }
        // The factors lie in 0..1, so a tint can only darken. The pixel's alpha is left alone, and
        // an alpha given in the tint has no effect.
        if (tinted) p.r *= tint.r, p.g *= tint.g, p.b *= tint.b;
    }
}

// ---- shapes ----

// Signed distance from a pixel centre to a rounded rectangle inset from the image edges.
float roundRectDistance(float px, float py, float w, float h, float inset, float radius) {
    float hw = w / 2 - inset, hh = h / 2 - inset;
    if (hw <= 0 || hh <= 0) return 1e9f;  // inset past the middle: nothing left to fill
    // Corners cannot be rounder than the shorter half side. A negative radius, which a border
    // wider than the radius produces, becomes a square corner.
    radius = std::clamp(radius, 0.0f, std::min(hw, hh));
    // Symmetry folds all four corners into one: qx and qy are measured from the centre of the
    // corner's circle, and both are positive only in the corner region.
    float qx = std::fabs(px - w / 2) - (hw - radius);
    float qy = std::fabs(py - h / 2) - (hh - radius);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    // Negative inside, 0 on the edge, positive outside. For 100 x 100 with radius 20, the point
    // (100, 50) has qx = 20 and qy = -30, giving 20 + 0 - 20 = 0; the centre gives 0 - 30 - 20 =
    // -50.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

void fillRoundRect(Image& img, float inset, float radius, const Colour& c) {
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            float d = roundRectDistance(x + 0.5f, y + 0.5f, static_cast<float>(img.w), static_cast<float>(img.h), inset,
                                        radius);
            // Full coverage from half a pixel inside the edge, 0.5 on it, and none from half a
            // pixel outside.
            float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);  // one pixel of soft edge
            blend(img.at(x, y), c, coverage);
        }
}

// "rim": a ring of the given colour just inside the picture's edge (the upgrade level of a store
// picture: bronze, silver, gold).
void addRim(Image& img, const json& entry) {
    if (!entry.contains("rim")) return;
    const Colour c = colourField(entry, "rim");
    const float side = static_cast<float>(std::min(img.w, img.h));
    // A fourteenth of the shorter side, at least 3 pixels: 128 gives 9.
    const float width = std::max(3.0f, std::round(side / 14));
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            // With a radius of half the shorter side, the ring is a circle on a square picture and
            // a pill outline on any other.
            float d = roundRectDistance(x + 0.5f, y + 0.5f, static_cast<float>(img.w), static_cast<float>(img.h), 0,
                                        side / 2);
            // The first factor fades the outer edge, the second the inner one, so their product
            // covers only distances between -width and 0. With width 9, a distance of -4.5 is
            // fully covered, -9 half, and -9.5 not at all.
            float coverage = std::clamp(0.5f - d, 0.0f, 1.0f) * std::clamp(d + width + 0.5f, 0.0f, 1.0f);
            blend(img.at(x, y), c, coverage);
        }
}

Image drawShape(const json& entry) {
    const std::string shape = field(entry, "shape").get<std::string>();
    // Handled before the common fields because it has its own default of 4 x 4 and needs no
    // colour.
    if (shape == "white") {
        Image img(intField(entry, "w", 4), intField(entry, "h", 4));
        for (Pixel& p : img.px) p = {1, 1, 1, 1};
        return img;
    }

    int size = intField(entry, "size", 128);
    // "size" only supplies the default, so an entry may give a square size, both sides, or a size
    // with one side changed.
    int w = intField(entry, "w", size), h = intField(entry, "h", size);
    Image img(w, h);
    float shortSide = static_cast<float>(std::min(w, h));

    if (shape == "gradient") {
        Colour top = colourField(entry, "color"), bottom = colourField(entry, "color2");
        for (int y = 0; y < h; ++y) {
            // Runs from 0 on the first row to 1 on the last. A picture one row high takes the top
            // colour instead of dividing by zero.
            float t = h > 1 ? static_cast<float>(y) / static_cast<float>(h - 1) : 0.0f;
            Colour c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
                     top.a + (bottom.a - top.a) * t};
            // Blending at full coverage onto the clear canvas is what turns the straight colour
            // into a premultiplied pixel.
            for (int x = 0; x < w; ++x) blend(img.at(x, y), c, 1);
        }
        return img;
    }
    if (shape == "checker") {
        Colour a = colourField(entry, "color"), b = colourField(entry, "color2");
        // The parity of the cell column plus the cell row picks the colour: with cell 32, (0, 0)
        // and (32, 32) get "color" and (32, 0) gets "color2".
        int cell = intField(entry, "cell", 32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) blend(img.at(x, y), ((x / cell + y / cell) % 2) ? b : a, 1);
        return img;
    }

    float radius;
    if (shape == "roundrect" || shape == "panel") {
        radius = floatField(entry, "radius", shortSide / 4);
    } else if (shape == "bar" || shape == "circle") {
        radius = shortSide / 2;  // a bar is a pill; a circle is a pill with equal sides
        if (shape == "circle" && w != h) throw Error("a circle needs w == h");
    } else {
        throw Error("unknown shape \"" + shape + "\"");
    }

    Colour fill = colourField(entry, "color");
    float borderWidth = 0;
    if (entry.contains("border")) {
        // The border is painted as a whole shape and the fill is laid over it, which leaves a
        // ring. The default is a twenty-fourth of the shorter side, at least 2 pixels: 128 gives
        // 5. A translucent fill lets the border colour show through.
        borderWidth = floatField(entry, "border_width", std::max(2.0f, std::round(shortSide / 24)));
        fillRoundRect(img, 0, radius, colourField(entry, "border"));
    }
    // Taking the border width off the radius keeps both curves around the same centre, so the ring
    // is equally wide at the corners: radius 32 with border 5 gives 27.
    fillRoundRect(img, borderWidth, radius - borderWidth, fill);

    if (shape == "panel") {
        // Measured from the picture's edge, not from the border: side 128 with border 5 gives 5 +
        // 8 = 13, and an outer radius of 32 then leaves 19 for the inner one.
        float inset = floatField(entry, "inset", borderWidth + std::max(6.0f, std::round(shortSide / 16)));
        Colour inner = entry.contains("color2") ? colourField(entry, "color2") : lighten(fill, 0.35f);
        fillRoundRect(img, inset, std::max(0.0f, radius - inset), inner);
    }
    return img;
}

// ---- output ----

void writePng(const Image& img, const std::filesystem::path& path) {
    std::vector<unsigned char> bytes(static_cast<size_t>(img.w) * img.h * 4);
    auto to8 = [](float v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (size_t i = 0; i < img.px.size(); ++i) {
        const Pixel& p = img.px[i];
        float a = std::clamp(p.a, 0.0f, 1.0f);
        unsigned char* o = &bytes[i * 4];
        // A clear pixel has no colour to recover, and dividing by its alpha would be 0 / 0.
        if (a <= 0) {
            o[0] = o[1] = o[2] = o[3] = 0;
            continue;
        }
        // PNG stores straight alpha, so the premultiplication is undone: 0.5 in all four channels
        // becomes 255, 255, 255, 128.
        o[0] = to8(p.r / a), o[1] = to8(p.g / a), o[2] = to8(p.b / a), o[3] = to8(a);
    }
    png_image out{};
    // libpng's simplified interface needs the version set and the rest of the struct zeroed, which
    // the {} above does. The write returns 0 on failure and leaves the reason in out.message.
    out.version = PNG_IMAGE_VERSION;
    out.width = static_cast<png_uint_32>(img.w);
    out.height = static_cast<png_uint_32>(img.h);
    out.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&out, path.string().c_str(), 0, bytes.data(), img.w * 4, nullptr))
        throw Error("cannot write " + path.string() + ": " + out.message);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <emoji-font.ttf> <pictures.json> <out-dir>\n", argv[0]);
        return 2;
    }
    const std::string listPath = argv[2];
    const std::filesystem::path outDir = argv[3];
    // This outer try is for what makes the whole run pointless, such as an unreadable list or
    // font; the inner one below contains the trouble of a single entry.
    try {
        std::ifstream in(listPath);
        if (!in) throw Error("cannot open " + listPath);
        json list = json::parse(in);
        const json& pictures = field(list, "pictures");
        if (!pictures.is_array()) throw Error("\"pictures\" must be an array");

        EmojiFont font(argv[1]);
        std::filesystem::create_directories(outDir);

        std::set<std::string> seen;
        int failures = 0;
        for (size_t i = 0; i < pictures.size(); ++i) {
            const json& entry = pictures[i];
            // The label gets more precise as the entry is read, from its index to its name to its
            // emoji and code points, so the error says as much as was known when it struck.
            std::string label = "entry " + std::to_string(i);
            try {
                const std::string name = field(entry, "name").get<std::string>();
                label = "\"" + name + "\"";
                if (!validName(name)) throw Error("the name must be snake_case");
                // A second entry of the same name would overwrite the first one's PNG. An entry
                // that fails later on still keeps its name taken.
                if (!seen.insert(name).second) throw Error("the name is used twice");
                // Image has no default constructor; this empty one is replaced in either branch.
                Image img(0, 0);
                if (entry.contains("emoji")) {
                    const std::string text = field(entry, "emoji").get<std::string>();
                    label += " (" + text + " " + codepoints(text) + ")";
                    // The order matters: the badge goes on before recolour so that it is greyed
                    // and tinted with the dish, and the rim comes last so that it keeps its own
                    // colour.
                    img = fitSquare(font.render(text), intField(entry, "size", 128));
                    addBadge(img, font, entry);
                    recolour(img, entry);
                    addRim(img, entry);
                } else if (entry.contains("shape")) {
                    img = drawShape(entry);
                } else {
                    throw Error("needs either \"emoji\" or \"shape\"");
                }
                // Reached only when every step succeeded, so a failed entry writes no half-made
                // picture.
                writePng(img, outDir / (name + ".png"));
            } catch (const std::exception& e) {
                std::fprintf(stderr, "render_emoji: %s: %s: %s\n", listPath.c_str(), label.c_str(), e.what());
                // The loop goes on after a failure, so one run reports every bad entry.
                ++failures;
            }
        }
        // The pictures that did succeed stay in the output folder; only the exit code tells the
        // caller that the set is incomplete.
        if (failures) {
            std::fprintf(stderr, "render_emoji: %d of %zu pictures failed\n", failures, pictures.size());
            return 1;
        }
        std::printf("render_emoji: wrote %zu pictures to %s\n", pictures.size(), outDir.string().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render_emoji: %s\n", e.what());
        return 1;
    }
    return 0;
}
