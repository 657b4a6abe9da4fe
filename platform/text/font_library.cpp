/*
 * Turns font names into opened faces ready for both HarfBuzz shaping and FreeType rasterising.
 * candidates() looks names up in table_, which setDefaults() fills and load() overlays from JSON,
 * and passes the entries to open(), which keeps one Font per file and face index in open_. Font
 * pointers handed out stay valid across load(), because reloading replaces the table but leaves
 * open_ alone. load() also bumps generation_, which renderText() compares to drop stale images.
 */
#include "platform/text/font_library.hpp"

#include <hb-ft.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"

namespace eng::text {

void Font::setRasterSize(float pixels) {
    if (!face || pixels == rasterSize) return;
    // FreeType takes 26.6 fixed point, so 13.5 pixels goes in as 864. At 72 dpi a point is one
    // pixel, and a width of 0 means the same as the height.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(pixels * 64)), 72, 72);
    rasterSize = pixels;
}

Font::~Font() {
    // HarfBuzz holds its own reference to the FT_Face, so the face is really freed once both of
    // these are released.
    if (shaper) hb_font_destroy(shaper);
    if (face) FT_Done_Face(face);
}

FontLibrary& FontLibrary::get() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() {
    if (FT_Init_FreeType(&ft_) != 0) {
        // With a null library open() fails for any font, so candidates() comes back empty and
        // render() leaves texts blank.
        ft_ = nullptr;
        logError("text: FreeType did not start; no text will be drawn");
    }
    setDefaults();
}

FontLibrary::~FontLibrary() {
    open_.clear();  // faces go before the library that made them
    if (ft_) FT_Done_FreeType(ft_);
}

void FontLibrary::setDefaults() {
    table_ = {
        {"sans", {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0}},
        {"sans-bold", {"/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf", 0}},
        {"arabic", {"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf", 0}},
        {"cjk", {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2}},  // face 2 is Simplified Chinese
        {"mono", {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 0}},
    };
    fallback_ = {"sans", "arabic", "cjk"};
}

void FontLibrary::load(const std::string& contentDir) {
    namespace fs = std::filesystem;
    // Starting from the defaults means a second load keeps nothing from the earlier table, and the
    // early returns below leave the built-in one whole.
    setDefaults();
    warnedNames_.clear();
    ++generation_;
    fs::path path = fs::path(contentDir) / "fonts.json";
    std::ifstream in(path);
    if (!in) {
        logWarning("text: no font table at ", path.string(), "; using the built-in fonts");
        return;
    }
    auto doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        logWarning("text: ", path.string(), " is not a JSON object; using the built-in fonts");
        return;
    }
    // Relative names start from contentDir and are normalised, so "a/../b.ttf" and "b.ttf" share
    // one key in open_.
    auto resolve = [&](const std::string& file) {
        fs::path p(file);
        return p.is_absolute() ? p.string() : (fs::path(contentDir) / p).lexically_normal().string();
    };
    if (auto fonts = doc.find("fonts"); fonts != doc.end() && fonts->is_object()) {
        for (auto& [name, value] : fonts->items()) {
            Entry e;
            if (value.is_string()) {
                e.file = resolve(value.get<std::string>());
            } else if (value.is_object() && value.contains("file") && value["file"].is_string()) {
                e.file = resolve(value["file"].get<std::string>());
                if (value.contains("face") && value["face"].is_number_integer()) e.faceIndex = std::max(0, value["face"].get<int>());
            } else {
                logWarning("text: font '", name, "' in ", path.string(), " needs a file name");
                continue;
            }
            table_[name] = e;
        }
    }
    if (auto fallback = doc.find("fallback"); fallback != doc.end() && fallback->is_array()) {
        // The list replaces the built-in one instead of adding to it, so an empty array leaves no
        // fallbacks.
        fallback_.clear();
        for (auto& n : *fallback)
            if (n.is_string()) fallback_.push_back(n.get<std::string>());
    }
}

Font* FontLibrary::open(const Entry& entry) {
    auto key = std::make_pair(entry.file, entry.faceIndex);
    if (auto it = open_.find(key); it != open_.end()) return it->second.get();
    auto font = std::make_unique<Font>();
    font->file = entry.file;
    font->faceIndex = entry.faceIndex;
    // A failed open is remembered too, so the warning comes once.
    if (!ft_ || FT_New_Face(ft_, entry.file.c_str(), entry.faceIndex, &font->face) != 0) {
        font->face = nullptr;
        logWarning("text: cannot open font ", entry.file, " (face ", entry.faceIndex, "); using the fallback fonts");
    } else if (!FT_IS_SCALABLE(font->face)) {
        logWarning("text: font ", entry.file, " has no outlines; using the fallback fonts");
        FT_Done_Face(font->face);
        font->face = nullptr;
    } else {
        FT_Face f = font->face;
        font->unitsPerEm = f->units_per_EM > 0 ? f->units_per_EM : 1000;
        font->ascent = f->ascender / font->unitsPerEm;
        // FreeType gives the descender as a negative distance below the baseline: -293 in a face
        // of 1000 units becomes 0.293 em.
        font->descent = -f->descender / font->unitsPerEm;
        font->lineHeight = std::max(f->height / font->unitsPerEm, font->ascent + font->descent);
        hb_face_t* hbFace = hb_ft_face_create_referenced(f);
        font->shaper = hb_font_create(hbFace);  // OpenType functions: shaping needs no FreeType size
        hb_font_set_scale(font->shaper, f->units_per_EM, f->units_per_EM);
        // hb_font_create took its own reference, so from here the shaper alone keeps hbFace alive.
        hb_face_destroy(hbFace);
    }
    Font* raw = font.get();
    open_.emplace(key, std::move(font));
    return raw;
}

std::vector<Font*> FontLibrary::candidates(const std::string& name) {
    std::vector<Font*> out;
    // Returns whether the name is in the table, even if its file did not open, since open() has
    // already warned about that. Two names can lead to the same Font, so duplicates are skipped.
    auto add = [&](const std::string& n) {
        auto it = table_.find(n);
        if (it == table_.end()) return false;
        Font* f = open(it->second);
        if (f->ok() && std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
        return true;
    };
    if (!add(name) && std::find(warnedNames_.begin(), warnedNames_.end(), name) == warnedNames_.end()) {
        warnedNames_.push_back(name);
        logWarning("text: no font named '", name, "' in the font table; using the fallback fonts");
    }
    for (const auto& n : fallback_) add(n);
    return out;
}

}  // namespace eng::text
