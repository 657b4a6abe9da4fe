// Small components for the animation, tween and particle tests: something
// tintable with a picture (standing in for sprites and UI images) and a
// receiver of animation events and completion calls.
#pragma once

#include <string>
#include <vector>

#include "platform/draw/sprite.hpp"
#include "support/engine_test.hpp"

namespace anim_testing {

class TestTint : public eng::Behaviour, public eng::Tintable, public eng::SpriteHolder {
public:
    eng::Color color = eng::Color::white();
    eng::Sprite picture;
    eng::Color tint() const override { return color; }
    void setTint(eng::Color c) override { color = c; }
    eng::Sprite sprite() const override { return picture; }
    void setSprite(const eng::Sprite& s) override { picture = s; }
    static void describe(eng::TypeBuilder<TestTint>& t);
};

class EventSink : public eng::Behaviour {
public:
    std::vector<std::string> calls;
    void Hit() { calls.push_back("Hit"); }
    void Count(int n) { calls.push_back("Count" + std::to_string(n)); }
    // Switches its animator to another state from inside an event.
    void GoIdle();
    static void describe(eng::TypeBuilder<EventSink>& t);
};

// Registers the test types above (once) and everything else the tests need.
void registerAnimTestTypes();
eng::DriverOptions animContent();

}  // namespace anim_testing
