// Text shaping and rasterising: UTF-8 in, glyph images out. Right-to-left
// scripts are reordered (fribidi) and shaped (HarfBuzz), so Arabic letters join;
// fonts are chosen per run of text (Latin, Arabic, Chinese) from the font table
// in content/fonts.json. Rendering happens on the CPU, so headless runs lay text
// out exactly as the window does. Game thread only: fonts, faces and the cache
// are shared without locks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/draw/draw_list.hpp"

namespace eng {

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct TextStyle {
    std::string font = "sans";  // a name in content/fonts.json; other scripts fall back by script
    float size = 32;            // pixels
    TextAlign align = TextAlign::MiddleCenter;
    bool wrap = true;           // wrap at the box width
    float lineSpacing = 1;
    bool bestFit = false;       // shrink to fit the box (down to minSize)
    float minSize = 10;
};

// One glyph: where its pixels are in the atlas and where they go in the box.
struct PlacedGlyph {
    Rect atlas;     // pixels in the atlas bitmap (x, y top-left)
    Rect box;       // pixels relative to the text box's top-left corner
};

struct TextImage {
    std::shared_ptr<const Bitmap> atlas;  // white glyphs, coverage in alpha; never null (1x1 clear when blank)
    std::vector<PlacedGlyph> glyphs;       // visible glyphs in reading (logical) order; spaces have none
    Vec2 size;                             // the laid-out text's extent in pixels
    float fontSize = 0;                    // after best fit
};

// Lays out and renders text into a box of the given size in pixels. Results are
// cached by text, style and box (the few hundred most recent). A box width of 0
// never wraps; invalid UTF-8 shows as U+FFFD.
TextImage renderText(const std::string& utf8, const TextStyle& style, Vec2 box);

// The font table: name -> font file; loaded from content/fonts.json by the engine module.
// Until then the built-in table (Debian's Noto and DejaVu files) is used.
void loadFontTable(const std::string& contentDir);

}  // namespace eng
