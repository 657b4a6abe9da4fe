// Particle emitters: bursts and a steady rate over a duration (looping or
// once), each particle living a fixed time while its size and colour go from
// their start to their end values. Simulated on scaled time with the engine's
// random source. In the world they live in world units and are drawn by the
// world pass as screen-space quads of the sprite's picture, in sorting order
// (layer, order in layer) among the sprites. Under a canvas (an object with a
// RectTransform on the way up to the canvas) they live in canvas units around
// the RectTransform's pivot and are drawn by that canvas at their place in its
// hierarchy, so a sparkle placed in a pop-up shows over the pop-up.
#pragma once

#include <string>
#include <vector>

#include "platform/core/world2d.hpp"
#include "platform/draw/draw_list.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/draw/world_view.hpp"
#include "platform/ui/canvas.hpp"

namespace eng {

class ParticleSystem : public Renderer, public WorldDrawable, public CanvasDrawable {
public:
    bool playOnAwake = true;  // starts emitting when enabled
    bool loop = true;
    float duration = 1;       // seconds of one emission cycle
    int burstCount = 0;       // emitted at the start of every cycle
    float rate = 10;          // per second, through the cycle
    float lifetime = 1;
    float startSpeed = 2;     // units per second (canvas units under a canvas)
    float direction = 90;     // degrees from +x, turned with the object
    float spread = 30;        // degrees, the full width of the cone
    float startSize = 0.2f;   // world units (canvas units under a canvas)
    float endSize = 0.2f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    float gravity = 0;        // units per second squared, downwards
    Sprite sprite;            // none: plain coloured squares

    struct Particle {
        Vec2 position;  // world; under a canvas, canvas units from the emitter's pivot
        Vec2 velocity;
        float age = 0;
    };

    void Play();   // restarts the cycle and its burst
    void Stop();   // no new particles; the live ones finish their lives
    bool isPlaying() const { return emitting_; }
    size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }

    void onEnable() override;
    void onDisable() override;
    void simulate(float dt);  // run by the animation system
    void drawWorld(const WorldView& view, DrawList& out) override;
    bool drawnInWorld() const override { return !onCanvas(); }
    void drawOnCanvas(const UiNode& node, const Canvas& canvas, DrawList& out) override;
    // Whether the object has a RectTransform (its own or an ancestor's) within a canvas.
    bool onCanvas() const;
    static void describe(TypeBuilder<ParticleSystem>& t);

private:
    void emit(int count);
    const std::string& texture();
    // The particles as quads: toScreen maps a particle's position to pixels,
    // pixelsPerUnit its sizes.
    template <class ToScreen>
    void fill(DrawList& out, ToScreen toScreen, float pixelsPerUnit);

    std::vector<Particle> particles_;
    bool emitting_ = false;
    float cycleTime_ = 0;
    float owed_ = 0;  // fractional particles the rate has earned so far
    std::string textureFor_;
    std::string texture_;
    bool textureLooked_ = false;
    // onCanvas's answer, kept while the object trees keep their shape.
    mutable bool onCanvas_ = false;
    mutable uint64_t onCanvasGeneration_ = 0;
};

}  // namespace eng
