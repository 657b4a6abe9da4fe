// The globe of the world map, turned by swiping: one world slot per entry of
// z_points. A swipe of more than one world unit to the left shows the next
// slot, to the right the previous one; past either end the globe bumps five
// degrees and comes back. It stays still during the first-run tutorial.
//
// GlobeSlotButton is a world slot on the globe's rim: a tap on it (a press and
// release without a swipe) calls its bound methods, and a swipe that starts
// on it still turns the globe.
#pragma once

#include <vector>

#include "platform/core/types.hpp"

namespace fk {

class GlobeRotation : public eng::Behaviour {
public:
    static constexpr float SwipeDistance = 1.0f;  // world units, exceeded strictly
    static constexpr float TurnSeconds = 1.3f;
    static constexpr float RearmSeconds = 0.5f;  // a new swipe may begin while the turn still runs
    static constexpr float BumpDegrees = 5.0f;
    static constexpr float BumpSeconds = 0.5f;

    std::vector<int> z_points;  // the globe's local z rotation facing each slot
    int count = 0;              // the slot on show
    bool canrotate = false;
    bool begin = false;
    eng::Vec3 startpoint{};
    eng::Vec3 secondPoint{};

    // The pointer went down on the globe.
    void BeginDrag();
    // The pointer moved to this world point while held.
    void DragTo(eng::Vec2 world);
    void canRotate() { canrotate = true; }
    void RotateBack();

    void start() override;
    void onTap() override { BeginDrag(); }
    void onDrag(const eng::PointerEvent& e) override { DragTo(e.world); }

    static void describe(eng::TypeBuilder<GlobeRotation>& t);

private:
    void turn();
    void bump(float degrees);
    // Local angles become world ones under whatever the globe hangs from.
    float worldAngle(float local) const;
};

class GlobeSlotButton : public eng::Behaviour {
public:
    // A press that travels less than this (world units) is a tap.
    static constexpr float TapTravel = 0.3f;

    std::vector<eng::MethodCall> onClick;

    void onTap() override;
    void onDrag(const eng::PointerEvent& e) override;
    void onRelease(const eng::PointerEvent& e) override;

    static void describe(eng::TypeBuilder<GlobeSlotButton>& t);

private:
    GlobeRotation* globe() const;
    eng::Vec2 pressedAt_{};
    bool moved_ = false;
};

}  // namespace fk
