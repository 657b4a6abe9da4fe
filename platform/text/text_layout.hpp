// The text engine's layout half: UTF-8 to paragraphs of shaped runs (fribidi
// levels, a font and a script per run, HarfBuzz glyphs), then lines and glyph
// positions at a pixel size. Shaping is done once in ems, so trying several
// sizes for best fit only re-breaks lines. Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/text/font_library.hpp"
#include "platform/text/text_engine.hpp"

namespace eng::text {

// Invalid sequences become U+FFFD, one per broken sequence.
std::u32string decodeUtf8(const std::string& utf8);

struct ShapedGlyph {
    uint32_t id = 0;     // glyph index in the run's font
    int cluster = 0;     // first character of its cluster, in the paragraph
    float advance = 0, dx = 0, dy = 0;  // ems, y up
};

struct Run {
    int start = 0, end = 0;  // characters of the paragraph, logical order
    int level = 0;           // bidi embedding level; odd is right to left
    Font* font = nullptr;
    std::vector<ShapedGlyph> glyphs;  // visual order, as HarfBuzz gives them
};

struct Paragraph {
    std::u32string text;
    bool rightToLeft = false;
    std::vector<Run> runs;
    std::vector<float> advance;        // per character in ems; a cluster's advance sits on its first character
    std::vector<uint8_t> clusterStart; // a line may end before this character
    std::vector<uint8_t> breakBefore;  // a wrap may end a line before this character
};

// Splits at line breaks and shapes each paragraph with the given fonts (the
// requested one first). An empty text has no paragraphs.
std::vector<Paragraph> shapeText(const std::u32string& text, const std::vector<Font*>& fonts);

struct PlacedShape {
    Font* font = nullptr;
    uint32_t id = 0;
    Vec2 pen;       // pixels from the box's top-left; y is the baseline, down
    int order = 0;  // position of its character in the whole text
};

struct Layout {
    std::vector<PlacedShape> glyphs;
    Vec2 size;                // widest line, height of all lines
    int lines = 0;
    bool brokeWord = false;   // a word wider than the box had to be split
};

// Breaks lines and places glyphs at a pixel size; `metrics` gives the line
// height and ascent (the requested font). Without `place` only measures.
Layout layoutText(const std::vector<Paragraph>& paragraphs, const Font& metrics, const TextStyle& style, Vec2 box,
                  float size, bool place);

}  // namespace eng::text
