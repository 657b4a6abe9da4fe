// Particle emitters: bursts and a steady rate over a duration (looping or
// once), each particle living a fixed time while its size and colour go from
// their start to their end values. Simulated in world space on scaled time with
// the engine's random source; drawn by the world pass as screen-space quads of
// the sprite's picture, in sorting order (layer, order in layer) among the sprites.
#pragma once

#include <string>
#include <vector>

#include "platform/core/world2d.hpp"
#include "platform/draw/draw_list.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/draw/world_view.hpp"

namespace eng {

class ParticleSystem : public Renderer, public WorldDrawable {
public:
    bool playOnAwake = true;  // starts emitting when enabled
    bool loop = true;
    float duration = 1;       // seconds of one emission cycle
    int burstCount = 0;       // emitted at the start of every cycle
    float rate = 10;          // per second, through the cycle
    float lifetime = 1;
    float startSpeed = 2;     // units per second
    float direction = 90;     // degrees from +x, turned with the object
    float spread = 30;        // degrees, the full width of the cone
    float startSize = 0.2f;   // world units
    float endSize = 0.2f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    float gravity = 0;        // units per second squared, downwards
    Sprite sprite;            // none: plain coloured squares

    struct Particle {
        Vec2 position;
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
    static void describe(TypeBuilder<ParticleSystem>& t);

private:
    void emit(int count);

    std::vector<Particle> particles_;
    bool emitting_ = false;
    float cycleTime_ = 0;
    float owed_ = 0;  // fractional particles the rate has earned so far
    std::string textureFor_;
    std::string texture_;
    bool textureLooked_ = false;
};

}  // namespace eng
