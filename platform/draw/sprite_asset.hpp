// What drawing needs to know about a picture before any pixel is decoded: its
// file, its size (read from the PNG header, so headless runs need no image
// library), its pivot and how many pixels make one world unit. Pivot and pixels
// per unit default to the centre and 100, and can be set per picture in
// pictures/sprites.json of the content folder (or of an asset root):
//   { "sprites": { "white": { "pixelsPerUnit": 4 }, "chef": { "pivot": [0.5, 0] } } }
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/core/math.hpp"

namespace eng {

class Engine;

struct SpriteInfo {
    std::string file;             // resolved path; empty when the picture is missing
    Vec2 pixels;                  // width and height in pixels
    Vec2 pivot{0.5f, 0.5f};       // 0..1 from the lower-left corner
    float pixelsPerUnit = 100;
    bool found() const { return !file.empty() && pixels.x > 0 && pixels.y > 0; }
    Vec2 worldSize() const { return pixels / pixelsPerUnit; }
};

// Cached per content folder and picture name; a missing picture is logged once.
const SpriteInfo& spriteInfo(const Engine& engine, const std::string& name);
void clearSpriteInfoCache();
// Rises with every clear, so that holders of a SpriteInfo know to look again.
uint64_t spriteInfoGeneration();

// Width and height from a PNG file's header; false when it is not a PNG.
bool readPngSize(const std::filesystem::path& file, int& width, int& height);

}  // namespace eng
