// Visual components that designers put on any screen; none of them changes
// game state:
// - SpriteAnim: frame-by-frame picture sequences, one of them running;
// - popAnim: a button or sign that pulses in width now and then;
// - Gradient: a vertical colour gradient over a UI text or image;
// - CurvedText: a UI text bent along a circle;
// - Bezier and BezierCurve: quadratic and cubic Bezier points and slopes.
#pragma once

#include <array>
#include <vector>

#include "platform/core/routine.hpp"
#include "platform/core/types.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/ui/graphic.hpp"

namespace fk {

// One picture sequence: the frames forwards, a pause, and (reverseImgs) the
// frames backwards before it starts again.
struct AnimDetail {
    std::vector<eng::Sprite> imgs;
    float delay = 0;     // the pause after the forward pass
    float midDelay = 0;  // how long each frame shows
    bool reverseImgs = false;
    std::string Path;    // not read
    static void describe(eng::FieldList<AnimDetail>& f);
};

class SpriteAnim : public eng::Behaviour {
public:
    std::vector<AnimDetail> animations;
    int selectedanim = 0;

    int SelectedAnim() const { return selectedanim; }
    // Selects a sequence and restarts the frame loop with it: one loop runs.
    void SelectedAnim(int index);

    void start() override;
    static void describe(eng::TypeBuilder<SpriteAnim>& t);

private:
    eng::Routine frameLoop();
    // The running sequence, or none when there is nothing to show.
    const AnimDetail* current() const;
    void show(const eng::Sprite& picture);
    eng::RoutineHandle loop_;
};

class popAnim : public eng::Behaviour {
public:
    static constexpr float PulseWidth = 1.05f;
    static constexpr float PulseTime = 0.3f;

    float delay = 3;       // between pulses
    float startdelay = 1;  // before the first
    eng::Ref<eng::Object> play;

    void playAnim();

    void start() override;
    static void describe(eng::TypeBuilder<popAnim>& t);

private:
    eng::Routine pulse();
};

class Gradient : public eng::MeshModifier {
public:
    eng::Color topColor = eng::Color::white();
    eng::Color bottomColor = eng::Color::black();
    eng::Color midColor = eng::Color::white();  // not used

    void modifyMesh(std::vector<eng::Vertex>& vertices) override;
    static void describe(eng::TypeBuilder<Gradient>& t);
};

class CurvedText : public eng::MeshModifier {
public:
    float radius = 0.5f;
    float wrapAngle = 360;
    float scaleFactor = 100;
    float _radius = -1;
    float _scaleFactor = -1;
    float _circumference = -1;

    // 2 pi x radius x scaleFactor, recomputed when either has changed.
    float circumference();

    void update() override;
    void modifyMesh(std::vector<eng::Vertex>& vertices) override;
    static void describe(eng::TypeBuilder<CurvedText>& t);
};

namespace Bezier {
eng::Vec3 GetPoint(eng::Vec3 p0, eng::Vec3 p1, eng::Vec3 p2, float t);
eng::Vec3 GetFirstDerivative(eng::Vec3 p0, eng::Vec3 p1, eng::Vec3 p2, float t);
eng::Vec3 GetPoint(eng::Vec3 p0, eng::Vec3 p1, eng::Vec3 p2, eng::Vec3 p3, float t);
eng::Vec3 GetFirstDerivative(eng::Vec3 p0, eng::Vec3 p1, eng::Vec3 p2, eng::Vec3 p3, float t);
}  // namespace Bezier

class BezierCurve : public eng::Behaviour {
public:
    std::vector<eng::Vec3> points{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};

    // World space, through the object's transform.
    eng::Vec3 GetPoint(float t) const;
    eng::Vec3 GetVelocity(float t) const;
    eng::Vec3 GetDirection(float t) const;
    void Reset();

    static void describe(eng::TypeBuilder<BezierCurve>& t);
};

}  // namespace fk
