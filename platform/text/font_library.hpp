// Fonts by name: the table from content/fonts.json and the faces it opens.
// Each font file (and face index) is opened once; FreeType rasterises at any
// size from that one face, and HarfBuzz shapes in font units, so one face
// serves every size. Game thread only.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng::text {

struct Font {
    std::string file;
    int faceIndex = 0;
    FT_Face face = nullptr;      // null when the file did not open
    hb_font_t* shaper = nullptr; // scale is units per em: positions come out in font units
    float unitsPerEm = 1000;
    float ascent = 0.8f, descent = 0.2f, lineHeight = 1;  // in ems, descent positive
    float rasterSize = 0;        // the pixel size FreeType is currently set to

    bool ok() const { return face != nullptr; }
    bool has(char32_t c) const { return face && FT_Get_Char_Index(face, c) != 0; }
    // Sets FreeType's size for rasterising (cheap when unchanged).
    void setRasterSize(float pixels);
    ~Font();
};

class FontLibrary {
public:
    static FontLibrary& get();

    // Reads <contentDir>/fonts.json over the built-in table (Debian's Noto and DejaVu).
    void load(const std::string& contentDir);
    // The fonts to try for a requested name: that font, then the fallbacks, in
    // order, only those that opened. Empty when no font opened at all.
    std::vector<Font*> candidates(const std::string& name);
    // Changes whenever the table is loaded again, so old layouts can be dropped.
    unsigned generation() const { return generation_; }

private:
    FontLibrary();
    ~FontLibrary();
    struct Entry {
        std::string file;
        int faceIndex = 0;
    };
    Font* open(const Entry& entry);
    void setDefaults();

    FT_Library ft_ = nullptr;
    std::map<std::string, Entry> table_;
    std::vector<std::string> fallback_;
    std::map<std::pair<std::string, int>, std::unique_ptr<Font>> open_;
    std::vector<std::string> warnedNames_;
    unsigned generation_ = 0;
};

}  // namespace eng::text
