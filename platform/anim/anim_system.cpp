/*
 * Holds the one animation system and ticks its three lists each frame: animators, then animations,
 * then particles.
 */
#include "platform/anim/anim_system.hpp"

#include "platform/anim/animator.hpp"
#include "platform/anim/particles.hpp"

namespace eng {

AnimSystem& animSystem() {
    static AnimSystem system;
    return system;
}

void AnimSystem::attach() {
    if (hasEngine()) engine().addSystem(this);  // idempotent
}

void AnimSystem::update(Engine& engine) {
    const Time& time = engine.time;
    animators.forEach([&](Animator& a) {
        if (a.isActiveAndEnabled()) a.tick(time);
    });
    animations.forEach([&](Animation& a) {
        if (a.isActiveAndEnabled()) a.tick(time);
    });
    // Particles get scaled time; animators and animations receive the whole Time and choose scaled
    // or unscaled themselves.
    particles.forEach([&](ParticleSystem& p) {
        if (p.isActiveAndEnabled()) p.simulate(time.deltaTime);
    });
}

void AnimSystem::clear() {
    animators.clear();
    animations.clear();
    particles.clear();
}

}  // namespace eng
