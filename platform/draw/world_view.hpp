// The world pass of a frame: how the camera maps world units to screen pixels,
// and the hook through which world renderers other than sprites (particles,
// text placed in the world) draw in sorting order with the sprites.
#pragma once

#include "platform/core/engine.hpp"
#include "platform/draw/draw_list.hpp"

namespace eng {

// World units to pixels = screen height / (2 * the camera's half height); the
// world's y points up, the screen's down.
struct WorldView {
    Vec2 screen;
    Vec2 center;
    float pixelsPerUnit = 0;

    static WorldView of(Engine& engine);
    Vec2 toScreen(Vec2 world) const {
        return {screen.x / 2 + (world.x - center.x) * pixelsPerUnit, screen.y / 2 - (world.y - center.y) * pixelsPerUnit};
    }
    // What the camera sees, in world units (x, y the lower-left corner).
    Rect visibleWorld() const;
};

// A Renderer subclass that also implements this is drawn by the world pass at
// its place in the sorting order (sorting layer, order, sorting group, scene order).
class WorldDrawable {
public:
    virtual ~WorldDrawable() = default;
    virtual void drawWorld(const WorldView& view, DrawList& out) = 0;
    // False for one a canvas draws instead; asked again whenever the trees change shape.
    virtual bool drawnInWorld() const { return true; }
};

// The world pass itself (draw layer 0), registered with the draw types.
DrawSource& worldPass();

// The background colour of the scene's camera (the last active one in scene
// order), or black without a camera.
Color cameraBackground();

}  // namespace eng
